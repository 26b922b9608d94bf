/*
 * Moves the open chat back to an earlier node and lets the story go on from there. Rewind and
 * resume stop the flow, rebuild the rows up to the node and hand it to the dialogue manager,
 * frozen for a rewind and live for a resume. A step back is a preview: it trims the rows and
 * freezes the flow, but the jump in the story state waits for the commit. A shared restart flag
 * keeps these operations from starting inside one another, and a frame counter commits or
 * continues when the freeze lasts too long.
 */
#include "apps/messaging/chat_rewind.h"

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/chat_dialogue.h"
#include "apps/messaging/chat_header.h"
#include "apps/messaging/chat_history.h"
#include "apps/messaging/chat_presenter.h"
#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/chat_view.h"
#include "content/dialogue_content.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/gesture_filter.h"
#include "ui/confirmation_modal.h"

// The engine's dialogue manager and clock may be absent, in which case the matching connection is
// left out: no button refresh on checkpoints, or no safety timeout.
ChatRewind::ChatRewind(ChatView& view, ChatRowList* rows, ChatPresenter* presenter, ChatHeader* header,
                       GestureFilter* gestures)
    : QObject(&view), _view(view), _rows(rows), _presenter(presenter), _header(header), _gestures(gestures) {
    if (DialogueManager* dm = Engine::dialogue_manager()) {
        connect(dm, &DialogueManager::checkpoint_reached, this, [this] { refresh_step_back(); });
    }
    if (Clock* clock = Engine::clock()) connect(clock, &Clock::frame, this, &ChatRewind::on_frame);
}

void ChatRewind::confirm_rewind(const QString& node_id, int group_index) {
    if (_gestures) _gestures->cancel();
    // One confirmation at a time. The guarded pointer clears itself when the modal is destroyed,
    // which opens the way for the next.
    if (_confirm) return;
    auto* modal = new ConfirmationModal(&_view);
    _confirm = modal;
    connect(modal, &ConfirmationModal::confirmed, this, [this, modal, node_id, group_index] {
        // The modal is still emitting its signal here, so it is freed later instead of being
        // deleted under its own call.
        DeferredFree::free_later(modal);
        restart_at_node(node_id, group_index);
    });
    connect(modal, &ConfirmationModal::cancelled, this, [modal] { DeferredFree::free_later(modal); });
    modal->show_modal(I18n::translate(QStringLiteral("messaging.rewind_title")), I18n::translate(QStringLiteral("messaging.rewind_message")),
                      I18n::translate(QStringLiteral("ui.accept")), I18n::translate(QStringLiteral("ui.cancel")));
}

void ChatRewind::restart_at_node(const QString& node_id, int group_index) {
    GameState* state = Engine::game_state();
    DialogueManager* dm = Engine::dialogue_manager();
    const QString dialogue = _view.current_dialogue_id();
    if (dialogue.isEmpty() || _restart || !state || !dm) return;
    // A dialogue without a checkpoint cannot be rewound, the same condition that turns the
    // step-back button off.
    if (state->get_last_checkpoint_node_for_dialogue(dialogue).isEmpty()) return;
    _restart = true;
    // The story state is asked first: a jump it refuses leaves the chat and its flow as they are.
    if (!state->jump_to_dialogue_node(dialogue, node_id, group_index)) {
        _restart = false;
        return;
    }
    const json::object data = stop_flow(dm);
    // stop_flow() has already lowered the restart flag when it returns an empty record, so a plain
    // return is enough.
    if (data.empty()) return;
    const QStringList completed = state->get_completed_node_ids(dialogue);
    const QStringList history = ChatHistory::history_through_target(data, completed, node_id, dialogue);
    const json::object* node = ChatDialogue::node(data, node_id);
    int through = -1;
    if (node && DialogueContent::node_type(*node) == QLatin1String("group")) {
        // Only a group node has a position inside it. For a group, -1 becomes 0 and the history is
        // rebuilt through item 0; for another node type, through stays -1.
        if (group_index < 0) group_index = 0;
        through = group_index;
    }
    _view.clear_chat();
    _view.rebuild_history(history, data, node_id, through);
    dm->begin_rewind_pause(data, dialogue, node_id, group_index);
    // Must come after the rebuild, because the hint is attached to a row found by its node mark.
    set_hint(node_id, group_index);
    _view.scroll_to_bottom();
    _restart = false;
}

// Expects the caller to have raised the restart flag and lowers it itself when the dialogue cannot
// be read, since the caller then gives up.
json::object ChatRewind::stop_flow(DialogueManager* dm) {
    dm->abort_flow();
    _presenter->show_typing(false);
    _view.set_end_label_suppressed(true);
    json::object data = _view.reload_dialogue();
    if (data.empty()) _restart = false;
    return data;
}

// Unlike a rewind, this asks for no checkpoint and makes no jump in the story state: it sets the
// dialogue session to the node directly and continues live.
void ChatRewind::resume_at_node(const QString& node_id, int group_index) {
    GameState* state = Engine::game_state();
    DialogueManager* dm = Engine::dialogue_manager();
    const QString dialogue = _view.current_dialogue_id();
    if (dialogue.isEmpty() || _restart || !state || !dm) return;
    _restart = true;
    const json::object data = stop_flow(dm);
    if (data.empty()) return;
    // The path is traced through the dialogue's structure first; the completed nodes serve as a
    // fallback when no path to the node is found.
    QStringList history = DialogueContent::trace_struct_path_to_target(data, node_id);
    if (history.isEmpty()) {
        history = ChatHistory::history_through_target(data, state->get_completed_node_ids(dialogue), node_id, dialogue);
    }
    const json::object* node = ChatDialogue::node(data, node_id);
    int through = -1;
    if (node && DialogueContent::node_type(*node) == QLatin1String("group")) {
        if (group_index < 0) group_index = 0;
        through = group_index;
    }
    state->set_dialogue_session(dialogue, node_id, false, group_index);
    _view.clear_chat();
    _view.rebuild_history(history, data, node_id, through);
    // The suppression covers the set-up only: the flow that goes on now ends as any other.
    _view.set_end_label_suppressed(false);
    dm->resume_live_at(data, dialogue, node_id, group_index);
    _view.scroll_to_bottom();
    _restart = false;
}

int ChatRewind::last_row_marked(const QString& node_id, int group_index) const {
    // Unmarked rows have an empty node id, so an empty search would otherwise match one of them.
    if (node_id.isEmpty()) return -1;
    for (int i = _rows->count() - 1; i >= 0; --i) {
        const ChatRow& row = _rows->row(i);
        if (row.node_id != node_id) continue;
        // A negative group index accepts whichever row of the node comes last; 0 or more asks for
        // that exact item.
        if (group_index >= 0 && row.group_index != group_index) continue;
        return i;
    }
    return -1;
}

void ChatRewind::set_hint(const QString& node_id, int group_index) {
    clear_hint();
    const int target = last_row_marked(node_id, group_index);
    if (target < 0) return;
    ChatRow& row = _rows->row_mut(target);
    if (row.kind == ChatRow::Kind::BUBBLE) {
        // The flag is stored in the row as well as set on the widget, so a bubble built later by
        // the row factory still shows the hint.
        row.hint = true;
        _hint_row = row.id;
        if (auto* bubble = qobject_cast<ChatBubble*>(row.widget)) bubble->set_rewind_tap_hint(true);
        _rows->row_changed(target);
        return;
    }
    ChatRow hint;
    hint.kind = ChatRow::Kind::HINT;
    _rows->insert(target + 1, std::move(hint), true);
    // The row's id is remembered, not its index, because rows added or removed later shift the
    // indexes.
    _hint_row = _rows->row(target + 1).id;
}

void ChatRewind::clear_hint() {
    const int at = _hint_row ? _rows->index_of_id(_hint_row) : -1;
    // Forgotten before the lookup result is used, so a hint whose row has already gone leaves no
    // stale id behind.
    _hint_row = 0;
    if (at < 0) return;
    ChatRow& row = _rows->row_mut(at);
    // A hint row existed only for the hint and is removed; a bubble is part of the chat and just
    // loses its mark.
    if (row.kind == ChatRow::Kind::HINT) {
        _rows->remove(at);
        return;
    }
    row.hint = false;
    if (auto* bubble = qobject_cast<ChatBubble*>(row.widget)) bubble->set_rewind_tap_hint(false);
    _rows->row_changed(at);
}

void ChatRewind::step_back() {
    Clock* clock = Engine::clock();
    const qint64 now = clock ? clock->now_ms() : 0;
    if (now - _last_step_back_ms < ChatView::STEP_BACK_COOLDOWN_MS) return;
    // Stamped before the checks below, so a press that leads nowhere starts the cooldown too.
    _last_step_back_ms = now;
    const QString dialogue = _view.current_dialogue_id();
    if (_restart || dialogue.isEmpty() || _rows->count() < 2) return;
    // Rows without a mark (local player bubbles, labels) do not count.
    int target = -1;
    int marked = 0;
    // Finds the second marked row from the end. With rows n1, n2, an unmarked player bubble and
    // n3, the count passes n3 and stops at n2. Two rows of one group node count separately.
    for (int i = _rows->count() - 1; i >= 0 && marked < 2; --i) {
        if (_rows->row(i).node_id.isEmpty()) continue;
        ++marked;
        if (marked == 2) target = i;
    }
    if (target < 0) return;
    const QString node_id = _rows->row(target).node_id;
    const int group = _rows->row(target).group_index;
    const json::object data = ChatDialogue::load_for_current(dialogue);
    if (!ChatDialogue::node(data, node_id)) return;
    GameState* state = Engine::game_state();
    if (!state || state->get_last_checkpoint_node_for_dialogue(dialogue).isEmpty()) return;
    enter_preview(node_id, group);
}

void ChatRewind::enter_preview(const QString& node_id, int group_index) {
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    const QString dialogue = _view.current_dialogue_id();
    _restart = true;
    // Where the story stood before the preview, for a chat left before the commit.
    if (_preview_node.isEmpty() && state) _session_before_preview = state->get_dialogue_session(dialogue);
    if (dm) dm->abort_flow();
    _view.dynamic_cleanup();
    int keep = -1;
    for (int i = _rows->count() - 1; i >= 0; --i) {
        const ChatRow& row = _rows->row(i);
        if (row.node_id != node_id) continue;
        // Looser than last_row_marked(): a row of the node without a group index is accepted as
        // well.
        if (group_index >= 0 && row.group_index >= 0 && row.group_index != group_index) continue;
        keep = i;
        break;
    }
    if (keep >= 0) {
        // The rows already shown are cut after the target, where a rewind clears the chat and
        // rebuilds it from history.
        _rows->remove_after(keep, [](const ChatRow& row) { return row.kind == ChatRow::Kind::TYPING; });
    }
    _preview_node = node_id;
    _preview_group = group_index;
    const json::object data = ChatDialogue::load_for_current(dialogue);
    if (!data.empty() && dm) dm->begin_rewind_pause(data, dialogue, node_id, group_index, true);
    set_hint(node_id, group_index);
    _view.scroll_to_bottom();
    _restart = false;
}

void ChatRewind::commit_or_continue() {
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    if (!dm) return;
    // The end-label suppression of the rewind covered its set-up; the flow that goes on now
    // ends as any other.
    _view.set_end_label_suppressed(false);
    if (!_preview_node.isEmpty()) {
        // Copied out first, because forget_preview() clears both fields and the jump below still
        // needs them.
        const QString node = _preview_node;
        const int group = _preview_group;
        const QString dialogue = _view.current_dialogue_id();
        forget_preview();
        if (dialogue.isEmpty()) {
            dm->abort_flow();
            clear_hint();
            return;
        }
        // The jump left out by enter_preview() happens here. If it is refused, the frozen flow is
        // aborted instead of continued, since the story state did not move to the node.
        if (!state || !state->jump_to_dialogue_node(dialogue, node, group)) {
            qWarning("CHAT: commit de preview falló (%s/%s)", qUtf8Printable(dialogue), qUtf8Printable(node));
            dm->abort_flow();
            clear_hint();
            return;
        }
        clear_hint();
        dm->continue_after_rewind();
        return;
    }
    // No preview means restart_at_node() has already made the jump, so the flow just goes on.
    clear_hint();
    dm->continue_after_rewind();
}

void ChatRewind::on_frame(double delta_s) {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm || !dm->is_rewind_frozen()) {
        // The count restarts whenever the flow is not frozen, so time from one freeze is not
        // carried into the next.
        _safety_elapsed = 0.0;
        return;
    }
    _safety_elapsed += delta_s;
    if (_safety_elapsed >= ChatView::REWIND_SAFETY_TIMEOUT) {
        qWarning("CHAT: Rewind safety timeout — auto-continuing");
        // Reset before committing, so a flow that is still frozen afterwards gets a full timeout
        // again.
        _safety_elapsed = 0.0;
        commit_or_continue();
    }
}

void ChatRewind::refresh_step_back() {
    GameState* state = Engine::game_state();
    const QString dialogue = _view.current_dialogue_id();
    _header->set_step_back_available(!dialogue.isEmpty() && state &&
                                     !state->get_last_checkpoint_node_for_dialogue(dialogue).isEmpty());
}

void ChatRewind::forget_preview() {
    _preview_node.clear();
    _preview_group = -1;
    _session_before_preview = {};
}

json::object ChatRewind::let_go() {
    DialogueManager* dm = Engine::dialogue_manager();
    if (dm && dm->is_rewind_frozen()) dm->abort_flow();
    // Read before forget_preview() empties it. After a commit or without a preview the result is
    // {}, which tells the caller there is no earlier session to return to.
    const json::object before = _preview_node.isEmpty() ? json::object() : _session_before_preview;
    forget_preview();
    return before;
}
