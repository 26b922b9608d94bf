/*
 * Answers questions about the phone's home screen and dock by combining registry entries with the
 * current protagonist's variables. An entry passes two gates, its unlock flag and its visibility
 * for the protagonist, and the dock adds eligibility, uniqueness and a slot limit. The player's
 * dock is kept in the game state as plain ids and is matched against the registry whenever the
 * dock is resolved. Loader and game state are fetched from Engine on use and may be null, which
 * leads to an empty or a permissive answer rather than an error.
 */
#include "ui/home_apps_util.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/safe_path.h"

#include <QFileInfo>

namespace {
const QString REGISTRY_PATH = QStringLiteral("config/home_apps.json");

// The registry without a copy; an empty record without a loader or a file. A missing file
// is an ordinary state of a story without a phone launcher, so it is not warned about on
// every call.
ContentLoader::SharedRecord registry() {
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return std::make_shared<const json::object>();
    return loader->load_json_shared(REGISTRY_PATH, QString(), false);
}

// Without a game state or a current protagonist the answer is false, so flagged entries stay
// locked. A variable that is not a bool is judged by rec::truthy.
bool story_flag(const QString& key) {
    GameState* state = Engine::game_state();
    if (!state || state->current_protagonist_id.isEmpty()) return false;
    const json::value v = state->get_variable(key, false);
    return v.is_bool() ? v.get_bool() : rec::truthy(v);
}

QList<HomeAppsUtil::AppEntry> entries_of(const json::object& reg) {
    QList<HomeAppsUtil::AppEntry> out;
    for (const json::value& v : rec::array(reg, "apps")) {
        // Array elements that are not objects are skipped, and the order of the rest is kept
        // because the home screen and the dock's last pass rely on it.
        if (v.is_object()) out.append(v.get_object());
    }
    return out;
}

QString icon_path_for(const QString& name) {
    ContentLoader* loader = Engine::content_loader();
    // The name becomes part of a path, so one that fails the id check ends here, before any path
    // is built.
    if (!loader || name.isEmpty() || !SafePath::is_safe_id(name)) return {};
    const QString path =
        SafePath::join_inside(loader->packaged_root(), QString::fromLatin1(HomeAppsUtil::ICON_BASE) + name + QStringLiteral(".png"));
    return (!path.isEmpty() && QFileInfo(path).isFile()) ? path : QString();
}
}  // namespace

QString HomeAppsUtil::id_of(const AppEntry& entry) {
    const json::value* v = rec::find(entry, "id");
    return v ? rec::text_of(*v) : QString();
}

json::object HomeAppsUtil::get_registry() { return *registry(); }

QList<HomeAppsUtil::AppEntry> HomeAppsUtil::get_apps() { return entries_of(*registry()); }

HomeAppsUtil::AppEntry HomeAppsUtil::find_app(const QString& app_id) {
    // The local keeps the shared record alive for the whole loop; a temporary inside the range
    // expression could be gone before the first pass.
    const auto reg = registry();
    for (const json::value& v : rec::array(*reg, "apps")) {
        if (v.is_object() && id_of(v.get_object()) == app_id) return v.get_object();
    }
    return {};
}

QString HomeAppsUtil::label(const AppEntry& entry) {
    const QString id = id_of(entry);
    const QString key = rec::text(entry, "label_key");
    return I18n::translate(key.isEmpty() ? id : key, id);
}

QString HomeAppsUtil::label_of(const QString& app_id) {
    const AppEntry entry = find_app(app_id);
    return entry.empty() ? I18n::translate(app_id, app_id) : label(entry);
}

bool HomeAppsUtil::is_app_unlocked(const AppEntry& entry) {
    const QString flag = rec::text(entry, "unlock_flag");
    if (flag.isEmpty()) return true;
    return story_flag(flag);
}

bool HomeAppsUtil::is_app_allowed_for_pov(const QString& app_id) {
    GameState* state = Engine::game_state();
    ContentLoader* loader = Engine::content_loader();
    if (!state || !loader || state->current_protagonist_id.isEmpty()) return true;
    const auto protagonists = loader->load_json_shared(QStringLiteral("config/protagonists.json"), QString(), false);
    const json::object& all = rec::object(*protagonists, "protagonists");
    const json::value* entry = rec::find(all, rec::str(state->current_protagonist_id));
    if (!entry || !entry->is_object()) return true;
    const json::value* list = rec::find(entry->get_object(), "initial_apps_unlocked");
    if (!list) return true;
    // A key that is present but no list denies every app, and so does an empty list; only a
    // missing key leaves the protagonist unrestricted.
    if (!list->is_array()) return false;
    for (const json::value& id : list->get_array()) {
        if (rec::text_of(id) == app_id) return true;
    }
    return false;
}

bool HomeAppsUtil::is_pov_visible(const AppEntry& entry) {
    // Only the presence of a flag counts here, not its value. An entry whose flag is still false
    // passes this test and is held back by is_app_unlocked, so callers need both checks.
    if (!rec::text(entry, "unlock_flag").isEmpty()) return true;
    const QString id = id_of(entry);
    // The variable opens a single app that the protagonist's list leaves out: for the id "mail" it
    // is "app_unlocked:mail".
    if (story_flag(QString::fromLatin1(UNLOCKED_PREFIX) + id)) return true;
    return is_app_allowed_for_pov(id);
}

QList<HomeAppsUtil::AppEntry> HomeAppsUtil::get_visible_apps() {
    QList<AppEntry> out;
    for (const AppEntry& e : get_apps()) {
        if (is_app_unlocked(e) && is_pov_visible(e)) out.append(e);
    }
    return out;
}

QString HomeAppsUtil::resolve_icon_path(const AppEntry& entry) {
    const json::value* icon = rec::find(entry, "icon");
    // An icon key that is present wins even when its text is empty; the result is then an empty
    // path, not the icon of the id.
    const QString name = icon ? rec::text_of(*icon) : id_of(entry);
    return icon_path_for(name);
}

QString HomeAppsUtil::app_icon_path(const QString& app_id) { return icon_path_for(app_id.trimmed()); }

bool HomeAppsUtil::is_dock_eligible(const AppEntry& entry) { return rec::flag(entry, "dock_eligible", false); }

// Fills the dock in three passes that share the taken list. With 4 slots, a player's choice of b,
// x, b and defaults a, b, where x is not in the registry and the others qualify, the passes give
// b, then a, and the last two slots go to the next qualifying apps in registry order.
QList<HomeAppsUtil::AppEntry> HomeAppsUtil::resolve_dock_apps() {
    QList<AppEntry> dock;
    const int max = get_max_dock_slots();
    if (max <= 0) return dock;
    const QList<AppEntry> apps = get_apps();
    QStringList taken;
    auto add_id = [&](const QString& id) {
        // An empty id takes no slot, so a saved list of a, "", b gives a and b side by side.
        if (dock.size() >= max || id.isEmpty() || taken.contains(id)) return;
        for (const AppEntry& e : apps) {
            if (id_of(e) != id) continue;
            if (is_app_unlocked(e) && is_dock_eligible(e) && is_pov_visible(e)) {
                dock.append(e);
                taken.append(id);
            }
            return;  // the first entry of that id decides
        }
    };
    for (const json::value& v : get_player_dock_raw()) add_id(rec::text_of(v));
    const auto reg = registry();
    for (const json::value& v : rec::array(*reg, "dock_defaults")) add_id(rec::text_of(v));
    for (const AppEntry& e : apps) {
        if (dock.size() >= max) break;
        const QString id = id_of(e);
        if (id.isEmpty() || taken.contains(id) || !is_dock_eligible(e)) continue;
        if (!is_app_unlocked(e) || !is_pov_visible(e)) continue;
        dock.append(e);
        taken.append(id);
    }
    return dock;
}

// Starts from the visible apps, so both gates already hold; no slot limit applies to this list.
QList<HomeAppsUtil::AppEntry> HomeAppsUtil::get_dock_eligible_unlocked() {
    QList<AppEntry> out;
    for (const AppEntry& e : get_visible_apps()) {
        if (is_dock_eligible(e)) out.append(e);
    }
    return out;
}

json::array HomeAppsUtil::get_player_dock_raw() {
    GameState* state = Engine::game_state();
    if (!state || state->current_protagonist_id.isEmpty()) return {};
    // An unset variable or one of another type reads as an empty list, and resolve_dock_apps then
    // begins with the defaults.
    const json::value v = state->get_variable(QString::fromLatin1(DOCK_SETTINGS_KEY));
    return v.is_array() ? v.get_array() : json::array();
}

// The ids are stored unchecked; locked, unknown or repeated ones are dropped when the dock is
// resolved. Without a game state nothing is saved.
void HomeAppsUtil::save_player_dock(const QStringList& slot_ids) {
    if (GameState* state = Engine::game_state()) state->set_variable(QString::fromLatin1(DOCK_SETTINGS_KEY), rec::to_array(slot_ids));
}

void HomeAppsUtil::clear_player_dock() {
    if (GameState* state = Engine::game_state()) state->set_variable(QString::fromLatin1(DOCK_SETTINGS_KEY), json::array());
}

// The returned object is built before the temporary record is released at the end of the
// statement.
json::object HomeAppsUtil::get_defaults() { return rec::object(*registry(), "defaults"); }

int HomeAppsUtil::get_max_dock_slots() {
    const auto reg = registry();
    return int(rec::integer(*reg, "max_dock_slots", DEFAULT_MAX_DOCK_SLOTS));
}
