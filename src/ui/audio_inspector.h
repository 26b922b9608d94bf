#pragma once

#include "ui/inline_audio_player.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QKeyEvent;

// The full-screen overlay that plays one sound: a caption, one inline audio row and a close
// button. It shares the MediaInspector's slot, so opening it frees an open media or audio
// inspector and the reverse. Escape closes it and goes no further. It marks nothing
// collected.
class AudioInspector : public QWidget {
    Q_OBJECT
public:
    explicit AudioInspector(QWidget* parent = nullptr);

    static QWidget* open(QWidget* parent, const QString& media_ref, const QString& caption = {},
                         const QString& _source_app = {});
    // Null for a missing from or a blank ref. The source app is accepted and not used.
    static AudioInspector* open_overlay(QWidget* from, const QString& media_ref, const QString& caption = {},
                                        const QString& _source_app = {});

    // Stores the ref and the caption and builds the content; only the first call builds.
    void setup(const QString& media_ref, const QString& caption = {});

    QString media_ref() const { return _media_ref; }
    InlineAudioPlayer* row() const { return _row; }
    // Closes the overlay as its close button does: closed, then freed.
    void close_overlay();
    // Stops the sound of an overlay that is being freed.
    void _teardown();

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void build_content();
    void show_missing();

    QString _media_ref;
    QString _pending_caption;
    bool _setup_done = false;
    bool _content_applied = false;
    bool _closing = false;
    QLabel* _caption = nullptr;
    QWidget* _player_slot = nullptr;
    QPointer<InlineAudioPlayer> _row;
};
