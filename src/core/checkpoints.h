#pragma once

#include "platform/json_record.h"
#include "core/shared_map.h"

#include <QString>
#include <QStringList>

class GameState;

// Checkpoints, rewinds and jumps of GameState: snapshots of the current protagonist's story
// state saved at checkpoint nodes and rolled back to, keeping what the player unlocked and
// set (settings, progression prefixes, mail reply-gate flags, the persistent part).
//
// A snapshot shares every part with the live record until the live record changes it, and a
// restore shares the snapshot's parts the same way: no change of one reaches the other.
class Checkpoints {
public:
    explicit Checkpoints(GameState& state) : _gs(state) {}

    void save(const QString& dialogue_id, const QString& node_id, const json::array& options);
    int find_index(const QString& dialogue_id, const QString& node_id) const;
    QString last_node_for_dialogue(const QString& dialogue_id) const;
    json::object rewind_to(int index);
    json::object rewind_last();
    void clear();
    void restore_variables(const SharedMap<json::value>& snapshot);
    bool jump_to_dialogue_node(const QString& dialogue_id, const QString& node_id, int group_index);
    bool jump_to_unlocked_node(const QString& dialogue_id, const QString& node_id, int group_index);

    static QString save_node_for(const json::object& dialogue, const QString& target_id);

private:
    void trim_choices(const json::object& dialogue, const QString& dialogue_id, const QString& target_id);
    // Moves the clock over the times shown by the path's nodes from from_node (the checkpoint's)
    // through its last node, the target, whose group messages count up to group_index.
    void advance_clock_through(const json::object& dialogue, const QStringList& path, const QString& from_node,
                               int group_index);

    GameState& _gs;
};
