#include "content/asset_content.h"
#include "engine/shell_services.h"
#include "engine/sound_manager.h"
#include "support/log_capture.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QObject>

namespace {

// It has to be a QObject as well as a ShellServices: the engine is given the same object twice,
// and the registration is expected to end when that object is destroyed.
class FakeShell : public QObject, public ShellServices {
public:
    QString current_app_id() const override { return app; }
    bool is_messaging_in_chat_view() const override { return in_chat_view; }
    bool is_messaging_viewing_chat(const QString& id) const override { return in_chat_view && id == chat; }
    void hide_bars_for(QObject*) override {}
    void release_bars_for(QObject*) override {}

    QString app;
    bool in_chat_view = false;
    QString chat;
};

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sound : {SoundManager::UI_CLICK_SOUND, SoundManager::SOFT_SOUND, SoundManager::ALERT_SOUND,
                                  SoundManager::TYPING_SOUND}) {
            roots.write_packaged(QLatin1String(sound), "sound");
        }
        // "lost" gets a manifest entry but no file below, so its reference is known and still
        // cannot be played.
        roots.write_packaged("data/free/config/asset_manifest.json",
                             R"({"assets": {"theme": {"file": "music/theme.ogg"}, "night": {"file": "music/night.ogg"},
                                 "lost": {"file": "music/lost.ogg"}}})");
        // "OggS" is the marker that opens an Ogg page; the zero bytes after it hold no music.
        roots.write_packaged("assets/free/music/theme.ogg", QByteArray("OggS") + QByteArray(40, '\0'));
        roots.write_packaged("assets/free/music/night.ogg", QByteArray("OggS") + QByteArray(40, '\0'));
        engine = roots.make_engine();
        audio = RecordingAudioBackend::install(*engine);
        sounds = engine->sound_manager();
    }
    QString path(const char* relative) const { return roots.packaged() + QChar(u'/') + QLatin1String(relative); }
    // Moves the manual clock to an absolute time in seconds.
    void at(double seconds) { engine->clock()->advance(qint64(seconds * 1000.0) - engine->clock()->now_ms()); }

    // Declared before the engine, so it is destroyed after it.
    TestRoots roots;
    std::unique_ptr<Engine> engine;
    RecordingAudioBackend* audio = nullptr;
    SoundManager* sounds = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, InterfaceSoundsUseTheirFilesVolumesAndTheEffectsBus) {
    sounds->play_ui_click();
    sounds->play_chat_message();
    sounds->play_typing();
    ASSERT_EQ(audio->one_shots.size(), 3);
    EXPECT_EQ(audio->one_shots[0].path, path(SoundManager::UI_CLICK_SOUND));
    EXPECT_EQ(audio->one_shots[0].volume_db, -6.0);
    EXPECT_EQ(audio->one_shots[1].path, path(SoundManager::SOFT_SOUND));
    EXPECT_EQ(audio->one_shots[1].volume_db, -12.0);
    EXPECT_EQ(audio->one_shots[2].path, path(SoundManager::TYPING_SOUND));
    EXPECT_EQ(audio->one_shots[2].volume_db, -15.0);
    for (const auto& shot : audio->one_shots) EXPECT_EQ(shot.bus, "SFX");

    // With no "SFX" bus in the list the sound goes to "Master" instead of being lost.
    audio->buses = {QStringLiteral("Master")};
    sounds->play_ui_click();
    EXPECT_EQ(audio->one_shots.last().bus, "Master");
}

TEST_F(SoundManagerTest, MissingSoundFilesPlayNothing) {
    // SetUp has already written this file and built the engine, so the empty list shows that a
    // file that vanishes later is noticed too.
    QFile::remove(path(SoundManager::UI_CLICK_SOUND));
    sounds->play_ui_click();
    EXPECT_TRUE(audio->one_shots.isEmpty());
}

TEST_F(SoundManagerTest, NotificationSoundsKeepATwoSecondGap) {
    at(1.0);
    sounds->play_notification("messaging");  // the first 2.0 s after start are silent
    EXPECT_TRUE(audio->one_shots.isEmpty());
    at(2.5);
    sounds->play_notification("messaging");
    at(4.0);
    sounds->play_notification("messaging");  // 1.5 s later: dropped, not delayed
    EXPECT_EQ(audio->one_shots.size(), 1);
    // The sound dropped at 4.0 must not restart the gap: counted from 2.5 this is 2.1 s and plays,
    // counted from 4.0 it would be 0.6 s and stay silent.
    at(4.6);
    sounds->play_notification("messaging");  // 2.1 s after the first sound
    EXPECT_EQ(audio->one_shots.size(), 2);
    at(20.0);
    EXPECT_EQ(audio->one_shots.size(), 2);
}

// The file depends on the app alone: zizodu, forums and spy use ALERT_SOUND, the other rows
// SOFT_SOUND. The volume falls from -6 to -12 dB when the shell shows the notifying app, but
// messaging counts as shown only in its chat view. Without a shell it stays at -6.
TEST_F(SoundManagerTest, NotificationSoundAndVolumeFollowTheAppAndWhatTheShellShows) {
    FakeShell shell;
    const struct {
        const char* app;
        bool with_shell;
        const char* shown_app;
        bool in_chat_view;
        const char* sound;
        double volume;
    } cases[] = {
        {"messaging", false, "", false, SoundManager::SOFT_SOUND, -6.0},
        {"messaging", true, "messaging", false, SoundManager::SOFT_SOUND, -6.0},  // list, not a chat
        {"messaging", true, "", true, SoundManager::SOFT_SOUND, -12.0},
        {"email", true, "email", false, SoundManager::SOFT_SOUND, -12.0},
        {"email", true, "zizodu", false, SoundManager::SOFT_SOUND, -6.0},
        {"zizodu", true, "zizodu", false, SoundManager::ALERT_SOUND, -12.0},
        {"zizodu", false, "zizodu", false, SoundManager::ALERT_SOUND, -6.0},
        {"forums", true, "", false, SoundManager::ALERT_SOUND, -6.0},
        {"spy", true, "spy", true, SoundManager::ALERT_SOUND, -12.0},
        {"weather", true, "", false, SoundManager::SOFT_SOUND, -6.0},
    };
    // 3.0 is past the silent first 2.0 s, and steps of exactly 2.0 show that the gap's limit
    // itself is enough for the next sound.
    double t = 3.0;
    for (const auto& c : cases) {
        shell.app = QLatin1String(c.shown_app);
        shell.in_chat_view = c.in_chat_view;
        engine->set_shell_services(c.with_shell ? &shell : nullptr, c.with_shell ? &shell : nullptr);
        at(t);
        t += 2.0;
        audio->one_shots.clear();
        sounds->play_notification(QLatin1String(c.app));
        ASSERT_EQ(audio->one_shots.size(), 1) << c.app;
        EXPECT_EQ(audio->one_shots[0].path, path(c.sound)) << c.app;
        EXPECT_EQ(audio->one_shots[0].volume_db, c.volume) << c.app << " shown " << c.shown_app;
    }
    engine->set_shell_services(nullptr, nullptr);
}

TEST_F(SoundManagerTest, ShellRegistrationEndsWithItsOwner) {
    auto shell = std::make_unique<FakeShell>();
    engine->set_shell_services(shell.get(), shell.get());
    EXPECT_EQ(Engine::shell_services(), shell.get());
    // Destroying the object is all that happens here; a registration that survived it would hand
    // out a dangling pointer.
    shell.reset();
    EXPECT_EQ(Engine::shell_services(), nullptr);
}

TEST_F(SoundManagerTest, MusicLoopsAndTheSameRefKeepsPlaying) {
    sounds->play_music(" asset:theme ");
    EXPECT_EQ(sounds->music_ref(), "asset:theme");
    auto* player = sounds->findChild<RecordingPlayer*>("VNMusic");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->is_playing());
    EXPECT_TRUE(player->stream().loop);
    EXPECT_EQ(player->volume_db(), -10.0);
    EXPECT_EQ(player->bus(), "Master");
    EXPECT_EQ(player->stream().path, roots.packaged() + "/assets/free/music/theme.ogg");

    // The ref equals the trimmed one from the first call, so neither a new player nor a second
    // start may follow.
    sounds->play_music("asset:theme");
    EXPECT_EQ(player->play_count, 1);
    EXPECT_EQ(audio->players.size(), 1);

    // A player that reports the end starts again from the beginning.
    player->finish();
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(player->play_count, 2);

    sounds->play_music("asset:night");
    // The old player is still read after the switch, yet the lookup by name on the next line must
    // already find the new one.
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(sounds->findChild<RecordingPlayer*>("VNMusic"), audio->players.last().data());
    EXPECT_EQ(sounds->music_ref(), "asset:night");

    // A blank ref acts as a stop.
    sounds->play_music("  ");
    EXPECT_EQ(sounds->music_ref(), "");
    EXPECT_EQ(sounds->findChild<RecordingPlayer*>("VNMusic"), nullptr);
    EXPECT_FALSE(audio->players.last()->is_playing());
}

TEST_F(SoundManagerTest, MissingMusicWarnsAndStopsWhatPlayed) {
    sounds->play_music("asset:theme");
    LogCapture log;
    sounds->play_music("asset:lost");
    EXPECT_EQ(log.count("SoundManager: vn music not found: asset:lost"), 1);
    EXPECT_EQ(sounds->music_ref(), "");
    EXPECT_EQ(sounds->findChild<RecordingPlayer*>("VNMusic"), nullptr);
    // This id is not in the manifest at all, unlike "lost", but gives the same warning.
    sounds->play_music("asset:unknown_id");
    EXPECT_EQ(log.count("SoundManager: vn music not found: asset:unknown_id"), 1);
    sounds->stop_music();
    // Only "theme" ever got a player: the two failed refs and the stop with nothing playing add
    // none.
    EXPECT_EQ(audio->players.size(), 1);
}

TEST(InterfaceSounds, ThePackagedSoundsAreAudioStreams) {
    TestRoots roots;
    const auto engine = roots.make_sample_engine();
    for (const char* sound : {SoundManager::UI_CLICK_SOUND, SoundManager::SOFT_SOUND, SoundManager::ALERT_SOUND,
                              SoundManager::TYPING_SOUND}) {
        EXPECT_TRUE(AssetContent::load_audio_stream(QStringLiteral("res://") + QLatin1String(sound)).is_valid()) << sound;
    }
    EXPECT_GT(AssetContent::load_audio_stream(QStringLiteral("res://") + QLatin1String(SoundManager::TYPING_SOUND)).length_s, 0.0);
}
