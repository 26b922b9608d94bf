// The sample story's moving-day chat: two checkpoints around a choice, played by the runner
// and then rewound and jumped through on the packaged sample data.
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "support/log_capture.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

const QString CHAT = QStringLiteral("chats/vivav_mudanza");

class SampleSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = roots.make_sample_engine();
        RecordingAudioBackend::install(*engine);
        engine->start();
        gs = engine->game_state();
        dm = engine->dialogue_manager();
        QObject::connect(dm, &DialogueManager::choice_presented, &probe, [this] { ++choices; });
        QObject::connect(dm, &DialogueManager::dialogue_ended, &probe, [this](const QString& id) { ended << id; });
        MessagingFocus::register_viewing(CHAT);  // the player reads the chat: choices are offered
    }
    void TearDown() override { MessagingFocus::clear_pending(); }

    // Runs the clock until the runner offers a choice or ends the chat.
    void run_until_choice_or_end() {
        const int before = choices;
        for (int i = 0; i < 600 && choices == before && !ended.contains(CHAT); ++i) engine->clock()->advance(100);
    }
    // Plays the chat from its start, taking the option, to its end.
    void play(int option) {
        dm->start_dialogue(CHAT, true);
        run_until_choice_or_end();
        ASSERT_TRUE(dm->has_active());
        ASSERT_EQ(dm->get_active_node(), "decision");
        dm->choose(option);
        run_until_choice_or_end();
        ASSERT_TRUE(ended.contains(CHAT));
    }
    QStringList checkpoint_nodes() const {
        QStringList nodes;
        for (const auto& cp : gs->get_checkpoints()) {
            if (rec::text(cp.as_object(), "dialogue") == CHAT) nodes << rec::text(cp.as_object(), "node");
        }
        return nodes;
    }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    GameState* gs = nullptr;
    DialogueManager* dm = nullptr;
    QObject probe;
    int choices = 0;
    QStringList ended;
};

TEST_F(SampleSavesTest, TheCafeChatUnlocksTheChatWhichHasItsEnglishVariant) {
    const json::object cafe = engine->content_loader()->load_dialogue("chats/vivav_cafe", "deda");
    QStringList unlocked;
    for (const auto& e : rec::array(rec::object(rec::object(cafe, "nodes"), "fin"), "effects")) {
        if (rec::text(e.as_object(), "event") == "unlock_dialogue") unlocked << rec::text(e.as_object(), "target");
    }
    EXPECT_EQ(unlocked, QStringList{CHAT});
    const auto text_of = [this](const char* node) {
        const json::object chat = engine->content_loader()->load_dialogue(CHAT, "deda");
        return rec::text(rec::object(rec::object(chat, "nodes"), node), "text");
    };
    EXPECT_EQ(text_of("lampara"), "Hecho. Ya solo queda la lámpara.");
    engine->i18n()->set_language("en");
    EXPECT_EQ(text_of("lampara"), "Done. Only the lamp left.");
}

TEST_F(SampleSavesTest, RewindAndJumpThroughBothBranches) {
    LogCapture log;
    play(1);  // "bring it up"
    EXPECT_EQ(checkpoint_nodes(), (QStringList{"caja_fotos", "lampara"}));
    EXPECT_EQ(gs->get_variable("mudanza_fotos"), json::value("casa"));
    EXPECT_EQ(gs->get_choice_taken(CHAT, "decision"), "yo_casa");
    EXPECT_TRUE(gs->get_completed_node_ids(CHAT).contains("despedida"));

    // Back to the checkpoint before the choice: the choice and its effect are undone.
    const json::object cp = gs->rewind_last_checkpoint();
    EXPECT_EQ(rec::text(cp, "node"), "caja_fotos");
    EXPECT_EQ(checkpoint_nodes(), QStringList{"caja_fotos"});
    EXPECT_EQ(gs->get_completed_node_ids(CHAT), (QStringList{"cajas", "caja_fotos"}));
    EXPECT_EQ(gs->get_variable("mudanza_fotos", json::value("unset")), json::value("unset"));
    // The snapshot is taken as the node is entered, before its own time stamp moves the clock.
    EXPECT_EQ(gs->current_game_time, "18:10");

    // The other branch this time, played to the end.
    ended.clear();
    play(0);
    EXPECT_EQ(gs->get_variable("mudanza_fotos"), json::value("trastero"));
    EXPECT_EQ(checkpoint_nodes(), (QStringList{"caja_fotos", "lampara"}));
    EXPECT_FALSE(gs->get_completed_node_ids(CHAT).contains("casa"));

    // A jump to a node on the played path keeps the path's choice; one off it is refused.
    ASSERT_TRUE(gs->jump_to_dialogue_node(CHAT, "despedida"));
    EXPECT_EQ(gs->get_completed_node_ids(CHAT),
              (QStringList{"cajas", "caja_fotos", "decision", "yo_trastero", "trastero", "lampara", "despedida"}));
    EXPECT_EQ(gs->get_choice_taken(CHAT, "decision"), "yo_trastero");
    EXPECT_EQ(rec::text(gs->get_dialogue_session(CHAT), "node"), "despedida");
    // The clock reads the time the target shows, not the one saved before the checkpoint's node.
    EXPECT_EQ(gs->current_game_time, "19:00");
    const std::string before = rec::write_compact(gs->records());
    EXPECT_FALSE(gs->jump_to_dialogue_node(CHAT, "casa"));
    EXPECT_EQ(rec::write_compact(gs->records()), before);

    // A jump to the choice goes back to the first checkpoint and lets it be taken again.
    ASSERT_TRUE(gs->jump_to_dialogue_node(CHAT, "decision"));
    EXPECT_EQ(checkpoint_nodes(), QStringList{"caja_fotos"});
    EXPECT_EQ(gs->get_choice_taken(CHAT, "decision"), "");

    // The slot written by the jump loads back to the same place.
    ASSERT_TRUE(gs->load_game(0));
    EXPECT_EQ(checkpoint_nodes(), QStringList{"caja_fotos"});
    EXPECT_EQ(rec::text(gs->get_dialogue_session(CHAT), "node"), "decision");
    for (const QString& line : log.texts()) EXPECT_FALSE(line.startsWith("DialogueManager")) << line.toStdString();
}

}  // namespace
