/*
 * Checks how the manager picks, places and replaces stages: which parent widget a stage gets,
 * which folder its scene is read from, and what happens when the scene, the shell or the host is
 * missing. Tests write scene JSON, play it and step a frame, then compare the fixture's lists of
 * started and finished scenes. Refused plays are checked through the log and through the stage
 * that was showing before.
 */
#include "vn_fixture.h"

#include <QCoreApplication>

namespace {

using Finished = QPair<QString, QString>;

class VNManagerTest : public VNFixture {};

TEST_F(VNManagerTest, PutsOneStageIntoTheOverlayLayer) {
    scene("talk", R"({"nodes": {"s": {"type": "say", "text": "hello"}}})");
    VNManager* vm = Engine::vn_manager();
    EXPECT_FALSE(vm->is_playing());
    EXPECT_EQ(vm->active_ending(), "");

    VNStage* first = play("talk");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), overlay);
    EXPECT_EQ(first->geometry(), overlay->rect());
    EXPECT_TRUE(vm->is_playing());
    EXPECT_EQ(started, QList<QString>{"talk"});
    frames(1);
    EXPECT_EQ(vm->active_ending(), "");

    // A second scene frees the first at once; only the second one's end is reported.
    scene("short", R"({"nodes": {"e": {"type": "end", "ending_id": "fin"}}})");
    // The QPointer turns null when the stage is deleted, so the old stage can be checked later
    // without touching freed memory.
    QPointer<VNStage> old = first;
    VNStage* second = play("short");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(old.isNull() || old->parentWidget() == nullptr);
    EXPECT_EQ(overlay->findChildren<VNStage*>().size(), 1);
    // One frame is enough for the end node to run, which reports the ending and leaves the manager
    // idle.
    frames(1);
    EXPECT_EQ(finished, (QList<Finished>{{"short", "fin"}}));
    EXPECT_FALSE(vm->is_playing());
    EXPECT_EQ(vm->active_ending(), "");
    // No event loop runs here, so a deleteLater() takes effect only when its event is delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(overlay->findChildren<VNStage*>().isEmpty());
}

TEST_F(VNManagerTest, MissingSceneOrShellPlaysNothing) {
    scene("talk", R"({"nodes": {"s": {"type": "say", "text": "hello"}}})");
    VNManager* vm = Engine::vn_manager();
    VNStage* showing = play("talk");
    ASSERT_TRUE(showing);
    {
        LogCapture log;
        // Goes to the manager directly, since the fixture's play() would overwrite last with the
        // null result.
        EXPECT_FALSE(vm->play("ghost"));
        EXPECT_EQ(log.count("VNManager: vn not found: ghost"), 1);
        EXPECT_FALSE(vm->play("../config/protagonists"));  // ids go through the path guard
        EXPECT_EQ(log.count("VNManager: vn not found: ../config/protagonists"), 1);
    }
    EXPECT_EQ(vm->active_stage(), showing);  // the stage already showing is left alone

    // The shell is looked up by object name, so renaming it is enough to make it missing.
    shell->setObjectName("NotTheShell");
    {
        LogCapture log;
        EXPECT_FALSE(vm->play("talk"));
        EXPECT_EQ(log.count("VNManager: PhoneShell not found"), 1);
    }
    EXPECT_EQ(vm->active_stage(), showing);
    EXPECT_EQ(started.size(), 1);
}

TEST_F(VNManagerTest, WithoutOverlayLayerTheStageGoesOnTheShell) {
    // Deleting a child widget also takes it out of its parent, so the shell won't delete it again
    // at teardown.
    delete overlay;
    overlay = nullptr;
    scene("talk", R"({"nodes": {"s": {"type": "say", "text": "hello"}}})");
    VNStage* s = play("talk");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->parentWidget(), shell);
    EXPECT_EQ(s->size(), shell->size());
}

TEST_F(VNManagerTest, ContextPovChoosesTheFolder) {
    scene("only_alba", R"({"nodes": {"e": {"type": "end", "ending_id": "alba_end"}}})", "alba");
    EXPECT_FALSE(play("only_alba"));  // deda is current
    // The scene exists only under alba, so the same id that failed above is found once the context
    // names that pov.
    json::object ctx;
    ctx["source"] = "gallery";
    ctx["pov"] = "alba";
    VNStage* s = play("only_alba", ctx);
    ASSERT_TRUE(s);
    EXPECT_EQ(rec::text(s->context(), "source"), "gallery");
    frames(1);
    EXPECT_EQ(finished, (QList<Finished>{{"only_alba", "alba_end"}}));
}

TEST_F(VNManagerTest, PlayDataTakesTheScriptAsGiven) {
    VNStage* s = play_data(R"({"id": "inline", "nodes": {"e": {"type": "end", "ending_id": "x"}}})");
    ASSERT_TRUE(s);
    EXPECT_EQ(started, QList<QString>{"inline"});
    frames(1);
    EXPECT_EQ(finished, (QList<Finished>{{"inline", "x"}}));
    // A script with no file behind it is still marked as watched under its own id once it ends.
    EXPECT_TRUE(VNContent::is_watched("inline"));
}

TEST_F(VNManagerTest, WithoutHostNothingPlays) {
    // Teardown resets the host again, which does nothing on an empty pointer. The refusal logs the
    // same message as a missing shell.
    host.reset();  // withdraws itself from the manager
    EXPECT_EQ(Engine::vn_manager()->stage_host(), nullptr);
    scene("talk", R"({"nodes": {}})");
    LogCapture log;
    EXPECT_FALSE(Engine::vn_manager()->play("talk"));
    EXPECT_EQ(log.count("VNManager: PhoneShell not found"), 1);
}

}  // namespace
