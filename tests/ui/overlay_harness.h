#pragma once

#include "engine/engine.h"
#include "platform/json_record.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

#include <memory>

// The phone's stand-in for the overlay tests: a window holding a control named PhoneShell
// with its MediaOverlayLayer and an app screen, over temporary roots with sample media, an
// engine on the manual clock and a recording audio backend. The shell counts the Escape
// presses that reach it, as its back handling would see them.
class EscapeCountingShell : public QWidget {
public:
    using QWidget::QWidget;
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) ++escapes;
        event->accept();
    }
};

class OverlayHarness : public ::testing::Test {
protected:
    static constexpr int WIDTH = 360;
    static constexpr int HEIGHT = 720;

    void SetUp() override;
    void TearDown() override;

    // Runs n frames of the manual clock (time does not move).
    void frames(int n = 1);
    // Moves the manual clock forward.
    void advance(qint64 ms);
    // Delivers posted events (layouts) and frees controls whose deletion was deferred.
    static void settle();
    json::value variable(const QString& key) const;
    void set_variable(const QString& key, const json::value& value) const;
    QString packaged(const QString& relative) const { return roots.packaged() + QChar(u'/') + relative; }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    RecordingAudioBackend* audio = nullptr;
    std::unique_ptr<QWidget> window;
    EscapeCountingShell* shell = nullptr;
    QWidget* layer = nullptr;
    QWidget* app = nullptr;
};

