#pragma once

#include <QString>

class QWidget;

// Where chat rows reach the shared media controls: the inline audio row and the media viewer
// laid over the phone.
class MediaBridge {
public:
    // A new inline audio row (named InlineAudioPlayer) set up with the reference and added to
    // the parent (to its layout when it has one).
    static QWidget* create_audio_row(QWidget* parent, const QString& media_ref);
    // Opens the shared media viewer over the phone for a reference; null when nothing opens.
    static QWidget* open_viewer(QWidget* from, const QString& media_ref, const QString& caption,
                                const QString& source_app);
};
