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

// ---------------------------------------------------------------- stand-in: dialogue progress

json::array GameState::get_completed_node_ids(const QString& dialogue_id) const {
    const json::value* list = rec::find(_completed_nodes, rec::str(dialogue_id));
    return list && list->is_array() ? list->get_array() : json::array();
}

bool GameState::is_node_completed(const QString& dialogue_id, const QString& node_id) const {
    const std::string node = rec::str(node_id);
    for (const auto& v : get_completed_node_ids(dialogue_id)) {
        if (v.is_string() && v.get_string() == node) return true;
    }
    return false;
}

void GameState::mark_node_completed(const QString& dialogue_id, const QString& node_id, int group_index) {
    Q_UNUSED(group_index);
    if (current_protagonist_id.isEmpty() || dialogue_id.isEmpty() || node_id.isEmpty()) return;
    if (is_node_completed(dialogue_id, node_id)) return;
    json::value& list = _completed_nodes[rec::str(dialogue_id)];
    if (!list.is_array()) list = json::array();
    list.get_array().push_back(json::string(rec::str(node_id)));
    emit state_changed({});
}

void GameState::set_choice_taken(const QString& dialogue_id, const QString& node_id, const QString& next_id) {
    if (current_protagonist_id.isEmpty() || dialogue_id.isEmpty() || node_id.isEmpty() || next_id.isEmpty()) return;
    _choices_taken[rec::str(dialogue_id + QChar(u':') + node_id)] = rec::str(next_id);
}

QString GameState::get_choice_taken(const QString& dialogue_id, const QString& node_id) const {
    const json::value* v = rec::find(_choices_taken, rec::str(dialogue_id + QChar(u':') + node_id));
    return v ? rec::text_of(*v) : QString();
}

json::object GameState::get_current_data() const {
    if (current_protagonist_id.isEmpty()) {
        qWarning("GameState: no protagonist selected");
        return {};
    }
    return json::object{{"completed_nodes", _completed_nodes}, {"variables", _variables}, {"choices_taken", _choices_taken}};
}
