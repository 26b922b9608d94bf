/*
 * Converts story records between JSON and typed containers, and writes them as text without
 * building the whole JSON first. from_json() moves the known sections out of `fields` and leaves
 * null at their keys; to_json() and write() fill those nulls from the containers, so a section
 * keeps its place and other fields pass through. Values that do not fit the typed form are kept
 * whole in `other` or `loaded`. The JSON path and the text path describe the same data, so a
 * change to one needs the same change in the other.
 */
#include "core/story_record.h"

#include "core/protagonist_data.h"

using PD = ProtagonistData;

namespace {

// The view borrows the string's memory, so it must not outlive the string. A temporary such as
// key.substr(...) lasts until the end of its full expression, which is enough for a key lookup or
// insertion.
json::string_view sv(const std::string& s) { return json::string_view(s.data(), s.size()); }

// `depth` belongs to the closing brace, and the entries go one level deeper: with depth 3 the keys
// and values get depth 4 and the brace returns to 3. An empty map is written as {} with no line
// break.
template <typename V, typename Fn>
void write_map(rec::TextWriter& out, const SharedMap<V>& map, int depth, Fn&& write_value) {
    if (map.empty()) {
        out.raw("{}");
        return;
    }
    out.raw("{");
    bool first = true;
    map.for_each([&](const std::string& key, const V& value) {
        if (!first) out.raw(",");
        first = false;
        out.key(key, depth + 1);
        write_value(value, depth + 1);
    });
    out.newline(depth);
    out.raw("}");
}

void write_values(rec::TextWriter& out, const SharedMap<json::value>& map, int depth) {
    write_map(out, map, depth, [&](const json::value& v, int d) { out.value(v, d); });
}

// Follows the same depth rule as write_map(), but the elements have no key to start their line, so
// the line break is written here before each one.
template <typename T, typename Fn>
void write_list(rec::TextWriter& out, const SharedList<T>& list, int depth, Fn&& write_element) {
    if (list.empty()) {
        out.raw("[]");
        return;
    }
    out.raw("[");
    bool first = true;
    list.for_each([&](const T& e) {
        if (!first) out.raw(",");
        first = false;
        out.newline(depth + 1);
        write_element(e, depth + 1);
    });
    out.newline(depth);
    out.raw("]");
}

void write_visited(rec::TextWriter& out, const SharedMap<VisitedNodes>& map, int depth) {
    write_map(out, map, depth, [&](const VisitedNodes& nodes, int d) {
        // A value that was not an array when loaded is written back as it was; `order` is used
        // only without one.
        if (nodes.other) {
            out.value(*nodes.other, d);
        } else {
            write_list(out, nodes.order, d, [&](const json::value& v, int dd) { out.value(v, dd); });
        }
    });
}

// A field of a record written in place: ",", the key, the value (no comma before the first).
void write_field(rec::TextWriter& out, std::string_view key, const json::value& value, int depth, bool first = false) {
    if (!first) out.raw(",");
    out.key(key, depth);
    out.value(value, depth);
}

// An absent key is not a placeholder: only a key that is present with null marks a section to be
// filled from the containers.
bool is_placeholder(const json::object& obj, std::string_view key) {
    const json::value* v = obj.if_contains(json::string_view(key.data(), key.size()));
    return v && v->is_null();
}

}  // namespace

// ---------------------------------------------------------------- visited nodes, ranks

bool VisitedNodes::contains(std::string_view node) const { return seen && seen->find(std::string(node)) != seen->end(); }

bool VisitedNodes::add(std::string_view node) {
    // The first added node replaces a loaded value that was not an array. From then on the nodes
    // are written as a list.
    if (other) {
        other.reset();
        order.clear();
        seen.reset();
    }
    if (!seen) seen = std::make_shared<std::unordered_set<std::string>>();
    // The set decides whether the node is new, and `order` keeps the sequence for the file. Adding
    // "a", "b", "a" leaves a, b in `order`, and the third call returns false.
    if (!seen->insert(std::string(node)).second) return false;
    order.append(json::string(json::string_view(node.data(), node.size())));
    return true;
}

// Builds a new set from `order` instead of changing the one `seen` points to, so another holder of
// the old set is not affected. Entries that are not strings stay in `order` and are written back,
// but contains() does not find them.
void VisitedNodes::reindex() {
    auto set = std::make_shared<std::unordered_set<std::string>>();
    order.for_each([&](const json::value& v) {
        if (v.is_string()) set->insert(std::string(v.get_string()));
    });
    seen = std::move(set);
}

json::value VisitedNodes::to_json() const {
    if (other) return *other;
    json::array out;
    out.reserve(size_t(order.size()));
    order.for_each([&](const json::value& v) { out.push_back(v); });
    return out;
}

json::value NodeRanks::to_json() const {
    if (other) return *other;
    return StoryRecord::map_to_json(ranks);
}

// ---------------------------------------------------------------- history

HistoryEntry HistoryEntry::read(json::value v) {
    // The value is kept whole and `dialogue` stays unset. That is how the other methods tell a
    // loaded entry from one made of separate fields.
    HistoryEntry e;
    e.loaded = std::move(v);
    return e;
}

// A loaded entry that is not an object counts as sequence 0.
qint64 HistoryEntry::sequence() const {
    if (dialogue) return seq;
    return loaded.is_object() ? rec::integer(loaded.get_object(), "seq", 0) : 0;
}

QString HistoryEntry::dialogue_id() const {
    if (dialogue) return rec::qs(dialogue->get_string());
    return loaded.is_object() ? rec::raw_text(loaded.get_object(), "d") : QString();
}

QString HistoryEntry::node_id() const {
    // `node` can hold any JSON value; one that is not a string reads as an empty id here but is
    // still written unchanged.
    if (dialogue) return node.is_string() ? rec::qs(node.get_string()) : QString();
    return loaded.is_object() ? rec::raw_text(loaded.get_object(), "n") : QString();
}

json::value HistoryEntry::to_json() const {
    if (!dialogue) return loaded;
    json::object e(4);
    e["d"] = *dialogue;
    e["n"] = node;
    e["seq"] = seq;
    // A negative group means there is none: 0 is written as "g", while -1 leaves the key out.
    // write() applies the same test.
    if (group >= 0) e["g"] = group;
    return e;
}

void HistoryEntry::write(rec::TextWriter& out, int depth) const {
    if (!dialogue) {
        out.value(loaded, depth);
        return;
    }
    // The text the writer gives the record to_json() makes.
    const int d = depth + 1;
    out.raw("{");
    write_field(out, "d", *dialogue, d, true);
    write_field(out, "n", node, d);
    write_field(out, "seq", json::value(seq), d);
    if (group >= 0) write_field(out, "g", json::value(group), d);
    out.newline(depth);
    out.raw("}");
}

// ---------------------------------------------------------------- checkpoints

QString Checkpoint::dialogue_id() const {
    if (!taken) return loaded.is_object() ? rec::raw_text(loaded.get_object(), "dialogue") : QString();
    return rec::qs(dialogue);
}

QString Checkpoint::node_id() const {
    if (!taken) return loaded.is_object() ? rec::raw_text(loaded.get_object(), "node") : QString();
    return rec::qs(node);
}

// Used by to_json() and text(), so both leave out the same variables. Only the start of the key
// counts: "settings:volume" is left out, "my_settings:x" is kept.
bool Checkpoint::in_snapshot(std::string_view key) {
    return !key.starts_with("settings:") && !key.starts_with(PD::KEY_GALLERY_UNLOCKED);
}

json::value Checkpoint::to_json() const {
    // A loaded checkpoint goes back out exactly as it came in, without the variable filter below.
    if (!taken) return loaded;
    json::object cp;
    cp["dialogue"] = sv(dialogue);
    cp["node"] = sv(node);
    json::object vars;
    variables.for_each([&](const std::string& k, const json::value& v) {
        if (in_snapshot(k)) vars.emplace(sv(k), v);
    });
    cp["variables"] = std::move(vars);
    cp["completed_nodes"] = StoryRecord::visited_to_json(completed_nodes);
    cp["global_offsets"] = global_offsets;
    cp["dialogue_sessions"] = StoryRecord::map_to_json(dialogue_sessions);
    cp["game_time"] = sv(game_time);
    cp["narrative_day"] = narrative_day;
    cp["choice_text"] = sv(choice_text);
    cp["history_seq"] = history_seq;
    cp["choices_taken"] = StoryRecord::map_to_json(choices_taken);
    return cp;
}

const std::string& Checkpoint::text() const {
    // The text is built on the first call and kept. A checkpoint must therefore not change once
    // text() has run, as later changes would not reach the result. call_once also makes a second
    // thread wait until the first has finished the text.
    std::call_once(_text_once, [this] {
        rec::TextWriter out(_text);
        if (!taken) {
            out.value(loaded, FILE_DEPTH);
            // Leaves only the lambda; text() still returns the finished _text.
            return;
        }
        const int d = FILE_DEPTH + 1;
        out.raw("{");
        write_field(out, "dialogue", json::string(sv(dialogue)), d, true);
        write_field(out, "node", json::string(sv(node)), d);
        out.raw(",");
        out.key("variables", d);
        // The variables are filtered into a map of their own before writing, so write_values()
        // sees the final number of entries. If the filter drops them all, the result is {} like
        // that of any empty map.
        SharedMap<json::value> kept;
        variables.for_each([&](const std::string& k, const json::value& v) {
            if (in_snapshot(k)) kept.set(k, v);
        });
        write_values(out, kept, d);
        out.raw(",");
        out.key("completed_nodes", d);
        write_visited(out, completed_nodes, d);
        out.raw(",");
        out.key("global_offsets", d);
        out.object(global_offsets, d);
        out.raw(",");
        out.key("dialogue_sessions", d);
        write_values(out, dialogue_sessions, d);
        write_field(out, "game_time", json::string(sv(game_time)), d);
        write_field(out, "narrative_day", json::value(narrative_day), d);
        write_field(out, "choice_text", json::string(sv(choice_text)), d);
        write_field(out, "history_seq", json::value(history_seq), d);
        out.raw(",");
        out.key("choices_taken", d);
        write_values(out, choices_taken, d);
        out.newline(FILE_DEPTH);
        out.raw("}");
    });
    return _text;
}

// ---------------------------------------------------------------- conversions

SharedMap<json::value> StoryRecord::map_from_json(const json::object& obj) {
    SharedMap<json::value> map;
    for (const auto& kv : obj) map.set(std::string_view(kv.key().data(), kv.key().size()), kv.value());
    return map;
}

json::object StoryRecord::map_to_json(const SharedMap<json::value>& map) {
    json::object out;
    out.reserve(size_t(map.size()));
    map.for_each([&](const std::string& k, const json::value& v) { out.emplace(sv(k), v); });
    return out;
}

SharedMap<VisitedNodes> StoryRecord::visited_from_json(const json::object& obj) {
    SharedMap<VisitedNodes> map;
    for (const auto& kv : obj) {
        // The entry is created before the type check, so a key whose value is not an array
        // survives a load and a save.
        VisitedNodes& nodes = map.edit(std::string_view(kv.key().data(), kv.key().size()));
        if (!kv.value().is_array()) {
            nodes.other = kv.value();
            continue;
        }
        // Duplicates in the file are not removed: `order` repeats what was read, while the set
        // built by reindex() holds each name once.
        for (const auto& v : kv.value().get_array()) nodes.order.append(v);
        // append() fills only `order`; without this call contains() would find none of the loaded
        // nodes, and add() would append them again.
        nodes.reindex();
    }
    return map;
}

json::object StoryRecord::visited_to_json(const SharedMap<VisitedNodes>& map) {
    json::object out;
    out.reserve(size_t(map.size()));
    map.for_each([&](const std::string& k, const VisitedNodes& v) { out.emplace(sv(k), v.to_json()); });
    return out;
}

// The value is not split into fields. The accessors look inside `loaded` for as long as `taken` is
// false.
CheckpointPtr StoryRecord::checkpoint_from_json(const json::value& v) {
    auto cp = std::make_shared<Checkpoint>();
    cp->loaded = v;
    return cp;
}

StoryRecord StoryRecord::from_json(const json::object& record) {
    StoryRecord r;
    // A copy, so the sections moved out below do not disturb the caller's object.
    r.fields = record;
    // Moves a section out and leaves null at its key, which to_json() and write() later fill. An
    // absent key gives null and gets no placeholder, so that section is not written later unless
    // something adds the key to `fields`.
    auto take = [&r](const char* key) -> json::value {
        json::value* v = r.fields.if_contains(key);
        if (!v) return nullptr;
        json::value out = std::move(*v);
        *v = nullptr;
        return out;
    };
    // A section of the wrong type is taken out as well but not converted. Its placeholder stays,
    // so it is written as an empty container: "variables": 5 comes back as {}.
    if (json::value v = take(PD::COMPLETED_NODES); v.is_object()) r.completed_nodes = visited_from_json(v.get_object());
    if (json::value v = take(PD::DIALOGUE_SESSIONS); v.is_object()) r.dialogue_sessions = map_from_json(v.get_object());
    if (json::value v = take(PD::VARIABLES); v.is_object()) r.variables = map_from_json(v.get_object());
    if (json::value v = take(PD::CHECKPOINTS); v.is_array()) {
        for (const auto& e : v.get_array()) r.checkpoints.append(checkpoint_from_json(e));
    }
    if (json::value v = take(PD::CHOICES_TAKEN); v.is_object()) r.choices_taken = map_from_json(v.get_object());
    if (json::value v = take(PD::HISTORY); v.is_array()) {
        // `v` already owns the array, so its entries can be moved instead of copied.
        for (auto& e : v.get_array()) r.history.append(HistoryEntry::read(std::move(e)));
    }
    // The persistent section stays in `fields`; only its timeline is moved to a container. A
    // timeline that is neither an object nor null stays where it is and is written unchanged.
    json::value* p = r.fields.if_contains(PD::PERSISTENT);
    if (p && p->is_object()) {
        json::value* t = p->get_object().if_contains(PD::TIMELINE_DISCOVERED);
        if (t && t->is_object()) {
            for (const auto& kv : t->get_object()) {
                NodeRanks& ranks = r.timeline_discovered.edit(std::string_view(kv.key().data(), kv.key().size()));
                if (kv.value().is_object()) {
                    ranks.ranks = map_from_json(kv.value().get_object());
                } else {
                    // A node's value that is not an object is kept as it is, so it can be written
                    // back under its key.
                    ranks.other = kv.value();
                }
            }
            *t = nullptr;
        }
    }
    return r;
}

json::object StoryRecord::to_json() const {
    json::object out = fields;
    auto put = [&out](const char* key, json::value v) {
        // Fills only keys that hold null. A value already in `fields` wins over the container, and
        // a container whose key is absent is left out.
        if (is_placeholder(out, key)) out[key] = std::move(v);
    };
    put(PD::COMPLETED_NODES, visited_to_json(completed_nodes));
    put(PD::DIALOGUE_SESSIONS, map_to_json(dialogue_sessions));
    put(PD::VARIABLES, map_to_json(variables));
    json::array cps;
    cps.reserve(size_t(checkpoints.size()));
    checkpoints.for_each([&](const CheckpointPtr& cp) { cps.push_back(cp->to_json()); });
    put(PD::CHECKPOINTS, std::move(cps));
    put(PD::CHOICES_TAKEN, map_to_json(choices_taken));
    json::array history_json;
    history_json.reserve(size_t(history.size()));
    history.for_each([&](const HistoryEntry& e) { history_json.push_back(e.to_json()); });
    put(PD::HISTORY, std::move(history_json));
    json::value* p = out.if_contains(PD::PERSISTENT);
    // The timeline sits one level down, inside the persistent object, so put() cannot reach it and
    // the same placeholder rule is applied by hand.
    if (p && p->is_object() && is_placeholder(p->get_object(), PD::TIMELINE_DISCOVERED)) {
        json::object timeline;
        timeline_discovered.for_each([&](const std::string& k, const NodeRanks& v) { timeline.emplace(sv(k), v.to_json()); });
        p->get_object()[PD::TIMELINE_DISCOVERED] = std::move(timeline);
    }
    return out;
}

void StoryRecord::write(rec::TextWriter& out, int depth) const {
    if (fields.empty()) {
        out.raw("{}");
        return;
    }
    const int d = depth + 1;
    out.raw("{");
    bool first = true;
    // `fields` sets the order of the output. A value other than null is written as it stands,
    // except that the persistent object may need its timeline filled in; a null leads to the
    // container that belongs to the key.
    for (const auto& kv : fields) {
        if (!first) out.raw(",");
        first = false;
        const json::string_view key = kv.key();
        out.key(std::string_view(key.data(), key.size()), d);
        if (!kv.value().is_null()) {
            if (key == PD::PERSISTENT && kv.value().is_object() &&
                is_placeholder(kv.value().get_object(), PD::TIMELINE_DISCOVERED)) {
                const json::object& p = kv.value().get_object();
                out.raw("{");
                bool first_p = true;
                for (const auto& pk : p) {
                    if (!first_p) out.raw(",");
                    first_p = false;
                    out.key(std::string_view(pk.key().data(), pk.key().size()), d + 1);
                    // Only the null timeline is replaced; the other persistent keys, including
                    // those with null, are written from `p`.
                    if (pk.key() == PD::TIMELINE_DISCOVERED && pk.value().is_null()) {
                        write_map(out, timeline_discovered, d + 1, [&](const NodeRanks& ranks, int dd) {
                            if (ranks.other) {
                                out.value(*ranks.other, dd);
                            } else {
                                write_values(out, ranks.ranks, dd);
                            }
                        });
                    } else {
                        out.value(pk.value(), d + 1);
                    }
                }
                out.newline(d);
                out.raw("}");
            } else {
                out.value(kv.value(), d);
            }
            continue;
        }
        if (key == PD::COMPLETED_NODES) {
            write_visited(out, completed_nodes, d);
        } else if (key == PD::DIALOGUE_SESSIONS) {
            write_values(out, dialogue_sessions, d);
        } else if (key == PD::VARIABLES) {
            write_values(out, variables, d);
        } else if (key == PD::CHECKPOINTS) {
            write_list(out, checkpoints, d, [&](const CheckpointPtr& cp, int dd) {
                // The cached text is indented for FILE_DEPTH and cannot be moved to another depth,
                // so it is used only where the depths agree. When the save writer calls write()
                // with depth 2, the checkpoints key is at 3 and the elements at 4. At any other
                // depth the checkpoint is converted and written anew.
                if (dd == Checkpoint::FILE_DEPTH) {
                    out.raw(cp->text());
                } else {
                    out.value(cp->to_json(), dd);
                }
            });
        } else if (key == PD::CHOICES_TAKEN) {
            write_values(out, choices_taken, d);
        } else if (key == PD::HISTORY) {
            write_list(out, history, d, [&](const HistoryEntry& e, int dd) { e.write(out, dd); });
        } else {
            // A null under a key that has no container is an ordinary value and stays null.
            out.value(kv.value(), d);
        }
    }
    out.newline(depth);
    out.raw("}");
}

// ---------------------------------------------------------------- persistent part

json::object& StoryRecord::persistent() {
    // operator[] adds the key when it is absent, so even a first read through this overload
    // changes `fields`. The returned reference points into `fields` and is lost if that object is
    // replaced or its storage moves.
    json::value& p = fields[PD::PERSISTENT];
    if (!p.is_object()) {
        json::object fresh;
        fresh[PD::GALLERY_UNLOCKED] = json::object();
        p = std::move(fresh);
    }
    json::object& obj = p.get_object();
    // The mirror methods call get_object() on these three sections without a check, so they have
    // to be objects by the time this method returns.
    PD::ensure_object(obj, PD::GALLERY_UNLOCKED);
    PD::ensure_object(obj, PD::GALLERY_COLLECTED);
    PD::ensure_object(obj, PD::GALLERY_SOURCES);
    // Without this placeholder to_json() and write() would have no place for the discovered
    // timeline, and it would be missing from the save.
    if (!obj.if_contains(PD::TIMELINE_DISCOVERED)) obj[PD::TIMELINE_DISCOVERED] = nullptr;
    return obj;
}

// Unlike the overload above, this one adds no sections.
const json::object& StoryRecord::persistent() const { return rec::object(fields, PD::PERSISTENT); }

// Adds and overwrites variables but removes none. With unlocked {"a": true, "b": false}, the
// variable for "a" is set to true, and one that already exists for "b" keeps its value.
void StoryRecord::mirror_persistent_to_variables() {
    json::object& p = persistent();
    auto text_of = [](const json::value& v) { return rec::str(rec::text_of(v)); };
    const std::string pu = PD::KEY_GALLERY_UNLOCKED;
    const std::string pc = PD::KEY_GALLERY_COLLECTED;
    const std::string ps = PD::KEY_GALLERY_SOURCE;
    auto is_true = [](const json::value& v) { return v.is_bool() && v.get_bool(); };
    for (const auto& kv : p[PD::GALLERY_UNLOCKED].get_object()) {
        if (is_true(kv.value())) variables.set(pu + std::string(kv.key()), true);
    }
    for (const auto& kv : p[PD::GALLERY_COLLECTED].get_object()) {
        if (is_true(kv.value())) variables.set(pc + std::string(kv.key()), true);
    }
    for (const auto& kv : p[PD::GALLERY_SOURCES].get_object()) {
        const std::string text = text_of(kv.value());
        // An empty source text is skipped, so it does not overwrite a source the variables already
        // hold.
        if (!text.empty()) variables.set(ps + std::string(kv.key()), json::string(sv(text)));
    }
}

// The opposite direction, and it also only adds: a variable that is false or gone does not clear
// an entry in the persistent part.
void StoryRecord::mirror_variables_to_persistent() {
    json::object& p = persistent();
    // persistent() has just prepared all three sections, so these lookups add nothing to `p`, and
    // the references stay valid while the loop inserts into the sections themselves.
    json::object& unlocked = p[PD::GALLERY_UNLOCKED].get_object();
    json::object& collected = p[PD::GALLERY_COLLECTED].get_object();
    json::object& sources = p[PD::GALLERY_SOURCES].get_object();
    const std::string_view pu = PD::KEY_GALLERY_UNLOCKED;
    const std::string_view pc = PD::KEY_GALLERY_COLLECTED;
    const std::string_view ps = PD::KEY_GALLERY_SOURCE;
    auto is_true = [](const json::value& v) { return v.is_bool() && v.get_bool(); };
    variables.for_each([&](const std::string& key, const json::value& value) {
        // The prefixes are tested in turn and the first match decides, so each variable reaches at
        // most one section; the rest of its key is the name of the entry.
        if (key.starts_with(pu)) {
            if (is_true(value)) unlocked[sv(key.substr(pu.size()))] = true;
        } else if (key.starts_with(pc)) {
            if (is_true(value)) collected[sv(key.substr(pc.size()))] = true;
        } else if (key.starts_with(ps)) {
            const std::string asset = key.substr(ps.size());
            const std::string text = rec::str(rec::text_of(value));
            // A source is stored only when both the name after the prefix and its text are
            // non-empty.
            if (!asset.empty() && !text.empty()) sources[sv(asset)] = text;
        }
    });
}
