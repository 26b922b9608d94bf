#include "core/game_state.h"

#include "core/chat_time_stamps.h"
#include "core/content_loader.h"
#include "core/dialogue_graph.h"
#include "core/game_time.h"
#include "core/protagonist_data.h"
#include "core/spy_storage_id.h"
#include "core/story_context.h"
#include "platform/user_preferences.h"

#include "platform/atomic_file.h"
#include "platform/file_text_util.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QWindow>
#include <QtDebug>

#include <algorithm>
#include <limits>

using PD = ProtagonistData;

namespace {

const QString kAssetPrefix = QStringLiteral("asset:");

json::string_view sv(const std::string& s) { return json::string_view(s.data(), s.size()); }

// The asset id of a wallpaper reference: the text after "asset:" when it begins with it.
QString wallpaper_asset_id(const QString& value) {
    return value.startsWith(kAssetPrefix) ? value.mid(kAssetPrefix.size()) : value;
}

}  // namespace

const QStringList GameState::PROGRESSION_PREFIXES = {
    QStringLiteral("email_unlocked:"),   QStringLiteral("email_replied:"),         QStringLiteral("email_read:"),
    QStringLiteral("email_saved:"),      QStringLiteral("app_unlocked:"),          QStringLiteral("dialogue_unlocked:"),
    QStringLiteral("social_unlocked:"),  QStringLiteral("social_story_unlocked:"), QStringLiteral("forum_unlocked:"),
    QStringLiteral("forum_board_unlocked:"), QStringLiteral("spy_unlocked:"),      QStringLiteral("relation_unlocked:"),
    QStringLiteral("vn_watched:"),       QStringLiteral("timeline:")};

GameState::GameState(QObject* parent) : QObject(parent) {}

GameState::~GameState() = default;

void GameState::start() {
    if (!_close_filter_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        _close_filter_installed = true;
    }
    const bool from_autosave = StoryContext::loads_autosave();
    if (from_autosave) {
        const LoadOutcome outcome = load_slot(DEFAULT_SLOT, true);
        if (outcome == LoadOutcome::Loaded) return;
        // A refused autosave is kept aside before the fresh start writes a new one.
        if (outcome == LoadOutcome::Refused) keep_aside(DEFAULT_SLOT);
    }

    _records = json::object();
    current_protagonist_id.clear();
    current_game_time = QString::fromLatin1(DEFAULT_TIME);
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader) return;
    const json::object config = loader->load_protagonists();
    if (config.empty()) return;
    for (const auto& kv : rec::object(config, "protagonists")) {
        _records[kv.key()] = build_fresh_record(rec::qs(kv.key()));
    }
    const QString first = rec::text(config, "default_protagonist");
    if (first.isEmpty()) return;
    switch_protagonist(first);
    if (from_autosave) apply_story_start_if_configured(first);
}

bool GameState::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched->isWindowType()) {
        const Qt::WindowType type = static_cast<QWindow*>(watched)->type();
        if (type == Qt::Window || type == Qt::Dialog) autosave();
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- records

json::object* GameState::current_record() {
    if (current_protagonist_id.isEmpty()) return nullptr;
    const std::string id = rec::str(current_protagonist_id);
    json::value* v = _records.if_contains(sv(id));
    if (v && v->is_object()) return &v->get_object();
    // A protagonist selected by assigning current_protagonist_id directly gets its record
    // on the first write, as a switch would have built it.
    _records[sv(id)] = build_fresh_record(current_protagonist_id);
    return &_records[sv(id)].get_object();
}

const json::object* GameState::current_record() const {
    if (current_protagonist_id.isEmpty()) return nullptr;
    const json::value* v = _records.if_contains(rec::str(current_protagonist_id));
    return (v && v->is_object()) ? &v->get_object() : nullptr;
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
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader || protagonist_id.isEmpty()) return {};
    const json::object config = loader->load_protagonists();
    return rec::object(rec::object(config, "protagonists"), rec::str(protagonist_id));
}

json::object GameState::build_fresh_record(const QString& protagonist_id) const {
    json::object record = PD::make_default();
    json::object& vars = record[PD::VARIABLES].get_object();
    if (UserPreferences* prefs = PlatformContext::user_preferences()) {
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
        const QStringList starters =
            _collaborators.starter_dialogue_ids ? _collaborators.starter_dialogue_ids(protagonist_id) : QStringList();
        for (const auto& id : starters) {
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
    // Day numbers stay in 0 .. INT_MAX whatever a file holds.
    return r ? int(std::clamp<qint64>(rec::integer(*r, PD::NARRATIVE_DAY, 0), 0, std::numeric_limits<int>::max())) : 0;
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
            (*r)[PD::NARRATIVE_DAY] = std::min<qint64>(qint64(get_narrative_day()) + 1, std::numeric_limits<int>::max());
        }
    }
    if (r && day_override >= 0) (*r)[PD::NARRATIVE_DAY] = day_override;
    current_game_time = t;
    if (r) {
        (*r)[PD::GAME_TIME] = rec::str(t);
        if (_collaborators.tick_scheduled) _collaborators.tick_scheduled(t);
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

    const qint64 seq = rec::next_counter(rec::integer(r, PD::HISTORY_SEQ, 0));
    r[PD::HISTORY_SEQ] = seq;
    json::object entry;
    entry["d"] = d;
    entry["n"] = n;
    entry["seq"] = seq;
    if (group_index >= 0) entry["g"] = group_index;
    PD::ensure_array(r, PD::HISTORY).emplace_back(std::move(entry));

    // A spy flow's storage id names no dialogue file: no promotion for it.
    if (!SpyStorageId::is_storage_id(dialogue_id)) promote_main_chat(r, dialogue_id, node_id);
    emit state_changed({});
}

void GameState::promote_main_chat(json::object& record, const QString& dialogue_id, const QString& node_id) {
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader) return;
    // Read through the shared handle: this runs on every node entry and must not copy the file.
    const ContentLoader::SharedRecord handle = loader->load_dialogue_shared(dialogue_id, current_protagonist_id);
    const json::object& data = *handle;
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
    if (Clock* clock = PlatformContext::clock()) {
        clock->next_frame(this, [self, id] {
            if (self) self->run_story_start(id);
        });
    }
}

void GameState::run_story_start(const QString& protagonist_id) {
    if (!StoryContext::content_loader()) return;
    const json::object entry = protagonist_entry(protagonist_id);
    const json::object& start = rec::object(entry, "story_start");
    const QString kind = rec::text(start, "kind", QStringLiteral("none"));
    if (start.empty() || kind == QLatin1String("none") || !rec::flag(start, "auto_begin")) return;
    QString target = rec::text(start, "target");
    if (kind == QLatin1String("dialogue")) target = DialogueGraph::normalize_dialogue_id(target);
    if (target.isEmpty()) {
        qWarning("GameState: story_start for '%s' has auto_begin but empty target", qUtf8Printable(protagonist_id));
        return;
    }
    if (kind == QLatin1String("dialogue")) {
        set_variable(QStringLiteral("timeline:main_chat"), json::value(rec::str(target)));
        if (_collaborators.unlock_dialogue_auto_start) {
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


// ---------------------------------------------------------------- checkpoints

namespace {

bool has_prefix(json::string_view key, const char* prefix) {
    const std::string_view p(prefix);
    return key.size() >= p.size() && std::string_view(key.data(), p.size()) == p;
}

}  // namespace

void GameState::save_checkpoint(const QString& dialogue_id, const QString& node_id, const json::array& options) {
    json::object* r = current_record();
    if (!r) return;
    json::object snapshot;
    for (const auto& kv : rec::object(*r, PD::VARIABLES)) {
        if (has_prefix(kv.key(), "settings:") || has_prefix(kv.key(), PD::KEY_GALLERY_UNLOCKED)) continue;
        snapshot.emplace(kv.key(), kv.value());
    }
    QStringList texts;
    for (const auto& o : options) texts << (o.is_object() ? rec::raw_text(o.get_object(), "text") : QString());

    json::object cp;
    cp["dialogue"] = rec::str(dialogue_id);
    cp["node"] = rec::str(node_id);
    cp["variables"] = std::move(snapshot);
    cp["completed_nodes"] = rec::object(*r, PD::COMPLETED_NODES);
    cp["global_offsets"] = rec::object(*r, PD::GLOBAL_OFFSETS);
    cp["dialogue_sessions"] = rec::object(*r, PD::DIALOGUE_SESSIONS);
    cp["game_time"] = rec::str(current_game_time);
    cp["narrative_day"] = rec::integer(*r, PD::NARRATIVE_DAY, 0);
    cp["choice_text"] = rec::str(texts.join(QChar(u'|')));
    cp["history_seq"] = rec::integer(*r, PD::HISTORY_SEQ, 0);
    cp["choices_taken"] = rec::object(*r, PD::CHOICES_TAKEN);

    json::array& list = PD::ensure_array(*r, PD::CHECKPOINTS);
    bool replaced = false;
    if (!list.empty() && list.back().is_object()) {
        const json::object& last = list.back().get_object();
        if (rec::raw_text(last, "dialogue") == dialogue_id && rec::raw_text(last, "node") == node_id) {
            list.back() = std::move(cp);
            replaced = true;
        }
    }
    if (!replaced) list.emplace_back(std::move(cp));
    (*r)[PD::CURRENT_DIALOGUE_ID] = rec::str(dialogue_id);
    autosave();
}

const json::array& GameState::get_checkpoints() const {
    const json::object* r = current_record();
    return r ? rec::array(*r, PD::CHECKPOINTS) : rec::empty_array();
}

int GameState::find_checkpoint_index(const QString& dialogue_id, const QString& node_id) const {
    const json::array& list = get_checkpoints();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_object()) continue;
        const json::object& cp = list[i].get_object();
        if (rec::raw_text(cp, "dialogue") == dialogue_id && rec::raw_text(cp, "node") == node_id) return int(i);
    }
    return -1;
}

QString GameState::get_last_checkpoint_node_for_dialogue(const QString& dialogue_id) const {
    const json::array& list = get_checkpoints();
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].is_object() && rec::raw_text(list[i].get_object(), "dialogue") == dialogue_id) {
            return rec::raw_text(list[i].get_object(), "node");
        }
    }
    return {};
}

void GameState::clear_checkpoints() {
    json::object* r = current_record();
    if (!r) return;
    (*r)[PD::CHECKPOINTS] = json::array();
    autosave();
}

void GameState::_restore_variables(const json::object& snapshot) {
    json::object* r = current_record();
    if (!r) return;
    QSet<QString> gate_flags;
    if (_collaborators.email_reply_gate_flags) {
        for (const auto& f : _collaborators.email_reply_gate_flags()) {
            if (!f.trimmed().isEmpty()) gate_flags.insert(f.trimmed());
        }
    }
    json::object kept;
    for (const auto& kv : rec::object(*r, PD::VARIABLES)) {
        bool keep = has_prefix(kv.key(), "settings:");
        for (const auto& prefix : PROGRESSION_PREFIXES) {
            if (keep) break;
            keep = has_prefix(kv.key(), rec::str(prefix).c_str());
        }
        if (!keep && !gate_flags.isEmpty()) keep = gate_flags.contains(rec::qs(kv.key()));
        if (keep) kept.emplace(kv.key(), kv.value());
    }
    json::object vars = snapshot;
    for (const auto& kv : kept) vars[kv.key()] = kv.value();
    (*r)[PD::VARIABLES] = std::move(vars);
    PD::mirror_persistent_to_variables(*r);
    emit state_changed({});
}

json::object GameState::rewind_to_checkpoint(int index) {
    json::object* r = current_record();
    if (!r) return {};
    json::array& list = PD::ensure_array(*r, PD::CHECKPOINTS);
    if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)].is_object()) return {};
    const json::object target = list[size_t(index)].get_object();
    list.resize(size_t(index) + 1);

    _restore_variables(rec::object(target, "variables"));
    r = current_record();
    (*r)[PD::COMPLETED_NODES] = rec::object(target, "completed_nodes");
    (*r)[PD::GLOBAL_OFFSETS] = rec::object(target, "global_offsets");
    if (const json::value* sessions = rec::find(target, "dialogue_sessions"); sessions && sessions->is_object()) {
        (*r)[PD::DIALOGUE_SESSIONS] = *sessions;
    }

    const QString d = rec::raw_text(target, "dialogue");
    const QString n = rec::raw_text(target, "node");
    qint64 seq = rec::integer(*r, PD::HISTORY_SEQ, 0);
    if (rec::find(target, "history_seq")) {
        seq = rec::integer(target, "history_seq", seq);
    } else if (!d.isEmpty() && !n.isEmpty()) {
        // Older checkpoints: the last history entry of the checkpoint's own node.
        qint64 best = -1;
        for (const auto& e : rec::array(*r, PD::HISTORY)) {
            if (!e.is_object()) continue;
            const json::object& entry = e.get_object();
            if (rec::raw_text(entry, "d") == d && rec::raw_text(entry, "n") == n) {
                best = std::max(best, rec::integer(entry, "seq", 0));
            }
        }
        if (best >= 0) seq = best;
    }
    trim_history_after_seq(seq);
    (*r)[PD::HISTORY_SEQ] = seq;

    if (const json::value* choices = rec::find(target, "choices_taken"); choices && choices->is_object()) {
        (*r)[PD::CHOICES_TAKEN] = *choices;
    }
    const QString time = rec::raw_text(target, "game_time", current_game_time);
    const json::value* day = rec::find(target, "narrative_day");
    const int override_day =
        (day && rec::is_number(*day)) ? int(std::clamp<qint64>(rec::to_integer(*day), 0, std::numeric_limits<int>::max())) : -1;
    set_game_time(time.isEmpty() ? current_game_time : time, false, override_day);
    r = current_record();
    (*r)[PD::CURRENT_DIALOGUE_ID] = rec::str(d);
    emit state_changed({});
    return target;
}

json::object GameState::rewind_last_checkpoint() {
    const int count = int(get_checkpoints().size());
    if (count < 2) return {};
    return rewind_to_checkpoint(count - 2);
}

// ---------------------------------------------------------------- path search and jumps

QString GameState::save_node_for(const json::object& dialogue, const QString& target_id) {
    const QStringList path = DialogueGraph::trace_struct_path_to_target(dialogue, target_id);
    if (path.isEmpty()) return target_id;
    const json::object& nodes = rec::object(dialogue, "nodes");
    for (qsizetype i = path.size(); i-- > 0;) {
        const json::value* node = nodes.if_contains(rec::str(path[i]));
        if (node && node->is_object() && rec::flag(node->get_object(), "checkpoint")) return path[i];
    }
    return path.first();
}

void GameState::trim_choices(const json::object& dialogue, const QString& dialogue_id, const QString& target_id) {
    json::object* r = current_record();
    if (!r || dialogue.empty()) return;
    const QStringList path = DialogueGraph::trace_struct_path_to_target(dialogue, target_id);
    if (path.isEmpty()) return;
    const QSet<QString> on_path(path.begin(), path.end());
    const QString prefix = dialogue_id + QChar(u':');
    json::object kept;
    for (const auto& kv : rec::object(*r, PD::CHOICES_TAKEN)) {
        const QString key = rec::qs(kv.key());
        if (key.startsWith(prefix) && !on_path.contains(key.mid(prefix.size()))) continue;
        kept.emplace(kv.key(), kv.value());
    }
    (*r)[PD::CHOICES_TAKEN] = std::move(kept);
}

bool GameState::jump_to_dialogue_node(const QString& dialogue_id, const QString& node_id, int group_index) {
    if (dialogue_id.isEmpty() || node_id.isEmpty()) return false;
    ContentLoader* loader = StoryContext::content_loader();
    const json::object data = loader ? loader->load_dialogue(dialogue_id, current_protagonist_id) : json::object();
    if (data.empty()) {
        qWarning("GameState: jump failed, dialogue missing: %s", qUtf8Printable(dialogue_id));
        return false;
    }
    if (!is_node_completed(dialogue_id, node_id)) {
        qWarning("GameState: jump failed, node not visited: %s/%s", qUtf8Printable(dialogue_id), qUtf8Printable(node_id));
        return false;
    }
    int index = find_checkpoint_index(dialogue_id, save_node_for(data, node_id));
    if (index < 0) {
        const json::array& list = get_checkpoints();
        for (size_t i = list.size(); i-- > 0;) {
            if (list[i].is_object() && rec::raw_text(list[i].get_object(), "dialogue") == dialogue_id) {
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
    const json::object checkpoint = rewind_to_checkpoint(index);
    if (checkpoint.empty()) return false;

    // The visited list becomes the played path through the target, else the shortest path.
    const QStringList completed = get_completed_node_ids(dialogue_id);
    QStringList path = DialogueGraph::trace_history_through_target(data, DialogueGraph::completed_to_set(completed),
                                                                     node_id, dialogue_id);
    if (path.isEmpty() || path.last() != node_id) path = DialogueGraph::trace_struct_path_to_target(data, node_id);
    if (path.isEmpty()) {
        // Reached by no path the search follows: keep the rewound progress and the target.
        path = completed;
        if (!path.contains(node_id)) path << node_id;
    }
    json::object* r = current_record();
    PD::ensure_object(*r, PD::COMPLETED_NODES)[rec::str(dialogue_id)] = rec::to_array(path);
    trim_choices(data, dialogue_id, node_id);
    set_dialogue_session(dialogue_id, node_id, false, group_index);
    advance_clock_through(data, path, rec::raw_text(checkpoint, "node"), group_index);
    emit state_changed({});
    autosave();
    if (StoryContext::dialogue_manager() && _collaborators.rewound) _collaborators.rewound(dialogue_id, node_id);
    return true;
}

void GameState::advance_clock_through(const json::object& dialogue, const QStringList& path, const QString& from_node,
                                      int group_index) {
    // The checkpoint holds the clock from before its node was shown; the nodes shown from it
    // up to the target move the clock on as the flow did, so the clock matches the time the
    // target shows.
    if (path.isEmpty()) return;
    const json::object& nodes = rec::object(dialogue, "nodes");
    const qsizetype from = std::max<qsizetype>(0, path.indexOf(from_node) >= 0 ? path.indexOf(from_node) : path.size() - 1);
    for (qsizetype i = from; i < path.size(); ++i) {
        const json::value* node = nodes.if_contains(rec::str(path[i]));
        if (!node || !node->is_object()) continue;
        const bool target = i == path.size() - 1;
        const QString stamp = ChatTimeStamps::shown_clock(node->get_object(), target ? std::max(0, group_index) : -1);
        if (!stamp.isEmpty()) set_game_time(stamp);
    }
}

bool GameState::jump_to_unlocked_node(const QString& dialogue_id, const QString& node_id, int group_index) {
    if (dialogue_id.isEmpty() || node_id.isEmpty()) return false;
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader || loader->load_dialogue(dialogue_id, current_protagonist_id).empty()) {
        qWarning("GameState: jump failed, dialogue missing: %s", qUtf8Printable(dialogue_id));
        return false;
    }
    set_dialogue_session(dialogue_id, node_id, false, group_index);
    if (StoryContext::dialogue_manager() && _collaborators.rewound) _collaborators.rewound(dialogue_id, node_id);
    return true;
}

bool GameState::jump_to_node_without_rewind(const QString& dialogue_id, const QString& node_id, int group_index) {
    return jump_to_unlocked_node(dialogue_id, node_id, group_index);
}

// ---------------------------------------------------------------- offsets and relation bars

void GameState::set_global_offset(const QString& key, qint64 offset) {
    json::object* r = current_record();
    if (!r) return;
    PD::ensure_object(*r, PD::GLOBAL_OFFSETS)[rec::str(key)] = offset;
    emit state_changed({});
}

qint64 GameState::get_global_offset(const QString& key) const {
    const json::object* r = current_record();
    return r ? rec::integer(rec::object(*r, PD::GLOBAL_OFFSETS), rec::str(key), 0) : 0;
}

void GameState::register_relation_bar_def(const QString& name_space, const json::object& def) {
    if (!current_record()) return;
    const QString key = QStringLiteral("relation_bar_defs:") + name_space;
    json::value stored = get_variable(key);
    json::array list = stored.is_array() ? std::move(stored.get_array()) : json::array();
    const json::value* id_value = rec::find(def, "id");
    const QString id = id_value ? rec::text_of(*id_value) : QString();
    bool replaced = false;
    for (auto& e : list) {
        if (!e.is_object()) continue;
        const json::value* other = rec::find(e.get_object(), "id");
        if ((other ? rec::text_of(*other) : QString()) == id) {
            e = def;
            replaced = true;
            break;
        }
    }
    if (!replaced && !id.isEmpty()) list.emplace_back(def);
    set_variable(key, std::move(list));
    emit state_changed({});
}

QString GameState::title_case(const QString& key) {
    QString spaced;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c == u'_') {
            spaced += u' ';
            continue;
        }
        if (i > 0) {
            const QChar prev = key.at(i - 1);
            const bool lower_to_upper = prev.isLower() && c.isUpper();
            const bool letter_digit = (prev.isLetter() && c.isDigit()) || (prev.isDigit() && c.isLetter());
            if (lower_to_upper || letter_digit) spaced += u' ';
        }
        spaced += c;
    }
    QStringList words;
    for (const auto& w : spaced.split(u' ', Qt::SkipEmptyParts)) words << w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(u' ');
}

json::array GameState::get_relation_bar_defs(const QString& character_id) const {
    if (character_id.isEmpty() || character_id == QLatin1String("global")) {
        const json::value stored = get_variable(QStringLiteral("relation_bar_defs:global"));
        if (stored.is_array() && !stored.get_array().empty()) return stored.get_array();
        json::array defaults;
        const std::tuple<const char*, const char*, const char*> base[] = {
            {"love", "Love", "#e91e8c"}, {"trust", "Trust", "#4fc3f7"}, {"desire", "Desire", "#ab47bc"}};
        for (const auto& [id, label, color] : base) {
            defaults.emplace_back(json::object{{"id", id}, {"label", label}, {"color", color}, {"default", 0}});
        }
        return defaults;
    }

    json::array merged;
    if (ContentLoader* loader = StoryContext::content_loader()) {
        const json::object character = loader->load_character(character_id);
        const json::array& defs = rec::array(character, "relation_bar_defs");
        if (!defs.empty()) {
            merged = defs;
        } else {
            static const QSet<QString> skipped = {QStringLiteral("always_visible"), QStringLiteral("relation"),
                                                  QStringLiteral("desc"), QStringLiteral("image")};
            for (const auto& kv : rec::object(character, "relation_defaults")) {
                const QString id = rec::qs(kv.key());
                if (skipped.contains(id)) continue;
                merged.emplace_back(json::object{{"id", kv.key()},
                                                 {"label", rec::str(title_case(id))},
                                                 {"color", "#888888"},
                                                 {"default", kv.value()}});
            }
        }
    }
    const json::value stored = get_variable(QStringLiteral("relation_bar_defs:") + character_id);
    if (!stored.is_array()) return merged;
    for (const auto& e : stored.get_array()) {
        if (!e.is_object()) continue;
        const json::value* idv = rec::find(e.get_object(), "id");
        const QString id = idv ? rec::text_of(*idv) : QString();
        if (id.isEmpty()) continue;
        bool replaced = false;
        for (auto& m : merged) {
            if (!m.is_object()) continue;
            const json::value* mid = rec::find(m.get_object(), "id");
            if (mid && rec::text_of(*mid) == id) {
                m = e;
                replaced = true;
                break;
            }
        }
        if (!replaced) merged.push_back(e);
    }
    return merged;
}

// ---------------------------------------------------------------- save slots

QString GameState::save_path(int slot) {
    const QString root = PlatformContext::user_root();
    if (root.isEmpty()) return {};
    return root + QStringLiteral("/saves/slot_") + QString::number(slot) + QLatin1String(SAVE_EXTENSION);
}

bool GameState::save_game(int slot) {
    const QDateTime now = _collaborators.wall_clock ? _collaborators.wall_clock() : QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    json::object stamp;
    stamp["year"] = date.year();
    stamp["month"] = date.month();
    stamp["day"] = date.day();
    stamp["weekday"] = date.dayOfWeek() % 7;  // 0 is Sunday
    stamp["hour"] = time.hour();
    stamp["minute"] = time.minute();
    stamp["second"] = time.second();
    stamp["dst"] = now.isDaylightTime();

    json::object meta;
    meta["version"] = SAVE_VERSION;
    meta["timestamp"] = std::move(stamp);
    meta["slot"] = slot;
    meta["protagonist_id"] = rec::str(current_protagonist_id);

    // The records move into the file record for writing and back again: no copy of the state.
    json::object top;
    top["meta"] = std::move(meta);
    top["data"] = std::move(_records);
    rec::write_to(_save_text, top);
    _records = std::move(top["data"].get_object());

    const QString path = save_path(slot);
    QString error = QStringLiteral("no per-user folder");
    if (path.isEmpty() || !AtomicFile::write(path, QByteArray::fromRawData(_save_text.data(), qsizetype(_save_text.size())), &error)) {
        qCritical("GameState: failed to open save file");
        qInfo("GameState: %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        _last_save_error = error;
        emit save_failed(slot, error);
        return false;
    }
    _last_save_error.clear();
    emit branch_save_written(slot);
    return true;
}

bool GameState::autosave(int slot) {
    if (!autosave_enabled) return false;
    const bool saved = save_game(slot);
    if (!current_protagonist_id.isEmpty() && _collaborators.save_notifications) {
        _collaborators.save_notifications(current_protagonist_id);
    }
    return saved;
}

void GameState::read_clock_from_record() {
    const json::object* r = current_record();
    const QString t = r ? rec::text(*r, PD::GAME_TIME) : QString();
    current_game_time = t.isEmpty() ? QString::fromLatin1(DEFAULT_TIME) : t;
}

GameState::LoadOutcome GameState::load_slot(int slot, bool at_start_up) {
    const QString path = save_path(slot);
    if (!QFileInfo(path).isFile()) return LoadOutcome::Missing;
    const QByteArray bytes = FileTextUtil::read_bytes(path, true);
    if (bytes.isEmpty()) return LoadOutcome::Refused;
    std::string error;
    json::value parsed = rec::parse(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!error.empty()) {
        // The file is never deleted: at start-up it is kept aside (keep_aside says where).
        qCritical("GameState: save file corrupt: %s (%s)", qUtf8Printable(QFileInfo(path).absoluteFilePath()),
                  error.c_str());
        return LoadOutcome::Refused;
    }
    if (!parsed.is_object()) {
        qCritical("GameState: save file has invalid top-level shape — discarding");
        return LoadOutcome::Refused;
    }
    json::object& top = parsed.get_object();
    const json::object& meta = rec::object(top, "meta");
    const json::value* version_value = rec::find(meta, "version");
    const QString version = version_value ? rec::text_of(*version_value) : QString();
    if (!version.isEmpty() && version != QLatin1String(SAVE_VERSION)) {
        qWarning("GameState: save version %s != %s — discarding", qUtf8Printable(version), SAVE_VERSION);
        return LoadOutcome::Refused;
    }
    const json::value* data = rec::find(top, "data");
    if (data && !data->is_object()) {
        qCritical("GameState: save 'data' is not a Dictionary — discarding");
        return LoadOutcome::Refused;
    }

    // The records of the file: its data map, or the whole top level of a legacy file.
    json::object records;
    const json::object& source = data ? data->get_object() : top;
    for (const auto& kv : source) {
        if (!data && kv.key() == "meta") continue;
        if (!kv.value().is_object()) {
            qWarning("GameState: save record of '%s' is not a map — skipped", qUtf8Printable(rec::qs(kv.key())));
            continue;
        }
        json::object record = kv.value().get_object();
        PD::migrate(record);
        records.emplace(kv.key(), std::move(record));
    }
    QString current = rec::text(meta, "protagonist_id");
    if (current.isEmpty() || !records.if_contains(rec::str(current))) {
        current = records.empty() ? QString() : rec::qs(records.begin()->key());
    }
    if (at_start_up && current.isEmpty()) {
        // Such a slot would keep every later start without a protagonist.
        qCritical("GameState: save file holds no protagonist — discarding");
        return LoadOutcome::Refused;
    }

    // Accepted. The running dialogue ends into the old records first.
    runtime_reset(false);
    _records = std::move(records);
    current_protagonist_id = current;
    read_clock_from_record();
    if (!current.isEmpty() && _collaborators.load_notifications) {
        _collaborators.load_notifications(current);
    }
    if (!current.isEmpty()) emit protagonist_changed(current);
    emit state_changed({});
    return LoadOutcome::Loaded;
}

bool GameState::load_game(int slot) { return load_slot(slot, false) == LoadOutcome::Loaded; }

void GameState::keep_aside(int slot) {
    const QString path = save_path(slot);
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    QString aside = path + QStringLiteral(".refused");
    for (int n = 1; QFileInfo::exists(aside); ++n) aside = path + QStringLiteral(".refused.") + QString::number(n);
    if (QFile::rename(path, aside)) {
        qCritical("GameState: unusable save file kept as %s", qUtf8Printable(aside));
    } else {
        qCritical("GameState: unusable save file could not be kept aside: %s", qUtf8Printable(path));
    }
}

json::object GameState::get_save_info(int slot) const {
    const QString path = save_path(slot);
    if (!QFileInfo(path).isFile()) return {};
    const QByteArray bytes = FileTextUtil::read_bytes(path, false);
    if (bytes.isEmpty()) return {};
    std::string error;
    const json::value parsed = rec::parse(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!error.empty() || !parsed.is_object()) return {};
    const json::object& top = parsed.get_object();
    if (const json::value* meta = rec::find(top, "meta"); meta && meta->is_object()) return meta->get_object();
    json::object legacy;
    legacy["version"] = "legacy";
    legacy["timestamp"] = json::object();
    legacy["slot"] = slot;
    legacy["protagonist_id"] = "";
    return legacy;
}

bool GameState::delete_save_slot(int slot) {
    const QString path = save_path(slot);
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    QFile::remove(path);
    return !QFileInfo::exists(path);
}

bool GameState::delete_all_save_slots() {
    bool any = false;
    for (int slot = 0; slot <= 2; ++slot) any = delete_save_slot(slot) || any;
    return any;
}

// ---------------------------------------------------------------- protagonist switch and resets

void GameState::runtime_reset(bool keep_chat_resumable) {
    if (StoryContext::dialogue_manager() && _collaborators.end_active_dialogue) {
        _collaborators.end_active_dialogue(!keep_chat_resumable);
    }
    if (_collaborators.clear_story_runtime) _collaborators.clear_story_runtime();
    if (_collaborators.clear_notifications) _collaborators.clear_notifications();
}

void GameState::switch_protagonist(const QString& protagonist_id) {
    if (protagonist_id.isEmpty() || protagonist_id == current_protagonist_id) return;
    if (json::object* old = current_record()) (*old)[PD::GAME_TIME] = rec::str(current_game_time);
    if (!current_protagonist_id.isEmpty()) autosave();
    // A chat running in the background stays resumable for when the player comes back.
    runtime_reset(true);

    current_protagonist_id = protagonist_id;
    const std::string id = rec::str(protagonist_id);
    if (!has_record(protagonist_id)) _records[sv(id)] = build_fresh_record(protagonist_id);
    PD::migrate(*current_record());
    read_clock_from_record();
    if (_collaborators.load_notifications) {
        _collaborators.load_notifications(protagonist_id);
    }
    emit protagonist_changed(protagonist_id);

    // The protagonist's wallpaper is applied on every switch.
    const QString wallpaper = wallpaper_asset_id(rec::text(protagonist_entry(protagonist_id), "default_wallpaper"));
    if (!wallpaper.isEmpty()) {
        PD::ensure_object(*current_record(), PD::VARIABLES)["settings:wallpaper_asset"] = rec::str(wallpaper);
    }
    emit state_changed({});
    autosave();
}

qint64 GameState::reset_serial(const QString& protagonist_id) const {
    const json::value* r = _records.if_contains(rec::str(protagonist_id));
    return r && r->is_object() ? std::max<qint64>(0, rec::integer(r->get_object(), PD::RESET_SERIAL, 0)) : 0;
}

bool GameState::reset_protagonist_narrative(bool clear_gallery) {
    json::object* r = current_record();
    if (!r) return false;
    const QString id = current_protagonist_id;

    // The new record is built aside: the settings, and the gallery records when kept.
    json::object fresh = build_fresh_record(id);
    json::object& vars = fresh[PD::VARIABLES].get_object();
    for (const auto& kv : rec::object(*r, PD::VARIABLES)) {
        if (has_prefix(kv.key(), "settings:")) vars[kv.key()] = kv.value();
    }
    if (!clear_gallery) {
        const json::object& kept = rec::object(*r, PD::PERSISTENT);
        json::object& p = PD::persistent(fresh);
        for (const char* name : {PD::GALLERY_UNLOCKED, PD::GALLERY_COLLECTED, PD::GALLERY_SOURCES}) {
            p[name] = rec::object(kept, name);
        }
        PD::mirror_persistent_to_variables(fresh);
    }
    fresh[PD::GAME_TIME] = DEFAULT_TIME;
    fresh[PD::NARRATIVE_DAY] = 0;
    fresh[PD::RESET_SERIAL] = reset_serial(id) + 1;

    // Committed by the autosave slot first; a failed write leaves everything as it was.
    const std::string key = rec::str(id);
    json::object old = std::move(*r);
    _records[key] = fresh;
    const bool written = autosave_enabled ? save_game(DEFAULT_SLOT) : true;
    _records[key] = std::move(old);
    if (!written) {
        qWarning("GameState: narrative reset not written, nothing changed: %s", qUtf8Printable(_last_save_error));
        return false;
    }

    // The running dialogue ends into the old record, which is then replaced; its own
    // autosave would write the old story over the committed one.
    const bool was_enabled = autosave_enabled;
    autosave_enabled = false;
    runtime_reset(false);
    autosave_enabled = was_enabled;
    _records[key] = std::move(fresh);
    current_game_time = QString::fromLatin1(DEFAULT_TIME);
    // The emptied notifications file follows the committed slot. Until it is written, the old
    // file names the previous reset count and is not read back with the new story.
    if (autosave_enabled && _collaborators.save_notifications) {
        _collaborators.save_notifications(id);
    }

    apply_story_start_if_configured(id);
    emit state_changed({});
    return true;
}
