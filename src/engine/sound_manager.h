#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class AudioStreamPlayer;

// Plays the phone's own sounds: the interface click, the chat message and typing sounds,
// the notification sound of each app (at most one every 2.0 s, quieter when the player is
// already in that app) and the looping music of visual-novel scenes. Short sounds play once
// through SfxPlayer; the music has a player of the engine's audio backend, a child of the
// manager named "VNMusic".
class SoundManager : public QObject {
    Q_OBJECT
public:
    static constexpr double NORMAL_VOLUME_DB = -6.0;
    static constexpr double QUIET_VOLUME_DB = -12.0;
    static constexpr double TYPING_VOLUME_DB = -15.0;
    static constexpr double MUSIC_VOLUME_DB = -10.0;
    static constexpr double NOTIFICATION_GAP_S = 2.0;

    // Packaged interface sounds, relative to the packaged root.
    static constexpr const char* UI_CLICK_SOUND = "assets/free/global/sfx/ui_click.ogg";
    static constexpr const char* SOFT_SOUND = "assets/free/global/sfx/notif_soft.ogg";
    static constexpr const char* ALERT_SOUND = "assets/free/global/sfx/notif_alert.ogg";
    static constexpr const char* TYPING_SOUND = "assets/free/global/sfx/typing_tick.wav";
    static constexpr const char* MUSIC_PLAYER_NAME = "VNMusic";

    explicit SoundManager(QObject* parent = nullptr);
    void start();

    void play_ui_click();
    // The soft sound at the quiet volume, for a new message bubble.
    void play_chat_message();
    void play_typing();
    // The app's notification sound; dropped (not delayed) within 2.0 s of the last one.
    void play_notification(const QString& app_id);
    // Starts looping music; the same ref keeps playing, "" stops.
    void play_music(const QString& ref);
    void stop_music();
    QString music_ref() const { return _music_ref; }

    // The sound file (relative to the packaged root) of an app's notifications.
    static QString notification_sound_for(const QString& app_id);

private:
    bool is_app_in_front(const QString& app_id) const;

    double _last_notification_s = 0.0;
    QPointer<AudioStreamPlayer> _music_player;
    QString _music_ref;
};
