/*
 * Builds one clickable row of the conversation list and fills it from an entry record. The
 * constructor creates the avatar and labels once, with the initiative mark and the badge hidden.
 * setup() then keeps a copy of the entry, from which the accessors read, and sets texts, colours,
 * visibility and picture. Since it sets both the shown and the hidden case of each part, the same
 * row can be filled again with another entry.
 */
#include "apps/messaging/conversation_item.h"

#include "ui/round_avatar.h"
#include "content/asset_content.h"
#include "core/content_loader.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using S = ControlLook::State;

namespace {

// The row's labels let presses through to the row.
QLabel* row_label(QWidget* parent, const QString& name, int px, const QColor& colour = QColor(), bool bold = false) {
    QLabel* label = LabelUtil::make(parent, name, QString(), px, colour, bold);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return label;
}

}  // namespace

ConversationItem::ConversationItem(QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("ConversationItem"));
    setMinimumHeight(HEIGHT);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    StyleBox normal = StyleBox::of(QColor(0, 0, 0, 0));
    normal.border_bottom = 1;
    normal.border_color = ColorUtil::with_alpha(PhoneThemeUtil::COLOR_BORDER, 0.7);
    normal.set_margins_all(0);
    // Copied once the divider and margins are set, so hovering or pressing changes only the
    // background and the content does not shift.
    StyleBox down = normal;
    down.background = ColorUtil::rgb(1.0, 1.0, 1.0, 0.05);
    StyleSheet::apply(this, ControlLook().box({S::NORMAL, S::FOCUS, S::DISABLED}, normal).box({S::HOVER, S::PRESSED}, down));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    _avatar = new RoundAvatar(this, AVATAR_SIDE);
    _avatar->setObjectName(QStringLiteral("Avatar"));
    _avatar->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout();
    column->setSpacing(3);
    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    _name = row_label(this, QStringLiteral("Name"), 15, PhoneThemeUtil::COLOR_TEXT, true);
    top->addWidget(_name, 1);
    _time = row_label(this, QStringLiteral("Time"), 11, PhoneThemeUtil::COLOR_TEXT_SECONDARY);
    top->addWidget(_time, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(top);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(6);
    _initiative = row_label(this, QStringLiteral("InitiativeIcon"), 13, ColorUtil::rgb(0.4, 0.8, 1.0));
    _initiative->setText(QStringLiteral("✎"));
    _initiative->hide();
    bottom->addWidget(_initiative);
    _preview = row_label(this, QStringLiteral("Preview"), 13);
    // With the Ignored policy the text's own width does not count, so a long message cannot widen
    // the row; the label takes what the mark and the badge leave.
    _preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bottom->addWidget(_preview, 1);
    _badge = row_label(this, QStringLiteral("Badge"), 11, QColor(), true);
    _badge->setAlignment(Qt::AlignCenter);
    _badge->setMinimumSize(20, 20);
    _badge->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox badge = PhoneThemeUtil::style_badge();
    // Half of the 20 pixel minimum size, so the badge is round at that size and becomes a pill
    // when its text needs more width.
    badge.set_radius_all(10);
    badge.set_margins(6, 6, 1, 1);
    StyleSheet::replace(_badge, ControlLook().box(S::NORMAL, badge).text(S::NORMAL, PhoneThemeUtil::COLOR_TEXT));
    _badge->hide();
    bottom->addWidget(_badge, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(bottom);
    row->addLayout(column, 1);
}

void ConversationItem::setup(const json::object& entry) {
    _entry = entry;
    _name->setText(rec::text(entry, "label"));
    _time->setText(rec::text(entry, "time"));
    _time->setVisible(!_time->text().isEmpty());

    const int unread = int(rec::integer(entry, "unread", 0));
    _badge->setText(QString::number(unread));
    _badge->setVisible(unread > 0);

    // The prompt takes the place of the last message and shares the mark's blue. The other branch
    // has to undo the mark, the text and the colour, or a refilled row would keep them.
    if (rec::flag(entry, "requires_initiative", false)) {
        _initiative->show();
        I18n* i18n = Engine::i18n();
        // Without a translator the key itself is shown.
        _preview->setText(i18n ? i18n->t(QStringLiteral("messaging.initiative_prompt")) : QStringLiteral("messaging.initiative_prompt"));
        LabelUtil::set_colour(_preview, ColorUtil::rgb(0.4, 0.8, 1.0));
    } else {
        _initiative->hide();
        _preview->setText(rec::raw_text(entry, "last_message"));
        LabelUtil::set_colour(_preview, ColorUtil::rgb(1.0, 1.0, 1.0, 0.5));
    }

    QImage picture;
    const QString ref = rec::text(entry, "avatar_ref");
    if (!ref.isEmpty()) picture = AssetContent::load_texture(ref);
    const QString contact = rec::text(entry, "character");
    // Reached both when the entry names no picture and when the named one fails to load. The
    // contact's own avatar is then tried, provided there is a contact id and a content loader.
    if (picture.isNull() && !contact.isEmpty()) {
        if (ContentLoader* loader = Engine::content_loader()) {
            const QString own = rec::text(loader->load_character(contact), "avatar");
            if (!own.isEmpty()) picture = AssetContent::load_texture(own);
        }
    }
    // If both attempts gave nothing, an empty pixmap is set, so a picture from an earlier entry
    // does not stay.
    _avatar->set_pixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    _avatar->set_mask_radius(0.5);
}
