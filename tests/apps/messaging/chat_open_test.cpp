/*
 * Checks what a chat shows when it is opened, depending on the progress saved for it. Each test
 * first writes state into GameState, such as completed nodes, the choice taken, the session or a
 * portal start, and then calls start_chat(), which rebuilds the played path as rows and either
 * hands over to the runner or leaves it idle. State must therefore be set before open(). Rows
 * present at once or after a frame are mostly history; those that need more clock time come from
 * the runner.
 */
#include "chat_fixture.h"

#include <QPushButton>

namespace {

// Every row kind, a group whose autostep crosses midnight, a choice, a scene with an output.
const QByteArray STORY = R"({
  "meta": {"character": "vivav"},
  "nodes": {
    "m1": {"sender": "vivav", "text": "Hola", "timestamp": "23:50", "next": "g1"},
    "g1": {"type": "group", "timestamp": "23:58", "timestamp_autostep": true, "delay_between": 1.0,
           "messages": [{"sender": "vivav", "text": "uno"}, {"sender": "vivav", "text": "dos"},
                        {"sender": "player", "text": "tres"}, {"sender": "vivav", "text": "cuatro"}],
           "next": "c1"},
    "c1": {"type": "choice", "options": [{"text": "Sí", "next": "y1"}, {"text": "No", "next": "n1"}]},
    "y1": {"sender": "player", "text": "Sí", "next": "nar"},
    "n1": {"sender": "player", "text": "No", "next": "nar"},
    "nar": {"type": "narration", "text": "Pasa el tiempo.", "delay": 1.0, "next": "mc"},
    "mc": {"type": "missed_call", "sender": "vivav", "count": 2, "delay": 1.0, "next": "v1"},
    "v1": {"type": "vn", "vn": "azotea", "outputs": {"stay": "p1"}, "next": "fin"},
    "p1": {"sender": "vivav", "text": "Te quedaste", "next": "fin"},
    "fin": {"sender": "vivav", "text": "Adiós"}
  }
})";

// The scene ends with "stay", the ending that v1's outputs map to p1.
const QByteArray SCENE = R"({"meta": {"title": "La azotea"}, "nodes": {"a": {"type": "end", "ending_id": "stay"}}})";

}  // namespace

class OpenTest : public ChatFixture {
protected:
    // The story and scene are written after the fixture's set-up and before any test opens the
    // view.
    void SetUp() override {
        ChatFixture::SetUp();
        chat(QStringLiteral("story"), STORY);
        scene(QStringLiteral("azotea"), SCENE);
    }
    // Marks nodes as played without running them. The lists follow the path through the story, one
    // branch only, as a real run would leave them.
    void complete(const QStringList& nodes) {
        for (const QString& n : nodes) gs->mark_node_completed(ID, n);
    }
    // Reads the saved state at this moment, so whatever a test wants to see in the history must be
    // set earlier.
    void open() { view->start_chat(ID, QStringLiteral("vivav")); }
    // Names the file that SetUp() writes as "story" and is also the key under which progress is
    // saved.
    const QString ID = QStringLiteral("chats/story");
};

TEST_F(OpenTest, NoProgressStartsTheDialogueLive) {
    open();
    frames(2);
    EXPECT_TRUE(dm->has_active());
    EXPECT_EQ(dm->get_active_id(), ID);
    // The group sends a message each second, so its four messages need three seconds and the
    // choice can follow within the fourth.
    advance(1000);
    advance(1000);
    advance(1000);
    advance(1000);
    // Autostep adds a minute per message to 23:58, whoever the sender is, and wraps at midnight:
    // 23:58, 23:59, 00:00, 00:01.
    EXPECT_EQ(describe(), QStringList({"msg m1 vivav: Hola @23:50", "msg g1#0 vivav: uno @23:58", "msg g1#1 vivav: dos @23:59",
                                       "msg g1#2 player: tres @00:00", "msg g1#3 vivav: cuatro @00:01"}));
    ASSERT_EQ(reply_buttons().size(), 2);
}

// The portal variable is used up by the opening, so a later opening would not jump again.
TEST_F(OpenTest, PortalStartBeginsAtItsNodeOnce) {
    set(QStringLiteral("portal_start_node:") + ID, "nar");
    open();
    EXPECT_EQ(rec::text_of(var(QStringLiteral("portal_start_node:") + ID)), QString());
    EXPECT_EQ(dm->get_active_node(), QStringLiteral("nar"));
    // Passes nar's delay of 1 second but not the further second before mc, so one row is expected.
    advance(1100);
    EXPECT_EQ(describe(), QStringList({"narration nar"}));
}

// A node id that the dialogue does not have leaves the variable untouched, and the chat starts at
// its first node.
TEST_F(OpenTest, PortalNamingNoNodeIsIgnoredAndKept) {
    set(QStringLiteral("portal_start_node:") + ID, "nowhere");
    open();
    EXPECT_EQ(rec::text_of(var(QStringLiteral("portal_start_node:") + ID)), QStringLiteral("nowhere"));
    frames(1);
    EXPECT_EQ(describe().value(0), QStringLiteral("msg m1 vivav: Hola @23:50"));
}

// m1 was never played, so a history built from the start of the story would be wrong; it has to
// begin at nar.
TEST_F(OpenTest, AfterAPortalStartTheHistoryBeginsAtTheFirstPlayedNode) {
    complete({"nar", "mc"});
    gs->set_dialogue_session(ID, "mc", false);
    open();
    frames(1);
    // Only the first two rows are compared, because the runner goes on from the session's node.
    EXPECT_EQ(describe().mid(0, 2), QStringList({"narration nar", "missed mc"}));
}

TEST_F(OpenTest, MidGroupShowsTheMessagesSoFarAndGoesOn) {
    complete({"m1", "g1"});
    // The last argument is the index of the last message shown in the group, so messages 0, 1 and
    // 2 belong to the history although g1 is already marked completed.
    gs->set_dialogue_session(ID, "g1", false, 2);
    int rebuilt = 0;
    // Counts the rows at the moment the runner starts, which separates history from live rows: m1
    // and three group messages make 4. It must be connected before open().
    QObject::connect(dm, &DialogueManager::dialogue_started, view, [&] { rebuilt = int(view->rows().size()); });
    open();
    advance(1100);
    EXPECT_EQ(rebuilt, 4) << "messages 0 to 2 were rebuilt before the runner went on";
    EXPECT_EQ(describe(), QStringList({"msg m1 vivav: Hola @23:50", "msg g1#0 vivav: uno @23:58", "msg g1#1 vivav: dos @23:59",
                                       "msg g1#2 player: tres @00:00", "msg g1#3 vivav: cuatro @00:01"}));
}

TEST_F(OpenTest, AtAChoiceTheChoiceIsOfferedAgain) {
    complete({"m1", "g1", "c1"});
    gs->set_dialogue_session(ID, "c1", false);
    open();
    frames(1);
    // m1 and the group's four messages; the choice itself has no row and comes back as reply
    // buttons.
    EXPECT_EQ(describe().size(), 5);
    ASSERT_EQ(reply_buttons().size(), 2);
    EXPECT_EQ(reply_button(1)->text(), QStringLiteral("No"));
}

// v1 is completed but the scene's result is not known, so the scene is played again and has no row
// yet.
TEST_F(OpenTest, AtASceneTheSceneIsRequestedAgain) {
    complete({"m1", "g1", "c1", "n1", "nar", "mc", "v1"});
    gs->set_choice_taken(ID, "c1", "n1");
    gs->set_dialogue_session(ID, "v1", false);
    open();
    frames(1);
    EXPECT_EQ(host.played, QStringList({"azotea"}));
    EXPECT_EQ(host.sources, QStringList({"chat"}));
    // Skips m1 and the four group messages. The choice taken leads the history through n1 and not
    // y1.
    EXPECT_EQ(describe().mid(5), QStringList({"msg n1 player: No", "narration nar", "missed mc"}));
}

TEST_F(OpenTest, EndedShowsTheFullPathAndOneEndLabel) {
    complete({"m1", "g1", "c1", "y1", "nar", "mc", "v1", "p1", "fin"});
    gs->set_choice_taken(ID, "c1", "y1");
    gs->set_dialogue_session(ID, "fin", true);
    // Collects every start of the runner, to prove that a finished chat is shown from history
    // alone.
    QStringList started;
    QObject::connect(dm, &DialogueManager::dialogue_started, view, [&](const QString& id) { started << id; });
    open();
    advance(3000);
    EXPECT_EQ(describe(), QStringList({"msg m1 vivav: Hola @23:50", "msg g1#0 vivav: uno @23:58", "msg g1#1 vivav: dos @23:59",
                                       "msg g1#2 player: tres @00:00", "msg g1#3 vivav: cuatro @00:01", "msg y1 player: Sí",
                                       "narration nar", "missed mc", "vn azotea", "msg p1 vivav: Te quedaste",
                                       "msg fin vivav: Adiós", "end"}))
        << "the history follows the scene's output";
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(dm->has_active());
}

TEST_F(OpenTest, WithoutSessionOrCheckpointTheEndOfThePathDecides) {
    // p1 is left out, so this path goes from v1 straight to fin. No session is set, which leaves
    // the path's last node to decide.
    complete({"m1", "g1", "c1", "y1", "nar", "mc", "v1", "fin"});
    gs->set_choice_taken(ID, "c1", "y1");
    open();
    frames(1);
    EXPECT_EQ(describe().last(), QStringLiteral("end")) << "a path ending on a node without next is finished";
    EXPECT_FALSE(dm->has_active());

    // Progress is kept per dialogue id, so the same story under another name starts with none.
    chat(QStringLiteral("half"), STORY);
    gs->mark_node_completed("chats/half", "m1");
    gs->mark_node_completed("chats/half", "g1");
    // The choice is completed but no option is recorded as taken, so the path stops here and is
    // unfinished.
    gs->mark_node_completed("chats/half", "c1");
    view->start_chat(QStringLiteral("chats/half"), QStringLiteral("vivav"));
    frames(1);
    EXPECT_NE(describe().last(), QStringLiteral("end"));
    EXPECT_EQ(reply_buttons().size(), 2) << "a path ending on a choice resumes there";
}

// No choice is recorded for c, so the history has to find its way through fallback_next to reach
// f.
TEST_F(OpenTest, ChoiceFallbackIsFollowedInHistory) {
    chat(QStringLiteral("fallback"), R"({"nodes": {
        "a": {"sender": "vivav", "text": "¿Vienes?", "next": "c"},
        "c": {"type": "choice", "fallback_next": "f", "options": [{"text": "x", "condition": "never", "next": "z"}]},
        "f": {"sender": "vivav", "text": "Vale, otro día.", "next": "g"},
        "g": {"sender": "vivav", "text": "Fin"}}})");
    for (const char* n : {"a", "c", "f", "g"}) gs->mark_node_completed("chats/fallback", n);
    gs->set_dialogue_session("chats/fallback", "g", true);
    view->start_chat(QStringLiteral("chats/fallback"), QStringLiteral("vivav"));
    EXPECT_EQ(describe(), QStringList({"msg a vivav: ¿Vienes?", "msg f vivav: Vale, otro día.", "msg g vivav: Fin", "end"}));
}

TEST_F(OpenTest, MissingDialogueOpensEmpty) {
    view->start_chat(QStringLiteral("chats/none"), QStringLiteral("vivav"));
    frames(2);
    EXPECT_TRUE(describe().isEmpty());
    EXPECT_FALSE(dm->has_active());
}

// Ending with false hides the input area, as at a real end, but must not claim that the
// conversation is over.
TEST_F(OpenTest, APauseEndAddsNoEndLabel) {
    open();
    frames(1);
    dm->end_dialogue(false);
    EXPECT_FALSE(describe().contains("end"));
    EXPECT_TRUE(view->input_area()->isHidden());
}
