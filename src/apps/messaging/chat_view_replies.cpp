// ChatView: the reply area (reply buttons, disabled replies and their unlock hints), the
// text bar, and taps on the conversation.

#include "apps/messaging/chat_view.h"
#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/reply_button.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "ui/motion_prefs.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_text_scale.h"

#include <QLabel>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using S = ControlLook::State;

namespace {

void style_reply_button(QPushButton* button, bool disabled_option) {
    const QColor base = ColorUtil::rgb(0.16, 0.16, 0.22, 0.96);
    StyleBox normal = StyleBox::of(base);
    normal.set_radius_all(14);
    normal.set_border_all(1, ColorUtil::with_alpha(PhoneThemeUtil::COLOR_ACCENT, 0.55));
    normal.set_margins(14, 14, 9, 9);
    // The pressed look starts as a copy of the normal one, so border, radius and margins match and
    // the button does not change size under the finger.
    StyleBox down = normal;
    down.background = ColorUtil::lightened(base, 0.1);
    ControlLook look;
    look.box({S::NORMAL, S::FOCUS, S::DISABLED}, normal).box({S::HOVER, S::PRESSED}, down);
    look.text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS, S::DISABLED}, PhoneThemeUtil::COLOR_TEXT);
    StyleSheet::apply(button, look);
    QFont f = button->font();
    f.setPixelSize(14);
    button->setFont(f);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    if (disabled_option) {
        // Half brightness at 60 % opacity; it stays pressable for its hint.
        TransformEffect::of(button)->set_tint(ColorUtil::rgb(0.5, 0.5, 0.5, 0.6));
    }
}

}  // namespace

// ---- replies ----

void ChatView::on_choice_presented(const QString& dialogue_id, const json::array& options) {
    if (_replaying) return;
    if (dialogue_id != _current_dialogue_id) {
        qWarning("CHAT: Stale choice for %s (current: %s)", qUtf8Printable(dialogue_id),
                 qUtf8Printable(_current_dialogue_id));
        return;
    }
    if (!isVisible()) return;
    show_typing(false);
    DialogueManager* dm = Engine::dialogue_manager();
    // The type is remembered for pick_reply, which adds its own bubble for "cosmetic" choices.
    // "branch" stands in when the node cannot be found or names no type.
    _reply_type = QStringLiteral("branch");
    if (dm) {
        const json::object data = dm->get_active_dialogue_data();
        if (const json::object* node = node_in(data, dm->get_active_node())) {
            _reply_type = rec::text(*node, "choice_type", QStringLiteral("branch"));
        }
    }
    // Old boxes are freed later, not deleted here: this can run inside choose(), called from the
    // click of a button in the very box being replaced.
    for (QWidget* child : _choices->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        DeferredFree::free_later(child);
    }
    auto* box = new QWidget(_choices);
    box->setObjectName(QStringLiteral("ReplyBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addStretch(1);
    // The click handlers hold the box weakly; once it is destroyed they pass null, which
    // pick_reply turns away.
    QPointer<QWidget> guard(box);
    for (int i = 0; i < int(options.size()); ++i) {
        // An entry that is not an object still gets a button with the default text. Skipping it is
        // no option for numbering, since i is the position later handed to choose().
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
        // A locked reply stays an enabled widget and differs by tint and handler, because a
        // disabled button would give no click to show the hint.
        if (disabled) {
            const QString hint = rec::text(option, "unlock_hint");
            connect(button, &QPushButton::clicked, this, [this, hint, button] { show_unlock_hint(hint, button); });
        } else {
            connect(button, &QPushButton::clicked, this, [this, i, text, guard] { pick_reply(i, text, guard); });
        }
        column->addWidget(button);
    }
    qobject_cast<QVBoxLayout*>(_choices->layout())->addWidget(box);
    UiTextScale::apply_to(box);
    _choices->show();
    _choices->raise();
    // Set before refresh_input_area, which decides by this pointer whether the replies or the text
    // bar are shown.
    _reply_box = box;
    refresh_input_area();
    scroll_to_bottom_if_following();
}

void ChatView::pick_reply(int position, const QString& text, QWidget* box) {
    // Ignores clicks from a box that has been answered, replaced or destroyed.
    if (!_reply_box || !box || box != _reply_box) return;
    _follow = true;
    // All buttons are disabled before the choice is passed on, so a second press cannot choose
    // again while the box is waiting to be freed.
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        button->setEnabled(false);
        TransformEffect* fx = TransformEffect::of(button);
        QColor tint = fx->tint();
        tint.setAlphaF(0.5);
        fx->set_tint(tint);
    }
    // Added before choose() so that the player's bubble comes above anything the flow produces
    // next.
    if (_reply_type == QLatin1String("cosmetic")) add_local_player_bubble(text);
    _choices->raise();
    const QPointer<QWidget> mine(box);
    if (DialogueManager* dm = Engine::dialogue_manager()) dm->choose(position);
    // choose() may present the next choice before it returns, in which case _reply_box is already
    // the new box and must be left alone. The old one is cleaned up here only if nothing replaced
    // it.
    if (_reply_box == mine) {
        if (mine) DeferredFree::free_later(mine);
        _reply_box = nullptr;
        _choices->hide();
        DialogueManager* dm = Engine::dialogue_manager();
        // The text bar comes back through this call only while a dialogue is still active.
        if (dm && dm->has_active()) refresh_input_area();
    }
}

// Shows one hint at a time: the earlier popup and its timer go first. A blank hint returns before
// that, so it leaves a popup already on screen untouched.
void ChatView::show_unlock_hint(const QString& hint, QWidget* button) {
    if (hint.trimmed().isEmpty()) return;
    dismiss_unlock_hint();
    const QString text = I18n::translate(hint, hint);
    auto* popup = new QWidget(this);
    popup->setObjectName(QStringLiteral("UnlockHintPopup"));
    // Taps pass through the popup to whatever lies beneath it.
    popup->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    popup->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox box = StyleBox::of(ColorUtil::rgb(0.06, 0.06, 0.08, 0.97));
    box.set_radius_all(10);
    box.set_border_all(2, ColorUtil::rgb(1.0, 0.75, 0.25));
    box.set_margins_all(0);
    StyleSheet::set_panel(popup, box);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* label = new QLabel(popup);
    label->setObjectName(QStringLiteral("HintText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    QFont f = label->font();
    f.setPixelSize(12);
    label->setFont(f);
    StyleSheet::apply(label, ControlLook().text(S::NORMAL, ColorUtil::rgb(1.0, 0.78, 0.3)));
    layout->addWidget(label);
    // The hint follows the reply area's width within 200 to 320: an area of 360 gives 320, one of
    // 150 gives 200. The width is fixed before adjustSize so that the wrapped text can settle its
    // height.
    const int width = std::clamp(_choices->width(), 200, 320);
    popup->setFixedWidth(width);
    popup->adjustSize();
    popup->show();
    popup->raise();
    _hint_popup = popup;
    TransformEffect* fx = TransformEffect::of(popup);
    // Kept transparent until the next frame, when it is measured and moved; otherwise it would
    // flash at its unplaced position.
    fx->set_opacity(0.0);

    const QPointer<QWidget> target(button);
    Clock* clock = Engine::clock();
    auto place = [this, popup, target] {
        // The popup may have been dismissed or replaced between the request and this frame.
        if (_hint_popup != popup) return;
        place_unlock_hint(target);
        TransformEffect* effect = TransformEffect::of(popup);
        if (MotionPrefs::should_animate(QStringLiteral("slide"))) {
            effect->set_offset(QPointF(0.0, -10.0));
            auto* anim = new QParallelAnimationGroup(popup);
            auto* fade = new QPropertyAnimation(effect, "opacity", anim);
            fade->setStartValue(0.0);
            fade->setEndValue(1.0);
            fade->setDuration(180);
            fade->setEasingCurve(QEasingCurve::OutCubic);
            auto* slide = new QPropertyAnimation(effect, "offset", anim);
            slide->setStartValue(QPointF(0.0, -10.0));
            slide->setEndValue(QPointF(0.0, 0.0));
            slide->setDuration(180);
            slide->setEasingCurve(QEasingCurve::OutCubic);
            anim->addAnimation(fade);
            anim->addAnimation(slide);
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            effect->set_opacity(1.0);
            effect->set_offset(QPointF(0.0, 0.0));
        }
    };
    if (clock) {
        // With the popup as the context, the placing waits a frame for sizes to settle. The
        // timer's own check on _hint_popup keeps it from closing a newer hint.
        clock->next_frame(popup, place);
        _hint_timer = clock->after(UNLOCK_HINT_MS, popup, [this, popup] {
            if (_hint_popup == popup) dismiss_unlock_hint();
        });
    } else {
        place();
    }
}

// Centres the hint over the button with an 8 pixel gap. For a button at y 100 and a hint 40 high,
// y is 52; at y 30 it would be -18, so the hint goes below the button instead. If the button is
// gone, it sits centred at the top.
void ChatView::place_unlock_hint(QWidget* button) {
    if (!_hint_popup) return;
    QWidget* popup = _hint_popup;
    popup->adjustSize();
    const int w = popup->width();
    const int h = popup->height();
    int x = (width() - w) / 2;
    int y = 8;
    if (button) {
        const QPoint top_left = button->mapTo(this, QPoint(0, 0));
        x = top_left.x() + button->width() / 2 - w / 2;
        y = top_left.y() - 8 - h;
        if (y < 8) y = top_left.y() + button->height() + 8;
    }
    // The inner max keeps the upper bound from falling below 8 in a narrow view, as std::clamp
    // requires ordered bounds.
    x = std::clamp(x, 8, std::max(8, width() - 8 - w));
    popup->move(x, y);
    popup->raise();
}

void ChatView::dismiss_unlock_hint() {
    // Zero means no timer is pending, so the function can be called with nothing on screen.
    if (_hint_timer) {
        if (Clock* clock = Engine::clock()) clock->cancel(_hint_timer);
        _hint_timer = 0;
    }
    if (_hint_popup) DeferredFree::free_later(_hint_popup);
    _hint_popup = nullptr;
}

// ---- input and reply areas ----

void ChatView::refresh_input_area() {
    if (_reply_box) {
        _input_area->hide();
        _choices->show();
        layout_reply_area();
        // Laid out a second time on the next frame, when the newly shown area has its real width
        // and wrapped replies their real height.
        if (Clock* clock = Engine::clock()) clock->next_frame(this, [this] { layout_reply_area(); });
    } else {
        _input_area->show();
        _choices->hide();
        layout_reply_area();
    }
    GameState* state = Engine::game_state();
    const bool input_on = state && rec::truthy(state->get_variable(QStringLiteral("settings:chat_input"), false));
    _input->setReadOnly(!input_on);
    _input->setEnabled(input_on);
    _send->setEnabled(input_on);
    // Switching input off also discards a draft, so it does not reappear when input is enabled
    // again.
    if (!input_on) _input->clear();
}

void ChatView::layout_reply_area() {
    AnchorSpec choices = Anchors::of(_choices);
    AnchorSpec scroll = Anchors::of(_scroll);
    if (_reply_box) {
        // Replies wrap: the box is as tall as its buttons at the area's width.
        const QMargins m = _choices->layout()->contentsMargins();
        // Before the area has been given a width, the view's own width stands in. With 360 and
        // margins of 12 on each side, the buttons are measured at 336.
        const int inner = std::max(0, (_choices->width() > 0 ? _choices->width() : width()) - m.left() - m.right());
        const int box_h = _reply_box->hasHeightForWidth() ? _reply_box->heightForWidth(inner)
                                                          : _reply_box->minimumSizeHint().height();
        // Measured upwards from the bottom edge; the smaller offset is the higher one. Short boxes
        // keep the default top, taller ones push it up, and the conversation's lower edge follows
        // so that it ends above the replies.
        const int top = std::min(int(CHOICES_AREA_BOTTOM) - box_h, int(CHOICES_AREA_TOP_DEFAULT));
        choices.offset_top = top;
        scroll.offset_bottom = top - int(CHOICES_SCROLL_GAP);
    } else {
        choices.offset_top = int(CHOICES_AREA_TOP_DEFAULT);
        scroll.offset_bottom = int(SCROLL_BOTTOM_NO_CHOICES);
    }
    Anchors::set(_choices, choices);
    Anchors::set(_scroll, scroll);
}

// Adds the text as a local bubble and does not tell the dialogue runner. Text of spaces alone is
// ignored and stays in the field.
void ChatView::send_text() {
    const QString text = _input->text().trimmed();
    if (text.isEmpty() || !_send->isEnabled()) return;
    _input->clear();
    add_local_player_bubble(text);
}

// ---- taps ----

void ChatView::handle_tap() {
    const qint64 now = now_ms();
    // A tap inside the cooldown does not renew it, so steady tapping still gets through at the
    // cooldown's pace.
    if (now - _last_tap_ms < TAP_COOLDOWN_MS) return;
    _last_tap_ms = now;
    if (_paused) {
        toggle_pause();
        return;
    }
    if (typewriter_running()) {
        stop_typewriter();
        return;
    }
    if (typing_visible()) {
        // Just raises a flag; the poll in present_message sees it on its next frame and shows the
        // message.
        _typing_skip = true;
        return;
    }
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm) return;
    if (dm->is_rewind_frozen()) {
        commit_or_continue();
        return;
    }
    if (dm->is_waiting()) dm->skip_current_wait();
}

