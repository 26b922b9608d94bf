/*
 * Checks the stage's links to the rest of the engine by playing small scenes and looking at the
 * services afterwards. One test follows conditions and effects into the game state and the
 * dialogue manager's signal; the other follows music and sound effects into the sound manager and
 * a recording audio backend. The backend is installed during setup, before a scene plays, so the
 * test can inspect players and one-shot sounds.
 */
#include "vn_fixture.h"

#include "core/dialogue_manager.h"
#include "engine/sound_manager.h"
#include "support/recording_audio_backend.h"

#include <QPushButton>

namespace {

using Finished = QPair<QString, QString>;

// The stage reaches the story and sound services of the engine, not copies of their rules.
class VNWiringTest : public VNFixture {
protected:
    void SetUp() override {
        VNFixture::SetUp();
        audio = RecordingAudioBackend::install(*engine);
    }
    // Set afresh by SetUp for each test and not deleted here.
    RecordingAudioBackend* audio = nullptr;
};

TEST_F(VNWiringTest, ConditionsAndEffectsAreTheRunnersOwn) {
    // With trust at 3, "trust < 2" fails and "trust >= 3" just holds, so High is the one option
    // left.
    Engine::game_state()->set_variable("trust", json::value(3));
    scene("pick", R"({"nodes": {
        "q": {"type": "choice", "effects": [{"action": "set_global_offset", "app": "zizodu", "offset": 4}],
              "options": [
                {"text": "Low", "condition": "trust < 2", "next": "low"},
                {"text": "High", "condition": "trust >= 3", "next": "high",
                 "effects": [{"action": "trigger_event", "event": "vn_test_event", "target": "t1"}]}]},
        "low": {"type": "end", "ending_id": "low"},
        "high": {"type": "end", "ending_id": "high"}}})");
    QStringList events;
    // Connected before play so that no event is missed. The lambda holds the local list by
    // reference, so the list must outlive the emissions.
    QObject::connect(Engine::dialogue_manager(), &DialogueManager::event_triggered, &context,
                     [&events](const QString& event, const QString& target) { events << event + ":" + target; });
    ASSERT_TRUE(play("pick"));
    frames(1);
    // Comparisons are read by the runner's condition rules (a bare-key test would hide both).
    const auto buttons = stage()->choice_buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "High");
    // The node's own effects have run by the time its options are offered; the option's event
    // follows only after the click.
    EXPECT_EQ(Engine::game_state()->get_global_offset("zizodu"), 4);
    buttons[0]->click();
    frames(2);
    EXPECT_EQ(finished, (QList<Finished>{{"pick", "high"}}));
    EXPECT_EQ(events, QStringList{"vn_test_event:t1"});
}

TEST_F(VNWiringTest, MusicGoesThroughTheSoundManagerAndSoundsThroughThePlayer) {
    // Four bytes are enough for each file, because the test checks which reference and path get
    // played and not how they sound.
    roots.write_packaged("assets/free/vn/loop.ogg", "OggS");
    roots.write_packaged("assets/free/vn/knock.ogg", "OggS");
    roots.write_packaged("data/free/config/asset_manifest.json", R"({"assets": {
        "loop": {"file": "vn/loop.ogg", "media_type": "audio"},
        "knock": {"file": "vn/knock.ogg", "media_type": "audio"}}})");
    scene("noise", R"({"nodes": {
        "m": {"type": "music", "media": "asset:loop", "next": "k"},
        "k": {"type": "sfx", "media": "asset:knock", "next": "s"},
        "s": {"type": "say", "text": "hola", "next": "e"},
        "e": {"type": "end", "ending_id": "done"}}})");
    ASSERT_TRUE(play("noise"));
    // One frame carries the walk through the music and sfx nodes to the line, which waits for a
    // tap.
    frames(1);
    SoundManager* sound = Engine::sound_manager();
    EXPECT_EQ(sound->music_ref(), "asset:loop");
    // Music holds a live player, while the knock is recorded apart as a one-shot, hence one entry
    // in each list.
    ASSERT_EQ(audio->live_players().size(), 1);
    EXPECT_TRUE(audio->live_players()[0]->is_playing());
    ASSERT_EQ(audio->one_shots.size(), 1);
    EXPECT_TRUE(audio->one_shots[0].path.endsWith("assets/free/vn/knock.ogg")) << qPrintable(audio->one_shots[0].path);

    // The scene's end stops its music.
    for (int i = 0; i < 4 && finished.isEmpty(); ++i) {
        // One tap ends the reveal and the next releases the line. The loop stops at the first
        // finished report, and four rounds bound it if none comes.
        stage()->handle_advance_intent();
        frames(2);
    }
    EXPECT_EQ(finished, (QList<Finished>{{"noise", "done"}}));
    EXPECT_EQ(sound->music_ref(), "");
}

}  // namespace
