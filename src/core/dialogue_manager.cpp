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
