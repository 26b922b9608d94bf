#pragma once

#include "platform/json_record.h"

#include <QString>

class GameState;

// The relation bar definitions of GameState: the story variable "relation_bar_defs:" plus a
// namespace (a character id, or "global") holds RelationBarDef records identified by id;
// status nodes register them and the relations view reads them merged over the character
// file's own definitions (or ones made from its relation defaults).
class RelationBarDefs {
public:
    // Adds the definition, or replaces the stored one with its id.
    static void register_def(GameState& gs, const QString& name_space, const json::object& def);
    static json::array defs_for(const GameState& gs, const QString& character_id);
    // "self_esteem" -> "Self Esteem", "maxHP2" -> "Max Hp 2".
    static QString title_case(const QString& key);
};
