#pragma once

#include "engine/engine.h"
#include "platform/audio_backend.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

// A streamed player that plays nothing and records what it was told. finish() stands in for
// the stream reaching its end.
class RecordingPlayer : public AudioStreamPlayer {
    Q_OBJECT
public:
    using AudioStreamPlayer::AudioStreamPlayer;

    void set_stream(const AudioStream& stream) override { _stream = stream; }
    AudioStream stream() const override { return _stream; }
    void set_volume_db(double volume_db) override { _volume_db = volume_db; }
    double volume_db() const override { return _volume_db; }
    void set_bus(const QString& bus) override { _bus = bus; }
    QString bus() const override { return _bus; }
    void play(double from_s) override;
    void stop() override;
    bool is_playing() const override { return _playing; }
    double position_s() const override { return _position_s; }
    void seek_s(double position_s) override { _position_s = position_s; }
    double length_s() const override { return _known_length_s; }

    // Test controls.
    void finish();
    // Stands in for a file that does not decode.
    void fail();
    void set_known_length(double seconds) { _known_length_s = seconds; }

    int play_count = 0;
    int stop_count = 0;

private:
    AudioStream _stream;
    double _volume_db = 0.0;
    QString _bus = QStringLiteral("Master");
    bool _playing = false;
    double _position_s = 0.0;
    double _known_length_s = 0.0;
};

// The audio backend of the tests: records one-shots and hands out recording players.
class RecordingAudioBackend : public AudioBackend {
public:
    struct OneShot {
        QString path;
        QString bus;
        double volume_db = 0.0;
    };

    // Makes one the engine's audio output; the engine owns it.
    static RecordingAudioBackend* install(Engine& engine);

    bool has_bus(const QString& bus) const override { return buses.contains(bus); }
    void play_one_shot(const QString& path, const QString& bus, double volume_db) override {
        one_shots.append(OneShot{path, bus, volume_db});
    }
    AudioStreamPlayer* create_player(QObject* parent) override;

    // The live players made so far, in creation order.
    QList<RecordingPlayer*> live_players() const;

    QStringList buses{QStringLiteral("Master"), QStringLiteral("SFX")};
    QList<OneShot> one_shots;
    QList<QPointer<RecordingPlayer>> players;
};
