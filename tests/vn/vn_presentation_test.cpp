/*
 * Checks what the player sees on the stage: timed text reveal, taps, sprite placement and dimming,
 * background fades and the choice box. Each test plays a short scene, steps the clock by frames
 * and reads the result from the stage's accessors or from child widgets found by object name. Taps
 * are taken up on a later frame, so nearly every tap is followed by a step of the clock before
 * anything is checked. Sizes and positions are worked out for the fixture's 400 by 800 stage.
 */
#include "vn_fixture.h"

#include "vn/vn_picture_view.h"
#include "vn/vn_sprite.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

class VNPresentationTest : public VNFixture {
protected:
    // Each letter is one UTF-16 unit, so size() equals the number of characters revealed.
    QString text_of_length(int n) { return QString(n, QChar(u'a')); }

    // Plays one line and gives the milliseconds from its start until the reveal ended
    // (measured on frames).
    int reveal_ms(const QString& text) {
        json::object node;
        node["type"] = "say";
        node["text"] = rec::str(text);
        json::object nodes;
        nodes["s"] = node;
        json::object data;
        data["id"] = "line";
        data["nodes"] = nodes;
        Engine::vn_manager()->play_data(data);
        // The script is already an object here, so the fixture's play_data() is bypassed and last
        // has to be set by hand; stage() reads it.
        last = qobject_cast<VNStage*>(Engine::vn_manager()->active_stage());
        frames(1);  // the stage starts and the reveal begins
        const qint64 start = Engine::clock()->now_ms();
        const int n = int(text.size());
        // The cap of 400 frames stops a reveal that never ends from hanging the test.
        for (int i = 0; i < 400 && stage()->is_typing(); ++i) {
            frames(1);
            // The shown part grows in step with the time passed.
            const double ratio = double(Engine::clock()->now_ms() - start) / (stage()->reveal_duration_s() * 1000.0);
            // The tolerance is 1.5 characters plus what 16 ms reveals: for 200 characters in 2.5 s
            // that is 1.28, so 2.78 in all. Typing is tested again because the frame just stepped
            // may have ended the reveal, after which the ratio no longer applies.
            if (stage()->is_typing()) EXPECT_NEAR(stage()->visible_text().size(), ratio * std::max(n, 1), 1.5 + 0.016 * n / stage()->reveal_duration_s());
        }
        return int(Engine::clock()->now_ms() - start);
    }

    // Looked up on each call because every play creates a new stage. findChild also returns hidden
    // widgets, so a plate that isn't shown is still found and must be tested with isHidden().
    QLabel* name_plate() const { return stage()->findChild<QLabel*>("NamePlate"); }
};

TEST_F(VNPresentationTest, RevealDurationsFollowLengthAndChatSpeed) {
    struct Case {
        const char* speed;
        int chars;
        int ms;
    };
    // The normal figures fit 45 characters a second, held between 250 and 2500 ms: 10 characters
    // would need 222 ms and get 250, while 200 would need 4444 ms and get 2500. The fast figures
    // are 0.4 of the normal ones, limits included, and extra shows the text at once.
    const Case cases[] = {
        {"normal", 45, 1000}, {"normal", 10, 250}, {"normal", 200, 2500}, {"normal", 0, 250},
        {"fast", 45, 400},    {"fast", 10, 100},   {"fast", 200, 1000},  {"extra", 45, 0},
    };
    for (const Case& c : cases) {
        set_chat_speed(c.speed);
        const int measured = reveal_ms(text_of_length(c.chars));
        EXPECT_NEAR(stage()->reveal_duration_s(), c.ms / 1000.0, 1e-9) << c.speed << " " << c.chars;
        // The reveal ends on the first frame at or after its duration.
        EXPECT_GE(measured, c.ms == 0 ? 0 : c.ms - 1) << c.speed << " " << c.chars;
        EXPECT_LE(measured, c.ms + Clock::FRAME_MS) << c.speed << " " << c.chars;
        EXPECT_EQ(stage()->visible_text(), text_of_length(c.chars));
    }
}

TEST_F(VNPresentationTest, RevealCountsCodePoints) {
    // Four characters beyond the basic plane and four plain ones: eight code points.
    const QString text = QString::fromUtf8("\U0001F600\U0001F601ab\U0001F602cd\U0001F603");
    // Eight code points give nine offsets, one more than there are characters, although the string
    // holds 12 UTF-16 units.
    ASSERT_EQ(VNStage::code_point_offsets(text).size(), 9u);
    set_chat_speed("normal");
    json::object node;
    node["type"] = "say";
    node["text"] = rec::str(text);
    json::object data;
    data["id"] = "emoji";
    data["nodes"] = json::object{{"s", node}};
    Engine::vn_manager()->play_data(data);
    last = qobject_cast<VNStage*>(Engine::vn_manager()->active_stage());
    frames(1);
    int partial_frames = 0;
    while (stage()->is_typing()) {
        const QString shown = stage()->visible_text();
        EXPECT_TRUE(text.startsWith(shown));
        // A prefix ending in a high surrogate would hold half a character. Checking every frame
        // catches a cut at any point of the reveal.
        if (!shown.isEmpty()) EXPECT_FALSE(shown.back().isHighSurrogate()) << "a pair was cut";
        if (!shown.isEmpty() && shown != text) ++partial_frames;
        frames(1);
    }
    // Guards against passing for nothing: if the whole text appeared at once, the checks in the
    // loop would never see a partial string.
    EXPECT_GT(partial_frames, 5);
    EXPECT_EQ(stage()->visible_text(), text);
}

// Follows taps through the three states of a line: while it is being revealed, while it waits for
// the player, and during the beat delay before the next node.
TEST_F(VNPresentationTest, TapsDuringTheReveal) {
    scene("taps", R"({"nodes": {
        "a": {"type": "say", "text": "A line long enough to take a while to reveal on screen.", "beat_delay": 0.5, "next": "b"},
        "b": {"type": "say", "text": "second"}}})");
    play("taps");
    frames(3);
    ASSERT_TRUE(stage()->is_typing());
    EXPECT_LT(stage()->visible_text().size(), 20);

    // A press on the stage (the tap catcher) ends the reveal at the next frame.
    QWidget* catcher = stage()->findChild<QWidget*>("TapCatcher");
    ASSERT_TRUE(catcher);
    // The text box lets presses through to the catcher.
    const QWidget* text_box = stage()->findChild<QWidget*>("TextBox");
    // childAt() skips widgets that are transparent for mouse events, so getting the catcher at the
    // centre of the text box proves that presses there reach it.
    EXPECT_EQ(stage()->childAt(text_box->geometry().center()), catcher);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), catcher->mapToGlobal(QPointF(50, 50)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(catcher, &press);
    // The press is only noted when it arrives; the stage acts on it in its next frame, so the text
    // is still being revealed here.
    EXPECT_TRUE(stage()->is_typing());
    frames(1);
    EXPECT_FALSE(stage()->is_typing());
    EXPECT_EQ(stage()->current_node(), "a");  // the tap did not also advance
    EXPECT_EQ(stage()->visible_text().size(), 55);

    // The second tap advances; a tap during the beat delay changes nothing.
    stage()->handle_advance_intent();
    frames(1);
    EXPECT_FALSE(stage()->is_awaiting_advance());
    stage()->handle_advance_intent();
    // The beat lasts 500 ms from the tap that advanced. After 400 ms the next line hasn't begun,
    // and 120 ms more passes the end of the beat.
    advance(400);
    EXPECT_FALSE(stage()->is_typing());
    advance(120);
    EXPECT_EQ(stage()->current_node(), "b");
    // The tap made during the beat was dropped and not saved up, otherwise it would have ended
    // this reveal early.
    EXPECT_TRUE(stage()->is_typing());
    EXPECT_FALSE(stage()->is_awaiting_advance());
}

// Walks one scene through entrance, layout, dimming, removal and resizing. The steps build on each
// other, so a node added in the middle shifts all the checks after it.
TEST_F(VNPresentationTest, SpritePlacementEntranceAndDims) {
    const QString tall = picture("assets/free/vn/tall.png", 100, 200);
    scene("sprites", QString(R"({"nodes": {
        "a": {"type": "add_char", "character_id": "vivav", "x": 0.5, "media": "%1", "next": "b"},
        "b": {"type": "add_char", "character_id": "zozeda", "x": 0.51, "y": 0.9, "height": 0.5, "flip": true, "media": "%1", "next": "c"},
        "c": {"type": "add_char", "character_id": "nobody", "pos": "left", "next": "d"},
        "d": {"type": "say", "speaker": "vivav", "text": "Hi", "next": "e"},
        "e": {"type": "say", "speaker": "stranger", "text": "Who?", "next": "f"},
        "f": {"type": "say", "text": "Narration.", "next": "g"},
        "g": {"type": "say", "speaker": "player", "text": "Me.", "next": "h"},
        "h": {"type": "remove_char", "character_id": "nobody", "next": "i"},
        "i": {"type": "choice", "options": [{"text": "ok", "next": ""}]}}})")
                          .arg(tall)
                          .toUtf8());
    play("sprites");
    frames(1);
    // Adding a character doesn't wait for the player, so a single frame runs a, b and c and stops
    // at the line in d.
    QList<VNSprite*> sprites = stage()->sprites();
    ASSERT_EQ(sprites.size(), 3);
    // Entrances: x 0.5 from the left, x 0.51 from the right, both transparent at first.
    EXPECT_DOUBLE_EQ(sprites[0]->slide_offset(), -VNStage::ENTRANCE_SLIDE);
    EXPECT_DOUBLE_EQ(sprites[1]->slide_offset(), VNStage::ENTRANCE_SLIDE);
    EXPECT_DOUBLE_EQ(sprites[0]->opacity(), 0.0);
    // Enough frames for the entrances to finish, so the slide offset no longer shifts the
    // geometry.
    frames(16);
    // Height 0.85 of 800 = 680, width 340 from the 1:2 picture, centred at 200, feet at 800.
    EXPECT_EQ(sprites[0]->geometry(), QRect(30, 120, 340, 680));
    // Height 0.5 = 400, width 200, centre 204, feet at 720; mirrored.
    EXPECT_EQ(sprites[1]->geometry(), QRect(104, 320, 200, 400));
    EXPECT_TRUE(sprites[1]->flip());
    // No picture: a 200 px wide slot centred at 0.24.
    EXPECT_EQ(sprites[2]->geometry(), QRect(-4, 120, 200, 680));

    // Rounding to two decimals allows exact comparison with literals such as 0.55, even if a fade
    // leaves a tiny remainder.
    auto opacities = [&] {
        QList<double> out;
        for (VNSprite* s : stage()->sprites()) out << std::round(s->opacity() * 100) / 100;
        return out;
    };
    // Two taps with a frame between them reach the next line, and the 12 frames let the dims
    // settle before they are read.
    auto next_line = [&] {
        stage()->handle_advance_intent();
        frames(1);
        stage()->handle_advance_intent();
        frames(12);
    };
    // While someone speaks, their sprite is at 1.0 and the others at 0.55. With nobody speaking,
    // all are at 0.78.
    EXPECT_EQ(stage()->speaking_character(), "vivav");
    EXPECT_EQ(opacities(), (QList<double>{1.0, 0.55, 0.55}));  // entered at the speaker's dims
    EXPECT_EQ(name_plate()->text(), "Vivav");
    EXPECT_EQ(name_plate()->palette().color(QPalette::WindowText), QColor("#9cc3ff"));
    next_line();
    EXPECT_EQ(opacities(), (QList<double>{0.55, 0.55, 0.55}));  // a speaker without a sprite
    // No character file exists for this id, so the plate shows the id with a capital letter in the
    // default colour.
    EXPECT_EQ(name_plate()->text(), "Stranger");
    EXPECT_EQ(name_plate()->palette().color(QPalette::WindowText), VNContent::default_name_color());
    next_line();
    EXPECT_EQ(opacities(), (QList<double>{0.78, 0.78, 0.78}));
    EXPECT_TRUE(name_plate()->isHidden());
    next_line();
    EXPECT_EQ(opacities(), (QList<double>{0.78, 0.78, 0.78}));  // the player counts as nobody
    // The player's name comes from the current protagonist's display name, not from a character
    // file.
    EXPECT_EQ(name_plate()->text(), "Deda");
    EXPECT_FALSE(name_plate()->isHidden());

    // Removing a character fades it out and frees it; a choice dims the rest to 0.78.
    stage()->handle_advance_intent();
    frames(1);
    stage()->handle_advance_intent();
    frames(1);
    // The sprite leaves the list straight away, without further frames for its fade, and the
    // choice that follows is already open.
    EXPECT_EQ(stage()->sprites().size(), 2);
    EXPECT_TRUE(stage()->is_awaiting_choice());
    EXPECT_EQ(rec::array(stage()->stage_state(), "layers").size(), 2u);

    // Resizing the stage lays every sprite out again.
    window->resize(200, 400);
    shell->setGeometry(0, 0, 200, 400);
    overlay->setGeometry(0, 0, 200, 400);
    EXPECT_EQ(stage()->size(), QSize(200, 400));
    // The same fractions on the smaller stage: height 0.85 of 400 is 340, width 170, left edge 100
    // - 85 = 15 and top 400 - 340 = 60.
    EXPECT_EQ(stage()->sprites()[0]->geometry(), QRect(15, 60, 170, 340));
}

// An id doesn't identify a single sprite: adding the same character again makes a second one, and
// one removal takes both. The spaces around the id in the removal node show that it is trimmed
// before matching.
TEST_F(VNPresentationTest, SameCharacterTwiceAndRemovedTogether) {
    scene("twins", R"({"nodes": {
        "a": {"type": "add_char", "character_id": "vivav", "pos": "left", "next": "b"},
        "b": {"type": "add_char", "character_id": "vivav", "pos": "right", "next": "c"},
        "c": {"type": "add_char", "character_id": "zozeda", "next": "d"},
        "d": {"type": "say", "text": "two of them", "next": "e"},
        "e": {"type": "remove_char", "character_id": " vivav ", "next": "f"},
        "f": {"type": "say", "text": "gone"}}})");
    play("twins");
    frames(1);
    EXPECT_EQ(stage()->sprites().size(), 3);
    stage()->handle_advance_intent();
    frames(1);
    stage()->handle_advance_intent();
    frames(1);
    EXPECT_EQ(stage()->sprites().size(), 1);
    EXPECT_EQ(stage()->sprites()[0]->character_id(), "zozeda");
    // The saved state must agree with the sprites on screen, so both twins have to be gone from it
    // too.
    const json::array layers = rec::array(stage()->stage_state(), "layers");
    ASSERT_EQ(layers.size(), 1u);
}

TEST_F(VNPresentationTest, BackgroundsCrossfade) {
    const QString one = picture("assets/free/vn/one.png", 40, 30, Qt::red);
    const QString two = picture("assets/free/vn/two.png", 40, 30, Qt::blue);
    // Each background node names its picture under a different key: media, background and image
    // are all accepted.
    scene("bgs", QString(R"({"nodes": {
        "a": {"type": "bg", "media": "%1", "next": "a2"},
        "a2": {"type": "say", "text": "one", "next": "b"},
        "b": {"type": "bg", "background": "%2", "next": "b2"},
        "b2": {"type": "say", "text": "two", "next": "c"},
        "c": {"type": "bg", "image": "assets/free/vn/missing.png", "next": "c2"},
        "c2": {"type": "say", "text": "black"}}})")
                      .arg(one, two)
                      .toUtf8());
    play("bgs");
    frames(1);
    VNPictureView* first = stage()->front_background();
    // isVisibleTo() asks whether the view would show if the stage did, so the result doesn't
    // depend on the state of the window.
    EXPECT_TRUE(first->isVisibleTo(stage()));
    EXPECT_LT(first->opacity(), 0.2);
    frames(12);
    EXPECT_DOUBLE_EQ(first->opacity(), 1.0);
    EXPECT_EQ(rec::text(stage()->stage_state(), "background"), one);

    stage()->handle_advance_intent();
    frames(1);
    stage()->handle_advance_intent();
    frames(1);
    VNPictureView* second = stage()->front_background();
    // The new picture fades in on a different view from the old one, which is what lets both be on
    // screen during the fade.
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->isVisibleTo(stage()));  // the old picture stays up during the fade
    frames(12);
    EXPECT_DOUBLE_EQ(second->opacity(), 1.0);
    // Once the new picture is opaque, the old view is hidden.
    EXPECT_FALSE(first->isVisibleTo(stage()));

    // An unloadable picture: the old one stays for the fade time, then the black backdrop.
    stage()->handle_advance_intent();
    frames(1);
    stage()->handle_advance_intent();
    frames(1);
    EXPECT_TRUE(second->isVisibleTo(stage()));
    frames(12);
    EXPECT_FALSE(first->isVisibleTo(stage()));
    EXPECT_FALSE(second->isVisibleTo(stage()));

    // At "extra" a background changes at once.
    set_chat_speed("extra");
    play("bgs");
    frames(1);
    // The same check after one frame gave less than 0.2 at the default speed.
    EXPECT_DOUBLE_EQ(stage()->front_background()->opacity(), 1.0);
}

// Texts from a scene are shown literally: tags stay as characters, and an ampersand must not turn
// into a keyboard shortcut on a button. Only the spaces around the prompt are removed.
TEST_F(VNPresentationTest, ChoiceBoxTexts) {
    scene("ask", R"({"nodes": {
        "s": {"type": "say", "text": "<b>bold?</b>", "next": "q"},
        "q": {"type": "choice", "text": "  Pick one  ", "options": [{"text": "Tom & Jerry", "next": ""}, {"text": "<i>x</i>", "next": ""}]}}})");
    play("ask");
    frames(1);
    stage()->handle_advance_intent();
    frames(1);
    EXPECT_EQ(stage()->visible_text(), "<b>bold?</b>");  // plain text as written
    stage()->handle_advance_intent();
    frames(1);
    ASSERT_TRUE(stage()->is_awaiting_choice());
    auto* prompt = stage()->findChild<QLabel*>("ChoicePrompt");
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->text(), "Pick one");
    // A QLabel left on its default format would guess from the content and could render tags as
    // rich text.
    EXPECT_EQ(prompt->textFormat(), Qt::PlainText);
    const auto buttons = stage()->choice_buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Tom && Jerry");  // shown as "Tom & Jerry", no shortcut
    EXPECT_GE(buttons[0]->minimumHeight(), 48);
    EXPECT_TRUE(stage()->findChild<QWidget*>("TextBox")->isHidden());
    // click() runs the button's handlers at once, so both presses land before the next frame. The
    // backlog entry must therefore name the second option, the one pressed first.
    buttons[1]->click();
    buttons[0]->click();  // only the first press counts
    frames(1);
    EXPECT_EQ(stage()->backlog().back().kind, "choice");
    EXPECT_EQ(stage()->backlog().back().text, QString::fromUtf8("Pick one  \u2192  <i>x</i>"));
}

}  // namespace
