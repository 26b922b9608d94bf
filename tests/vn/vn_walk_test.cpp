#include "vn_fixture.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

using Finished = QPair<QString, QString>;

class VNWalkTest : public VNFixture {
protected:
    // Taps until the stage waits for a choice, finishes, or the tap budget runs out.
    void tap_through(int taps = 40) {
        for (int i = 0; i < taps && stage() && !stage()->is_finished() && !stage()->is_awaiting_choice(); ++i) {
            stage()->handle_advance_intent();
            frames(4);
        }
    }
    void pick(int index) {
        ASSERT_TRUE(stage());
        const auto buttons = stage()->choice_buttons();
        ASSERT_LT(index, buttons.size());
        buttons[index]->click();
        frames(2);
    }
};

TEST_F(VNWalkTest, EmptyScenes) {
    // A scene without nodes finishes at once with "default", watched first.
    scene("bare", R"({"nodes": {}})");
    ASSERT_TRUE(play("bare"));
    EXPECT_TRUE(finished.isEmpty());  // playback waits for the next frame
    frames(1);
    EXPECT_EQ(finished, (QList<Finished>{{"bare", "default"}}));
    EXPECT_TRUE(VNContent::is_watched("bare"));
    EXPECT_EQ(rec::text_of(var("vn_ending:bare")), "default");

    // An empty record: the stage frees itself without finished and leaves the bars alone.
    finished.clear();
    ASSERT_TRUE(play_data("{}"));
    frames(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(stage());
    EXPECT_FALSE(Engine::vn_manager()->is_playing());
    EXPECT_TRUE(nav_bar->isVisible());
}

TEST_F(VNWalkTest, StartsAtTheEntryNode) {
    // No start_node and every node has a predecessor: the first node in file order.
    scene("loop", R"({"nodes": {
        "b": {"type": "say", "text": "from b", "next": "a"},
        "a": {"type": "say", "text": "from a", "next": "b"}}})");
    ASSERT_TRUE(play("loop"));
    frames(1);
    EXPECT_EQ(stage()->current_node(), "b");

    // A start_node that names no node falls back to the unreferenced node.
    scene("start", R"({"start_node": "ghost", "nodes": {
        "x": {"type": "say", "text": "x"}, "first": {"type": "say", "text": "first", "next": "x"}}})");
    ASSERT_TRUE(play("start"));
    frames(1);
    EXPECT_EQ(stage()->current_node(), "first");
}

TEST_F(VNWalkTest, EndNodesAndTheirEndings) {
    struct Case {
        const char* nodes;
        const char* ending;
    };
    const Case cases[] = {
        {R"({"e": {"type": "end", "ending_id": " good "}})", "good"},
        {R"({"e": {"type": "end", "ending_id": " ", "ending": "bad"}})", "default"},
        {R"({"e": {"type": "end", "ending": "bad"}})", "bad"},
        {R"({"e": {"type": "end"}})", "default"},
        {R"({"e": {"type": "bg", "next": ""}})", "default"},
        {R"({"e": {"type": "bg", "next": "nowhere"}})", "default"},
        {R"({"e": {"type": "mystery", "next": "f"}, "f": {"type": "end", "ending_id": "after"}})", "after"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QString("end_%1").arg(n++);
        scene(id, QByteArray("{\"nodes\": ") + c.nodes + "}");
        finished.clear();
        ASSERT_TRUE(play(id));
        EXPECT_EQ(Engine::vn_manager()->active_ending(), "");
        frames(1);
        ASSERT_EQ(finished.size(), 1) << c.nodes;
        EXPECT_EQ(finished[0], Finished(id, c.ending)) << c.nodes;
        EXPECT_EQ(VNContent::seen_ending_ids(id), QStringList{c.ending}) << c.nodes;
        EXPECT_EQ(rec::text_of(var("vn_ending:" + id)), c.ending) << c.nodes;
        EXPECT_EQ(stage()->get_last_ending(), c.ending);
        EXPECT_EQ(Engine::vn_manager()->active_ending(), "");  // nothing plays any more
        EXPECT_FALSE(Engine::vn_manager()->is_playing());
    }
}

TEST_F(VNWalkTest, ChoicesWithConditionsAndFallback) {
    scene("pick", R"({"nodes": {
        "q": {"type": "choice", "prompt": "Which?", "next": "never",
              "effects": [{"action": "set_flag", "key": "asked"}],
              "options": [
                {"text": "Hidden", "condition": "has_key", "next": "hidden"},
                "not a record",
                {"text": "Open", "next": "open", "effects": [{"action": "set_flag", "key": "opened", "value": 2}]},
                {"text": "Also", "condition": " ", "next": "also"}]},
        "hidden": {"type": "end", "ending_id": "hidden"},
        "open": {"type": "end", "ending_id": "opened"},
        "also": {"type": "end", "ending_id": "also"},
        "never": {"type": "end", "ending_id": "never"}}})");
    ASSERT_TRUE(play("pick"));
    frames(1);
    EXPECT_TRUE(stage()->is_awaiting_choice());
    EXPECT_TRUE(rec::truthy(var("asked")));
    const auto buttons = stage()->choice_buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Open");
    EXPECT_EQ(buttons[1]->text(), "Also");
    stage()->handle_advance_intent();  // taps do nothing while a choice is offered
    frames(2);
    EXPECT_TRUE(stage()->is_awaiting_choice());
    pick(0);
    EXPECT_EQ(finished, (QList<Finished>{{"pick", "opened"}}));  // the option's next, not the node's
    EXPECT_EQ(rec::to_integer(var("opened")), 2);

    // No valid option: the fallback, and a blank fallback ends with "default" after the effects.
    scene("fallback", R"({"nodes": {
        "q": {"type": "choice", "options": [{"text": "x", "condition": "nope", "next": "x"}], "fallback_next": "fb"},
        "fb": {"type": "end", "ending_id": "fell_back"}}})");
    scene("blank", R"({"nodes": {
        "q": {"type": "choice", "effects": [{"action": "set_flag", "key": "blank_ran"}],
              "options": [{"text": "x", "condition": "nope", "next": "x"}], "fallback_next": "", "next": "x"},
        "x": {"type": "end", "ending_id": "wrong"}}})");
    finished.clear();
    play("fallback");
    frames(1);
    play("blank");
    frames(1);
    EXPECT_EQ(finished, (QList<Finished>{{"fallback", "fell_back"}, {"blank", "default"}}));
    EXPECT_TRUE(rec::truthy(var("blank_ran")));
}

TEST_F(VNWalkTest, ChainsOfScenes) {
    // A -> B -> A: refused at the second A, reported for B.
    scene("a", R"({"nodes": {"go": {"type": "vn", "vn": "b"}}})");
    scene("b", R"({"nodes": {"go": {"type": "vn", "vn": " a "}}})");
    {
        LogCapture log;
        play("a");
        frames(1);
        EXPECT_EQ(finished, (QList<Finished>{{"b", "default"}}));
        EXPECT_EQ(log.count("VNStage: cadena de escenas rechazada: a"), 1);
        EXPECT_TRUE(VNContent::is_watched("a"));
        EXPECT_TRUE(VNContent::is_watched("b"));
        EXPECT_EQ(VNContent::seen_endings("a"), 0);  // only the scene that finishes records its ending
        EXPECT_EQ(VNContent::seen_ending_ids("b"), QStringList{"default"});
    }

    // Nine scenes in a row: eight play, the ninth is refused.
    for (int i = 1; i <= 9; ++i) {
        scene(QString("c%1").arg(i),
              QString(R"({"nodes": {"s": {"type": "bg", "next": "go"}, "go": {"type": "vn", "vn": "c%1"}}})")
                  .arg(i + 1)
                  .toUtf8());
    }
    {
        LogCapture log;
        finished.clear();
        play("c1");
        frames(1);
        EXPECT_EQ(finished, (QList<Finished>{{"c8", "default"}}));
        EXPECT_EQ(stage()->visited_scenes().size(), 8);
        EXPECT_EQ(log.count("VNStage: cadena de escenas rechazada: c9"), 1);
        EXPECT_FALSE(VNContent::is_watched("c9"));
    }

    // A missing scene, and an id that would leave the content folder.
    scene("to_missing", R"({"nodes": {"go": {"type": "vn", "vn": "ghost"}}})");
    scene("to_outside", R"({"nodes": {"go": {"type": "vn", "vn": "../../../config/protagonists"}}})");
    {
        LogCapture log;
        finished.clear();
        play("to_missing");
        frames(1);
        play("to_outside");
        frames(1);
        EXPECT_EQ(finished, (QList<Finished>{{"to_missing", "default"}, {"to_outside", "default"}}));
        EXPECT_EQ(log.count("VNStage: vn encadenado no encontrado: ghost"), 1);
        EXPECT_EQ(log.count("VNStage: vn encadenado no encontrado: ../../../config/protagonists"), 1);
    }
}

TEST_F(VNWalkTest, ChainedScenesReadTheCurrentProtagonist) {
    scene("first", R"({"nodes": {"go": {"type": "vn", "vn": "second"}}})", "alba");
    scene("second", R"({"nodes": {"e": {"type": "end", "ending_id": "from_deda"}}})", "deda");
    scene("second", R"({"nodes": {"e": {"type": "end", "ending_id": "from_alba"}}})", "alba");
    json::object ctx;
    ctx["pov"] = "alba";
    ASSERT_TRUE(play("first", ctx));  // deda is current; the first scene comes from alba
    frames(1);
    EXPECT_EQ(finished, (QList<Finished>{{"second", "from_deda"}}));
}

TEST_F(VNWalkTest, BeatDelaysAtEachChatSpeed) {
    scene("beat", R"({"nodes": {
        "a": {"type": "bg", "beat_delay": 1.0, "next": "b"},
        "b": {"type": "say", "text": "hi"}}})");
    struct Case {
        const char* speed;
        int delay_ms;
    };
    for (const Case c : {Case{"normal", 1000}, Case{"fast", 400}, Case{"extra", 0}}) {
        set_chat_speed(c.speed);
        ASSERT_TRUE(play("beat"));
        frames(1);
        if (c.delay_ms > 0) {
            EXPECT_FALSE(stage()->is_typing() || stage()->is_awaiting_advance()) << c.speed;
            stage()->handle_advance_intent();  // a tap during a beat delay changes nothing
            advance(c.delay_ms - 20);
            EXPECT_FALSE(stage()->is_typing() || stage()->is_awaiting_advance()) << c.speed;
            advance(20);
        }
        EXPECT_EQ(stage()->current_node(), "b") << c.speed;
        EXPECT_TRUE(stage()->is_typing() || stage()->is_awaiting_advance()) << c.speed;
    }
}

TEST_F(VNWalkTest, DismissalEndsWithoutFinished) {
    scene("talk", R"({"nodes": {"s": {"type": "say", "text": "hello"}}})");
    nav_bar->show();
    status_bar->hide();
    ASSERT_TRUE(play("talk"));
    frames(1);
    EXPECT_TRUE(Engine::vn_manager()->is_playing());
    EXPECT_FALSE(nav_bar->isVisible());
    Engine::vn_manager()->dismiss();
    EXPECT_FALSE(Engine::vn_manager()->is_playing());
    EXPECT_TRUE(nav_bar->isVisible());
    EXPECT_TRUE(status_bar->isHidden());
    frames(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(stage());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(var("vn_ending:talk").is_string());
}

TEST_F(VNWalkTest, BarsHiddenWhilePlayingAndRestored) {
    scene("one", R"({"nodes": {"s": {"type": "say", "text": "one", "next": "e"}, "e": {"type": "end", "ending_id": "x"}}})");
    scene("two", R"({"nodes": {"s": {"type": "say", "text": "two"}}})");
    status_bar->hide();  // remembered as hidden, given back as hidden

    // Playing one scene while another shows: the first is freed, the second hides the bars.
    play("two");
    frames(1);
    QPointer<VNStage> first = stage();
    play("one");
    EXPECT_TRUE(first.isNull() || first->parent() == nullptr);
    frames(1);
    EXPECT_TRUE(nav_bar->isHidden());
    EXPECT_TRUE(status_bar->isHidden());

    // At its end a handler plays the next scene at once; the bars stay hidden through it.
    QObject once;
    QObject::connect(Engine::vn_manager(), &VNManager::vn_finished, &once, [&](const QString& id, const QString&) {
        if (id == "one") play("two");
    });
    stage()->handle_advance_intent();  // end the reveal
    frames(1);
    stage()->handle_advance_intent();  // release the line
    frames(1);
    EXPECT_EQ(finished, (QList<Finished>{{"one", "x"}}));
    frames(1);
    EXPECT_EQ(stage()->scene_id(), "two");
    EXPECT_TRUE(nav_bar->isHidden());
    for (int i = 0; i < 4; ++i) {
        stage()->handle_advance_intent();
        frames(1);
    }
    EXPECT_EQ(finished.size(), 2);
    EXPECT_FALSE(nav_bar->isHidden());
    EXPECT_TRUE(status_bar->isHidden());
}

TEST_F(VNWalkTest, FloatingBackButtonAndBannersStayOutOfReach) {
    scene("talk", R"({"nodes": {"s": {"type": "say", "text": "hello"}}})");
    auto* mobile = new QWidget(shell);
    mobile->setObjectName("MobileControlsLayer");
    mobile->hide();
    play("talk");
    frames(1);
    // The banner layer is made when the first banner arrives, here while the scene plays.
    auto* banners = new QWidget(shell);
    banners->setObjectName("PushNotifLayer");
    banners->show();
    frames(1);
    EXPECT_TRUE(banners->isHidden());
    EXPECT_TRUE(mobile->isHidden());
    Engine::vn_manager()->dismiss();
    EXPECT_FALSE(banners->isHidden());
    EXPECT_TRUE(mobile->isHidden());
    frames(2);
    EXPECT_FALSE(banners->isHidden());
}

TEST_F(VNWalkTest, WalkWithoutWaitsIsBounded) {
    // A cycle of instant nodes: frames keep coming, then the scene ends with "default".
    scene("spin", R"({"nodes": {"a": {"type": "bg", "next": "b"}, "b": {"type": "remove_char", "next": "a"}}})");
    LogCapture log;
    play("spin");
    frames(1);
    EXPECT_TRUE(finished.isEmpty());  // a frame was yielded instead of walking on
    frames(VNStage::MAX_NODES_WITHOUT_WAIT / VNStage::NODES_PER_FRAME + 2);
    EXPECT_EQ(finished, (QList<Finished>{{"spin", "default"}}));
    EXPECT_EQ(log.count("VNStage: "), 1);

    // In skip mode lines do not wait either.
    scene("chatter", R"({"nodes": {"a": {"type": "say", "text": "a", "next": "b"}, "b": {"type": "say", "text": "b", "next": "a"}}})");
    finished.clear();
    play("chatter")->set_skip_mode(true);
    frames(VNStage::MAX_NODES_WITHOUT_WAIT / VNStage::NODES_PER_FRAME + 3);
    EXPECT_EQ(finished, (QList<Finished>{{"chatter", "default"}}));
}

TEST_F(VNWalkTest, LinesWaitForTaps) {
    scene("lines", R"({"nodes": {
        "a": {"type": "say", "speaker": "vivav", "text": "First line", "next": "b"},
        "b": {"type": "say", "text": "", "next": "c"},
        "c": {"type": "end", "ending_id": "done"}}})");
    play("lines");
    frames(1);
    EXPECT_TRUE(stage()->is_typing());
    stage()->handle_advance_intent();  // a tap during the reveal shows the whole line
    frames(1);
    EXPECT_FALSE(stage()->is_typing());
    EXPECT_TRUE(stage()->is_awaiting_advance());
    EXPECT_EQ(stage()->visible_text(), "First line");
    frames(30);
    EXPECT_EQ(stage()->current_node(), "a");  // it waits for a tap, however long
    stage()->handle_advance_intent();
    frames(1);
    EXPECT_EQ(stage()->current_node(), "b");

    // The empty line reveals for 0.25 s and still waits for a tap.
    frames(14);
    EXPECT_TRUE(stage()->is_typing());
    frames(3);
    EXPECT_TRUE(stage()->is_awaiting_advance());
    frames(10);
    EXPECT_TRUE(finished.isEmpty());
    stage()->handle_advance_intent();
    frames(1);
    EXPECT_EQ(finished, (QList<Finished>{{"lines", "done"}}));
    ASSERT_EQ(stage()->backlog().size(), 2u);
    EXPECT_EQ(stage()->backlog()[0].kind, "line");
    EXPECT_EQ(stage()->backlog()[0].name, "Vivav");  // the speaker's display name
}

}  // namespace
