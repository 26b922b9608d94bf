/*
 * Moves through the settings app by clicks, back requests and keys, and checks after a step that
 * exactly one view is visible. One table maps each view to its widget name, another gives the
 * presses that lead to a view and the view that back returns to. Other tests change something
 * outside the screen, such as a preference, the project version, the platform or the protagonist,
 * and check that the shown controls follow. The views stay built while hidden, so a lookup has to
 * tell a visible control from a hidden one.
 */
#include "settings_fixture.h"

#include "core/game_state.h"
#include "core/i18n.h"
#include "platform/project_settings.h"
#include "ui/external_links.h"
#include "ui/feedback_modal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using View = SettingsApp::View;

// Object names of the view widgets. A new view needs an entry here, otherwise expect_only() would
// not notice that it stays visible beside another one.
const QHash<View, QString> VIEW_NAMES = {
    {View::MAIN, "Main"},
    {View::SAVE_LOAD, "SaveLoadScreen"},
    {View::PERSONALIZATION, "PersonalizationSettingsScreen"},
    {View::DOCK, "DockSettingsScreen"},
    {View::EFFECTS, "EffectsSettingsScreen"},
    {View::MESSAGING, "MessagingSettingsScreen"},
    {View::GAME, "GameSettingsScreen"},
    {View::CHEATS, "CheatsSettingsScreen"},
    {View::DATA, "DataSettingsScreen"},
    {View::LANGUAGE, "LanguageSettingsScreen"},
};

// How each view is reached from the main view: the buttons pressed in order.
struct Route {
    View view;
    // Pressed in order starting from the main view; each press must leave the next button visible.
    QStringList presses;
    // Where a single back leads. For the dock that is personalization, so reaching the main view
    // takes a second back.
    View back_to;
};
// The main view has no entry because it is the starting point of each route.
const QList<Route> ROUTES = {
    {View::SAVE_LOAD, {"SaveLoadBtn"}, View::MAIN},
    {View::PERSONALIZATION, {"PersonalizationBtn"}, View::MAIN},
    {View::GAME, {"GameBtn"}, View::MAIN},
    {View::CHEATS, {"CheatsBtn"}, View::MAIN},
    {View::DATA, {"DataBtn"}, View::MAIN},
    {View::LANGUAGE, {"LanguageBtn"}, View::MAIN},
    {View::DOCK, {"PersonalizationBtn", "DockBtn"}, View::PERSONALIZATION},
    {View::EFFECTS, {"PersonalizationBtn", "EffectsBtn"}, View::PERSONALIZATION},
    {View::MESSAGING, {"PersonalizationBtn", "MessagingBtn"}, View::PERSONALIZATION},
};

class SettingsApp_ : public SettingsTest {
protected:
    // Exactly the one view is shown.
    void expect_only(View view, const char* where) {
        // The recorded view and the visibility of the widgets are checked separately, since one
        // could change without the other.
        EXPECT_EQ(app()->current_view(), view) << where;
        for (auto it = VIEW_NAMES.constBegin(); it != VIEW_NAMES.constEnd(); ++it) {
            QWidget* w = app()->findChild<QWidget*>(it.value());
            // Stops this helper before the null pointer is used; the calling test still goes on.
            ASSERT_NE(w, nullptr) << qPrintable(it.value());
            EXPECT_EQ(w->isVisible(), it.key() == view) << where << ": " << qPrintable(it.value());
        }
    }
    // Works only from the main view: click() finds visible controls only, so a press from
    // elsewhere would record a failure.
    void go(const Route& r) {
        for (const QString& press : r.presses) click(press);
    }
};

TEST_F(SettingsApp_, OpensOnTheMainViewWithTheTenViewsBuilt) {
    EXPECT_EQ(h.shell()->current_app_id(), QStringLiteral("settings"));
    EXPECT_EQ(app()->objectName(), QStringLiteral("App_settings"));
    expect_only(View::MAIN, "opened");
    EXPECT_EQ(text("Title"), QStringLiteral("Ajustes"));
    EXPECT_EQ(text("LanguageBtn"), QStringLiteral("Idioma: es"));
    // The fixture's Spanish table has no text for this button, while it does have the title and
    // "Idioma", so the expected word comes from the fallback.
    EXPECT_EQ(text("GameBtn"), QStringLiteral("Juego")) << "fallback";
    EXPECT_EQ(text("DataBtn"), QStringLiteral("Datos"));
    EXPECT_EQ(text("TwitterBtn"), QStringLiteral("Twitter"));
    EXPECT_FALSE(app()->findChild<QWidget*>("BugReportBtn")->isHidden());
    EXPECT_EQ(text("BugReportBtn"), QStringLiteral("🐛 Reportar bug"));
}

TEST_F(SettingsApp_, TheBugReportButtonOpensTheFormOverTheMainView) {
    click(QStringLiteral("BugReportBtn"));
    h.advance(16);
    // QPointer becomes null when the form is destroyed, which lets the last check tell deletion
    // from mere hiding.
    QPointer<FeedbackModal> form = app()->findChild<FeedbackModal*>(QStringLiteral("FeedbackModal"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->parent(), app());
    EXPECT_TRUE(form->isVisible());
    expect_only(View::MAIN, "the main view stays");
    // No address ships with the sample: the form says so and sends nothing.
    form->text_edit()->setPlainText(QStringLiteral("algo falla"));
    h.advance(3000);
    form->send_button()->click();
    EXPECT_FALSE(form->status_label()->text().isEmpty());
    // Compared with the success text only, so the exact wording of the refusal may change.
    EXPECT_NE(form->status_label()->text(), QStringLiteral("¡Gracias! Reporte enviado."));
    form->cancel_button()->click();
    // The form is expected to be gone only once pending work, including deferred deletion, has
    // run.
    h.flush();
    EXPECT_FALSE(form);
}

TEST_F(SettingsApp_, EveryViewIsReachedAndBothBacksLeadToTheSameParent) {
    // Each of the nine routes is walked once per kind of back. A walk has to end on the main view,
    // since the next route starts there.
    for (const bool shell_back : {false, true}) {
        for (const Route& r : ROUTES) {
            const std::string where = qPrintable(VIEW_NAMES.value(r.view) + (shell_back ? " shell back" : " own back"));
            go(r);
            expect_only(r.view, where.c_str());
            if (shell_back) {
                h.shell()->request_back();
                settle();
            } else {
                click("BackBtn");
            }
            expect_only(r.back_to, (where + " -> back").c_str());
            // Views below personalization need one more back to reach the main view.
            if (r.back_to != View::MAIN) {
                h.shell()->request_back();
                settle();
                expect_only(View::MAIN, (where + " -> main").c_str());
            }
            ASSERT_EQ(h.shell()->current_app_id(), QStringLiteral("settings")) << where;
        }
    }
}

TEST_F(SettingsApp_, ThirdBackFromTheDockClosesTheApp) {
    click("PersonalizationBtn");
    click("DockBtn");
    // The first two escapes go up one level each, from the dock to personalization and then to the
    // main view.
    for (View want : {View::PERSONALIZATION, View::MAIN}) {
        EXPECT_TRUE(h.press_key(Qt::Key_Escape));
        settle();
        expect_only(want, "escape");
    }
    // On the main view the app has nothing left to go back to and reports it, so the next escape
    // is left to the shell, which returns to the home screen.
    EXPECT_EQ(app()->go_back(), AppScreen::BackResult::NotHandled);
    h.press_key(Qt::Key_Escape);
    h.advance(400);
    EXPECT_EQ(h.shell()->state(), PhoneShell::ShellState::HOME);
}

TEST_F(SettingsApp_, ReturningToPersonalizationReReadsItsSettings) {
    click("PersonalizationBtn");
    click("EffectsBtn");
    // Changed elsewhere while the effects screen is shown.
    h.prefs()->set_large_text(true);
    click("BackBtn");
    // The fixture has no translation for this key, so the button ends with the key itself. Adding
    // the key to the fixture's table would break this check.
    EXPECT_TRUE(text("LargeTextBtn").endsWith(QStringLiteral("settings.large_text_on"))) << qPrintable(text("LargeTextBtn"));
}

TEST_F(SettingsApp_, VersionLabelShowsTheProjectVersionOrHides) {
    struct Case {
        QString version;
        QString shown;
    };
    // A version made only of blanks hides the label just like an empty one.
    for (const Case& c : {Case{"1.4.2", "v1.4.2"}, Case{"", ""}, Case{"  ", ""}}) {
        Engine::project_settings()->set(QStringLiteral("application/config/version"), c.version);
        // The app is closed and opened again so that the label is made from the version just set.
        h.shell()->request_close();
        h.advance(400);
        open_settings();
        // Looked up directly because find() records a failure for a hidden control, and hidden is
        // the right result for two of the cases.
        auto* version = app()->findChild<QLabel*>("VersionLabel");
        EXPECT_EQ(version->isVisible(), !c.shown.isEmpty()) << qPrintable(c.version);
        if (!c.shown.isEmpty()) EXPECT_EQ(version->text(), c.shown);
    }
}

TEST_F(SettingsApp_, QuickLinksOpenTheirAddressAndAnEmptyOneDoesNothing) {
    QStringList opened;
    // Records the address in place of opening a browser; returning true reports success.
    ExternalLinks::set_opener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    Engine::project_settings()->set(SettingsApp::PATREON_URL, QStringLiteral("https://patreon.example/maker"));
    Engine::project_settings()->set(SettingsApp::ITCH_URL, QStringLiteral("javascript:alert(1)"));
    click("TwitterBtn");  // empty: the build default
    click("PatreonBtn");
    click("ItchBtn");  // not http(s): refused
    // Reset before the test ends, because the opener refers to the local list.
    ExternalLinks::set_opener(nullptr);
    // Of the three buttons pressed, only the one with an https address reaches the opener.
    EXPECT_EQ(opened, QStringList{"https://patreon.example/maker"});
    expect_only(View::MAIN, "after the links");
}

TEST_F(SettingsApp_, ALanguageSwitchReTextsTheMainViewAndPersonalization) {
    click("LanguageBtn");
    click("Lang_en");
    expect_only(View::LANGUAGE, "stays on the language screen");
    // The main view is hidden while the language screen is shown, so text() would fail here; the
    // hidden button must already carry the new language.
    EXPECT_EQ(app()->findChild<QPushButton*>("LanguageBtn")->text(), QStringLiteral("Language: en"));
    EXPECT_EQ(app()->findChild<QLabel*>("Title")->text(), QStringLiteral("Settings"));
    // Personalization has not been visited in this test, yet its button is built and must be
    // translated too.
    auto* position = app()->findChild<QPushButton*>("BackPositionBtn");
    EXPECT_TRUE(position->text().endsWith(QStringLiteral("Bottom right"))) << qPrintable(position->text());
}

TEST_F(SettingsApp_, RefreshPlatformUiFollowsTheSimulatedPlatform) {
    click("PersonalizationBtn");
    EXPECT_TRUE(text("HomeGridBtn").endsWith("settings.home_grid_off"));
    // Nothing is pressed after this: the refresh call alone has to bring the button up to date.
    Engine::device_mode()->set_override(RuntimeDeviceMode::ANDROID);
    app()->refresh_platform_ui();
    EXPECT_TRUE(text("HomeGridBtn").endsWith("settings.home_grid_on")) << "no stored layout: the default follows";
}

}  // namespace

namespace {

TEST_F(SettingsApp_, BackWaitsWhileAConfirmationIsOpen) {
    click("DataBtn");
    click("ResetKeepBtn");
    ASSERT_NE(modal(), nullptr);
    // Back must neither leave the view nor dismiss the question. Only after the answer does the
    // same request lead to the main view.
    h.shell()->request_back();
    settle();
    expect_only(View::DATA, "the question stays");
    EXPECT_NE(modal(), nullptr);
    answer_modal(false);
    h.shell()->request_back();
    settle();
    expect_only(View::MAIN, "answered");
}

// Each protagonist shows its own story-variable settings; device preferences are shared.
TEST_F(SettingsApp_, AProtagonistSwitchShowsThatProtagonistsSettings) {
    GameState* gs = Engine::game_state();
    struct Setting {
        QStringList presses;  // from the main view
        QString control;
        // State after one press from the default, so the default is the opposite: the fade button
        // starts on and goes off, the gallery cheat starts off and goes on.
        bool checked_after_press;
    };
    const QList<Setting> settings = {
        {{"PersonalizationBtn", "EffectsBtn"}, "FadeButton", false},
        {{"PersonalizationBtn", "MessagingBtn"}, "BubbleColorsBtn", false},
        {{"GameBtn"}, "InteractivePostsBtn", false},
        {{"CheatsBtn"}, "GalleryCheatBtn", true},
        {{"PersonalizationBtn"}, "TypewriterBtn", true},
    };
    auto visit = [&](const Setting& s) {
        for (const QString& p : s.presses) click(p);
    };
    // Repeats back until the main view is reached, since some controls lie two levels down and the
    // next presses start from the top.
    auto home = [&] {
        while (app()->current_view() != View::MAIN) click("BackBtn");
    };
    for (const Setting& s : settings) {
        visit(s);
        click(s.control);
        EXPECT_EQ(button(s.control)->isChecked(), s.checked_after_press) << qPrintable(s.control);
        home();
    }
    click("PersonalizationBtn");
    click("LargeTextBtn");
    home();
    const QString position = h.prefs()->get_back_button_position();

    gs->switch_protagonist("alba");
    settle();
    for (const Setting& s : settings) {
        visit(s);
        // Alba's settings were never pressed, so each control must still show its default, the
        // opposite of what deda's press left.
        EXPECT_EQ(button(s.control)->isChecked(), !s.checked_after_press) << "alba's own " << qPrintable(s.control);
        home();
    }
    click("PersonalizationBtn");
    EXPECT_TRUE(button("LargeTextBtn")->isChecked()) << "a device preference";
    EXPECT_EQ(h.prefs()->get_back_button_position(), position);
    // Switches large text off again, so the test leaves this shared preference as it found it.
    click("LargeTextBtn");
}

}  // namespace
