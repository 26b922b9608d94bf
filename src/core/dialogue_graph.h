#pragma once

#include "platform/json_record.h"

#include <QSet>
#include <QString>
#include <QStringList>

// A dialogue graph as the story state and the runner read it: the DialogueId scheme
// ("chats/" + file stem), node types, the entry-node rule, structural paths and the path the
// player has played through a dialogue. The played walks read the recorded replies from the
// GameState of the current story context and go without them when there is none.
class DialogueGraph {
public:
    static constexpr const char* CHAT_PREFIX = "chats/";

    static QString normalize_dialogue_id(const QString& raw);
    static QString dialogue_file_stem(const QString& dialogue_id);

    // The node type with its default ("message").
    static QString node_type(const json::object& node);
    // The node of that id in a nodes record, or null.
    static const json::object* node_of(const json::object& nodes, const QString& id);
    // A reference field as text: null and absent give "".
    static QString ref_text(const json::object& obj, std::string_view key);

    // The first node in file order that no next / option next / true_next / false_next
    // targets; the first node when all are targeted. Ignores start_node.
    static QString find_entry_node_id(const json::object& nodes);
    static QStringList struct_next_ids(const json::object& node);
    // The shortest structural path from the start (start_node, else the entry) to a node.
    static QStringList trace_struct_path_to_target(const json::object& data, const QString& target_id);

    static QSet<QString> completed_to_set(const json::array& completed);
    static QSet<QString> completed_to_set(const QStringList& completed);
    // The played path: from the chat's start (start_node when it names a node, else the
    // entry node), following played nodes while they are completed. From a played node the
    // player went on to a choice's recorded reply (under the dialogue's id) or its first
    // completed option; a condition's completed branch; any other node's next.
    static QStringList trace_played_path(const json::object& data, const QSet<QString>& completed,
                                         const QString& stop_at = {}, bool inclusive_stop = false,
                                         const QString& runtime_id = {});
    static QStringList trace_full_played_path(const json::object& data, const QSet<QString>& completed,
                                              const QString& runtime_id = {});
    static QStringList trace_history_through_target(const json::object& data, const QSet<QString>& completed,
                                                    const QString& target_id, const QString& runtime_id = {});
    static bool is_played_path_terminal(const json::object& data, const QSet<QString>& completed);

    // The same walks as the chat view rebuilds a chat, over the completed ids in first-visit
    // order: besides the rules above, a choice's completed fallback_next and a visual-novel
    // node's first-played output are followed, a path whose start was never played (a portal
    // start) begins at the first node completed, ids are text only, and a path ending on a
    // node missing from the chat has not ended.
    static QStringList chat_played_path(const json::object& data, const QStringList& completed,
                                        const QString& dialogue_id, const QString& stop_at = {},
                                        bool inclusive_stop = false);
    static QStringList chat_history_through_target(const json::object& data, const QStringList& completed,
                                                   const QString& target_id, const QString& dialogue_id);
    static bool is_chat_played_path_terminal(const json::object& data, const QStringList& completed,
                                             const QString& dialogue_id);
};
