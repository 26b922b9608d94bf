// Cost of the autosave against the size of the story state, and of one node entry (which
// records the node and writes the autosave slot) in a long play.

#include "core/game_state.h"
#include "engine/engine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int NODES_PER_DIALOGUE = 200;

// A started engine over temporary roots with one protagonist whose record holds `visited`
// visited nodes (and as many history entries), spread over dialogues of 200 nodes, plus a
// few hundred story variables and a checkpoint every 500 nodes.
struct State {
    QTemporaryDir packaged;
    QTemporaryDir user;
    std::unique_ptr<Engine> engine;
    GameState* gs = nullptr;

    explicit State(int visited) {
        const QString config = packaged.path() + "/data/free/config/protagonists.json";
        QDir().mkpath(QFileInfo(config).absolutePath());
        QFile f(config);
        if (f.open(QIODevice::WriteOnly)) f.write(R"({"default_protagonist": "p", "protagonists": {"p": {}}})");
        f.close();
        EngineConfig c;
        c.packaged_root = packaged.path();
        c.user_root = user.path();
        c.clock_mode = Clock::Mode::Manual;
        c.load_autosave = false;
        engine = std::make_unique<Engine>(c);
        gs = Engine::game_state();
        gs->start();
        for (int i = 0; i < 300; ++i) gs->set_variable(QStringLiteral("flag:%1").arg(i), i % 3 == 0);
        for (int i = 0; i < visited; ++i) {
            // Spy ids skip the dialogue file lookup, so the bench measures the record alone.
            const QString dialogue = QStringLiteral("spy:bench/d%1").arg(i / NODES_PER_DIALOGUE);
            gs->mark_node_completed(dialogue, QStringLiteral("node_%1").arg(i % NODES_PER_DIALOGUE));
        }
    }

    qint64 slot_bytes() const { return QFileInfo(GameState::save_path(0)).size(); }
};

void BM_Autosave(benchmark::State& state) {
    State s(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(s.gs->autosave());
    state.counters["slot_kB"] = double(s.slot_bytes()) / 1024.0;
}

void BM_NodeEntryWithAutosave(benchmark::State& state) {
    State s(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const QString node = QStringLiteral("live_%1").arg(i++);
        s.gs->mark_node_completed(QStringLiteral("spy:bench/live"), node);
        s.gs->set_dialogue_session(QStringLiteral("spy:bench/live"), node, false);
    }
    state.counters["slot_kB"] = double(s.slot_bytes()) / 1024.0;
}

}  // namespace

BENCHMARK(BM_Autosave)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeEntryWithAutosave)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
