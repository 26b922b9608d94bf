/*
 * Tests how the phone shell hosts app screens: opening, replacing and closing them, routing back
 * and Escape, falling back to a placeholder, and passing a context to the app. Most tests register
 * a factory through offer(), open the app by id and then read which operations the FakeApp
 * recorded in calls. Animated transitions run on the harness clock through advance(), while
 * no_spring() makes them immediate. A closed screen may outlive the close for a while, so tests
 * call flush() before they expect it to be gone.
 */
#include "shell_harness.h"

#include "apps/placeholder/placeholder_app.h"
#include "fake_app.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

using State = PhoneShell::ShellState;

// A shell booted to the home screen whose "fake" app is a FakeApp offering the given
// operations; created screens are remembered in order.
class Hosting : public ::testing::Test {
protected:
    void SetUp() override { h.boot_to_home(); }

    void offer(const QStringList& ops, AppScreen::BackResult back = AppScreen::BackResult::Handled,
               const QString& id = QStringLiteral("fake")) {
        // The shell runs this factory for each opening of that id, so the lambda copies the
        // options and keeps them after offer() returns. A later offer for the same id replaces it.
        h.shell()->set_app_factory(id, [this, ops, back](QWidget* parent) {
            auto* app = new FakeApp(ops, parent);
            app->back_answer = back;
            // The list does not own the screen. The QPointer goes null once the screen is deleted,
            // and the entry still counts as one creation.
            created << app;
            return app;
        });
    }
    // Returns null both when nothing has been created yet and when the newest screen has been
    // deleted.
    FakeApp* last() const { return created.isEmpty() ? nullptr : created.last().data(); }
    void no_spring() { h.set_motion(QStringLiteral("spring"), false); }

    ShellHarness h;
    QList<QPointer<FakeApp>> created;
};

TEST_F(Hosting, OpeningFromHomeHostsOneScreenAndHidesHomeAfterTheSpring) {
    offer({});
    // Clicks the real home tile, so the path from tile to hosted screen is covered as well as
    // open_app().
    h.shell()->home()->findChild<QAbstractButton*>(QStringLiteral("AppTile_gallery"))->click();
    ASSERT_EQ(h.app_screen_count(), 1);
    QWidget* app = h.child(QStringLiteral("App_gallery"));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(h.shell()->current_app_id(), QStringLiteral("gallery"));
    // The id is also published as a dynamic property, which must change together with the getter.
    EXPECT_EQ(h.shell()->property("_current_app_id").toString(), QStringLiteral("gallery"));
    EXPECT_EQ(app->geometry(), h.shell()->rect());
    // These are the starting values of the opening: slightly small and fully transparent. That is
    // why home must still be visible behind it.
    EXPECT_DOUBLE_EQ(look_scale(app), 0.88);
    EXPECT_DOUBLE_EQ(look_opacity(app), 0.0);
    EXPECT_TRUE(h.shell()->home()->isVisible());
    h.advance(300);
    EXPECT_DOUBLE_EQ(look_scale(app), 1.0);
    EXPECT_DOUBLE_EQ(look_opacity(app), 1.0);
    // Home is left shrunk to 0.95 and hidden once the app covers it.
    EXPECT_DOUBLE_EQ(look_scale(h.shell()->home()), 0.95);
    EXPECT_FALSE(h.shell()->home()->isVisible());
}

TEST_F(Hosting, WithSpringOffOpeningAndClosingAreImmediate) {
    no_spring();
    offer({});
    h.shell()->open_app(QStringLiteral("fake"));
    // The clock has not moved since open_app(), so the hiding happened inside that call.
    EXPECT_FALSE(h.shell()->home()->isVisible());
    h.shell()->request_home();
    EXPECT_TRUE(h.shell()->home()->isVisible());
    EXPECT_EQ(h.shell()->current_app_id(), QString());
    // The shell is already back at home; this lets the pending deletion of the closed screen take
    // place.
    h.flush();
    EXPECT_EQ(last(), nullptr);
    EXPECT_EQ(h.app_screen_count(), 0);
}

// One way the app can respond to back. stays_open says whether it should still be showing
// afterwards.
struct BackCase {
    const char* name;
    QStringList offered;
    AppScreen::BackResult answer;
    bool stays_open;
};

TEST_F(Hosting, BackAsksGoBackFirstAndClosesWhenTheAppDoesNotHandleIt) {
    no_spring();
    const BackCase cases[] = {
        {"handled", {QStringLiteral("go_back")}, AppScreen::BackResult::Handled, true},
        {"not handled", {QStringLiteral("go_back")}, AppScreen::BackResult::NotHandled, false},
        {"not offered", {}, AppScreen::BackResult::Handled, false},
    };
    for (const BackCase& c : cases) {
        offer(c.offered, c.answer);
        h.shell()->open_app(QStringLiteral("fake"));
        FakeApp* app = last();
        h.shell()->back_button()->click();
        EXPECT_EQ(h.shell()->state() == State::APP, c.stays_open) << c.name;
        // Reads the calls before flush(), because a closed screen is gone after it.
        EXPECT_EQ(app->calls.contains(QStringLiteral("go_back")), c.offered.contains(QStringLiteral("go_back"))) << c.name;
        // The handled case leaves its app open, so this brings the shell home before the next one.
        h.shell()->request_home();
        h.flush();
    }
}

TEST_F(Hosting, AppBackPressedAndTheHomeButtonCloseWithoutAskingGoBack) {
    no_spring();
    offer({QStringLiteral("go_back")});
    h.shell()->open_app(QStringLiteral("fake"));
    // The app offers go_back and would answer Handled, which would keep it open. Landing at home
    // shows that its own signal skips the question.
    emit last()->back_pressed();
    EXPECT_EQ(h.shell()->state(), State::HOME);
    h.flush();
    h.shell()->open_app(QStringLiteral("fake"));
    FakeApp* app = last();
    h.shell()->home_button()->click();
    EXPECT_EQ(h.shell()->state(), State::HOME);
    EXPECT_TRUE(app->calls.isEmpty());
}

TEST_F(Hosting, EscapeIsABackRequestOnlyOverAnAppAndNotForKeyRepeats) {
    no_spring();
    offer({QStringLiteral("go_back")});
    // At home there is nothing to go back from, so the key is left untaken.
    EXPECT_FALSE(h.press_key(Qt::Key_Escape));
    EXPECT_EQ(h.shell()->state(), State::HOME);
    h.shell()->open_app(QStringLiteral("fake"));
    FakeApp* app = last();
    // A held key repeats, and without this check one long press of Escape could go back several
    // times.
    EXPECT_FALSE(h.press_key(Qt::Key_Escape, /*auto_repeat=*/true));
    EXPECT_TRUE(app->calls.isEmpty());
    EXPECT_TRUE(h.press_key(Qt::Key_Escape));
    EXPECT_EQ(app->calls, QStringList{QStringLiteral("go_back")});
    EXPECT_EQ(h.shell()->state(), State::APP);
    app->back_answer = AppScreen::BackResult::NotHandled;
    // From a focused control inside the app the key travels up to the same router.
    auto* field = new QPushButton(app);
    field->setFocusPolicy(Qt::StrongFocus);
    field->show();
    field->setFocus();
    EXPECT_TRUE(h.press_key(Qt::Key_Escape));
    EXPECT_EQ(h.shell()->state(), State::HOME);
    // One call came from the handled Escape and one from the unhandled one; the repeat added none.
    EXPECT_EQ(app->calls.size(), 2);
}

// An overlay that closes itself on Escape when asked to.
class ClosingOverlay : public QWidget {
public:
    using QWidget::QWidget;
    // Tells the overlay whether to keep the key or to pass it on.
    bool consume = true;
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
        ++escapes;
        // Accepting ends the key's journey. Ignoring it lets the shell go on to the app.
        if (consume) event->accept();
        else event->ignore();
    }
};

TEST_F(Hosting, EscapeIsOfferedToTheTopOverlayFirst) {
    no_spring();
    offer({QStringLiteral("go_back")});
    h.shell()->open_app(QStringLiteral("fake"));
    FakeApp* app = last();
    QWidget* media = h.shell()->layer(QStringLiteral("MediaOverlayLayer"));
    auto* below = new ClosingOverlay(media);
    below->setGeometry(media->rect());
    below->show();
    // A sibling created later is stacked above the earlier one, so this overlay is on top and must
    // be asked first.
    auto* top = new ClosingOverlay(media);
    top->setGeometry(media->rect());
    top->show();
    EXPECT_TRUE(h.press_key(Qt::Key_Escape));
    EXPECT_EQ(top->escapes, 1);
    EXPECT_EQ(below->escapes, 0);
    EXPECT_TRUE(app->calls.isEmpty());
    // The top overlay now turns the key down, so the app must get it as a normal back request.
    top->consume = false;
    EXPECT_TRUE(h.press_key(Qt::Key_Escape));
    EXPECT_EQ(top->escapes, 2);
    EXPECT_EQ(app->calls, QStringList{QStringLiteral("go_back")});
}

TEST_F(Hosting, OpenAppReplacesTheHostedScreenAtOnce) {
    offer({});
    offer({}, AppScreen::BackResult::Handled, QStringLiteral("other"));
    h.shell()->open_app(QStringLiteral("fake"));
    QPointer<FakeApp> first = last();
    // Lets the first opening finish, so that home is hidden before the second app arrives.
    h.advance(300);
    h.shell()->open_app(QStringLiteral("other"));
    EXPECT_EQ(h.shell()->current_app_id(), QStringLiteral("other"));
    EXPECT_EQ(h.app_screen_count(), 1);
    // Home is shown again because the new app fades in from transparent and needs something behind
    // it.
    EXPECT_TRUE(h.shell()->home()->isVisible());
    h.flush();
    EXPECT_TRUE(first.isNull());
    // The home screen shrinks under the new app and hides when it has faded in.
    h.advance(120);
    EXPECT_LT(look_scale(h.shell()->home()), 1.0);
    h.advance(200);
    EXPECT_FALSE(h.shell()->home()->isVisible());
    // Every opening starts afresh.
    h.shell()->open_app(QStringLiteral("other"));
    // One screen for the first app and two for the second: opening the app that is already showing
    // builds a new screen.
    EXPECT_EQ(created.size(), 3);
}

TEST_F(Hosting, BackDuringTheOpeningClosesFromWhereItIsAndHomeStaysShown) {
    offer({});
    h.shell()->open_app(QStringLiteral("fake"));
    QPointer<FakeApp> app = last();
    // Six frames of 16 ms, in the middle of the opening, so the close has to start from a partial
    // scale.
    h.advance(96);
    const double scale = look_scale(app);
    EXPECT_GT(scale, 0.88);
    EXPECT_LT(scale, 1.0);
    h.shell()->request_back();
    EXPECT_TRUE(h.shell()->is_dismissing());
    // The id is cleared when the close begins, although the screen is still being animated away.
    EXPECT_EQ(h.shell()->current_app_id(), QString());
    EXPECT_EQ(h.shell()->property("_current_app_id").toString(), QString());
    // A single frame later the scale is already below the stored one, so the close did not jump to
    // full size first.
    h.advance(16);
    EXPECT_LT(look_scale(app), scale);
    // Back and home are ignored while the close runs.
    h.shell()->request_back();
    EXPECT_TRUE(h.shell()->is_dismissing());
    h.advance(300);
    EXPECT_FALSE(h.shell()->is_dismissing());
    EXPECT_TRUE(app.isNull());
    EXPECT_TRUE(h.shell()->home()->isVisible());
    EXPECT_DOUBLE_EQ(look_scale(h.shell()->home()), 1.0);
    EXPECT_DOUBLE_EQ(look_opacity(h.shell()->home()), 1.0);
}

TEST_F(Hosting, AnInterruptedCloseStaysDrawnUnderTheNewAppUntilItsOpeningEnds) {
    offer({});
    offer({}, AppScreen::BackResult::Handled, QStringLiteral("other"));
    h.shell()->open_app(QStringLiteral("fake"));
    h.advance(300);
    QPointer<FakeApp> closing = last();
    h.shell()->request_home();
    h.advance(64);
    // 64 ms into the close the screen is partly faded. This is the look it must keep once another
    // app interrupts it.
    const double frozen = look_opacity(closing);
    EXPECT_GT(frozen, 0.0);
    h.shell()->open_app(QStringLiteral("other"));
    EXPECT_FALSE(h.shell()->is_dismissing());
    EXPECT_EQ(h.app_screen_count(), 1);  // the closing screen no longer answers to App_fake
    // The new app is still opening, and the old screen is held at its frozen opacity so that it
    // does not vanish behind a half-transparent one.
    h.advance(160);
    ASSERT_FALSE(closing.isNull());
    EXPECT_TRUE(closing->isVisible());
    EXPECT_DOUBLE_EQ(look_opacity(closing), frozen);
    // 160 + 200 = 360 ms is past the end of the opening, when the old screen may go.
    h.advance(200);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(h.shell()->current_app_id(), QStringLiteral("other"));
    EXPECT_FALSE(h.shell()->home()->isVisible());
}

TEST(ShellHostingStartup, OpenAppWhileLockedUnlocksAndShowsTheAppOneFrameLater) {
    ShellHarness h;
    // Uses boot() and not boot_to_home(), so the shell is still locked when the app is requested.
    h.boot();
    h.shell()->open_app(QStringLiteral("gallery"));
    // Unlocking changes the state at once, but the app is created only on the next frame, which
    // the 16 ms step below supplies.
    EXPECT_EQ(h.shell()->state(), State::HOME);
    EXPECT_EQ(h.app_screen_count(), 0);
    h.advance(16);
    EXPECT_EQ(h.shell()->state(), State::APP);
    ASSERT_NE(h.child(QStringLiteral("App_gallery")), nullptr);
    h.advance(400);
    EXPECT_FALSE(h.shell()->lock_screen()->isVisible());
    EXPECT_EQ(h.shell()->current_app_id(), QStringLiteral("gallery"));
}

TEST_F(Hosting, AnAppWithoutAScreenOpensThePlaceholderWhichEveryBackRequestCloses) {
    no_spring();
    const QStringList ways = {QStringLiteral("header"), QStringLiteral("BackBtn"), QStringLiteral("Escape"),
                              QStringLiteral("HomeBtn")};
    for (const QString& way : ways) {
        // No factory is registered for this id, so the shell has to fall back to the placeholder.
        h.shell()->open_app(QStringLiteral("mystery"));
        auto* placeholder = qobject_cast<PlaceholderApp*>(h.child(QStringLiteral("App_mystery")));
        ASSERT_NE(placeholder, nullptr) << qPrintable(way);
        EXPECT_EQ(placeholder->title()->text(), QStringLiteral("mystery"));
        EXPECT_EQ(placeholder->app_id(), QStringLiteral("mystery"));
        EXPECT_EQ(placeholder->findChild<QLabel*>(QStringLiteral("CenterLabel"))->text(), QStringLiteral("App en desarrollo"));
        // Tries the placeholder's own header button, the shell's back button, Escape and the home
        // button in turn. All four must lead home.
        if (way == QLatin1String("header")) placeholder->back_button()->click();
        else if (way == QLatin1String("BackBtn")) h.shell()->back_button()->click();
        else if (way == QLatin1String("Escape")) h.press_key(Qt::Key_Escape);
        else h.shell()->home_button()->click();
        EXPECT_EQ(h.shell()->state(), State::HOME) << qPrintable(way);
        h.flush();
        EXPECT_EQ(h.app_screen_count(), 0);
    }
}

TEST(ShellHostingPlaceholder, ThePlaceholderIsTitledWithTheAppsTranslatedLabel) {
    // The translations are written through the harness constructor, ahead of boot_to_home(), so
    // the shell can find them when it starts.
    ShellHarness h(QSize(1000, 800), false, [](const TestRoots& roots) {
        roots.write_packaged("data/translations/es.json", R"({"app.relations": "Relaciones", "app.pov": "Protagonistas"})");
    });
    h.boot_to_home();
    h.set_motion(QStringLiteral("spring"), false);
    // The last id has no "app.mystery" entry in the file, so its title falls back to the id
    // itself.
    const std::pair<const char*, const char*> cases[] = {
        {"relations", "Relaciones"}, {"pov", "Protagonistas"}, {"mystery", "mystery"}};
    for (const auto& [id, title] : cases) {
        h.shell()->open_app(QLatin1String(id));
        auto* placeholder = qobject_cast<PlaceholderApp*>(h.child(QStringLiteral("App_") + QLatin1String(id)));
        ASSERT_NE(placeholder, nullptr) << id;
        EXPECT_EQ(placeholder->title()->text().toStdString(), title);
        EXPECT_EQ(placeholder->app_id(), QLatin1String(id));
        placeholder->back_button()->click();
        h.flush();
    }
}

// A context given as JSON text, the operations the app offers, and the exact calls expected, in
// order.
struct ContextCase {
    const char* name;
    QStringList offered;
    const char* context;
    QStringList calls;
};

TEST_F(Hosting, ContextsReachTheAppAndMessagingDeepLinks) {
    no_spring();
    // This id names the folder of the chat file written next, so "chats/intro" can be found there.
    // Its character, lucia, then appears as the second argument of open_chat.
    Engine::game_state()->current_protagonist_id = QStringLiteral("test_pov");
    h.roots().write_packaged(QStringLiteral("data/free/povs/test_pov/chats/intro.json"),
                             R"({"meta": {"character": "lucia"}, "nodes": {}})");
    const QStringList chats = {QStringLiteral("open_chat"), QStringLiteral("open_chat_at_node"),
                               QStringLiteral("open_chat_at_node_resume")};
    // A rewind or resume needs both a node and the matching operation; otherwise it falls back to
    // open_chat. A missing group_index is passed as -1, as in the resume case. When apply_context
    // is offered it is the only call made, ahead of focus_dialogue.
    const ContextCase cases[] = {
        {"rewind", chats, R"({"dialogue_id":"chats/intro","node_id":"n4","group_index":2,"mode":"rewind"})",
         {QStringLiteral("open_chat_at_node(chats/intro|n4|2)")}},
        {"resume", chats, R"({"dialogue_id":"chats/intro","node_id":"n4","mode":"resume"})",
         {QStringLiteral("open_chat_at_node_resume(chats/intro|n4|-1)")}},
        {"rewind not offered", {QStringLiteral("open_chat")},
         R"({"dialogue_id":"chats/intro","node_id":"n4","mode":"rewind"})", {QStringLiteral("open_chat(chats/intro|lucia)")}},
        {"rewind without node", chats, R"({"dialogue_id":"chats/intro","mode":"rewind"})",
         {QStringLiteral("open_chat(chats/intro|lucia)")}},
        {"no dialogue", chats, R"({"node_id":"n4","mode":"rewind"})", {}},
        {"nothing offered", {}, R"({"dialogue_id":"chats/intro"})", {}},
        {"focus when no apply_context", {QStringLiteral("focus_dialogue"), QStringLiteral("open_chat")},
         R"({"dialogue_id":"chats/intro"})",
         {QStringLiteral("focus_dialogue(chats/intro)"), QStringLiteral("open_chat(chats/intro|lucia)")}},
        {"apply_context first", {QStringLiteral("apply_context"), QStringLiteral("focus_dialogue")},
         R"({"dialogue_id":"chats/intro"})", {QStringLiteral(R"(apply_context({"dialogue_id":"chats/intro"}))")}},
    };
    for (const ContextCase& c : cases) {
        // Registers a fresh factory for each case, so the operations of the previous one do not
        // carry over.
        offer(c.offered, AppScreen::BackResult::Handled, QStringLiteral("messaging"));
        h.shell()->open_app(QStringLiteral("messaging"), rec::parse_object(c.context));
        // Comparing whole lists also catches extra calls and a wrong order.
        EXPECT_EQ(last()->calls, c.calls) << c.name;
        h.shell()->request_home();
        h.flush();
    }
    // Other apps get only the context itself; an empty one reaches nobody.
    offer({QStringLiteral("apply_context"), QStringLiteral("open_chat")}, AppScreen::BackResult::Handled,
          QStringLiteral("zizodu"));
    h.shell()->open_app(QStringLiteral("zizodu"), rec::parse_object(R"({"account_id":"ana","post_id":"p1"})"));
    // open_chat is offered here too but must not be called, since deep links into a chat belong to
    // messaging.
    EXPECT_EQ(last()->calls, QStringList{QStringLiteral(R"(apply_context({"account_id":"ana","post_id":"p1"}))")});
    h.shell()->open_app(QStringLiteral("zizodu"));
    // last() is a new screen from the second opening, so its empty list is not left over from the
    // first.
    EXPECT_TRUE(last()->calls.isEmpty());
}

}  // namespace
