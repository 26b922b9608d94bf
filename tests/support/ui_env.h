#pragma once

// Widget tests: a fresh engine on a manual clock over temporary roots, Qt animations driven
// by that clock, and a current protagonist so story variables can be written.

#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/widgets/manual_animation_driver.h"
#include "support/test_roots.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

class UiEnv {
public:
    UiEnv() {
        roots.write_packaged("data/free/config/protagonists.json",
                             R"({"protagonists": {"deda": {"display_name": "Deda"}}})");
        engine = roots.make_engine();
        driver = std::make_unique<ManualAnimationDriver>(Engine::clock());
        Engine::game_state()->current_protagonist_id = QStringLiteral("deda");
    }
    ~UiEnv() {
        driver.reset();
        engine.reset();
    }

    Clock* clock() const { return Engine::clock(); }
    // Moves the clock, its timers and every running animation forward.
    void advance(qint64 ms) { driver->advance_clock(ms); }
    void set_variable(const QString& key, const json::value& v) { Engine::game_state()->set_variable(key, v); }
    // Runs the deletions queued with deleteLater.
    static void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ManualAnimationDriver> driver;
};
