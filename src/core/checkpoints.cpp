/*
 * Saves the story's state at choice points and brings it back. save records the current variables,
 * visited nodes, sessions, choices, clock and history position; rewind_to puts them back into the
 * live record and drops the later checkpoints. jump_to_dialogue_node builds on this: it finds a
 * checkpoint at or before the target, rewinds to it, rewrites the visited path up to the target,
 * and then moves the clock forward along that path. Checkpoints taken in this session hold shared
 * parts, while those from a file hold JSON, so rewinding has a branch for each.
 */
#include "core/checkpoints.h"

#include "core/dialogue_graph.h"
#include "core/chat_time_stamps.h"
#include "core/content_loader.h"
#include "core/story_context.h"
#include "core/game_state.h"
#include "core/protagonist_data.h"
#include "core/save_slots.h"
#include "core/story_record.h"

#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <limits>

using PD = ProtagonistData;

namespace {

// A visited-node map taken from a snapshot becomes live: fresh indexes for its lookups.
void make_live(SharedMap<VisitedNodes>& map) {
    map.reindex();
    // The keys are gathered first because edit changes the map, which must not happen while
    // for_each walks it.
    QList<std::string> keys;
    map.for_each([&](const std::string& k, const VisitedNodes&) { keys << k; });
    for (const auto& k : keys) map.edit(k).reindex();
}

// Tells which live variables outlast a rewind: settings, keys with a progression prefix, and the
// gate flags given by the caller. The rest take the checkpoint's values.
bool kept_through_rewind(std::string_view key, const QSet<QString>& gate_flags) {
    // Converted once on first use, as this test runs for each variable on each rewind.
    static const std::vector<std::string> prefixes = [] {
        std::vector<std::string> out;
        for (const auto& prefix : GameState::PROGRESSION_PREFIXES) out.push_back(rec::str(prefix));
        return out;
    }();
    if (key.starts_with("settings:")) return true;
    for (const auto& prefix : prefixes) {
        if (key.starts_with(prefix)) return true;
    }
    return !gate_flags.isEmpty() && gate_flags.contains(rec::qs(key));
}

}  // namespace

void Checkpoints::save(const QString& dialogue_id, const QString& node_id, const json::array& options) {
    StoryRecord* r = _gs.current_record();
    if (!r) return;
    QStringList texts;
    // An option that is not an object adds an empty text, so the positions in the joined text
    // still match the options: "Yes||No" for a broken second one.
    for (const auto& o : options) texts << (o.is_object() ? rec::raw_text(o.get_object(), "text") : QString());

    // Every part is shared with the live record: the checkpoint costs what changes later.
    auto cp = std::make_shared<Checkpoint>();
    cp->taken = true;
    cp->dialogue = rec::str(dialogue_id);
    cp->node = rec::str(node_id);
    // The whole map is taken, including keys that do not belong in a snapshot; rewind_to filters
    // those out with Checkpoint::in_snapshot.
    cp->variables = r->variables;
    cp->completed_nodes = r->completed_nodes;
    cp->global_offsets = rec::object(r->fields, PD::GLOBAL_OFFSETS);
    cp->dialogue_sessions = r->dialogue_sessions;
    cp->game_time = rec::str(_gs.current_game_time);
    cp->narrative_day = rec::integer(r->fields, PD::NARRATIVE_DAY, 0);
    cp->choice_text = rec::str(texts.join(QChar(u'|')));
    // Marks the end of the history at this moment; a rewind trims the history back to this number.
    cp->history_seq = rec::integer(r->fields, PD::HISTORY_SEQ, 0);
    cp->choices_taken = r->choices_taken;

    SharedList<CheckpointPtr>& list = r->checkpoints;
    // Arriving at the same node twice in a row replaces the last checkpoint. A second entry would
    // make rewind_last return to the node the player is already at.
    const bool same_as_last = !list.empty() && list.last()->is_record() &&
                              list.last()->dialogue_id() == dialogue_id && list.last()->node_id() == node_id;
    if (same_as_last) {
        list.edit(list.size() - 1) = std::move(cp);
    } else {
        list.append(std::move(cp));
    }
    r->fields[PD::CURRENT_DIALOGUE_ID] = rec::str(dialogue_id);
    _gs.autosave();
}

// Returns the oldest match when a node was saved more than once, unlike last_node_for_dialogue,
// which searches from the newest end.
int Checkpoints::find_index(const QString& dialogue_id, const QString& node_id) const {
    const StoryRecord* r = _gs.current_record();
    if (!r) return -1;
    for (qsizetype i = 0; i < r->checkpoints.size(); ++i) {
        const CheckpointPtr& cp = r->checkpoints.at(i);
        if (cp->is_record() && cp->dialogue_id() == dialogue_id && cp->node_id() == node_id) return int(i);
    }
    return -1;
}

QString Checkpoints::last_node_for_dialogue(const QString& dialogue_id) const {
    const StoryRecord* r = _gs.current_record();
    if (!r) return {};
    // The condition compares before it decrements, so the body sees size - 1 down to 0 and an
    // empty list is skipped.
    for (qsizetype i = r->checkpoints.size(); i-- > 0;) {
        const CheckpointPtr& cp = r->checkpoints.at(i);
        if (cp->is_record() && cp->dialogue_id() == dialogue_id) return cp->node_id();
    }
    return {};
}

void Checkpoints::clear() {
    StoryRecord* r = _gs.current_record();
    if (!r) return;
    r->checkpoints.clear();
    _gs.autosave();
}

// Replaces the live variables with the snapshot, then lays the kept live ones over it, so for a
// key in both the live value wins. A kept key the snapshot lacks is added.
void Checkpoints::restore_variables(const SharedMap<json::value>& snapshot) {
    StoryRecord* r = _gs.current_record();
    if (!r) return;
    QSet<QString> gate_flags;
    if (_gs._collaborators.email_reply_gate_flags) {
        for (const auto& f : _gs._collaborators.email_reply_gate_flags()) {
            if (!f.trimmed().isEmpty()) gate_flags.insert(f.trimmed());
        }
    }
    // Copied out before the assignment below, which discards the live map.
    std::vector<std::pair<std::string, json::value>> kept;
    r->variables.for_each([&](const std::string& k, const json::value& v) {
        if (kept_through_rewind(k, gate_flags)) kept.emplace_back(k, v);
    });
    SharedMap<json::value> vars = snapshot;
    vars.reindex();
    for (auto& [k, v] : kept) vars.set(k, std::move(v));
    r->variables = std::move(vars);
    // Comes after the assignment, because that replaces the whole map and would undo anything
    // mirrored earlier.
    r->mirror_persistent_to_variables();
    _gs.story_changed();
    emit _gs.state_changed({});
}

// Returns the checkpoint's record, or an empty object when there is no story record or the index
// names no usable checkpoint. Those tests come before the first change, so a refused call leaves
// the story as it was.
json::object Checkpoints::rewind_to(int index) {
    StoryRecord* r = _gs.current_record();
    if (!r) return {};
    if (index < 0 || index >= r->checkpoints.size() || !r->checkpoints.at(index)->is_record()) return {};
    // Holding its own pointer keeps the checkpoint alive whatever happens to the list during the
    // signals sent below.
    const CheckpointPtr target = r->checkpoints.at(index);
    // The target itself stays in the list: index 1 of 4 leaves entries 0 and 1.
    r->checkpoints.truncate(index + 1);

    // The parts of the checkpoint: shared for one taken here, read from the record of one
    // that came from a file (older files may lack some).
    const json::object& loaded = target->taken ? rec::empty_object() : target->loaded.get_object();
    SharedMap<json::value> variables;
    if (target->taken) {
        target->variables.for_each([&](const std::string& k, const json::value& v) {
            if (Checkpoint::in_snapshot(k)) variables.set(k, v);
        });
    } else {
        variables = StoryRecord::map_from_json(rec::object(loaded, "variables"));
    }
    restore_variables(variables);

    // Fetched again because restore_variables has emitted state_changed, and connected slots may
    // have run in between.
    r = _gs.current_record();
    if (target->taken) {
        r->completed_nodes = target->completed_nodes;
        r->fields[PD::GLOBAL_OFFSETS] = target->global_offsets;
        r->dialogue_sessions = target->dialogue_sessions;
        r->dialogue_sessions.reindex();
    } else {
        r->completed_nodes = StoryRecord::visited_from_json(rec::object(loaded, "completed_nodes"));
        r->fields[PD::GLOBAL_OFFSETS] = rec::object(loaded, "global_offsets");
        // A record without sessions leaves the live ones in place instead of clearing them.
        if (const json::value* sessions = rec::find(loaded, "dialogue_sessions"); sessions && sessions->is_object()) {
            r->dialogue_sessions = StoryRecord::map_from_json(sessions->get_object());
        }
    }
    // Both branches need this: the next lookups of visited nodes go through these indexes.
    make_live(r->completed_nodes);

    const QString d = target->dialogue_id();
    const QString n = target->node_id();
    // Starts from the live number, so if no better value is found below, the trim has no later
    // entries to remove.
    qint64 seq = rec::integer(r->fields, PD::HISTORY_SEQ, 0);
    if (target->taken) {
        seq = target->history_seq;
    } else if (rec::find(loaded, "history_seq")) {
        seq = rec::integer(loaded, "history_seq", seq);
    } else if (!d.isEmpty() && !n.isEmpty()) {
        // Older checkpoints: the last history entry of the checkpoint's own node.
        qint64 best = -1;
        r->history.for_each([&](const HistoryEntry& e) {
            // The highest sequence wins when the node was visited repeatedly: entries at 12 and 17
            // give 17. Starting at -1 tells "no entry" apart from sequence 0.
            if (e.is_record() && e.dialogue_id() == d && e.node_id() == n) best = std::max(best, e.sequence());
        });
        if (best >= 0) seq = best;
    }
    _gs.trim_history_after_seq(seq);
    // Set back together with the trim, since save copies this field into the next checkpoint as
    // its history position.
    r->fields[PD::HISTORY_SEQ] = seq;

    if (target->taken) {
        r->choices_taken = target->choices_taken;
        r->choices_taken.reindex();
    } else if (const json::value* choices = rec::find(loaded, "choices_taken"); choices && choices->is_object()) {
        r->choices_taken = StoryRecord::map_from_json(choices->get_object());
    }
    QString time;
    // -1 stands for a record that names no day; a known day is never negative after the clamping.
    int override_day = -1;
    if (target->taken) {
        time = rec::qs(std::string_view(target->game_time));
        // Clamped while still 64 bits wide, because narrowing a larger number to int first would
        // change its value.
        override_day = int(std::clamp<qint64>(target->narrative_day, 0, std::numeric_limits<int>::max()));
    } else {
        time = rec::raw_text(loaded, "game_time", _gs.current_game_time);
        const json::value* day = rec::find(loaded, "narrative_day");
        override_day = (day && rec::is_number(*day))
                           ? int(std::clamp<qint64>(rec::to_integer(*day), 0, std::numeric_limits<int>::max()))
                           : -1;
    }
    // An empty saved time keeps the current clock instead of blanking it.
    _gs.set_game_time(time.isEmpty() ? _gs.current_game_time : time, false, override_day);
    r = _gs.current_record();
    r->fields[PD::CURRENT_DIALOGUE_ID] = rec::str(d);
    _gs.story_changed();
    emit _gs.state_changed({});
    const json::value out = target->to_json();
    return out.is_object() ? out.get_object() : json::object();
}

json::object Checkpoints::rewind_last() {
    const StoryRecord* r = _gs.current_record();
    const int count = r ? int(r->checkpoints.size()) : 0;
    // The last checkpoint is where the player stands now, so stepping back needs one before it.
    // With 3 entries this rewinds to index 1 and leaves 2; the next call goes to index 0 and
    // leaves 1, after which nothing happens.
    if (count < 2) return {};
    return rewind_to(count - 2);
}

// ---------------------------------------------------------------- path search and jumps

QString Checkpoints::save_node_for(const json::object& dialogue, const QString& target_id) {
    // Finds the node whose checkpoint serves a jump to the target: the nearest one flagged
    // "checkpoint", walking back from the target itself, else the start of the path. For the path
    // a, b, c, d with only b flagged, a jump to d uses b.
    const QStringList path = DialogueGraph::trace_struct_path_to_target(dialogue, target_id);
    // A target the search cannot reach stands for itself, and the jump then looks for a checkpoint
    // taken right there.
    if (path.isEmpty()) return target_id;
    const json::object& nodes = rec::object(dialogue, "nodes");
    for (qsizetype i = path.size(); i-- > 0;) {
        const json::value* node = nodes.if_contains(rec::str(path[i]));
        if (node && node->is_object() && rec::flag(node->get_object(), "checkpoint")) return path[i];
    }
    return path.first();
}

// Forgets choices made in this dialogue at nodes off the path to the target, so abandoned branches
// do not count as chosen. Other dialogues' choices are kept.
void Checkpoints::trim_choices(const json::object& dialogue, const QString& dialogue_id, const QString& target_id) {
    StoryRecord* r = _gs.current_record();
    if (!r || dialogue.empty()) return;
    const QStringList path = DialogueGraph::trace_struct_path_to_target(dialogue, target_id);
    // Without a path no node would count as being on it, and every choice of the dialogue would be
    // lost.
    if (path.isEmpty()) return;
    const QSet<QString> on_path(path.begin(), path.end());
    const QString prefix = dialogue_id + QChar(u':');
    SharedMap<json::value> kept;
    r->choices_taken.for_each([&](const std::string& k, const json::value& v) {
        const QString key = rec::qs(std::string_view(k));
        // Keys have the form dialogue:node. For dialogue "d1" and a path without n4, "d1:n4" is
        // dropped and "d2:n4" stays; the colon in the prefix keeps "d10:n4" from matching.
        if (key.startsWith(prefix) && !on_path.contains(key.mid(prefix.size()))) return;
        kept.set(k, v);
    });
    r->choices_taken = std::move(kept);
}

bool Checkpoints::jump_to_dialogue_node(const QString& dialogue_id, const QString& node_id, int group_index) {
    if (dialogue_id.isEmpty() || node_id.isEmpty()) return false;
    ContentLoader* loader = StoryContext::content_loader();
    const json::object data = loader ? loader->load_dialogue(dialogue_id, _gs.current_protagonist_id) : json::object();
    if (data.empty()) {
        qWarning("GameState: jump failed, dialogue missing: %s", qUtf8Printable(dialogue_id));
        return false;
    }
    // Must be tested before the rewind, which puts back the checkpoint's visited nodes and may
    // take the target out of them.
    if (!_gs.is_node_completed(dialogue_id, node_id)) {
        qWarning("GameState: jump failed, node not visited: %s/%s", qUtf8Printable(dialogue_id), qUtf8Printable(node_id));
        return false;
    }
    int index = find_index(dialogue_id, save_node_for(data, node_id));
    // No checkpoint at the preferred node: the newest one of the same dialogue is used instead.
    if (index < 0) {
        const StoryRecord* r = _gs.current_record();
        for (qsizetype i = r->checkpoints.size(); i-- > 0;) {
            const CheckpointPtr& cp = r->checkpoints.at(i);
            if (cp->is_record() && cp->dialogue_id() == dialogue_id) {
                index = int(i);
                break;
            }
        }
    }
    if (index < 0) {
        qWarning("GameState: jump_to_dialogue_node no checkpoint for %s/%s", qUtf8Printable(dialogue_id),
                 qUtf8Printable(node_id));
        return false;
    }
    const json::object checkpoint = rewind_to(index);
    // Empty means rewind_to refused, so the steps below never work on a story that was not
    // rewound.
    if (checkpoint.empty()) return false;

    // The visited list becomes the played path through the target, else the shortest path.
    const QStringList completed = _gs.get_completed_node_ids(dialogue_id);
    QStringList path = DialogueGraph::trace_history_through_target(data, DialogueGraph::completed_to_set(completed),
                                                                     node_id, dialogue_id);
    // A path that stops short of the target is no use here, as the target has to be the last
    // visited node.
    if (path.isEmpty() || path.last() != node_id) path = DialogueGraph::trace_struct_path_to_target(data, node_id);
    if (path.isEmpty()) {
        // Reached by no path the search follows: keep the rewound progress and the target.
        path = completed;
        if (!path.contains(node_id)) path << node_id;
    }
    StoryRecord* r = _gs.current_record();
    VisitedNodes visited;
    for (const auto& n : path) visited.order.append(json::string(rec::str(n)));
    visited.reindex();
    // Replaces only this dialogue's list; the other dialogues keep what the rewind restored.
    r->completed_nodes.set(rec::str(dialogue_id), std::move(visited));
    trim_choices(data, dialogue_id, node_id);
    _gs.story_changed();
    // A jump is the player's step: both of its saves reach the disk before it returns.
    _gs.set_dialogue_session(dialogue_id, node_id, false, group_index);
    // Runs after the rewind, which set the clock back to the checkpoint's time; in the other order
    // that time would overwrite the target's.
    advance_clock_through(data, path, rec::raw_text(checkpoint, "node"), group_index);
    // Earlier saves are waited for first, then the finished state is written and waited for as
    // well.
    _gs.wait_for_saves();
    emit _gs.state_changed({});
    _gs._slots->autosave_and_wait(GameState::DEFAULT_SLOT);
    // Called last, so the receiver finds the visited path, choices, session and clock already in
    // place.
    if (StoryContext::dialogue_manager() && _gs._collaborators.rewound) _gs._collaborators.rewound(dialogue_id, node_id);
    return true;
}

void Checkpoints::advance_clock_through(const json::object& dialogue, const QStringList& path, const QString& from_node,
                                        int group_index) {
    // The checkpoint holds the clock from before its node was shown; the nodes shown from it
    // up to the target move the clock on as the flow did, so the clock matches the time the
    // target shows.
    if (path.isEmpty()) return;
    const json::object& nodes = rec::object(dialogue, "nodes");
    // With the path a, b, c, d and a checkpoint at b, the clock passes b, c and d. If the
    // checkpoint's node is not on the path, only the target d is applied.
    const qsizetype from = std::max<qsizetype>(0, path.indexOf(from_node) >= 0 ? path.indexOf(from_node) : path.size() - 1);
    for (qsizetype i = from; i < path.size(); ++i) {
        const json::value* node = nodes.if_contains(rec::str(path[i]));
        if (!node || !node->is_object()) continue;
        const bool target = i == path.size() - 1;
        // Groups passed on the way were shown whole, so -1 picks their last message. The target
        // shows only up to group_index, and a negative index is raised to 0 because it would
        // otherwise mean the last message too.
        const QString stamp = ChatTimeStamps::shown_clock(node->get_object(), target ? std::max(0, group_index) : -1);
        // Nodes that show no time leave the clock where the node before them put it.
        if (!stamp.isEmpty()) _gs.set_game_time(stamp);
    }
}

// Opens a node without asking whether it was visited and without rewinding, so unlike
// jump_to_dialogue_node it needs no checkpoint and leaves the checkpoint list alone. It checks
// that the dialogue loads, but not that the node exists in it.
bool Checkpoints::jump_to_unlocked_node(const QString& dialogue_id, const QString& node_id, int group_index) {
    if (dialogue_id.isEmpty() || node_id.isEmpty()) return false;
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader || loader->load_dialogue(dialogue_id, _gs.current_protagonist_id).empty()) {
        qWarning("GameState: jump failed, dialogue missing: %s", qUtf8Printable(dialogue_id));
        return false;
    }
    _gs.set_dialogue_session(dialogue_id, node_id, false, group_index);
    if (StoryContext::dialogue_manager() && _gs._collaborators.rewound) _gs._collaborators.rewound(dialogue_id, node_id);
    return true;
}
