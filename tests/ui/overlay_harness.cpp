/*
 * Builds the world the overlay tests run in: sample media and config files on disk, an engine over
 * them and a small phone-like widget tree. SetUp works in that order and TearDown drops the
 * widgets before the engine. Between the two, tests move the engine's clock with frames() and
 * advance(), let Qt catch up with settle(), and reach the game state through the variable helpers.
 */
#include "overlay_harness.h"

#include "core/game_state.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

// Builds a silent 8-bit mono WAV at 1000 bytes a second, which keeps even long sounds small: 3
// seconds give 3000 data bytes after a 44-byte header. The length must not be negative, as it is
// converted to unsigned.
QByteArray wav_bytes(int seconds) {
    const quint32 rate = 1000;
    const quint32 data_size = rate * quint32(seconds);
    QByteArray out;
    auto u32 = [&out](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        out.append(reinterpret_cast<const char*>(&le), 4);
    };
    auto u16 = [&out](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        out.append(reinterpret_cast<const char*>(&le), 2);
    };
    out.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. For 3 seconds the field holds 3036 in a file of 3044 bytes.
    u32(36 + data_size);
    out.append("WAVEfmt ");
    u32(16);
    u16(1);      // PCM
    u16(1);      // mono
    u32(rate);   // samples a second
    u32(rate);   // bytes a second
    u16(1);      // block align
    u16(8);      // bits
    out.append("data");
    u32(data_size);
    // 8-bit samples are unsigned, so silence is the midpoint 0x80, not zero.
    out.append(QByteArray(int(data_size), char(0x80)));
    return out;
}

namespace {

QByteArray png_bytes(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An unreadable source gives an empty array instead of an error.
QByteArray sample_clip() {
    QFile file(QStringLiteral(PHONE_STORY_SOURCE_ROOT) + QStringLiteral("/assets/free/media/video/patio.ogv"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void OverlayHarness::SetUp() {
    roots.write_packaged("assets/free/pics/wide.png", png_bytes(400, 200, QColor(200, 120, 60)));
    roots.write_packaged("assets/free/pics/tall.png", png_bytes(200, 400, QColor(60, 120, 200)));
    roots.write_packaged("assets/free/clips/clip.ogv", sample_clip());
    roots.write_packaged("assets/free/clips/broken.ogv", "this is not a video");
    // 65 seconds is 1:05, past the minute mark; the short sound stays below it.
    roots.write_packaged("assets/free/sounds/long.wav", wav_bytes(65));
    roots.write_packaged("assets/free/sounds/short.wav", wav_bytes(3));
    // Starts with the Ogg page signature, but the 60 zero bytes after it hold no usable stream.
    roots.write_packaged("assets/free/sounds/unknown.ogg", QByteArray("OggS") + QByteArray(60, '\0'));
    roots.write_packaged("assets/free/sounds/broken.wav", "this is not a sound");
    // The lost entries name files that are not written above, while the broken ones exist but hold
    // plain text. The secret and alba_only entries share wide.png with pic, so they differ from it
    // in their metadata alone.
    roots.write_packaged("data/free/config/asset_manifest.json", R"({"assets": {
        "pic": {"file": "pics/wide.png", "media_type": "image", "label": "Wide"},
        "pic2": {"file": "pics/tall.png", "media_type": "image"},
        "clip": {"file": "clips/clip.ogv", "media_type": "video"},
        "song": {"file": "sounds/long.wav", "media_type": "audio"},
        "blip": {"file": "sounds/short.wav", "media_type": "audio"},
        "song_ogg": {"file": "sounds/unknown.ogg", "media_type": "audio"},
        "secret": {"file": "pics/wide.png", "media_type": "image", "tags": ["hidden"]},
        "alba_only": {"file": "pics/wide.png", "media_type": "image", "pov_id": "alba"},
        "lost_pic": {"file": "pics/lost.png", "media_type": "image"},
        "lost_clip": {"file": "clips/lost.ogv", "media_type": "video"},
        "lost_song": {"file": "sounds/lost.wav", "media_type": "audio"},
        "broken_clip": {"file": "clips/broken.ogv", "media_type": "video"},
        "broken_song": {"file": "sounds/broken.wav", "media_type": "audio"}
    }})");
    roots.write_packaged("data/free/config/protagonists.json", R"({"protagonists": {
        "deda": {"display_name": "Deda", "default_wallpaper": "asset:pic2"},
        "alba": {"display_name": "Alba"}
    }, "default_protagonist": "deda"})");

    engine = roots.make_engine();
    auto backend = std::make_unique<RecordingAudioBackend>();
    // Taken before the move; the engine owns the backend, so this pointer is good only as long as
    // the engine keeps it.
    audio = backend.get();
    engine->set_audio_backend(std::move(backend));
    Engine::game_state()->current_protagonist_id = QStringLiteral("deda");

    window = std::make_unique<QWidget>();
    window->resize(WIDTH, HEIGHT);
    shell = new EscapeCountingShell(window.get());
    shell->setObjectName(QStringLiteral("PhoneShell"));
    shell->setGeometry(0, 0, WIDTH, HEIGHT);
    app = new QWidget(shell);
    app->setObjectName(QStringLiteral("App_test"));
    app->setGeometry(0, 0, WIDTH, HEIGHT);
    layer = new QWidget(shell);
    layer->setObjectName(QStringLiteral("MediaOverlayLayer"));
    layer->setGeometry(0, 0, WIDTH, HEIGHT);
    window->show();
    settle();
}

// Widgets go while the engine still exists, and settle() frees those waiting for deferred deletion
// before the engine follows. The raw shell, app, layer and audio pointers dangle afterwards.
void OverlayHarness::TearDown() {
    window.reset();
    settle();
    engine.reset();
}

void OverlayHarness::frames(int n) {
    for (int i = 0; i < n; ++i) engine->clock()->run_frame();
}

void OverlayHarness::advance(qint64 ms) { engine->clock()->advance(ms); }

void OverlayHarness::settle() {
    QCoreApplication::sendPostedEvents();
    // A plain sendPostedEvents() outside a running event loop holds back deferred deletes; they
    // must be asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

json::value OverlayHarness::variable(const QString& key) const { return Engine::game_state()->get_variable(key); }

// Can be const because the write goes to the engine's game state, not to the harness; it needs a
// live engine.
void OverlayHarness::set_variable(const QString& key, const json::value& value) const {
    Engine::game_state()->set_variable(key, value);
}
