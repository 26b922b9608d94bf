/*
 * Walks one booted shell through a fixed sequence of states and takes a picture of each: the lock
 * screen with cards, its update card expanded, the home screen with badges, with a banner, and in
 * compact layout. The states build on each other, so the order matters: the notifications added
 * while locked supply the badges, and the banner needs a notification that arrives after
 * unlocking.
 */
#include "lockhome_support.h"
#include "support/screenshot_support.h"

#include "engine/update_checker.h"
#include "ui/push_banner.h"

#include <gtest/gtest.h>

namespace {

using namespace lockhome;
using namespace screenshots;

// Pictures of the lock screen (cards and the update card), the home screen with badges and a
// banner. The sample story's texts, registry, characters, media manifest and pictures, with the test
// protagonist wearing deda's wallpaper.
void copy_sample(const TestRoots& roots) {
    copy_sample_files(roots, {"data/free/config/languages.json", "data/translations/es.json", "data/translations/en.json",
                              "data/free/config/ui_icons.json", "data/free/config/home_apps.json",
                              "data/free/config/asset_manifest.json", "data/free/characters/vivav.json",
                              "data/free/characters/zozeda.json"},
                      {"assets/free/global/ui", "assets/free/characters", "assets/free/wallpapers"});
    roots.write_packaged("data/free/config/protagonists.json", R"({"protagonists": {"test_pov": {"display_name": "Test",
        "default_wallpaper": "asset:wallpaper_deda"}}, "default_protagonist": "test_pov"})");
}

TEST(LockHomeScreenshots, LockScreenWithCardsAndHomeWithBadges) {
    ShellHarness h(QSize(420, 860), false, copy_sample);
    h.boot();
    for (const char* app : {"zizodu", "email", "forums", "gallery", "spy", "timeline"}) {
        Engine::game_state()->set_variable(QStringLiteral("app_unlocked:") + QLatin1String(app), true);
    }
    // 0.2.0 is below both offered versions, so the card is the public one and also has early
    // sections to show when expanded.
    Engine::project_settings()->set(UpdateChecker::VERSION_SETTING, QStringLiteral("0.2.0"));
    Engine::update_checker()->evaluate_manifest(rec::parse_object(R"({"latest_public": "0.3.0", "latest_patreon": "0.4.0",
        "url_public": "https://example.org/download", "url_patreon": "https://example.org/patreon",
        "public_notes": "Nuevo chat con Vivav\nCorrecciones en la galería", "patreon_notes": "Capítulo 2 completo"})"));
    notify("messaging", "chats/vivav_intro", "vivav", "Vivav", "¿Subes a la azotea? Hay una vista increíble del barrio esta noche, tienes que verla", "08:05");
    // A second chat with the same character, so the two share one card that shows a count.
    notify("messaging", "chats/vivav_cafe", "vivav", "Vivav", "¿Café?", "08:12");
    notify("messaging", "chats/zozeda_hola", "zozeda", "Zozeda", "hola!! soy nueva en el edificio", "08:20");
    notify("email", "mail_welcome", "admin", "Administración del edificio", "Bienvenida al edificio\nLe enviamos las normas", "08:31");
    notify("zizodu", "post_1", "vivav", "Vivav ha publicado", "Atardecer desde la azotea", "08:40");
    h.advance(300);
    shoot(h.window(), "lock_screen_cards", "NotifCard");

    LockScreen* lock = lock_of(h);
    lock->findChild<QPushButton*>("ToggleOverlay")->click();
    h.advance(300);
    shoot(h.window(), "lock_screen_update_expanded", "LockScreen");

    // Sliding is off only during the unlock, so the lock screen leaves without that motion. It is
    // on again before the banner is pictured.
    h.set_motion("slide", false);
    h.shell()->unlock();
    h.set_motion("slide", true);
    h.advance(1200);
    h.flush();
    shoot(h.window(), "home_screen_badges", "Home");

    notify("forums", "thread_1", "board_barrio", "Barrio", "¿Alguien ha visto el gato del tercero?", "08:45");
    h.advance(300);
    // Fatal, because without a banner the next picture would show the wrong state.
    ASSERT_NE(h.shell()->active_banner(), nullptr);
    shoot(h.window(), "home_screen_banner", "PushBanner");

    h.prefs()->set_home_compact(true);
    // The preference is changed on a home screen that already exists, so its layout is refreshed
    // explicitly.
    home_of(h)->refresh_platform_layout();
    h.advance(5000);
    h.flush();
    shoot(h.window(), "home_screen_compact", "Home");
}

}  // namespace
