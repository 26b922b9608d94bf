/*
 * Checks the links between the phone shell and the engine: notifications, the media inspector, the
 * clock, the messaging contact, the shell services and the hiding of the bars during a scene. The
 * tests act on one side, by opening an app, sending a signal or playing a scene, and read the
 * effect on the other. Fake apps and a fake messaging screen stand in for the real ones, so that
 * calls can be read back and answers set by hand.
 */
#include "shell_harness.h"

#include "core/dialogue_manager.h"
#include "engine/chat_focus.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"
#include "engine/shell_services.h"
#include "engine/vn_manager.h"
#include "fake_app.h"
#include "platform/group_registry.h"
#include "ui/media_inspector.h"
#include "vn/vn_widget_stage_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

namespace {

// A messaging screen as the group sees it: it answers the two questions of ChatFocus.
class FakeMessaging : public QObject, public ChatFocus {
    Q_OBJECT
    Q_INTERFACES(ChatFocus)
public:
    // Joining the group is what makes the fake reachable: the test hands no pointer to the shell
    // or its services.
    FakeMessaging() { GroupRegistry::add(QString::fromLatin1(MessagingFocus::GROUP), this); }
    bool is_in_chat_view() const override { return in_chat; }
    bool is_viewing_chat(const QString& dialogue_id) const override { return dialogue_id == viewing; }
    bool in_chat = false;
    QString viewing;
};

// Each test starts on a booted phone at the home screen. Spring motion is off, so that opening and
// closing need no wait, and the email app is a fake that does nothing of its own.
class ShellWiring : public ::testing::Test {
protected:
    void SetUp() override {
        h.boot_to_home();
        h.set_motion(QStringLiteral("spring"), false);
        h.shell()->set_app_factory(QStringLiteral("email"), [](QWidget* parent) { return new FakeApp({}, parent); });
    }
    ShellHarness h;
};

TEST_F(ShellWiring, OpeningAnAppClearsEveryNotificationOfThatAppOnly) {
    NotificationManager* notifications = Engine::notification_manager();
    ASSERT_NE(notifications, nullptr);
    notifications->add_email_notification(QStringLiteral("m1"), QStringLiteral("Hola"), QStringLiteral("uno"));
    notifications->add_email_notification(QStringLiteral("m2"), QStringLiteral("Hola"), QStringLiteral("dos"));
    // The counter-check: clearing all notifications would bring the email count to 0 as well, but
    // would also lose this one.
    notifications->add_notification(QStringLiteral("zizodu"), QStringLiteral("p1"), QStringLiteral("ana"),
                                    QStringLiteral("Ana"), QStringLiteral("foto"));
    ASSERT_EQ(notifications->get_count_for_app(QStringLiteral("email")), 2);
    h.shell()->open_app(QStringLiteral("email"));
    EXPECT_EQ(notifications->get_count_for_app(QStringLiteral("email")), 0);
    EXPECT_EQ(notifications->get_count_for_app(QStringLiteral("zizodu")), 1);
}

TEST_F(ShellWiring, ClosingAnAppFreesTheOpenInspectorWithoutClosed) {
    h.shell()->open_app(QStringLiteral("email"));
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the
    // viewer was freed and not just hidden.
    QPointer<QWidget> viewer = MediaInspector::open_overlay(h.shell(), QStringLiteral("asset:nothing_here"));
    ASSERT_FALSE(viewer.isNull());
    ASSERT_EQ(MediaInspector::active(), viewer.data());
    // Shared with the lambda, so the counter stays valid however long the connection lasts.
    auto closed = std::make_shared<int>(0);
    QObject::connect(qobject_cast<MediaInspector*>(viewer.data()), &MediaInspector::closed, [closed] { ++*closed; });
    h.shell()->request_close();
    h.flush();
    EXPECT_TRUE(viewer.isNull());
    EXPECT_EQ(MediaInspector::active(), nullptr);
    EXPECT_EQ(*closed, 0);
}

TEST_F(ShellWiring, ATimeJumpRefreshesTheStatusClock) {
    h.shell()->open_app(QStringLiteral("email"));
    ASSERT_EQ(h.shell()->clock_label()->text(), QStringLiteral("08:00"));
    // The runner moves the clock and announces the jump; no state change is needed.
    Engine::game_state()->current_game_time = QStringLiteral("19:30");
    // Assigning the time above notifies nobody. The signal, sent by hand, is what makes the label
    // read the new time, within the emit itself.
    emit Engine::dialogue_manager()->time_jumped(QStringLiteral("chats/x"), 11);
    EXPECT_EQ(h.shell()->clock_label()->text(), QStringLiteral("19:30"));
}

TEST_F(ShellWiring, MessagingContextNamesTheContactTheDialogueContentReads) {
    // The protagonist is part of the path: chats/plain is found at povs/test_pov/chats/plain.json.
    Engine::game_state()->current_protagonist_id = QStringLiteral("test_pov");
    h.roots().write_packaged(QStringLiteral("data/free/povs/test_pov/chats/plain.json"),
                             R"({"nodes": {"start": {"type": "message", "sender": "marta", "text": "hola"}}})");
    QPointer<FakeApp> app;
    // The fake is made only when the app opens, so the pointer is captured by reference and read
    // after open_app.
    h.shell()->set_app_factory(QStringLiteral("messaging"), [&app](QWidget* parent) {
        app = new FakeApp({QStringLiteral("open_chat")}, parent);
        return app.data();
    });
    h.shell()->open_app(QStringLiteral("messaging"), rec::parse_object(R"({"dialogue_id":"chats/plain"})"));
    ASSERT_FALSE(app.isNull());
    // No meta character: the entry node's sender, as everywhere else a chat's contact is read.
    EXPECT_EQ(app->calls, QStringList{QStringLiteral("open_chat(chats/plain|marta)")});
}

TEST_F(ShellWiring, TheShellAnswersTheEngineWhileItLives) {
    ShellServices* services = Engine::shell_services();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->current_app_id(), QString());
    h.shell()->open_app(QStringLiteral("email"));
    EXPECT_EQ(services->current_app_id(), QStringLiteral("email"));

    // The messaging questions go to the group, through the same road MessagingFocus takes.
    EXPECT_FALSE(services->is_messaging_in_chat_view());
    FakeMessaging messaging;
    messaging.in_chat = true;
    messaging.viewing = QStringLiteral("chats/a");
    EXPECT_TRUE(services->is_messaging_in_chat_view());
    EXPECT_TRUE(services->is_messaging_viewing_chat(QStringLiteral("chats/a")));
    EXPECT_FALSE(services->is_messaging_viewing_chat(QStringLiteral("chats/b")));
    EXPECT_EQ(services->is_messaging_viewing_chat(QStringLiteral("chats/a")),
              MessagingFocus::any_member_viewing_chat(QStringLiteral("chats/a")));
}

TEST_F(ShellWiring, AScenePlayingHoldsTheBarsWithTheShellsOwnCount) {
    VNWidgetStageHost host;
    host.install();
    h.shell()->open_app(QStringLiteral("email"));
    QWidget* status = h.shell()->layer(QStringLiteral("StatusBarLayer"));
    QWidget* nav = h.shell()->layer(QStringLiteral("NavBarLayer"));
    ASSERT_TRUE(status->isVisible());
    // A plain QObject is enough, as it serves only to tell one holder from another.
    QObject preview;  // another holder, e.g. a picture preview
    ASSERT_TRUE(Engine::vn_manager()->play_data(
        rec::parse_object(R"({"nodes": {"s": {"type": "say", "text": "hola"}}})")));
    h.advance(20);
    EXPECT_TRUE(h.shell()->bars_held());
    EXPECT_FALSE(status->isVisible());
    EXPECT_FALSE(nav->isVisible());
    // Joins while the stage still holds the bars, which makes two holders. The dismissal leaves
    // one, and only the release of that one brings the bars back.
    h.shell()->hide_bars_for(&preview);
    Engine::vn_manager()->dismiss();
    h.flush();
    // The stage let go; the other holder still hides the bars.
    EXPECT_TRUE(h.shell()->bars_held());
    EXPECT_FALSE(status->isVisible());
    h.shell()->release_bars_for(&preview);
    EXPECT_FALSE(h.shell()->bars_held());
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(nav->isVisible());
}

TEST(ShellWiringLife, TheRegistrationGoesWithTheShell) {
    ShellHarness h;
    ASSERT_NE(Engine::shell_services(), nullptr);
    // Goes ahead of the harness, so the null read next comes from the shell's own destruction.
    delete h.shell();
    EXPECT_EQ(Engine::shell_services(), nullptr);
}

}  // namespace

#include "shell_wiring_test.moc"
