#pragma once

#include "vn/vn_stage_state.h"

#include <QString>

#include <deque>
#include <optional>

// What the stage looked like when a line or a choice began: the node, the scene it belongs
// to, the stage state before the node showed anything and the backlog's length then.
struct VNUndoSnapshot {
    QString node;
    QString vn;
    VNStageState state;
    int history_len = 0;
};

// The stage's undo stack: at most MAX_SNAPSHOTS, the oldest dropped first. After a back the
// next push is suppressed once, so the line that replays does not stack itself again.
class VNUndoStack {
public:
    static constexpr int MAX_SNAPSHOTS = 128;

    // Pushes the snapshot, or only clears the suppression when it is set.
    void push(VNUndoSnapshot snapshot);
    // Takes the top snapshot off and suppresses the next push; nothing when empty.
    std::optional<VNUndoSnapshot> pop_for_back();

    bool empty() const { return _snapshots.empty(); }
    int size() const { return int(_snapshots.size()); }

private:
    std::deque<VNUndoSnapshot> _snapshots;
    bool _suppress_next = false;
};
