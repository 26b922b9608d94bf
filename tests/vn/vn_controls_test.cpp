#include "vn_fixture.h"

#include "core/dialogue_manager.h"
#include "core/i18n.h"
#include "engine/sound_manager.h"
#include "support/recording_audio_backend.h"
#include "ui/confirmation_modal.h"
#include "vn/vn_backlog_panel.h"
#include "vn/vn_sprite.h"
#include "vn/vn_top_bar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

using Finished = QPair<QString, QString>;

// Counts the key presses that reach a control: the window (where the shell routes Escape)
// or the app screen that had the keyboard before the scene.
class KeyCounter : public QObject {
public:
    explicit KeyCounter(QObject* target) { target->installEventFilter(this); }
    int escapes = 0;
    int others = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape ? escapes : others)++;
        }
        return false;
    }
};

// The stage's top bar, backlog, back, auto mode and skip, driven by clicks and keys sent to
// the window.
class VNControlsTest : public VNFixture {
protected:
    void SetUp() override {
        VNFixture::SetUp();
        RecordingAudioBackend::install(*engine);
        // The app screen behind the scene, holding the keyboard until the scene starts.
        app = new QWidget(shell);
        app->setObjectName("AppBehind");
        app->setGeometry(0, 0, STAGE_W, STAGE_H);
        app->setFocusPolicy(Qt::StrongFocus);
        app->show();
        app->lower();
        app->setFocus();
    }

    QPushButton* bar_button(const char* name) const {
        return stage() ? stage()->findChild<QPushButton*>(name) : nullptr;
    }
    // Taps through the reveal and releases the line.
    void next_line() {
        if (stage()->is_typing()) {
            click_stage();
            frames(1);
        }
        click_stage();
        frames(1);
    }
    void back() {
        click(bar_button("UndoBtn"));
        frames(1);
    }
    void reveal() {
        if (stage()->is_typing()) click_stage();
        frames(1);
    }
    QStringList backlog_texts() const {
        QStringList out;
        for (const VNHistoryEntry& e : stage()->backlog()) out << e.text;
        return out;
    }

    QWidget* app = nullptr;
};

TEST_F(VNControlsTest, TopBarButtonsNeverTakeTheKeyboardNorAdvance) {
    scene("bar", R"({"nodes": {
        "a": {"type": "say", "text": "one", "next": "b"},
        "b": {"type": "say", "text": "two", "next": "e"},
        "e": {"type": "end"}}})");
    play("bar");
    frames(1);
    VNTopBar* bar = stage()->top_bar();
    ASSERT_TRUE(bar);
    const QStringList names{"UndoBtn", "BacklogBtn", "AutoBtn", "SkipBtn"};
    const QStringList texts{"\u2039", "\u2630", "AUTO", "\u23ED"};
    int previous_right = -1;
    for (int i = 0; i < names.size(); ++i) {
        QPushButton* b = bar_button(qPrintable(names[i]));
        ASSERT_TRUE(b) << qPrintable(names[i]);
        EXPECT_EQ(b->text(), texts[i]);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_GE(b->width(), names[i] == "AutoBtn" ? 64 : 44);
        EXPECT_GE(b->height(), 36);
        const QRect on_stage(b->mapTo(stage(), QPoint(0, 0)), b->size());
        EXPECT_EQ(on_stage.top(), VNStage::TOP_INSET + 10);
        EXPECT_GT(on_stage.left(), previous_right);  // left to right, apart
        previous_right = on_stage.right();
    }
    EXPECT_EQ(previous_right, STAGE_W - 12 - 1);  // right-aligned, 12 px from the edge

    // The stage took the keyboard from the app behind.
    EXPECT_EQ(window->focusWidget(), stage());
    // A click on a button is no advance, and the keyboard stays with the stage.
    reveal();
    ASSERT_TRUE(stage()->is_awaiting_advance());
    click(bar_button("AutoBtn"));
    click(bar_button("AutoBtn"));
    click(bar_button("BacklogBtn"));
    frames(2);
    EXPECT_TRUE(stage()->is_history_shown());
    key(Qt::Key_Escape);
    EXPECT_FALSE(stage()->is_history_shown());
    frames(2);
    EXPECT_EQ(stage()->current_node(), "a");
    EXPECT_EQ(window->focusWidget(), stage());
    // Space advances (and presses no button), so does Enter.
    key(Qt::Key_Space);
    frames(1);
    EXPECT_EQ(stage()->current_node(), "b");
    EXPECT_FALSE(rec::truthy(var("settings:vn_auto")));  // Space did not press AUTO again
    reveal();
    key(Qt::Key_Return);
    frames(1);
    EXPECT_EQ(finished, (QList<Finished>{{"bar", "default"}}));
    EXPECT_TRUE(stage() == nullptr || stage()->isHidden());
    // The keyboard goes back to the app.
    EXPECT_EQ(window->focusWidget(), app);
}

TEST_F(VNControlsTest, TopBarChipsStayDarkOverABrightBackground) {
    // A bright background behind the bar (the sample rooftop's full moon sits behind "☰"):
    // a chip that lets it through looks lit, as if pressed.
    picture("assets/free/vn/white.png", 40, 80, Qt::white);
    roots.write_packaged("data/free/config/asset_manifest.json",
                         R"({"assets": {"white": {"file": "vn/white.png", "media_type": "image"}}})");
    scene("moon", R"({"nodes": {
        "b": {"type": "bg", "media": "asset:white", "next": "a"},
        "a": {"type": "say", "text": "one", "next": "e"},
        "e": {"type": "end"}}})");
    play("moon");
    frames(1);
    advance(400);
    ASSERT_TRUE(stage()->front_background()->isVisible());
    const QImage shot = stage()->grab().toImage();
    for (const char* name : {"UndoBtn", "BacklogBtn", "AutoBtn", "SkipBtn"}) {
        SCOPED_TRACE(name);
        QPushButton* b = bar_button(name);
        ASSERT_TRUE(b);
        // A corner of the chip inside its rounding, away from the glyph.
        const QPoint at = b->mapTo(stage(), QPoint(b->width() / 2, 3));
        const QColor chip = shot.pixelColor(at);
        EXPECT_LT(chip.lightness(), 40) << chip.name().toStdString();
        EXPECT_FALSE(b->isDown());
    }
}

TEST_F(VNControlsTest, ThreeBacksReachTheFirstLine) {
    scene("three", R"({"nodes": {
        "a": {"type": "say", "speaker": "vivav", "text": "uno", "next": "b"},
        "b": {"type": "say", "text": "dos", "next": "c"},
        "c": {"type": "say", "speaker": "player", "text": "tres", "next": "e"},
        "e": {"type": "end"}}})");
    play("three");
    frames(1);
    next_line();
    next_line();
    reveal();
    ASSERT_EQ(stage()->current_node(), "c");
    ASSERT_EQ(backlog_texts(), (QStringList{"uno", "dos"}));
    EXPECT_EQ(stage()->undo_depth(), 3);

    // The first back replays the line on screen from the start of its reveal.
    back();
    EXPECT_EQ(stage()->current_node(), "c");
    EXPECT_TRUE(stage()->is_typing());
    EXPECT_LT(stage()->visible_text().size(), 4);
    EXPECT_EQ(backlog_texts(), (QStringList{"uno", "dos"}));
    back();
    EXPECT_EQ(stage()->current_node(), "b");
    EXPECT_EQ(backlog_texts(), QStringList{"uno"});
    // Escape is back too while the backlog is hidden.
    key(Qt::Key_Escape);
    frames(1);
    EXPECT_EQ(stage()->current_node(), "a");
    EXPECT_TRUE(stage()->backlog().empty());
    EXPECT_EQ(stage()->undo_depth(), 0);
    back();  // nothing left
    EXPECT_EQ(stage()->current_node(), "a");
    // Going on again: the replayed first line has no snapshot of its own.
    next_line();
    EXPECT_EQ(stage()->current_node(), "b");
    EXPECT_EQ(stage()->undo_depth(), 1);
}

TEST_F(VNControlsTest, BackAroundAChoice) {
    scene("pick", R"({"nodes": {
        "a": {"type": "say", "text": "before", "next": "q"},
        "q": {"type": "choice", "prompt": "Which?", "effects": [{"action": "set_flag", "key": "asked"}],
              "options": [{"text": "Left", "next": "l", "effects": [{"action": "set_flag", "key": "went_left"}]},
                          {"text": "Right", "next": "r"}]},
        "l": {"type": "say", "text": "left line", "next": "e"},
        "r": {"type": "say", "text": "right line", "next": "e"},
        "e": {"type": "end", "ending_id": "done"}}})");
    play("pick");
    frames(1);
    next_line();
    ASSERT_TRUE(stage()->is_awaiting_choice());
    // No back while a choice is offered, by button or key.
    back();
    key(Qt::Key_Escape);
    frames(1);
    EXPECT_TRUE(stage()->is_awaiting_choice());
    EXPECT_EQ(backlog_texts(), QStringList{"before"});

    click(stage()->choice_buttons()[0]);
    frames(2);
    EXPECT_EQ(stage()->current_node(), "l");
    EXPECT_EQ(backlog_texts(), (QStringList{"before", "Which?  \u2192  Left"}));
    back();  // the line after the choice replays
    EXPECT_EQ(stage()->current_node(), "l");
    EXPECT_TRUE(stage()->is_typing());
    back();  // the choice is offered again, the backlog cut to before it
    EXPECT_TRUE(stage()->is_awaiting_choice());
    EXPECT_EQ(stage()->current_node(), "q");
    EXPECT_EQ(backlog_texts(), QStringList{"before"});
    // Story variables are not rolled back.
    EXPECT_TRUE(rec::truthy(var("went_left")));
    click(stage()->choice_buttons()[1]);
    frames(2);
    EXPECT_EQ(stage()->current_node(), "r");
    next_line();
    EXPECT_EQ(finished, (QList<Finished>{{"pick", "done"}}));
}

TEST_F(VNControlsTest, UndoKeepsTheLast128Snapshots) {
    QByteArray nodes;
    for (int i = 0; i < 130; ++i) {
        nodes += QByteArray("\"n") + QByteArray::number(i) + "\": {\"type\": \"say\", \"text\": \"" +
                 QByteArray::number(i) + "\", \"next\": \"n" + QByteArray::number(i + 1) + "\"},";
    }
    nodes += "\"n130\": {\"type\": \"end\"}";
    scene("long", "{\"nodes\": {" + nodes + "}}");
    set_chat_speed("extra");  // lines show whole after one frame
    play("long");
    frames(1);
    for (int i = 0; i < 129; ++i) next_line();
    frames(1);
    ASSERT_EQ(stage()->current_node(), "n129");
    EXPECT_EQ(stage()->undo_depth(), VNUndoStack::MAX_SNAPSHOTS);
    int backs = 0;
    for (; backs < 200 && stage()->undo_depth() > 0; ++backs) back();
    EXPECT_EQ(backs, 128);
    // The oldest line reached is the third: the first two snapshots were dropped.
    EXPECT_EQ(stage()->current_node(), "n2");
    EXPECT_EQ(stage()->backlog().size(), 2u);
}

TEST_F(VNControlsTest, BackAcrossAChainLetsItChainAgain) {
    scene("first", R"({"nodes": {
        "a": {"type": "say", "text": "in first", "next": "go"},
        "go": {"type": "vn", "vn": "second"}}})");
    scene("second", R"({"nodes": {
        "b": {"type": "say", "text": "in second", "next": "e"},
        "e": {"type": "end", "ending_id": "two"}}})");
    play("first");
    frames(1);
    next_line();
    frames(1);
    ASSERT_EQ(stage()->scene_id(), "second");
    EXPECT_EQ(stage()->visited_scenes(), (QStringList{"first", "second"}));
    back();  // replays "in second"
    back();  // back in the first scene
    EXPECT_EQ(stage()->scene_id(), "first");
    EXPECT_EQ(stage()->current_node(), "a");
    EXPECT_EQ(stage()->visited_scenes(), QStringList{"first"});
    next_line();
    frames(1);
    EXPECT_EQ(stage()->scene_id(), "second");  // the chain is not refused
    next_line();
    EXPECT_EQ(finished, (QList<Finished>{{"second", "two"}}));
}

TEST_F(VNControlsTest, BackRestoresWhatWasOnStage) {
    picture("assets/free/vn/day.png", 40, 80, Qt::yellow);
    picture("assets/free/vn/night.png", 40, 80, Qt::darkBlue);
    picture("assets/free/vn/vivav.png", 20, 60, Qt::red);
    picture("assets/free/vn/zozeda.png", 30, 60, Qt::green);
    roots.write_packaged("assets/free/vn/song.ogg", "OggS");
    roots.write_packaged("data/free/config/asset_manifest.json", R"({"assets": {
        "song": {"file": "vn/song.ogg", "media_type": "audio"},
        "day": {"file": "vn/day.png", "media_type": "image"},
        "night": {"file": "vn/night.png", "media_type": "image"},
        "vivav": {"file": "vn/vivav.png", "media_type": "image"},
        "zozeda": {"file": "vn/zozeda.png", "media_type": "image"}}})");
    scene("states", R"({"nodes": {
        "bg1": {"type": "bg", "media": "asset:day", "next": "l_bg"},
        "l_bg": {"type": "say", "text": "after a background", "next": "in"},
        "in": {"type": "add_char", "character_id": "vivav", "pos": "left", "media": "asset:vivav", "next": "l_in"},
        "l_in": {"type": "say", "speaker": "vivav", "text": "after an entrance", "next": "flip"},
        "flip": {"type": "add_char", "character_id": "zozeda", "x": 0.7, "flip": true, "media": "asset:zozeda", "next": "l_flip"},
        "l_flip": {"type": "say", "speaker": "zozeda", "text": "after a mirrored sprite", "next": "out"},
        "out": {"type": "remove_char", "character_id": "vivav", "next": "l_out"},
        "l_out": {"type": "say", "text": "after an exit", "next": "m"},
        "m": {"type": "music", "media": "asset:song", "next": "bg2"},
        "bg2": {"type": "bg", "media": "asset:night", "next": "l_m"},
        "l_m": {"type": "say", "text": "after music and a background", "next": "go"},
        "go": {"type": "vn", "vn": "later"}}})");
    scene("later", R"({"nodes": {
        "l_chain": {"type": "say", "text": "after a chain", "next": "e"},
        "e": {"type": "end"}}})");
    play("states");
    frames(1);

    struct Seen {
        QString node;
        json::object state;
        QList<QPair<QRect, bool>> sprites;  // geometry and mirroring
    };
    QList<Seen> seen;
    auto sprites_now = [this] {
        QList<QPair<QRect, bool>> out;
        for (VNSprite* s : stage()->sprites()) out << qMakePair(s->geometry(), s->flip());
        return out;
    };
    for (int i = 0; i < 6; ++i) {
        frames(20);  // entrances and fades are over
        reveal();
        seen << Seen{stage()->current_node(), stage()->stage_state(), sprites_now()};
        if (i < 5) next_line();
        frames(1);
    }
    const QStringList expected_nodes{"l_bg", "l_in", "l_flip", "l_out", "l_m", "l_chain"};
    ASSERT_EQ(seen.size(), expected_nodes.size());
    for (int i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].node, expected_nodes[i]);

    // Back line by line: each line shows again over the stage it first showed over.
    back();  // replays the line on screen
    for (int i = int(seen.size()) - 1; i >= 0; --i) {
        SCOPED_TRACE(qPrintable(seen[i].node));
        EXPECT_EQ(stage()->current_node(), seen[i].node);
        EXPECT_EQ(stage()->stage_state(), seen[i].state);
        EXPECT_EQ(sprites_now(), seen[i].sprites);  // placed and mirrored, without animation
        const QString bg = rec::text(seen[i].state, "background");
        EXPECT_EQ(stage()->front_background()->isVisible(), !bg.isEmpty());
        EXPECT_DOUBLE_EQ(stage()->front_background()->opacity(), 1.0);
        EXPECT_EQ(Engine::sound_manager()->music_ref(), rec::text(seen[i].state, "music"));
        if (i > 0) back();
    }
    EXPECT_EQ(stage()->scene_id(), "states");
}

TEST_F(VNControlsTest, AutoDelays) {
    struct Case {
        const char* speed;
        const char* chat_speed;  // scales reveals, never the auto delay
        int delay_ms;
    };
    const Case cases[] = {
        {"slow", "normal", 2200}, {"normal", "normal", 1300}, {"fast", "normal", 700}, {"whatever", "normal", 1300},
        {"slow", "extra", 2200},  {"fast", "fast", 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.speed) + " at chat speed " + c.chat_speed);
        Engine::game_state()->set_variable("settings:vn_auto_speed", json::string(c.speed));
        set_chat_speed(c.chat_speed);
        scene("auto", R"({"nodes": {
            "a": {"type": "say", "text": "one", "next": "b"},
            "b": {"type": "say", "text": "a much longer second line of text", "next": "e"},
            "e": {"type": "end"}}})");
        finished.clear();
        play("auto");
        frames(1);
        if (!rec::truthy(var("settings:vn_auto"))) click(bar_button("AutoBtn"));
        EXPECT_TRUE(rec::truthy(var("settings:vn_auto")));
        EXPECT_TRUE(stage()->top_bar()->is_auto());
        // The first line was revealing when auto went on: its wait is the auto delay too,
        // as it had not begun.
        click_stage();  // ends the reveal
        frames(1);
        ASSERT_TRUE(stage()->is_auto_waiting());
        advance(c.delay_ms / 2);
        click_stage();  // a tap during the delay changes nothing
        advance(c.delay_ms / 2 - 20);
        EXPECT_EQ(stage()->current_node(), "a");
        frames(3);
        EXPECT_EQ(stage()->current_node(), "b");
        // The second line waits the same after its reveal, whatever its length.
        for (int i = 0; i < 200 && stage()->is_typing(); ++i) frames(1);
        ASSERT_TRUE(stage()->is_auto_waiting());
        advance(c.delay_ms - 20);
        EXPECT_EQ(stage()->current_node(), "b");
        frames(3);
        EXPECT_EQ(finished.size(), 1);
    }

    // Auto off during a delay lets the delay run out; the next line waits for a tap.
    scene("off", R"({"nodes": {
        "a": {"type": "say", "text": "one", "next": "b"},
        "b": {"type": "say", "text": "two", "next": "e"},
        "e": {"type": "end"}}})");
    Engine::game_state()->set_variable("settings:vn_auto_speed", json::string("fast"));
    set_chat_speed("normal");
    finished.clear();
    play("off");
    frames(20);
    ASSERT_TRUE(stage()->is_auto_waiting());
    click(bar_button("AutoBtn"));
    EXPECT_FALSE(rec::truthy(var("settings:vn_auto")));
    EXPECT_FALSE(stage()->top_bar()->is_auto());
    advance(700);
    EXPECT_EQ(stage()->current_node(), "b");
    frames(30);
    EXPECT_TRUE(stage()->is_awaiting_advance());
    EXPECT_FALSE(stage()->is_auto_waiting());
    advance(3000);
    EXPECT_EQ(stage()->current_node(), "b");
    // Auto on while a line waits for a tap leaves it waiting for the tap.
    click(bar_button("AutoBtn"));
    advance(3000);
    EXPECT_EQ(stage()->current_node(), "b");
    click_stage();
    frames(1);
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(VNControlsTest, BacklogPanel) {
    scene("log", R"({"nodes": {
        "a": {"type": "say", "speaker": "vivav", "text": "<b>x</b> & y", "next": "b"},
        "b": {"type": "say", "text": "narrated", "next": "c"},
        "c": {"type": "say", "speaker": "player", "text": "mine", "next": "e"},
        "e": {"type": "end"}}})");
    play("log");
    frames(1);
    // Before the first line was advanced: the empty text.
    click(bar_button("BacklogBtn"));
    ASSERT_TRUE(stage()->is_history_shown());
    VNBacklogPanel* panel = stage()->backlog_panel();
    EXPECT_EQ(panel->findChild<QLabel*>("BacklogTitle")->text(), "Historial");
    auto* empty = panel->findChild<QLabel*>("BacklogEmpty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), "Todavía no hay mensajes");
    EXPECT_TRUE(panel->rows().isEmpty());
    EXPECT_EQ(panel->geometry(), stage()->rect());
    // While it is up, taps and keys do not advance; reveals go on behind it.
    frames(40);
    EXPECT_TRUE(stage()->is_awaiting_advance());
    click(panel->list());  // the list's background hides it
    EXPECT_FALSE(stage()->is_history_shown());
    key(Qt::Key_Space);
    frames(1);
    key(Qt::Key_Space);  // ends the reveal of b
    frames(1);
    key(Qt::Key_Space);
    frames(1);
    ASSERT_EQ(stage()->current_node(), "c");
    click(bar_button("BacklogBtn"));
    ASSERT_TRUE(stage()->is_history_shown());
    key(Qt::Key_Space);
    click(stage(), QPoint(stage()->width() / 2, stage()->height() / 3));  // on the panel
    frames(40);
    EXPECT_EQ(stage()->current_node(), "c");
    EXPECT_FALSE(stage()->is_history_shown());  // that press was on the background
    click(bar_button("BacklogBtn"));
    const QList<QLabel*> rows = panel->rows();
    ASSERT_EQ(rows.size(), 2);
    // Rich text with the name in the speaker's colour; names and texts read literally.
    EXPECT_EQ(rows[0]->textFormat(), Qt::RichText);
    EXPECT_EQ(rows[0]->text(), "<span style=\"color:#9cc3ff\">Vivav:</span> &lt;b&gt;x&lt;/b&gt; &amp; y");
    EXPECT_EQ(rows[1]->text(), "narrated");
    // A press on a row keeps the panel; Escape hides only the panel.
    click(rows[0]);
    EXPECT_TRUE(stage()->is_history_shown());
    key(Qt::Key_Escape);
    EXPECT_FALSE(stage()->is_history_shown());
    EXPECT_EQ(stage()->current_node(), "c");
    EXPECT_EQ(stage()->undo_depth(), 3);
    // The player's line is named after the protagonist.
    reveal();
    key(Qt::Key_Enter);
    frames(1);
    EXPECT_EQ(stage()->backlog().back().name, "Deda");
}

TEST_F(VNControlsTest, EscapeStaysWithTheStage) {
    KeyCounter at_window(window.get());
    KeyCounter at_app(app);
    scene("keys", R"({"nodes": {
        "a": {"type": "say", "text": "one", "next": "b"},
        "b": {"type": "say", "text": "two", "next": "e"},
        "e": {"type": "end"}}})");
    play("keys");
    frames(1);
    next_line();
    reveal();
    click(bar_button("BacklogBtn"));
    key(Qt::Key_Escape);  // hides the backlog only
    EXPECT_FALSE(stage()->is_history_shown());
    EXPECT_EQ(stage()->current_node(), "b");
    key(Qt::Key_Escape);  // then steps back
    key(Qt::Key_Escape);
    frames(1);
    EXPECT_EQ(stage()->current_node(), "a");
    key(Qt::Key_Tab);  // the keyboard does not wander off to the app
    key(Qt::Key_Escape);  // nothing left to undo: still the stage's
    EXPECT_EQ(at_window.escapes, 0);
    EXPECT_EQ(at_app.escapes + at_app.others, 0);
    EXPECT_EQ(window->focusWidget(), stage());

    // Offered by the shell's router, Escape is taken too.
    QKeyEvent offered(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    offered.setAccepted(false);
    QCoreApplication::sendEvent(stage(), &offered);
    EXPECT_TRUE(offered.isAccepted());
}

TEST_F(VNControlsTest, SkipAsksThenPlaysOutTheScene) {
    scene("skip", R"({"nodes": {
        "a": {"type": "say", "speaker": "vivav", "text": "hola", "next": "q1"},
        "q1": {"type": "choice", "prompt": "First?", "effects": [{"action": "trigger_event", "event": "q1_reached", "target": "x"}],
               "options": [{"text": "Nope", "condition": "never_set", "next": "bad"},
                           {"text": "Yes", "next": "mid", "effects": [{"action": "set_flag", "key": "took_yes"}]}]},
        "mid": {"type": "say", "text": "middle", "next": "q2"},
        "q2": {"type": "choice", "options": [{"text": "Go on", "next": "go"}, {"text": "Stop", "next": "bad"}]},
        "go": {"type": "vn", "vn": "skip_after"},
        "bad": {"type": "end", "ending_id": "bad"}}})");
    scene("skip_after", R"({"nodes": {
        "z": {"type": "say", "text": "after", "next": "q3"},
        "q3": {"type": "choice", "options": [{"text": "Only", "condition": "never_set", "next": "bad"}],
               "fallback_next": "fin"},
        "fin": {"type": "end", "ending_id": "good"}}})");
    int q1_effects = 0;
    QObject::connect(Engine::dialogue_manager(), &DialogueManager::event_triggered, &context,
                     [&q1_effects](const QString& event, const QString&) {
                         if (event == "q1_reached") ++q1_effects;
                     });
    play("skip");
    frames(1);
    reveal();

    // Cancel frees the question; the scene went on behind it.
    click(bar_button("SkipBtn"));
    ConfirmationModal* modal = stage()->skip_modal();
    ASSERT_TRUE(modal);
    EXPECT_TRUE(modal->isVisible());
    EXPECT_EQ(modal->title_label()->text(), "Saltar escena");
    EXPECT_EQ(modal->message_label()->text(), "¿Seguro que quieres saltar toda la escena?");
    EXPECT_EQ(modal->confirm_button()->text(), I18n::translate("ui.accept"));
    EXPECT_EQ(modal->cancel_button()->text(), I18n::translate("ui.cancel"));
    click(modal->cancel_button());
    EXPECT_FALSE(stage()->skip_modal());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(stage()->findChild<ConfirmationModal*>());
    EXPECT_FALSE(stage()->is_skip_mode());
    click_stage();
    frames(1);
    ASSERT_TRUE(stage()->is_awaiting_choice());

    // Confirm with the first choice on screen: its effects apply again, its first valid
    // option is taken, and the walk runs through the chain to the end.
    EXPECT_EQ(q1_effects, 1);
    click(bar_button("SkipBtn"));
    ASSERT_TRUE(stage()->skip_modal());
    QStringList backlog_at_end;
    QObject::connect(stage(), &VNStage::finished, &context, [this, &backlog_at_end] { backlog_at_end = backlog_texts(); });
    click(stage()->skip_modal()->confirm_button());
    frames(2);
    EXPECT_EQ(finished, (QList<Finished>{{"skip_after", "good"}}));
    EXPECT_EQ(q1_effects, 2);
    EXPECT_TRUE(rec::truthy(var("took_yes")));
    EXPECT_TRUE(VNContent::is_watched("skip"));
    EXPECT_TRUE(VNContent::is_watched("skip_after"));
    EXPECT_EQ(rec::text_of(var("vn_ending:skip_after")), "good");
    EXPECT_EQ(VNContent::seen_ending_ids("skip_after"), QStringList{"good"});
    EXPECT_EQ(backlog_at_end, (QStringList{"hola", "Yes", "middle", "Go on", "after", "(sin opción)"}));
}

}  // namespace
