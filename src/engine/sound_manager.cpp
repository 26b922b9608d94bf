/*
 * Turns requests for interface, chat, typing and notification sounds into one-shot SfxPlayer
 * calls, and keeps a single looping music player. A notification passes a gap check first, then
 * takes its volume from what the shell shows and its sound from the app id. Music state is the
 * pair of player pointer and ref, which are set together once a stream has loaded and dropped
 * together on stop.
 */
#include "engine/sound_manager.h"

#include "content/asset_content.h"
#include "engine/engine.h"
#include "engine/shell_services.h"
#include "platform/audio_backend.h"
#include "platform/sfx_player.h"

#include <QtDebug>

SoundManager::SoundManager(QObject* parent) : QObject(parent) {}

void SoundManager::start() {}

void SoundManager::play_ui_click() { SfxPlayer::play(QLatin1String(UI_CLICK_SOUND), NORMAL_VOLUME_DB); }

void SoundManager::play_chat_message() { SfxPlayer::play(QLatin1String(SOFT_SOUND), QUIET_VOLUME_DB); }

void SoundManager::play_typing() { SfxPlayer::play(QLatin1String(TYPING_SOUND), TYPING_VOLUME_DB); }

QString SoundManager::notification_sound_for(const QString& app_id) {
    if (app_id == QLatin1String("zizodu") || app_id == QLatin1String("forums") || app_id == QLatin1String("spy")) {
        return QLatin1String(ALERT_SOUND);
    }
    return QLatin1String(SOFT_SOUND);
}

bool SoundManager::is_app_in_front(const QString& app_id) const {
    ShellServices* shell = Engine::shell_services();
    if (!shell) return false;
    // For messaging an open chat is what counts: with the chat list on screen the app is not in
    // front, so its sound plays at the normal volume.
    if (app_id == QLatin1String("messaging")) return shell->is_messaging_in_chat_view();
    return shell->current_app_id() == app_id;
}

void SoundManager::play_notification(const QString& app_id) {
    Clock* clock = Engine::clock();
    const double now_s = clock ? double(clock->now_ms()) / 1000.0 : 0.0;
    // A dropped sound leaves the stored time alone, so a burst cannot push the gap forward: after
    // one at 10.0 s, one at 11.9 s is dropped and one at 12.0 s plays.
    if (now_s - _last_notification_s < NOTIFICATION_GAP_S) return;
    _last_notification_s = now_s;
    const double volume = is_app_in_front(app_id) ? QUIET_VOLUME_DB : NORMAL_VOLUME_DB;
    SfxPlayer::play(notification_sound_for(app_id), volume);
}

void SoundManager::play_music(const QString& ref) {
    const QString r = ref.trimmed();
    if (r.isEmpty()) {
        stop_music();
        return;
    }
    if (r == _music_ref && _music_player) return;
    // The old music ends before the new stream is loaded, so a ref that fails to load leaves
    // silence and an empty _music_ref, and a later call with that ref tries again.
    stop_music();
    AudioStream stream = AssetContent::load_audio_stream(r);
    if (!stream.is_valid()) {
        qWarning("SoundManager: vn music not found: %s", qUtf8Printable(r));
        return;
    }
    AudioBackend* backend = Engine::audio_backend();
    if (!backend) return;
    stream.loop = true;
    AudioStreamPlayer* player = backend->create_player(this);
    player->setObjectName(QLatin1String(MUSIC_PLAYER_NAME));
    player->set_stream(stream);
    player->set_volume_db(MUSIC_VOLUME_DB);
    player->set_bus(QLatin1String(AudioBackend::MASTER_BUS));
    // A player that cannot loop the stream by itself reports its end: start it again.
    connect(player, &AudioStreamPlayer::finished, player, [player] { player->play(0.0); });
    _music_player = player;
    _music_ref = r;
    player->play(0.0);
}

void SoundManager::stop_music() {
    _music_ref.clear();
    if (AudioStreamPlayer* player = _music_player.data()) {
        _music_player.clear();
        player->stop();
        // Detached first so that a lookup by name does not find the dying player.
        player->setObjectName(QString());
        player->setParent(nullptr);
        player->deleteLater();
    }
}
