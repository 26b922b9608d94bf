/*
 * Runs the Qt sound backend against a small generated WAV file, through both one-shot effects and
 * a controllable player. What is checked holds with or without an output device: return values,
 * player state and elapsed time, not audible sound.
 */
#include "platform/qt_audio_backend.h"

#include "support/sample_media.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

// Whatever the machine's sound hardware, the real backend neither fails nor blocks: without
// an output device it stays silent, with one it plays asynchronously.
TEST(QtAudioBackend, PlaysOrStaysSilentWithoutBlocking) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/blip.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav_bytes(8000, 800));
    file.close();

    QtAudioBackend backend;
    EXPECT_TRUE(backend.has_bus("SFX"));
    EXPECT_TRUE(backend.has_bus("Master"));
    EXPECT_FALSE(backend.has_bus("Voice"));
    EXPECT_EQ(backend.sfx_bus(), "SFX");

    // Times every playback call below and the event processing at the end; the generous limit
    // catches a call that waits, not a slow machine.
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(backend.play_sfx(path, -6.0));
    EXPECT_FALSE(backend.play_sfx(dir.path() + QStringLiteral("/missing.wav")));
    EXPECT_FALSE(backend.play_sfx(QString()));

    std::unique_ptr<AudioStreamPlayer> player(backend.create_player(nullptr));
    player->set_stream(AudioStream{path, 0.1, true});
    player->set_volume_db(-10.0);
    player->play(0.0);
    EXPECT_TRUE(player->is_playing());
    player->seek_s(0.05);
    player->stop();
    EXPECT_FALSE(player->is_playing());
    // The length is the one given with the stream, and it stays readable after stop().
    EXPECT_DOUBLE_EQ(player->length_s(), 0.1);
    QCoreApplication::processEvents();
    EXPECT_LT(took.elapsed(), 5000);
}

TEST(QtAudioBackend, DecibelsBecomeLinearAmplitude) {
    EXPECT_FLOAT_EQ(QtAudioBackend::linear_volume(0.0), 1.0f);
    // Amplitude is 10^(dB/20), so -6 dB gives about 0.501 and -20 dB gives 0.1.
    EXPECT_NEAR(QtAudioBackend::linear_volume(-6.0), 0.501, 0.001);
    EXPECT_NEAR(QtAudioBackend::linear_volume(-20.0), 0.1, 0.0001);
    // By the formula +12 dB would be about 3.98; gains above 0 dB are capped at full volume.
    EXPECT_FLOAT_EQ(QtAudioBackend::linear_volume(12.0), 1.0f);
}
