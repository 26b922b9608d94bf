/*
 * Wraps a media player, owned by the widget, that draws into the widget itself. The player's two
 * ways of reporting a bad file feed one latch, so failed() is emitted at most once per play()
 * call.
 */
#include "ui/video_view.h"

#include "platform/qt_audio_backend.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QUrl>

VideoView::VideoView(QWidget* parent) : QVideoWidget(parent) {
    setObjectName(QStringLiteral("VideoPlayer"));
    setAspectRatioMode(Qt::IgnoreAspectRatio);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _player = new QMediaPlayer(this);
    _player->setVideoOutput(this);
    // Without an output device _output stays null, which is why mute() checks it first.
    if (QtAudioBackend::has_output_device()) {
        _output = new QAudioOutput(_player);
        _player->setAudioOutput(_output);
    }
    auto fail = [this] {
        if (_failed) return;
        _failed = true;
        emit failed();
    };
    connect(_player, &QMediaPlayer::errorOccurred, this, fail);
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [fail](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia) fail();
    });
}

bool VideoView::looks_like_video(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(512);
    // Ogg: the first page carries the identification header of its first stream.
    if (head.startsWith("OggS")) return head.contains("\x80theora");
    // WebM and Matroska start with an EBML header.
    return head.size() >= 4 && head.startsWith("\x1A\x45\xDF\xA3");
}

void VideoView::play(const QString& path) {
    _path = path;
    // Cleared before the source is set; otherwise a failure after an earlier one would go
    // unreported.
    _failed = false;
    _player->setSource(QUrl::fromLocalFile(path));
    _player->play();
}

void VideoView::mute() {
    if (_output) _output->setMuted(true);
}

bool VideoView::is_playing() const { return _player && _player->playbackState() == QMediaPlayer::PlayingState; }
