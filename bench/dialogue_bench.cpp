// Plays a generated dialogue of 10,000 nodes at chat speed "extra", choosing the first
// option at every choice, and reports node entries per second with and without the
// autosave that every node entry writes (the slot and the protagonist's notifications, on a
// started engine). Each autosave writes the whole record, which grows with every entry
// (visited list, history), so the autosave run stops after a time budget and reports the
// nodes it reached.

#include "synthetic_dialogue.h"

#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "platform/atomic_file.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

constexpr int kNodes = 10000;
constexpr qint64 kAutosaveBudgetMs = 5000;
const QString kChat = QStringLiteral("chats/synthetic");

struct Story {
    QTemporaryDir packaged;
    QTemporaryDir user;
    Story() {
        const QString dir = packaged.path() + QStringLiteral("/data/free/povs/deda/chats");
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/synthetic.json"));
        if (f.open(QIODevice::WriteOnly)) f.write(SyntheticDialogue::dialogue_json(kNodes));
        QDir().mkpath(packaged.path() + QStringLiteral("/data/free/config"));
        QFile config(packaged.path() + QStringLiteral("/data/free/config/protagonists.json"));
        if (config.open(QIODevice::WriteOnly)) config.write(R"({"default_protagonist": "deda", "protagonists": {"deda": {}}})");
    }
};

Story& story() {
    static Story s;
    return s;
}

void play(benchmark::State& state, bool autosave) {
    qint64 entries = 0;
    qint64 saves = 0;
    double save_kb = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        EngineConfig config;
        config.packaged_root = story().packaged.path();
        config.user_root = story().user.path();
        config.clock_mode = Clock::Mode::Manual;
        config.load_autosave = false;
        auto engine = std::make_unique<Engine>(config);
        GameState* gs = Engine::game_state();
        DialogueManager* dm = Engine::dialogue_manager();
        gs->autosave_enabled = false;
        engine->start();
        gs->set_variable(QStringLiteral("settings:chat_speed"), json::string("extra"));
        MessagingFocus::register_viewing(kChat);
        gs->autosave_enabled = autosave;
        if (autosave) QObject::connect(gs, &GameState::branch_save_written, gs, [&saves](auto&&...) { ++saves; });
        QElapsedTimer elapsed;
        QObject::connect(dm, &DialogueManager::node_entered, dm, [&entries, &elapsed, dm, autosave](auto&&...) {
            ++entries;
            if (autosave && elapsed.elapsed() > kAutosaveBudgetMs) dm->abort_flow();
        });
        state.ResumeTiming();
        elapsed.start();

        dm->start_dialogue(kChat);
        while (dm->has_active() && !(autosave && elapsed.elapsed() > kAutosaveBudgetMs)) {
            const QString before = dm->get_active_node();
            dm->choose(0);
            if (dm->has_active() && dm->get_active_node() == before) break;  // stuck: not a choice
        }

        state.PauseTiming();
        save_kb = double(QFileInfo(GameState::save_path(GameState::DEFAULT_SLOT)).size()) / 1024.0;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["nodes_per_s"] = benchmark::Counter(double(entries), benchmark::Counter::kIsRate);
    state.counters["nodes"] = double(entries) / double(state.iterations());
    if (autosave) state.counters["saves"] = double(saves) / double(state.iterations());
    if (autosave) state.counters["save_kb"] = save_kb;
}

void BM_PlayDialogueExtra(benchmark::State& state) { play(state, false); }
void BM_PlayDialogueExtraWithAutosave(benchmark::State& state) { play(state, true); }

}  // namespace

BENCHMARK(BM_PlayDialogueExtra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayDialogueExtraWithAutosave)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
