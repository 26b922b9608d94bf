/*
 * Plays sounds through QMediaPlayer objects in two ways. play_one_shot builds a throwaway player
 * that is deleted at the end of the sound, on an error or at a time limit. create_player hands out
 * a stream player that can be given its stream, volume and position before any media player
 * exists; it stores them, and ensure_player carries stream and volume into the Qt objects once a
 * device is present. Bus names are only stored or checked and do not change the sound.
 */
#include "platform/qt_audio_backend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A streamed player over QMediaPlayer. The media player is made on the first play, and
// only when an output device exists.
class QtStreamPlayer : public AudioStreamPlayer {
public:
    using AudioStreamPlayer::AudioStreamPlayer;

    void set_stream(const AudioStream& stream) override {
        _stream = stream;
        _position_s = 0.0;
        // Before the first play there is nothing to load into; ensure_player applies the stored
        // stream later.
        if (_player) apply_source();
    }
    AudioStream stream() const override { return _stream; }

    void set_volume_db(double volume_db) override {
        _volume_db = volume_db;
        if (_output) _output->setVolume(QtAudioBackend::linear_volume(volume_db));
    }
    double volume_db() const override { return _volume_db; }
    void set_bus(const QString& bus) override { _bus = bus; }
    QString bus() const override { return _bus; }

    void play(double from_s) override {
        if (!_stream.is_valid()) return;
        // Set before the device check, so without a device the player counts as playing until
        // stop(), as no end event can arrive.
        _playing = true;
        _position_s = std::max(0.0, from_s);
        if (!ensure_player()) return;
        // Qt counts in milliseconds: 1.5 s becomes 1500.
        _player->setPosition(qint64(_position_s * 1000.0));
        _player->play();
    }

    void stop() override {
        _playing = false;
        if (_player) _player->stop();
    }

    bool is_playing() const override { return _playing; }

    // Without a media player this is the last requested position, which does not advance.
    double position_s() const override { return _player ? double(_player->position()) / 1000.0 : _position_s; }

    void seek_s(double position_s) override {
        _position_s = std::max(0.0, position_s);
        if (_player) _player->setPosition(qint64(_position_s * 1000.0));
    }

    double length_s() const override {
        // A length given with the stream wins, because Qt may know the duration only after loading
        // the file.
        if (_stream.length_s > 0.0) return _stream.length_s;
        return _player ? double(_player->duration()) / 1000.0 : 0.0;
    }

private:
    bool ensure_player() {
        if (_player) return true;
        // Checked again on each play until a player exists, so a device plugged in later is picked
        // up by the next play().
        if (!QtAudioBackend::has_output_device()) return false;
        _player = new QMediaPlayer(this);
        // The output is a child of the player and the player a child of this object, so all three
        // go together.
        _output = new QAudioOutput(_player);
        _output->setVolume(QtAudioBackend::linear_volume(_volume_db));
        _player->setAudioOutput(_output);
        connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia) {
                // Cleared before the signal, so that a handler already sees is_playing() as false
                // and can start the next sound.
                _playing = false;
                emit finished();
            } else if (status == QMediaPlayer::InvalidMedia) {
                fail();
            }
        });
        connect(_player, &QMediaPlayer::errorOccurred, this, [this] { fail(); });
        apply_source();
        return true;
    }

    // Reported once per source: InvalidMedia and the error signal both arrive for one file.
    void fail() {
        _playing = false;
        if (_failed) return;
        _failed = true;
        emit failed();
    }

    void apply_source() {
        // A new source may report its own failure, even after the previous one failed.
        _failed = false;
        _player->setLoops(_stream.loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
        _player->setSource(_stream.is_valid() ? QUrl::fromLocalFile(_stream.path) : QUrl());
    }

    AudioStream _stream;
    double _volume_db = 0.0;
    QString _bus = QString::fromLatin1(AudioBackend::MASTER_BUS);
    bool _playing = false;
    bool _failed = false;
    double _position_s = 0.0;
    QMediaPlayer* _player = nullptr;
    QAudioOutput* _output = nullptr;
};

}  // namespace

QtAudioBackend::QtAudioBackend(QObject* parent) : QObject(parent) {}

bool QtAudioBackend::has_output_device() { return !QMediaDevices::defaultAudioOutput().isNull(); }

float QtAudioBackend::linear_volume(double volume_db) {
    // 0 dB gives 1.0, -20 dB gives 0.1, and +6 dB would give about 2.0 but is held at 1.0.
    return float(std::clamp(std::pow(10.0, volume_db / 20.0), 0.0, 1.0));
}

bool QtAudioBackend::has_bus(const QString& bus) const {
    return bus == QLatin1String(MASTER_BUS) || bus == QLatin1String(SFX_BUS);
}

void QtAudioBackend::play_one_shot(const QString& path, const QString& bus, double volume_db) {
    Q_UNUSED(bus);
    if (path.isEmpty() || !has_output_device()) return;
    // A child of the backend, so destroying the backend also cuts off sounds still playing.
    auto* player = new QMediaPlayer(this);
    auto* output = new QAudioOutput(player);
    output->setVolume(linear_volume(volume_db));
    player->setAudioOutput(output);
    connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) player->deleteLater();
    });
    connect(player, &QMediaPlayer::errorOccurred, player, [player] { player->deleteLater(); });
    // With the player as context object, the timer does nothing once the player is gone. Several
    // of these paths may fire for one sound, which is fine because repeated deleteLater calls
    // delete only once.
    QTimer::singleShot(ONE_SHOT_LIMIT_MS, player, [player] { player->deleteLater(); });
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
}

AudioStreamPlayer* QtAudioBackend::create_player(QObject* parent) { return new QtStreamPlayer(parent); }
