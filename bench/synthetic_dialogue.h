#pragma once

#include "platform/json_record.h"

#include <QByteArray>

// Generators of large synthetic story content for the benchmarks.
class SyntheticDialogue {
public:
    // A dialogue graph of node_count nodes in one line of play: mostly messages (some with
    // typing), a group every 25 nodes, a condition and an action with an effect every 40,
    // a checkpoint every 100 and a two-option choice every 10; every option leads on.
    static json::object dialogue(int node_count);
    static QByteArray dialogue_json(int node_count);
};
