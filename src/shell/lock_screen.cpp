/*
 * Shows the game clock, the grouped notifications and, when there is one, an update card, and
 * unlocks on an upward drag or Space. Signals from the engine's objects, connected in subscribe,
 * refresh the parts they concern; for the list this means build_list, which drops every card and
 * makes new ones. What the update card shows is kept in _update_info and _update_expanded, so it
 * survives such a rebuild. Input is watched by a filter on the whole application, because a drag
 * may start on a card, and the drag moves this widget itself.
 */
#include "shell/lock_screen.h"

#include "content/asset_content.h"
#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "engine/notification_manager.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/widgets/color_rect.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/gesture_filter.h"
#include "platform/widgets/style_box.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "shell/notification_card.h"
#include "shell/shell_wallpaper.h"
#include "ui/cover_picture.h"
#include "ui/external_links.h"
#include "ui/home_apps_util.h"
#include "ui/label_util.h"
#include "ui/motion_prefs.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_asset_cache.h"
#include "ui/ui_icons_util.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTouchEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Theme = PhoneThemeUtil;

// Without an I18n object the key itself is shown and the arguments are dropped.
QString tf(const QString& key, const I18n::Args& args) {
    I18n* i18n = Engine::i18n();
    if (i18n) return i18n->tf(key, args);
    return key;
}

// Word-wraps a label and hands it back, for labels made inside an expression.
QLabel* wrapped(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

// A word-wrapped label centred in a vertical layout, as the hint's pill is. The layout works
// out the row's height at its full width but gives the label only its preferred width, which
// for a wrapped label is a narrower guess: the label prefers the width of its text on one line
// (at most the row's) and reports the height of the lines it draws at the width it will get.
class CentredWrapLabel : public QLabel {
public:
    using QLabel::QLabel;

    // If QLabel guesses 180 px for a text that needs 260 on one line, this asks for 260. The
    // height is only the one for the guess; the layout gets the real one from heightForWidth.
    QSize sizeHint() const override {
        const QSize wrapped = QLabel::sizeHint();
        return {std::max(wrapped.width(), one_line_width()), wrapped.height()};
    }
    // In a row 400 px wide, a text that needs 260 gets only 260, so the height is worked out for
    // 260. In a row of 200 it is worked out for 200, where the text wraps.
    int heightForWidth(int width) const override {
        return QLabel::heightForWidth(std::min(width, one_line_width()));
    }

private:
    // The text's width plus what surrounds it: the difference between the widget and its contents,
    // and the label's margin on both sides, with a negative margin counted as 0.
    int one_line_width() const {
        const int frame = width() - contentsRect().width() + 2 * std::max(0, margin());
        // Measured as the label measures its own lines.
        const QRect line = fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                      Qt::AlignLeft | Qt::TextSingleLine, text());
        return line.width() + frame;
    }
};

// A card's icon box: the picture covers the 40 x 40 box; the box itself only rounds the
// (transparent) background.
QWidget* make_icon_box(QWidget* parent, const QPixmap& picture, int radius) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("IconBox"));
    box->setFixedSize(40, 40);
    // Covers the picture inside as well, so a press on the icon reaches the card.
    box->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    StyleBox style = StyleBox::of(QColor(0, 0, 0, 0));
    style.set_radius_all(radius);
    StyleSheet::set_panel(box, style);
    auto* pic = new CoverPicture(box);
    pic->setObjectName(QStringLiteral("Icon"));
    pic->set_pixmap(picture);
    pic->setGeometry(0, 0, 40, 40);
    return box;
}

// An app without an icon path gives a null pixmap, for which make_card leaves the icon box out.
// Without a cache the file is loaded directly.
QPixmap app_icon(const QString& app_id) {
    const QString path = HomeAppsUtil::app_icon_path(app_id);
    if (path.isEmpty()) return {};
    if (UiAssetCache* cache = UiAssetCache::instance()) return cache->image(path);
    return QPixmap(path);
}

QStringList note_lines(const QString& notes) { return notes.split(QChar(u'\n')); }

}  // namespace

// The tweens and widgets are made first because the calls at the end use them without a null
// check: retext writes to _section and _hint, build_list empties _list_layout and
// start_hint_animation clears _hint_pulse.
LockScreen::LockScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LockScreen"));
    _hint_pulse = new Tween(this);
    _hint_pulse->setObjectName(QStringLiteral("HintPulse"));
    // The pulse goes on, from where its last fall ended.
    connect(_hint_pulse, &Tween::finished, this, [this] { pulse_hint(HINT_PULSE_LOW); });
    _height_tween = new Tween(this);
    _height_tween->setObjectName(QStringLiteral("UpdateCardHeight"));
    _slide_back = new Tween(this);
    _slide_back->setObjectName(QStringLiteral("SlideBack"));
    setFocusPolicy(Qt::StrongFocus);
    if (parent) setGeometry(parent->rect());

    ShellWallpaper::build_layers(this, &_wallpaper, &_veil);

    _column = new QWidget(this);
    _column->setObjectName(QStringLiteral("Column"));
    auto* column = new QVBoxLayout(_column);
    column->setContentsMargins(20, 72, 20, 28);
    column->setSpacing(10);

    _clock = LabelUtil::make_scaled(_column, QStringLiteral("Clock"), QString(), 72, Theme::COLOR_TEXT);
    _clock->setAlignment(Qt::AlignCenter);
    QFont clock_font = _clock->font();
    clock_font.setWeight(QFont::Light);
    _clock->setFont(clock_font);
    column->addWidget(_clock);
    column->addSpacing(18);

    _section =
        LabelUtil::make_scaled(_column, QStringLiteral("SectionTitle"), QString(), 13, Theme::COLOR_TEXT_SECONDARY);
    column->addWidget(_section);

    _scroll = new QScrollArea(_column);
    _scroll->setObjectName(QStringLiteral("NotifScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    _scroll->viewport()->setAutoFillBackground(false);
    _list = new QWidget();
    _list->setObjectName(QStringLiteral("NotifList"));
    _list->setAutoFillBackground(false);
    _list->setStyleSheet(QStringLiteral("#NotifList { background: transparent; }"));
    _list_layout = new QVBoxLayout(_list);
    _list_layout->setContentsMargins(0, 0, 0, 0);
    _list_layout->setSpacing(8);
    _list_layout->addStretch(1);
    _scroll->setWidget(_list);
    UiIconsUtil::thin_scrollbar(_scroll);
    column->addWidget(_scroll, 1);

    // Light text on a dark pill: readable (at least 4.5:1) over a bright wallpaper too.
    _hint = new CentredWrapLabel(_column);
    _hint->setObjectName(QStringLiteral("Hint"));
    _hint->setTextFormat(Qt::PlainText);
    _hint->setWordWrap(true);
    LabelUtil::set_colour(_hint, Theme::COLOR_TEXT);
    LabelUtil::set_scaled_font(_hint, 13);
    _hint->setAlignment(Qt::AlignCenter);
    StyleBox pill = StyleBox::of(ColorUtil::rgb(0.0, 0.0, 0.0, 0.6));
    pill.set_radius_all(14);
    pill.set_margins(14, 14, 6, 6);
    StyleSheet::set_panel(_hint, pill);
    column->addWidget(_hint, 0, Qt::AlignHCenter);

    GestureFilter* gestures = GestureFilter::of(this);
    GestureFilter::Options options;
    options.long_press_ms = 0;
    gestures->watch(_list, options);

    apply_wallpaper();
    retext();
    refresh_clock();
    subscribe();
    // An update found before this screen existed is picked up here, since its signal has already
    // gone by. It must be read before build_list, so that the first list includes the card.
    if (UpdateChecker* checker = Engine::update_checker()) _update_info = checker->get_version_info();
    build_list();
    start_hint_animation();
    // Installed on the application because the cards and labels receive their events before this
    // widget does. The filter therefore sees events from unrelated widgets too and has to sort
    // them out.
    if (qApp) qApp->installEventFilter(this);
}

LockScreen::~LockScreen() {
    // Taken off before the child widgets are destroyed, so the events of their destruction no
    // longer come here. At shutdown the application object may already be gone.
    if (qApp) qApp->removeEventFilter(this);
}

// Each engine object may be absent, in which case its updates just don't arrive. Every connection
// has this screen as its context and ends with it.
void LockScreen::subscribe() {
    if (GameState* state = Engine::game_state()) {
        connect(state, &GameState::state_changed, this, [this] {
            apply_wallpaper();
            refresh_clock();
        });
    }
    if (ContentLoader* loader = Engine::content_loader()) {
        connect(loader, &ContentLoader::content_changed, this, [this] {
            apply_wallpaper();
            build_list();
        });
    }
    if (I18n* i18n = Engine::i18n()) {
        // The cards hold text that was translated when they were built, so a new language needs a
        // new list as well as retext.
        connect(i18n, &I18n::language_changed, this, [this] {
            retext();
            build_list();
        });
    }
    if (NotificationManager* notifications = Engine::notification_manager()) {
        connect(notifications, &NotificationManager::notification_added, this, [this] { build_list(); });
        connect(notifications, &NotificationManager::notification_dismissed, this, [this] { build_list(); });
        connect(notifications, &NotificationManager::notifications_cleared, this, [this] { build_list(); });
        connect(notifications, &NotificationManager::notifications_updated, this, [this] { build_list(); });
    }
    if (UpdateChecker* checker = Engine::update_checker()) {
        connect(checker, &UpdateChecker::update_available, this, &LockScreen::on_update_available);
    }
}

void LockScreen::retext() {
    _section->setText(I18n::translate(QStringLiteral("lockscreen.notifications"), QStringLiteral("Notificaciones")));
    _hint->setText(I18n::translate(QStringLiteral("lockscreen.unlock_hint"), QStringLiteral("Desliza hacia arriba para desbloquear")));
}

void LockScreen::refresh_clock() {
    GameState* state = Engine::game_state();
    _clock->setText(state ? state->current_game_time : QString::fromLatin1(GameState::DEFAULT_TIME));
}

void LockScreen::apply_wallpaper() { ShellWallpaper::apply(_wallpaper, _veil, 0.45); }

// These three are in no layout, so they are sized by hand. They use the screen's own coordinates,
// so a drag that moves the screen carries them along.
void LockScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _wallpaper->setGeometry(rect());
    _veil->setGeometry(rect());
    _column->setGeometry(rect());
}

// ---- hint ----

Tween* LockScreen::hint_animation() const { return _hint_pulse->is_running() ? _hint_pulse : nullptr; }

// Puts the hint at its resting opacity first, which is how it stays when motion is off.
void LockScreen::start_hint_animation() {
    _hint_pulse->clear();
    TransformEffect::of(_hint)->set_opacity(HINT_STILL);
    // Without a clock a pulse would end, and start again, at once.
    if (!Engine::clock() || !MotionPrefs::should_animate(QStringLiteral("fade"))) return;
    pulse_hint(HINT_STILL);
}

// One pulse is a rise from the given opacity to HINT_PULSE_HIGH and then a fall to HINT_PULSE_LOW
// that begins when the rise is over. When it finishes, the constructor's connection calls this
// again from the low value, so there is no jump between pulses. The first pulse starts at
// HINT_STILL for the same reason.
void LockScreen::pulse_hint(double from) {
    TransformEffect* fx = TransformEffect::of(_hint);
    auto set = [fx](double v) { fx->set_opacity(v); };
    _hint_pulse->clear();
    _hint_pulse->add(fx, HINT_PULSE_MS, from, HINT_PULSE_HIGH, Tween::Ease::Linear, set);
    _hint_pulse->add(fx, HINT_PULSE_MS, HINT_PULSE_HIGH, HINT_PULSE_LOW, Tween::Ease::Linear, set, HINT_PULSE_MS);
    _hint_pulse->start();
}

// ---- list ----

QString LockScreen::first_line_cut(const QString& body) {
    const QString line = body.section(QChar(u'\n'), 0, 0).trimmed();
    // Counts code points, not UTF-16 units, so an emoji stored as two units counts once and is not
    // cut in half.
    const QList<uint> points = line.toUcs4();
    // A line of exactly BODY_MAX_CHARS stays whole. One more and the last is replaced by three
    // dots, so the result can be longer than the limit.
    if (points.size() <= BODY_MAX_CHARS) return line;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), BODY_MAX_CHARS) +
           QStringLiteral("...");
}

QString LockScreen::card_body(const NotificationGroup& group) {
    // A group of three shows the translated count, not a text; only a single notification shows
    // its own first line.
    if (group.count > 1) return tf(QStringLiteral("notifications.count"), {{QStringLiteral("count"), group.count}});
    const json::value* body = rec::find(group.latest_notif, "body");
    // A body that is not a string is turned into text, and a missing one gives an empty line.
    return first_line_cut(body ? (body->is_string() ? rec::qs(body->get_string()) : rec::text_of(*body)) : QString());
}

// Rebuilds the whole list in a fixed order: the update card, then one card per group or the empty
// label, then the stretch.
void LockScreen::build_list() {
    // Cards go at once: a rebuild inside a card's own signal only detaches them.
    while (_list_layout->count() > 0) {
        QLayoutItem* item = _list_layout->takeAt(0);
        if (QWidget* w = item->widget()) DeferredFree::free_later(w);
        // takeAt hands over the layout item but not the widget it holds, so the two are freed
        // separately. The stretch at the end has no widget.
        delete item;
    }
    // Forgets the old card before a new one is made, so that no later call works on a card that is
    // about to be freed.
    _update_card = nullptr;
    if (!_update_info.is_empty()) _list_layout->addWidget(make_update_card());

    QList<NotificationGroup> groups;
    if (NotificationManager* notifications = Engine::notification_manager()) {
        groups = notifications->get_grouped_notifications();
    }
    if (groups.isEmpty()) {
        auto* empty = LabelUtil::make_scaled(_list, QStringLiteral("EmptyLabel"),
                                             I18n::translate(QStringLiteral("lockscreen.no_notifications")), 13,
                                             Theme::COLOR_TEXT);
        empty->setAlignment(Qt::AlignCenter);
        TransformEffect::of(empty)->set_opacity(0.4);
        _list_layout->addWidget(empty);
    } else {
        for (const NotificationGroup& group : groups) _list_layout->addWidget(make_card(group));
    }
    // The loop at the top removed the stretch too, so each rebuild adds it again; without it the
    // cards would spread over the height of the view.
    _list_layout->addStretch(1);
}

QWidget* LockScreen::make_card(const NotificationGroup& group) {
    auto* card = new NotificationCard(group.app_id, group.character_id, _list);
    card->setObjectName(QStringLiteral("NotifCard"));
    card->setMinimumHeight(56);
    card->setFocusPolicy(Qt::NoFocus);
    card->setCursor(Qt::PointingHandCursor);
    Theme::apply_notif_card(card);
    // The style's own margins are set to 0 because the row layout below brings the spacing.
    StyleSheet::apply(card, ControlLook().box(ControlLook::NORMAL, Theme::style_notif_card().set_margins(0, 0, 0, 0)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(10);

    // Only a messaging group with a character can show an avatar. Without an avatar path it gets
    // the app's icon; with a path that fails to load, the card has no icon at all.
    const bool by_character = group.app_id == QLatin1String("messaging") && !group.character_id.isEmpty();
    QPixmap picture;
    if (by_character && !group.avatar_path.isEmpty()) {
        const QImage avatar = AssetContent::load_texture(group.avatar_path);
        if (!avatar.isNull()) picture = QPixmap::fromImage(avatar);
    } else {
        picture = app_icon(group.app_id);
    }
    if (!picture.isNull()) row->addWidget(make_icon_box(card, picture, by_character ? 20 : 4), 0, Qt::AlignVCenter);

    auto* texts = new QWidget(card);
    texts->setObjectName(QStringLiteral("Texts"));
    texts->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // With an ignored width a long name or text cannot make the card wider than the list, which
    // has no horizontal scroll bar. The two labels below need the same policy.
    texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* title = LabelUtil::make_scaled(texts, QStringLiteral("Title"), group.display_name, 14, Theme::COLOR_TEXT);
    auto* body =
        LabelUtil::make_scaled(texts, QStringLiteral("Body"), card_body(group), 12, Theme::COLOR_TEXT_SECONDARY);
    for (QLabel* l : {title, body}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(title);
    column->addWidget(body);
    row->addWidget(texts, 1);

    PressFx::attach(card);
    // Copied for the lambda, because the group belongs to a local list in build_list that is gone
    // by the time of a tap. A tap on a group reports its latest notification only.
    const json::object latest = group.latest_notif;
    connect(card, &QPushButton::clicked, this, [this, latest] { emit notification_tapped(latest); });
    return card;
}

// ---- update card ----

QWidget* LockScreen::make_update_card() {
    // Every type other than "public" is treated as an early release, here and in fill_update_body
    // and dismiss_update_card; the three have to agree.
    const bool is_public = _update_info.type == QLatin1String("public");
    auto* card = new QWidget(_list);
    card->setObjectName(QStringLiteral("UpdateCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    StyleSheet::set_panel(card, Theme::style_notif_card().set_margins(0, 0, 0, 0));

    auto* margin = new QWidget(card);
    margin->setObjectName(QStringLiteral("Margin"));
    auto* fill = new QVBoxLayout(card);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(margin);
    auto* margin_layout = new QVBoxLayout(margin);
    margin_layout->setContentsMargins(12, 10, 8, 10);
    auto* vbox = new QWidget(margin);
    vbox->setObjectName(QStringLiteral("VBox"));
    margin_layout->addWidget(vbox);
    auto* vbox_layout = new QVBoxLayout(vbox);
    vbox_layout->setContentsMargins(0, 0, 0, 0);
    vbox_layout->setSpacing(4);

    auto* header = new QWidget(vbox);
    header->setObjectName(QStringLiteral("Header"));
    auto* header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(0, 0, 0, 0);
    header_row->setSpacing(6);
    const QString title_text = is_public ? I18n::translate(QStringLiteral("update_check.title"))
                                         : tf(QStringLiteral("update_check.early_title"),
                                              {{QStringLiteral("version"), _update_info.latest_patreon}});
    auto* title = wrapped(LabelUtil::make_scaled(header, QStringLiteral("Title"), title_text, 14, Theme::COLOR_TEXT));
    // The title takes the spare width and wraps, which leaves the chevron and the dismiss button
    // their room on the right.
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header_row->addWidget(title, 1);
    auto* chevron = LabelUtil::make_scaled(header, QStringLiteral("Chevron"),
                                           _update_expanded ? QStringLiteral("▲") : QStringLiteral("▼"), 12,
                                           Theme::COLOR_TEXT_SECONDARY);
    header_row->addWidget(chevron, 0, Qt::AlignVCenter);
    auto* dismiss = new QPushButton(QStringLiteral("✕"), header);
    dismiss->setObjectName(QStringLiteral("DismissBtn"));
    dismiss->setFlat(true);
    dismiss->setFocusPolicy(Qt::NoFocus);
    dismiss->setMinimumSize(28, 28);
    dismiss->setCursor(Qt::PointingHandCursor);
    ControlLook dismiss_look;
    dismiss_look.box({ControlLook::NORMAL, ControlLook::HOVER, ControlLook::PRESSED, ControlLook::FOCUS}, StyleBox::empty())
        .text(ControlLook::NORMAL, Theme::COLOR_TEXT_MUTED)
        .text({ControlLook::HOVER, ControlLook::PRESSED}, Theme::COLOR_TEXT);
    StyleSheet::apply(dismiss, dismiss_look);
    LabelUtil::set_scaled_font(dismiss, 12);
    header_row->addWidget(dismiss, 0, Qt::AlignVCenter);
    vbox_layout->addWidget(header);

    auto* body = new QWidget(vbox);
    body->setObjectName(QStringLiteral("Body"));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(0, 0, 0, 0);
    body_layout->setSpacing(4);
    vbox_layout->addWidget(body);

    // The whole card toggles; the dismiss and link buttons are cut out of the overlay so
    // that they take their own presses.
    auto* overlay = new QPushButton(card);
    overlay->setObjectName(QStringLiteral("ToggleOverlay"));
    overlay->setFlat(true);
    overlay->setFocusPolicy(Qt::NoFocus);
    overlay->setCursor(Qt::PointingHandCursor);
    ControlLook empty;
    empty.box({ControlLook::NORMAL, ControlLook::HOVER, ControlLook::PRESSED, ControlLook::FOCUS, ControlLook::DISABLED},
              StyleBox::empty());
    StyleSheet::apply(overlay, empty);
    overlay->raise();

    connect(overlay, &QPushButton::clicked, this, &LockScreen::toggle_update_card);
    connect(dismiss, &QPushButton::clicked, this, &LockScreen::dismiss_update_card);
    // Must be set before fill_update_body, which finds the card through this field and does
    // nothing when it is null.
    _update_card = card;
    fill_update_body();
    return card;
}

// Refills only the body and the chevron, so a toggle keeps the card and the overlay whose click is
// being handled. There are three forms: an early release lists its notes, a collapsed public one
// has a single subtitle, and an expanded public one has sections and link buttons.
void LockScreen::fill_update_body() {
    QWidget* card = _update_card;
    if (!card) return;
    auto* body = card->findChild<QWidget*>(QStringLiteral("Body"));
    if (!body) return;
    // The cast relies on make_update_card having given Body a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(body->layout());
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* w = item->widget()) DeferredFree::free_later(w);
        delete item;
    }
    const UpdateInfo& info = _update_info;
    auto section = [&](const QString& key) {
        layout->addWidget(wrapped(LabelUtil::make_scaled(body, QStringLiteral("SectionLabel"), I18n::translate(key), 10,
                                                         Theme::COLOR_TEXT_MUTED)));
    };
    auto bullet = [&](const QString& text, const QColor& colour = Theme::COLOR_TEXT_SECONDARY) {
        layout->addWidget(wrapped(
            LabelUtil::make_scaled(body, QStringLiteral("Bullet"), QStringLiteral("• ") + text.trimmed(), 12, colour)));
    };
    const bool is_public = info.type == QLatin1String("public");
    // The notes of an early release are shown whether the card is expanded or not.
    if (!is_public) {
        for (const QString& line : note_lines(info.patreon_notes)) bullet(line);
    } else if (!_update_expanded) {
        layout->addWidget(wrapped(LabelUtil::make_scaled(
            body, QStringLiteral("Subtitle"),
            tf(QStringLiteral("update_check.subtitle"), {{QStringLiteral("version"), info.latest_public}}), 12,
            Theme::COLOR_TEXT_SECONDARY)));
    } else {
        // The early sections appear only if the early version is the greater one; with equal
        // versions they would announce the same release twice.
        const bool has_early = UpdateChecker::_version_greater(info.latest_patreon, info.latest_public);
        section(QStringLiteral("update_check.section_public"));
        bullet(QStringLiteral("V") + info.latest_public, Theme::COLOR_TEXT);
        if (has_early) {
            section(QStringLiteral("update_check.section_patreon"));
            bullet(QStringLiteral("V") + info.latest_patreon);
        }
        section(QStringLiteral("update_check.section_changes"));
        for (const QString& line : note_lines(info.public_notes)) bullet(line);
        if (has_early) {
            section(QStringLiteral("update_check.section_early"));
            bullet(tf(QStringLiteral("update_check.early_pitch"), {{QStringLiteral("version"), info.latest_patreon}}));
            for (const QString& line : note_lines(info.patreon_notes)) bullet(line);
        }
        auto* buttons = new QWidget(body);
        buttons->setObjectName(QStringLiteral("Buttons"));
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 4, 0, 0);
        row->setSpacing(8);
        const struct {
            const char* name;
            QString text;
            QString url;
        } links[] = {
            {"DownloadBtn", tf(QStringLiteral("update_check.btn_download"), {{QStringLiteral("version"), info.latest_public}}),
             info.url_public},
            {"PatreonBtn", I18n::translate(QStringLiteral("update_check.btn_patreon")), info.url_patreon},
        };
        for (const auto& link : links) {
            auto* button = new QPushButton(link.text, buttons);
            button->setObjectName(QString::fromLatin1(link.name));
            button->setFocusPolicy(Qt::NoFocus);
            button->setCursor(Qt::PointingHandCursor);
            Theme::apply_nav_button(button);
            LabelUtil::set_scaled_font(button, 12);
            // Copied for the lambda, because the links array is gone once this method returns.
            const QString url = link.url;
            // Only http and https addresses open; an empty or other link does nothing.
            connect(button, &QPushButton::clicked, this, [url] {
                if (!url.isEmpty()) ExternalLinks::open(url);
            });
            row->addWidget(button);
        }
        row->addStretch(1);
        layout->addWidget(buttons);
    }
    if (auto* chevron = card->findChild<QLabel*>(QStringLiteral("Chevron"))) {
        chevron->setText(_update_expanded ? QStringLiteral("▲") : QStringLiteral("▼"));
    }
    // The set of buttons has just changed, so the holes in the overlay are cut again. Their final
    // places come with the layout, and eventFilter then asks for another pass.
    place_toggle_overlay();
}

// The mask is the card's rectangle minus that of each button. With a 28 x 28 button at (260, 10),
// a press at (270, 20) falls through the hole to the button, while one at (100, 20) hits the
// overlay and toggles the card.
void LockScreen::place_toggle_overlay() {
    QWidget* card = _update_card;
    if (!card) return;
    auto* overlay = card->findChild<QPushButton*>(QStringLiteral("ToggleOverlay"), Qt::FindDirectChildrenOnly);
    if (!overlay) return;
    overlay->setGeometry(card->rect());
    overlay->raise();
    QRegion region(card->rect());
    for (QPushButton* b : card->findChildren<QPushButton*>()) {
        // Visibility is asked relative to the card, so this also works while the screen itself is
        // still hidden.
        if (b == overlay || !b->isVisibleTo(card) || b->objectName() == QLatin1String("")) continue;
        region -= QRect(b->mapTo(card, QPoint(0, 0)), b->size());
    }
    overlay->setMask(region);
}

// Swaps the content first and settles the height a frame later, when the new content has been laid
// out and can be measured. The minimum height is dropped to 0 in between, so that the old one
// doesn't hold the card open.
void LockScreen::toggle_update_card() {
    QWidget* card = _update_card;
    if (!card) return;
    _update_expanded = !_update_expanded;
    fill_update_body();
    const int remembered = card->minimumHeight();
    card->setMinimumHeight(0);
    // A height animation still running from the last toggle would go on setting the minimum
    // height, so it is stopped.
    _height_tween->clear();
    const QPointer<QWidget> guard(card);
    auto settle = [this, guard, remembered] {
        // In the frame between, the card may have been deleted, detached or replaced by a rebuild
        // of the list; then there is nothing to settle.
        if (!guard || guard->parentWidget() == nullptr || _update_card != guard) return;
        QWidget* c = guard;
        const int target = c->layout() ? c->layout()->minimumSize().height() : c->minimumSizeHint().height();
        // Never smaller than the content: growing shows at once, shrinking is animated.
        _height_tween->clear();
        // Collapsing from 220 to 80 lowers the minimum step by step from 220 to 80. Expanding from
        // 80 to 220 sets 220 from the first step, because smaller values are raised to the target.
        _height_tween->add(c, TOGGLE_HEIGHT_MS, remembered, target, Tween::Ease::QuadOut,
                           [c, target](double v) { c->setMinimumHeight(std::max(int(v), target)); });
        MotionPrefs::run(_height_tween, QStringLiteral("spring"));
    };
    if (Clock* clock = Engine::clock()) {
        clock->next_frame(this, settle);
    } else {
        settle();
    }
}

// The checker needs the version from _update_info, so the info is cleared only after the call.
// With it empty, build_list makes no update card. Does nothing when no update is shown.
void LockScreen::dismiss_update_card() {
    if (_update_info.is_empty()) return;
    if (UpdateChecker* checker = Engine::update_checker()) {
        if (_update_info.type == QLatin1String("public")) {
            checker->dismiss_public(_update_info.latest_public);
        } else {
            checker->dismiss_early(_update_info.latest_patreon);
        }
    }
    _update_info = UpdateInfo();
    _update_expanded = false;
    build_list();
}

// A new report replaces the one on show, and its card starts collapsed.
void LockScreen::on_update_available(const UpdateInfo& info) {
    _update_info = info;
    _update_expanded = false;
    build_list();
}

// ---- unlock gestures ----

bool LockScreen::accepts_input() const { return isVisible() && parentWidget() != nullptr; }

void LockScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
    // Starts the pulse again after hideEvent stopped it. One that is already running is left
    // alone, as a restart would make the opacity jump.
    if (!_hint_pulse->is_running()) start_hint_animation();
}

void LockScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Once hidden, the screen ignores input, so the release that should end this drag would not be
    // handled.
    _dragging = false;
    _hint_pulse->clear();
}

// Stops a slide back that is still running, or it would pull against the finger. Positions are
// global because the screen moves with the finger, which would make a local position shift with
// every step.
void LockScreen::begin_drag(double global_y) {
    _slide_back->clear();
    _dragging = true;
    _drag_start_y = global_y;
    _screen_start_y = y();
}

void LockScreen::drag_to(double global_y) {
    const double offset = global_y - _drag_start_y;
    // Only upward movement beyond the dead zone moves the screen, so a tap with a slight tremble
    // stays a tap. The whole offset then counts: from a start at 700 with the screen at 0, a
    // finger at 600 puts the screen at -100.
    if (offset < -MOVE_DEAD_ZONE) move(x(), _screen_start_y + int(std::lround(offset)));
}

void LockScreen::end_drag() {
    // A release that belongs to no drag, or comes second for the same gesture, stops here and
    // cannot unlock twice.
    if (!_dragging) return;
    _dragging = false;
    // The distance is how far the screen has moved up, and it must be greater than the threshold,
    // not equal to it. After an unlock the screen is left where it is.
    if (_screen_start_y - y() > SWIPE_THRESHOLD) {
        do_unlock();
        return;
    }
    if (y() == _screen_start_y) return;
    _slide_back->clear();
    _slide_back->add(this, SLIDE_BACK_MS, y(), _screen_start_y, Tween::Ease::Linear,
                     [this, x = x()](double v) { move(x, int(v)); });
    _slide_back->start();
}

// The variable is set before the signal, so that slots already see the game as unlocked. The
// signal is sent even without a game state.
void LockScreen::do_unlock() {
    if (GameState* state = Engine::game_state()) state->set_variable(QString::fromLatin1(UNLOCKED_KEY), true);
    emit unlocked();
}

// Only watches: it returns false on every path, so a press still reaches the card under it. The
// first part keeps the update card's overlay in place, the second turns keys, mouse and touch into
// unlock gestures.
bool LockScreen::eventFilter(QObject* watched, QEvent* event) {
    // The update card's own children: keep the toggle overlay over the card, buttons cut out.
    const QEvent::Type type = event->type();
    if (_update_card && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show)) {
        auto* changed = qobject_cast<QWidget*>(watched);
        // The overlay's own changes are left out because placing it resizes it, which would ask
        // for the next placement without end. The flag merges a burst of layout events into one
        // call.
        if (changed && changed->objectName() != QLatin1String("ToggleOverlay") &&
            (changed == _update_card.data() || _update_card->isAncestorOf(changed)) && !_overlay_queued) {
            // Placed after the event (which may come in the middle of a paint).
            _overlay_queued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    _overlay_queued = false;
                    place_toggle_overlay();
                },
                Qt::QueuedConnection);
        }
    }
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    const bool touch = type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd;
    if (!key && !mouse && !touch) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !accepts_input()) return false;
    // Keys count from any widget of the same window, since the focus may be elsewhere. Mouse and
    // touch count only on this screen and its children, so a drag on another widget does not move
    // it.
    if (key ? w->window() != window() : (w != this && !isAncestorOf(w))) return false;

    // An event that is not taken travels up to the parents; it is handled once.
    auto* input = static_cast<QInputEvent*>(event);
    QPointF pos;
    int key_code = 0;
    bool repeat = false;
    if (key) {
        key_code = static_cast<QKeyEvent*>(event)->key();
        repeat = static_cast<QKeyEvent*>(event)->isAutoRepeat();
    } else {
        auto* pointer = static_cast<QPointerEvent*>(event);
        // The global position is the same for a child and its parents, which lets the test below
        // recognise a repeated event. Of several touch points only the first is followed.
        if (pointer->pointCount() > 0) pos = pointer->point(0).globalPosition();
    }
    // Mouse and touch events match by type, time and position. Keys must also be the same event
    // object, so two separate presses with the same time stamp both count.
    const bool same = int(type) == _last_type && input->timestamp() == _last_stamp && pos == _last_pos &&
                      key_code == _last_key && repeat == _last_repeat && (!key || event == _last_event);
    _last_event = event;
    _last_type = int(type);
    _last_stamp = input->timestamp();
    _last_pos = pos;
    _last_key = key_code;
    _last_repeat = repeat;
    if (same) return false;

    switch (type) {
    case QEvent::KeyPress:
        if (key_code == Qt::Key_Space) do_unlock();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) begin_drag(pos.y());
        break;
    case QEvent::MouseMove:
        if (_dragging) drag_to(pos.y());
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) end_drag();
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        // The first touch event seen starts the drag, even if it is an update; later ones move the
        // screen and leave the starting point alone.
        if (!_dragging) begin_drag(pos.y());
        else drag_to(pos.y());
        break;
    case QEvent::TouchEnd:
        end_drag();
        break;
    default:
        break;
    }
    return false;
}
