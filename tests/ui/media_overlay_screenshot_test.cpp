// Offscreen pictures of the overlays over the sample story's media, written for review to
// build/screenshots/.
#include "content/asset_content.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "support/recording_audio_backend.h"
#include "support/screenshot_support.h"
#include "ui/audio_inspector.h"
#include "ui/inline_audio_player.h"
#include "ui/media_inspector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

namespace {

// The window is held by value and shell, app and layer hang from it as Qt children, so the fixture
// needs no teardown code for them.
class MediaOverlayScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig config;
        config.packaged_root = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
        config.user_root = user.path();
        // On a manual clock no frame comes by itself, so the test calls run_frame wherever the
        // pictured state needs one.
        config.clock_mode = Clock::Mode::Manual;
        config.load_autosave = false;
        engine = std::make_unique<Engine>(config);
        engine->set_audio_backend(std::make_unique<RecordingAudioBackend>());
        Engine::game_state()->current_protagonist_id = QStringLiteral("deda");

        window.resize(390, 780);
        shell = new QWidget(&window);
        shell->setObjectName("PhoneShell");
        shell->setGeometry(window.rect());
        shell->setAttribute(Qt::WA_StyledBackground);
        // The selector ties the background to the object name set above; a bare rule would also
        // reach the child widgets.
        shell->setStyleSheet("#PhoneShell { background: #3a4150; }");
        app = new QWidget(shell);
        app->setGeometry(shell->rect());
        // Created after app as its sibling, so it stacks above it.
        layer = new QWidget(shell);
        layer->setObjectName("MediaOverlayLayer");
        layer->setGeometry(shell->rect());
        window.show();
        settle();
    }
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    void save(const QString& name) {
        settle();
        // Resolved from the folder of the test binary: from build/tests the pictures land in
        // build/screenshots.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        const QImage shot = window.grab().toImage();
        // A failed ASSERT returns from save() alone; the calling test goes on to its next picture.
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(dir + QChar(u'/') + name));
        screenshots::expect_not_flat(shot, name);
    }

    // Members are destroyed in reverse order: the window first, then the engine, then the
    // temporary folder that is the engine's user root.
    QTemporaryDir user;
    std::unique_ptr<Engine> engine;
    QWidget window;
    QWidget* shell = nullptr;
    QWidget* app = nullptr;
    QWidget* layer = nullptr;
};

}  // namespace

TEST_F(MediaOverlayScreenshotTest, PictureAndAudioInspectors) {
    ASSERT_TRUE(AssetContent::exists("asset:foto_azotea"));
    auto* viewer = qobject_cast<MediaInspector*>(
        MediaInspector::open_overlay(app, "asset:foto_azotea", "Mira qué vistas desde la azotea.", "messaging"));
    ASSERT_NE(viewer, nullptr);
    settle();
    for (int i = 0; i < 3; ++i) engine->clock()->run_frame();
    // isVisible() also needs shown ancestors, which is why SetUp shows the window first.
    EXPECT_TRUE(viewer->image_texture()->isVisible());
    save("media_inspector_picture.png");

    viewer->zoom_about(2.0, QRectF(viewer->image_scroll()->viewport()->rect()).center());
    for (int i = 0; i < 3; ++i) engine->clock()->run_frame();
    save("media_inspector_picture_zoomed.png");

    // The same entry point yields another class for this asset, so the cast checks that choice as
    // well.
    auto* overlay = qobject_cast<AudioInspector*>(
        MediaInspector::open_overlay(app, "asset:audio_nota_vivav", "Nota de voz de Vivav", "messaging"));
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->row(), nullptr);
    settle();
    overlay->row()->findChild<QPushButton*>("PlayBtn")->click();
    // Seeking after the click moves playback off its start, and the frame run afterwards comes
    // before the picture is taken.
    overlay->row()->player()->seek_s(2.4);
    engine->clock()->run_frame();
    save("audio_inspector.png");

    // Opened by path instead of asset id; the returned widget is not checked, so the picture is
    // the evidence.
    MediaInspector::open_overlay(app, "assets/free/media/video/perdido.ogv", "Un vídeo que no está", "messaging");
    save("media_inspector_missing_video.png");
    MediaInspector::_dismiss_active();
    settle();
}
