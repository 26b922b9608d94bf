/*
 * Keeps snapshots with the newest at the back; pop_for_back() takes that end and sets the flag
 * that makes the next push() return without storing.
 */
#include "vn/vn_undo_stack.h"

void VNUndoStack::push(VNUndoSnapshot snapshot) {
    if (_suppress_next) {
        _suppress_next = false;
        return;
    }
    _snapshots.push_back(std::move(snapshot));
    while (int(_snapshots.size()) > MAX_SNAPSHOTS) _snapshots.pop_front();
}

std::optional<VNUndoSnapshot> VNUndoStack::pop_for_back() {
    if (_snapshots.empty()) return std::nullopt;
    VNUndoSnapshot top = std::move(_snapshots.back());
    _snapshots.pop_back();
    _suppress_next = true;
    return top;
}
