#include "core/dialogue_test_support.h"
#include "engine/chat_focus.h"
#include "engine/messaging_focus.h"
#include "platform/group_registry.h"

namespace {

// A messaging screen as the focus test sees it.
class FakeMessagingApp : public QObject, public ChatFocus {
    Q_OBJECT
    Q_INTERFACES(ChatFocus)
public:
    bool in_chat = false;
    QString chat;
    bool is_in_chat_view() const override { return in_chat; }
    bool is_viewing_chat(const QString& dialogue_id) const override { return in_chat && chat == dialogue_id; }
};

// A member that does not answer the chat-focus questions.
class ListOnlyApp : public QObject {
    Q_OBJECT
public:
    bool is_viewing_chat(const QString&) const { return true; }
};

}  // namespace

class FocusTest : public RunnerTest {};

TEST_F(FocusTest, PendingViewedDialogue) {
    EXPECT_FALSE(MessagingFocus::is_viewing_dialogue(""));
    EXPECT_FALSE(MessagingFocus::is_viewing_dialogue("chats/a"));
    MessagingFocus::register_viewing("chats/a");
    EXPECT_TRUE(MessagingFocus::is_viewing_dialogue("chats/a"));  // before any dialogue started
    EXPECT_FALSE(MessagingFocus::is_viewing_dialogue("chats/b"));
    EXPECT_FALSE(MessagingFocus::is_viewing_dialogue(""));
    MessagingFocus::clear_pending();
    EXPECT_FALSE(MessagingFocus::is_viewing_dialogue("chats/a"));
}

TEST_F(FocusTest, MessagingAppMembers) {
    chat("a", R"({"nodes":{"c":{"type":"choice","options":[{"text":"x"}]}}})");
    FakeMessagingApp app;
    ListOnlyApp other;
    GroupRegistry::add(MessagingFocus::GROUP, &other);
    GroupRegistry::add(MessagingFocus::GROUP, &app);
    dm->start_dialogue("chats/a");
    // On the conversation list: the active dialogue is not viewed, so the choice waits.
    EXPECT_FALSE(MessagingFocus::is_viewing_dialogue("chats/a"));
    EXPECT_TRUE(dm->is_bg_paused());
    // Showing any chat: the active dialogue counts as viewed, and so does the chat shown.
    app.in_chat = true;
    app.chat = "chats/b";
    EXPECT_TRUE(MessagingFocus::is_viewing_dialogue("chats/a"));
    EXPECT_TRUE(MessagingFocus::is_viewing_dialogue("chats/b"));
    EXPECT_FALSE(MessagingFocus::is_viewing_dialogue("chats/c"));
    GroupRegistry::remove(MessagingFocus::GROUP, &app);
    GroupRegistry::remove(MessagingFocus::GROUP, &other);
    EXPECT_FALSE(MessagingFocus::is_viewing_dialogue("chats/a"));
}

TEST_F(FocusTest, MembersLeaveTheGroupWhenDestroyed) {
    {
        FakeMessagingApp app;
        app.in_chat = true;
        app.chat = "chats/b";
        GroupRegistry::add(MessagingFocus::GROUP, &app);
        EXPECT_TRUE(MessagingFocus::is_viewing_dialogue("chats/b"));
    }
    EXPECT_TRUE(GroupRegistry::members(MessagingFocus::GROUP).isEmpty());
    EXPECT_FALSE(MessagingFocus::is_viewing_dialogue("chats/b"));
}

#include "messaging_focus_test.moc"
