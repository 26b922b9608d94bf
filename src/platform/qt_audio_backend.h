#pragma once

#include "platform/audio_backend.h"

#include <QObject>

// The audio backend on Qt Multimedia: every player is a QMediaPlayer with a QAudioOutput on
// the default output device. Both buses ("Master", "SFX") play on that device. Without an
// output device nothing is created and every sound is silently skipped; streamed players
// then keep their state (playing, position) without producing sound.
class QtAudioBackend : public QObject, public AudioBackend {
    Q_OBJECT
public:
    // After this long a one-shot player is freed even when it never reported its end.
    static constexpr int ONE_SHOT_LIMIT_MS = 60000;

    explicit QtAudioBackend(QObject* parent = nullptr);

    bool has_bus(const QString& bus) const override;
    void play_one_shot(const QString& path, const QString& bus, double volume_db) override;
    AudioStreamPlayer* create_player(QObject* parent) override;

    // Whether the machine has an audio output device right now.
    static bool has_output_device();
    // Decibels to the linear amplitude factor Qt's outputs take.
    static float linear_volume(double volume_db);
};
