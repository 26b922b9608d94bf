/*
 * Runs a shell on the harness's manual clock to check the unlock transition, with and without
 * slides, and the lookup that leads from a widget, or from no argument, to the shell. Widgets are
 * read between clock steps, so a slide can be inspected while it runs.
 */
#include "shell_harness.h"

#include <gtest/gtest.h>

namespace {

using State = PhoneShell::ShellState;

TEST(ShellStates, UnlockSlidesTheLockScreenAwayOnceAndNeverLocksAgain) {
    ShellHarness h;
    h.boot();
    QWidget* lock = h.shell()->lock_screen();
    QWidget* home = h.shell()->home();
    h.shell()->unlock();
    EXPECT_TRUE(lock->isVisible());
    h.advance(200);
    EXPECT_LT(lock->y(), 0);
    EXPECT_FALSE(home->isVisible());
    // At 200 ms the slide is still running; by 400 ms it has ended and home has replaced the lock
    // screen.
    h.advance(200);
    EXPECT_FALSE(lock->isVisible());
    EXPECT_TRUE(home->isVisible());
    // Keeps the place where the slide left the screen; the repeated unlock must not move it.
    const int y = lock->y();
    h.shell()->unlock();
    h.advance(400);
    EXPECT_EQ(lock->y(), y);
    EXPECT_EQ(h.shell()->state(), State::HOME);
    EXPECT_FALSE(lock->isVisible());
}

TEST(ShellStates, WithSlidesOffTheLockScreenGoesAtOnce) {
    ShellHarness h;
    h.boot();
    h.set_motion(QStringLiteral("slide"), false);
    h.shell()->unlock();
    EXPECT_FALSE(h.shell()->lock_screen()->isVisible());
    EXPECT_TRUE(h.shell()->home()->isVisible());
}

TEST(ShellLookup, AppsFindTheShellFromTheirOwnControlsOrThroughTheGroup) {
    ShellHarness h;
    h.boot_to_home();
    h.set_motion(QStringLiteral("spring"), false);
    h.shell()->open_app(QStringLiteral("gallery"));
    QWidget* app = h.child(QStringLiteral("App_gallery"));
    auto* inner = new QWidget(app);
    EXPECT_EQ(PhoneShell::find(inner), h.shell());
    EXPECT_EQ(PhoneShell::find(), h.shell());
    EXPECT_EQ(h.window()->findChild<PhoneShell*>(QStringLiteral("PhoneShell"), Qt::FindDirectChildrenOnly), h.shell());
}

}  // namespace
