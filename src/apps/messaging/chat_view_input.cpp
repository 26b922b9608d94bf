// ChatView: replies, taps on the conversation, the text input, rewinds and step back.

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/chat_history.h"
#include "apps/messaging/chat_view.h"
#include "content/dialogue_content.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/gesture_filter.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "ui/confirmation_modal.h"
#include "ui/motion_prefs.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_text_scale.h"

#include <QLabel>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using S = ControlLook::State;

namespace {

// Reads the engine clock in milliseconds for the tap and step-back cooldowns below, and yields 0
// when the engine has no clock.
qint64 now_ms() {
    Clock* clock = Engine::clock();
    return clock ? clock->now_ms() : 0;
}

// The NORMAL look also covers DISABLED, so a button that pick_reply() switches off keeps its
// colours and changes just through its tint. With disabled_option set, the dimming comes from the
// TransformEffect and not from setEnabled(), because a disabled QPushButton emits no clicked
// signal and the unlock hint depends on that signal.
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
    // While rebuild_history() replays saved rows, a choice coming in here is dropped, so no live
    // reply box appears in the middle of the replay.
    if (_replaying) return;
    if (dialogue_id != _current_dialogue_id) {
        qWarning("CHAT: Stale choice for %s (current: %s)", qUtf8Printable(dialogue_id),
                 qUtf8Printable(_current_dialogue_id));
        return;
    }
    if (!isVisible()) return;
    show_typing(false);
    DialogueManager* dm = Engine::dialogue_manager();
    // "branch" stands unless the active node names its own choice_type. pick_reply() reads the
    // stored value later, when the click arrives.
    _reply_type = QStringLiteral("branch");
    if (dm) {
        const json::object data = dm->get_active_dialogue_data();
        if (const json::object* node = node_in(data, dm->get_active_node())) {
            _reply_type = rec::text(*node, "choice_type", QStringLiteral("branch"));
        }
    }
    // Boxes from an earlier choice go first. Freeing is deferred because choose() may present the
    // next choice while a click on an old button is still being handled.
    for (QWidget* child : _choices->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        DeferredFree::free_later(child);
    }
    auto* box = new QWidget(_choices);
    box->setObjectName(QStringLiteral("ReplyBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addStretch(1);
    // The click handlers hold the box through a QPointer. If the box has been destroyed by then,
    // they pass null and pick_reply() turns the click away.
    QPointer<QWidget> guard(box);
    for (int i = 0; i < int(options.size()); ++i) {
        // An entry that is not an object still gets a button, with the default text. That keeps i
        // equal to the position in options, which is the number choose() receives: with a disabled
        // entry at 0, the button below it still sends 1.
        const json::object option = options[size_t(i)].is_object() ? options[size_t(i)].get_object() : json::object();
        QString text = rec::text(option, "text");
        if (text.isEmpty()) text = I18n::translate(QStringLiteral("messaging.choice_default"));
        const bool disabled = rec::flag(option, "disabled", false);
        auto* button = new QPushButton(box);
        button->setObjectName(QStringLiteral("ReplyButton%1").arg(i));
        button->setText(text);
        button->setProperty("option_disabled", disabled);
        style_reply_button(button, disabled);
        PressFx::attach(button);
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
    // Must be set before refresh_input_area(), which decides by _reply_box whether the replies or
    // the text input are shown.
    _reply_box = box;
    refresh_input_area();
    scroll_to_bottom_if_following();
}

// Handles a click on an open option. The box must still be the current one, so a late click from a
// replaced box does nothing. Picking also turns following back on, so the chat scrolls along with
// what comes next.
void ChatView::pick_reply(int position, const QString& text, QWidget* box) {
    if (!_reply_box || !box || box != _reply_box) return;
    _follow = true;
    // Every button is switched off before choose() runs, so a second click cannot send another
    // answer. Just the alpha of the tint is replaced: an option dimmed to 0.6 goes to 0.5 and
    // keeps its grey.
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        button->setEnabled(false);
        TransformEffect* fx = TransformEffect::of(button);
        QColor tint = fx->tint();
        tint.setAlphaF(0.5);
        fx->set_tint(tint);
    }
    // A cosmetic reply gets its bubble from the view itself, and gets it before choose(), ahead of
    // whatever the story adds in response.
    if (_reply_type == QLatin1String("cosmetic")) add_local_player_bubble(text);
    _choices->raise();
    const QPointer<QWidget> mine(box);
    if (DialogueManager* dm = Engine::dialogue_manager()) dm->choose(position);
    // choose() may present a new choice or end the dialogue before it returns. If _reply_box has
    // changed by then, the new box belongs to someone else and must not be freed or hidden here.
    if (_reply_box == mine) {
        if (mine) DeferredFree::free_later(mine);
        _reply_box = nullptr;
        _choices->hide();
        DialogueManager* dm = Engine::dialogue_manager();
        // With no dialogue active the input area is left alone, since on_dialogue_ended() has its
        // own say about hiding it.
        if (dm && dm->has_active()) refresh_input_area();
    }
}

// Shows the reason an option is locked in a popup near its button. One popup exists at a time: the
// previous one and its timer are dismissed first. The hint serves both as translation key and as
// fallback, so plain text works as well as a key.
void ChatView::show_unlock_hint(const QString& hint, QWidget* button) {
    if (hint.trimmed().isEmpty()) return;
    dismiss_unlock_hint();
    const QString text = I18n::translate(hint, hint);
    auto* popup = new QWidget(this);
    popup->setObjectName(QStringLiteral("UnlockHintPopup"));
    // Mouse events pass through the popup, so it does not block the replies or bubbles it covers.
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
    // The popup follows the width of the reply area within limits: an area of 150 gives 200, one
    // of 260 stays 260, and one of 500 gives 320.
    const int width = std::clamp(_choices->width(), 200, 320);
    popup->setFixedWidth(width);
    popup->adjustSize();
    popup->show();
    popup->raise();
    _hint_popup = popup;
    TransformEffect* fx = TransformEffect::of(popup);
    // Invisible until place() has run, so the popup is not seen at its unplaced position during
    // the first frame.
    fx->set_opacity(0.0);

    // The button may be gone by the next frame, for instance when the reply box was replaced. The
    // QPointer then reads null and place_unlock_hint() falls back to the top centre.
    const QPointer<QWidget> target(button);
    Clock* clock = Engine::clock();
    auto place = [this, popup, target] {
        // A newer hint may have taken over, or this one may have been dismissed, before the frame
        // came. The callback then leaves the current popup alone.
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
        // Placement waits one frame so that the layout can settle first. Both callbacks compare
        // popup with _hint_popup, so neither acts on a later hint. Without a clock the popup is
        // placed at once and has no timer to remove it.
        clock->next_frame(popup, place);
        _hint_timer = clock->after(UNLOCK_HINT_MS, popup, [this, popup] {
            if (_hint_popup == popup) dismiss_unlock_hint();
        });
    } else {
        place();
    }
}

// Centres the popup over the button with a gap of 8, and puts it below when there is no room
// above. With a button at y 300 and a popup 50 high, y is 300 - 8 - 50 = 242. With a button at y
// 40 and 40 high, the first result is -18, so y becomes 40 + 40 + 8 = 88.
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
    // Keeps a margin of 8 at both sides. In a view 360 wide, a popup of 200 may sit from 8 to 152.
    // The inner max keeps the upper limit from dropping below the lower one, which std::clamp
    // requires, when the popup is wider than the view.
    x = std::clamp(x, 8, std::max(8, width() - 8 - w));
    popup->move(x, y);
    popup->raise();
}

// Can be called with no hint showing. The timer is cancelled along with the popup, so it does not
// linger for the next hint.
void ChatView::dismiss_unlock_hint() {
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
        // Laid out now and again on the next frame, because a freshly built box may not report its
        // final size hint yet.
        if (Clock* clock = Engine::clock()) clock->next_frame(this, [this] { layout_reply_area(); });
    } else {
        _input_area->show();
        _choices->hide();
        layout_reply_area();
    }
    GameState* state = Engine::game_state();
    // Typing is off unless the setting is stored as true; a missing game state counts as off too.
    // Any draft is cleared then, so it does not reappear when the setting comes back.
    const bool input_on = state && rec::truthy(state->get_variable(QStringLiteral("settings:chat_input"), false));
    _input->setReadOnly(!input_on);
    _input->setEnabled(input_on);
    _send->setEnabled(input_on);
    if (!input_on) _input->clear();
}

// Gives the reply area the height its box needs and ends the message list above it. The smaller
// offset wins, so tall boxes push the top edge up while short ones keep the default. With a bottom
// of -10 and a default of -120, taken as an example, a box of 200 gives -210 and a box of 60 gives
// -120.
void ChatView::layout_reply_area() {
    AnchorSpec choices = Anchors::of(_choices);
    AnchorSpec scroll = Anchors::of(_scroll);
    if (_reply_box) {
        const int box_h = _reply_box->minimumSizeHint().height();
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

// Typed text becomes a local player bubble; nothing is passed to the DialogueManager here. The
// check on _send matters because refresh_input_area() disables that button when typing is switched
// off.
void ChatView::send_text() {
    const QString text = _input->text().trimmed();
    if (text.isEmpty() || !_send->isEnabled()) return;
    _input->clear();
    add_local_player_bubble(text);
}

// ---- taps ----

void ChatView::handle_tap() {
    const qint64 now = now_ms();
    // A tap inside the cooldown is dropped before _last_tap_ms is written, so rapid tapping does
    // not keep extending the wait.
    if (now - _last_tap_ms < TAP_COOLDOWN_MS) return;
    _last_tap_ms = now;
    // From here on one tap has one effect, and the first match wins: leave the pause, finish the
    // typewriter, skip the typing indicator, continue a frozen rewind, or skip the current wait.
    // Changing the order changes what a tap does when several of these hold together.
    if (_paused) {
        toggle_pause();
        return;
    }
    if (typewriter_running()) {
        stop_typewriter();
        return;
    }
    if (typing_visible()) {
        // The tap just raises a flag; the indicator itself is not removed here.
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

// ---- rewind ----

void ChatView::on_bubble_long_pressed(const QString& node_id, int group_index) {
    if (_gestures) _gestures->cancel();
    // A second long press while the question is open is ignored, so modals do not stack up.
    if (_confirm) return;
    auto* modal = new ConfirmationModal(this);
    _confirm = modal;
    connect(modal, &ConfirmationModal::confirmed, this, [this, modal, node_id, group_index] {
        // Deferred because this runs inside the modal's own signal, where deleting the sender at
        // once would pull it away from under the emit.
        DeferredFree::free_later(modal);
        restart_at_node(node_id, group_index);
    });
    connect(modal, &ConfirmationModal::cancelled, this, [modal] { DeferredFree::free_later(modal); });
    modal->show_modal(I18n::translate(QStringLiteral("messaging.rewind_title")), I18n::translate(QStringLiteral("messaging.rewind_message")),
                      I18n::translate(QStringLiteral("ui.accept")), I18n::translate(QStringLiteral("ui.cancel")));
}

// Rewinds the story itself to a node, redraws the chat up to it and leaves the flow frozen until
// commit_or_continue(). It needs an open dialogue with a checkpoint, and _restart keeps a second
// restart, resume or step back from starting meanwhile.
void ChatView::restart_at_node(const QString& node_id, int group_index) {
    GameState* state = Engine::game_state();
    DialogueManager* dm = Engine::dialogue_manager();
    if (_current_dialogue_id.isEmpty() || _restart || !state || !dm) return;
    if (state->get_last_checkpoint_node_for_dialogue(_current_dialogue_id).isEmpty()) return;
    _restart = true;
    // The story state is asked first: a jump it refuses leaves the chat and its flow as they are.
    if (!state->jump_to_dialogue_node(_current_dialogue_id, node_id, group_index)) {
        _restart = false;
        return;
    }
    const json::object data = stop_flow_for_restart(dm);
    // _restart needs no reset here, since stop_flow_for_restart() clears it when it returns empty
    // data.
    if (data.empty()) return;
    const QStringList completed = state->get_completed_node_ids(_current_dialogue_id);
    const QStringList history = ChatHistory::history_through_target(data, completed, node_id, _current_dialogue_id);
    const json::object* node = node_in(data, node_id);
    // For a group, through is the last message to redraw: group_index 2 shows messages 0, 1 and 2,
    // and a negative index counts as 0. Other node types keep -1, which means no limit.
    int through = -1;
    if (node && DialogueContent::node_type(*node) == QLatin1String("group")) {
        if (group_index < 0) group_index = 0;
        through = group_index;
    }
    // The order matters: clear_chat() also removes any rewind hint, and set_rewind_hint() looks
    // for its target among the rows, so the hint has to come after the rebuild.
    clear_chat();
    rebuild_history(history, data, node_id, through);
    dm->begin_rewind_pause(data, _current_dialogue_id, node_id, group_index);
    set_rewind_hint(node_id, group_index);
    scroll_to_bottom();
    _restart = false;
}

// Shared first half of restart_at_node() and resume_at_node(). Aborts the flow, hides the typing
// indicator, suppresses the end label and reloads the dialogue. Empty data tells the caller to
// stop, and _restart has then been released already.
json::object ChatView::stop_flow_for_restart(DialogueManager* dm) {
    dm->abort_flow();
    show_typing(false);
    _suppress_end_label = true;
    json::object data = load_for_current(_current_dialogue_id);
    if (data.empty()) {
        _restart = false;
        return data;
    }
    _last_data = data;
    return data;
}

// Puts the chat at a node and lets it run on at once, where restart_at_node() freezes and waits
// for a tap. It does not ask for a jump or need a checkpoint; it writes the dialogue session
// itself, marked as not ended.
void ChatView::resume_at_node(const QString& node_id, int group_index) {
    GameState* state = Engine::game_state();
    DialogueManager* dm = Engine::dialogue_manager();
    if (_current_dialogue_id.isEmpty() || _restart || !state || !dm) return;
    _restart = true;
    const json::object data = stop_flow_for_restart(dm);
    if (data.empty()) return;
    // The path through the dialogue's structure is preferred. The saved list of completed nodes is
    // used when no such path to the target is found.
    QStringList history = DialogueContent::trace_struct_path_to_target(data, node_id);
    if (history.isEmpty()) {
        history = ChatHistory::history_through_target(data, state->get_completed_node_ids(_current_dialogue_id), node_id,
                                                      _current_dialogue_id);
    }
    const json::object* node = node_in(data, node_id);
    int through = -1;
    if (node && DialogueContent::node_type(*node) == QLatin1String("group")) {
        if (group_index < 0) group_index = 0;
        through = group_index;
    }
    state->set_dialogue_session(_current_dialogue_id, node_id, false, group_index);
    clear_chat();
    rebuild_history(history, data, node_id, through);
    // The suppression covers the set-up only: the flow that goes on now ends as any other.
    _suppress_end_label = false;
    dm->resume_live_at(data, _current_dialogue_id, node_id, group_index);
    scroll_to_bottom();
    _restart = false;
}

// Searches from the bottom up, so a node shown more than once gives its latest row. An empty
// node_id matches nothing, since rows without a node would match it otherwise. A negative
// group_index accepts any message of the node.
QWidget* ChatView::last_row_marked(const QString& node_id, int group_index) const {
    const QList<QWidget*> all = rows();
    for (int i = int(all.size()) - 1; i >= 0; --i) {
        QWidget* row = all[i];
        if (row->property("node_id").toString() != node_id || node_id.isEmpty()) continue;
        if (group_index >= 0) {
            const QVariant g = row->property("group_index");
            if (!g.isValid() || g.toInt() != group_index) continue;
        }
        return row;
    }
    return nullptr;
}

// Marks the row where a tap continues the story. A ChatBubble carries the hint itself; any other
// kind of row gets a small label inserted after it. Either one is remembered so that
// clear_rewind_hint() can undo it.
void ChatView::set_rewind_hint(const QString& node_id, int group_index) {
    clear_rewind_hint();
    QWidget* target = last_row_marked(node_id, group_index);
    if (!target) return;
    if (auto* bubble = qobject_cast<ChatBubble*>(target)) {
        bubble->set_rewind_tap_hint(true);
        _hint_bubble = bubble;
        return;
    }
    auto* label = new QLabel(_list);
    label->setObjectName(QStringLiteral("RewindTapHint"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setText(I18n::translate(QStringLiteral("messaging.rewind_tap_hint")));
    QFont f = label->font();
    f.setPixelSize(11);
    label->setFont(f);
    StyleSheet::apply(label, ControlLook().text(S::NORMAL, ColorUtil::rgb(0.75, 0.85, 1.0, 0.9)));
    insert_row_after(target, label);
    UiTextScale::apply_to(label);
    _hint_label = label;
}

void ChatView::clear_rewind_hint() {
    if (_hint_bubble) _hint_bubble->set_rewind_tap_hint(false);
    _hint_bubble = nullptr;
    if (_hint_label) {
        // Taken out of the layout first, because the label lives on until the deferred free and
        // would keep its space in the list.
        _list_layout->removeWidget(_hint_label);
        DeferredFree::free_later(_hint_label);
    }
    _hint_label = nullptr;
}

// Steps back by one marked row as a preview. It refuses within the cooldown, during a restart,
// with fewer than two marked rows, or without a checkpoint in this dialogue.
void ChatView::step_back() {
    const qint64 now = now_ms();
    if (now - _last_step_back_ms < STEP_BACK_COOLDOWN_MS) return;
    _last_step_back_ms = now;
    if (_restart || _current_dialogue_id.isEmpty() || rows().size() < 2) return;
    QList<QWidget*> marked;
    for (QWidget* row : rows()) {
        if (row->property("node_id").isValid() && !row->property("node_id").toString().isEmpty()) marked << row;
    }
    if (marked.size() < 2) return;
    // The last marked row is the present position, so the one before it is the target. With rows
    // for nodes a, b and c it is b; when the last two rows are messages 0 and 1 of one group, it
    // is message 0 of that group.
    QWidget* target = marked[marked.size() - 2];
    const QString node_id = target->property("node_id").toString();
    const json::object data = load_for_current(_current_dialogue_id);
    if (node_id.isEmpty() || !node_in(data, node_id)) return;
    GameState* state = Engine::game_state();
    if (!state || state->get_last_checkpoint_node_for_dialogue(_current_dialogue_id).isEmpty()) return;
    const QVariant g = target->property("group_index");
    enter_preview(node_id, g.isValid() ? g.toInt() : -1);
}

// Cuts the chat back to a node on screen and freezes the flow there, without asking the game state
// to jump; commit_or_continue() does that later. The earlier session is stored for the first step
// of a series alone, so stepping back three times still keeps the session from before the first.
void ChatView::enter_preview(const QString& node_id, int group_index) {
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    _restart = true;
    // Where the story stood before the preview, for a chat left before the commit.
    if (_preview_node.isEmpty() && state) _session_before_preview = state->get_dialogue_session(_current_dialogue_id);
    if (dm) dm->abort_flow();
    // Not clear_chat(): that would drop the rows up to the target and the stored session, both of
    // which the preview needs.
    dynamic_cleanup();
    QWidget* keep = nullptr;
    const QList<QWidget*> all = rows();
    for (int i = int(all.size()) - 1; i >= 0; --i) {
        QWidget* row = all[i];
        if (row->property("node_id").toString() != node_id) continue;
        const QVariant g = row->property("group_index");
        // A row without a group index is accepted even when an index was asked for; a row with a
        // different index is passed over.
        if (group_index >= 0 && g.isValid() && g.toInt() != group_index) continue;
        keep = row;
        break;
    }
    if (keep) {
        bool after = false;
        for (QWidget* row : all) {
            // The typing row is spared because it belongs to the view and not to the conversation.
            // The loop walks the list fetched earlier, so taking rows out of the layout does not
            // disturb it.
            if (after && row != _typing) {
                _list_layout->removeWidget(row);
                DeferredFree::free_later(row);
            }
            if (row == keep) after = true;
        }
    }
    _preview_node = node_id;
    _preview_group = group_index;
    const json::object data = load_for_current(_current_dialogue_id);
    if (!data.empty() && dm) dm->begin_rewind_pause(data, _current_dialogue_id, node_id, group_index, true);
    set_rewind_hint(node_id, group_index);
    scroll_to_bottom();
    _restart = false;
}

// Lets a frozen rewind go on, after a tap or the timeout in on_frame(). After restart_at_node()
// the story has already jumped, so this just continues; after a step back the jump happens here
// first.
void ChatView::commit_or_continue() {
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    if (!dm) return;
    // The end-label suppression of the rewind covered its set-up; the flow that goes on now
    // ends as any other.
    _suppress_end_label = false;
    if (!_preview_node.isEmpty()) {
        // Copied out and cleared before the jump, so whatever the jump or the resumed flow
        // triggers finds no preview pending.
        const QString node = _preview_node;
        const int group = _preview_group;
        _preview_node.clear();
        _preview_group = -1;
        _session_before_preview = {};
        if (_current_dialogue_id.isEmpty()) {
            dm->abort_flow();
            clear_rewind_hint();
            return;
        }
        if (!state || !state->jump_to_dialogue_node(_current_dialogue_id, node, group)) {
            qWarning("CHAT: commit de preview falló (%s/%s)", qUtf8Printable(_current_dialogue_id), qUtf8Printable(node));
            // The game state did not take the jump, so the flow is aborted instead of running on
            // from a node the story is not at.
            dm->abort_flow();
            clear_rewind_hint();
            return;
        }
        clear_rewind_hint();
        dm->continue_after_rewind();
        return;
    }
    clear_rewind_hint();
    dm->continue_after_rewind();
}

// Continues a rewind that has stayed frozen for too long. Elapsed seconds start again from zero
// whenever the flow is not frozen or the chat has been left, so separate freezes do not add up.
void ChatView::on_frame(double delta_s) {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm || !dm->is_rewind_frozen() || _left) {
        _safety_elapsed = 0.0;
        return;
    }
    _safety_elapsed += delta_s;
    if (_safety_elapsed >= REWIND_SAFETY_TIMEOUT) {
        qWarning("CHAT: Rewind safety timeout — auto-continuing");
        _safety_elapsed = 0.0;
        commit_or_continue();
    }
}

// Uses the same checkpoint condition as step_back(), so the button is not offered where the step
// would be refused for lack of one. The tooltip gives the reason while it is disabled.
void ChatView::refresh_step_back_button() {
    GameState* state = Engine::game_state();
    const bool enabled = !_current_dialogue_id.isEmpty() && state &&
                         !state->get_last_checkpoint_node_for_dialogue(_current_dialogue_id).isEmpty();
    _step_back->setEnabled(enabled);
    _step_back->setToolTip(enabled ? QString()
                                   : I18n::translate(QStringLiteral("messaging.step_back_no_checkpoint"),
                                        QStringLiteral("Sin checkpoints en este chat: no hay punto al que volver")));
}

// ---- leaving ----

void ChatView::leave(bool emit_end) {
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    if (dm && dm->is_rewind_frozen()) dm->abort_flow();
    const bool had_preview = !_preview_node.isEmpty();
    // The stored session is copied before the fields are cleared, as it is needed again once the
    // dialogue has ended.
    const json::object before = _session_before_preview;
    _preview_node.clear();
    _preview_group = -1;
    _session_before_preview = {};
    if (dm && dm->has_active()) {
        const QString running = dm->get_active_id();
        dm->abort_flow();
        // Ending the dialogue comes before the session is written back, so the restored values are
        // the last ones written here.
        dm->end_dialogue(false, emit_end);
        // A preview never committed has rolled nothing back: the session goes back to where
        // the story stood before it, so the previewed node is not played a second time.
        if (had_preview && state && running == _current_dialogue_id && !before.empty()) {
            state->set_dialogue_session(running, rec::text(before, "node"), rec::flag(before, "ended", false),
                                        int(rec::integer(before, "group_index", -1)));
        }
    }
    dynamic_cleanup();
}
