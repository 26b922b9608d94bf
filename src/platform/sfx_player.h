#pragma once

#include <QString>

// One-shot sounds: the sound manager's short sounds, the push banner's entrance, the
// visual-novel stage's effects. Each sound plays once on a player of its own, through the
// engine's audio backend (on its "SFX" bus, else "Master"), which frees the player when
// the sound ends; sounds overlap freely.
class SfxPlayer {
public:
    static constexpr double DEFAULT_VOLUME_DB = -6.0;
    static constexpr int HAPTIC_MS = 100;
    static constexpr const char* NOTIF_POP_PATH = "assets/free/global/sfx/notif_soft.ogg";

    // Plays a packaged sound file once ("res://" prefix optional). Nothing happens, and
    // nothing is logged, for an empty path, a path that leaves the packaged root or names
    // no file there, without an application object or without an engine. Returns whether
    // the sound was started.
    static bool play(const QString& path, double volume_db = DEFAULT_VOLUME_DB);
    static bool play_notif_pop();
    // Vibrates a handheld device for HAPTIC_MS; does nothing on other platforms.
    static void play_haptic();

    // The packaged file a path names, or "" when it is unsafe or missing.
    static QString resolve(const QString& path);
};
