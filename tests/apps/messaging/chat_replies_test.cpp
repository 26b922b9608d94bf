/*
 * Checks the reply buttons of a choice and the text bar below the conversation. Most tests open
 * one story whose choice has a plain option, a locked one and one without text, then click a
 * button and look at three places: the choice stored in GameState, the rows in the view and the
 * node the runner enters. Clicks act at once, while the answer's bubble needs clock time because
 * of its delay. The text bar is separate from this path: it adds local bubbles and leaves the
 * runner where it is.
 */
#include "chat_fixture.h"

#include "platform/widgets/transform_effect.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// open() replaces %TYPE% and %HINT%. Nothing here sets met_zozeda, so the second option is locked,
// and show_disabled keeps it in the list.
const QByteArray CHOICE = R"({
  "meta": {"character": "vivav"},
  "nodes": {
    "q": {"sender": "vivav", "text": "¿Subes?", "next": "c"},
    "c": {"type": "choice", "choice_type": "%TYPE%", "options": [
      {"text": "Sí", "next": "yes"},
      {"text": "Avisar a Zozeda", "condition": "met_zozeda", "show_disabled": true, "unlock_hint": "%HINT%", "next": "yes"},
      {"next": "no"}
    ]},
    "yes": {"sender": "vivav", "text": "¡Genial!", "delay": 0.5},
    "no": {"sender": "vivav", "text": "Otro día.", "delay": 0.5}
  }
})";

}  // namespace

class RepliesTest : public ChatFixture {
protected:
    // Edits a copy, so CHOICE stays unchanged for the next test. The question has no delay, so one
    // frame is enough for the buttons to appear.
    void open(const char* type = "branch", const char* hint = "hint.meet_zozeda") {
        QByteArray json = CHOICE;
        json.replace("%TYPE%", type).replace("%HINT%", hint);
        chat(QStringLiteral("choice"), json);
        view->start_chat(QStringLiteral("chats/choice"), QStringLiteral("vivav"));
        frames(1);
    }
};

TEST_F(RepliesTest, OneButtonPerOptionAndTheDisabledOneShowsItsHint) {
    open();
    ASSERT_EQ(reply_buttons().size(), 3);
    EXPECT_EQ(reply_button(0)->text(), QStringLiteral("Sí"));
    EXPECT_EQ(reply_button(2)->text(), QStringLiteral("Continuar")) << "an option without text";
    EXPECT_TRUE(reply_button(1)->property("option_disabled").toBool());
    // The exact comparison works because 0.6 is a whole step in QColor's integer channels, 153 of
    // 255.
    EXPECT_EQ(TransformEffect::find(reply_button(1))->tint().alphaF(), 0.6f);
    // click() does nothing on a disabled QPushButton, so the locked reply is only tinted;
    // otherwise its hint could not be opened.
    EXPECT_TRUE(reply_button(1)->isEnabled()) << "a disabled option stays pressable";
    EXPECT_TRUE(view->input_area()->isHidden());
    EXPECT_FALSE(view->choices_area()->isHidden());

    reply_button(1)->click();
    frames(1);
    QWidget* popup = view->unlock_hint_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("HintText"))->text(), QStringLiteral("Primero conoce a Zozeda."));
    EXPECT_GE(popup->width(), 200);
    EXPECT_LE(popup->width(), 320);
    // mapTo() turns the button's top edge into the view's coordinates, to compare it with the
    // popup's geometry.
    EXPECT_LT(popup->geometry().bottom(), reply_button(1)->mapTo(view, QPoint(0, 0)).y()) << "placed above its button";
    EXPECT_TRUE(gs->get_choice_taken("chats/choice", "c").isEmpty()) << "the greyed reply never chooses";
    // With the frame above this is 2916 ms after the click, just short of 3 seconds; the next 200
    // ms pass the limit.
    advance(2900);
    EXPECT_NE(view->unlock_hint_popup(), nullptr);
    advance(200);
    EXPECT_EQ(view->unlock_hint_popup(), nullptr) << "the hint goes after 3 s";
}

// The hint is a translation key when one matches, as in the test above; any other text is shown
// unchanged.
TEST_F(RepliesTest, HintWithoutTranslationShowsItself) {
    open("branch", "Todavía no conoces a Zozeda.");
    reply_button(1)->click();
    frames(1);
    ASSERT_NE(view->unlock_hint_popup(), nullptr);
    EXPECT_EQ(view->unlock_hint_popup()->findChild<QLabel*>()->text(), QStringLiteral("Todavía no conoces a Zozeda."));
}

TEST_F(RepliesTest, BranchReplyChoosesOnceAndAddsNoBubble) {
    open();
    int entered_yes = 0;
    QObject::connect(dm, &DialogueManager::node_entered, view,
                     [&](const QString&, const QString& node, const json::object&) { entered_yes += node == "yes"; });
    QPushButton* first = reply_button(0);
    first->click();
    // The second click uses the same pointer, so the button has to outlive the first click, and
    // the view has to ignore it although the choice is already made.
    first->click();
    EXPECT_EQ(entered_yes, 1);
    EXPECT_EQ(gs->get_choice_taken("chats/choice", "c"), QStringLiteral("yes"));
    EXPECT_EQ(view->reply_box(), nullptr);
    EXPECT_EQ(describe(), QStringList({"msg q vivav: ¿Subes?"})) << "a branch reply adds no bubble";
    advance(600);
    EXPECT_EQ(describe(), QStringList({"msg q vivav: ¿Subes?", "msg yes vivav: ¡Genial!", "end"}));
}

// The button's position is its index in the full list, locked option included. Counting only the
// open options would make the third button point to the wrong entry.
TEST_F(RepliesTest, PositionsFollowTheListReceived) {
    open();
    reply_button(2)->click();
    EXPECT_EQ(gs->get_choice_taken("chats/choice", "c"), QStringLiteral("no"));
}

// A cosmetic reply shows its own text as a local bubble, which has to stand before the answer that
// comes half a second later.
TEST_F(RepliesTest, CosmeticReplyAddsTheLocalBubbleFirst) {
    open("cosmetic");
    reply_button(0)->click();
    advance(600);
    EXPECT_EQ(describe(), QStringList({"msg q vivav: ¿Subes?", "local Sí", "msg yes vivav: ¡Genial!", "end"}));
    // Index 0 is the question, so index 1 is the local bubble.
    EXPECT_EQ(bubble(1)->panel_color(), QColor(0x26, 0x73, 0xD9));
    EXPECT_TRUE(bubble(1)->time_label()->isHidden());
}

TEST_F(RepliesTest, TallReplyBoxMovesTheAreaUp) {
    open();
    frames(2);
    const int bottom_edge = view->height();
    // The height the box needs at the area's width (its replies wrap).
    const int box = view->reply_box()->heightForWidth(view->choices_area()->width() - 32);
    ASSERT_GT(box, 72);
    // For a view 800 high and a box of 150, the area starts at 800 - 102 - 150 = 548 and the
    // conversation ends 4 pixels higher, at 544. Once the reply is given, it reaches down to 696
    // again.
    EXPECT_EQ(view->choices_area()->geometry().top(), bottom_edge - 102 - box);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge.
    EXPECT_EQ(view->scroll_area()->geometry().bottom() + 1, bottom_edge - 102 - box - 4);
    reply_button(0)->click();
    frames(2);
    EXPECT_EQ(view->scroll_area()->geometry().bottom() + 1, bottom_edge - 104);
}

// The 100 second delay keeps the runner on node a and its bubble away, so each row seen here comes
// from the text bar.
TEST_F(RepliesTest, TextBarOnlyAddsLocalBubbles) {
    chat(QStringLiteral("slow"), R"({"meta": {"character": "vivav"}, "nodes": {"a": {"sender": "vivav", "text": "x", "delay": 100}}})");
    view->start_chat(QStringLiteral("chats/slow"), QStringLiteral("vivav"));
    EXPECT_TRUE(view->input_field()->isReadOnly());
    EXPECT_FALSE(view->send_button()->isEnabled());
    view->input_field()->setText(QStringLiteral("hola"));
    // Calls the sending step directly, past the disabled button, to show that it also refuses
    // while the setting is off.
    view->send_text();
    EXPECT_TRUE(bubbles().isEmpty());

    set(QStringLiteral("settings:chat_input"), true);
    // Brings the bar in line with the setting that was just changed.
    view->refresh_input_area();
    EXPECT_FALSE(view->input_field()->isReadOnly());
    view->input_field()->setText(QStringLiteral("  buenas  "));
    view->send_button()->click();
    EXPECT_EQ(describe(), QStringList({"local buenas"}));
    EXPECT_TRUE(view->input_field()->text().isEmpty());
    view->input_field()->setText(QStringLiteral("   "));
    // Acts as the Enter key. Text is trimmed before sending, so a line of blanks is empty and adds
    // no row.
    emit view->input_field()->returnPressed();
    EXPECT_EQ(describe().size(), 1);
    EXPECT_EQ(dm->get_active_node(), QStringLiteral("a")) << "nothing reaches the runner";
    EXPECT_TRUE(gs->get_completed_node_ids("chats/slow").size() <= 1);
}

// One tap takes one step, in this order: end the pause, finish the typewriter, then skip the
// runner's delay or reveal the bubble behind the typing row.
TEST_F(RepliesTest, TapDoesOnlyTheFirstStepThatApplies) {
    set(QStringLiteral("settings:typewriter"), true);
    chat(QStringLiteral("taps"), R"({"meta": {"character": "vivav"}, "nodes": {
        "n": {"type": "narration", "text": "Una frase bastante larga, con comas, para leer.", "delay": 0.1, "next": "m"},
        "m": {"sender": "vivav", "text": "hola", "typing_indicator": true, "delay": 5, "next": "z"},
        "z": {"sender": "vivav", "text": "fin", "delay": 30}}})");
    view->start_chat(QStringLiteral("chats/taps"), QStringLiteral("vivav"));
    advance(150);
    ASSERT_TRUE(view->typewriter_running());
    view->toggle_pause();
    tap();
    EXPECT_FALSE(view->is_paused());
    EXPECT_TRUE(view->typewriter_running()) << "ending the pause is all the first tap does";
    // Taps are spaced 250 ms apart because one that follows too soon is ignored. The reveal is
    // still running: 47 characters at 20 ms, two commas at 80 and the closing 150 make 1250 ms.
    advance(250);
    tap();
    EXPECT_FALSE(view->typewriter_running());
    ASSERT_TRUE(dm->is_waiting());
    advance(250);
    tap();
    // Gives the runner time for its 50 ms check of skip requests; the node's own delay of 5
    // seconds is far from over.
    advance(60);
    EXPECT_TRUE(view->typing_visible()) << "the runner's delay was skipped";
    advance(250);
    tap();
    frames(1);
    EXPECT_EQ(describe().last(), QStringLiteral("msg m vivav: hola"));
    // The last tap showed the bubble but left the runner's own typing wait alone, so it has not
    // moved on to z.
    EXPECT_EQ(dm->get_active_node(), QStringLiteral("m"));
}
