#pragma once

#include "platform/json_record.h"

#include <QString>
#include <QStringList>

class GameState;

// The path a player has played through a dialogue, as the chat rebuilds it: it begins where
// the chat began (its start, or, when that node was never played, as after a portal start,
// the first node completed), and at each node follows the way it was left: a choice's
// recorded reply, else the first completed option, else its completed fallback_next; a
// condition's completed branch; a visual-novel node's completed output, else its next; any
// other node's next. The walk stops at a node not completed, at a repeated node (a loop
// shows its first pass) or at the stop node. The rules are DialogueContent's chat reading.
class ChatHistory {
public:
    // completed: the dialogue's completed node ids in first-visit order.
    static QStringList played_path(const json::object& data, const QStringList& completed, const QString& dialogue_id,
                                   const QString& stop_at = {}, bool inclusive_stop = false);
    static QStringList full_played_path(const json::object& data, const QStringList& completed,
                                        const QString& dialogue_id);
    // The full path cut right after the target when the target is on it; else the path walked
    // with the target counted as completed, up to and including it.
    static QStringList history_through_target(const json::object& data, const QStringList& completed,
                                              const QString& target_id, const QString& dialogue_id);
    // Whether the full played path ends on a node that ends the dialogue: a narration with
    // neither next nor dialogue_id, or any node without next that is not a pause, choice or
    // condition (false for an empty path).
    static bool is_terminal(const json::object& data, const QStringList& completed, const QString& dialogue_id);

    // Where a chat that was entered goes on: the stored session's node, else the dialogue's
    // last checkpoint node, else the last node of the full played path (and then the chat has
    // ended exactly when that path is terminal). An empty node with `ended` false means the
    // chat was never entered.
    struct Resume {
        QString node;
        int group_index = -1;
        bool ended = false;
    };
    // completed: the dialogue's completed node ids, as for the paths.
    static Resume resume_point(const GameState& state, const json::object& data, const QString& dialogue_id,
                               const QStringList& completed);
};
