/*
 * Thin forwards that hand a parent widget and a media reference to the inline audio player or the
 * media inspector.
 */
#include "ui/media_bridge.h"

#include "ui/inline_audio_player.h"
#include "ui/media_inspector.h"

#include <QWidget>

QWidget* MediaBridge::create_audio_row(QWidget* parent, const QString& media_ref) {
    InlineAudioPlayer* row = InlineAudioPlayer::create(parent, media_ref);
    // A null row is passed back as it is, without a name.
    if (row) row->setObjectName(QStringLiteral("InlineAudioPlayer"));
    return row;
}

QWidget* MediaBridge::open_viewer(QWidget* from, const QString& media_ref, const QString& caption,
                                  const QString& source_app) {
    return MediaInspector::open_overlay(from, media_ref, caption, source_app);
}
