/*
 * Holds one story record per protagonist and carries out the reads and writes of the current one:
 * variables, visited nodes, chat sessions, history, timeline memory and clock. Writers take the
 * record from the non-const current_record(), which calls changed() first; readers take the const
 * one, or the JSON view that records() rebuilds on demand. Changes to the story also call
 * story_changed(), and state_changed tells listeners to look again. start() either loads the
 * autosave or builds fresh records and selects the default protagonist. Checkpoints, save slots
 * and relation bars are handed to helper classes, and steps of other singletons run through
 * optional callbacks that are tested before each call.
 */
#include "core/game_state.h"

#include "core/content_loader.h"
#include "core/dialogue_graph.h"
#include "core/game_time.h"
#include "core/protagonist_data.h"
#include "core/relation_bar_defs.h"
#include "core/spy_storage_id.h"
#include "core/story_context.h"
#include "platform/user_preferences.h"

#include "core/checkpoints.h"
#include "core/save_slots.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>
#include <QtDebug>

#include <algorithm>
#include <limits>

using PD = ProtagonistData;

namespace {

const QString ASSET_PREFIX = QStringLiteral("asset:");

// Builds a view over the same characters without copying, so the source string must outlive the
// result.
json::string_view sv(std::string_view s) { return json::string_view(s.data(), s.size()); }

// The asset id of a wallpaper reference: the text after "asset:" when it begins with it.
QString wallpaper_asset_id(const QString& value) {
    // For example "asset:beach" gives "beach", and a plain "beach" comes back unchanged.
    return value.startsWith(ASSET_PREFIX) ? value.mid(ASSET_PREFIX.size()) : value;
}

}  // namespace

// Each entry includes the colon that ends it, so a test on the beginning of a key cannot take
// forum_board_unlocked: for forum_unlocked:.
const QStringList GameState::PROGRESSION_PREFIXES = {
    QStringLiteral("email_unlocked:"),   QStringLiteral("email_replied:"),         QStringLiteral("email_read:"),
    QStringLiteral("email_saved:"),      QStringLiteral("app_unlocked:"),          QStringLiteral("dialogue_unlocked:"),
    QStringLiteral("social_unlocked:"),  QStringLiteral("social_story_unlocked:"), QStringLiteral("forum_unlocked:"),
    QStringLiteral("forum_board_unlocked:"), QStringLiteral("spy_unlocked:"),      QStringLiteral("relation_unlocked:"),
    QStringLiteral("vn_watched:"),       QStringLiteral("timeline:")};

GameState::GameState(QObject* parent)
    : QObject(parent), _checkpoints(std::make_unique<Checkpoints>(*this)), _slots(std::make_unique<SaveSlots>(*this)) {}

// Defined here, where Checkpoints and SaveSlots are complete types, as destroying the unique_ptr
// members requires.
GameState::~GameState() = default;

// Can run again: the event filter is installed once and the content connection is replaced, not
// doubled. A loaded autosave ends the start early; every other outcome goes on to empty the
// records and build them anew.
void GameState::start() {
    if (!_close_filter_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        _close_filter_installed = true;
    }
    if (ContentLoader* loader = StoryContext::content_loader()) {
        disconnect(_content_changed);
        // The cached facts hold on to the file they were read from, so without this they would go
        // on answering from the old content.
        _content_changed = connect(loader, &ContentLoader::content_changed, this, [this] { _chat_facts.clear(); });
    }
    const bool from_autosave = StoryContext::loads_autosave();
    if (from_autosave) {
        const SaveSlots::LoadOutcome outcome = _slots->load(DEFAULT_SLOT, true);
        if (outcome == SaveSlots::LoadOutcome::Loaded) return;
        // A refused autosave is kept aside before the fresh start writes a new one.
        if (outcome == SaveSlots::LoadOutcome::Refused) _slots->keep_aside(DEFAULT_SLOT);
    }

    _records.clear();
    changed();
    story_changed();
    // With the id cleared, switch_protagonist() below sees a real change even if the default
    // protagonist was already selected, and it skips the autosave of an outgoing one.
    current_protagonist_id.clear();
    // Set before the records are built, because build_fresh_record() stamps the starter chats with
    // this clock.
    current_game_time = QString::fromLatin1(DEFAULT_TIME);
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader) return;
    const json::object config = loader->load_protagonists();
    if (config.empty()) return;
    // Every configured protagonist gets a record now, so has_record() and get_variable_of() can
    // answer for those not played yet.
    for (const auto& kv : rec::object(config, "protagonists")) {
        put_record(std::string(kv.key()), StoryRecord::from_json(build_fresh_record(rec::qs(kv.key()))));
    }
    const QString first = rec::text(config, "default_protagonist");
    // Without a default, nobody is selected: current_record() returns null and the methods built
    // on it give their empty results.
    if (first.isEmpty()) return;
    switch_protagonist(first);
    if (from_autosave) apply_story_start_if_configured(first);
}

bool GameState::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the application object and sees the events of all its objects;
    // isWindowType() is what makes the cast to QWindow below valid.
    if (event->type() == QEvent::Close && watched->isWindowType()) {
        const Qt::WindowType type = static_cast<QWindow*>(watched)->type();
        // The comparison is for the exact type, so closing a popup or a tooltip does not trigger a
        // save.
        if (type == Qt::Window || type == Qt::Dialog) {
            // Quitting: the save is on disk before the window goes.
            autosave();
            wait_for_saves();
        }
    }
    // The event is passed on, so the window still closes in the usual way.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- records

StoryRecord* GameState::record_of(const std::string& protagonist_id) {
    // A linear search by id. Do not keep the pointer across a put_record() that adds a
    // protagonist, since the list may then move its entries.
    for (auto& [id, record] : _records) {
        if (id == protagonist_id) return &record;
    }
    return nullptr;
}

const StoryRecord* GameState::record_of(const std::string& protagonist_id) const {
    for (const auto& [id, record] : _records) {
        if (id == protagonist_id) return &record;
    }
    return nullptr;
}

void GameState::put_record(const std::string& protagonist_id, StoryRecord record) {
    changed();
    // A known id has its content replaced in place, which keeps its position and so the order
    // protagonist_ids() reports.
    if (StoryRecord* r = record_of(protagonist_id)) {
        *r = std::move(record);
        return;
    }
    _records.emplace_back(protagonist_id, std::move(record));
}

const std::string& GameState::current_key() const {
    // Node entries ask for the current record several times each: the id is converted once
    // per value it takes.
    if (_current_key_of != current_protagonist_id || _current_key_of.isNull() != current_protagonist_id.isNull()) {
        // The cache is compared by value because current_protagonist_id can be assigned from
        // outside without any call here. QString treats null and empty as equal, hence the
        // separate isNull() test above.
        _current_key_of = current_protagonist_id;
        _current_key = rec::str(current_protagonist_id);
    }
    return _current_key;
}

// Access for writing. It calls changed() even if the caller then alters nothing, and it builds a
// missing record, so it returns null only when no protagonist is selected. Code that merely looks
// should use the const overload, which does neither.
StoryRecord* GameState::current_record() {
    if (current_protagonist_id.isEmpty()) return nullptr;
    changed();
    const std::string& id = current_key();
    if (StoryRecord* r = record_of(id)) return r;
    // A protagonist selected by assigning current_protagonist_id directly gets its record
    // on the first write, as a switch would have built it.
    put_record(id, StoryRecord::from_json(build_fresh_record(current_protagonist_id)));
    return record_of(id);
}

const StoryRecord* GameState::current_record() const {
    // Here null has two meanings: nobody is selected, or the selected protagonist has no record
    // yet.
    if (current_protagonist_id.isEmpty()) return nullptr;
    return record_of(current_key());
}

const json::object& GameState::records() const {
    // All records are converted together and the result is kept until the view is marked invalid.
    // The next rebuild refills the same object, so references into it must not be held across a
    // write.
    if (!_json_valid) {
        _records_json = json::object();
        for (const auto& [id, record] : _records) _records_json.emplace(sv(id), record.to_json());
        _json_valid = true;
    }
    return _records_json;
}

const json::object& GameState::get_current_data() const {
    if (!current_record()) {
        qWarning("GameState: no protagonist selected");
        return rec::empty_object();
    }
    // A reference into the cached view, subject to the same limit as records().
    return rec::object(records(), rec::str(current_protagonist_id));
}

bool GameState::has_record(const QString& protagonist_id) const { return record_of(rec::str(protagonist_id)); }

QStringList GameState::protagonist_ids() const {
    QStringList out;
    for (const auto& entry : _records) out << rec::qs(entry.first);
    return out;
}

json::object GameState::protagonist_entry(const QString& protagonist_id) {
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader || protagonist_id.isEmpty()) return {};
    const json::object config = loader->load_protagonists();
    // Returned as a copy because config is local. It is empty when the loader, the id or the entry
    // is missing, so callers test empty().
    return rec::object(rec::object(config, "protagonists"), rec::str(protagonist_id));
}

// Layers the record: defaults first, then the preferred language, then the protagonist's apps,
// starter chats and wallpaper, then migration. It only returns the JSON; storing it is up to the
// caller.
json::object GameState::build_fresh_record(const QString& protagonist_id) const {
    json::object record = PD::make_default();
    // get_object() does not check the type, so make_default() has to provide the variables as an
    // object.
    json::object& vars = record[PD::VARIABLES].get_object();
    if (UserPreferences* prefs = PlatformContext::user_preferences()) {
        const QString language = prefs->get_language();
        // The preferred language replaces a default, unlike the entries below, which are added
        // only where the key is absent.
        if (!language.isEmpty()) vars["settings:language"] = rec::str(language);
    }

    const json::object entry = protagonist_entry(protagonist_id);
    if (!entry.empty()) {
        for (const auto& app : rec::array(entry, "initial_apps_unlocked")) {
            const std::string key = "app_unlocked:" + rec::str(rec::text_of(app));
            if (!vars.if_contains(sv(key))) vars[sv(key)] = true;
        }
        // Starter chats carry the clock at the moment the record is built.
        const std::string stamp = rec::str(current_game_time);
        const QStringList starters =
            _collaborators.starter_dialogue_ids ? _collaborators.starter_dialogue_ids(protagonist_id) : QStringList();
        for (const auto& id : starters) {
            const std::string key = "dialogue_unlocked:" + rec::str(id);
            // The value is a time and not a flag: with the clock at 09:30, starter chat c1 gets
            // dialogue_unlocked:c1 = "09:30".
            if (!vars.if_contains(sv(key))) vars[sv(key)] = stamp;
        }
        const QString wallpaper = rec::text(entry, "default_wallpaper");
        if (!wallpaper.isEmpty() && !vars.if_contains("settings:wallpaper_asset")) {
            vars["settings:wallpaper_asset"] = rec::str(wallpaper_asset_id(wallpaper));
        }
    }
    PD::migrate(record);
    return record;
}

// ---------------------------------------------------------------- story variables

json::value GameState::get_variable(const QString& key, const json::value& fallback) const {
    const json::value* v = find_variable(rec::str(key));
    return v ? *v : fallback;
}

// The pointer leads into the record itself and should be used before the next write;
// get_variable() returns a copy.
const json::value* GameState::find_variable(std::string_view key) const {
    const StoryRecord* r = current_record();
    return r ? r->variables.find(key) : nullptr;
}

json::value GameState::get_variable_of(const QString& protagonist_id, const QString& key,
                                       const json::value& fallback) const {
    // Reads another protagonist's record without switching to it. A missing record and a missing
    // key both give the fallback.
    const StoryRecord* r = record_of(rec::str(protagonist_id));
    const json::value* v = r ? r->variables.find(rec::str(key)) : nullptr;
    return v ? *v : fallback;
}

void GameState::for_each_variable(const std::function<void(std::string_view, const json::value&)>& fn) const {
    if (const StoryRecord* r = current_record()) r->variables.for_each([&](const std::string& k, const json::value& v) { fn(k, v); });
}

SharedMap<json::value> GameState::variables_snapshot() const {
    const StoryRecord* r = current_record();
    // Returned by value: writes made to the record afterwards do not appear in the snapshot.
    return r ? r->variables : SharedMap<json::value>();
}

// Without a selected protagonist the write is dropped. An equal value does not count as a story
// change, yet the gallery mirror and the signal still run.
void GameState::set_variable(const QString& key, const json::value& value) {
    StoryRecord* r = current_record();
    if (!r) return;
    const std::string k = rec::str(key);
    json::value& stored = r->variables.edit(k);
    if (stored != value) {
        stored = value;
        story_changed();
    }

    // Gallery keys are mirrored into the persistent part, which rewinds never roll back.
    const std::string_view pu = PD::KEY_GALLERY_UNLOCKED;
    const std::string_view pc = PD::KEY_GALLERY_COLLECTED;
    const std::string_view ps = PD::KEY_GALLERY_SOURCE;
    auto mirror_flag = [&](std::string_view prefix, const char* map_name) {
        const std::string id = k.substr(prefix.size());
        // A key that is nothing but the prefix names no item and is ignored.
        if (id.empty()) return;
        json::object& map = PD::ensure_object(r->persistent(), map_name);
        // Only a boolean true sets the mark. With the unlocked prefix followed by photo7, true
        // stores photo7 in the persistent map, while false, null or the number 1 removes it.
        if (value.is_bool() && value.get_bool()) {
            map[sv(id)] = true;
        } else {
            rec::erase(map, id);
        }
    };
    if (k.starts_with(pu)) {
        mirror_flag(pu, PD::GALLERY_UNLOCKED);
    } else if (k.starts_with(pc)) {
        mirror_flag(pc, PD::GALLERY_COLLECTED);
    } else if (k.starts_with(ps)) {
        const std::string asset = k.substr(ps.size());
        if (!asset.empty()) {
            json::object& sources = PD::ensure_object(r->persistent(), PD::GALLERY_SOURCES);
            const std::string text = rec::str(rec::text_of(value));
            // An empty text means that the source is no longer known, so the entry is removed
            // instead of being stored blank.
            if (text.empty()) {
                rec::erase(sources, asset);
            } else {
                sources[sv(asset)] = text;
            }
        }
    }
    // Sent after the mirror is updated, so a listener finds the variable and the persistent part
    // in agreement.
    emit state_changed({key});
}

// ---------------------------------------------------------------- clock

int GameState::get_narrative_day() const {
    const StoryRecord* r = current_record();
    // Day numbers stay in 0 .. INT_MAX whatever a file holds.
    return r ? int(std::clamp<qint64>(rec::integer(r->fields, PD::NARRATIVE_DAY, 0), 0, std::numeric_limits<int>::max())) : 0;
}

// Moves the clock and, where allowed, the day. A time earlier than the previous one counts as the
// next day: going from 23:50 to 00:10 turns day 3 into day 4, while 09:00 to 09:30 leaves it.
// Blank text is ignored.
void GameState::set_game_time(const QString& text, bool allow_day_rollover, int day_override) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    StoryRecord* r = current_record();
    const QString previous = current_game_time;
    const qint64 day_before = r ? rec::integer(r->fields, PD::NARRATIVE_DAY, 0) : 0;
    if (r && !previous.isEmpty() && previous != t && allow_day_rollover) {
        const int before = GameTime::minute_value(previous);
        const int after = GameTime::minute_value(t);
        // If either time cannot be read as minutes, there is nothing to compare and the day stays.
        if (before != GameTime::NO_VALUE && after != GameTime::NO_VALUE && after < before) {
            // Starts from the clamped day and stops at INT_MAX, so the count cannot overflow.
            r->fields[PD::NARRATIVE_DAY] = std::min<qint64>(qint64(get_narrative_day()) + 1, std::numeric_limits<int>::max());
        }
    }
    // Applied after the rollover and in place of it: with an override of 7, a rollover from 3 to 4
    // still ends at 7. A negative value means no override.
    if (r && day_override >= 0) r->fields[PD::NARRATIVE_DAY] = day_override;
    // The day is compared as well, since an override can change it while the time text stays the
    // same.
    if (previous != t || (r && rec::integer(r->fields, PD::NARRATIVE_DAY, 0) != day_before)) story_changed();
    // The clock moves even when nobody is selected; only the record and the scheduled tick are
    // skipped then.
    current_game_time = t;
    if (r) {
        r->fields[PD::GAME_TIME] = rec::str(t);
        // Runs once the clock and the record both hold the new time, so what falls due now sees
        // it.
        if (_collaborators.tick_scheduled) _collaborators.tick_scheduled(t);
    }
    emit state_changed({});
}

// ---------------------------------------------------------------- nodes, sessions, history

void GameState::mark_node_completed(const QString& dialogue_id, const QString& node_id, int group_index) {
    if (!current_record()) return;
    _mark_node_completed(dialogue_id, rec::str(dialogue_id), rec::str(node_id), group_index);
}

void GameState::record_node_entry(const QString& dialogue_id, const QString& node_id, int session_group) {
    record_node_entry(dialogue_id, node_id, rec::str(dialogue_id), rec::str(node_id), session_group);
}

void GameState::record_node_entry(const QString& dialogue_id, const QString& node_id, std::string_view d,
                                  std::string_view n, int session_group) {
    if (!current_record()) return;
    // Completion is recorded first because the session step ends in an autosave, which then
    // includes both. The history entry gets group -1; session_group goes only into the session.
    _mark_node_completed(dialogue_id, d, n, -1);
    if (!dialogue_id.isEmpty() && !node_id.isEmpty()) _set_dialogue_session(d, n, false, session_group);
}

void GameState::_mark_node_completed(const QString& dialogue_id, std::string_view d, std::string_view n,
                                     int group_index) {
    // The caller must have checked that a protagonist is selected, since the record is
    // dereferenced below without a test.
    _record_timeline(d, n, true);
    StoryRecord& r = *current_record();

    // A second visit adds nothing to the visited nodes and is no story change by itself, but it
    // still gets its own history entry below.
    if (r.completed_nodes.edit(d).add(n)) story_changed();

    json::value& counter = r.fields[PD::HISTORY_SEQ];
    // The counter is a field of its own and not read off the last entry, so trimming the history
    // does not by itself make old numbers come round again.
    const qint64 seq = rec::next_counter(rec::to_integer(counter, 0));
    counter = seq;
    // Entries of one dialogue share its id.
    if (!_history_dialogue || _history_dialogue->get_string() != sv(d)) {
        // A new shared value is made, and the old one left alone, because earlier entries still
        // point to it.
        _history_dialogue = std::make_shared<const json::value>(json::string(sv(d)));
    }
    HistoryEntry entry;
    entry.dialogue = _history_dialogue;
    entry.node = json::string(sv(n));
    entry.seq = seq;
    entry.group = group_index;
    r.history.append(std::move(entry));

    // A spy flow's storage id names no dialogue file: no promotion for it.
    if (!SpyStorageId::is_storage_id(dialogue_id)) promote_main_chat(r, dialogue_id, n);
    // The empty list names no key: listeners have to read again whatever they depend on.
    emit state_changed({});
}

// Points timeline:main_chat at this dialogue when its meta has is_main or when the node just
// entered has timeline_anchor. In all other cases the previous main chat stays.
void GameState::promote_main_chat(StoryRecord& record, const QString& dialogue_id, std::string_view node_id) {
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader) return;
    // What the dialogue file says is read once per dialogue and protagonist, not per node:
    // the facts keep the file (shared with the content cache) and read its nodes in place.
    QHash<QString, ChatFacts>& of_protagonist = _chat_facts[current_protagonist_id];
    // Facts are kept per protagonist because the loader is asked for the dialogue on behalf of one
    // and may answer differently for another.
    auto it = of_protagonist.find(dialogue_id);
    if (it == of_protagonist.end()) {
        ChatFacts facts;
        facts.file = loader->load_dialogue_shared(dialogue_id, current_protagonist_id);
        // Points into the file that facts.file keeps alive. Moving the facts into the table moves
        // the handle, not the file, so the pointer stays good.
        facts.nodes = &rec::object(*facts.file, "nodes");
        facts.is_main = rec::flag(rec::object(*facts.file, "meta"), "is_main");
        it = of_protagonist.insert(dialogue_id, std::move(facts));
    }
    // An empty result is remembered too, so the loader is not asked again at every node until
    // content_changed clears the facts.
    if (it->file->empty()) return;
    const json::value* node = rec::find(*it->nodes, node_id);
    if (!node) return;
    if (it->is_main || (node->is_object() && rec::flag(node->get_object(), "timeline_anchor"))) {
        // The bulk state_changed of the node completion announces this key as well.
        json::value& stored = record.variables.edit("timeline:main_chat");
        const json::value promoted = json::string(rec::str(dialogue_id));
        if (stored != promoted) {
            stored = promoted;
            story_changed();
        }
    }
}

bool GameState::is_node_completed(const QString& dialogue_id, const QString& node_id) const {
    const StoryRecord* r = current_record();
    if (!r) return false;
    const VisitedNodes* nodes = r->completed_nodes.find(rec::str(dialogue_id));
    return nodes && nodes->contains(rec::str(node_id));
}

QStringList GameState::get_completed_node_ids(const QString& dialogue_id) const {
    const StoryRecord* r = current_record();
    if (!r) return {};
    const VisitedNodes* nodes = r->completed_nodes.find(rec::str(dialogue_id));
    if (!nodes) return {};
    // When other is set it takes the place of the ordered list, which is then not consulted.
    if (nodes->other) return rec::text_list(*nodes->other);
    QStringList out;
    out.reserve(nodes->order.size());
    nodes->order.for_each([&](const json::value& v) { out << rec::text_of(v); });
    return out;
}

void GameState::set_dialogue_session(const QString& dialogue_id, const QString& node_id, bool ended, int group_index) {
    if (!current_record() || dialogue_id.isEmpty() || node_id.isEmpty()) return;
    _set_dialogue_session(rec::str(dialogue_id), rec::str(node_id), ended, group_index);
}

// A session holds the node, the ended flag and, only when the index is not negative, the group.
// Storing it also makes a running dialogue the current one.
void GameState::_set_dialogue_session(std::string_view d, std::string_view n, bool ended, int group_index) {
    StoryRecord* r = current_record();
    if (!r) return;
    json::value& stored = r->dialogue_sessions.edit(d);
    // Every node entry writes its session: a session of the same shape is updated in place.
    json::object* same = stored.if_object();
    // The number of keys the new session needs. Going from a group node to one without a group
    // changes it from three to two, so the old object does not fit and is rebuilt.
    const size_t keys = group_index >= 0 ? 3 : 2;
    if (same && same->size() == keys) {
        // The keys are addressed by position, which relies on the insertion order used below:
        // node, ended, group_index. Their names are checked first, and a mismatch leads to a
        // rebuild. Change the two places together.
        auto it = same->begin();
        if (it[0].key() != "node" || !it[0].value().is_string() || it[1].key() != "ended" ||
            (keys == 3 && it[2].key() != "group_index")) {
            same = nullptr;
        } else {
            it[0].value().get_string().assign(sv(n));
            it[1].value() = ended;
            if (keys == 3) it[2].value() = group_index;
        }
    } else {
        same = nullptr;
    }
    if (!same) {
        json::object session(3);
        session["node"] = sv(n);
        session["ended"] = ended;
        if (group_index >= 0) session["group_index"] = group_index;
        stored = std::move(session);
    }
    // An ended session leaves the field alone, so it goes on naming the last dialogue that was
    // written as running.
    if (!ended) {
        json::value& current = r->fields[PD::CURRENT_DIALOGUE_ID];
        if (!current.is_string() || current.get_string() != sv(d)) current = sv(d);
    }
    // Every session write requests a save, so changes that belong with it should be made before
    // this call.
    autosave();
}

json::object GameState::get_dialogue_session(const QString& dialogue_id) const {
    const StoryRecord* r = current_record();
    if (!r) return {};
    const json::value* v = r->dialogue_sessions.find(rec::str(dialogue_id));
    // A stored value that is not an object is treated as no session.
    return (v && v->is_object()) ? v->get_object() : json::object();
}

void GameState::set_choice_taken(const QString& dialogue_id, const QString& node_id, const QString& next_id) {
    StoryRecord* r = current_record();
    if (!r || dialogue_id.isEmpty() || node_id.isEmpty() || next_id.isEmpty()) return;
    // The key joins both ids: choosing n6 at node n5 of chat1 stores "chat1:n5" = "n6". A later
    // choice at the same node replaces the earlier one.
    r->choices_taken.set(rec::str(dialogue_id + QChar(u':') + node_id), json::string(rec::str(next_id)));
}

QString GameState::get_choice_taken(const QString& dialogue_id, const QString& node_id) const {
    const StoryRecord* r = current_record();
    if (!r) return {};
    const json::value* v = r->choices_taken.find(rec::str(dialogue_id + QChar(u':') + node_id));
    return v ? rec::text_of(*v) : QString();
}

// Drops what came after max_seq and keeps the entry that carries that number. If the whole list
// proves ordered, cutting the tail is enough; otherwise the entries are filtered one by one.
void GameState::trim_history_after_seq(qint64 max_seq) {
    StoryRecord* r = current_record();
    if (!r) return;
    // Entries are in sequence order as the game writes them: the kept ones are a prefix.
    qsizetype prefix = 0;
    bool ordered = true;
    qint64 last = std::numeric_limits<qint64>::min();
    for (qsizetype i = 0; i < r->history.size(); ++i) {
        const HistoryEntry& e = r->history.at(i);
        if (!e.is_record()) {
            ordered = false;
            break;
        }
        const qint64 seq = e.sequence();
        // Equal numbers still count as ordered; only a falling number, or an entry that is no
        // record, forces the filter.
        if (seq < last) {
            ordered = false;
            break;
        }
        last = seq;
        // With numbers 1, 2, 5, 8 and max_seq 5, prefix ends at 3 and the cut leaves 1, 2, 5.
        if (seq <= max_seq) prefix = i + 1;
    }
    if (ordered) {
        r->history.truncate(prefix);
        return;
    }
    SharedList<HistoryEntry> kept;
    r->history.for_each([&](const HistoryEntry& e) {
        // Entries that are not records have no number to compare and are dropped on this path,
        // whatever max_seq is.
        if (e.is_record() && e.sequence() <= max_seq) kept.append(e);
    });
    r->history = std::move(kept);
}

qint64 GameState::latest_history_seq(const QString& dialogue_id) const {
    const StoryRecord* r = current_record();
    if (!r) return 0;
    qint64 best = 0;
    r->history.for_each([&](const HistoryEntry& e) {
        // Takes the largest number instead of stopping at the last match, because a loaded history
        // need not be in order. Zero means the dialogue has no entry.
        if (e.is_record() && e.dialogue_id() == dialogue_id) best = std::max(best, e.sequence());
    });
    return best;
}

// ---------------------------------------------------------------- timeline memory

void GameState::record_timeline_node(const QString& dialogue_id, const QString& node_id, bool visited) {
    _record_timeline(rec::str(dialogue_id), rec::str(node_id), visited);
}

// Remembers the highest rank a node has reached, apart from the visited nodes and the history.
// Missing ids or no protagonist leave it untouched.
void GameState::_record_timeline(std::string_view dialogue_id, std::string_view node_id, bool visited) {
    if (dialogue_id.empty() || node_id.empty()) return;
    StoryRecord* r = current_record();
    if (!r) return;
    const json::value* free_jump = r->variables.find("settings:timeline_free_jump");
    // While free jumping is switched on, nothing is added and the memory stays as it was.
    if (free_jump && free_jump->is_bool() && free_jump->get_bool()) return;
    // Rank 1 is a node that is known, 2 one that was visited. Ranks only rise: reporting a visited
    // node again with visited = false leaves it at 2.
    const qint64 rank = visited ? 2 : 1;
    r->persistent();
    NodeRanks& nodes = r->timeline_discovered.edit(dialogue_id);
    if (nodes.other) {
        // Data held in another form cannot take ranks, so it is discarded and the dialogue starts
        // from an empty set.
        nodes.other.reset();
        nodes.ranks.clear();
    }
    // A node already at its rank is only read (no copy of a part a snapshot shares).
    if (const json::value* seen = nodes.ranks.find(node_id); seen && rec::to_integer(*seen, 0) >= rank) return;
    json::value& stored = nodes.ranks.edit(node_id);
    if (rec::to_integer(stored, 0) < rank) stored = rank;
}

json::object GameState::get_timeline_discovered() const {
    const StoryRecord* r = current_record();
    if (!r) return {};
    json::object out;
    r->timeline_discovered.for_each([&](const std::string& k, const NodeRanks& v) { out.emplace(sv(k), v.to_json()); });
    return out;
}

// ---------------------------------------------------------------- protagonist configuration

QString GameState::get_current_protagonist_display_name() const {
    if (current_protagonist_id.isEmpty()) return {};
    const json::object entry = protagonist_entry(current_protagonist_id);
    const QString name = rec::text(entry, "display_name");
    // A protagonist without a configured name is shown by its id.
    return name.isEmpty() ? current_protagonist_id : name;
}

void GameState::apply_story_start_if_configured(const QString& protagonist_id) {
    if (protagonist_id.isEmpty()) return;
    // The object can be destroyed before the next frame comes; the QPointer is null by then and
    // the start is skipped.
    QPointer<GameState> self(this);
    const QString id = protagonist_id;
    // During start() the dialogue and story managers have not been started yet, so the beginning
    // waits a frame for Engine::start() to finish. Without a clock it does not run.
    if (Clock* clock = PlatformContext::clock()) {
        clock->next_frame(this, [self, id] {
            if (self) self->run_story_start(id);
        });
    }
}

void GameState::run_story_start(const QString& protagonist_id) {
    if (!StoryContext::content_loader()) return;
    const json::object entry = protagonist_entry(protagonist_id);
    // Refers into entry, so entry has to stay a named local for as long as start is used.
    const json::object& start = rec::object(entry, "story_start");
    const QString kind = rec::text(start, "kind", QStringLiteral("none"));
    // A missing kind reads as "none". Without auto_begin the configured start is left for
    // something else to trigger.
    if (start.empty() || kind == QLatin1String("none") || !rec::flag(start, "auto_begin")) return;
    QString target = rec::text(start, "target");
    if (kind == QLatin1String("dialogue")) target = DialogueGraph::normalize_dialogue_id(target);
    if (target.isEmpty()) {
        qWarning("GameState: story_start for '%s' has auto_begin but empty target", qUtf8Printable(protagonist_id));
        return;
    }
    if (kind == QLatin1String("dialogue")) {
        // The main chat is set before the unlock because the unlocked dialogue may begin at once
        // and read it.
        set_variable(QStringLiteral("timeline:main_chat"), json::value(rec::str(target)));
        if (_collaborators.unlock_dialogue_auto_start) {
            _collaborators.unlock_dialogue_auto_start(target);
        }
    } else if (kind == QLatin1String("email")) {
        // The variable is the lasting record of the unlock; the callback only adds the follow-up
        // steps and may be absent.
        set_variable(QStringLiteral("email_unlocked:") + target, true);
        if (_collaborators.on_mail_unlocked) _collaborators.on_mail_unlocked(target);
    } else if (kind == QLatin1String("spy")) {
        set_variable(QStringLiteral("spy_unlocked:") + target, true);
    } else {
        qWarning("GameState: unknown story_start.kind '%s' for %s", qUtf8Printable(kind), qUtf8Printable(protagonist_id));
    }
}


// ---------------------------------------------------------------- offsets and relation bars

void GameState::set_global_offset(const QString& key, qint64 offset) {
    StoryRecord* r = current_record();
    if (!r) return;
    json::value& stored = PD::ensure_object(r->fields, PD::GLOBAL_OFFSETS)[rec::str(key)];
    // A new key starts as null, which differs from any number, so even setting it to 0 counts as a
    // story change the first time.
    if (stored != json::value(offset)) story_changed();
    stored = offset;
    emit state_changed({});
}

qint64 GameState::get_global_offset(const QString& key) const {
    const StoryRecord* r = current_record();
    return r ? rec::integer(rec::object(r->fields, PD::GLOBAL_OFFSETS), rec::str(key), 0) : 0;
}

void GameState::register_relation_bar_def(const QString& name_space, const json::object& def) {
    RelationBarDefs::register_def(*this, name_space, def);
}

json::array GameState::get_relation_bar_defs(const QString& character_id) const {
    return RelationBarDefs::defs_for(*this, character_id);
}

QString GameState::title_case(const QString& key) { return RelationBarDefs::title_case(key); }

// ---------------------------------------------------------------- protagonist switch and resets

void GameState::runtime_reset(bool keep_chat_resumable) {
    if (StoryContext::dialogue_manager() && _collaborators.end_active_dialogue) {
        _collaborators.end_active_dialogue(!keep_chat_resumable);
    }
    if (_collaborators.clear_story_runtime) _collaborators.clear_story_runtime();
    if (_collaborators.clear_notifications) _collaborators.clear_notifications();
}

// Saves the outgoing protagonist, stops what is running, then selects the new one and announces
// it. An empty id or the one already selected does nothing.
void GameState::switch_protagonist(const QString& protagonist_id) {
    if (protagonist_id.isEmpty() || protagonist_id == current_protagonist_id) return;
    // The outgoing record takes the clock with it, so that read_clock_from_record() can restore it
    // when the player returns.
    if (StoryRecord* old = current_record()) old->fields[PD::GAME_TIME] = rec::str(current_game_time);
    if (!current_protagonist_id.isEmpty()) _slots->autosave_and_wait(DEFAULT_SLOT);
    // A chat running in the background stays resumable for when the player comes back.
    runtime_reset(true);

    // From here on current_record() means the new protagonist. The reset above has to come first,
    // because a dialogue that ends writes into the current record.
    current_protagonist_id = protagonist_id;
    const std::string id = rec::str(protagonist_id);
    if (!has_record(protagonist_id)) put_record(id, StoryRecord::from_json(build_fresh_record(protagonist_id)));
    StoryRecord& record = *current_record();
    record.mirror_variables_to_persistent();
    record.mirror_persistent_to_variables();
    story_changed();
    // Taken before the notifications are loaded and the signal is sent, so both meet the new
    // protagonist's time.
    read_clock_from_record();
    if (_collaborators.load_notifications) {
        _collaborators.load_notifications(protagonist_id);
    }
    emit protagonist_changed(protagonist_id);

    // The protagonist's wallpaper is applied on every switch.
    const QString wallpaper = wallpaper_asset_id(rec::text(protagonist_entry(protagonist_id), "default_wallpaper"));
    // Overwrites the wallpaper held in the record; a protagonist without a default keeps the
    // stored one.
    if (!wallpaper.isEmpty()) current_record()->variables.set("settings:wallpaper_asset", json::string(rec::str(wallpaper)));
    emit state_changed({});
    // Comes last so that the file also contains the wallpaper set just above.
    _slots->autosave_and_wait(DEFAULT_SLOT);
}

qint64 GameState::reset_serial(const QString& protagonist_id) const {
    const StoryRecord* r = record_of(rec::str(protagonist_id));
    // An unknown protagonist and a negative stored value both read as 0.
    return r ? std::max<qint64>(0, rec::integer(r->fields, PD::RESET_SERIAL, 0)) : 0;
}

// Starts the current protagonist's story over in two phases: the new record is saved while it
// briefly stands in for the old one, and it replaces the old one for good only if that succeeded.
// False means that the old story is still in place. With autosave off, nothing is written and the
// reset happens in memory.
bool GameState::reset_protagonist_narrative(bool clear_gallery) {
    StoryRecord* r = current_record();
    if (!r) return false;
    const QString id = current_protagonist_id;

    // The new record is built aside: the settings, and the gallery records when kept.
    StoryRecord fresh = StoryRecord::from_json(build_fresh_record(id));
    r->variables.for_each([&](const std::string& k, const json::value& v) {
        // The player's settings win over the values build_fresh_record() has just put in.
        if (k.starts_with("settings:")) fresh.variables.set(k, v);
    });
    if (!clear_gallery) {
        const json::object kept = r->persistent();
        json::object& p = fresh.persistent();
        for (const char* name : {PD::GALLERY_UNLOCKED, PD::GALLERY_COLLECTED, PD::GALLERY_SOURCES}) {
            p[name] = rec::object(kept, name);
        }
        // The new variables hold no gallery marks yet, so they are filled in from the persistent
        // part just restored.
        fresh.mirror_persistent_to_variables();
    }
    fresh.fields[PD::GAME_TIME] = DEFAULT_TIME;
    fresh.fields[PD::NARRATIVE_DAY] = 0;
    // A fresh record knows nothing of earlier resets, so the count is carried over by hand: 2
    // becomes 3.
    fresh.fields[PD::RESET_SERIAL] = reset_serial(id) + 1;

    // Committed by the autosave slot first; a failed write leaves everything as it was.
    const std::string key = rec::str(id);
    // From here until it is put back, old is the only copy of the running story, so nothing in
    // between may return early.
    StoryRecord old = std::move(*r);
    // Copied and not moved, because fresh is needed again for the final replacement.
    put_record(key, fresh);
    const bool written = autosave_enabled ? save_game(DEFAULT_SLOT) : true;
    put_record(key, std::move(old));
    if (!written) {
        qWarning("GameState: narrative reset not written, nothing changed: %s", qUtf8Printable(_last_save_error));
        return false;
    }

    // The running dialogue ends into the old record, which is then replaced; its own
    // autosave would write the old story over the committed one.
    const bool was_enabled = autosave_enabled;
    autosave_enabled = false;
    runtime_reset(false);
    // Goes back to its earlier value and not simply to true, since autosave may have been off.
    autosave_enabled = was_enabled;
    put_record(key, std::move(fresh));
    story_changed();
    current_game_time = QString::fromLatin1(DEFAULT_TIME);
    // The emptied notifications file follows the committed slot. Until it is written, the old
    // file names the previous reset count and is not read back with the new story.
    if (autosave_enabled && _collaborators.save_notifications) {
        _collaborators.save_notifications(id);
    }

    // Queued for the next frame, so listeners called directly by the signal below see the emptied
    // story before it begins again.
    apply_story_start_if_configured(id);
    emit state_changed({});
    return true;
}

void GameState::read_clock_from_record() {
    const StoryRecord* r = current_record();
    const QString t = r ? rec::text(r->fields, PD::GAME_TIME) : QString();
    // A record without a time starts at the default clock.
    current_game_time = t.isEmpty() ? QString::fromLatin1(DEFAULT_TIME) : t;
}

// ---------------------------------------------------------------- checkpoints (Checkpoints)

void GameState::save_checkpoint(const QString& dialogue_id, const QString& node_id, const json::array& options) {
    _checkpoints->save(dialogue_id, node_id, options);
}

const json::array& GameState::get_checkpoints() const {
    if (!current_record()) return rec::empty_array();
    // Read through the JSON view, so the reference lasts only until that view is rebuilt.
    return rec::array(rec::object(records(), rec::str(current_protagonist_id)), PD::CHECKPOINTS);
}

int GameState::find_checkpoint_index(const QString& dialogue_id, const QString& node_id) const {
    return _checkpoints->find_index(dialogue_id, node_id);
}

QString GameState::get_last_checkpoint_node_for_dialogue(const QString& dialogue_id) const {
    return _checkpoints->last_node_for_dialogue(dialogue_id);
}

json::object GameState::rewind_to_checkpoint(int index) { return _checkpoints->rewind_to(index); }

json::object GameState::rewind_last_checkpoint() { return _checkpoints->rewind_last(); }

void GameState::clear_checkpoints() { _checkpoints->clear(); }

void GameState::_restore_variables(const json::object& snapshot) {
    // The JSON form is converted first, so both overloads end in the same restore.
    _checkpoints->restore_variables(StoryRecord::map_from_json(snapshot));
}

void GameState::_restore_variables(const SharedMap<json::value>& snapshot) { _checkpoints->restore_variables(snapshot); }

bool GameState::jump_to_dialogue_node(const QString& dialogue_id, const QString& node_id, int group_index) {
    return _checkpoints->jump_to_dialogue_node(dialogue_id, node_id, group_index);
}

bool GameState::jump_to_unlocked_node(const QString& dialogue_id, const QString& node_id, int group_index) {
    return _checkpoints->jump_to_unlocked_node(dialogue_id, node_id, group_index);
}

bool GameState::jump_to_node_without_rewind(const QString& dialogue_id, const QString& node_id, int group_index) {
    // Runs the same code as jump_to_unlocked_node(), so a change there applies to this call too.
    return _checkpoints->jump_to_unlocked_node(dialogue_id, node_id, group_index);
}

QString GameState::save_node_for(const json::object& dialogue, const QString& target_id) {
    return Checkpoints::save_node_for(dialogue, target_id);
}

// ---------------------------------------------------------------- saves (SaveSlots)

QString GameState::save_path(int slot) { return SaveSlots::path(slot); }

// Returns once the write is finished, with its result; reset_protagonist_narrative() depends on
// that to decide whether to go on.
bool GameState::save_game(int slot) { return _slots->save_and_wait(slot); }

// Code that needs the file on disk follows this with wait_for_saves(), as the close handler does.
bool GameState::autosave(int slot) { return _slots->autosave(slot); }

void GameState::wait_for_saves() { _slots->wait(); }

// Every outcome other than Loaded gives false, a refused file included.
bool GameState::load_game(int slot) { return _slots->load(slot, false) == SaveSlots::LoadOutcome::Loaded; }

json::object GameState::get_save_info(int slot) const { return _slots->info(slot); }

bool GameState::delete_save_slot(int slot) { return _slots->remove(slot); }

bool GameState::delete_all_save_slots() {
    bool any = false;
    // The call stands to the left of || so that it runs for each slot; the other way round, the
    // loop would stop deleting after the first success. Slot 0, the autosave, is included.
    for (int slot = 0; slot <= 2; ++slot) any = delete_save_slot(slot) || any;
    return any;
}
