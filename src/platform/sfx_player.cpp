#include "platform/sfx_player.h"

#include "core/engine.h"
#include "platform/safe_path.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <cmath>

namespace {

// Plays through Qt Multimedia. Qt has no mixer of its own: the game's buses are named here.
class QtSfxOutput final : public SfxOutput {
public:
    bool has_bus(const QString& name) const override {
        return name == QLatin1String(SfxPlayer::SFX_BUS) || name == QLatin1String(SfxPlayer::MASTER_BUS);
    }

    void start(SfxVoice* voice) override {
        if (QMediaDevices::audioOutputs().isEmpty()) {
            voice->finish();
            return;
        }
        auto* player = new QMediaPlayer(voice);
        auto* out = new QAudioOutput(voice);
        out->setVolume(float(std::pow(10.0, voice->volume_db() / 20.0)));
        player->setAudioOutput(out);
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, voice, [voice](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) voice->finish();
        });
        QObject::connect(player, &QMediaPlayer::errorOccurred, voice, [voice] { voice->finish(); });
        player->setSource(QUrl::fromLocalFile(voice->file()));
        player->play();
    }
};

SfxOutput* g_override = nullptr;

SfxOutput& builtin_output() {
    static QtSfxOutput output;
    return output;
}

}  // namespace

SfxVoice::SfxVoice(const QString& file, const QString& bus, double volume_db, QObject* parent)
    : QObject(parent), _file(file), _bus(bus), _volume_db(volume_db) {}

void SfxVoice::finish() {
    if (_finished) return;
    _finished = true;
    emit finished();
    setParent(nullptr);
    deleteLater();
}

QString SfxPlayer::resolve(const QString& path) {
    QString relative = path.trimmed();
    if (relative.startsWith(QLatin1String("res://"))) relative = relative.mid(6);
    if (relative.isEmpty()) return {};
    const QString root = Engine::instance() ? Engine::instance()->config().packaged_root : Engine::default_packaged_root();
    const QString file = SafePath::join(root, relative);
    if (file.isEmpty() || !QFileInfo(file).isFile()) return {};
    return file;
}

SfxVoice* SfxPlayer::play(const QString& path, double volume_db) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || path.trimmed().isEmpty()) return nullptr;
    const QString file = resolve(path);
    if (file.isEmpty()) return nullptr;
    SfxOutput* out = output();
    const QString bus = out->has_bus(QLatin1String(SFX_BUS)) ? QString::fromLatin1(SFX_BUS) : QString::fromLatin1(MASTER_BUS);
    auto* voice = new SfxVoice(file, bus, volume_db, app);
    out->start(voice);
    return voice->is_finished() ? nullptr : voice;
}

SfxVoice* SfxPlayer::play_notif_pop() { return play(QString::fromLatin1(NOTIF_POP_PATH), DEFAULT_VOLUME_DB); }

void SfxPlayer::play_haptic() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    // Qt offers no vibration call; a handheld port plugs its platform call in here.
#endif
}

void SfxPlayer::set_output(SfxOutput* output) { g_override = output; }

SfxOutput* SfxPlayer::output() { return g_override ? g_override : &builtin_output(); }
