/*
 * Turns a content path into a file under the packaged root and hands it to the current context's
 * audio backend. play() returns false at the first thing missing: the application object, the file
 * or the backend.
 */
#include "platform/sfx_player.h"

#include "platform/audio_backend.h"
#include "platform/platform_context.h"
#include "platform/safe_path.h"

#include <QCoreApplication>
#include <QFileInfo>

QString SfxPlayer::resolve(const QString& path) {
    QString relative = path.trimmed();
    if (relative.startsWith(QLatin1String("res://"))) relative = relative.mid(6);
    if (relative.isEmpty()) return {};
    // Lets a path be resolved without a context, although play() still needs one for its backend.
    const QString root = PlatformContext::current() ? PlatformContext::packaged_root() : PlatformContext::default_packaged_root();
    const QString file = SafePath::join_inside(root, relative);
    if (file.isEmpty() || !QFileInfo(file).isFile()) return {};
    return file;
}

bool SfxPlayer::play(const QString& path, double volume_db) {
    if (!QCoreApplication::instance()) return false;
    const QString file = resolve(path);
    if (file.isEmpty()) return false;
    AudioBackend* backend = PlatformContext::audio_backend();
    return backend && backend->play_sfx(file, volume_db);
}

bool SfxPlayer::play_notif_pop() { return play(QString::fromLatin1(NOTIF_POP_PATH), DEFAULT_VOLUME_DB); }

void SfxPlayer::play_haptic() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    // Qt offers no vibration call; a handheld port plugs its platform call in here.
#endif
}
