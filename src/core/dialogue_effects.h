#pragma once

#include "platform/json_record.h"

class DialogueManager;

// The effects applier of DialogueManager: set_flag, set_global_offset and trigger_event
// records in order. A story event either writes its story variable, calls the operation of
// the part plugged into the runner's hooks, or both; an event whose part is not plugged in
// is reported through DialogueManager::effect_unhandled.
class DialogueEffects {
public:
    explicit DialogueEffects(DialogueManager& runner) : _dm(runner) {}

    void apply(const json::value& effects);
    // Applies a set_flag or set_global_offset record to the story state; false for any other
    // action. Shared by every applier of effect lists.
    static bool apply_state_effect(const json::object& effect);

private:
    void trigger_event(const json::object& effect);

    DialogueManager& _dm;
};
