/*
 * Players keep their own playback state and call counts, and the backend hands them out and
 * remembers them. Nothing advances by itself: a test ends a stream with finish() or fail().
 */
#include "support/recording_audio_backend.h"

void RecordingPlayer::play(double from_s) {
    ++play_count;
    _playing = true;
    _position_s = from_s;
}

void RecordingPlayer::stop() {
    ++stop_count;
    _playing = false;
}

void RecordingPlayer::finish() {
    _playing = false;
    _position_s = 0.0;
    emit finished();
}

void RecordingPlayer::fail() {
    _playing = false;
    emit failed();
}

AudioStreamPlayer* RecordingAudioBackend::create_player(QObject* parent) {
    auto* player = new RecordingPlayer(parent);
    players.append(player);
    return player;
}

QList<RecordingPlayer*> RecordingAudioBackend::live_players() const {
    QList<RecordingPlayer*> out;
    for (const auto& p : players) {
        // An entry turns null once its player is deleted, so `players` keeps its length and only
        // this list shrinks.
        if (p) out << p.data();
    }
    return out;
}

RecordingAudioBackend* RecordingAudioBackend::install(Engine& engine) {
    auto owned = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* backend = owned.get();
    engine.set_audio_backend(std::move(owned));
    return backend;
}
