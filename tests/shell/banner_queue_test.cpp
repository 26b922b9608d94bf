/*
 * Drives a phone shell through its notification banners: when one comes up, when a new record
 * refreshes it or waits behind it, and what a press opens. Records go in through notify, the
 * harness clock is moved by hand with advance, and the outcome is read from the active banner, the
 * queue and the call logs of fake apps. SetUp registers the app factories before a test boots the
 * shell, since the shell builds an app's screen through them when it opens the app. The later
 * tests hold banners and taps back while a visual novel stage is playing.
 */
#include "lockhome_support.h"

#include "engine/messaging_focus.h"
#include "engine/vn_manager.h"
#include "fake_app.h"
#include "ui/push_banner.h"
#include "vn/vn_widget_stage_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

namespace {

using namespace lockhome;
using State = PhoneShell::ShellState;

class BannerTest : public ::testing::Test {
protected:
    BannerTest() : h(QSize(420, 860), false, write_content) {}
    void SetUp() override {
        for (const char* id : {"messaging", "email", "zizodu", "forums", "gallery"}) {
            const QString app_id = QString::fromLatin1(id);
            // The factory runs when the shell opens the app, not here, so a null entry in apps
            // shows that nothing was opened. Opening an app again replaces its entry.
            h.shell()->set_app_factory(app_id, [this, app_id](QWidget* parent) {
                // Only the four deep links are offered; a call such as go_back or apply_context is
                // turned down by the fake and leaves no trace in its log.
                auto* app = new FakeApp({"open_chat", "open_email", "open_post", "open_thread"}, parent);
                apps[app_id] = app;
                return app;
            });
        }
    }
    PhoneShell* shell() const { return h.shell(); }
    PushBanner* banner() const { return shell()->active_banner(); }
    // With no banner up this is an empty string, so a title comparison fails cleanly instead of
    // reading through a null pointer.
    QString banner_title() const { return banner() ? banner()->title_label()->text() : QString(); }
    // Lets the banner on screen run out (4.5 s and its exit) and the next one come in.
    void run_out() {
        h.advance(4500 + 320);
        h.flush();
    }
    // A missing key and a destroyed screen both give a null pointer here, so an app that is not
    // open reads as an empty list.
    QStringList calls(const QString& app) const { return apps.value(app) ? apps.value(app)->calls : QStringList(); }

    ShellHarness h;
    // QPointer turns null when the widget is destroyed, so a closed app cannot leave a dangling
    // entry behind.
    QHash<QString, QPointer<FakeApp>> apps;
};

TEST_F(BannerTest, NothingBeforeTheEndOfStartUp) {
    // Sent before boot, this record is dropped as a banner and not saved for later: after boot
    // there is neither a banner nor a queue entry.
    notify("messaging", "chat_a", "vivav", "Vivav", "early");
    EXPECT_EQ(banner(), nullptr);
    h.boot();
    EXPECT_EQ(banner(), nullptr);
    EXPECT_TRUE(shell()->banner_queue().isEmpty());
    notify("messaging", "chat_b", "vivav", "Vivav", "now");
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->parentWidget(), shell()->layer("PushNotifLayer"));
    EXPECT_TRUE(banner()->isVisible());
    // The margin is 12 px on both sides, so a shell 420 px wide gives a banner of 396 px.
    EXPECT_EQ(banner()->geometry(), QRect(12, 16, shell()->width() - 24, 72));
    EXPECT_EQ(banner()->body_text(), "now");
}

TEST_F(BannerTest, SevenCharactersBehindOneBannerKeepTheFiveNewest) {
    h.boot();
    notify("email", "mail_0", "", "Mail", "first");
    // Mail already holds the screen and each record has a character of its own, so none can
    // refresh a banner and all seven have to wait. The limit of five pushes out the oldest, char_1
    // and char_2, which leaves char_3 at the front.
    for (int i = 1; i <= 7; ++i) {
        notify("messaging", QStringLiteral("chat_%1").arg(i), QStringLiteral("char_%1").arg(i), QStringLiteral("C%1").arg(i), "x");
    }
    ASSERT_EQ(shell()->banner_queue().size(), PhoneShell::MAX_BANNER_QUEUE_SIZE);
    EXPECT_EQ(rec::text(shell()->banner_queue().first(), "character_id"), "char_3");
    QStringList shown{banner_title()};
    // Five turns bring in C3 to C7 and the sixth leaves the screen empty, which is why the banner
    // is checked before its title is added.
    for (int i = 0; i < 6; ++i) {
        run_out();
        if (banner()) shown << banner_title();
    }
    EXPECT_EQ(shown, (QStringList{"Mail", "C3", "C4", "C5", "C6", "C7"}));
    EXPECT_EQ(banner(), nullptr);
    // They stay in the notification list and on the lock screen.
    EXPECT_EQ(notifications()->get_total_count(), 8);
}

TEST_F(BannerTest, TheBannerOnScreenIsRefreshedForItsCharacterOrApp) {
    h.boot();
    notify("messaging", "chat_a", "vivav", "Vivav", "one");
    // Kept to prove that a refresh reuses the same widget and does not replace it with a new
    // banner.
    QPointer<PushBanner> first = banner();
    // Uses up 4000 of the 4500 ms. If the refresh did not restart the countdown, the banner would
    // leave 500 ms later, long before the 4499 ms waited below.
    h.advance(4000);
    notify("messaging", "chat_b", "vivav", "Vivav", "two");  // another chat of the same character
    EXPECT_EQ(banner(), first.data());
    EXPECT_EQ(first->body_text(), "two");
    EXPECT_TRUE(shell()->banner_queue().isEmpty());
    notify("messaging", "chat_b", "vivav", "Vivav", "two again");  // same chat: no new notification
    EXPECT_EQ(first->body_text(), "two");
    h.advance(4499);
    EXPECT_FALSE(first->is_exiting());  // 4.5 s from the refresh
    notify("messaging", "chat_z", "zozeda", "Zozeda", "other");  // another character waits
    EXPECT_EQ(shell()->banner_queue().size(), 1);
    h.advance(1);
    EXPECT_TRUE(first->is_exiting());
    notify("messaging", "chat_c", "vivav", "Vivav", "late");  // leaving: queued instead
    EXPECT_EQ(first->body_text(), "two");
    EXPECT_EQ(shell()->banner_queue().size(), 2);
    h.advance(320);
    h.flush();
    // Zozeda was queued before the late Vivav record and comes out first.
    EXPECT_EQ(banner_title(), "Zozeda");

    // Any mail refreshes a mail banner, whatever its sender.
    notifications()->clear_all();
    // Two turns let Zozeda and the queued Vivav record pass, so that mail_1 meets an empty screen.
    run_out();
    run_out();
    notify("email", "mail_1", "boss", "Boss", "a");
    notify("email", "mail_2", "bank", "Bank", "b");
    EXPECT_EQ(banner_title(), "Bank");
    EXPECT_TRUE(shell()->banner_queue().isEmpty());
}

TEST_F(BannerTest, QueuedRecordsAreNeverMerged) {
    h.boot();
    notify("messaging", "chat_z", "zozeda", "Zozeda", "on screen");
    notify("messaging", "chat_a", "vivav", "Vivav", "a");
    // Both records belong to vivav, which would refresh a Vivav banner on screen. Zozeda is
    // showing, so each keeps its own queue entry and later gets its own turn, oldest first.
    notify("messaging", "chat_b", "vivav", "Vivav", "b");
    EXPECT_EQ(shell()->banner_queue().size(), 2);
    run_out();
    EXPECT_EQ(banner()->body_text(), "a");
    run_out();
    EXPECT_EQ(banner()->body_text(), "b");
}

TEST_F(BannerTest, NoBannerForTheChatThePlayerIsReading) {
    h.boot();
    MessagingFocus::register_viewing("chat_a");
    notify("messaging", "chat_a", "vivav", "Vivav", "seen");
    EXPECT_EQ(banner(), nullptr);
    // Viewing goes by the chat and not by the character: chat_b is from vivav too, yet it gets its
    // banner.
    notify("messaging", "chat_b", "vivav", "Vivav", "other chat");
    EXPECT_NE(banner(), nullptr);
    MessagingFocus::clear_pending();
}

TEST_F(BannerTest, TopOffsetIsFixedWhenTheBannerIsMade) {
    h.boot_to_home();
    notify("email", "mail_1", "", "Mail", "home");
    QPointer<PushBanner> on_home = banner();
    EXPECT_EQ(on_home->y(), 16);
    shell()->open_app("gallery");
    h.advance(400);
    EXPECT_EQ(on_home->y(), 16);
    notify("zizodu", "post_1", "acc", "Acc", "in app");
    // The zizodu record was waiting as data. Its banner is made now, with gallery open, and so
    // takes the offset 34, while the one made on the home screen stayed at 16.
    run_out();
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->y(), 34);
}

TEST_F(BannerTest, TapWhileLockedUnlocksThenOpensTheAppAtTheItem) {
    h.boot();
    notify("messaging", "chat_a", "vivav", "Vivav", "a");
    notify("messaging", "chat_b", "vivav", "Vivav", "b");
    notify("email", "mail_1", "", "Mail", "m");
    QPointer<PushBanner> b = banner();
    emit b->pressed();
    EXPECT_TRUE(b->is_exiting());
    EXPECT_EQ(shell()->state(), State::HOME);  // the unlock has begun
    EXPECT_FALSE(apps.value("messaging"));
    // The state turns to HOME at once but the app waits for the unlock: nothing is open after 399
    // ms, and the next millisecond opens it.
    h.advance(399);
    EXPECT_FALSE(apps.value("messaging"));
    h.advance(1);
    EXPECT_EQ(shell()->state(), State::APP);
    EXPECT_EQ(shell()->current_app_id(), "messaging");
    // The banner showed chat_b after its refresh; opening the app cleared the app's records.
    EXPECT_EQ(calls("messaging"), QStringList{"open_chat(chat_b|vivav)"});
    EXPECT_EQ(notifications()->get_count_for_app("messaging"), 0);
    EXPECT_EQ(notifications()->get_count_for_app("email"), 1);
}

TEST_F(BannerTest, PressingABannerDuringItsExitDoesNotTapAgain) {
    h.boot_to_home();
    notify("email", "mail_1", "", "Mail", "m");
    QPointer<PushBanner> b = banner();
    emit b->pressed();
    // The first press has started the exit, so this one must not add a second open_email call.
    emit b->pressed();
    // From the home screen there is no unlock or closing to wait for, so one 16 ms step is enough
    // for the app and its deep link.
    h.advance(16);
    EXPECT_EQ(calls("email"), QStringList{"open_email(mail_1)"});
    // The banner may already be destroyed here, which sets the pointer to null.
    if (b) emit b->pressed();
    h.advance(400);
    EXPECT_EQ(calls("email"), QStringList{"open_email(mail_1)"});
    EXPECT_EQ(h.app_screen_count(), 1);
}

TEST_F(BannerTest, TapForTheOpenAppOnlyDeepLinksAndClears) {
    h.boot_to_home();
    shell()->open_app("email");
    h.advance(400);
    // A second opening would run the factory again and put another FakeApp in the map, so the same
    // pointer after the tap proves the screen was kept.
    QPointer<FakeApp> mail = apps.value("email");
    notify("email", "mail_2", "", "Mail", "m");
    notify("forums", "thread_9", "board_1", "Board", "f");
    emit banner()->pressed();
    EXPECT_EQ(apps.value("email"), mail);  // not opened again
    EXPECT_EQ(calls("email"), QStringList{"open_email(mail_2)"});
    EXPECT_EQ(notifications()->get_count_for_app("email"), 0);
    EXPECT_EQ(notifications()->get_count_for_app("forums"), 1);
}

TEST_F(BannerTest, TapWhileAnotherAppIsOpenClosesItFirst) {
    h.boot_to_home();
    shell()->open_app("gallery");
    h.advance(400);
    notify("zizodu", "post_7", "acc_3", "Acc", "new post");
    emit banner()->pressed();
    EXPECT_EQ(shell()->state(), State::HOME);  // closing
    // The tapped app waits for the closing of gallery, which takes 300 ms: no zizodu screen at
    // 299, and it is current one millisecond later.
    h.advance(299);
    EXPECT_FALSE(apps.value("zizodu"));
    h.advance(1);
    EXPECT_EQ(shell()->current_app_id(), "zizodu");
    EXPECT_EQ(calls("zizodu"), QStringList{"open_post(post_7|acc_3)"});
    h.advance(400);
    h.flush();
    EXPECT_EQ(h.app_screen_count(), 1);
}

TEST_F(BannerTest, DeepLinkTableAndAppsWithoutOne) {
    h.boot_to_home();
    struct Case {
        const char* app;
        const char* item;
        const char* second;
        QStringList calls;
    };
    // The item id comes first in the calls except for forums, where the board from character_id
    // leads: thread_1 and board give open_thread(board|thread_1). Email passes the item alone.
    // Gallery has no deep link, and an empty item id opens the app without a call.
    const Case cases[] = {
        {"messaging", "chat_a", "vivav", {"open_chat(chat_a|vivav)"}},
        {"email", "mail_1", "boss", {"open_email(mail_1)"}},
        {"zizodu", "post_1", "acc", {"open_post(post_1|acc)"}},
        {"forums", "thread_1", "board", {"open_thread(board|thread_1)"}},
        {"gallery", "item_1", "", {}},
        {"messaging", "", "vivav", {}},
    };
    for (const Case& c : cases) {
        json::object record;
        record["app_id"] = c.app;
        record["dialogue_id"] = c.item;
        record["character_id"] = c.second;
        shell()->notification_tap(record);
        h.advance(400);
        EXPECT_EQ(shell()->current_app_id(), QLatin1String(c.app)) << c.app;
        EXPECT_EQ(calls(c.app), c.calls) << c.app << " " << c.item;
        // Each case has to end with its app closed, because messaging comes twice: the last case
        // expects an empty log and needs a new FakeApp, not the one that logged open_chat.
        shell()->request_close();
        h.advance(400);
        h.flush();
    }
    // An app without a screen opens the placeholder; an empty app id opens nothing.
    json::object unknown;
    unknown["app_id"] = "weather";
    unknown["dialogue_id"] = "x";
    shell()->notification_tap(unknown);
    h.advance(400);
    ASSERT_NE(h.child("App_weather"), nullptr);
    shell()->request_close();
    h.advance(400);
    shell()->notification_tap(json::object{{"app_id", ""}});
    h.advance(400);
    EXPECT_EQ(shell()->state(), State::HOME);
}

TEST_F(BannerTest, LockCardTapRunsTheSameRoad) {
    h.boot();
    notify("forums", "thread_1", "board_1", "Board", "new thread");
    // After boot the shell is still locked and the notification has a card there. Clicking it
    // takes the same 400 ms unlock as a banner tap before the thread opens.
    cards(lock_of(h)).first()->click();
    h.advance(400);
    EXPECT_EQ(calls("forums"), QStringList{"open_thread(board_1|thread_1)"});
    EXPECT_EQ(notifications()->get_total_count(), 0);
    // The player did not swipe: the unlock made for the tap does not count as one.
    EXPECT_TRUE(Engine::game_state()->get_variable(LockScreen::UNLOCKED_KEY).is_null());
}

TEST_F(BannerTest, BannersAndTapsWaitForAVisualNovelStageToEnd) {
    bool playing = false;
    // The probe reads the local flag, so the test can start and end a stage without a widget.
    // Changing the flag sends no signal, hence the stage_ended call further down.
    shell()->set_stage_probe([&playing] { return playing; });
    h.boot_to_home();
    notify("email", "mail_1", "", "Mail", "m");
    QPointer<PushBanner> visible = banner();
    playing = true;
    notify("zizodu", "post_1", "acc", "Acc", "z");
    emit visible->pressed();  // the banner leaves, its tap waits
    h.advance(800);
    h.flush();
    EXPECT_EQ(banner(), nullptr);  // the queued one waits too
    EXPECT_EQ(shell()->banner_queue().size(), 1);
    EXPECT_EQ(shell()->state(), State::HOME);
    EXPECT_FALSE(apps.value("email"));

    playing = false;
    // This one call releases both things held back: the tap on the mail banner opens email, and
    // the queued zizodu record gets its banner.
    shell()->stage_ended();
    EXPECT_EQ(shell()->current_app_id(), "email");
    EXPECT_EQ(calls("email"), QStringList{"open_email(mail_1)"});
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner_title(), "Acc");
}

TEST_F(BannerTest, AStageOnTheMediaLayerHoldsTheBannersUntilItGoes) {
    h.boot_to_home();
    auto* stage = new QWidget(shell()->layer("MediaOverlayLayer"));
    // No probe is set in this test. A shown widget with this object name on the media layer is
    // what makes the shell report a stage.
    stage->setObjectName("VNStage");
    stage->show();
    EXPECT_TRUE(shell()->is_stage_playing());
    notify("email", "mail_1", "", "Mail", "m");
    h.advance(16);
    EXPECT_EQ(banner(), nullptr);
    // Nobody calls stage_ended here; the shell finds the stage gone and shows the banner within
    // the next 16 ms step.
    delete stage;
    EXPECT_FALSE(shell()->is_stage_playing());
    h.advance(16);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner_title(), "Mail");
}

TEST_F(BannerTest, AStagePlayedByTheManagerHoldsBannersUntilItIsDismissed) {
    VNWidgetStageHost host;
    // Installed before play_data, which must return a stage for the rest of the test to mean
    // anything.
    host.install();
    h.boot_to_home();
    QObject* stage = Engine::vn_manager()->play_data(
        rec::parse_object(R"({"id": "scene", "nodes": [{"type": "say", "speaker": "vivav", "text": "Hola"}]})"));
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(shell()->is_stage_playing());
    notify("email", "mail_1", "", "Mail", "m");
    h.advance(16);
    EXPECT_EQ(banner(), nullptr);
    Engine::vn_manager()->dismiss();
    // The stage is checked after a step and a flush, and the held banner after one more step.
    h.advance(16);
    h.flush();
    EXPECT_FALSE(shell()->is_stage_playing());
    h.advance(16);
    ASSERT_NE(banner(), nullptr);
}

}  // namespace
