/*
 * Looks up dialogue records for the chat: one call loads the whole record by id, the other finds a
 * node inside a record the caller already holds.
 */
#include "apps/messaging/chat_dialogue.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "engine/engine.h"

json::object ChatDialogue::load_for_current(const QString& dialogue_id) {
    ContentLoader* loader = Engine::content_loader();
    GameState* state = Engine::game_state();
    if (!loader || dialogue_id.trimmed().isEmpty()) return {};
    return loader->load_dialogue(dialogue_id, state ? state->current_protagonist_id : QString());
}

// The pointer refers into the caller's record, so that record must outlive it.
const json::object* ChatDialogue::node(const json::object& data, const QString& node_id) {
    if (node_id.isEmpty()) return nullptr;
    const json::value* v = rec::find(rec::object(data, "nodes"), rec::str(node_id));
    return (v && v->is_object()) ? &v->get_object() : nullptr;
}
