/*
 * Checks which apps the home screen shows, which of them fill the dock and which icon file each
 * one gets. The fixture writes one registry for all tests, and each test adds a protagonist entry
 * that can narrow the apps allowed at the start. Flags, unlocks and the player's dock are set on
 * top of that while the engine runs. Results are compared as lists of ids, so their order counts
 * too.
 */
#include "ui/home_apps_util.h"
#include "core/content_loader.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QStringList ids(const QList<HomeAppsUtil::AppEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << HomeAppsUtil::id_of(e);
    return out;
}

// Six dock-eligible apps and one flagged app; the protagonist entry is written per test.
const QByteArray REGISTRY = R"({
  "apps": [
    {"id": "messaging", "dock_eligible": true},
    {"id": "email", "dock_eligible": true},
    {"id": "zizodu", "dock_eligible": true},
    {"id": "gallery", "dock_eligible": true},
    {"id": "forums", "dock_eligible": true},
    {"id": "settings", "dock_eligible": true, "icon": "gear"},
    {"id": "spy", "unlock_flag": "spy_open", "dock_eligible": true, "icon": ""},
    {"id": "relations"}
  ],
  "max_dock_slots": 4,
  "dock_defaults": ["messaging", "email"],
  "defaults": {"clock_font_size": 80}
})";

class HomeAppsTest : public ::testing::Test {
protected:
    void SetUp() override { env.roots.write_packaged("data/free/config/home_apps.json", REGISTRY); }
    // The entry is pasted in as raw JSON, so it has to be a complete value. Clearing the cache
    // lets a test call this several times and have each entry take effect.
    void protagonist(const QByteArray& entry) {
        env.roots.write_packaged("data/free/config/protagonists.json", R"({"protagonists": {"deda": )" + entry + "}}");
        Engine::content_loader()->clear_cache();
    }
    UiEnv env;
};

TEST_F(HomeAppsTest, VisibilityByFlagUnlockVariableAndProtagonistList) {
    protagonist(R"({"initial_apps_unlocked": []})");
    // The flagged app ignores app_unlocked: only its flag decides.
    env.set_variable("app_unlocked:spy", true);
    EXPECT_TRUE(HomeAppsUtil::get_visible_apps().isEmpty());
    env.set_variable("spy_open", true);
    env.set_variable("app_unlocked:zizodu", true);
    // The order is that of the registry: spy was opened first but stands after zizodu.
    EXPECT_EQ(ids(HomeAppsUtil::get_visible_apps()), (QStringList{"zizodu", "spy"}));
    env.set_variable("spy_open", false);

    protagonist(R"({"initial_apps_unlocked": ["messaging", "spy"]})");
    // Being on the list does not open spy while its flag is off, and zizodu stays although it is
    // not listed, through the unlock variable set earlier.
    EXPECT_EQ(ids(HomeAppsUtil::get_visible_apps()), (QStringList{"messaging", "zizodu"}));
    protagonist(R"({"initial_apps_unlocked": "messaging"})");  // not a list: allows nothing
    EXPECT_FALSE(HomeAppsUtil::is_app_allowed_for_pov("messaging"));
    protagonist(R"({"display_name": "Deda"})");  // no list at all: everything
    // Eight registered apps less spy, whose flag is off.
    EXPECT_EQ(HomeAppsUtil::get_visible_apps().size(), 7);
}

// The dock takes the player's choices in their order, then the defaults, then other eligible apps
// in registry order, until four places are full. With spy and forums chosen, spy is locked and
// drops out, forums comes first, messaging and email follow as defaults, and zizodu is the next
// eligible app.
TEST_F(HomeAppsTest, DockRules) {
    protagonist("{}");
    struct Case {
        const char* name;
        json::value choice;
        QStringList expected;
    };
    const Case cases[] = {
        {"no choice", nullptr, {"messaging", "email", "zizodu", "gallery"}},
        {"empty slot holds no place", json::array{"", "email"}, {"email", "messaging", "zizodu", "gallery"}},
        {"repeat and unknown ids", json::array{"gallery", "gallery", "nope", "relations"}, {"gallery", "messaging", "email", "zizodu"}},
        {"locked app skipped", json::array{"spy", "forums"}, {"forums", "messaging", "email", "zizodu"}},
        {"five choices, four places", json::array{"settings", "forums", "gallery", "zizodu", "email"},
         {"settings", "forums", "gallery", "zizodu"}},
        {"not a list", "settings", {"messaging", "email", "zizodu", "gallery"}},
    };
    for (const Case& c : cases) {
        env.set_variable(HomeAppsUtil::DOCK_SETTINGS_KEY, c.choice);
        EXPECT_EQ(ids(HomeAppsUtil::get_dock_apps()), c.expected) << c.name;
    }
    HomeAppsUtil::save_player_dock({"settings", ""});
    EXPECT_EQ(ids(HomeAppsUtil::get_dock_apps()).first(), "settings");
    HomeAppsUtil::clear_player_dock();
    EXPECT_TRUE(HomeAppsUtil::get_player_dock_raw().empty());
    // Seven apps are eligible and spy is locked, which leaves six; this list is not cut to the
    // four places of the dock.
    EXPECT_EQ(ids(HomeAppsUtil::get_dock_eligible_unlocked()), (QStringList{"messaging", "email", "zizodu", "gallery", "forums", "settings"}));
}

TEST_F(HomeAppsTest, DockSizeAndMissingRegistry) {
    protagonist("{}");
    // Replaces the fixture's registry. A limit of zero is honoured, so the eligible app still gets
    // no place.
    env.roots.write_packaged("data/free/config/home_apps.json", R"({"apps": [{"id": "a", "dock_eligible": true}], "max_dock_slots": 0})");
    Engine::content_loader()->clear_cache();
    EXPECT_TRUE(HomeAppsUtil::get_dock_apps().isEmpty());

    QFile::remove(env.roots.packaged() + "/data/free/config/home_apps.json");
    Engine::content_loader()->clear_cache();
    EXPECT_TRUE(HomeAppsUtil::get_apps().isEmpty());
    EXPECT_TRUE(HomeAppsUtil::get_dock_apps().isEmpty());
    // Without a registry the limit falls back to 4, unlike the explicit zero above.
    EXPECT_EQ(HomeAppsUtil::get_max_dock_slots(), 4);
    EXPECT_TRUE(HomeAppsUtil::get_defaults().empty());
}

TEST_F(HomeAppsTest, IconPaths) {
    protagonist("{}");
    // write_packaged returns the path of the file, which serves as the expected value. The content
    // is no real image, since only the path is resolved here.
    const QString messaging = env.roots.write_packaged("assets/free/global/ui/app_icons/messaging.png", "png");
    const QString gear = env.roots.write_packaged("assets/free/global/ui/app_icons/gear.png", "png");
    // This file exists under the app's id, so the empty result for spy below shows that an empty
    // icon entry does not fall back to the id.
    env.roots.write_packaged("assets/free/global/ui/app_icons/spy.png", "png");
    EXPECT_EQ(HomeAppsUtil::resolve_icon_path(HomeAppsUtil::find_app("messaging")), messaging);  // id as name
    EXPECT_EQ(HomeAppsUtil::resolve_icon_path(HomeAppsUtil::find_app("settings")), gear);
    EXPECT_EQ(HomeAppsUtil::resolve_icon_path(HomeAppsUtil::find_app("spy")), "");  // icon present but empty
    EXPECT_EQ(HomeAppsUtil::resolve_icon_path(HomeAppsUtil::find_app("email")), "");  // no file
    // A name that climbs out of the icon folder resolves to nothing.
    EXPECT_EQ(HomeAppsUtil::resolve_icon_path(rec::parse_object(R"({"id": "x", "icon": "../../../etc/passwd"})")), "");
    EXPECT_EQ(HomeAppsUtil::get_defaults().size(), 1u);
    EXPECT_TRUE(HomeAppsUtil::find_app("nope").empty());
}

}  // namespace
