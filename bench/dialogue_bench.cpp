// Stepping through the synthetic dialogue (a checkpoint every 100 nodes, a choice every 10,
// 3,000 story variables) at 1k, 10k and 50k nodes, with and without the autosave that every
// node entry asks for. All figures are wall-clock: nodes_per_s divides the node entries by
// the real time of the play (with autosave, until the writer has put the last state on
// disk); bytes_per_node is the growth of the resident memory over the play per node entry
// (runner history, visited lists, history, checkpoints; it stays flat while the play reuses
// memory freed by an earlier run, so only the first run of a size counts fully). The dialogue file is in the
// content cache before the play starts, as the inkjs reference builds its story before
// timing (load_ms is that read and parse); BM_StepFromDisk reads and parses it inside the
// timed play, and its bytes_per_node includes the parsed file. bench/inkjs_compare runs the
// same shape through inkjs and prints the ratios.

#include "bench_story.h"

#include "core/game_state.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

namespace {

void play(benchmark::State& state, int nodes, bool autosave, bool warm_content = true) {
    BenchStory story(nodes);
    qint64 entries = 0;
    qint64 saves = 0;
    qint64 resident_growth = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        story.reset(autosave, warm_content);
        GameState* gs = story.state();
        qint64 written = 0;
        QObject::connect(gs, &GameState::branch_save_written, gs, [&written](int) { ++written; });
        const qint64 before = BenchStory::resident_bytes();
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        entries += story.play();
        if (autosave) gs->wait_for_saves();
        seconds += double(timer.nsecsElapsed()) / 1e9;

        state.PauseTiming();
        resident_growth += BenchStory::resident_bytes() - before;
        saves += written;
        state.counters["slot_bytes"] = double(story.slot_bytes());
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(entries) / double(state.iterations());
    state.counters["nodes_per_s"] = double(entries) / seconds;
    state.counters["bytes_per_node"] = double(resident_growth) / double(entries);
    if (autosave) state.counters["saves_written"] = double(saves) / double(state.iterations());
    if (warm_content) state.counters["load_ms"] = story.load_ms();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::pair<int, int> sizes[] = {{1000, 5}, {10000, 2}, {50000, 1}};
    for (const auto& [nodes, iterations] : sizes) {
        benchmark::RegisterBenchmark(("BM_Step/" + std::to_string(nodes)).c_str(),
                                     [nodes = nodes](benchmark::State& s) { play(s, nodes, false); })
            ->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    for (const auto& [nodes, iterations] : sizes) {
        benchmark::RegisterBenchmark(("BM_StepFromDisk/" + std::to_string(nodes)).c_str(),
                                     [nodes = nodes](benchmark::State& s) { play(s, nodes, false, false); })
            ->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    for (const auto& [nodes, iterations] : sizes) {
        benchmark::RegisterBenchmark(("BM_StepWithAutosave/" + std::to_string(nodes)).c_str(),
                                     [nodes = nodes](benchmark::State& s) { play(s, nodes, true); })
            ->Iterations(iterations)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
