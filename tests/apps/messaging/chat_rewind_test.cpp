/*
 * Plays short dialogues in a chat view and takes them back by two routes: a long press on a
 * bubble, confirmed in a modal, and the step-back button. The routes differ in when story state
 * changes. An accepted long press restores the checkpoint state at once, while step back only
 * shows a preview that a later tap or the safety timeout commits. Both leave the runner frozen
 * until then, so the tests compare the visible rows, the frozen flag and the stored session side
 * by side. A dialogue has to be registered before the view starts it, and time passes only through
 * the clock helpers.
 */
#include "chat_fixture.h"

#include "ui/confirmation_modal.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Two checkpoints, a and q, bracket the choice. Its only option sets "picked", which makes that
// flag the witness of whether state was rolled back. The 60 second delay on e keeps the runner
// waiting after d, so the chat does not end while a test is still working on it.
const QByteArray REWIND = R"({
  "meta": {"character": "vivav"},
  "nodes": {
    "a": {"sender": "vivav", "text": "A", "checkpoint": true, "next": "b"},
    "b": {"sender": "vivav", "text": "B", "next": "c"},
    "c": {"sender": "vivav", "text": "C", "next": "q"},
    "q": {"type": "choice", "checkpoint": true, "options": [{"text": "Sigue", "next": "d",
          "effects": [{"action": "set_flag", "key": "picked", "value": true}]}]},
    "d": {"sender": "vivav", "text": "D", "next": "e"},
    "e": {"sender": "vivav", "text": "E", "delay": 60}
  }
})";

}  // namespace

class RewindTest : public ChatFixture {
protected:
    void SetUp() override {
        ChatFixture::SetUp();
        chat(QStringLiteral("rw"), REWIND);
    }
    // None of a, b and c has a delay, so two frames are enough for all three rows and the reply
    // button. The choice q adds no row of its own.
    void open() {
        view->start_chat(ID, QStringLiteral("vivav"));
        frames(2);
    }
    // Returns the first bubble carrying the node id, or nullptr when that node has no row on
    // screen. Tests look a bubble up again after a rewind instead of keeping the pointer.
    ChatBubble* bubble_of(const QString& node) const {
        for (ChatBubble* b : bubbles()) {
            if (b->node_id() == node) return b;
        }
        return nullptr;
    }
    // Holds the label for 520 ms without moving, then looks for the modal among the view's
    // descendants; the result is nullptr when none opened. The bubble must not be null.
    ConfirmationModal* long_press(ChatBubble* b) {
        press(b->message_label(), QPoint(3, 3));
        advance(520);
        release(b->message_label(), QPoint(3, 3));
        return view->findChild<ConfirmationModal*>();
    }
    const QString ID = QStringLiteral("chats/rw");
};

TEST_F(RewindTest, LongPressAsksFirstAndCancelChangesNothing) {
    open();
    ASSERT_EQ(describe().size(), 3);
    ConfirmationModal* modal = long_press(bubble_of("b"));
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(modal->isVisible());
    EXPECT_EQ(modal->findChild<QLabel*>(QStringLiteral("Title"))->text(), QStringLiteral("messaging.rewind_title"));
    EXPECT_EQ(modal->confirm_button()->text(), QStringLiteral("ui.accept"));
    modal->cancel_button()->click();
    // Pending events have to run before the lookup, because the closed modal is expected to be
    // gone from the view and not merely hidden.
    flush();
    EXPECT_EQ(view->findChild<ConfirmationModal*>(), nullptr) << "the modal is freed";
    EXPECT_EQ(describe().size(), 3);
    EXPECT_EQ(reply_buttons().size(), 1);
    EXPECT_FALSE(dm->is_rewind_frozen());
}

TEST_F(RewindTest, AcceptedLongPressRewindsAndWaitsForATap) {
    open();
    reply_button(0)->click();
    frames(2);
    // e is already entered here but has no row while its delay runs, so the list stops at d.
    ASSERT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B", "msg c vivav: C", "msg d vivav: D"}));
    ASSERT_TRUE(rec::truthy(var("picked")));
    ConfirmationModal* modal = long_press(bubble_of("b"));
    ASSERT_NE(modal, nullptr);
    modal->confirm_button()->click();
    flush();
    // The chat goes back to b itself, not to the checkpoint at a. The checkpoint supplies the
    // state from before the choice, which is why "picked" is cleared while a and b both stay on
    // screen.
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B"}));
    ASSERT_NE(bubble_of("b")->rewind_hint(), nullptr);
    EXPECT_TRUE(bubble_of("b")->rewind_hint()->isVisibleTo(bubble_of("b")));
    EXPECT_TRUE(dm->is_rewind_frozen());
    EXPECT_FALSE(rec::truthy(var("picked"))) << "the story state went back to the checkpoint";
    EXPECT_EQ(rec::text(gs->get_dialogue_session(ID), "node"), QStringLiteral("b"));
    // c has no delay and would arrive almost at once in a running flow, so three quiet seconds
    // show that the freeze holds.
    advance(3000);
    EXPECT_EQ(describe().size(), 2) << "nothing arrives until a tap";
    tap();
    frames(2);
    EXPECT_FALSE(dm->is_rewind_frozen());
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B", "msg c vivav: C"}));
    EXPECT_FALSE(bubble_of("b")->rewind_hint()->isVisibleTo(bubble_of("b")));
    EXPECT_EQ(reply_buttons().size(), 1) << "the choice is offered again";
}

TEST_F(RewindTest, AChatReplayedAfterARewindEndsWithItsLabel) {
    open();
    reply_button(0)->click();
    // Cuts e's 60 second delay short so that the chat reaches its end label before the rewind.
    dm->skip_current_wait();
    advance(60);
    ASSERT_EQ(describe().last(), QStringLiteral("end"));
    ConfirmationModal* modal = long_press(bubble_of("d"));
    ASSERT_NE(modal, nullptr);
    modal->confirm_button()->click();
    flush();
    ASSERT_EQ(describe().last(), QStringLiteral("msg d vivav: D"));
    tap();
    dm->skip_current_wait();
    advance(60);
    // Dropping the first three rows leaves d, e and one end label: the label from the first run
    // was removed and the replay added exactly one.
    EXPECT_EQ(describe().mid(3), QStringList({"msg d vivav: D", "msg e vivav: E", "end"}));
}

TEST_F(RewindTest, WithoutCheckpointTheFlowGoesOnUntouched) {
    chat(QStringLiteral("plain"), R"({"meta": {"character": "vivav"}, "nodes": {
        "a": {"sender": "vivav", "text": "A", "next": "b"}, "b": {"sender": "vivav", "text": "B", "next": "c"},
        "c": {"sender": "vivav", "text": "C", "delay": 2}}})");
    view->start_chat(QStringLiteral("chats/plain"), QStringLiteral("vivav"));
    // One frame brings a and b; c is still waiting out its 2 seconds when the long press begins.
    frames(1);
    ConfirmationModal* modal = long_press(bubble_of("a"));
    ASSERT_NE(modal, nullptr);
    modal->confirm_button()->click();
    EXPECT_EQ(describe().size(), 2);
    EXPECT_FALSE(dm->is_rewind_frozen());
    // 2000 ms covers the whole of c's delay, however much of it had already run during the press.
    advance(2000);
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B", "msg c vivav: C", "end"})) << "the flow went on";
    EXPECT_FALSE(view->step_back_button()->isEnabled());
}

TEST_F(RewindTest, RefusedRewindLeavesTheChatAndItsFlowGoing) {
    open();
    reply_button(0)->click();
    frames(2);
    // A bubble of a node the story state does not count as visited.
    ChatBubble* stray = view->add_message_bubble("x", "vivav", "X?", {});
    ConfirmationModal* modal = long_press(stray);
    ASSERT_NE(modal, nullptr);
    modal->confirm_button()->click();
    EXPECT_TRUE(log.contains(QStringLiteral("GameState: jump failed, node not visited: chats/rw/x")));
    EXPECT_FALSE(view->is_restarting());
    EXPECT_FALSE(dm->is_rewind_frozen());
    // Four messages, a to d, plus the stray bubble make five; a refused jump removes none of them.
    EXPECT_EQ(describe().size(), 5) << "the rows stay";
    EXPECT_TRUE(dm->is_waiting()) << "the runner still waits for E";
    dm->skip_current_wait();
    advance(60);
    // Skips those five rows, so what remains is what the untouched runner added afterwards.
    EXPECT_EQ(describe().mid(5), QStringList({"msg e vivav: E", "end"}));
}

TEST_F(RewindTest, StepBackPreviewsAndATapCommits) {
    open();
    reply_button(0)->click();
    frames(2);
    ASSERT_TRUE(view->step_back_button()->isEnabled());
    view->step_back_button()->click();
    // d is the newest row, so the first step lands on the row before it.
    EXPECT_EQ(view->preview_node(), QStringLiteral("c"));
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B", "msg c vivav: C"}));
    EXPECT_TRUE(dm->is_rewind_frozen());
    EXPECT_TRUE(rec::truthy(var("picked"))) << "a preview rolls nothing back";
    advance(100);
    view->step_back_button()->click();
    EXPECT_EQ(view->preview_node(), QStringLiteral("c")) << "a second press within 150 ms is ignored";
    // 200 ms have now passed since the accepted press but only 100 since the ignored one. The next
    // press counts, so an ignored press does not restart the 150 ms window.
    advance(100);
    view->step_back_button()->click();
    EXPECT_EQ(view->preview_node(), QStringLiteral("b"));
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B"}));
    advance(250);
    tap();
    frames(2);
    EXPECT_EQ(view->preview_node(), QString());
    EXPECT_FALSE(rec::truthy(var("picked"))) << "the commit rolled the state back";
    // The commit resumes after b, so c arrives anew and the choice is offered a second time.
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B", "msg c vivav: C"}));
    EXPECT_EQ(reply_buttons().size(), 1);
}

TEST_F(RewindTest, StepBackSkipsRowsThatAreNoNodes) {
    scene(QStringLiteral("s"), R"({"meta": {"title": "S"}, "nodes": {"a": {"type": "end"}}})");
    chat(QStringLiteral("vn"), R"({"meta": {"character": "vivav"}, "nodes": {
        "a": {"sender": "vivav", "text": "A", "checkpoint": true, "next": "v"},
        "v": {"type": "vn", "vn": "s", "next": "b"},
        "b": {"sender": "vivav", "text": "B", "next": "c"},
        "c": {"sender": "vivav", "text": "C", "delay": 60}}})");
    view->start_chat(QStringLiteral("chats/vn"), QStringLiteral("vivav"));
    frames(1);
    // The flow waits at v until the scene reports a result; only then can b appear.
    host.finish(QStringLiteral("default"));
    frames(1);
    // This row carries no node mark. The marked rows are a, the scene and b, making the scene
    // second to last. If the local row counted, b would be second to last and a preview would open
    // there.
    view->add_local_player_bubble(QStringLiteral("local"));
    ASSERT_EQ(describe(), QStringList({"msg a vivav: A", "vn s", "msg b vivav: B", "local local"}));
    view->step_back_button()->click();
    EXPECT_EQ(view->preview_node(), QString()) << "the second-to-last marked row is a scene row";
    EXPECT_FALSE(dm->is_rewind_frozen());
}

TEST_F(RewindTest, FrozenFlowContinuesByItselfAfterThirtySeconds) {
    open();
    reply_button(0)->click();
    frames(2);
    view->step_back_button()->click();
    ASSERT_TRUE(dm->is_rewind_frozen());
    advance(29000);
    EXPECT_TRUE(dm->is_rewind_frozen());
    EXPECT_FALSE(log.contains(QStringLiteral("CHAT: Rewind safety timeout")));
    // 29000 + 1100 = 30100 ms, just past the 30 second limit, while the check before it sits one
    // second short.
    advance(1100);
    EXPECT_TRUE(log.contains(QString::fromUtf8("CHAT: Rewind safety timeout — auto-continuing")));
    EXPECT_FALSE(dm->is_rewind_frozen());
    frames(2);
    EXPECT_EQ(reply_buttons().size(), 1) << "the preview at c was committed and the flow went on";
    // The counter is back at zero once the flow continues, so a later freeze starts with its full
    // time.
    EXPECT_DOUBLE_EQ(view->rewind_safety_elapsed(), 0.0);
}

TEST_F(RewindTest, FailedCommitWarnsAndStops) {
    open();
    view->step_back_button()->click();
    ASSERT_EQ(view->preview_node(), QStringLiteral("b"));
    // Removed after the preview opened, so the step back itself succeeds and only the commit finds
    // nothing to restore.
    gs->clear_checkpoints();
    advance(250);
    tap();
    EXPECT_TRUE(log.contains(QStringLiteral("CHAT: commit de preview falló (chats/rw/b)")));
    EXPECT_FALSE(dm->is_rewind_frozen());
    // The rows stay as previewed, a and b. Unfreezing after a failed commit does not bring c back.
    EXPECT_EQ(describe().size(), 2);
}

TEST_F(RewindTest, LeavingDuringAPreviewKeepsTheSessionBeforeIt) {
    open();
    reply_button(0)->click();
    frames(2);
    const json::object before = gs->get_dialogue_session(ID);
    // The session names the node entered last, even though e has no row yet.
    ASSERT_EQ(rec::text(before, "node"), QStringLiteral("e"));
    view->step_back_button()->click();
    ASSERT_EQ(view->preview_node(), QStringLiteral("c"));
    view->leave(true);
    EXPECT_FALSE(dm->has_active());
    // The preview showed c, but the stored node is still e: previewing does not write to the
    // session.
    EXPECT_EQ(rec::text(gs->get_dialogue_session(ID), "node"), QStringLiteral("e"));
    EXPECT_FALSE(rec::flag(gs->get_dialogue_session(ID), "ended", true));
    EXPECT_TRUE(rec::truthy(var("picked"))) << "nothing was rolled back";
    view->start_chat(ID, QStringLiteral("vivav"));
    frames(2);
    // The stored session was e (entered, its delay pending): the chat goes on after it.
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B", "msg c vivav: C", "msg d vivav: D",
                                       "msg e vivav: E", "end"}));
    // Reopening rebuilds the earlier rows from the session without recording d as completed a
    // second time.
    EXPECT_EQ(gs->get_completed_node_ids(ID).count("d"), 1);
}

TEST_F(RewindTest, StepBackButtonFollowsCheckpoints) {
    chat(QStringLiteral("late"), R"({"meta": {"character": "vivav"}, "nodes": {
        "a": {"sender": "vivav", "text": "A", "delay": 1, "next": "b"},
        "b": {"sender": "vivav", "text": "B", "checkpoint": true, "delay": 1}}})");
    view->start_chat(QStringLiteral("chats/late"), QStringLiteral("vivav"));
    EXPECT_FALSE(view->step_back_button()->isEnabled());
    EXPECT_EQ(view->step_back_button()->toolTip(), QStringLiteral("Sin checkpoints en este chat: no hay punto al que volver"));
    advance(900);
    EXPECT_FALSE(view->step_back_button()->isEnabled());
    // 1100 ms in total: a's 1 second delay is over and b's has begun. The button follows entered
    // checkpoints, not visible rows, so it is enabled before b shows.
    advance(200);  // b, a checkpoint, is entered
    EXPECT_TRUE(view->step_back_button()->isEnabled());
    EXPECT_TRUE(view->step_back_button()->toolTip().isEmpty());
}

TEST_F(RewindTest, ResumeAtNodeGoesOnWithoutRollingBack) {
    open();
    reply_button(0)->click();
    frames(2);
    // The jump is prepared first and then resumed at a node. Unlike a rewind, this trims the rows
    // after c but keeps the story state and does not freeze the flow.
    view->prepare_for_jump(ID, QStringLiteral("vivav"));
    view->resume_at_node(QStringLiteral("c"));
    frames(2);
    EXPECT_TRUE(rec::truthy(var("picked")));
    EXPECT_FALSE(dm->is_rewind_frozen());
    EXPECT_EQ(describe(), QStringList({"msg a vivav: A", "msg b vivav: B", "msg c vivav: C"}));
    EXPECT_EQ(reply_buttons().size(), 1) << "the flow goes on after c at once";
}
