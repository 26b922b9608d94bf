#pragma once

#include <QString>

// The age confirmation of this device: a small marker file at the top of the per-user folder.
// It belongs to the device, not to a protagonist or a save slot, so loads and resets never
// touch it.
class AgeGateManager {
public:
    static constexpr const char* AGE_FILE = "age_verified.sav";

    // The marker's path under the current engine's per-user root ("" without an engine).
    static QString file_path();
    // True only when the marker exists, parses to an object and its "verified" is JSON true.
    static bool is_verified();
    // Writes the marker anew (verified true, the Unix time in seconds). The per-user folder
    // is created when missing; a failed write is logged and reported as false.
    static bool set_verified();
};
