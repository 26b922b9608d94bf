/*
 * Keeps one registered player as the active one and does the time arithmetic for audio rows. The
 * register, clear and query calls share a record attached to the current engine; without it they
 * do nothing or return null. Seeking relies on player_length, which in turn asks stream_length
 * first.
 */
#include "content/audio_playback.h"

#include "platform/platform_context.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The active inline player of the current engine.
class ActiveAudio : public QObject {
public:
    using QObject::QObject;
    // A QPointer turns null when its player is deleted, so the record never holds a dangling
    // pointer.
    QPointer<AudioStreamPlayer> player;
};

ActiveAudio* active_record() { return PlatformContext::attachment<ActiveAudio>("ActiveAudioPlayback"); }

}  // namespace

void AudioPlayback::register_active(AudioStreamPlayer* player) {
    if (!player) return;
    ActiveAudio* record = active_record();
    if (!record) return;
    AudioStreamPlayer* previous = record->player.data();
    // Registering the active player again must not stop it, hence the comparison.
    if (previous && previous != player) previous->stop();
    record->player = player;
}

void AudioPlayback::clear_active(AudioStreamPlayer* player) {
    ActiveAudio* record = active_record();
    if (!record || !player) return;
    // A late call from a player that has already been replaced leaves the newer one in place.
    if (record->player.data() == player) record->player.clear();
}

AudioStreamPlayer* AudioPlayback::active_player() {
    ActiveAudio* record = active_record();
    return record ? record->player.data() : nullptr;
}

QString AudioPlayback::format_time(double seconds) {
    // Converting NaN or infinity to an integer is undefined, so both become 0. A time of 125.9 is
    // cut to 125 and shown as 2:05.
    const double truncated = std::isfinite(seconds) ? std::trunc(seconds) : 0.0;
    const qint64 t = std::max<qint64>(0, qint64(truncated));
    return QString::asprintf("%lld:%02lld", t / 60, t % 60);
}

double AudioPlayback::stream_length(const AudioStream& stream) {
    if (!stream.is_valid()) return 0.0;
    return std::max(0.0, stream.length_s);
}

double AudioPlayback::player_position(const AudioStreamPlayer* player) { return player ? player->position_s() : 0.0; }

double AudioPlayback::player_length(const AudioStreamPlayer* player) {
    if (!player) return 0.0;
    const double own = stream_length(player->stream());
    // The player's own length is the fallback when its stream has none.
    return own > 0.0 ? own : std::max(0.0, player->length_s());
}

void AudioPlayback::seek_player(AudioStreamPlayer* player, double seconds) {
    if (!player) return;
    const double length = player_length(player);
    const double target = length > 0.0 ? std::clamp(seconds, 0.0, length) : std::max(0.0, seconds);
    player->seek_s(target);
}
