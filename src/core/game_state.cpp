#include "core/game_state.h"

GameState::GameState(QObject* parent) : QObject(parent) {}

void GameState::start() {}

json::value GameState::get_variable(const QString& key, const json::value& fallback) const {
    const json::value* v = rec::find(_variables, rec::str(key));
    return v ? *v : fallback;
}

void GameState::set_variable(const QString& key, const json::value& value) {
    if (current_protagonist_id.isEmpty()) return;
    _variables[rec::str(key)] = value;
    emit state_changed({key});
}
