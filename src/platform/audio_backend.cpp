/*
 * Checks whether a short sound can play and picks its bus, leaving the playing itself to the
 * backend's play_one_shot.
 */
#include "platform/audio_backend.h"

#include <QFileInfo>

AudioBackend::~AudioBackend() = default;

QString AudioBackend::sfx_bus() const {
    const QString sfx = QLatin1String(SFX_BUS);
    return has_bus(sfx) ? sfx : QString::fromLatin1(MASTER_BUS);
}

bool AudioBackend::play_sfx(const QString& path, double volume_db) {
    // isFile() also rejects folders.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    play_one_shot(path, sfx_bus(), volume_db);
    return true;
}
