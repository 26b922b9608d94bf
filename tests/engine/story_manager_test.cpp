/*
 * Drives the story manager through whole unlocks and checks what each leaves behind: the pending
 * queue, the stamp variables, the notification records and sounds, the running dialogue and the
 * stack of interrupted ones. The fixture starts an engine with four chats whose first message has
 * a long delay, so nothing arrives unless a test starts or emits it. Signals are captured with
 * record(), whose list keeps growing, so the expected counts are running totals. The viewed chat
 * in MessagingFocus is held outside the fixture, and tests that set it clear it at their end.
 */
#include "story_engine_fixture.h"

namespace {

class StoryManagerTest : public StoryEngineTest {
protected:
    QStringList pending_ids() const {
        QStringList out;
        for (const auto& e : sm->get_pending()) out << e.dialogue_id;
        return out;
    }
    // Null for a key that was never set, which the tests use to show that something did not
    // happen.
    json::value var(const QString& key) const { return gs->get_variable(key); }
};

}  // namespace

// The road of one story event: the unlock queues the chat, stamps it, raises one messaging
// notification with its sound, and a later notification for the same chat only refreshes it.
TEST_F(StoryManagerTest, UnlockRoadQueuesStampsAndNotifiesOnce) {
    // Without this the sound expected below would fall into the quiet first 2.0 s.
    pass_start_gap();
    gs->set_game_time("09:15");
    auto added = record(nm, &NotificationManager::notification_added);
    auto queued = record(sm, &StoryManager::dialogue_queued);

    sm->unlock_dialogue("chats/vivav_cafe");

    ASSERT_EQ(sm->get_pending().size(), 1);
    const UnlockQueueEntry& entry = sm->get_pending().front();
    EXPECT_EQ(entry.dialogue_id, "chats/vivav_cafe");
    EXPECT_EQ(entry.character, "vivav");
    EXPECT_EQ(entry.priority, 3);
    EXPECT_EQ(entry.unlocked_at, "09:15");
    EXPECT_FALSE(entry.read);
    ASSERT_EQ(queued->size(), 1);
    EXPECT_EQ(std::get<0>((*queued)[0]), "chats/vivav_cafe");
    EXPECT_EQ(std::get<1>((*queued)[0]), "vivav");
    EXPECT_EQ(std::get<2>((*queued)[0]), 3);
    EXPECT_EQ(var("dialogue_unlocked:chats/vivav_cafe"), json::value("09:15"));

    ASSERT_EQ(nm->get_total_count(), 1);
    // A copy, so later refreshes do not change it. Its name hides the record() helper for the rest
    // of this test, so signal recorders have to be made above this line.
    const json::object record = nm->get_notifications().front();
    EXPECT_EQ(rec::text(record, "app_id"), "messaging");
    EXPECT_EQ(rec::text(record, "dialogue_id"), "chats/vivav_cafe");
    EXPECT_EQ(rec::text(record, "character_id"), "vivav");
    EXPECT_EQ(rec::text(record, "title"), "Vivav");
    EXPECT_EQ(rec::text(record, "body"), "¿Un café?");
    EXPECT_EQ(added->size(), 1);
    ASSERT_EQ(audio->one_shots.size(), 1);
    EXPECT_EQ(audio->one_shots[0].path, roots.packaged() + "/" + SoundManager::SOFT_SOUND);
    EXPECT_EQ(audio->one_shots[0].volume_db, SoundManager::NORMAL_VOLUME_DB);

    // The chat's first message arrives while the player looks elsewhere: the same record.
    pass_sound_gap();
    gs->set_game_time("09:20");
    // The test emits the runner's signal itself, because the chat's own first message is still
    // waiting for its delay.
    emit dm->message_shown("chats/vivav_cafe", "open", "vivav", "¿Estás?", "", 0.0, true, -1);
    ASSERT_EQ(nm->get_total_count(), 1);
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "body"), "¿Estás?");
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "timestamp"), "09:20");
    EXPECT_EQ(added->size(), 1);
    // The sound gap had already passed, so a count of 1 proves that a refresh is silent in itself
    // and was not merely dropped for coming too soon.
    EXPECT_EQ(audio->one_shots.size(), 1);

    // Unlocking it again queues a second entry, restamps it and refreshes the record.
    gs->set_game_time("09:40");
    // The two flags are interrupt and auto-start. The last argument replaces the entry message as
    // the preview and is trimmed.
    sm->unlock_dialogue("chats/vivav_cafe", false, false, "  Ya voy  ");
    EXPECT_EQ(pending_ids(), (QStringList{"chats/vivav_cafe", "chats/vivav_cafe"}));
    EXPECT_EQ(var("dialogue_unlocked:chats/vivav_cafe"), json::value("09:40"));
    ASSERT_EQ(nm->get_total_count(), 1);
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "body"), "Ya voy");
    EXPECT_EQ(added->size(), 1);
    EXPECT_EQ(audio->one_shots.size(), 1);
}

TEST_F(StoryManagerTest, NoNotificationSoundInTheFirstTwoSeconds) {
    sm->unlock_dialogue("chats/vivav_cafe");
    EXPECT_EQ(nm->get_total_count(), 1);
    EXPECT_TRUE(audio->one_shots.isEmpty());
}

TEST_F(StoryManagerTest, QueueIsOrderedByPriority) {
    auto changed = record(sm, &StoryManager::queue_changed);
    for (const char* id : {"chats/zozeda_late", "chats/vivav_cafe", "chats/urgent", "chats/vivav_intro"}) {
        sm->unlock_dialogue(id);
    }
    // Lower numbers come first: urgent has 0, vivav_intro 1 and vivav_cafe 3. zozeda_late names no
    // priority, gets the default and sorts last although it was unlocked first.
    EXPECT_EQ(pending_ids(), (QStringList{"chats/urgent", "chats/vivav_intro", "chats/vivav_cafe", "chats/zozeda_late"}));
    EXPECT_EQ(sm->get_pending().back().priority, StoryManager::DEFAULT_PRIORITY);
    EXPECT_EQ(changed->size(), 4);
    EXPECT_TRUE(sm->has_pending());

    // pop_next drops the first entry and starts the new first one.
    sm->pop_next();
    EXPECT_EQ(pending_ids().front(), "chats/vivav_intro");
    // urgent is dropped without having been started, while vivav_intro runs and still stays in the
    // queue.
    EXPECT_EQ(dm->get_active_id(), "chats/vivav_intro");
    EXPECT_EQ(changed->size(), 5);

    sm->mark_read("chats/vivav_cafe");
    EXPECT_TRUE(sm->get_pending()[1].read);
    sm->mark_read("chats/none");
    // Four unlocks, one pop and one mark_read make 6; marking an id that is not queued emits
    // nothing.
    EXPECT_EQ(changed->size(), 6);

    sm->clear_runtime();
    EXPECT_FALSE(sm->has_pending());
    EXPECT_TRUE(sm->get_stack().isEmpty());
    sm->pop_next();  // empty: nothing
    // The seventh change comes from clear_runtime.
    EXPECT_EQ(changed->size(), 7);
}

TEST_F(StoryManagerTest, UnknownDialogueIsIgnoredAfterTheLoadersWarning) {
    LogCapture log;
    auto changed = record(sm, &StoryManager::queue_changed);
    // Both flags are set, to show that a failed load also prevents the interrupt and the start.
    sm->unlock_dialogue("chats/nowhere", true, true);
    EXPECT_TRUE(log.contains("ContentLoader: resource not found: chats/nowhere.json"));
    EXPECT_FALSE(sm->has_pending());
    EXPECT_TRUE(var("dialogue_unlocked:chats/nowhere").is_null());
    EXPECT_EQ(nm->get_total_count(), 0);
    EXPECT_EQ(changed->size(), 0);
    EXPECT_FALSE(dm->has_active());
}

TEST_F(StoryManagerTest, ContactAvatarIsCollectedWhenTheGalleryMayHaveIt) {
    sm->unlock_dialogue("chats/vivav_cafe");
    // The avatar "asset:avatar_vivav" is stored under its bare id, without the "asset:" prefix.
    EXPECT_EQ(var("gallery_collected:avatar_vivav"), json::value(true));
    EXPECT_EQ(var("gallery_source:avatar_vivav"), json::value("messaging"));
    // Collected through the gallery keys, so it also lands in the persistent part.
    EXPECT_EQ(rec::write_compact(rec::object(rec::object(gs->get_current_data(), "persistent"), "gallery_sources")),
              R"({"avatar_vivav":"messaging"})");

    // An asset tagged "spy" is never collected.
    sm->unlock_dialogue("chats/zozeda_late");
    EXPECT_TRUE(var("gallery_collected:secret_face").is_null());

    // The first recorded source stays.
    gs->set_variable("gallery_source:avatar_vivav", json::string("zizodu"));
    sm->unlock_dialogue("chats/vivav_intro");
    EXPECT_EQ(var("gallery_source:avatar_vivav"), json::value("zizodu"));
}

TEST_F(StoryManagerTest, AChatOnScreenRaisesNoNotification) {
    // The constructor joins the messaging focus group, so declaring the object is enough for the
    // focus check to find it.
    FakeMessagingApp app;
    app.chat = "chats/vivav_cafe";
    sm->unlock_dialogue("chats/vivav_cafe");
    EXPECT_EQ(nm->get_total_count(), 0);
    EXPECT_EQ(sm->get_pending().size(), 1);  // still queued and stamped
    EXPECT_FALSE(var("dialogue_unlocked:chats/vivav_cafe").is_null());

    // The chat the view prepares counts before its dialogue runs.
    MessagingFocus::register_viewing("chats/urgent");
    // The app still shows vivav_cafe, so only the registration above can hold this notification
    // back.
    sm->unlock_dialogue("chats/urgent");
    EXPECT_EQ(nm->get_total_count(), 0);
    // The registration would otherwise carry over into later tests.
    MessagingFocus::clear_pending();
}

TEST_F(StoryManagerTest, AutoStartOnlyWhenNothingRuns) {
    sm->unlock_dialogue("chats/vivav_intro", false, true);
    EXPECT_EQ(dm->get_active_id(), "chats/vivav_intro");
    EXPECT_EQ(rec::text(gs->get_dialogue_session("chats/vivav_intro"), "node"), "open");

    sm->unlock_dialogue("chats/vivav_cafe", false, true);
    EXPECT_EQ(dm->get_active_id(), "chats/vivav_intro");  // only queued
    EXPECT_EQ(pending_ids(), (QStringList{"chats/vivav_intro", "chats/vivav_cafe"}));
    EXPECT_TRUE(sm->get_stack().isEmpty());

    // The story start of a protagonist reaches the manager through GameState.
    dm->end_dialogue();
    // An assertion, so the call below is never made through an empty hook.
    ASSERT_TRUE(gs->collaborators().unlock_dialogue_auto_start);
    gs->collaborators().unlock_dialogue_auto_start("chats/zozeda_late");
    EXPECT_EQ(dm->get_active_id(), "chats/zozeda_late");
}

TEST_F(StoryManagerTest, InterruptingUnlockEndsTheRunningChatAndCarriesTheFocus) {
    FakeMessagingApp app;
    // The chat on screen and the running dialogue are the same one, which is what lets the
    // interrupting chat take over the focus.
    app.chat = "chats/vivav_intro";
    dm->start_dialogue("chats/vivav_intro");
    ASSERT_EQ(dm->get_active_id(), "chats/vivav_intro");
    auto interrupted = record(sm, &StoryManager::dialogue_interrupted);
    auto ended = record(dm, &DialogueManager::dialogue_ended);

    sm->unlock_dialogue("chats/urgent", true);

    ASSERT_EQ(interrupted->size(), 1);
    EXPECT_EQ(std::get<0>((*interrupted)[0]), "chats/vivav_intro");
    EXPECT_EQ(std::get<1>((*interrupted)[0]), "chats/urgent");
    ASSERT_EQ(ended->size(), 1);
    EXPECT_EQ(std::get<0>((*ended)[0]), "chats/vivav_intro");
    // The interrupted chat is stored as finished.
    const json::object session = gs->get_dialogue_session("chats/vivav_intro");
    // Ending the chat keeps its node in the session, and the stack entry holds the node as well,
    // so there is a place to resume from.
    EXPECT_EQ(rec::text(session, "node"), "open");
    EXPECT_TRUE(rec::flag(session, "ended"));
    ASSERT_EQ(sm->get_stack().size(), 1);
    EXPECT_EQ(sm->get_stack().front().dialogue_id, "chats/vivav_intro");
    EXPECT_EQ(sm->get_stack().front().node_id, "open");
    EXPECT_EQ(rec::text(sm->get_stack().front().data, "id"), "chats/vivav_intro");

    // The new chat took the focus, runs from its entry and raised no notification.
    EXPECT_EQ(MessagingFocus::pending_viewed_dialogue(), "chats/urgent");
    EXPECT_EQ(dm->get_active_id(), "chats/urgent");
    EXPECT_EQ(dm->get_active_node(), "open");
    // The focus has to move before the notification is decided, or urgent would count as off
    // screen and raise one.
    EXPECT_EQ(nm->get_total_count(), 0);

    // resume hands the interrupted flow back to the runner at its node.
    auto resumed = record(sm, &StoryManager::dialogue_resumed);
    // Resuming works although the stored session is marked as ended.
    EXPECT_TRUE(sm->resume());
    ASSERT_EQ(resumed->size(), 1);
    EXPECT_EQ(std::get<0>((*resumed)[0]), "chats/vivav_intro");
    EXPECT_EQ(dm->get_active_id(), "chats/vivav_intro");
    EXPECT_EQ(dm->get_active_node(), "open");
    EXPECT_TRUE(sm->get_stack().isEmpty());
    // The stack is empty now, so there is nothing left to resume.
    EXPECT_FALSE(sm->resume());
    MessagingFocus::clear_pending();
}

TEST_F(StoryManagerTest, InterruptingOffScreenKeepsTheFocusAndNotifies) {
    dm->start_dialogue("chats/vivav_intro");
    sm->unlock_dialogue("chats/urgent", true);
    // No messaging app exists in this test, so no chat is on screen, the focus stays empty and the
    // unlock notifies as usual.
    EXPECT_EQ(MessagingFocus::pending_viewed_dialogue(), "");
    EXPECT_EQ(dm->get_active_id(), "chats/urgent");
    EXPECT_EQ(field_of(nm->get_notifications(), "dialogue_id"), QStringList{"chats/urgent"});

    // With nothing running an interrupt flag only starts the chat.
    dm->end_dialogue();
    sm->unlock_dialogue("chats/vivav_cafe", true);
    // The one entry comes from the first interrupt: end_dialogue() does not empty the stack, and
    // the second unlock had nothing to push.
    EXPECT_EQ(sm->get_stack().size(), 1);
    EXPECT_EQ(dm->get_active_id(), "chats/vivav_cafe");
}

TEST_F(StoryManagerTest, ExpiredEntriesAcrossMidnight) {
    gs->set_game_time("23:00");
    sm->unlock_dialogue("chats/vivav_cafe");
    sm->unlock_dialogue("chats/zozeda_late");
    sm->mark_read("chats/zozeda_late");
    gs->set_game_time("01:00");
    sm->unlock_dialogue("chats/urgent");
    gs->set_game_time("02:00");
    auto changed = record(sm, &StoryManager::queue_changed);

    // Ages wrap at midnight: 23:00 to 02:00 is 3 hours, not minus 21, and 01:00 to 02:00 is 1
    // hour.
    sm->clear_expired(4);  // 3 hours and 1 hour: nothing
    EXPECT_EQ(sm->get_pending().size(), 3);
    EXPECT_EQ(changed->size(), 0);

    // The limit is inclusive: vivav_cafe is exactly 3 hours old and goes. zozeda_late is just as
    // old but was marked read.
    sm->clear_expired(3);
    EXPECT_EQ(pending_ids(), (QStringList{"chats/urgent", "chats/zozeda_late"}));  // the read one stays
    EXPECT_EQ(var("expired:chats/vivav_cafe"), json::value(true));
    EXPECT_TRUE(var("expired:chats/zozeda_late").is_null());
    // A single change is announced, and the call above that removed nothing announced none.
    EXPECT_EQ(changed->size(), 1);
}
