// The cost of one autosave after playing the synthetic dialogue to 1k, 10k and 50k nodes
// (a checkpoint every 100 nodes, 3,000 story variables): gui_us is the time the GUI thread
// spends in one autosave (the snapshot handed to the writer, averaged over 200 calls),
// writer_ms the wall-clock time of one write by the save writer (serialization from the
// shared parts, reusing the checkpoints' cached text, plus the atomic write and syncs), and
// first_write_ms the first write, which also makes the checkpoints' text.

#include "bench_story.h"

#include "core/game_state.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

namespace {

void autosave_cost(benchmark::State& state, int nodes) {
    BenchStory story(nodes);
    story.reset(false);
    story.play();
    GameState* gs = story.state();
    gs->autosave_enabled = true;

    QElapsedTimer timer;
    timer.start();
    gs->autosave();
    gs->wait_for_saves();
    const double first_ms = double(timer.nsecsElapsed()) / 1e6;

    double gui_ns = 0.0;
    double writer_ns = 0.0;
    qint64 calls = 0;
    qint64 writes = 0;
    for (auto _ : state) {
        constexpr int kCalls = 200;
        for (int i = 0; i < kCalls; ++i) {
            timer.restart();
            gs->autosave();
            gui_ns += double(timer.nsecsElapsed());
        }
        calls += kCalls;
        gs->wait_for_saves();
        timer.restart();
        gs->autosave();
        gs->wait_for_saves();
        writer_ns += double(timer.nsecsElapsed());
        ++writes;
    }
    state.counters["gui_us"] = gui_ns / double(calls) / 1e3;
    state.counters["writer_ms"] = writer_ns / double(writes) / 1e6;
    state.counters["first_write_ms"] = first_ms;
    state.counters["checkpoints"] = double(gs->get_checkpoints().size());
    state.counters["slot_bytes"] = double(story.slot_bytes());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::pair<int, int> sizes[] = {{1000, 5}, {10000, 3}, {50000, 1}};
    for (const auto& [nodes, iterations] : sizes) {
        benchmark::RegisterBenchmark(("BM_AutosaveAtEnd/" + std::to_string(nodes)).c_str(),
                                     [nodes = nodes](benchmark::State& s) { autosave_cost(s, nodes); })
            ->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
