/*
 * Gives the chat its view of what was already played: the path queries pass straight to
 * DialogueContent, and resume_point combines them with the stored session and checkpoint to decide
 * where a chat goes on.
 */
#include "apps/messaging/chat_history.h"

#include "content/dialogue_content.h"
#include "core/game_state.h"

// The played-path rules live in DialogueContent; the chat reads them in first-visit order.

QStringList ChatHistory::played_path(const json::object& data, const QStringList& completed, const QString& dialogue_id,
                                     const QString& stop_at, bool inclusive_stop) {
    return DialogueContent::chat_played_path(data, completed, dialogue_id, stop_at, inclusive_stop);
}

// Leaves the stop node at its empty default, so the walk has no stop target.
QStringList ChatHistory::full_played_path(const json::object& data, const QStringList& completed,
                                          const QString& dialogue_id) {
    return played_path(data, completed, dialogue_id);
}

QStringList ChatHistory::history_through_target(const json::object& data, const QStringList& completed,
                                                const QString& target_id, const QString& dialogue_id) {
    return DialogueContent::chat_history_through_target(data, completed, target_id, dialogue_id);
}

bool ChatHistory::is_terminal(const json::object& data, const QStringList& completed, const QString& dialogue_id) {
    return DialogueContent::is_chat_played_path_terminal(data, completed, dialogue_id);
}

ChatHistory::Resume ChatHistory::resume_point(const GameState& state, const json::object& data,
                                              const QString& dialogue_id, const QStringList& completed) {
    Resume out;
    // With nothing completed the default result is returned, even if a session is stored.
    if (completed.isEmpty()) return out;
    const json::object session = state.get_dialogue_session(dialogue_id);
    out.node = rec::text(session, "node");
    out.group_index = int(rec::integer(session, "group_index", -1));
    out.ended = rec::flag(session, "ended", false);
    // Only the node is replaced by the checkpoint; group_index and ended stay as the session gave
    // them, or -1 and false without one.
    if (out.node.isEmpty()) out.node = state.get_last_checkpoint_node_for_dialogue(dialogue_id);
    if (out.node.isEmpty()) {
        const QStringList full = full_played_path(data, completed, dialogue_id);
        if (!full.isEmpty()) out.node = full.last();
        // Only this last fallback overwrites ended. For a played path of a, b the node is b, and
        // ended tells whether b closes the dialogue.
        out.ended = is_terminal(data, completed, dialogue_id);
    }
    return out;
}
