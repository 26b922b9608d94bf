#pragma once

#include <QString>
#include <QVideoWidget>

class QAudioOutput;
class QMediaPlayer;

// A video picture that plays one file by itself, stretched to the control's size, with no
// controls of its own. Its sound goes to the default output device when the machine has
// one; without one the picture still plays. Playback stops when the control is freed.
class VideoView : public QVideoWidget {
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);

    // Whether a file holds a video container the game plays (Ogg with a Theora stream,
    // WebM/Matroska), judged from its first bytes.
    static bool looks_like_video(const QString& path);

    // Starts the file from its beginning.
    void play(const QString& path);
    // Silences the video of a view that is going away (freeing the view stops it; an
    // explicit stop of a media player that is still starting blocks for a second).
    void mute();
    QString path() const { return _path; }
    bool is_playing() const;
    QMediaPlayer* media_player() const { return _player; }

signals:
    // The file could not be decoded; nothing plays.
    void failed();

private:
    QMediaPlayer* _player = nullptr;
    QAudioOutput* _output = nullptr;
    QString _path;
    bool _failed = false;
};
