#pragma once

// Shared set-up of the fuzz targets: one application object and one engine over temporary
// roots (a manual clock, no autosave at start), made on the first input and kept for the
// run; log lines are dropped so that the fuzzer's own output stays readable.

#include "engine/engine.h"
#include "core/game_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzz {

struct Env {
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir packaged;
    QTemporaryDir user;
    std::unique_ptr<Engine> engine;

    // Writes bytes to a file under a root, creating its folders.
    static void write(const QString& path, const uint8_t* data, size_t size) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    static void write(const QString& path, const QByteArray& text) {
        write(path, reinterpret_cast<const uint8_t*>(text.constData()), size_t(text.size()));
    }
    QString packaged_file(const QString& relative) const { return packaged.path() + QChar(u'/') + relative; }
    QString user_file(const QString& relative) const { return user.path() + QChar(u'/') + relative; }
};

inline void drop_messages(QtMsgType, const QMessageLogContext&, const QString&) {}

// The environment, made on first use with one protagonist "p" and a dialogue "chats/f".
inline Env& env() {
    static Env* made = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        qInstallMessageHandler(drop_messages);
        auto* e = new Env;
        e->app = std::make_unique<QCoreApplication>(argc, argv);
        Env::write(e->packaged_file("data/free/config/protagonists.json"),
                   R"({"default_protagonist": "p", "protagonists": {"p": {"starter_dialogues": ["chats/f"]}}})");
        Env::write(e->packaged_file("data/free/povs/p/chats/f.json"),
                   R"({"nodes": {"a": {"type": "message", "text": "hi"}}})");
        EngineConfig config;
        config.packaged_root = e->packaged.path();
        config.user_root = e->user.path();
        config.clock_mode = Clock::Mode::Manual;
        config.load_autosave = false;
        e->engine = std::make_unique<Engine>(config);
        e->engine->start();
        Engine::game_state()->autosave_enabled = false;
        return e;
    }();
    return *made;
}

}  // namespace fuzz
