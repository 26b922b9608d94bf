#pragma once

#include "content/vn_content.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/vn_manager.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/test_roots.h"
#include "vn/vn_stage.h"
#include "vn/vn_widget_stage_host.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <memory>

// A phone shell stand-in (a window holding PhoneShell with its overlay layer and bars), an
// engine on the manual clock with two protagonists, and the stage host installed.
class VNFixture : public ::testing::Test {
protected:
    static constexpr int STAGE_W = 400;
    static constexpr int STAGE_H = 800;

    void SetUp() override;
    // The engine's roots; the sample-story tests read the repository's own content.
    virtual EngineConfig engine_config() const { return roots.config(); }
    void TearDown() override;

    // Writes a scene file for a protagonist.
    void scene(const QString& id, const QByteArray& json, const QString& pov = QStringLiteral("deda"));
    // Writes a PNG of the given size under the packaged root; returns its media path.
    QString picture(const QString& relative, int w, int h, const QColor& color = Qt::gray);

    VNStage* play(const QString& id, const json::object& context = {});
    VNStage* play_data(const char* json);
    void frames(int n = 1);
    void advance(int ms);
    // The stage of the manager, or the last one played.
    VNStage* stage() const;

    // Input as the window system delivers it: a left click at a point of a control (its
    // centre by default), a key press and release, both sent to the top-level window.
    void click(QWidget* w, QPoint at = QPoint(-1, -1));
    // A click in the middle of the stage, away from its bars and boxes.
    void click_stage();
    void key(Qt::Key k);

    void set_chat_speed(const char* speed);
    json::value var(const QString& key) const;

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<VNWidgetStageHost> host;
    std::unique_ptr<QWidget> window;
    QWidget* shell = nullptr;
    QWidget* overlay = nullptr;
    QWidget* status_bar = nullptr;
    QWidget* nav_bar = nullptr;
    QObject context;
    QList<QPair<QString, QString>> finished;
    QList<QString> started;
    QPointer<VNStage> last;
};
