#pragma once

#include "platform/json_record.h"

#include <QString>

// The dialogue records a chat reads: loaded for the current protagonist, and their nodes.
class ChatDialogue {
public:
    // The dialogue as the current protagonist sees it ({} when it cannot be loaded).
    static json::object load_for_current(const QString& dialogue_id);
    // The record's node of that id, or null.
    static const json::object* node(const json::object& data, const QString& node_id);
};
