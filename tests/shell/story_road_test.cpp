/*
 * Follows one unlocked chat from the story manager to the messaging app: it raises a banner, a
 * lock screen card and a badge, and pressing the banner opens the app and clears the notification.
 * The story file is written through the harness's setup callback, so it is in place before the
 * shell boots.
 */
#include "lockhome_support.h"

#include "engine/story_manager.h"
#include "fake_app.h"
#include "ui/push_banner.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

namespace {

using namespace lockhome;

// A chat of vivav for the test protagonist.
void write_story(const TestRoots& roots) {
    write_content(roots);
    roots.write_packaged("data/free/povs/test_pov/chats/road.json", R"({
        "id": "chats/road",
        "meta": {"title": "Vivav", "character": "vivav"},
        "nodes": {"a1": {"sender": "vivav", "text": "¿Subes a la azotea?", "timestamp": "08:05"}}
    })");
}

TEST(StoryRoad, AnUnlockedChatRaisesABannerWhoseTapOpensTheMessagingAppAtThatChat) {
    // Without a factory only the app's screen can be checked; with one, the fake also records
    // which chat it was asked to open.
    for (const bool with_app : {false, true}) {
        ShellHarness h(QSize(420, 860), false, write_story);
        QPointer<FakeApp> messaging;
        if (with_app) {
            h.shell()->set_app_factory("messaging", [&messaging](QWidget* parent) {
                messaging = new FakeApp({"open_chat"}, parent);
                return messaging.data();
            });
        }
        h.boot_to_home();
        Engine::story_manager()->unlock_dialogue("chats/road");
        PushBanner* banner = h.shell()->active_banner();
        ASSERT_NE(banner, nullptr) << with_app;
        EXPECT_EQ(banner->app_label()->text(), "MENSAJES");
        EXPECT_EQ(banner->title_label()->text(), "Vivav");
        EXPECT_FALSE(banner->body_text().isEmpty());
        EXPECT_EQ(label_text(lock_of(h), "Title"), "Vivav");  // the lock screen has its card
        EXPECT_EQ(badge_count(home_of(h), "messaging"), 1);

        emit banner->pressed();
        // Motion is left on in this test, so the opening, like the closing below, is given 400 ms
        // to finish.
        h.advance(400);
        EXPECT_EQ(h.shell()->current_app_id(), "messaging");
        ASSERT_NE(h.child("App_messaging"), nullptr);
        if (with_app) {
            EXPECT_EQ(messaging->calls, QStringList{"open_chat(chats/road|vivav)"});
        }
        EXPECT_EQ(notifications()->get_total_count(), 0);
        h.shell()->request_close();
        h.advance(400);
        EXPECT_EQ(badge_count(home_of(h), "messaging"), 0);
    }
}

}  // namespace
