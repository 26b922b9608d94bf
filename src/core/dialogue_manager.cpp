#include "core/dialogue_manager.h"

DialogueManager::DialogueManager(QObject* parent) : QObject(parent) {}

void DialogueManager::start() {}

// ---------------------------------------------------------------- stand-in: conditions

#include "core/engine.h"
#include "core/game_state.h"

#include <QRegularExpression>

#include <optional>

namespace {

bool condition_truth(const json::value* v) {
    if (!v || v->is_null()) return false;
    if (v->is_bool()) return v->get_bool();
    if (rec::is_number(*v)) return rec::to_real(*v) > 0.0;
    const QString s = (v->is_string() ? rec::qs(v->get_string()) : rec::text_of(*v)).trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes");
}

QString condition_text_form(const json::value& v) {
    if (v.is_string()) return rec::qs(v.get_string());
    return rec::text_of(v);
}

double condition_number(const json::value* v) {
    if (!v || v->is_null()) return 0.0;
    if (v->is_bool()) return v->get_bool() ? 1.0 : 0.0;
    if (rec::is_number(*v)) return rec::to_real(*v);
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = leading.match(condition_text_form(*v));
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

}  // namespace

bool DialogueManager::evaluate_condition(const QString& condition) const {
    const QString text = condition.trimmed();
    if (text.isEmpty()) return true;
    GameState* gs = Engine::game_state();
    auto read = [gs](const QString& key) -> std::optional<json::value> {
        if (!gs) return std::nullopt;
        json::value v = gs->get_variable(key, json::value(json::string("\x01unset")));
        if (v.is_string() && v.get_string() == "\x01unset") return std::nullopt;
        return v;
    };
    static const char* const kOperators[] = {"==", "!=", ">=", "<=", ">", "<"};
    for (const char* op : kOperators) {
        const int at = text.indexOf(QLatin1String(op));
        if (at < 0) continue;
        const QString key = text.left(at).trimmed();
        const QString raw = text.mid(at + int(qstrlen(op))).trimmed();
        static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        const json::value value = number.match(raw).hasMatch() ? json::value(raw.toDouble()) : json::value(json::string(rec::str(raw)));
        const std::optional<json::value> stored = read(key);
        const QString op_text = QLatin1String(op);
        if (op_text == QLatin1String("==") || op_text == QLatin1String("!=")) {
            const bool equal = stored && condition_text_form(*stored) == condition_text_form(value);
            return op_text == QLatin1String("==") ? equal : !equal;
        }
        const double left = condition_number(stored ? &*stored : nullptr);
        const double right = condition_number(&value);
        if (op_text == QLatin1String(">=")) return left >= right;
        if (op_text == QLatin1String("<=")) return left <= right;
        if (op_text == QLatin1String(">")) return left > right;
        return left < right;
    }
    const std::optional<json::value> stored = read(text);
    return condition_truth(stored ? &*stored : nullptr);
}

// ---------------------------------------------------------------- stand-in: flow surface

#include "core/content_loader.h"

#include <QSet>

void DialogueManager::start_dialogue(const QString& dialogue_id, bool force_restart) {
    ContentLoader* loader = Engine::content_loader();
    GameState* gs = Engine::game_state();
    const json::object data = loader ? loader->load_dialogue(dialogue_id, gs ? gs->current_protagonist_id : QString())
                                     : json::object();
    if (data.empty()) {
        qWarning("DialogueManager: dialogue not found: %s", qUtf8Printable(dialogue_id));
        return;
    }
    const QString entry = get_entry_node(data);
    if (!force_restart && rec::flag(rec::object(data, "meta"), "one_shot") && gs &&
        gs->is_node_completed(dialogue_id, entry)) {
        qWarning("DialogueManager: one_shot dialogue already completed: %s", qUtf8Printable(dialogue_id));
        return;
    }
    _active_dialogue = data;
    _active_dialogue_id = dialogue_id;
    emit dialogue_started(dialogue_id);
    _enter_first(entry);
}

void DialogueManager::resume_at(const json::object& data, const QString& node_id, const QString& runtime_id) {
    _active_dialogue = data;
    _active_dialogue_id = runtime_id.isEmpty() ? rec::text(data, "id") : runtime_id;
    emit dialogue_started(_active_dialogue_id);
    _enter_first(node_id);
}

void DialogueManager::_enter_first(const QString& node_id) {
    if (!rec::find(rec::object(_active_dialogue, "nodes"), rec::str(node_id))) {
        qWarning("DialogueManager: node not found: %s in %s", qUtf8Printable(node_id), qUtf8Printable(_active_dialogue_id));
        end_dialogue();
        return;
    }
    _active_node_id = node_id;
    if (GameState* gs = Engine::game_state()) {
        gs->mark_node_completed(_active_dialogue_id, node_id);
        gs->set_dialogue_session(_active_dialogue_id, node_id, false);
    }
}

void DialogueManager::end_dialogue(bool mark_session_ended, bool emit_ended) {
    const QString id = _active_dialogue_id;
    GameState* gs = Engine::game_state();
    if (gs && !id.isEmpty() && !_active_node_id.isEmpty() && !id.startsWith(QLatin1String("spy:"))) {
        gs->set_dialogue_session(id, _active_node_id, mark_session_ended);
    }
    _active_dialogue = json::object();
    _active_dialogue_id.clear();
    _active_node_id.clear();
    if (emit_ended) emit dialogue_ended(id);
}

QString DialogueManager::get_entry_node(const json::object& dialogue) {
    const QString start = rec::text(dialogue, "start_node");
    if (!start.isEmpty()) return start;
    const json::object& nodes = rec::object(dialogue, "nodes");
    if (nodes.empty() || nodes.contains("start")) return QStringLiteral("start");
    QSet<QString> targeted;
    auto mark = [&targeted](const json::object& obj, std::string_view key) {
        const json::value* v = rec::find(obj, key);
        if (v && !v->is_null()) {
            const QString t = rec::text_of(*v);
            if (!t.isEmpty()) targeted.insert(t);
        }
    };
    for (const auto& kv : nodes) {
        if (!kv.value().is_object()) continue;
        const json::object& node = kv.value().get_object();
        for (const char* key : {"next", "true_next", "false_next"}) mark(node, key);
        for (const char* list : {"options", "messages"}) {
            for (const auto& e : rec::array(node, list)) {
                if (e.is_object()) mark(e.get_object(), "next");
            }
        }
    }
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    QString first_free;
    QString numbered;
    qint64 lowest = 0;
    for (const auto& kv : nodes) {
        const QString id = rec::qs(kv.key());
        if (targeted.contains(id)) continue;
        if (first_free.isEmpty()) first_free = id;
        if (whole.match(id).hasMatch()) {
            const qint64 value = id.toLongLong();
            if (numbered.isEmpty() || value < lowest) {
                numbered = id;
                lowest = value;
            }
        }
    }
    if (!numbered.isEmpty()) return numbered;
    if (!first_free.isEmpty()) return first_free;
    return rec::qs(nodes.begin()->key());
}
