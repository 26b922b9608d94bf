#pragma once

#include "platform/json_record.h"
#include "core/save_writer.h"

#include <QString>

#include <memory>

class GameState;

// Save slots of GameState: the slot files, the autosave through the save writer, loading
// with its checks, the slot summary and deletion.
//
// Every write takes a snapshot of the records on the GUI thread (shared parts, no
// serialization) and hands it to the save writer. Per-node autosaves go on without waiting;
// explicit saves, switches, resets, loads, deletions and quitting wait until everything
// queued before them is on disk. Results are reported on the GUI thread after the commit,
// in one place (report): branch_save_written, or the error and save_failed.
class SaveSlots {
public:
    enum class LoadOutcome { Missing, Refused, Loaded };

    explicit SaveSlots(GameState& state);
    ~SaveSlots();

    // Path of a slot file: <user root>/saves/slot_<n>.sav ("" without a per-user folder).
    static QString path(int slot);

    // The autosave: queues the slot, then writes the notifications file. False when
    // autosaves are off or the slot cannot be written at all.
    bool autosave(int slot);
    // The same, waiting for the slot to be on disk before the notifications file.
    bool autosave_and_wait(int slot);
    // Writes the slot and waits for it; the result of the write.
    bool save_and_wait(int slot);
    // Waits for the writer and reports what it finished.
    void wait();

    LoadOutcome load(int slot, bool at_start_up);
    void keep_aside(int slot);
    json::object info(int slot);
    bool remove(int slot);

private:
    // Hands a snapshot of the state to the writer; false (reported) when there is nowhere to
    // write it.
    bool queue(int slot);
    void save_notifications();
    // Reports every finished write, in order; the result of the last write of `slot`.
    bool deliver(int slot = -1);
    void report(const SaveWriter::Result& result);

    GameState& _gs;
    std::unique_ptr<SaveWriter> _writer;
};
