/*
 * Checks how an open chat view turns dialogue events into rows over time: typing waits, the queue
 * behind them, taps, the typewriter, the pause, scenes and the end label. Events reach the view in
 * two ways. Some tests write a story and let the DialogueManager play it; others open a chat whose
 * one node is a pause, call abort_flow() and emit the manager's signals by hand, so that the test
 * alone feeds the view. Time passes through advance() and frames() on the manual clock, so an
 * expected moment can be summed up from the calls before it.
 */
#include "chat_fixture.h"

#include "apps/messaging/reveal_label.h"
#include "platform/widgets/tween.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Three chained messages, each behind a typing indicator. Only t1 carries a timestamp, and t3 has
// no next, so the dialogue ends there.
const QByteArray TYPING = R"({
  "meta": {"character": "vivav"},
  "nodes": {
    "t1": {"sender": "vivav", "text": "uno", "typing_indicator": true, "timestamp": "10:00", "next": "t2"},
    "t2": {"sender": "vivav", "text": "dos", "typing_indicator": true, "next": "t3"},
    "t3": {"sender": "vivav", "text": "tres", "typing_indicator": true}
  }
})";

}  // namespace

class LiveTest : public ChatFixture {
protected:
    // The content must be written before start_chat() looks the dialogue up. The file name and the
    // dialogue id differ by the "chats/" prefix.
    void open(const QString& name, const QByteArray& json) {
        chat(name, json);
        view->start_chat(QStringLiteral("chats/") + name, QStringLiteral("vivav"));
    }
    // Sends a message event as the runner does, for the chat on screen.
    void message(const QString& node, const QString& text, bool typing = true, int group = -1) {
        // The id of the chat on screen gets the event past the stale check. The empty stamp is why
        // rows made this way read "msg x1 vivav: a", without an @ part.
        emit dm->message_shown(view->current_dialogue_id(), node, QStringLiteral("vivav"), text, QString(), 0.0, typing, group);
    }
    // The clock time at which the next bubble appears (advancing frame by frame).
    qint64 next_bubble_at(int limit_ms = 5000) {
        // Counts bubbles and not rows, so a typing row that comes or goes does not end the search.
        // The result can be one 4 ms step late, and -1 means that no bubble came within the limit.
        const int before = int(bubbles().size());
        for (int t = 0; t < limit_ms; t += 4) {
            advance(4);
            if (int(bubbles().size()) > before) return Engine::clock()->now_ms();
        }
        return -1;
    }
};

TEST_F(LiveTest, TypingWaitAtEachSpeed) {
    struct Case {
        const char* speed;
        qint64 wait;
    };
    // The waits scale with the speed: fast takes 0.4 of the normal 1100 ms, which is 440, and
    // extra has no wait at all.
    const Case cases[] = {{"normal", 1100}, {"fast", 440}, {"extra", 0}};
    for (const Case& c : cases) {
        set_speed(c.speed);
        chat(QStringLiteral("one"), R"({"meta": {"character": "vivav"}, "nodes": {"a": {"sender": "vivav", "text": "hola", "typing_indicator": true}}})");
        const qint64 start = Engine::clock()->now_ms();
        view->start_chat(QStringLiteral("chats/one"), QStringLiteral("vivav"));
        // At extra speed the bubble must exist as soon as start_chat() returns, since the clock
        // has not moved yet.
        if (c.wait == 0) {
            EXPECT_FALSE(view->typing_visible()) << c.speed;
            EXPECT_EQ(bubbles().size(), 1) << c.speed;
        } else {
            EXPECT_TRUE(view->typing_visible()) << c.speed;
            EXPECT_EQ(describe(), QStringList({"typing"}));
            const qint64 shown = next_bubble_at();
            EXPECT_GE(shown - start, c.wait) << c.speed;
            // The 20 ms of slack cover the 4 ms polling step of next_bubble_at() and the length of
            // a frame.
            EXPECT_LT(shown - start, c.wait + 20) << c.speed;
            EXPECT_FALSE(view->typing_visible());
        }
        // Each round reopens the same dialogue id. Without the reset, the node completed in this
        // round would count as progress, and the next round would rebuild history instead of
        // playing the message live.
        dm->end_dialogue(true, false);
        gs->reset_protagonist_narrative();
        frames(2);
    }
}

// Waits run one after another, not side by side. If x2's wait counted from its arrival at 100 ms,
// its bubble would follow x1's by about 100 ms; it must follow by at least 1100.
TEST_F(LiveTest, MessagesArrivingDuringATypingWaitEachGetTheirOwn) {
    open(QStringLiteral("quiet"), R"({"meta": {"character": "vivav"}, "nodes": {"a": {"type": "pause"}}})");
    // Stops the runner on its pause node, so that it sends nothing between the events emitted
    // below.
    dm->abort_flow();
    message("x1", "a");
    advance(100);
    message("x2", "b");
    message("x3", "c");
    // The count leaves out x1, which is already being presented behind its typing row.
    EXPECT_EQ(view->queued_count(), 2);
    const qint64 first = next_bubble_at();
    const qint64 second = next_bubble_at();
    const qint64 third = next_bubble_at();
    EXPECT_GE(second - first, 1100);
    EXPECT_GE(third - second, 1100);
    EXPECT_EQ(describe(), QStringList({"msg x1 vivav: a", "msg x2 vivav: b", "msg x3 vivav: c"}));
    EXPECT_FALSE(view->is_presenting());
}

// The view's typing wait and the runner's own wait are separate, so one tap ends the first and
// another tap is needed for the second.
TEST_F(LiveTest, TapDuringTypingShowsTheBubbleThenTheNextTapSkipsTheRunnersWait) {
    open(QStringLiteral("typing"), TYPING);
    advance(300);
    ASSERT_TRUE(view->typing_visible());
    tap();
    frames(1);
    EXPECT_EQ(describe(), QStringList({"msg t1 vivav: uno @10:00"}));
    EXPECT_TRUE(dm->is_waiting()) << "the runner's own typing wait goes on";
    advance(100);
    // This tap comes 116 ms after the first one, counting the frame in between, and is swallowed.
    // The next comes 266 ms after the first and counts.
    tap();
    EXPECT_EQ(describe().size(), 1) << "a tap 100 ms later is ignored";
    advance(150);
    tap();
    advance(60);  // the runner looks at its skip request every 50 ms
    EXPECT_TRUE(view->typing_visible()) << "the runner skipped its wait and sent the next message";
    // The steps add up to 300 + 16 + 100 + 150 + 60 = 626 ms, so the second typing row cannot come
    // from a wait that ran its full length.
    EXPECT_LT(Engine::clock()->now_ms(), 1100);
}

// The pointer travels 20 pixels between press and release. At 316 ms the 1100 ms wait is far from
// over, so only a tap could have removed the typing row by now.
TEST_F(LiveTest, DragIsNoTap) {
    open(QStringLiteral("typing"), TYPING);
    advance(300);
    QWidget* viewport = view->scroll_area()->viewport();
    press(viewport, QPoint(20, 20));
    move(viewport, QPoint(20, 40));
    release(viewport, QPoint(20, 40));
    frames(1);
    EXPECT_TRUE(view->typing_visible());
    EXPECT_TRUE(bubbles().isEmpty());
}

TEST_F(LiveTest, TimeStampIsTakenWhenTheEventArrives) {
    open(QStringLiteral("typing"), TYPING);
    // t1's bubble is still behind its typing wait while the runner moves on.
    advance(2500);
    // value(0) gives an empty string when there are no rows, so a missing bubble fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(describe().value(0), QStringLiteral("msg t1 vivav: uno @10:00"));
}

// Two reasons to drop an event, with different traces: an event for another dialogue is logged by
// its kind, while one that reaches a hidden view leaves no warning.
TEST_F(LiveTest, StaleAndHiddenEventsAreDropped) {
    open(QStringLiteral("quiet"), R"({"meta": {"character": "vivav"}, "nodes": {"a": {"type": "pause"}}})");
    dm->abort_flow();
    emit dm->message_shown(QStringLiteral("chats/other"), "x", "vivav", "no", "", 0.0, false, -1);
    emit dm->narration_shown(QStringLiteral("chats/other"), "n", json::object());
    emit dm->missed_call_shown(QStringLiteral("chats/other"), "m", json::object());
    emit dm->vn_requested(QStringLiteral("chats/other"), "v", json::object());
    emit dm->choice_presented(QStringLiteral("chats/other"), json::array());
    EXPECT_TRUE(log.contains(QStringLiteral("CHAT: Stale message for chats/other (current: chats/quiet)")));
    EXPECT_TRUE(log.contains(QStringLiteral("CHAT: Stale narration for chats/other (current: chats/quiet)")));
    EXPECT_TRUE(log.contains(QStringLiteral("CHAT: Stale missed_call for chats/other (current: chats/quiet)")));
    EXPECT_TRUE(log.contains(QStringLiteral("CHAT: Stale vn for chats/other (current: chats/quiet)")));
    EXPECT_TRUE(log.contains(QStringLiteral("CHAT: Stale choice for chats/other (current: chats/quiet)")));
    // The warning count is taken after the stale events, so the comparison below covers just the
    // hidden message.
    view->hide();
    const int warnings = log.warnings();
    // The id is the right one and there is no typing wait, so being hidden is the only thing that
    // keeps this message out. Showing the view again must not bring it back.
    message("x", "oculto", false);
    view->show();
    frames(2);
    EXPECT_TRUE(describe().isEmpty());
    EXPECT_EQ(log.warnings(), warnings) << "a hidden screen drops events silently";
}

// The typewriter works in segments that end at punctuation: the letters of a segment appear at a
// steady pace, then the reveal rests before it goes on.
TEST_F(LiveTest, TypewriterRevealsSegmentByPunctuation) {
    set(QStringLiteral("settings:typewriter"), true);
    open(QStringLiteral("quiet"), R"({"meta": {"character": "vivav"}, "nodes": {"a": {"type": "pause"}}})");
    dm->abort_flow();
    json::object node = rec::parse_object(R"({"text": "abcd,efghijklm?", "next": "z"})");
    emit dm->narration_shown(view->current_dialogue_id(), "n", node);
    auto* label = view->findChild<RevealLabel*>(QStringLiteral("NarrationText"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(view->typewriter_running());
    auto* anim = view->findChild<Tween*>(QStringLiteral("Typewriter"));
    ASSERT_NE(anim, nullptr);
    // At 20 ms a character, "abcd," takes 100 ms and rests 80 for the comma; "efghijklm?" has 10
    // characters, takes 200 ms and rests 150 at the closing mark. The total is 530 ms.
    EXPECT_EQ(anim->total_ms(), 100 + 80 + 200 + 150);
    advance(100);
    EXPECT_EQ(label->visible_text(), QStringLiteral("abcd,"));
    advance(80);
    // Nothing new may show during the comma's 80 ms rest.
    EXPECT_EQ(label->visible_text(), QStringLiteral("abcd,"));
    advance(200);
    EXPECT_EQ(label->visible_text(), QStringLiteral("abcd,efghijklm?"));
    advance(160);
    EXPECT_FALSE(view->typewriter_running());
    // A value of -1 means no limit: the label shows its whole text once the reveal is over.
    EXPECT_EQ(label->visible_characters(), -1);

    // A tap stops a running reveal and shows the whole text.
    emit dm->narration_shown(view->current_dialogue_id(), "n2", rec::parse_object(R"({"text": "otra vez aquí.", "next": "z"})"));
    ASSERT_TRUE(view->typewriter_running());
    // The 14 characters need 280 ms and the closing rest 150 more, so at 250 ms the tap lands in
    // the middle of the reveal.
    advance(250);
    tap();
    EXPECT_FALSE(view->typewriter_running());
    // The first narration's label is still in the view, so the newest one has to be picked from
    // the end of the list.
    EXPECT_EQ(view->findChildren<RevealLabel*>(QStringLiteral("NarrationText")).last()->visible_characters(), -1);

    // The typewriter setting is still on here; the speed alone switches the effect off.
    set_speed("extra");
    emit dm->narration_shown(view->current_dialogue_id(), "n3", rec::parse_object(R"({"text": "sin efecto", "next": "z"})"));
    EXPECT_FALSE(view->typewriter_running()) << "no typewriter at extra speed";
}

TEST_F(LiveTest, PauseHoldsTheTypewriterWhereItStands) {
    set(QStringLiteral("settings:typewriter"), true);
    open(QStringLiteral("quiet"), R"({"meta": {"character": "vivav"}, "nodes": {"a": {"type": "pause"}}})");
    dm->abort_flow();
    emit dm->narration_shown(view->current_dialogue_id(), "n", rec::parse_object(R"({"text": "abcdefghij.", "next": "z"})"));
    auto* label = view->findChild<RevealLabel*>(QStringLiteral("NarrationText"));
    ASSERT_NE(label, nullptr);
    advance(110);  // 11 letters in 220 ms, then a 150 ms pause
    const int reached = label->visible_characters();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 11);
    view->toggle_pause();
    // Unpaused, this would be far more than the 370 ms that the whole reveal takes.
    advance(1000);
    EXPECT_EQ(label->visible_characters(), reached) << "a paused reveal holds";
    EXPECT_TRUE(view->typewriter_running());
    view->toggle_pause();
    // 110 ms before the pause and 120 after it make 230, just past the 220 ms of letters. The rest
    // of 150 ms then ends at 370, which the next 150 ms step reaches with 380.
    advance(120);
    EXPECT_EQ(label->visible_text(), QStringLiteral("abcdefghij.")) << "it goes on from where it stood";
    EXPECT_TRUE(view->typewriter_running()) << "the closing pause is still to run";
    advance(150);
    EXPECT_FALSE(view->typewriter_running());
    EXPECT_EQ(label->visible_characters(), -1);

    // A block added while paused: nothing shows until the pause ends.
    view->toggle_pause();
    auto* block = view->add_narration_block("n2", rec::parse_object(R"({"text": "otra vez.", "next": "z"})"));
    ASSERT_NE(block, nullptr);
    auto* second = block->findChild<RevealLabel*>(QStringLiteral("NarrationText"));
    ASSERT_NE(second, nullptr);
    // A reveal started during a pause counts as running although it stands at zero characters.
    EXPECT_TRUE(view->typewriter_running());
    advance(500);
    EXPECT_EQ(second->visible_characters(), 0);
    view->toggle_pause();
    // Nine characters take 180 ms and the closing rest 150, so 330 ms are enough once the pause is
    // lifted.
    advance(400);
    EXPECT_FALSE(view->typewriter_running());
}

// A pause does not stop a typing wait that has begun; it stops the view from taking the next item
// off the queue.
TEST_F(LiveTest, PauseHoldsTheNextItemButNotTheCurrentOne) {
    open(QStringLiteral("quiet"), R"({"meta": {"character": "vivav"}, "nodes": {"a": {"type": "pause"}}})");
    dm->abort_flow();
    message("x1", "a");
    message("x2", "b", false);
    advance(200);
    view->pause_button()->click();
    EXPECT_TRUE(view->is_paused());
    // The clock reaches 1200 ms, past x1's wait of 1100, so its bubble appears during the pause.
    // x2 has no wait of its own and would follow at once if it were not held.
    advance(1000);
    EXPECT_EQ(describe(), QStringList({"msg x1 vivav: a"}));
    advance(3000);
    EXPECT_EQ(describe().size(), 1) << "held while paused";
    tap();
    EXPECT_FALSE(view->is_paused()) << "a tap ends the pause";
    frames(2);
    EXPECT_EQ(describe(), QStringList({"msg x1 vivav: a", "msg x2 vivav: b"}));
}

// An ending listed in outputs leads to its node; an unlisted or empty one falls back to next. The
// scene's row is added when the scene ends, before the message it leads to.
TEST_F(LiveTest, SceneEndingsChooseTheWayOn) {
    const QByteArray story = R"({"meta": {"character": "vivav"}, "nodes": {
        "v": {"type": "vn", "vn": "azotea", "outputs": {"stay": "s"}, "next": "n"},
        "s": {"sender": "vivav", "text": "quedarse"},
        "n": {"sender": "vivav", "text": "seguir"}}})";
    scene(QStringLiteral("azotea"), R"({"meta": {"title": "Azotea"}, "nodes": {"a": {"type": "end"}}})");
    struct Case {
        const char* ending;
        QString next;
    };
    const Case cases[] = {{"stay", "msg s vivav: quedarse"}, {"leave", "msg n vivav: seguir"}, {"", "msg n vivav: seguir"}};
    for (const Case& c : cases) {
        chat(QStringLiteral("scene"), story);
        view->start_chat(QStringLiteral("chats/scene"), QStringLiteral("vivav"));
        frames(1);
        ASSERT_TRUE(host.stage) << c.ending;
        EXPECT_EQ(host.sources.last(), QStringLiteral("chat"));
        EXPECT_TRUE(bubbles().isEmpty());
        host.finish(QString::fromLatin1(c.ending));
        frames(2);
        EXPECT_EQ(describe(), QStringList({"vn azotea", c.next, "end"})) << c.ending;
        // The three rounds share one dialogue id, so progress must be wiped for the next round to
        // play from the start.
        gs->reset_protagonist_narrative();
        frames(2);
    }
}

// A scene id with no content behind it must not block the chat: no stage is made, no scene row is
// added and the runner follows next.
TEST_F(LiveTest, SceneThatCannotPlayGoesOnAtOnce) {
    chat(QStringLiteral("lost"), R"({"meta": {"character": "vivav"}, "nodes": {
        "v": {"type": "vn", "vn": "missing_scene", "next": "n"},
        "n": {"sender": "vivav", "text": "seguir"}}})");
    view->start_chat(QStringLiteral("chats/lost"), QStringLiteral("vivav"));
    frames(2);
    EXPECT_EQ(describe(), QStringList({"msg n vivav: seguir", "end"}));
    EXPECT_TRUE(host.played.isEmpty());
}

// The stage outlives the switch to another chat, so its ending arrives when the dialogue that
// asked for it is no longer on screen.
TEST_F(LiveTest, SceneEndingAfterTheChatChangedResumesNothing) {
    scene(QStringLiteral("azotea"), R"({"meta": {"title": "Azotea"}, "nodes": {"a": {"type": "end"}}})");
    chat(QStringLiteral("scene"), R"({"meta": {"character": "vivav"}, "nodes": {
        "v": {"type": "vn", "vn": "azotea", "next": "n"}, "n": {"sender": "vivav", "text": "seguir"}}})");
    chat(QStringLiteral("other"), R"({"meta": {"character": "zozeda"}, "nodes": {"a": {"type": "pause"}}})");
    view->start_chat(QStringLiteral("chats/scene"), QStringLiteral("vivav"));
    frames(1);
    ASSERT_TRUE(host.stage);
    view->start_chat(QStringLiteral("chats/other"), QStringLiteral("zozeda"));
    frames(1);
    // Noted after the switch, so the last check proves that the late ending neither stops nor
    // replaces the new chat's dialogue. That chat holds one pause node, which explains the empty
    // row list.
    const QString running = dm->get_active_id();
    host.finish(QStringLiteral("default"));
    frames(2);
    EXPECT_TRUE(describe().isEmpty()) << "no result row in the other chat";
    EXPECT_EQ(dm->get_active_id(), running);
}

// A narration without next closes the chat by itself, so no end row follows it unless the node
// sets show_end_label.
TEST_F(LiveTest, ClosingNarrationDecidesTheEndLabel) {
    chat(QStringLiteral("closing"), R"({"meta": {"character": "vivav"}, "nodes": {
        "a": {"sender": "vivav", "text": "x", "next": "n"}, "n": {"type": "narration", "text": "Fin.", "delay": 0.1}}})");
    view->start_chat(QStringLiteral("chats/closing"), QStringLiteral("vivav"));
    advance(500);
    EXPECT_EQ(describe(), QStringList({"msg a vivav: x", "narration n"}));

    chat(QStringLiteral("labelled"), R"({"meta": {"character": "vivav"}, "nodes": {
        "a": {"sender": "vivav", "text": "x", "next": "n"},
        "n": {"type": "narration", "text": "Fin.", "delay": 0.1, "show_end_label": true}}})");
    view->start_chat(QStringLiteral("chats/labelled"), QStringLiteral("vivav"));
    advance(500);
    EXPECT_EQ(describe(), QStringList({"msg a vivav: x", "narration n", "end"}));
}

// The runner can finish before the view has shown everything. The end row must queue behind the
// waiting bubble, or it would stand above the last message.
TEST_F(LiveTest, EndLabelWaitsForThePendingRows) {
    chat(QStringLiteral("short"), R"({"meta": {"character": "vivav"}, "nodes": {
        "a": {"sender": "vivav", "text": "último", "typing_indicator": true}}})");
    set_speed("normal");
    view->start_chat(QStringLiteral("chats/short"), QStringLiteral("vivav"));
    advance(200);
    dm->skip_current_wait();  // the runner ends while the bubble still waits
    // The runner looks at skip requests every 50 ms, so 60 ms let it finish; the bubble's own 1100
    // ms wait is still running at 260 ms.
    advance(60);
    ASSERT_FALSE(dm->has_active());
    EXPECT_EQ(describe(), QStringList({"typing"}));
    advance(1200);
    EXPECT_EQ(describe(), QStringList({"msg a vivav: último", "end"}));
}

// The message's 100 second delay keeps this chat's own dialogue running, so an end row or a hidden
// input area could only come from the foreign signal.
TEST_F(LiveTest, EndOfAnotherDialogueIsNotThisChatsEnd) {
    open(QStringLiteral("slow"), R"({"meta": {"character": "vivav"}, "nodes": {"a": {"sender": "vivav", "text": "x", "delay": 100}}})");
    emit dm->dialogue_ended(QStringLiteral("chats/else"));
    EXPECT_FALSE(describe().contains("end"));
    EXPECT_FALSE(view->input_area()->isHidden());
}
