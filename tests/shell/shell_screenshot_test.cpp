/*
 * Drives the phone shell along its start-up road and through a few phone states, and has shoot
 * picture each one. The first block walks the road at two window sizes; the second does it once in
 * Android mode, where a first-run setup screen comes before the lock screen. Each picture relies
 * on the steps before it, so steps cannot be moved or dropped on their own.
 */
#include "support/screenshot_support.h"
#include "shell_harness.h"

#include "shell/age_gate.h"
#include "shell/language_select.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace screenshots;

// Pictures of the start-up screens and the phone frame. The sample story's language list,
// translations and interface icons, so that they show what the game shows.
void copy_sample_texts(const TestRoots& roots) {
    copy_sample_files(roots,
                      {QStringLiteral("data/free/config/languages.json"), QStringLiteral("data/translations/es.json"),
                       QStringLiteral("data/translations/en.json"), QStringLiteral("data/free/config/ui_icons.json")},
                      {"assets/free/global/ui/icons"});
}

TEST(Screenshots, StartupScreensAndPhoneFrameAtDesktopAndNarrowSizes) {
    // The label ends each picture name, as in language_picker_desktop and language_picker_narrow,
    // so the second pass does not reuse the names of the first.
    const std::pair<const char*, QSize> sizes[] = {{"desktop", QSize(1280, 860)}, {"narrow", QSize(420, 860)}};
    for (const auto& [label, size] : sizes) {
        const QString suffix = QStringLiteral("_") + QLatin1String(label);
        ShellHarness h(size, false, copy_sample_texts);
        h.window()->setStyleSheet(QStringLiteral("#Root { background: #050507; }"));
        h.window()->setAttribute(Qt::WA_StyledBackground, true);
        h.shell()->start();
        shoot(h.window(), QStringLiteral("language_picker") + suffix, QStringLiteral("LanguageSelect"));
        h.shell()->findChild<LanguageSelect*>(QStringLiteral("LanguageSelect"))->choose(QStringLiteral("es"));
        h.flush();
        shoot(h.window(), QStringLiteral("age_gate") + suffix, QStringLiteral("AgeGate"));
        h.boot();
        shoot(h.window(), QStringLiteral("lock_screen") + suffix, QStringLiteral("LockScreen"));
        // With slide and spring motion off, unlocking and opening an app reach their end state at
        // once, so the next two pictures need no advance.
        h.set_motion(QStringLiteral("slide"), false);
        h.set_motion(QStringLiteral("spring"), false);
        h.shell()->unlock();
        shoot(h.window(), QStringLiteral("phone_home") + suffix, QStringLiteral("Home"));
        h.shell()->open_app(QStringLiteral("spy"));
        shoot(h.window(), QStringLiteral("phone_app") + suffix, QStringLiteral("App_spy"));
        // Half-way through an opening: the home screen shrinks and fades under the app.
        h.shell()->request_home();
        // Back on only after the return home, so that just the opening is animated and the 80 ms
        // below catch it midway.
        h.set_motion(QStringLiteral("spring"), true);
        h.shell()->home()->findChild<QAbstractButton*>(QStringLiteral("AppTile_gallery"))->click();
        h.advance(80);
        shoot(h.window(), QStringLiteral("phone_opening") + suffix, QStringLiteral("App_gallery"));
    }
    {
        ShellHarness h(QSize(480, 900), /*android=*/true, copy_sample_texts);
        h.shell()->start();
        h.shell()->findChild<LanguageSelect*>(QStringLiteral("LanguageSelect"))->choose(QStringLiteral("en"));
        h.flush();
        h.shell()->findChild<AgeGate*>(QStringLiteral("AgeGate"))->yes_button()->click();
        h.flush();
        // The splash lasts about 3300 ms, so 3400 ms end just past it, on the setup screen.
        h.advance(3400);
        shoot(h.window(), QStringLiteral("initial_setup_android"), QStringLiteral("InitialSetup"));
        h.boot_to_home();
        h.set_motion(QStringLiteral("spring"), false);
        h.shell()->open_app(QStringLiteral("timeline"));
        shoot(h.window(), QStringLiteral("phone_app_android"), QStringLiteral("App_timeline"));
    }
}

}  // namespace

