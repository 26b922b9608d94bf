/*
 * Answers questions about a dialogue's node graph: where it starts, which links lead to a node,
 * and which nodes were played in what order. The structural search follows every kind of link it
 * collects, completed or not. The played paths share one loop that asks each node for a single
 * next node and goes on only while that node is completed. The public played functions differ in
 * the reading they build from the completed ids and in where they stop. Nothing is kept between
 * calls; the only input besides the arguments is the recorded choice in the game state.
 */
#include "core/dialogue_graph.h"

#include "core/game_state.h"
#include "core/story_context.h"

#include <QHash>
#include <QQueue>

namespace {

const QString CHAT_PREFIX_TEXT = QLatin1String(DialogueGraph::CHAT_PREFIX);

// The id under which recorded choices are looked up: the caller's id wins, then the record's "id",
// then its "dialogue_id". When all are empty the recorded choices are skipped and only the
// completed ids decide.
QString played_dialogue_id(const json::object& data, const QString& runtime_id) {
    if (!runtime_id.isEmpty()) return runtime_id;
    const QString own = rec::text(data, "id");
    if (!own.isEmpty()) return own;
    return rec::text(data, "dialogue_id");
}

}  // namespace

// Links may be written as numbers, so 7 is read as "7" to match the node keys, which are text. A
// missing link and a null one both give empty text, which callers take as no link.
QString DialogueGraph::ref_text(const json::object& obj, std::string_view key) {
    const json::value* v = rec::find(obj, key);
    return v && !v->is_null() ? rec::text_of(*v) : QString();
}

// The pointer leads into nodes and is good only while that object lives unchanged. Null covers an
// empty id, an unknown id and an entry that is not an object.
const json::object* DialogueGraph::node_of(const json::object& nodes, const QString& id) {
    if (id.isEmpty()) return nullptr;
    const json::value* v = rec::find(nodes, rec::str(id));
    return v && v->is_object() ? &v->get_object() : nullptr;
}

QString DialogueGraph::node_type(const json::object& node) {
    const QString type = rec::text(node, "type");
    return type.isEmpty() ? QStringLiteral("message") : type;
}

// ---------------------------------------------------------------- ids

QString DialogueGraph::normalize_dialogue_id(const QString& raw) {
    // The prefix is added only when absent, so normalizing twice gives the same as once. Blank
    // input stays empty instead of becoming a bare prefix.
    const QString id = raw.trimmed();
    if (id.isEmpty()) return {};
    return id.startsWith(CHAT_PREFIX_TEXT) ? id : CHAT_PREFIX_TEXT + id;
}

// Takes what follows the last slash of the normalized id, so "x/intro" gives "intro"; with no
// slash in it the whole normalized id comes back.
QString DialogueGraph::dialogue_file_stem(const QString& dialogue_id) {
    return normalize_dialogue_id(dialogue_id).section(QChar(u'/'), -1);
}

// ---------------------------------------------------------------- structure

QString DialogueGraph::find_entry_node_id(const json::object& nodes) {
    // Collects every id that a next, a choice option or a condition branch points at, then picks
    // the first node outside that set. With a to b and b to c, the set is b and c, so a is the
    // entry.
    if (nodes.empty()) return {};
    QSet<QString> targeted;
    auto mark = [&targeted](const json::object& obj, std::string_view key) {
        const json::value* v = rec::find(obj, key);
        if (v && !v->is_null()) targeted.insert(rec::text_of(*v));
    };
    for (const auto& kv : nodes) {
        if (!kv.value().is_object()) continue;
        const json::object& node = kv.value().get_object();
        mark(node, "next");
        const QString type = rec::text(node, "type");
        if (type == QLatin1String("choice")) {
            for (const auto& option : rec::array(node, "options")) {
                if (option.is_object()) mark(option.get_object(), "next");
            }
        } else if (type == QLatin1String("condition")) {
            mark(node, "true_next");
            mark(node, "false_next");
        }
    }
    for (const auto& kv : nodes) {
        const QString id = rec::qs(kv.key());
        if (!targeted.contains(id)) return id;
    }
    // Reached when every node is a target, as in a loop from a to b and back to a. The first node
    // then serves as entry; the empty check at the top makes begin() valid here.
    return rec::qs(nodes.begin()->key());
}

// Reads the link fields whatever the node's type, in a fixed order. An id linked twice is listed
// twice; the search below drops repeats.
QStringList DialogueGraph::struct_next_ids(const json::object& node) {
    QStringList out;
    auto add = [&out](const QString& id) {
        if (!id.isEmpty()) out << id;
    };
    add(ref_text(node, "next"));
    for (const auto& option : rec::array(node, "options")) {
        if (option.is_object()) add(ref_text(option.get_object(), "next"));
    }
    add(ref_text(node, "true_next"));
    add(ref_text(node, "false_next"));
    return out;
}

// Breadth-first search, so the path found has the fewest links: if s links to both a and t, and a
// also links to t, the result is s, t.
QStringList DialogueGraph::trace_struct_path_to_target(const json::object& data, const QString& target_id) {
    const json::object& nodes = rec::object(data, "nodes");
    if (nodes.empty() || !DialogueGraph::node_of(nodes, target_id)) return {};
    QString start = rec::text(data, "start_node");
    if (start.isEmpty()) start = find_entry_node_id(nodes);
    // A start_node that is given but names no node ends the search with an empty path; the entry
    // is worked out only when start_node is empty. walk_played falls back in both cases.
    if (!DialogueGraph::node_of(nodes, start)) return {};
    QHash<QString, QString> came_from;
    QSet<QString> seen{start};
    QQueue<QString> queue;
    queue.enqueue(start);
    while (!queue.isEmpty()) {
        const QString id = queue.dequeue();
        if (id == target_id) {
            QStringList path{id};
            QString at = id;
            // The start is in seen from the outset, so it never gets a came_from entry. That is
            // what ends this climb, even when a later node links back to the start.
            while (came_from.contains(at)) {
                at = came_from.value(at);
                path.prepend(at);
            }
            return path;
        }
        const json::object* node = DialogueGraph::node_of(nodes, id);
        // A link to a missing node is queued like any other and dropped here.
        if (!node) continue;
        for (const auto& next : struct_next_ids(*node)) {
            if (seen.contains(next)) continue;
            // Marked when queued, not when taken out, so each node keeps the first parent that
            // reached it, which lies on a shortest path.
            seen.insert(next);
            came_from.insert(next, id);
            queue.enqueue(next);
        }
    }
    return {};
}

// ---------------------------------------------------------------- played paths

QSet<QString> DialogueGraph::completed_to_set(const json::array& completed) {
    // Numbers become text here as they do in ref_text; otherwise a completed 7 would not match a
    // link to "7".
    QSet<QString> out;
    for (const auto& v : completed) out.insert(rec::text_of(v));
    return out;
}

QSet<QString> DialogueGraph::completed_to_set(const QStringList& completed) {
    return QSet<QString>(completed.begin(), completed.end());
}

namespace {

// How a played path is read. The runner's reading (no order) follows a choice's recorded reply
// or completed option, a condition's completed branch and any other node's next, ids given as
// text or numbers. The chat view's reading (order: the completed ids in first-visit order) also
// follows a choice's completed fallback_next and a visual-novel node's first-played output,
// begins at the first node played when the start never was (a portal start), takes text ids
// only, and counts a path that ends on a missing node as not ended.
struct PlayedReading {
    QSet<QString> done;
    QStringList order;
    bool chat_view = false;

    QString ref(const json::object& obj, std::string_view key) const {
        return chat_view ? rec::text(obj, key) : DialogueGraph::ref_text(obj, key);
    }
    // Keeps order in step with done. A new id goes to the end, so it counts as the latest one
    // visited; the runner's reading leaves order empty.
    void add(const QString& id) {
        done.insert(id);
        if (chat_view && !order.contains(id)) order << id;
    }
};

// Empty means the path ends at this node. A recorded reply or a plain next is returned without
// looking at done, so the caller has to test the answer before following it.
QString next_played(const json::object& node, const PlayedReading& r, const QString& dialogue_id,
                    const QString& node_id) {
    const QString type = DialogueGraph::node_type(node);
    if (type == QLatin1String("choice")) {
        if (!dialogue_id.isEmpty() && (r.chat_view || !node_id.isEmpty())) {
            if (GameState* gs = StoryContext::game_state()) {
                const QString recorded = gs->get_choice_taken(dialogue_id, node_id);
                // The record comes before the scan of options because several may be completed.
                // With options to b and c both completed, the scan alone would give b even when c
                // was the reply taken.
                if (!recorded.isEmpty()) return recorded;
            }
        }
        for (const auto& option : rec::array(node, "options")) {
            if (!option.is_object()) continue;
            const QString next = r.ref(option.get_object(), "next");
            if (!next.isEmpty() && r.done.contains(next)) return next;
        }
        if (r.chat_view) {
            const QString fallback = r.ref(node, "fallback_next");
            if (!fallback.isEmpty() && r.done.contains(fallback)) return fallback;
        }
        return {};
    }
    if (type == QLatin1String("condition")) {
        const QString yes = r.ref(node, "true_next");
        // When both branches are completed, true_next wins.
        if (!yes.isEmpty() && r.done.contains(yes)) return yes;
        const QString no = r.ref(node, "false_next");
        if (!no.isEmpty() && r.done.contains(no)) return no;
        return {};
    }
    if (r.chat_view && type == QLatin1String("vn")) {
        // The scene's ending led to one of its outputs or to next: the one played first.
        QString best = r.ref(node, "next");
        // A position of -1 means not played. If no output was played either, next is returned as
        // it stands and the caller stops there.
        qsizetype best_at = best.isEmpty() ? -1 : r.order.indexOf(best);
        for (const auto& entry : rec::object(node, "outputs")) {
            const QString target = entry.value().is_string() ? rec::qs(entry.value().get_string()).trimmed() : QString();
            const qsizetype at = target.isEmpty() ? -1 : r.order.indexOf(target);
            // With played order v, x, n, a next of n stands at 2 and an output to x at 1, so x
            // replaces n.
            if (at >= 0 && (best_at < 0 || at < best_at)) {
                best = target;
                best_at = at;
            }
        }
        return best;
    }
    return r.ref(node, "next");
}

QStringList walk_played(const json::object& data, const PlayedReading& r, const QString& dialogue_id,
                        const QString& stop_at, bool inclusive_stop) {
    const json::object& nodes = rec::object(data, "nodes");
    if (nodes.empty()) return {};
    // The chat starts where the runner starts it: its start_node when that names a node.
    QString current = rec::text(data, "start_node");
    if (!DialogueGraph::node_of(nodes, current)) current = DialogueGraph::find_entry_node_id(nodes);
    // If no completed id names a node either, the walk stays at the usual start.
    if (r.chat_view && !r.done.contains(current)) {
        for (const QString& id : r.order) {
            if (DialogueGraph::node_of(nodes, id)) {
                current = id;
                break;
            }
        }
    }
    QStringList path;
    QSet<QString> visited;
    // The first node goes on the path without being tested against done: for a to b to c,
    // completed a and b give a, b, while nothing completed gives just a. The visited set ends
    // loops, so a to b to a gives a, b.
    while (!current.isEmpty() && !visited.contains(current)) {
        visited.insert(current);
        // Tested before the append, so an exclusive stop at the very first node gives an empty
        // path.
        if (!stop_at.isEmpty() && current == stop_at) {
            if (inclusive_stop) path << current;
            break;
        }
        path << current;
        const json::object* node = DialogueGraph::node_of(nodes, current);
        // The id of a missing node is already on the path at this point; walk_ends_dialogue relies
        // on finding it last.
        if (!node) break;
        const QString next = next_played(*node, r, dialogue_id, current);
        if (next.isEmpty() || !r.done.contains(next)) break;
        current = next;
    }
    return path;
}

// The reading is taken by value because the target may be added to it, which must not reach the
// caller's copy.
QStringList walk_through_target(const json::object& data, PlayedReading r, const QString& target_id,
                                const QString& dialogue_id) {
    const QStringList full = walk_played(data, r, dialogue_id, QString(), false);
    const qsizetype at = full.indexOf(target_id);
    if (at >= 0) return full.mid(0, at + 1);
    // The target is not on the played path yet, so it is treated as completed and the walk is
    // repeated. For a to b to c with a and b completed, target c gives a, b, c. A target that the
    // walk does not reach is absent from the result, so callers can't assume it comes last.
    r.add(target_id);
    return walk_played(data, r, dialogue_id, target_id, true);
}

bool walk_ends_dialogue(const json::object& data, const PlayedReading& r, const QString& dialogue_id) {
    const QStringList path = walk_played(data, r, dialogue_id, QString(), false);
    if (path.isEmpty()) return false;
    const json::object* node = DialogueGraph::node_of(rec::object(data, "nodes"), path.last());
    if (!node && r.chat_view) return false;
    // In the runner's reading a missing last node is read as an empty record: a message without
    // next, which counts as ended.
    const json::object& last = node ? *node : rec::empty_object();
    const QString type = DialogueGraph::node_type(last);
    // Looks at whether a next is written, not whether it was played: a path resting on a message
    // whose next is still to come has not ended.
    const bool has_next = !r.ref(last, "next").isEmpty();
    // These three types never count as an ending, even with no next written. A narration ends the
    // dialogue only when it names neither a next nor a dialogue_id.
    if (type == QLatin1String("pause") || type == QLatin1String("choice") || type == QLatin1String("condition")) return false;
    if (type == QLatin1String("narration")) return !has_next && r.ref(last, "dialogue_id").isEmpty();
    return !has_next;
}

PlayedReading runner_reading(const QSet<QString>& completed) { return PlayedReading{completed, {}, false}; }

// The values fill done, order and chat_view by position, so the order of the fields in
// PlayedReading matters. Both done and order come from the same list and must agree.
PlayedReading chat_reading(const QStringList& completed) {
    return PlayedReading{DialogueGraph::completed_to_set(completed), completed, true};
}

}  // namespace

QStringList DialogueGraph::trace_played_path(const json::object& data, const QSet<QString>& completed,
                                               const QString& stop_at, bool inclusive_stop,
                                               const QString& runtime_id) {
    return walk_played(data, runner_reading(completed), played_dialogue_id(data, runtime_id), stop_at, inclusive_stop);
}

QStringList DialogueGraph::trace_full_played_path(const json::object& data, const QSet<QString>& completed,
                                                    const QString& runtime_id) {
    // An empty stop id never matches a node, so the walk runs to its natural end and the inclusive
    // flag has no effect.
    return trace_played_path(data, completed, QString(), false, runtime_id);
}

QStringList DialogueGraph::trace_history_through_target(const json::object& data, const QSet<QString>& completed,
                                                          const QString& target_id, const QString& runtime_id) {
    return walk_through_target(data, runner_reading(completed), target_id, played_dialogue_id(data, runtime_id));
}

bool DialogueGraph::is_played_path_terminal(const json::object& data, const QSet<QString>& completed) {
    // With no runtime id to pass, recorded choices are looked up under the id written in the data
    // itself.
    return walk_ends_dialogue(data, runner_reading(completed), played_dialogue_id(data, {}));
}

QStringList DialogueGraph::chat_played_path(const json::object& data, const QStringList& completed,
                                              const QString& dialogue_id, const QString& stop_at, bool inclusive_stop) {
    // The dialogue id is used exactly as given, with no fall back to the ids in the data; an empty
    // one leaves recorded replies out and the completed options decide.
    return walk_played(data, chat_reading(completed), dialogue_id, stop_at, inclusive_stop);
}

QStringList DialogueGraph::chat_history_through_target(const json::object& data, const QStringList& completed,
                                                         const QString& target_id, const QString& dialogue_id) {
    // When neither the start nor any other node was played, the added target becomes the first
    // played node, so the result is the target alone.
    return walk_through_target(data, chat_reading(completed), target_id, dialogue_id);
}

bool DialogueGraph::is_chat_played_path_terminal(const json::object& data, const QStringList& completed,
                                                   const QString& dialogue_id) {
    return walk_ends_dialogue(data, chat_reading(completed), dialogue_id);
}
