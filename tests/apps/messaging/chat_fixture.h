#pragma once

// A chat view on screen over temporary content: an engine on the manual clock with the
// protagonist "deda", Qt's animations driven by that clock, a visual-novel stage host whose
// scenes end when the test says so, and helpers that describe the rows as text.

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/chat_view.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/vn_stage_host.h"
#include "platform/widgets/manual_animation_driver.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <memory>

// Stages that are plain objects; finish() ends the live one with an ending.
class FakeStageHost : public VNStageHost {
public:
    bool has_shell() const override { return shell; }
    QObject* create_stage(const json::object& data, const json::object& context, FinishedHandler on_finished) override;
    QString stage_last_ending(QObject*) const override { return last_ending; }
    void free_stage(QObject* stage) override { delete stage; }
    // Ends the live stage as the real one does: records the ending, reports, frees itself.
    void finish(const QString& ending);

    bool shell = true;
    QString last_ending;
    QStringList played;        // scene ids, in order
    QStringList sources;       // the contexts' source
    QPointer<QObject> stage;
    FinishedHandler handler;
    QString scene;
};

class ChatFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The engine's roots; the sample-story tests read the repository's own content.
    virtual EngineConfig engine_config() const;
    // Writes the view's window as a PNG under build/screenshots/.
    QString screenshot(const QString& name) const;

    // Content of the protagonist "deda".
    void chat(const QString& name, const QByteArray& json) const;
    void character(const QString& id, const QByteArray& json) const;
    void scene(const QString& id, const QByteArray& json) const;
    // A small PNG under assets/; returns its media path ("res://assets/...").
    QString picture(const QString& relative, int w = 64, int h = 48) const;

    // Moves the clock (timers, frames, animations) and runs queued deletions.
    void advance(int ms);
    void frames(int n = 1) { advance(16 * n); }
    static void flush();

    void set(const QString& key, const json::value& value);
    json::value var(const QString& key) const;
    void set_speed(const char* speed) { set(QStringLiteral("settings:chat_speed"), json::value(speed)); }

    // One line per row: "msg <node>[#g] <sender>: <text> @<stamp>", "narration <node>",
    // "missed <node>", "vn <scene>", "end", "typing", "hint", "local <text>".
    QStringList describe() const;
    QList<ChatBubble*> bubbles() const;
    ChatBubble* bubble(int index) const { return bubbles().value(index); }
    QList<QPushButton*> reply_buttons() const;
    QPushButton* reply_button(int index) const { return reply_buttons().value(index); }
    // A tap on the conversation: a press and a release on the scroll area's viewport.
    void tap(QPoint at = QPoint(20, 20));
    void press(QWidget* w, QPoint at);
    void move(QWidget* w, QPoint at);
    void release(QWidget* w, QPoint at);

    TestRoots roots;
    LogCapture log;
    std::unique_ptr<Engine> engine;
    RecordingAudioBackend* audio = nullptr;
    std::unique_ptr<ManualAnimationDriver> driver;
    FakeStageHost host;
    std::unique_ptr<QWidget> window;
    ChatView* view = nullptr;
    DialogueManager* dm = nullptr;
    GameState* gs = nullptr;
    QPoint _press_origin;
};
