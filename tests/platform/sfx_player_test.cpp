/*
 * Checks which file, volume and bus a sound request ends up with. SfxPlayer resolves the path
 * under the packaged root and hands the sound to the engine's audio backend, which here is a
 * recorder that keeps a list of one-shots. The tests read that list instead of listening. A
 * request that cannot be played returns false and logs nothing.
 */
#include "platform/sfx_player.h"

#include "support/log_capture.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

class SfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine has to exist before the recorder can be installed into it. The sound files
        // hold only four bytes, which is enough because the recorder is judged by the requests it
        // receives.
        engine = roots.make_engine();
        audio = RecordingAudioBackend::install(*engine);
        roots.write_packaged("assets/free/global/sfx/notif_soft.ogg", "OggS");
        roots.write_packaged("assets/free/global/sfx/tap.ogg", "OggS");
    }
    QString file(const char* relative) const { return roots.packaged() + QChar(u'/') + QLatin1String(relative); }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    // A plain pointer that the fixture never deletes; use it only while the engine lives.
    RecordingAudioBackend* audio = nullptr;
};

}  // namespace

TEST_F(SfxTest, EverySoundPlaysOnceOnTheSfxBus) {
    LogCapture log;
    EXPECT_TRUE(SfxPlayer::play_notif_pop());
    EXPECT_TRUE(SfxPlayer::play("res://assets/free/global/sfx/tap.ogg", -3.0));
    EXPECT_TRUE(SfxPlayer::play("assets/free/global/sfx/tap.ogg"));
    // Sounds overlap freely: one player each.
    ASSERT_EQ(audio->one_shots.size(), 3);
    EXPECT_EQ(audio->one_shots[0].path, file(SfxPlayer::NOTIF_POP_PATH));
    EXPECT_DOUBLE_EQ(audio->one_shots[0].volume_db, SfxPlayer::DEFAULT_VOLUME_DB);
    EXPECT_EQ(audio->one_shots[1].path, file("assets/free/global/sfx/tap.ogg"));
    EXPECT_DOUBLE_EQ(audio->one_shots[1].volume_db, -3.0);
    for (const auto& shot : audio->one_shots) EXPECT_EQ(shot.bus, "SFX");
    EXPECT_EQ(log.lines().size(), 0);
}

TEST_F(SfxTest, FallsBackToMasterWithoutAnSfxBus) {
    // Takes SFX off the recorder's bus list, so the player has to choose another.
    audio->buses = {QStringLiteral("Master")};
    EXPECT_TRUE(SfxPlayer::play("assets/free/global/sfx/tap.ogg"));
    ASSERT_EQ(audio->one_shots.size(), 1);
    EXPECT_EQ(audio->one_shots[0].bus, "Master");
}

TEST_F(SfxTest, EmptyMissingOrUnsafePathsPlayNothingSilently) {
    LogCapture log;
    // The list also holds a path of blanks and the existing sfx folder, which is no playable file.
    for (const char* path : {"", "  ", "assets/free/global/sfx/none.ogg", "assets/free/global/sfx", "../outside.ogg",
                             "/etc/passwd", "res://../outside.ogg"}) {
        EXPECT_FALSE(SfxPlayer::play(QLatin1String(path))) << path;
    }
    EXPECT_TRUE(audio->one_shots.isEmpty());
    EXPECT_EQ(log.lines().size(), 0);
    SfxPlayer::play_haptic();  // not a handheld: nothing
}

// Uses plain TEST instead of the fixture, so no engine is made for it.
TEST(SfxWithoutEngine, PlaysNothing) {
    EXPECT_FALSE(SfxPlayer::play(QString::fromLatin1(SfxPlayer::NOTIF_POP_PATH)));
}
