#include "apps/messaging/chat_history.h"

#include "content/dialogue_content.h"

// The played-path rules live in DialogueContent; the chat reads them in first-visit order.

QStringList ChatHistory::played_path(const json::object& data, const QStringList& completed, const QString& dialogue_id,
                                     const QString& stop_at, bool inclusive_stop) {
    return DialogueContent::chat_played_path(data, completed, dialogue_id, stop_at, inclusive_stop);
}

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
