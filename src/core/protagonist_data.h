#pragma once

#include "platform/json_record.h"

#include <QString>

// The record of one protagonist's story state, kept as a JSON map so that its fields and
// every map inside it keep their order in the save files. This class holds the field
// names, the defaults and the repairs shared by fresh, loaded and reset records.
//
// Fields, in record order: current_dialogue_id, completed_nodes, dialogue_sessions,
// variables, checkpoints, global_offsets, narrative_day, game_time, choices_taken,
// history, history_seq, persistent {gallery_unlocked, gallery_collected, gallery_sources,
// timeline_discovered}.
class ProtagonistData {
public:
    static constexpr const char* CURRENT_DIALOGUE_ID = "current_dialogue_id";
    static constexpr const char* COMPLETED_NODES = "completed_nodes";
    static constexpr const char* DIALOGUE_SESSIONS = "dialogue_sessions";
    static constexpr const char* VARIABLES = "variables";
    static constexpr const char* CHECKPOINTS = "checkpoints";
    static constexpr const char* GLOBAL_OFFSETS = "global_offsets";
    static constexpr const char* NARRATIVE_DAY = "narrative_day";
    static constexpr const char* GAME_TIME = "game_time";
    static constexpr const char* CHOICES_TAKEN = "choices_taken";
    static constexpr const char* HISTORY = "history";
    static constexpr const char* HISTORY_SEQ = "history_seq";
    static constexpr const char* PERSISTENT = "persistent";
    // How many times the story was reset (absent for none); the notifications file carries
    // the count it was written for, so a file older than the last reset is not read back.
    static constexpr const char* RESET_SERIAL = "reset_serial";

    static constexpr const char* GALLERY_UNLOCKED = "gallery_unlocked";
    static constexpr const char* GALLERY_COLLECTED = "gallery_collected";
    static constexpr const char* GALLERY_SOURCES = "gallery_sources";
    static constexpr const char* TIMELINE_DISCOVERED = "timeline_discovered";

    // Story-variable prefixes mirrored into the persistent part.
    static constexpr const char* KEY_GALLERY_UNLOCKED = "gallery_unlocked:";
    static constexpr const char* KEY_GALLERY_COLLECTED = "gallery_collected:";
    static constexpr const char* KEY_GALLERY_SOURCE = "gallery_source:";

    // A record with every field at its default and the starting social variables.
    static json::object make_default();

    // Repairs a loaded or built record: missing fields get their defaults (maps and lists of
    // the wrong kind are replaced), the persistent part gets its maps, and the gallery keys
    // are mirrored both ways between the variables and the persistent part.
    static void migrate(json::object& record);

    // Writes the persistent gallery maps into the variables (gallery_unlocked:, ...).
    static void mirror_persistent_to_variables(json::object& record);
    // Writes the gallery variables into the persistent gallery maps.
    static void mirror_variables_to_persistent(json::object& record);

    // The persistent part, repaired when it is missing or not a map.
    static json::object& persistent(json::object& record);
    // The map under key, replaced by {} when missing or not a map.
    static json::object& ensure_object(json::object& obj, std::string_view key);
    // The list under key, replaced by [] when missing or not a list.
    static json::array& ensure_array(json::object& obj, std::string_view key);
};
