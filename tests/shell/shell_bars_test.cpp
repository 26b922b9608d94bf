/*
 * Checks that the navigation bar, status bar and two back buttons follow the shell's state, the
 * device mode and the objects that ask for hidden bars. A snapshot of five flags is compared at
 * each step from lock screen to app and back. Other tests cover the clock label, the floating
 * button's place and owners that are destroyed before, with or after the shell.
 */
#include "shell_harness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace {

using State = PhoneShell::ShellState;

struct Bars {
    bool nav, status, back_visible, back_enabled, floating;
};

// The back button is read through isHidden, its own flag, because isVisible also turns false when
// a parent is hidden. Locked on desktop, for example, the navigation layer is hidden while
// back_visible is still expected to be true.
Bars bars(PhoneShell* s) {
    return {s->layer(QStringLiteral("NavBarLayer"))->isVisible(), s->layer(QStringLiteral("StatusBarLayer"))->isVisible(),
            !s->back_button()->isHidden(), s->back_button()->isEnabled(), s->floating_back_button()->isVisible()};
}

// EXPECT lets one call report each flag that differs, tagged with the step's name.
void expect_bars(PhoneShell* s, Bars want, const char* where) {
    const Bars got = bars(s);
    EXPECT_EQ(got.nav, want.nav) << where;
    EXPECT_EQ(got.status, want.status) << where;
    EXPECT_EQ(got.back_visible, want.back_visible) << where;
    EXPECT_EQ(got.back_enabled, want.back_enabled) << where;
    EXPECT_EQ(got.floating, want.floating) << where;
}

TEST(ShellStates, BarsFollowTheStateOnDesktopAndInAndroidPhoneMode) {
    for (const bool android : {false, true}) {
        ShellHarness h(QSize(1000, 800), android);
        h.boot();
        const bool mobile = android;
        EXPECT_EQ(h.shell()->is_mobile(), mobile);
        expect_bars(h.shell(), {false, false, !mobile, false, false}, "locked");
        h.shell()->unlock();
        EXPECT_EQ(h.shell()->state(), State::HOME);
        expect_bars(h.shell(), {true, false, !mobile, false, false}, "home");
        // The state is HOME as soon as unlock returns, but the slide needs this time to finish.
        h.advance(400);
        h.shell()->home()->findChild<QAbstractButton*>(QStringLiteral("AppTile_gallery"))->click();
        EXPECT_EQ(h.shell()->state(), State::APP);
        expect_bars(h.shell(), {true, true, !mobile, true, mobile}, "app");
        EXPECT_EQ(h.shell()->clock_label()->text(), QStringLiteral("08:00"));
        h.shell()->request_home();
        EXPECT_EQ(h.shell()->state(), State::HOME);
        expect_bars(h.shell(), {true, false, !mobile, false, false}, "home again");
    }
}

TEST(ShellStates, TheStatusClockFollowsTheGameClock) {
    ShellHarness h;
    h.boot_to_home();
    h.set_motion(QStringLiteral("spring"), false);
    h.shell()->open_app(QStringLiteral("gallery"));
    EXPECT_EQ(h.shell()->clock_label()->text(), QStringLiteral("08:00"));
    Engine::game_state()->set_game_time(QStringLiteral("21:45"));
    EXPECT_EQ(h.shell()->clock_label()->text(), QStringLiteral("21:45"));
}

TEST(ShellStates, BarOwnersAreCountedSoOneTeardownDoesNotShowBarsAnotherHides) {
    ShellHarness h;
    h.boot_to_home();
    h.set_motion(QStringLiteral("spring"), false);
    h.shell()->open_app(QStringLiteral("gallery"));
    QWidget* nav = h.shell()->layer(QStringLiteral("NavBarLayer"));
    QWidget* status = h.shell()->layer(QStringLiteral("StatusBarLayer"));
    auto* stage = new QObject();
    QObject preview;
    h.shell()->hide_bars_for(stage);
    h.shell()->hide_bars_for(&preview);
    EXPECT_FALSE(nav->isVisible());
    EXPECT_FALSE(status->isVisible());
    // Destroying an owner gives up only its own hold, without a release call; preview still keeps
    // both bars hidden.
    delete stage;
    EXPECT_FALSE(nav->isVisible());
    h.shell()->request_home();  // a state change re-applies the bars
    EXPECT_FALSE(nav->isVisible());
    h.shell()->release_bars_for(&preview);
    EXPECT_TRUE(nav->isVisible());
    // With the last hold gone the bars return to what HOME calls for: navigation shown, status
    // hidden.
    EXPECT_FALSE(status->isVisible());
}

struct PositionCase {
    const char* position;
    int x;       // left edge in a 590 x 800 shell
    int y;       // top edge
};

TEST(FloatingBack, ShowsOnlyOverAppsInAndroidPhoneModeAtTheStoredPosition) {
    ShellHarness h(QSize(1000, 800), /*android=*/true);
    h.boot_to_home();
    h.set_motion(QStringLiteral("spring"), false);
    QPushButton* floating = h.shell()->floating_back_button();
    EXPECT_FALSE(floating->isVisible());
    h.shell()->open_app(QStringLiteral("gallery"));
    ASSERT_TRUE(floating->isVisible());
    EXPECT_FALSE(h.shell()->back_button()->isVisible());
    // The default: bottom right.
    EXPECT_EQ(floating->geometry(), QRect(590 - 24 - 64, 800 - 68 - 64, 64, 64));
    floating->click();
    EXPECT_EQ(h.shell()->state(), State::HOME);
    EXPECT_FALSE(floating->isVisible());

    // The cases below read positions back from the preferences, so the test stops here if those
    // keep nothing.
    ASSERT_TRUE(h.prefs_store_values());
    // In the 590 x 800 shell with a 64 px button, right is 590 - 24 - 64 = 502, bottom is 800 - 68
    // - 64 = 668 and middle is (800 - 64) / 2 = 368.
    const PositionCase cases[] = {
        {"bottom_left", 24, 668},  {"bottom_right", 502, 668}, {"middle_left", 24, 368},
        {"middle_right", 502, 368}, {"top_left", 24, 50},       {"top_right", 502, 50},
    };
    h.shell()->open_app(QStringLiteral("gallery"));
    for (const PositionCase& c : cases) {
        h.prefs()->set_back_button_position(QLatin1String(c.position));
        h.shell()->_apply_mobile_back_position();
        EXPECT_EQ(floating->pos(), QPoint(c.x, c.y)) << c.position;
    }
    // Phone mode off: no floating button, BackBtn instead.
    h.prefs()->set_phone_mode(false);
    h.shell()->refresh_device_mode();
    EXPECT_FALSE(floating->isVisible());
    EXPECT_TRUE(h.shell()->back_button()->isVisible());
}

// Bar owners may outlive the shell, or go with its children (a stage on the media layer):
// neither reaches the freed shell when it goes.
TEST(ShellBarsLife, OwnersThatOutliveTheShellOrGoWithItReachNothing) {
    ShellHarness h;
    h.boot_to_home();
    auto outside = std::make_unique<QObject>();
    // As a child of the media layer it is destroyed along with the shell, while still holding the
    // bars hidden.
    auto* stage = new QWidget(h.shell()->layer(QStringLiteral("MediaOverlayLayer")));
    h.shell()->hide_bars_for(outside.get());
    h.shell()->hide_bars_for(stage);
    QPointer<QWidget> gone = stage;
    // Deletion takes the shell out of the window's children, so the harness does not free it
    // again. The pointer from h.shell() must not be used after this; the last check goes through
    // h.window().
    delete h.shell();
    EXPECT_TRUE(gone.isNull());
    outside.reset();
    EXPECT_EQ(h.window()->findChild<QWidget*>(QStringLiteral("PhoneShell")), nullptr);
}

}  // namespace
