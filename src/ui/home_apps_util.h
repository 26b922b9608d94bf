#pragma once

#include "platform/json_record.h"

#include <QList>
#include <QString>
#include <QStringList>

// The phone's apps: which exist, which the current protagonist sees on the home screen,
// which sit in the dock, and where their icons are. The data is the content file
// config/home_apps.json (read anew at every call through the content loader, which caches
// it) with the current protagonist's story variables and the protagonist list. No state.
//
// home_apps.json: apps (list of entries, in home-screen order), max_dock_slots (4),
// dock_defaults (app ids), defaults {clock_font_size, tile_icon_size}. An entry: id,
// label_key (default the id), icon (file name without extension under ICON_BASE; default
// the id), unlock_flag (a story variable that must be true; "" for none), dock_eligible.
class HomeAppsUtil {
public:
    using AppEntry = json::object;

    static constexpr const char* DOCK_SETTINGS_KEY = "settings:home_dock";
    static constexpr const char* NONE_SLOT_ID = "";
    static constexpr const char* ICON_BASE = "assets/free/global/ui/app_icons/";
    static constexpr const char* UNLOCKED_PREFIX = "app_unlocked:";
    static constexpr int DEFAULT_MAX_DOCK_SLOTS = 4;

    static json::object get_registry();
    static QList<AppEntry> get_apps();
    // The first entry with the id; an empty record when none.
    static AppEntry find_app(const QString& app_id);

    // True without a flag; otherwise the flag's story variable (default false).
    static bool is_app_unlocked(const AppEntry& entry);
    // The protagonist's initial_apps_unlocked decides when it is there (a list that names
    // the app); true without protagonist, loader, protagonist entry or that key.
    static bool is_app_allowed_for_pov(const QString& app_id);
    // A flagged entry is visible for every protagonist; otherwise app_unlocked:<id> or the
    // protagonist's list.
    static bool is_pov_visible(const AppEntry& entry);
    // Unlocked and visible entries, in registry order.
    static QList<AppEntry> get_visible_apps();

    // The name shown for an app: the translation of its label_key (default its id), else the id.
    static QString label(const AppEntry& entry);
    // The same for the registry's entry of the id; the id for an app the registry lacks.
    static QString label_of(const QString& app_id);

    // The icon's packaged path when the file exists, else "".
    static QString resolve_icon_path(const AppEntry& entry);
    // The packaged path of an app id's own icon (ICON_BASE + id + ".png") when it exists.
    static QString app_icon_path(const QString& app_id);

    static bool is_dock_eligible(const AppEntry& entry);
    // The dock: the player's choice, then dock_defaults, then the visible apps, each app once
    // and only when unlocked, dock-eligible and visible, up to get_max_dock_slots.
    static QList<AppEntry> resolve_dock_apps();
    static QList<AppEntry> get_dock_apps() { return resolve_dock_apps(); }
    static QList<AppEntry> get_dock_eligible_unlocked();
    static json::array get_player_dock_raw();
    static void save_player_dock(const QStringList& slot_ids);
    static void clear_player_dock();

    static json::object get_defaults();
    static int get_max_dock_slots();

    static QString id_of(const AppEntry& entry);
};
