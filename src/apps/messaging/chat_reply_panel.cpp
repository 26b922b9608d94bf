/*
 * Builds the column of reply buttons for a choice, reports which one was pressed, and floats a
 * short-lived hint over a reply that is not open yet. A new offer replaces the buttons and makes
 * its box the pending one; a press leaves as a signal carrying that box, which can then be handed
 * back to be locked or closed. The area's height is measured from the pending box. Hints keep
 * their own state, a popup and a timer handle, and a new hint dismisses the one before.
 */
#include "apps/messaging/chat_reply_panel.h"

#include "apps/messaging/chat_view.h"
#include "apps/messaging/reply_button.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "ui/label_util.h"
#include "ui/motion_prefs.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_text_scale.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using S = ControlLook::State;

namespace {

// The disabled state shares the normal box and text colour, so a button switched off by lock()
// keeps its look and is dimmed by the tint alone.
void style_reply_button(QPushButton* button, bool disabled_option) {
    const QColor base = ColorUtil::rgb(0.16, 0.16, 0.22, 0.96);
    StyleBox normal = StyleBox::of(base);
    normal.set_radius_all(14);
    normal.set_border_all(1, ColorUtil::with_alpha(PhoneThemeUtil::COLOR_ACCENT, 0.55));
    normal.set_margins(14, 14, 9, 9);
    StyleBox down = normal;
    down.background = ColorUtil::lightened(base, 0.1);
    ControlLook look;
    look.box({S::NORMAL, S::FOCUS, S::DISABLED}, normal).box({S::HOVER, S::PRESSED}, down);
    look.text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS, S::DISABLED}, PhoneThemeUtil::COLOR_TEXT);
    StyleSheet::apply(button, look);
    LabelUtil::set_font(button, 14);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    if (disabled_option) {
        // Half brightness at 60 % opacity; it stays pressable for its hint.
        TransformEffect::of(button)->set_tint(ColorUtil::rgb(0.5, 0.5, 0.5, 0.6));
    }
}

}  // namespace

ChatReplyPanel::ChatReplyPanel(QWidget* screen) : QWidget(screen), _screen(screen) {
    setObjectName(QStringLiteral("ChoicesArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(0);
}

void ChatReplyPanel::clear() {
    // Direct children only: the buttons inside a box go with it, and listing them too would free
    // them twice.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) DeferredFree::free_later(child);
    _box = nullptr;
    hide();
}

void ChatReplyPanel::offer(const json::array& options, const QString& reply_type) {
    _reply_type = reply_type;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) DeferredFree::free_later(child);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("ReplyBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addStretch(1);
    QPointer<QWidget> guard(box);
    for (int i = 0; i < int(options.size()); ++i) {
        // An option that is not an object still gets a button, with the default text, so button
        // positions keep matching the positions in options.
        const json::object option = options[size_t(i)].is_object() ? options[size_t(i)].get_object() : json::object();
        QString text = rec::text(option, "text");
        if (text.isEmpty()) text = I18n::translate(QStringLiteral("messaging.choice_default"));
        const bool disabled = rec::flag(option, "disabled", false);
        auto* button = new ReplyButton(box);
        button->setObjectName(QStringLiteral("ReplyButton%1").arg(i));
        button->setText(text);
        button->setProperty("option_disabled", disabled);
        style_reply_button(button, disabled);
        PressFx::attach(button);
        // A greyed reply stays enabled in Qt's sense, since a disabled button would emit no click
        // and its hint could not be shown.
        if (disabled) {
            const QString hint = rec::text(option, "unlock_hint");
            connect(button, &QPushButton::clicked, this, [this, hint, button] { show_unlock_hint(hint, button); });
        } else {
            // The position counts greyed replies too: with open, greyed, open, a press on the last
            // one reports 2.
            connect(button, &QPushButton::clicked, this, [this, i, text, guard] { emit reply_pressed(i, text, guard); });
        }
        column->addWidget(button);
    }
    qobject_cast<QVBoxLayout*>(layout())->addWidget(box);
    UiTextScale::apply_to(box);
    show();
    raise();
    _box = box;
}

void ChatReplyPanel::lock(QWidget* box) {
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        button->setEnabled(false);
        TransformEffect* fx = TransformEffect::of(button);
        // Only the alpha changes, so a greyed reply keeps its half brightness and goes from 0.6 to
        // 0.5 opacity.
        QColor tint = fx->tint();
        tint.setAlphaF(0.5);
        fx->set_tint(tint);
    }
}

bool ChatReplyPanel::close(QWidget* box) {
    // A box that a later offer has replaced is refused here, which keeps the newer replies on
    // screen. With nothing pending, a null box matches and the result is true.
    if (_box != box) return false;
    if (box) DeferredFree::free_later(box);
    _box = nullptr;
    hide();
    return true;
}

int ChatReplyPanel::area_top(int screen_width) const {
    if (!_box) return int(ChatView::CHOICES_AREA_TOP_DEFAULT);
    // Replies wrap: the box is as tall as its buttons at the area's width.
    const QMargins m = layout()->contentsMargins();
    // Before the panel has a width of its own the screen's stands in. At 360 the side margins of
    // 16 leave 328 for the buttons to wrap in.
    const int inner = std::max(0, (width() > 0 ? width() : screen_width) - m.left() - m.right());
    const int box_h = _box->hasHeightForWidth() ? _box->heightForWidth(inner) : _box->minimumSizeHint().height();
    return std::min(int(ChatView::CHOICES_AREA_BOTTOM) - box_h, int(ChatView::CHOICES_AREA_TOP_DEFAULT));
}

// ---- unlock hints ----

void ChatReplyPanel::show_unlock_hint(const QString& hint, QWidget* button) {
    // A blank hint returns before the dismissal, so a hint already showing stays up.
    if (hint.trimmed().isEmpty()) return;
    dismiss_unlock_hint();
    // A child of the screen rather than of this panel, because a child widget is clipped to its
    // parent and the hint has to reach above the replies.
    auto* popup = new QWidget(_screen);
    popup->setObjectName(QStringLiteral("UnlockHintPopup"));
    popup->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    popup->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox box = StyleBox::of(ColorUtil::rgb(0.06, 0.06, 0.08, 0.97));
    box.set_radius_all(10);
    box.set_border_all(2, ColorUtil::rgb(1.0, 0.75, 0.25));
    box.set_margins_all(0);
    StyleSheet::set_panel(popup, box);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(12, 10, 12, 10);
    QLabel* label = LabelUtil::make(popup, QStringLiteral("HintText"), I18n::translate(hint, hint), 12,
                                    ColorUtil::rgb(1.0, 0.78, 0.3));
    label->setWordWrap(true);
    layout->addWidget(label);
    // The width is fixed before adjustSize() so that the wrapped text determines the height; a
    // panel 360 wide gives a popup of 320.
    popup->setFixedWidth(std::clamp(width(), 200, 320));
    popup->adjustSize();
    popup->show();
    popup->raise();
    _hint_popup = popup;
    TransformEffect* fx = TransformEffect::of(popup);
    // Kept invisible until place() has moved it, otherwise it would show at its unplaced position
    // first.
    fx->set_opacity(0.0);

    const QPointer<QWidget> target(button);
    Clock* clock = Engine::clock();
    auto place = [this, popup, target] {
        // By the next frame this hint may have been dismissed or replaced by another, and then
        // there is nothing to place.
        if (_hint_popup != popup) return;
        place_unlock_hint(target);
        TransformEffect* effect = TransformEffect::of(popup);
        if (MotionPrefs::should_animate(QStringLiteral("slide"))) {
            effect->set_offset(QPointF(0.0, -10.0));
            auto* tween = new Tween(popup);
            tween->add(effect, 180, 0.0, 1.0, Tween::Ease::CubicOut, [effect](double v) { effect->set_opacity(v); });
            tween->add(effect, 180, -10.0, 0.0, Tween::Ease::CubicOut,
                       [effect](double v) { effect->set_offset(QPointF(0.0, v)); });
            connect(tween, &Tween::finished, tween, &QObject::deleteLater);
            tween->start();
        } else {
            effect->set_opacity(1.0);
            effect->set_offset(QPointF(0.0, 0.0));
        }
    };
    if (clock) {
        clock->next_frame(popup, place);
        _hint_timer = clock->after(ChatView::UNLOCK_HINT_MS, popup, [this, popup] {
            if (_hint_popup == popup) dismiss_unlock_hint();
        });
    } else {
        // Without a clock the hint is placed at once and gets no timer, so it stays until
        // dismiss_unlock_hint() is called.
        place();
    }
}

void ChatReplyPanel::place_unlock_hint(QWidget* button) {
    if (!_hint_popup) return;
    QWidget* popup = _hint_popup;
    popup->adjustSize();
    const int w = popup->width();
    const int h = popup->height();
    const int screen_width = _screen->width();
    int x = (screen_width - w) / 2;
    int y = 8;
    // If the button has gone in the meantime, the popup keeps the defaults: centred, 8 px from the
    // top.
    if (button) {
        const QPoint top_left = button->mapTo(_screen, QPoint(0, 0));
        x = top_left.x() + button->width() / 2 - w / 2;
        y = top_left.y() - 8 - h;
        // No room above, so it goes below: a button at y 40 with a popup 50 high gives -18, and a
        // button 44 high then puts it at 92.
        if (y < 8) y = top_left.y() + button->height() + 8;
    }
    // Keeps 8 px free at the sides: on a 360 screen a popup 200 wide stops at x 152. The inner max
    // keeps the upper bound from falling under the lower one, which std::clamp does not allow.
    x = std::clamp(x, 8, std::max(8, screen_width - 8 - w));
    popup->move(x, y);
    popup->raise();
}

void ChatReplyPanel::dismiss_unlock_hint() {
    // The pending timer is cancelled with its popup, and 0 marks that none is running.
    if (_hint_timer) {
        if (Clock* clock = Engine::clock()) clock->cancel(_hint_timer);
        _hint_timer = 0;
    }
    if (_hint_popup) DeferredFree::free_later(_hint_popup);
    _hint_popup = nullptr;
}
