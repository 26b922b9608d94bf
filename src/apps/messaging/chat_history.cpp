#include "apps/messaging/chat_history.h"

#include "content/dialogue_content.h"
#include "core/engine.h"
#include "core/game_state.h"

#include <QSet>

namespace {

const json::object* node_of(const json::object& nodes, const QString& id) {
    if (id.isEmpty()) return nullptr;
    const json::value* v = rec::find(nodes, rec::str(id));
    return (v && v->is_object()) ? &v->get_object() : nullptr;
}

QString ref(const json::object& obj, std::string_view key) { return rec::text(obj, key); }

}  // namespace

QString ChatHistory::next_played(const json::object& node, const QStringList& completed, const QString& dialogue_id,
                                 const QString& node_id) {
    const QString type = DialogueContent::node_type(node);
    if (type == QLatin1String("choice")) {
        if (GameState* gs = Engine::game_state(); gs && !dialogue_id.isEmpty()) {
            const QString recorded = gs->get_choice_taken(dialogue_id, node_id);
            if (!recorded.isEmpty()) return recorded;
        }
        for (const auto& option : rec::array(node, "options")) {
            if (!option.is_object()) continue;
            const QString next = ref(option.get_object(), "next");
            if (!next.isEmpty() && completed.contains(next)) return next;
        }
        const QString fallback = ref(node, "fallback_next");
        if (!fallback.isEmpty() && completed.contains(fallback)) return fallback;
        return {};
    }
    if (type == QLatin1String("condition")) {
        const QString yes = ref(node, "true_next");
        if (!yes.isEmpty() && completed.contains(yes)) return yes;
        const QString no = ref(node, "false_next");
        if (!no.isEmpty() && completed.contains(no)) return no;
        return {};
    }
    if (type == QLatin1String("vn")) {
        // The scene's ending led to one of its outputs or to next: the one played first.
        QString best = ref(node, "next");
        qsizetype best_at = best.isEmpty() ? -1 : completed.indexOf(best);
        for (const auto& entry : rec::object(node, "outputs")) {
            const QString target = entry.value().is_string() ? rec::qs(entry.value().get_string()).trimmed() : QString();
            const qsizetype at = target.isEmpty() ? -1 : completed.indexOf(target);
            if (at >= 0 && (best_at < 0 || at < best_at)) {
                best = target;
                best_at = at;
            }
        }
        return best;
    }
    return ref(node, "next");
}

QStringList ChatHistory::played_path(const json::object& data, const QStringList& completed, const QString& dialogue_id,
                                     const QString& stop_at, bool inclusive_stop) {
    const json::object& nodes = rec::object(data, "nodes");
    if (nodes.empty()) return {};
    QString current = rec::text(data, "start_node");
    if (!node_of(nodes, current)) current = DialogueContent::find_entry_node_id(nodes);
    if (!completed.contains(current)) {
        // Begun elsewhere (a portal start): the first node played.
        for (const QString& id : completed) {
            if (node_of(nodes, id)) {
                current = id;
                break;
            }
        }
    }
    QStringList path;
    QSet<QString> visited;
    while (!current.isEmpty() && !visited.contains(current)) {
        visited.insert(current);
        if (!stop_at.isEmpty() && current == stop_at) {
            if (inclusive_stop) path << current;
            break;
        }
        path << current;
        const json::object* node = node_of(nodes, current);
        if (!node) break;
        const QString next = next_played(*node, completed, dialogue_id, current);
        if (next.isEmpty() || !completed.contains(next)) break;
        current = next;
    }
    return path;
}

QStringList ChatHistory::full_played_path(const json::object& data, const QStringList& completed,
                                          const QString& dialogue_id) {
    return played_path(data, completed, dialogue_id);
}

QStringList ChatHistory::history_through_target(const json::object& data, const QStringList& completed,
                                                const QString& target_id, const QString& dialogue_id) {
    const QStringList full = full_played_path(data, completed, dialogue_id);
    const qsizetype at = full.indexOf(target_id);
    if (at >= 0) return full.mid(0, at + 1);
    QStringList with_target = completed;
    if (!with_target.contains(target_id)) with_target << target_id;
    return played_path(data, with_target, dialogue_id, target_id, true);
}

bool ChatHistory::is_terminal(const json::object& data, const QStringList& completed, const QString& dialogue_id) {
    const QStringList path = full_played_path(data, completed, dialogue_id);
    if (path.isEmpty()) return false;
    const json::object* node = node_of(rec::object(data, "nodes"), path.last());
    if (!node) return false;
    const QString type = DialogueContent::node_type(*node);
    if (type == QLatin1String("narration")) return ref(*node, "next").isEmpty() && ref(*node, "dialogue_id").isEmpty();
    if (type == QLatin1String("pause") || type == QLatin1String("choice") || type == QLatin1String("condition")) {
        return false;
    }
    return ref(*node, "next").isEmpty();
}
