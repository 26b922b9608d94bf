#pragma once

#include "platform/audio_backend.h"

#include <QString>

// Shared operations of the inline audio rows (chat bubbles, narration blocks, the audio
// inspector): the one record of which row's player is playing, so that starting one sound
// stops the previous one; playback times as m:ss; lengths and seeking. The record is held
// by the current engine and only refers to players: nothing here creates or frees one.
// Players that never register (the gallery preview's, the sound manager's) are untouched.
class AudioPlayback {
public:
    // Makes the player the active one, stopping another active player that still exists.
    static void register_active(AudioStreamPlayer* player);
    // Forgets the player when it is the active one.
    static void clear_active(AudioStreamPlayer* player);
    static AudioStreamPlayer* active_player();

    // "%d:%02d" of whole minutes (not limited to 59) and seconds; negative times are 0:00.
    static QString format_time(double seconds);
    // The stream's own length; 0 for no stream or an unknown length.
    static double stream_length(const AudioStream& stream);
    // 0 for a missing player; else its position.
    static double player_position(const AudioStreamPlayer* player);
    // 0 for a missing player; else the length of its stream.
    static double player_length(const AudioStreamPlayer* player);
    // Seeks within [0, length] when the length is known, else to max(0, seconds).
    static void seek_player(AudioStreamPlayer* player, double seconds);
};
