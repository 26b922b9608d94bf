#include "vn_fixture.h"

#include "apps/register_apps.h"
#include "shell/phone_shell.h"
#include "vn/vn_sprite.h"
#include "vn/vn_top_bar.h"

#include <QPushButton>

#include <QTest>

namespace {

// Runs the event loop until the condition holds, at most the timeout; no fixed sleep.
template <typename Condition>
bool wait_for(Condition condition, int timeout_ms = 5000) {
    return QTest::qWaitFor(condition, timeout_ms);
}

// The stage as a player meets it: inside the real phone shell's overlay layer, on the real
// clock, with clicks sent to the top-level window at window coordinates (the routing Qt
// does for a click from the window system, down to whichever control lies under it).
class VNRealWindowTest : public VNFixture {
protected:
    EngineConfig engine_config() const override {
        EngineConfig c = VNFixture::engine_config();
        c.clock_mode = Clock::Mode::Real;
        return c;
    }
    void SetUp() override {
        VNFixture::SetUp();
        // The real shell replaces the stand-in: its overlay layer shows itself as soon as a
        // control is added to it, before that control has finished building.
        window->hide();
        delete shell;
        auto* phone = new PhoneShell(window.get());
        register_apps(phone->app_screens());
        shell = phone;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        picture("assets/free/vn/bg.png", 40, 80, Qt::darkBlue);
        picture("assets/free/vn/vivav.png", 20, 60, Qt::red);
        roots.write_packaged("data/free/config/asset_manifest.json", R"({"assets": {
            "bg": {"file": "vn/bg.png", "media_type": "image"},
            "vivav": {"file": "vn/vivav.png", "media_type": "image"}}})");
        scene("roof", R"({"nodes": {
            "b": {"type": "bg", "media": "asset:bg", "next": "c"},
            "c": {"type": "add_char", "character_id": "vivav", "pos": "left", "media": "asset:vivav", "next": "one"},
            "one": {"type": "say", "text": "Uno.", "next": "two"},
            "two": {"type": "say", "speaker": "vivav", "text": "Dos.", "next": "e"},
            "e": {"type": "end", "ending_id": "done"}}})");
    }
};

TEST_F(VNRealWindowTest, ClicksOnTheStageAdvanceItsLinesAndItsSpriteShows) {
    ASSERT_TRUE(play("roof"));
    ASSERT_TRUE(wait_for([&] { return stage() && stage()->current_node() == "one" && stage()->is_awaiting_advance(); }));

    // The sprite added before the line is on screen.
    ASSERT_EQ(stage()->sprites().size(), 1);
    VNSprite* sprite = stage()->sprites()[0];
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_TRUE(wait_for([&] { return qFuzzyCompare(sprite->opacity(), VNContent::NARRATOR_DIM); }))
        << sprite->opacity();
    EXPECT_TRUE(sprite->isVisibleTo(window.get()));

    // A click in the middle of the stage, away from the text box and any button, releases
    // the line; the next line shows.
    click_stage();
    ASSERT_TRUE(wait_for([&] { return stage()->current_node() == "two"; })) << qPrintable(stage()->current_node());
    // Once that line is revealed, a click finishes the scene.
    ASSERT_TRUE(wait_for([&] { return stage()->is_awaiting_advance(); }));
    QPointer<VNStage> playing = stage();
    click_stage();
    ASSERT_TRUE(wait_for([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished, (QList<QPair<QString, QString>>{{"roof", "done"}}));
    EXPECT_TRUE(playing.isNull() || playing->is_finished());
}

TEST_F(VNRealWindowTest, ATouchOnTheStageAdvancesToo) {
    static QPointingDevice* touch = QTest::createTouchDevice();
    ASSERT_TRUE(play("roof"));
    ASSERT_TRUE(wait_for([&] { return stage() && stage()->current_node() == "one" && stage()->is_awaiting_advance(); }));
    const QPoint at = stage()->mapTo(window.get(), QPoint(stage()->width() / 2, stage()->height() / 3));
    QTest::touchEvent(window->windowHandle(), touch).press(0, at);
    QTest::touchEvent(window->windowHandle(), touch).release(0, at);
    ASSERT_TRUE(wait_for([&] { return stage()->current_node() == "two"; })) << qPrintable(stage()->current_node());
}

TEST_F(VNRealWindowTest, BackAfterTheBacklogClosesByAPress) {
    ASSERT_TRUE(play("roof"));
    ASSERT_TRUE(wait_for([&] { return stage() && stage()->current_node() == "one" && stage()->is_awaiting_advance(); }));
    click_stage();
    ASSERT_TRUE(wait_for([&] { return stage()->current_node() == "two" && stage()->is_awaiting_advance(); }));
    VNTopBar* bar = stage()->top_bar();
    click(bar->backlog_button());
    ASSERT_TRUE(wait_for([&] { return stage()->is_history_shown(); }));
    click_stage();  // on the panel's background
    ASSERT_TRUE(wait_for([&] { return !stage()->is_history_shown(); }));
    EXPECT_FALSE(bar->backlog_button()->isDown());
    // The first back replays the line on screen from the start of its reveal ...
    click(bar->undo_button());
    ASSERT_TRUE(wait_for([&] { return stage()->is_typing() || stage()->undo_depth() == 1; }));
    EXPECT_EQ(stage()->current_node(), "two");
    EXPECT_EQ(stage()->undo_depth(), 1);
    // ... and the second goes to the line before it.
    click(bar->undo_button());
    ASSERT_TRUE(wait_for([&] { return stage()->current_node() == "one"; })) << qPrintable(stage()->current_node());
    EXPECT_EQ(stage()->undo_depth(), 0);
}

}  // namespace
