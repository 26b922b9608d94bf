/*
 * Runs the messaging app in the chat fixture's window and checks its conversation list, its chat
 * view and the way control passes between them. A typical test writes small chats as JSON, sets up
 * what is unlocked or played in the game state, builds the app, and then reads list and chat rows
 * back as plain strings. SetUp() drops the fixture's own chat view, and make_app() points view at
 * the one inside the app, so nothing may use view before make_app() has run. Time passes only
 * through frames() and advance(), which the tests use to stop between two messages of a chat.
 */
#include "chat_fixture.h"

#include "apps/messaging/conversation_item.h"
#include "apps/messaging/conversation_list.h"
#include "apps/messaging/messaging_app.h"
#include "core/content_loader.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"
#include "engine/story_manager.h"
#include "platform/group_registry.h"

#include <QLabel>

namespace {

// Three nodes in a row: a has no delay, b waits 2 s and c waits 30 s. After advance(2100) a and b
// are therefore on screen while the runner is still waiting on c, which is the halfway state
// several tests rely on. Only a takes the given sender; "player" there makes a chat the player has
// to begin. The texts go into the JSON unescaped, so they must hold no quotes or backslashes.
QByteArray simple_chat(const char* character, const char* sender, const char* text, const char* extra = "") {
    return QByteArray("{\"meta\": {\"character\": \"") + character + "\"" + extra + "}, \"nodes\": {" +
           "\"a\": {\"sender\": \"" + sender + "\", \"text\": \"" + text + "\", \"next\": \"b\"}," +
           "\"b\": {\"sender\": \"" + character + "\", \"text\": \"segundo\", \"delay\": 2, \"next\": \"c\"}," +
           "\"c\": {\"sender\": \"" + character + "\", \"text\": \"tercero\", \"delay\": 30}}}";
}

}  // namespace

class AppTest : public ChatFixture {
protected:
    void SetUp() override {
        ChatFixture::SetUp();
        // The app brings its own chat view, so the fixture's must be gone before the app is built;
        // otherwise two views would be alive in one test.
        delete view;
        view = nullptr;
    }
    void TearDown() override {
        // Some tests delete the app themselves. The QPointer is null by then and deleting null
        // does nothing. The flush comes before the base TearDown so that deferred deletions run
        // while the fixture's objects are still there.
        delete app;
        flush();
        ChatFixture::TearDown();
    }
    MessagingApp* make_app() {
        app = new MessagingApp(window.get());
        app->setGeometry(window->rect());
        app->show();
        // From here on, tests that read view look at the chat inside the app.
        view = app->chat_view();
        return app;
    }
    // Writes the unlock variable directly, so the chat becomes reachable without the story manager
    // announcing or starting it.
    void unlock(const QString& id) { set(QStringLiteral("dialogue_unlocked:") + id, "08:00"); }
    // Gives one string per list row, as in "chats/rita_group Rita: ¡Hola! [1]": id, name, preview,
    // then the marks that show. isHidden() tells whether the mark itself was hidden, whatever the
    // state of its parents, so the result is the same when the list is not on screen.
    QStringList list_rows() {
        QStringList out;
        for (ConversationItem* item : app->conversation_list()->items()) {
            QString s = item->dialogue_id() + " " + item->name_label()->text() + ": " + item->preview_label()->text();
            if (!item->badge()->isHidden()) s += " [" + item->badge()->text() + "]";
            if (!item->initiative_icon()->isHidden()) s += " [initiative]";
            out << s;
        }
        return out;
    }
    QPointer<MessagingApp> app;
};

// Six chats, five of them unlocked, from four contacts, give four rows. "hidden" is left locked
// and must not appear. Vivav's two chats share one row.
TEST_F(AppTest, ListOrderAndMarks) {
    chat("vivav_old", simple_chat("vivav", "vivav", "Hola vecina"));
    chat("vivav_new", simple_chat("vivav", "vivav", "Segundo chat"));
    chat("zozeda_late", simple_chat("zozeda", "zozeda", "¿Sigues despierta?"));
    chat("nico_first", simple_chat("nico", "player", "Hola, ¿eres Nico?"));
    chat("rita_group", R"({"nodes": {"g": {"type": "group", "messages": [{"sender": "player", "text": "Hola"},
                           {"sender": "rita", "text": "¡Hola!"}]}}})");
    chat("hidden", simple_chat("mario", "mario", "no se ve"));
    for (const char* id : {"chats/vivav_old", "chats/vivav_new", "chats/zozeda_late", "chats/nico_first", "chats/rita_group"}) {
        unlock(id);
    }
    // The order of these two calls matters: Zozeda's node is completed last, which puts her row
    // above Vivav's.
    gs->mark_node_completed("chats/vivav_old", "a");
    gs->mark_node_completed("chats/zozeda_late", "a");
    make_app();
    frames(2);
    EXPECT_EQ(app->view(), MessagingApp::View::LIST);
    EXPECT_EQ(app->conversation_list()->title_label()->text(), QStringLiteral("Mensajes"));
    const QStringList rows = list_rows();
    ASSERT_EQ(rows.size(), 4) << rows.join(" | ").toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("chats/zozeda_late Zozeda: ¿Sigues despierta?")) << "the most recent first";
    EXPECT_EQ(rows[1], QStringLiteral("chats/vivav_old Vivav: Hola vecina"))
        << "one row per contact: the played chat stays in front of the new one";
    // The first message of this chat is the player's, so the preview is the prompt's text key
    // instead of a message, and the row carries the initiative mark beside its badge.
    EXPECT_EQ(rows[2], QStringLiteral("chats/nico_first Nico: messaging.initiative_prompt [1] [initiative]"));
    // The group also opens with a line from the player, yet the row takes its name and preview
    // from Rita's message.
    EXPECT_EQ(rows[3], QStringLiteral("chats/rita_group Rita: ¡Hola! [1]")) << "a group entry never asks for initiative";
}

// A contact's next chat is reachable from the list once every chat of that contact that was
// entered has ended; a chat that was left halfway keeps the row.
TEST_F(AppTest, ANewChatTakesTheRowOnceTheContactsPlayedChatsHaveEnded) {
    // Per contact: a played chat "<c>_a" and a new one "<c>_b" that the player opens.
    chat("vivav_a", simple_chat("vivav", "vivav", "Hola vecina"));
    chat("vivav_b", simple_chat("vivav", "player", "Segundo chat"));
    chat("zozeda_a", simple_chat("zozeda", "zozeda", "Buenas"));
    chat("zozeda_b", simple_chat("zozeda", "player", "Otra vez"));
    chat("nico_a", simple_chat("nico", "nico", "Hola"));
    chat("nico_b", simple_chat("nico", "player", "¿Sigues ahí?"));
    for (const char* id : {"chats/vivav_a", "chats/vivav_b", "chats/zozeda_a", "chats/zozeda_b", "chats/nico_a", "chats/nico_b"}) {
        unlock(id);
    }
    // Vivav: the first chat ended (its session says so).
    gs->mark_node_completed("chats/vivav_a", "a");
    // Just node a is completed here, so the played path alone would look unfinished. The session's
    // true flag is what marks the chat as ended.
    gs->set_dialogue_session("chats/vivav_a", "c", true);
    // Zozeda: no session, the played path reaches the last node.
    for (const char* n : {"a", "b", "c"}) gs->mark_node_completed("chats/zozeda_a", n);
    // Nico: left halfway.
    gs->mark_node_completed("chats/nico_a", "a");
    // The same completed node as in Vivav's case, but the session says not ended. Nico's row must
    // stay on "nico_a", and as the contact played last he comes first.
    gs->set_dialogue_session("chats/nico_a", "b", false);
    make_app();
    frames(2);
    const QStringList rows = list_rows();
    ASSERT_EQ(rows.size(), 3) << rows.join(" | ").toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("chats/nico_a Nico: Hola")) << "a chat left halfway keeps the row";
    EXPECT_EQ(rows[1], QStringLiteral("chats/vivav_b Vivav: messaging.initiative_prompt [1] [initiative]"))
        << "the contact's played chat ended: the new chat shows with its marks, banner tapped or not";
    EXPECT_EQ(rows[2], QStringLiteral("chats/zozeda_b Zozeda: messaging.initiative_prompt [1] [initiative]"))
        << "ended by its played path";
    // Index 1 is Vivav's row as checked above. The click must open the chat the row now stands
    // for, not the contact's older one.
    app->conversation_list()->items()[1]->click();
    EXPECT_EQ(view->current_dialogue_id(), QStringLiteral("chats/vivav_b")) << "the row opens the new chat";
}

// No chat is unlocked here: with sandbox_chats set for the protagonist, the list is expected to
// show both chats anyway. "vivav_uno_en" has a node a like "vivav_uno" but holds its text alone,
// and must not count as a third chat.
TEST_F(AppTest, UnplayedChatsKeepTheListingOrderAndVariantsAreNoChats) {
    roots.write_packaged("data/free/config/protagonists.json",
                         R"({"protagonists": {"deda": {"display_name": "Deda", "sandbox_chats": true}}, "default_protagonist": "deda"})");
    // The engine is already running when the configuration is written, so cached content has to be
    // dropped for the new file to be read.
    Engine::content_loader()->clear_cache();
    chat("vivav_uno", simple_chat("vivav", "vivav", "uno"));
    chat("vivav_uno_en", R"({"nodes": {"a": {"text": "one"}}})");
    chat("zozeda_dos", simple_chat("zozeda", "zozeda", "dos"));
    make_app();
    frames(2);
    QStringList ids;
    for (const json::object& e : app->conversation_list()->entries()) ids << rec::text(e, "dialogue_id");
    EXPECT_EQ(ids.size(), 2) << ids.join(",").toStdString();
    EXPECT_FALSE(ids.contains("chats/vivav_uno_en"));
}

// Walks the app from list to chat and back, asking after each move what other parts of the engine
// would be told. The app must be found in its group while it lives, and the group must be empty
// once it is deleted.
TEST_F(AppTest, FocusAnswersAndGroupMembership) {
    chat("uno", simple_chat("vivav", "vivav", "uno"));
    chat("dos", simple_chat("zozeda", "zozeda", "dos"));
    make_app();
    EXPECT_TRUE(GroupRegistry::is_member(QStringLiteral("messaging_app"), app));
    EXPECT_FALSE(MessagingFocus::member_in_chat_view(app));
    EXPECT_FALSE(MessagingFocus::member_viewing_chat(app, "chats/uno"));
    EXPECT_TRUE(app->open_chat("chats/uno", "vivav"));
    EXPECT_TRUE(MessagingFocus::member_in_chat_view(app));
    EXPECT_TRUE(MessagingFocus::member_viewing_chat(app, "chats/uno"));
    EXPECT_FALSE(MessagingFocus::member_viewing_chat(app, "chats/dos"));
    // The id has to match exactly; one trailing space makes it another chat.
    EXPECT_FALSE(MessagingFocus::member_viewing_chat(app, "chats/uno "));
    EXPECT_EQ(app->go_back(), AppScreen::BackResult::Handled);
    EXPECT_FALSE(MessagingFocus::member_in_chat_view(app));
    EXPECT_FALSE(MessagingFocus::member_viewing_chat(app, "chats/uno"));
    // Back is used up while it has a chat to leave. On the list the app answers NotHandled, and
    // _on_back() then passes the request on through back_pressed.
    EXPECT_EQ(app->go_back(), AppScreen::BackResult::NotHandled);
    bool asked = false;
    QObject::connect(app, &AppScreen::back_pressed, [&] { asked = true; });
    app->_on_back();
    EXPECT_TRUE(asked);
    delete app;
    EXPECT_TRUE(GroupRegistry::members(QStringLiteral("messaging_app")).isEmpty());
}

TEST_F(AppTest, OpeningClearsMessagingNotifications) {
    NotificationManager* nm = Engine::notification_manager();
    nm->add_notification("messaging", "chats/uno", "vivav", "Vivav", "Hola");
    nm->add_notification("email", "m1", "x", "Correo", "Hola");
    make_app();
    // No frame runs between make_app() and this check, so the clearing has to happen while the app
    // is being built or shown. The e-mail count shows that other apps' notifications stay.
    EXPECT_EQ(nm->get_count_for_app("messaging"), 0);
    EXPECT_EQ(nm->get_count_for_app("email"), 1);
}

TEST_F(AppTest, OpeningTheAppJumpsIntoTheChatTheRunnerIsPlaying) {
    chat("bg", simple_chat("vivav", "vivav", "en segundo plano"));
    unlock("chats/bg");
    // The dialogue runs before any app exists. The app must attach to it rather than start it
    // again, which the single row for node a and the arrival of b after its 2 s delay confirm.
    dm->start_dialogue("chats/bg");
    frames(2);
    ASSERT_TRUE(dm->has_active());
    make_app();
    EXPECT_EQ(app->view(), MessagingApp::View::LIST);
    frames(1);
    EXPECT_EQ(app->view(), MessagingApp::View::CHAT) << "the resume check at the end of the first frame";
    EXPECT_EQ(view->current_dialogue_id(), QStringLiteral("chats/bg"));
    EXPECT_EQ(describe().value(0), QStringLiteral("msg a vivav: en segundo plano"));
    advance(2100);
    EXPECT_EQ(describe().value(1), QStringLiteral("msg b vivav: segundo"));
}

// The list is already settled when the unlock starts the chat, so the app can learn of it only
// while running. Two frames are far shorter than b's 2 s delay, so exactly one row is expected.
TEST_F(AppTest, AChatStartedWhileTheListShowsIsFollowed) {
    chat("nuevo", simple_chat("zozeda", "zozeda", "¿Hola?"));
    make_app();
    frames(2);
    ASSERT_EQ(app->view(), MessagingApp::View::LIST);
    Engine::story_manager()->unlock_dialogue("chats/nuevo", false, true);
    frames(2);
    EXPECT_EQ(app->view(), MessagingApp::View::CHAT);
    EXPECT_EQ(view->current_dialogue_id(), QStringLiteral("chats/nuevo"));
    EXPECT_EQ(describe(), QStringList({"msg a zozeda: ¿Hola?"})) << "started once, not twice";
}

TEST_F(AppTest, LeavingAChatStoresItsResumePointAndReopeningGoesOn) {
    chat("uno", simple_chat("vivav", "vivav", "uno"));
    unlock("chats/uno");
    make_app();
    frames(1);
    ASSERT_EQ(app->conversation_list()->items().size(), 1);
    app->conversation_list()->items()[0]->click();
    EXPECT_EQ(app->view(), MessagingApp::View::CHAT);
    advance(2100);
    ASSERT_EQ(describe().size(), 2);
    int ended = 0;
    // The app is the connection's context object, so Qt drops the connection when the app dies.
    // The lambda holds a reference to a local counter and must not be called after the test has
    // returned.
    QObject::connect(dm, &DialogueManager::dialogue_ended, app, [&] { ++ended; });
    view->back_button()->click();
    EXPECT_EQ(app->view(), MessagingApp::View::LIST);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(dm->has_active());
    // The stored point is the node the runner was waiting on, c, and not b, the last one shown.
    EXPECT_EQ(rec::text(gs->get_dialogue_session("chats/uno"), "node"), QStringLiteral("c"));
    EXPECT_FALSE(rec::flag(gs->get_dialogue_session("chats/uno"), "ended", true));
    frames(2);
    // The preview comes last when no mark follows it, so this also requires it to be node a's text
    // even though b has been shown.
    EXPECT_TRUE(list_rows().value(0).endsWith("uno")) << "no unread badge once played";

    app->conversation_list()->items()[0]->click();
    frames(1);
    // One frame is enough for c to appear, so its 30 s delay is not waited out again on resuming.
    // c has no next node, hence the end row.
    EXPECT_EQ(describe(), QStringList({"msg a vivav: uno", "msg b vivav: segundo", "msg c vivav: tercero", "end"}))
        << "resumed from the stored node, not restarted";

    // Leaving the app: the resume point is kept and no end event goes out.
    chat("dos", simple_chat("zozeda", "zozeda", "dos"));
    app->open_chat("chats/dos", "zozeda");
    advance(2100);
    // The reopened chat ran to its end above, so the counter is cleared to count just what
    // deleting the app causes.
    ended = 0;
    delete app;
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(dm->has_active());
    EXPECT_EQ(rec::text(gs->get_dialogue_session("chats/dos"), "node"), QStringLiteral("c"));
    EXPECT_FALSE(rec::flag(gs->get_dialogue_session("chats/dos"), "ended", true));
}

// Three ways in: a plain open, an open at a node that freezes there, and an open at a node that
// plays on.
TEST_F(AppTest, DeepLinks) {
    chat("main", R"({"meta": {"character": "vivav", "is_main": true}, "nodes": {
        "a": {"sender": "vivav", "text": "A", "checkpoint": true, "next": "b"},
        "b": {"sender": "vivav", "text": "B", "next": "c"},
        "c": {"sender": "vivav", "text": "C", "delay": 30}}})");
    make_app();
    // The empty character makes the app take the contact from the chat's own meta, checked two
    // lines below. As the chat is marked is_main, opening it also records it as the timeline's
    // main chat.
    app->open_chat("chats/main", "");
    EXPECT_EQ(rec::text_of(var("timeline:main_chat")), QStringLiteral("chats/main"));
    EXPECT_EQ(view->current_character(), QStringLiteral("vivav"));
    frames(1);
    app->go_back();
    set("timeline:main_chat", "chats/other");

    // The variable was just set to another chat, so this shows that opening at a node records the
    // main chat too. Only a is shown, with its rewind hint, until the tap releases the flow.
    EXPECT_TRUE(app->open_chat_at_node("chats/main", "a", -1));
    EXPECT_EQ(rec::text_of(var("timeline:main_chat")), QStringLiteral("chats/main"));
    EXPECT_EQ(app->view(), MessagingApp::View::CHAT);
    EXPECT_TRUE(dm->is_rewind_frozen());
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A"}));
    ASSERT_NE(bubbles()[0]->rewind_hint(), nullptr);
    advance(250);
    tap();
    frames(1);
    EXPECT_EQ(describe().mid(0, 2), QStringList({"msg a vivav: A", "msg b vivav: B"}));
    app->go_back();

    EXPECT_TRUE(app->open_chat_at_node_resume("chats/main", "b", -1));
    frames(1);
    EXPECT_FALSE(dm->is_rewind_frozen());
    // No tap is needed this time: the rows up to b are shown at once and the runner already waits
    // out c's 30 s delay.
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B"}));
    EXPECT_EQ(dm->get_active_node(), QStringLiteral("c")) << "the flow goes on after b";
}

// No such chat was written. The app still enters the chat view, with no rows, and back must lead
// out of it as from any other chat.
TEST_F(AppTest, UnloadableChatOpensEmptyAndBackLeavesIt) {
    make_app();
    app->open_chat("chats/nothing", "");
    EXPECT_EQ(app->view(), MessagingApp::View::CHAT);
    EXPECT_TRUE(describe().isEmpty());
    EXPECT_EQ(app->go_back(), AppScreen::BackResult::Handled);
    EXPECT_EQ(app->view(), MessagingApp::View::LIST);
}

// Three variable changes before the next frames cost one rebuild. A change made while a chat is
// open is held back and costs one more on return: starting from 5, the count goes 6, 6, 7.
TEST_F(AppTest, ListRebuildsAreCoalescedAndWaitForTheList) {
    chat("uno", simple_chat("vivav", "vivav", "uno"));
    make_app();
    frames(2);
    // Read after two frames, so that the rebuild caused by opening the app is not counted.
    const int before = app->conversation_list()->rebuild_count();
    unlock("chats/uno");
    set("x", 1);
    set("y", 2);
    frames(2);
    EXPECT_EQ(app->conversation_list()->rebuild_count(), before + 1);
    app->open_chat("chats/uno", "vivav");
    set("z", 3);
    frames(3);
    EXPECT_EQ(app->conversation_list()->rebuild_count(), before + 1) << "no rebuild while a chat shows";
    app->go_back();
    frames(2);
    EXPECT_EQ(app->conversation_list()->rebuild_count(), before + 2);
}
