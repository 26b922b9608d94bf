/*
 * Gives dialogue tests a started engine and a readable trace of what the dialogue manager signals.
 * Set-up starts the game state first and attaches the recorders last. A test then writes chat and
 * character files, drives `dm` and `clock`, and compares the lines handed out by `take()`. Node
 * entries go to a separate list without times, so they do not appear among those lines. Variables
 * and sessions are read straight from the game state.
 */
#pragma once

// A dialogue runner over temporary content on the manual clock, with every event it emits
// written down as "<ms> <event> <details>".

#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "platform/project_settings.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <memory>

// `engine` is the owner here; `dm`, `gs` and `clock` are plain pointers fetched from it in SetUp
// and must not be used once TearDown has reset it.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = roots.make_engine();
        dm = Engine::dialogue_manager();
        gs = Engine::game_state();
        clock = Engine::clock();
        // The protagonist is selected as a fresh start does: its record is built from the
        // protagonist configuration before anything is recorded. The runner's tests play
        // without writing the autosave slot.
        roots.write_packaged(QStringLiteral("data/free/config/protagonists.json"),
                             R"({"protagonists": {"deda": {"display_name": "Deda"}}, "default_protagonist": "deda"})");
        // This has to come before `start()`, because a fresh start switches to the default
        // protagonist and that switch writes slot 0.
        gs->autosave_enabled = false;
        gs->start();
        Engine::project_settings()->set(QString::fromLatin1(DialogueManager::DEFAULT_DELAY_SETTING), false);
        // Recording begins after the start, so signals sent during start-up do not show up in the
        // first `take()`.
        record_events();
    }

    // The probe goes before the engine: destroying it cuts the signal connections, so nothing the
    // engine emits while shutting down can reach the recorders.
    void TearDown() override {
        MessagingFocus::clear_pending();
        probe.reset();
        engine.reset();
    }

    // Writes chats/<name>.json of the protagonist "deda".
    void chat(const QString& name, const QByteArray& json) const {
        // The bytes are written as given and not checked, so a test can also supply malformed
        // content. The name "intro" becomes data/free/povs/deda/chats/intro.json.
        roots.write_packaged(QStringLiteral("data/free/povs/deda/chats/") + name + QStringLiteral(".json"), json);
    }
    // The id doubles as the display name and is pasted into the JSON unescaped, so it must contain
    // no quotes or backslashes.
    void character(const QString& id) const {
        roots.write_packaged(QStringLiteral("data/free/characters/") + id + QStringLiteral(".json"),
                             QByteArray("{\"display_name\":\"") + id.toUtf8() + "\"}");
    }
    void on_screen(const QString& id) { MessagingFocus::register_viewing(id); }
    void set(const QString& key, const json::value& value) { gs->set_variable(key, value); }
    json::value var(const QString& key) { return gs->get_variable(key); }
    QString var_text(const QString& key) { return rec::text_of(gs->get_variable(key)); }
    json::object session(const QString& id) { return gs->get_dialogue_session(id); }
    // One compact line of JSON, so a test can compare a whole session, key order included, with a
    // single string.
    QString session_text(const QString& id) { return QString::fromStdString(rec::write_compact(session(id))); }

    // Events since the last call, and clears them.
    QStringList take() {
        // Only `events` is emptied; `entered` keeps growing for the whole test.
        QStringList out = events;
        events.clear();
        return out;
    }
    QStringList entered_nodes() const { return entered; }

    // The connections use the probe as their context object. Calling this again replaces the
    // probe, which drops the earlier connections instead of recording each event twice.
    void record_events() {
        probe = std::make_unique<QObject>();
        QObject* p = probe.get();
        // The time is read when the signal arrives: at 1500 ms, "started intro" is stored as "1500
        // started intro". The recorders below copy this closure, so it may go out of scope.
        auto note = [this](const QString& s) { events << QString::number(clock->now_ms()) + QChar(u' ') + s; };
        QObject::connect(dm, &DialogueManager::dialogue_started, p, [note](const QString& id) { note("started " + id); });
        QObject::connect(dm, &DialogueManager::dialogue_ended, p, [note](const QString& id) { note("ended " + id); });
        QObject::connect(dm, &DialogueManager::node_entered, p,
                         [this](const QString&, const QString& node, const json::object&) { entered << node; });
        // A message from "lia" at node n1 with typing on and group 0 gives "0 msg n1 lia: Hi
        // [typing] g0" at time zero. A negative group index leaves the suffix out.
        QObject::connect(dm, &DialogueManager::message_shown, p,
                         [note](const QString&, const QString& node, const QString& sender, const QString& text,
                                const QString&, double, bool typing, int g) {
                             QString s = "msg " + node + " " + sender + ": " + text;
                             if (typing) s += " [typing]";
                             if (g >= 0) s += " g" + QString::number(g);
                             note(s);
                         });
        // Options are joined in the order presented, so "Yes" and a disabled "No" give "choice
        // Yes|No(off)".
        QObject::connect(dm, &DialogueManager::choice_presented, p, [note](const QString&, const json::array& options) {
            QStringList texts;
            for (const auto& o : options) {
                texts << rec::raw_text(o.get_object(), "text") + (rec::flag(o.get_object(), "disabled") ? "(off)" : "");
            }
            note("choice " + texts.join(QChar(u'|')));
        });
        QObject::connect(dm, &DialogueManager::narration_shown, p,
                         [note](const QString&, const QString& node, const json::object&) { note("narration " + node); });
        QObject::connect(dm, &DialogueManager::missed_call_shown, p,
                         [note](const QString&, const QString& node, const json::object&) { note("missed " + node); });
        QObject::connect(dm, &DialogueManager::vn_requested, p,
                         [note](const QString&, const QString& node, const json::object&) { note("vn " + node); });
        QObject::connect(dm, &DialogueManager::condition_branch, p,
                         [note](const QString&, const QString& branch) { note("branch " + branch); });
        QObject::connect(dm, &DialogueManager::status_update, p,
                         [note](const QString&, const QString& node, const json::object& status) {
                             note("status " + node + " " + QString::fromStdString(rec::write_compact(status)));
                         });
        // The snapshot map is left out of the line. An empty choice text still leaves the space
        // after the node name, which expected strings must include.
        QObject::connect(dm, &DialogueManager::checkpoint_reached, p,
                         [note](const QString&, const QString& node, const SharedMap<json::value>&, const QString& choice_text) {
                             note("checkpoint " + node + " " + choice_text);
                         });
        QObject::connect(dm, &DialogueManager::time_jumped, p,
                         [note](const QString&, int hours) { note("jump " + QString::number(hours)); });
        QObject::connect(dm, &DialogueManager::event_triggered, p,
                         [note](const QString& e, const QString& t) { note("event " + e + " " + t); });
        QObject::connect(dm, &DialogueManager::rewound, p,
                         [note](const QString&, const QString& node) { note("rewound " + node); });
        QObject::connect(dm, &DialogueManager::effect_unhandled, p,
                         [note](const QString& e, const QString& t, const json::object&) { note("unhandled " + e + " " + t); });
    }

    // Declared first and therefore destroyed last, so the content folders outlive the engine that
    // works on them.
    TestRoots roots;
    LogCapture log;
    std::unique_ptr<Engine> engine;
    DialogueManager* dm = nullptr;
    GameState* gs = nullptr;
    Clock* clock = nullptr;
    QStringList events;
    QStringList entered;
    std::unique_ptr<QObject> probe;
};
