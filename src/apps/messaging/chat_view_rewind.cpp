// ChatView: rewinding to a held message, resuming at a node, the step-back preview and its
// commit, the safety timeout, and leaving the chat.

#include "apps/messaging/chat_view.h"
#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/chat_history.h"
#include "apps/messaging/chat_row_list.h"
#include "content/dialogue_content.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/gesture_filter.h"
#include "ui/confirmation_modal.h"

#include <QPushButton>

// ---- rewind ----

void ChatView::on_bubble_long_pressed(const QString& node_id, int group_index) {
    // The gesture in progress is dropped before anything else, even when the next check makes this
    // press do nothing.
    if (_gestures) _gestures->cancel();
    // While a confirmation is still held here, a further long press is ignored, so two modals are
    // never stacked.
    if (_confirm) return;
    auto* modal = new ConfirmationModal(this);
    _confirm = modal;
    // The node id and group index are captured by value, because this call has long returned when
    // the player answers. The modal is freed later rather than deleted on the spot, as the handler
    // runs inside the modal's own signal.
    connect(modal, &ConfirmationModal::confirmed, this, [this, modal, node_id, group_index] {
        DeferredFree::free_later(modal);
        restart_at_node(node_id, group_index);
    });
    connect(modal, &ConfirmationModal::cancelled, this, [modal] { DeferredFree::free_later(modal); });
    modal->show_modal(I18n::translate(QStringLiteral("messaging.rewind_title")), I18n::translate(QStringLiteral("messaging.rewind_message")),
                      I18n::translate(QStringLiteral("ui.accept")), I18n::translate(QStringLiteral("ui.cancel")));
}

// Rolls the story back to the node, rebuilds the transcript up to it and leaves the flow in a
// rewind pause, which commit_or_continue() ends. Nothing happens without an open chat, while
// another restart is running, or when the dialogue has no checkpoint.
void ChatView::restart_at_node(const QString& node_id, int group_index) {
    GameState* state = Engine::game_state();
    DialogueManager* dm = Engine::dialogue_manager();
    if (_current_dialogue_id.isEmpty() || _restart || !state || !dm) return;
    if (state->get_last_checkpoint_node_for_dialogue(_current_dialogue_id).isEmpty()) return;
    // Guards against a second restart, resume or step back entering while this one is half done.
    // Each exit from here on has to clear it again, or the chat would refuse all of them from then
    // on.
    _restart = true;
    // The story state is asked first: a jump it refuses leaves the chat and its flow as they are.
    if (!state->jump_to_dialogue_node(_current_dialogue_id, node_id, group_index)) {
        _restart = false;
        return;
    }
    const json::object data = stop_flow_for_restart(dm);
    // The guard is already down here: stop_flow_for_restart() clears it when the record is empty.
    if (data.empty()) return;
    const QStringList completed = state->get_completed_node_ids(_current_dialogue_id);
    const QStringList history = ChatHistory::history_through_target(data, completed, node_id, _current_dialogue_id);
    const json::object* node = node_in(data, node_id);
    int through = -1;
    // A group node is rebuilt only through one of its members. An index of -1 becomes 0, so the
    // transcript stops at the first member; for other node types `through` stays -1.
    if (node && DialogueContent::node_type(*node) == QLatin1String("group")) {
        if (group_index < 0) group_index = 0;
        through = group_index;
    }
    clear_chat();
    rebuild_history(history, data, node_id, through);
    dm->begin_rewind_pause(data, _current_dialogue_id, node_id, group_index);
    // The hint is attached to a row found by its mark, so it can only be set once
    // rebuild_history() has put the rows back.
    set_rewind_hint(node_id, group_index);
    scroll_to_bottom();
    _restart = false;
}

// Common first half of a restart and a resume: stops the running flow, hides the typing row and
// loads the dialogue afresh. On an empty record it lowers _restart itself, so callers need only
// return, and _last_data keeps its former value.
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

// Unlike restart_at_node(), this asks for no checkpoint and makes no jump in the story state. It
// writes the session at the node and lets the flow run on live instead of pausing it.
void ChatView::resume_at_node(const QString& node_id, int group_index) {
    GameState* state = Engine::game_state();
    DialogueManager* dm = Engine::dialogue_manager();
    if (_current_dialogue_id.isEmpty() || _restart || !state || !dm) return;
    _restart = true;
    const json::object data = stop_flow_for_restart(dm);
    if (data.empty()) return;
    // The path through the dialogue's structure is preferred. Only when it finds no way to the
    // node is the transcript derived from the completed nodes.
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
    // Written after the group index has been normalised, so a group is stored with member 0 rather
    // than -1. The `false` is the session's ended flag.
    state->set_dialogue_session(_current_dialogue_id, node_id, false, group_index);
    clear_chat();
    rebuild_history(history, data, node_id, through);
    // The suppression covers the set-up only: the flow that goes on now ends as any other.
    _suppress_end_label = false;
    dm->resume_live_at(data, _current_dialogue_id, node_id, group_index);
    scroll_to_bottom();
    _restart = false;
}

// Searches from the bottom, so a node that occurs more than once gives its latest row. A negative
// group index accepts any member: with rows for members 0, 1 and 2 of a group, index 1 finds the
// second and -1 finds the third.
int ChatView::last_row_marked(const QString& node_id, int group_index) const {
    // Unmarked rows carry an empty node id, so an empty search would otherwise match one of them.
    if (node_id.isEmpty()) return -1;
    for (int i = _scroll->count() - 1; i >= 0; --i) {
        const ChatRow& row = _scroll->row(i);
        if (row.node_id != node_id) continue;
        if (group_index >= 0 && row.group_index != group_index) continue;
        return i;
    }
    return -1;
}

void ChatView::set_rewind_hint(const QString& node_id, int group_index) {
    // The old hint goes before the target is looked up: it may be a row of its own, and removing
    // it shifts the indices below it.
    clear_rewind_hint();
    const int target = last_row_marked(node_id, group_index);
    if (target < 0) return;
    ChatRow& row = _scroll->row_mut(target);
    // A bubble shows the hint itself, through a flag on its row and, if it has a widget, on that
    // too. Any other kind of row gets a separate hint row right beneath it.
    if (row.kind == ChatRow::Kind::BUBBLE) {
        row.hint = true;
        _hint_row = row.id;
        if (auto* bubble = qobject_cast<ChatBubble*>(row.widget)) bubble->set_rewind_tap_hint(true);
        _scroll->row_changed(target);
        return;
    }
    ChatRow hint;
    hint.kind = ChatRow::Kind::HINT;
    _scroll->insert(target + 1, std::move(hint), true);
    // The id is read back from the list because the local row was moved into it. An id is kept
    // rather than an index, since indices shift as rows come and go.
    _hint_row = _scroll->row(target + 1).id;
}

void ChatView::clear_rewind_hint() {
    // An id of 0 means that no hint is set. A hint whose row has already gone gives -1 and is
    // simply forgotten.
    const int at = _hint_row ? _scroll->index_of_id(_hint_row) : -1;
    _hint_row = 0;
    if (at < 0) return;
    ChatRow& row = _scroll->row_mut(at);
    if (row.kind == ChatRow::Kind::HINT) {
        _scroll->remove(at);
        return;
    }
    row.hint = false;
    if (auto* bubble = qobject_cast<ChatBubble*>(row.widget)) bubble->set_rewind_tap_hint(false);
    _scroll->row_changed(at);
}

void ChatView::step_back() {
    const qint64 now = now_ms();
    if (now - _last_step_back_ms < STEP_BACK_COOLDOWN_MS) return;
    // Stamped before the remaining checks, so a press that leads nowhere still starts the
    // cooldown, while a press refused by the cooldown does not extend it.
    _last_step_back_ms = now;
    if (_restart || _current_dialogue_id.isEmpty() || _scroll->count() < 2) return;
    // Rows without a mark (local player bubbles, labels) do not count.
    int target = -1;
    int marked = 0;
    // Finds the second marked row from the bottom. With rows A, B, a label and C, the first mark
    // met is C, the label is skipped and B becomes the target. With fewer than two marks there is
    // nowhere to go back to.
    for (int i = _scroll->count() - 1; i >= 0 && marked < 2; --i) {
        if (_scroll->row(i).node_id.isEmpty()) continue;
        ++marked;
        if (marked == 2) target = i;
    }
    if (target < 0) return;
    const QString node_id = _scroll->row(target).node_id;
    const int group = _scroll->row(target).group_index;
    const json::object data = load_for_current(_current_dialogue_id);
    if (!node_in(data, node_id)) return;
    GameState* state = Engine::game_state();
    if (!state || state->get_last_checkpoint_node_for_dialogue(_current_dialogue_id).isEmpty()) return;
    enter_preview(node_id, group);
}

// Shows the chat as it would stand at the node without rolling the story state back; that jump
// waits for commit_or_continue(). The session is saved only by the first preview, so stepping back
// again during one keeps the point where the story really stood.
void ChatView::enter_preview(const QString& node_id, int group_index) {
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    _restart = true;
    // Where the story stood before the preview, for a chat left before the commit.
    if (_preview_node.isEmpty() && state) _session_before_preview = state->get_dialogue_session(_current_dialogue_id);
    if (dm) dm->abort_flow();
    dynamic_cleanup();
    int keep = -1;
    for (int i = _scroll->count() - 1; i >= 0; --i) {
        const ChatRow& row = _scroll->row(i);
        if (row.node_id != node_id) continue;
        // Looser than last_row_marked(): a row without a group index is accepted as well. When
        // member 2 is wanted, a row of the node with index -1 matches here but not there.
        if (group_index >= 0 && row.group_index >= 0 && row.group_index != group_index) continue;
        keep = i;
        break;
    }
    if (keep >= 0) {
        _scroll->remove_after(keep, [](const ChatRow& row) { return row.kind == ChatRow::Kind::TYPING; });
    }
    _preview_node = node_id;
    _preview_group = group_index;
    const json::object data = load_for_current(_current_dialogue_id);
    if (!data.empty() && dm) dm->begin_rewind_pause(data, _current_dialogue_id, node_id, group_index, true);
    set_rewind_hint(node_id, group_index);
    scroll_to_bottom();
    _restart = false;
}

// Ends a rewind pause. After a preview it first makes the postponed jump in the story state; after
// restart_at_node() that jump is already done and the flow just continues.
void ChatView::commit_or_continue() {
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    if (!dm) return;
    // The end-label suppression of the rewind covered its set-up; the flow that goes on now
    // ends as any other.
    _suppress_end_label = false;
    if (!_preview_node.isEmpty()) {
        // Copied and cleared before the jump, so that whatever its outcome, leave() finds no open
        // preview and does not put the older session back.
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
            // Going on after a refused jump would play from a node the story state never returned
            // to, so the flow is stopped instead.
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

void ChatView::on_frame(double delta_s) {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm || !dm->is_rewind_frozen() || _left) {
        // A frame seen outside a rewind pause, or after the chat was left, sets the count back to
        // zero.
        _safety_elapsed = 0.0;
        return;
    }
    _safety_elapsed += delta_s;
    if (_safety_elapsed >= REWIND_SAFETY_TIMEOUT) {
        qWarning("CHAT: Rewind safety timeout — auto-continuing");
        // Reset before the commit, so if the pause should still stand afterwards, the next attempt
        // waits the full time instead of firing on each frame.
        _safety_elapsed = 0.0;
        commit_or_continue();
    }
}

void ChatView::refresh_step_back_button() {
    GameState* state = Engine::game_state();
    // The same checkpoint condition that step_back() tests; when it fails, the tooltip gives the
    // reason.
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
    // Copied before the fields are cleared, because it is needed only after the dialogue has been
    // ended.
    const json::object before = _session_before_preview;
    _preview_node.clear();
    _preview_group = -1;
    _session_before_preview = {};
    if (dm && dm->has_active()) {
        // The id is read while the dialogue is still active, for the comparison made after
        // end_dialogue().
        const QString running = dm->get_active_id();
        dm->abort_flow();
        dm->end_dialogue(false, emit_end);
        // A preview never committed has rolled nothing back: the session goes back to where
        // the story stood before it, so the previewed node is not played a second time.
        if (had_preview && state && running == _current_dialogue_id && !before.empty()) {
            // Written after end_dialogue(), so this session is the last one stored here. Fields
            // missing from the saved record fall back to not ended and no group index.
            state->set_dialogue_session(running, rec::text(before, "node"), rec::flag(before, "ended", false),
                                        int(rec::integer(before, "group_index", -1)));
        }
    }
    dynamic_cleanup();
}
