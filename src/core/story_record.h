#pragma once

#include "platform/json_record.h"
#include "core/shared_list.h"
#include "core/shared_map.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

// One dialogue's visited nodes: the list in first-visit order that the file keeps, and a
// hashed set beside it for the membership test of every node entry. Snapshots share the
// list; the set belongs to the live copy (reindex() when a snapshot becomes live).
struct VisitedNodes {
    SharedList<json::value> order;
    std::shared_ptr<std::unordered_set<std::string>> seen;
    // A loaded value that is not a list, kept as it was until the dialogue is visited.
    std::optional<json::value> other;

    bool contains(std::string_view node) const;
    // Appends the node when it is not in the list yet; true when it was added.
    bool add(std::string_view node);
    void reindex();
    json::value to_json() const;
};

// The timeline memory of one dialogue: node id to rank (1 shown, 2 visited).
struct NodeRanks {
    SharedMap<json::value> ranks;
    std::optional<json::value> other;  // a loaded value that is not a map
    json::value to_json() const;
};

// One entry of a record's node history, the record {"d", "n", "seq"[, "g"]} in the file. An
// entry made by a node entry keeps its parts (the dialogue id as one value shared by the
// entries of that dialogue), so that it costs no record of its own; one read from a file
// keeps the value read. Both read and write as the record the file holds.
struct HistoryEntry {
    std::shared_ptr<const json::value> dialogue;  // null for an entry read from a file
    json::value node;
    qint64 seq = 0;
    int group = -1;  // "g", absent below 0
    json::value loaded;

    static HistoryEntry read(json::value v);
    bool is_record() const { return dialogue || loaded.is_object(); }
    // "seq" as a whole number (0 when absent), "d" and "n" as raw texts (null when not texts).
    qint64 sequence() const;
    QString dialogue_id() const;
    QString node_id() const;
    json::value to_json() const;
    void write(rec::TextWriter& out, int depth) const;
};

// One saved checkpoint. It never changes once taken, so its file text is made once (by
// the save writer) and reused by every later save. A checkpoint taken here holds its
// parts as shared snapshots; one read from a file keeps the record as it was read.
struct Checkpoint {
    // False for a checkpoint read from a file, which keeps the value read (usually a
    // record) in `loaded`; the parts below are those of a checkpoint taken here.
    bool taken = false;
    json::value loaded;

    std::string dialogue;
    std::string node;
    // All story variables at that moment; the file and a rewind take only those for which
    // in_snapshot() holds.
    SharedMap<json::value> variables;
    SharedMap<VisitedNodes> completed_nodes;
    json::object global_offsets;
    SharedMap<json::value> dialogue_sessions;
    std::string game_time;
    qint64 narrative_day = 0;
    std::string choice_text;
    qint64 history_seq = 0;
    SharedMap<json::value> choices_taken;

    bool is_record() const { return taken || loaded.is_object(); }
    // Settings and gallery unlock flags are not part of a checkpoint's variables.
    static bool in_snapshot(std::string_view key);
    QString dialogue_id() const;
    QString node_id() const;
    json::value to_json() const;
    // The file text of the checkpoint as an element of a record's checkpoint list.
    const std::string& text() const;

    // The depth of a checkpoint record in a slot file: top, data, protagonist, list.
    static constexpr int FILE_DEPTH = 4;

private:
    mutable std::once_flag _text_once;
    mutable std::string _text;
};
using CheckpointPtr = std::shared_ptr<const Checkpoint>;

// The story state of one protagonist as GameState keeps it: the record's fields in their
// order, with the parts that grow with the story (variables, visited nodes, sessions,
// choices, history, checkpoints, timeline memory) held as shared, copy-on-write values, so
// that a copy of the record, a checkpoint or a save snapshot costs what changed since the
// previous one. to_json() and write() give the record exactly as the plain JSON form would
// be written.
class StoryRecord {
public:
    // From a record that has been migrated (every field present, of the right kind).
    static StoryRecord from_json(const json::object& record);
    json::object to_json() const;
    // The record's text as the value of a key depth levels deep.
    void write(rec::TextWriter& out, int depth) const;

    // The record's fields in order; the shared parts below stand as null in it.
    json::object fields;
    SharedMap<VisitedNodes> completed_nodes;
    SharedMap<json::value> dialogue_sessions;
    SharedMap<json::value> variables;
    SharedList<CheckpointPtr> checkpoints;
    SharedMap<json::value> choices_taken;
    SharedList<HistoryEntry> history;
    // persistent/timeline_discovered.
    SharedMap<NodeRanks> timeline_discovered;

    // The persistent part (gallery maps; its timeline memory is the member above).
    json::object& persistent();
    const json::object& persistent() const;
    // Writes the persistent gallery maps into the variables (gallery_unlocked:, ...).
    void mirror_persistent_to_variables();
    // Writes the gallery variables into the persistent gallery maps.
    void mirror_variables_to_persistent();

    static SharedMap<json::value> map_from_json(const json::object& obj);
    static json::object map_to_json(const SharedMap<json::value>& map);
    static SharedMap<VisitedNodes> visited_from_json(const json::object& obj);
    static json::object visited_to_json(const SharedMap<VisitedNodes>& map);
    static CheckpointPtr checkpoint_from_json(const json::value& v);
};
