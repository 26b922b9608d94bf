// The steps the started engine's singletons run for each other: the runner's story events
// reach the story manager, the chat-visibility and spy rules come from their content
// helpers, and GameState's loads, switches and jumps reach the runner, the story manager
// and the notifications.
#include "story_engine_fixture.h"

#include <QFile>

namespace {

// Reads results back from where the singletons leave them: GameState's records in memory, the
// story manager's pending list and the JSON files on disk.
class EngineWiringTest : public StoryEngineTest {
protected:
    void write_chat_file(const QString& stem, const QByteArray& json) {
        roots.write_packaged("data/free/povs/deda/chats/" + stem + ".json", json);
    }
    json::object record_of(const QString& protagonist) const {
        return rec::object(gs->records(), rec::str(protagonist));
    }
    // Walks record, then dialogue_sessions, then the chat id; the record may come from memory or
    // from a save file, since both have the same shape.
    json::object session_in(const json::object& record, const QString& dialogue_id) const {
        return rec::object(rec::object(record, "dialogue_sessions"), rec::str(dialogue_id));
    }
    QStringList pending_ids() const {
        QStringList out;
        for (const auto& e : sm->get_pending()) out << e.dialogue_id;
        return out;
    }
    static json::object read_json(const QString& path) {
        QFile f(path);
        // A file that can't be opened yields an empty object, so a missing file shows up as a
        // failed expectation on its content.
        return f.open(QIODevice::ReadOnly) ? rec::parse_object(f.readAll().toStdString()) : json::object();
    }
};

}  // namespace

TEST_F(EngineWiringTest, AnUnlockEffectOfTheRunnerQueuesAndNotifiesThroughTheStoryManager) {
    auto unhandled = record(dm, &DialogueManager::effect_unhandled);
    dm->apply_effects(rec::parse(R"([{"action": "trigger_event", "event": "unlock_dialogue", "target": "chats/vivav_cafe"}])"));
    // An empty recording means the effect found its handler; the pending chat, the variable and
    // the notification below are that handler's results.
    EXPECT_TRUE(unhandled->isEmpty());
    EXPECT_EQ(pending_ids(), QStringList{"chats/vivav_cafe"});
    // The unlock variable holds the game time of the unlock, not a plain true as the forum
    // variables do.
    EXPECT_EQ(rec::text_of(gs->get_variable("dialogue_unlocked:chats/vivav_cafe")), "08:00");
    EXPECT_EQ(field_of(nm->get_notifications(), "body"), QStringList{"¿Un café?"});
}

TEST_F(EngineWiringTest, EffectsForAppsNotBuiltYetSetTheirVariablesAndAreNamedOncePerKind) {
    LogCapture log;
    dm->apply_effects(rec::parse(R"([
        {"action": "trigger_event", "event": "unlock_forum", "target": "board_a"},
        {"action": "trigger_event", "event": "unlock_forum", "target": "board_b"},
        {"action": "trigger_event", "event": "notify_email", "target": "mail_1"}])"));
    EXPECT_EQ(gs->get_variable("forum_unlocked:board_a"), json::value(true));
    EXPECT_EQ(gs->get_variable("forum_unlocked:board_b"), json::value(true));
    // Two unlock_forum effects with different targets give one line: the report goes by event
    // name, not by target.
    EXPECT_EQ(log.count("Engine: no app carries out the effect unlock_forum yet"), 1);
    EXPECT_EQ(log.count("Engine: no app carries out the effect notify_email yet"), 1);
    // An effect the engine carries out is not reported.
    dm->apply_effects(rec::parse(R"([{"action": "trigger_event", "event": "unlock_dialogue", "target": "chats/vivav_cafe"}])"));
    // Counts by the common start of the message: one line for unlock_forum and one for
    // notify_email make 2, so a 3 would mean unlock_dialogue was reported too.
    EXPECT_EQ(log.count("Engine: no app carries out the effect"), 2);
}

TEST_F(EngineWiringTest, PortalsAskTheDialogueContentWhetherTheirChatIsVisible) {
    write_chat_file("portals", R"({"nodes": {
        "p1": {"type": "portal", "chat": "chats/vivav_intro", "node": "bye", "next": "p2"},
        "p2": {"type": "portal", "chat": "chats/vivav_cafe", "node": "bye", "preview": "Baja ya"}}})");
    // p1 leads straight to p2, so this one call runs both portals and the clock needs no advance.
    dm->start_dialogue("chats/portals");
    // The starter chat is visible without an unlock stamp: nothing is unlocked for it.
    EXPECT_TRUE(gs->get_variable("portal_start_node:chats/vivav_intro").is_null());
    EXPECT_EQ(pending_ids(), QStringList{"chats/vivav_cafe"});
    EXPECT_EQ(rec::text_of(gs->get_variable("portal_start_node:chats/vivav_cafe")), "bye");
    // The portal's preview is the body here; the same chat unlocked by an effect without a preview
    // announces "¿Un café?".
    EXPECT_EQ(field_of(nm->get_notifications(), "body"), QStringList{"Baja ya"});
}

TEST_F(EngineWiringTest, ASwitchKeepsTheBackgroundChatResumableAndSwapsTheNotifications) {
    dm->start_dialogue("chats/vivav_cafe");
    sm->unlock_dialogue("chats/zozeda_late");
    // Both must hold before the switch: a chat to interrupt and a notification to put away, or the
    // checks after it would prove nothing.
    ASSERT_TRUE(dm->has_active());
    ASSERT_EQ(nm->get_total_count(), 1);

    gs->switch_protagonist("alba");
    EXPECT_FALSE(dm->has_active());
    // The fallback true makes a missing session fail too. A switch leaves the session open,
    // whereas a load ends it.
    EXPECT_FALSE(rec::flag(session_in(record_of("deda"), "chats/vivav_cafe"), "ended", true));
    EXPECT_TRUE(sm->get_pending().isEmpty());
    EXPECT_EQ(nm->get_total_count(), 0);
    // The switch wrote deda's list to file before emptying memory, which lets the switch back
    // restore it below.
    EXPECT_EQ(rec::array(read_json(NotificationManager::file_path("deda")), "notifications").size(), 1u);

    gs->switch_protagonist("deda");
    EXPECT_EQ(field_of(nm->get_notifications(), "dialogue_id"), QStringList{"chats/zozeda_late"});
}

TEST_F(EngineWiringTest, ALoadEndsTheRunningChatIntoTheOldRecordsAndReadsTheLoadedNotifications) {
    // Slot 1 holds alba as the current protagonist; the switch back writes her notifications.
    gs->switch_protagonist("alba");
    nm->add_notification("messaging", "chats/a", "vivav", "Vivav", "Guardada");
    ASSERT_TRUE(gs->save_game(1));
    gs->switch_protagonist("deda");
    dm->start_dialogue("chats/vivav_cafe");
    sm->unlock_dialogue("chats/zozeda_late");
    // Recording starts after the chat has begun, so the single entry expected below is the end
    // caused by load_game().
    auto ended = record(dm, &DialogueManager::dialogue_ended);

    ASSERT_TRUE(gs->load_game(1));
    EXPECT_FALSE(dm->has_active());
    EXPECT_EQ(ended->size(), 1);
    EXPECT_TRUE(sm->get_pending().isEmpty());
    // The runtime reset stored the session as ended into the autosave of the old records.
    const json::object autosaved = rec::object(read_json(GameState::save_path(0)), "data");
    EXPECT_TRUE(rec::flag(session_in(rec::object(autosaved, "deda"), "chats/vivav_cafe"), "ended"));
    EXPECT_EQ(gs->current_protagonist_id, "alba");
    // "Guardada" was added for alba; deda's zozeda_late notification, in the list until the load,
    // must not remain beside it.
    EXPECT_EQ(field_of(nm->get_notifications(), "body"), QStringList{"Guardada"});
}

TEST_F(EngineWiringTest, AJumpIsAnnouncedByTheRunner) {
    write_chat_file("steps", R"({"nodes": {
        "a": {"type": "choice", "checkpoint": true, "options": [{"text": "sí", "next": "b"}]},
        "b": {"sender": "vivav", "text": "vale", "next": "c"},
        "c": {"type": "choice", "checkpoint": true, "options": [{"text": "fin", "next": "d"}]},
        "d": {"sender": "vivav", "text": "adiós"}}})");
    // Nothing advances the clock in this test: at this chat speed, choose(0) must get past message
    // b and stop at choice c on its own.
    gs->set_variable("settings:chat_speed", json::string("extra"));
    FakeMessagingApp app;
    app.chat = "chats/steps";
    dm->start_dialogue("chats/steps");
    dm->choose(0);
    ASSERT_EQ(dm->get_active_node(), "c");
    auto rewound = record(dm, &DialogueManager::rewound);

    ASSERT_TRUE(gs->jump_to_dialogue_node("chats/steps", "b"));
    ASSERT_EQ(rewound->size(), 1);
    EXPECT_EQ(std::get<0>((*rewound)[0]), "chats/steps");
    EXPECT_EQ(std::get<1>((*rewound)[0]), "b");
    // c was waiting for an answer when the jump came, so it isn't among the completed nodes.
    EXPECT_EQ(gs->get_completed_node_ids("chats/steps"), (QStringList{"a", "b"}));
}

// A fresh start with a story start that begins by itself: on the next frame the story
// manager unlocks the chat and the runner plays it.
TEST(EngineStoryStart, AFreshStartBeginsTheConfiguredChat) {
    TestRoots roots;
    roots.write_packaged("data/free/config/protagonists.json", R"({"default_protagonist": "deda", "protagonists": {
        "deda": {"story_start": {"kind": "dialogue", "target": "vivav_intro", "auto_begin": true}}}})");
    roots.write_packaged("data/free/characters/vivav.json", R"({"display_name": "Vivav"})");
    roots.write_packaged("data/free/povs/deda/chats/vivav_intro.json", R"({"meta": {"character": "vivav"}, "nodes": {
        "open": {"sender": "vivav", "text": "Hola", "delay": 600}}})");
    auto engine = roots.make_engine(true);
    RecordingAudioBackend::install(*engine);
    engine->start();
    EXPECT_FALSE(engine->dialogue_manager()->has_active());
    engine->clock()->advance(20);
    // The configured target is the bare vivav_intro; the runner knows the chat as
    // chats/vivav_intro.
    EXPECT_EQ(engine->dialogue_manager()->get_active_id(), "chats/vivav_intro");
    ASSERT_EQ(engine->story_manager()->get_pending().size(), 1);
    EXPECT_EQ(rec::text_of(engine->game_state()->get_variable("timeline:main_chat")), "chats/vivav_intro");
}
