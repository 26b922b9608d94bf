#pragma once

#include "core/dialogue_graph.h"
#include "platform/json_record.h"

#include <QString>
#include <QStringList>

// Dialogue files as content: which chats a protagonist can see, the starter chats, and a
// chat's contact, title, avatar and preview; the graph itself (ids, entry node, played
// paths) is the story state's own (DialogueGraph). Reaches ContentLoader and GameState of
// the current story context; every function falls back to "", {} or false without them.
class DialogueContent : public DialogueGraph {
public:
    // The chats open from the start: starter_dialogues, then a dialogue story start.
    static QStringList starter_ids_for_pov(const QString& pov);
    static QStringList initial_unlocked_dialogue_ids(const QString& pov);
    static bool is_sandbox_pov(const QString& pov);
    // pov "" means the current protagonist. The unlock variable is read from that
    // protagonist's record.
    static bool is_chat_visible(const QString& dialogue_id, const QString& pov = {});

    static QString infer_npc_sender_from_node(const json::object& node);
    static QString dialogue_contact_id(const QString& dialogue_id, const json::object& data);
    static QString dialogue_contact_display_name(const QString& dialogue_id, const json::object& data,
                                                 const QString& pov = {});
    static QString dialogue_chat_avatar(const json::object& data, const QString& pov = {});
    static QString dialogue_entry_preview(const json::object& data);
};
