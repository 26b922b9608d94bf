#include "core/game_state.h"

#include "core/content_loader.h"
#include "core/engine.h"
#include "core/game_time.h"
#include "core/notification_manager.h"
#include "core/protagonist_data.h"
#include "core/story_manager.h"
#include "platform/user_preferences.h"

#include <QPointer>
#include <QtDebug>

using PD = ProtagonistData;

namespace {

const QString kChatsPrefix = QStringLiteral("chats/");
const QString kAssetPrefix = QStringLiteral("asset:");

json::string_view sv(const std::string& s) { return json::string_view(s.data(), s.size()); }

// A chat's DialogueId: "chats/" and the file stem; "" stays "".
QString normalize_dialogue_id(const QString& raw) {
    const QString t = raw.trimmed();
    if (t.isEmpty()) return t;
    return t.startsWith(kChatsPrefix) ? t : kChatsPrefix + t;
}

// The chats a protagonist starts with: every starter_dialogues entry, then the story start's
// target when its kind is "dialogue"; normalised, without empty ids or repeats.
QStringList starter_dialogue_ids(const json::object& entry) {
    QStringList out;
    auto add = [&](const QString& raw) {
        const QString id = normalize_dialogue_id(raw);
        if (!id.isEmpty() && !out.contains(id)) out << id;
    };
    for (const auto& v : rec::array(entry, "starter_dialogues")) add(rec::text_of(v));
    const json::object& start = rec::object(entry, "story_start");
    if (rec::text(start, "kind", QStringLiteral("none")) == QLatin1String("dialogue")) {
        const json::value* target = rec::find(start, "target");
        if (target) add(rec::text_of(*target));
    }
    return out;
}

// The asset id of a wallpaper reference: the text after "asset:" when it begins with it.
QString wallpaper_asset_id(const QString& value) {
    return value.startsWith(kAssetPrefix) ? value.mid(kAssetPrefix.size()) : value;
}

}  // namespace

GameState::GameState(QObject* parent) : QObject(parent) {}

GameState::~GameState() = default;

void GameState::start() {
    // Fresh records for every configured protagonist, then the default protagonist.
    _records = json::object();
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return;
    const json::object config = loader->load_protagonists();
    if (config.empty()) return;
    for (const auto& kv : rec::object(config, "protagonists")) {
        const QString id = rec::qs(kv.key());
        _records[kv.key()] = build_fresh_record(id);
    }
    const QString first = rec::text(config, "default_protagonist");
    if (first.isEmpty()) return;
    if (!has_record(first)) _records[rec::str(first)] = build_fresh_record(first);
    current_protagonist_id = first;
    current_game_time = rec::text(get_current_data(), PD::GAME_TIME);
    if (current_game_time.isEmpty()) current_game_time = QString::fromLatin1(DEFAULT_TIME);
    // The protagonist who becomes current brings back the notifications of an earlier game.
    if (NotificationManager* nm = Engine::notification_manager()) nm->load_notifications(first);
    emit protagonist_changed(first);
    emit state_changed({});
    Engine* engine = Engine::instance();
    if (!engine || engine->config().load_autosave) apply_story_start_if_configured(first);
}

// ---------------------------------------------------------------- records

json::object* GameState::current_record() {
    if (current_protagonist_id.isEmpty()) return nullptr;
    json::value* v = _records.if_contains(rec::str(current_protagonist_id));
    return (v && v->is_object()) ? &v->get_object() : nullptr;
}

const json::object* GameState::current_record() const {
    return const_cast<GameState*>(this)->current_record();
}

const json::object& GameState::get_current_data() const {
    const json::object* r = current_record();
    if (!r) {
        qWarning("GameState: no protagonist selected");
        return rec::empty_object();
    }
    return *r;
}

bool GameState::has_record(const QString& protagonist_id) const {
    const json::value* v = _records.if_contains(rec::str(protagonist_id));
    return v && v->is_object();
}

QStringList GameState::protagonist_ids() const {
    QStringList out;
    for (const auto& kv : _records) out << rec::qs(kv.key());
    return out;
}

json::object GameState::protagonist_entry(const QString& protagonist_id) {
    ContentLoader* loader = Engine::content_loader();
    if (!loader || protagonist_id.isEmpty()) return {};
    const json::object config = loader->load_protagonists();
    return rec::object(rec::object(config, "protagonists"), rec::str(protagonist_id));
}

json::object GameState::build_fresh_record(const QString& protagonist_id) const {
    json::object record = PD::make_default();
    json::object& vars = record[PD::VARIABLES].get_object();
    if (UserPreferences* prefs = Engine::user_preferences()) {
        const QString language = prefs->get_language();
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
        for (const auto& id : starter_dialogue_ids(entry)) {
            const std::string key = "dialogue_unlocked:" + rec::str(id);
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
    const json::object* r = current_record();
    if (!r) return fallback;
    const json::value* v = rec::find(rec::object(*r, PD::VARIABLES), rec::str(key));
    return v ? *v : fallback;
}

void GameState::set_variable(const QString& key, const json::value& value) {
    json::object* r = current_record();
    if (!r) return;
    const std::string k = rec::str(key);
    PD::ensure_object(*r, PD::VARIABLES)[sv(k)] = value;

    // Gallery keys are mirrored into the persistent part, which rewinds never roll back.
    const std::string_view pu = PD::KEY_GALLERY_UNLOCKED;
    const std::string_view pc = PD::KEY_GALLERY_COLLECTED;
    const std::string_view ps = PD::KEY_GALLERY_SOURCE;
    auto mirror_flag = [&](std::string_view prefix, const char* map_name) {
        const std::string id = k.substr(prefix.size());
        if (id.empty()) return;
        json::object& map = PD::ensure_object(PD::persistent(*r), map_name);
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
            json::object& sources = PD::ensure_object(PD::persistent(*r), PD::GALLERY_SOURCES);
            const std::string text = rec::str(rec::text_of(value));
            if (text.empty()) {
                rec::erase(sources, asset);
            } else {
                sources[sv(asset)] = text;
            }
        }
    }
    emit state_changed({key});
}

// ---------------------------------------------------------------- clock

int GameState::get_narrative_day() const {
    const json::object* r = current_record();
    return r ? int(rec::integer(*r, PD::NARRATIVE_DAY, 0)) : 0;
}

void GameState::set_game_time(const QString& text, bool allow_day_rollover, int day_override) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    json::object* r = current_record();
    const QString previous = current_game_time;
    if (r && !previous.isEmpty() && previous != t && allow_day_rollover) {
        const int before = GameTime::minute_value(previous);
        const int after = GameTime::minute_value(t);
        if (before != GameTime::NO_VALUE && after != GameTime::NO_VALUE && after < before) {
            (*r)[PD::NARRATIVE_DAY] = rec::integer(*r, PD::NARRATIVE_DAY, 0) + 1;
        }
    }
    if (r && day_override >= 0) (*r)[PD::NARRATIVE_DAY] = day_override;
    current_game_time = t;
    if (r) {
        (*r)[PD::GAME_TIME] = rec::str(t);
        if (Engine::notification_manager() && _collaborators.tick_scheduled) _collaborators.tick_scheduled(t);
    }
    emit state_changed({});
}

// ---------------------------------------------------------------- nodes, sessions, history

void GameState::mark_node_completed(const QString& dialogue_id, const QString& node_id, int group_index) {
    if (!current_record()) return;
    record_timeline_node(dialogue_id, node_id, true);
    json::object& r = *current_record();
    const std::string d = rec::str(dialogue_id);
    const std::string n = rec::str(node_id);

    json::array& visited = PD::ensure_array(PD::ensure_object(r, PD::COMPLETED_NODES), d);
    bool seen = false;
    for (const auto& v : visited) {
        if (v.is_string() && v.get_string() == sv(n)) {
            seen = true;
            break;
        }
    }
    if (!seen) visited.emplace_back(json::string(sv(n)));

    const qint64 seq = rec::integer(r, PD::HISTORY_SEQ, 0) + 1;
    r[PD::HISTORY_SEQ] = seq;
    json::object entry;
    entry["d"] = d;
    entry["n"] = n;
    entry["seq"] = seq;
    if (group_index >= 0) entry["g"] = group_index;
    PD::ensure_array(r, PD::HISTORY).emplace_back(std::move(entry));

    // A spy flow's storage id names no dialogue file: no promotion for it.
    if (!dialogue_id.startsWith(QLatin1String("spy:"))) promote_main_chat(r, dialogue_id, node_id);
    emit state_changed({});
}

void GameState::promote_main_chat(json::object& record, const QString& dialogue_id, const QString& node_id) {
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return;
    const json::object data = loader->load_dialogue(dialogue_id, current_protagonist_id);
    if (data.empty()) return;
    const json::value* node = rec::find(rec::object(data, "nodes"), rec::str(node_id));
    if (!node) return;
    const bool is_main = rec::flag(rec::object(data, "meta"), "is_main");
    const bool anchor = node->is_object() && rec::flag(node->get_object(), "timeline_anchor");
    if (is_main || anchor) {
        // The bulk state_changed of the node completion announces this key as well.
        PD::ensure_object(record, PD::VARIABLES)["timeline:main_chat"] = rec::str(dialogue_id);
    }
}

bool GameState::is_node_completed(const QString& dialogue_id, const QString& node_id) const {
    const json::object* r = current_record();
    if (!r) return false;
    const json::value* list = rec::find(rec::object(*r, PD::COMPLETED_NODES), rec::str(dialogue_id));
    if (!list || !list->is_array()) return false;
    const std::string n = rec::str(node_id);
    for (const auto& v : list->get_array()) {
        if (v.is_string() && v.get_string() == sv(n)) return true;
    }
    return false;
}

QStringList GameState::get_completed_node_ids(const QString& dialogue_id) const {
    const json::object* r = current_record();
    if (!r) return {};
    const json::value* list = rec::find(rec::object(*r, PD::COMPLETED_NODES), rec::str(dialogue_id));
    return list ? rec::text_list(*list) : QStringList();
}

void GameState::set_dialogue_session(const QString& dialogue_id, const QString& node_id, bool ended, int group_index) {
    json::object* r = current_record();
    if (!r || dialogue_id.isEmpty() || node_id.isEmpty()) return;
    json::object session;
    session["node"] = rec::str(node_id);
    session["ended"] = ended;
    if (group_index >= 0) session["group_index"] = group_index;
    PD::ensure_object(*r, PD::DIALOGUE_SESSIONS)[rec::str(dialogue_id)] = std::move(session);
    if (!ended) (*r)[PD::CURRENT_DIALOGUE_ID] = rec::str(dialogue_id);
    autosave();
}

json::object GameState::get_dialogue_session(const QString& dialogue_id) const {
    const json::object* r = current_record();
    if (!r) return {};
    return rec::object(rec::object(*r, PD::DIALOGUE_SESSIONS), rec::str(dialogue_id));
}

void GameState::set_choice_taken(const QString& dialogue_id, const QString& node_id, const QString& next_id) {
    json::object* r = current_record();
    if (!r || dialogue_id.isEmpty() || node_id.isEmpty() || next_id.isEmpty()) return;
    PD::ensure_object(*r, PD::CHOICES_TAKEN)[rec::str(dialogue_id + QChar(u':') + node_id)] = rec::str(next_id);
}

QString GameState::get_choice_taken(const QString& dialogue_id, const QString& node_id) const {
    const json::object* r = current_record();
    if (!r) return {};
    const json::value* v = rec::find(rec::object(*r, PD::CHOICES_TAKEN), rec::str(dialogue_id + QChar(u':') + node_id));
    return v ? rec::text_of(*v) : QString();
}

void GameState::trim_history_after_seq(qint64 max_seq) {
    json::object* r = current_record();
    if (!r) return;
    json::array kept;
    for (auto& e : PD::ensure_array(*r, PD::HISTORY)) {
        if (e.is_object() && rec::integer(e.get_object(), "seq", 0) <= max_seq) kept.push_back(std::move(e));
    }
    (*r)[PD::HISTORY] = std::move(kept);
}

// ---------------------------------------------------------------- timeline memory

void GameState::record_timeline_node(const QString& dialogue_id, const QString& node_id, bool visited) {
    if (dialogue_id.isEmpty() || node_id.isEmpty()) return;
    json::object* r = current_record();
    if (!r) return;
    const json::value free_jump = get_variable(QStringLiteral("settings:timeline_free_jump"));
    if (free_jump.is_bool() && free_jump.get_bool()) return;
    const qint64 rank = visited ? 2 : 1;
    json::object& discovered = PD::ensure_object(PD::persistent(*r), PD::TIMELINE_DISCOVERED);
    json::object& nodes = PD::ensure_object(discovered, rec::str(dialogue_id));
    json::value& stored = nodes[rec::str(node_id)];
    if (rec::to_integer(stored, 0) < rank) stored = rank;
}

json::object GameState::get_timeline_discovered() const {
    const json::object* r = current_record();
    if (!r) return {};
    return rec::object(rec::object(*r, PD::PERSISTENT), PD::TIMELINE_DISCOVERED);
}

// ---------------------------------------------------------------- protagonist configuration

QString GameState::get_current_protagonist_display_name() const {
    if (current_protagonist_id.isEmpty()) return {};
    const json::object entry = protagonist_entry(current_protagonist_id);
    const QString name = rec::text(entry, "display_name");
    return name.isEmpty() ? current_protagonist_id : name;
}

void GameState::apply_story_start_if_configured(const QString& protagonist_id) {
    if (protagonist_id.isEmpty()) return;
    QPointer<GameState> self(this);
    const QString id = protagonist_id;
    if (Clock* clock = Engine::clock()) {
        clock->next_frame(this, [self, id] {
            if (self) self->run_story_start(id);
        });
    }
}

void GameState::run_story_start(const QString& protagonist_id) {
    if (!Engine::content_loader()) return;
    const json::object entry = protagonist_entry(protagonist_id);
    const json::object& start = rec::object(entry, "story_start");
    const QString kind = rec::text(start, "kind", QStringLiteral("none"));
    if (start.empty() || kind == QLatin1String("none") || !rec::flag(start, "auto_begin")) return;
    QString target = rec::text(start, "target");
    if (kind == QLatin1String("dialogue")) target = normalize_dialogue_id(target);
    if (target.isEmpty()) {
        qWarning("GameState: story_start for '%s' has auto_begin but empty target", qUtf8Printable(protagonist_id));
        return;
    }
    if (kind == QLatin1String("dialogue")) {
        set_variable(QStringLiteral("timeline:main_chat"), json::value(rec::str(target)));
        if (Engine::story_manager() && _collaborators.unlock_dialogue_auto_start) {
            _collaborators.unlock_dialogue_auto_start(target);
        }
    } else if (kind == QLatin1String("email")) {
        set_variable(QStringLiteral("email_unlocked:") + target, true);
        if (_collaborators.on_mail_unlocked) _collaborators.on_mail_unlocked(target);
    } else if (kind == QLatin1String("spy")) {
        set_variable(QStringLiteral("spy_unlocked:") + target, true);
    } else {
        qWarning("GameState: unknown story_start.kind '%s' for %s", qUtf8Printable(kind), qUtf8Printable(protagonist_id));
    }
}

// ---------------------------------------------------------------- saves

bool GameState::autosave(int slot) {
    Q_UNUSED(slot);
    // The current protagonist's notifications are written with every autosave.
    bool ok = true;
    NotificationManager* nm = Engine::notification_manager();
    if (nm && !current_protagonist_id.isEmpty()) ok = nm->save_notifications(current_protagonist_id);
    return ok;
}
