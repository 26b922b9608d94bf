/*
 * Checks the road from first start to lock screen, then its screens one by one. The ShellStartup
 * tests run the whole shell and ask current_screen where it stands, varying what is already
 * stored: language, age marker, Android mode. The StartupScreens tests build a single screen on
 * the harness window and watch its signal, its stored result or its opacity. Time moves through
 * the harness's advance, in milliseconds, so checks just before and just after a moment pin down
 * when it comes.
 */
#include "shell_harness.h"

#include "content/age_gate_manager.h"
#include "core/i18n.h"
#include "shell/age_gate.h"
#include "shell/initial_setup.h"
#include "shell/language_select.h"
#include "shell/splash_screen.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <QMouseEvent>
#include <QPushButton>

namespace {

// The name of the start-up screen on show, "" when none.
QString current_screen(const ShellHarness& h) {
    // Tries the screens in the order of the road and returns the first that both exists and is
    // visible, so a hidden or already freed screen does not count.
    for (const char* name : {"LanguageSelect", "AgeGate", "SplashScreen", "InitialSetup"}) {
        if (QWidget* w = h.child(QLatin1String(name)); w && w->isVisible()) return QLatin1String(name);
    }
    return {};
}

TEST(ShellStartup, FirstRunWalksLanguageAgeGateSplashThenBuildsLockAndHiddenHome) {
    ShellHarness h;
    // Connected before start, so that a boot signal sent too early would be counted as well.
    auto booted = count_signal(h.shell(), &PhoneShell::boot_completed);
    h.shell()->start();
    EXPECT_EQ(current_screen(h), QStringLiteral("LanguageSelect"));
    EXPECT_FALSE(h.shell()->layer(QStringLiteral("NavBarLayer"))->isVisible());
    EXPECT_FALSE(h.shell()->layer(QStringLiteral("StatusBarLayer"))->isVisible());

    auto* picker = h.shell()->findChild<LanguageSelect*>(QStringLiteral("LanguageSelect"));
    ASSERT_TRUE(picker->choose(QStringLiteral("en")));
    h.flush();
    // Null means the picker is gone from the tree and not merely hidden.
    EXPECT_EQ(h.child(QStringLiteral("LanguageSelect")), nullptr);
    EXPECT_EQ(current_screen(h), QStringLiteral("AgeGate"));
    EXPECT_FALSE(AgeGateManager::is_verified());

    h.shell()->findChild<AgeGate*>(QStringLiteral("AgeGate"))->yes_button()->click();
    h.flush();
    EXPECT_TRUE(AgeGateManager::is_verified());
    EXPECT_EQ(current_screen(h), QStringLiteral("SplashScreen"));
    // Until the road ends there is no lock screen and open_app does nothing.
    h.shell()->open_app(QStringLiteral("messaging"));
    EXPECT_EQ(h.app_screen_count(), 0);
    EXPECT_EQ(*booted, 0);

    // 3200 ms is still within the splash of about 3300 ms and 3400 ms is past it, so the two steps
    // enclose the moment of booting.
    h.advance(3200);
    EXPECT_EQ(*booted, 0);
    h.advance(200);
    EXPECT_EQ(current_screen(h), QString());
    EXPECT_EQ(*booted, 1);
    // Both screens exist once booted, the lock screen on show and the home screen built but
    // hidden. The asserts stop the test before a null pointer is used below.
    ASSERT_NE(h.shell()->lock_screen(), nullptr);
    ASSERT_NE(h.shell()->home(), nullptr);
    EXPECT_EQ(h.shell()->lock_screen()->objectName(), QStringLiteral("LockScreen"));
    EXPECT_TRUE(h.shell()->lock_screen()->isVisible());
    EXPECT_FALSE(h.shell()->home()->isVisible());
    EXPECT_EQ(h.shell()->state(), PhoneShell::ShellState::LOCKED);

    // Starting a booted shell again must not repeat the road: 5000 ms would be enough for a whole
    // second splash, yet the count stays at 1.
    h.shell()->start();
    h.advance(5000);
    EXPECT_EQ(*booted, 1);
}

TEST(ShellStartup, AValidMarkerSkipsTheAgeGate) {
    ShellHarness h;
    h.write_age_marker();
    h.shell()->start();
    // The picker is answered only if it is there; the point here is that the marker leads past the
    // age gate either way.
    if (auto* picker = h.shell()->findChild<LanguageSelect*>(QStringLiteral("LanguageSelect"))) {
        picker->choose(QStringLiteral("es"));
        h.flush();
    }
    EXPECT_EQ(current_screen(h), QStringLiteral("SplashScreen"));
}

TEST(ShellStartup, AStoredLanguageAndMarkerGoStraightToTheSplash) {
    ShellHarness h;
    h.prefs()->set_language(QStringLiteral("es"));
    // Confirms the stored value before start, since a language that was not kept would bring up
    // the picker and make the last check fail for another reason.
    ASSERT_EQ(h.prefs()->get_language(), QLatin1String("es"));
    h.write_age_marker();
    h.shell()->start();
    EXPECT_EQ(current_screen(h), QStringLiteral("SplashScreen"));
}

TEST(ShellStartup, AStoredLanguageWithoutMarkerStartsAtTheAgeGate) {
    ShellHarness h;
    h.prefs()->set_language(QStringLiteral("en"));
    ASSERT_EQ(h.prefs()->get_language(), QLatin1String("en"));
    h.shell()->start();
    EXPECT_EQ(current_screen(h), QStringLiteral("AgeGate"));
}

// Walks the same road in both modes. After 3400 ms the desktop shell is booted, while the Android
// one waits on the setup screen until its button is pressed.
TEST(ShellStartup, FirstRunSetupOnlyInAndroidMode) {
    for (const bool android : {false, true}) {
        ShellHarness h(QSize(1000, 800), android);
        h.write_age_marker();
        h.shell()->start();
        if (auto* picker = h.shell()->findChild<LanguageSelect*>(QStringLiteral("LanguageSelect"))) {
            picker->choose(QStringLiteral("es"));
        }
        h.advance(3400);
        if (!android) {
            EXPECT_TRUE(h.shell()->is_booted());
            continue;
        }
        ASSERT_EQ(current_screen(h), QStringLiteral("InitialSetup"));
        EXPECT_FALSE(h.shell()->is_booted());
        h.shell()->findChild<InitialSetup*>(QStringLiteral("InitialSetup"))->continue_button()->click();
        h.flush();
        EXPECT_TRUE(h.shell()->is_booted());
        EXPECT_TRUE(h.shell()->is_mobile());
    }
}

// The second press comes before the event loop runs, while the screen still exists. Reporting once
// must therefore be a rule of the screen itself and cannot rest on its removal.
TEST(StartupScreens, EachReportsItsResultOnceWhenPressedTwiceInOneTurn) {
    ShellHarness h;
    {
        auto* picker = new LanguageSelect(h.window());
        QStringList codes;
        QObject::connect(picker, &LanguageSelect::language_selected, [&codes](const QString& c) { codes << c; });
        auto* row = picker->findChild<QPushButton*>(QStringLiteral("Lang_es"));
        ASSERT_NE(row, nullptr);
        row->click();
        row->click();
        // Another language after the first choice is dropped too, so codes holds "es" alone.
        picker->findChild<QPushButton*>(QStringLiteral("Lang_en"))->click();
        EXPECT_EQ(codes, QStringList{QStringLiteral("es")});
    }
    {
        auto* gate = new AgeGate(h.window());
        auto spy = count_signal(gate, &AgeGate::age_gate_passed);
        gate->yes_button()->click();
        gate->yes_button()->click();
        EXPECT_EQ(*spy, 1);
    }
    {
        auto* setup = new InitialSetup(h.window());
        auto spy = count_signal(setup, &InitialSetup::setup_done);
        setup->continue_button()->click();
        setup->continue_button()->click();
        EXPECT_EQ(*spy, 1);
    }
    // Work the screens have put off runs only here, after the last press; an earlier flush could
    // free a screen the test still points to.
    h.flush();
}

TEST(StartupScreens, PickingALanguageStoresItAndSwitchesTheInterface) {
    for (const char* code : {"es", "en"}) {
        // A new harness for each code gives both passes the same starting language, so "en" counts
        // as a change and "es" does not.
        ShellHarness h;
        auto* picker = new LanguageSelect(h.window());
        QStringList codes;
        QObject::connect(picker, &LanguageSelect::language_selected, [&codes](const QString& c) { codes << c; });
        auto changes = count_signal(Engine::i18n(), &I18n::language_changed);
        ASSERT_TRUE(picker->choose(QLatin1String(code)));
        EXPECT_EQ(codes, QStringList{QLatin1String(code)});
        EXPECT_EQ(h.prefs()->get_language(), QLatin1String(code));
        EXPECT_EQ(Engine::i18n()->get_current_language(), QLatin1String(code));
        // The current language ("es") raises no change.
        EXPECT_EQ(*changes, QLatin1String(code) == QLatin1String("es") ? 0 : 1);
        h.flush();
    }
}

TEST(StartupScreens, LanguagePickerOffersOneRowPerSupportedLanguage) {
    ShellHarness h;
    // Declared after the harness and so destroyed before it: the picker leaves its parent window
    // in time and is not deleted a second time by it.
    LanguageSelect picker(h.window());
    for (const char* code : {"es", "en"}) {
        auto* row = picker.findChild<QPushButton*>(QStringLiteral("Lang_") + QLatin1String(code));
        ASSERT_NE(row, nullptr) << code;
        EXPECT_GE(row->minimumHeight(), 60);
    }
}

TEST(StartupScreens, AgeGateRefusalShowsTheRejectPanelAndQuitStoresNothing) {
    ShellHarness h;
    auto* gate = new AgeGate(h.window());
    gate->setGeometry(h.window()->rect());
    // A child reports itself visible only while its ancestors are shown, so without this both
    // panels would read as hidden.
    gate->show();
    int quits = 0;
    // Takes the place of really quitting, so that the press can be counted and the test goes on.
    gate->set_quit_handler([&] { ++quits; });
    auto passed = count_signal(gate, &AgeGate::age_gate_passed);
    QWidget* question = gate->findChild<QWidget*>(QStringLiteral("MainContent"));
    QWidget* reject = gate->findChild<QWidget*>(QStringLiteral("RejectPanel"));
    EXPECT_TRUE(question->isVisible());
    EXPECT_FALSE(reject->isVisible());
    gate->no_button()->click();
    EXPECT_FALSE(question->isVisible());
    EXPECT_TRUE(reject->isVisible());
    gate->quit_button()->click();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(*passed, 0);
    EXPECT_FALSE(AgeGateManager::is_verified());
    // A refusal leaves the gate alive. It is deleted here, before the counter its quit handler
    // refers to goes out of scope.
    delete gate;
}

TEST(StartupScreens, SplashLastsThreePointThreeSecondsAndASkipFadesOutOnce) {
    ShellHarness h;
    {
        auto* splash = new SplashScreen(h.window());
        auto done = count_signal(splash, &SplashScreen::splash_done);
        EXPECT_DOUBLE_EQ(splash->screen_opacity(), 0.0);
        // The steps add up: at 520 ms the splash is fully faded in, at 3220 ms it is not yet done,
        // at 3370 ms it is. The last two enclose the 3300 ms of the test's name.
        h.advance(520);
        EXPECT_DOUBLE_EQ(splash->screen_opacity(), 1.0);
        h.advance(2700);
        EXPECT_EQ(*done, 0);
        h.advance(150);
        EXPECT_EQ(*done, 1);
    }
    {
        auto* splash = new SplashScreen(h.window());
        auto done = count_signal(splash, &SplashScreen::splash_done);
        // Stops within the fade-in, so that the press meets a half-opaque splash. 48 ms later the
        // opacity must be below the value reached, which a fade-in that simply went on would not
        // give.
        h.advance(240);
        const double reached = splash->screen_opacity();
        EXPECT_GT(reached, 0.3);
        EXPECT_LT(reached, 0.7);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(splash, &press);
        h.advance(48);
        EXPECT_LT(splash->screen_opacity(), reached);
        // Repeated skips during the fade-out must not add a second splash_done.
        splash->skip();
        splash->skip();
        // The splash frees itself once done: a later skip may only reach it while it lives.
        QPointer<SplashScreen> alive(splash);
        h.advance(250);
        EXPECT_EQ(*done, 1);
        EXPECT_TRUE(alive.isNull());
        // EXPECT_TRUE does not end the test when it fails, so the pointer is tested again before
        // use.
        if (alive) alive->skip();
        h.advance(500);
        EXPECT_EQ(*done, 1);
    }
}

TEST(StartupScreens, SplashWithoutFadesStandsOpaqueForTwoSecondsAndAPressEndsItAtOnce) {
    ShellHarness h;
    // Comes before the splash is built, because the opacity is read as 1.0 right after
    // construction.
    h.set_motion(QStringLiteral("fade"), false);
    {
        auto* splash = new SplashScreen(h.window());
        auto done = count_signal(splash, &SplashScreen::splash_done);
        EXPECT_DOUBLE_EQ(splash->screen_opacity(), 1.0);
        // 1990 ms is just short of the two seconds and 2010 ms just past them.
        h.advance(1990);
        EXPECT_EQ(*done, 0);
        EXPECT_DOUBLE_EQ(splash->screen_opacity(), 1.0);
        h.advance(20);
        EXPECT_EQ(*done, 1);
    }
    {
        auto* splash = new SplashScreen(h.window());
        auto done = count_signal(splash, &SplashScreen::splash_done);
        h.advance(100);
        // With no fade-out to wait for, splash_done is sent within the call: no advance stands
        // between the skip and the check.
        splash->skip();
        EXPECT_EQ(*done, 1);
    }
}

// The highlight is an opacity: 1.0 for the chosen position, 0.4 for one that is not. A click must
// move it and store the new position.
TEST(StartupScreens, FirstRunSetupMovesTheHighlightAndTogglesPhoneMode) {
    ShellHarness h(QSize(1000, 800), true);
    InitialSetup setup(h.window());
    EXPECT_DOUBLE_EQ(setup.position_opacity(QStringLiteral("bottom_right")), 1.0);
    EXPECT_DOUBLE_EQ(setup.position_opacity(QStringLiteral("top_left")), 0.4);
    // Goes by the list in UserPreferences, so a position added there without a button on this
    // screen fails here.
    for (const QString& position : UserPreferences::BACK_BUTTON_POSITIONS) {
        EXPECT_NE(setup.position_button(position), nullptr) << qPrintable(position);
    }
    // The checks below read the preferences back, which proves something only if the store keeps
    // values, so the test stops here if it does not.
    ASSERT_TRUE(h.prefs_store_values());
    setup.position_button(QStringLiteral("middle_left"))->click();
    EXPECT_EQ(h.prefs()->get_back_button_position(), QStringLiteral("middle_left"));
    EXPECT_DOUBLE_EQ(setup.position_opacity(QStringLiteral("middle_left")), 1.0);
    EXPECT_DOUBLE_EQ(setup.position_opacity(QStringLiteral("bottom_right")), 0.4);
    const QString before = setup.phone_mode_button()->text();
    setup.phone_mode_button()->click();
    EXPECT_FALSE(h.prefs()->get_phone_mode());
    EXPECT_NE(setup.phone_mode_button()->text(), before);
}

}  // namespace
