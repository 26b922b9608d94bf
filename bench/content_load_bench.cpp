// Loading every dialogue of a large synthetic story through ContentLoader with a cold cache,
// in the source language and in English (variant merged), beside a plain Boost.JSON parse of
// the same bytes held in memory.
#include "synthetic_story.h"

#include "core/content_loader.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/file_text_util.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// The folder is declared before the engine because members are destroyed in reverse order: the
// engine closes while its files still exist, and the folder is removed last.
struct Fixture {
    QTemporaryDir dir;
    SyntheticStory story;
    std::unique_ptr<Engine> engine;
    // The bytes of every file a load reads, per language: the resolved base files, plus the
    // resolved variants for English.
    std::vector<QByteArray> files_es, files_en;
    // Totals of the two lists above, the basis of the throughput figures. A base file of 1,000
    // bytes with a variant of 900 adds 1,000 to the first and 1,900 to the second.
    qint64 bytes_es = 0, bytes_en = 0;
};

// Built on the first call and shared by the benchmarks, so they all use one engine and one content
// cache. It is held by a plain pointer, which leaves main to choose when it is destroyed.
Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture;
        fx->story = write_synthetic_story(fx->dir.path());
        EngineConfig config;
        config.packaged_root = fx->story.packaged_root;
        config.user_root = fx->story.user_root;
        config.clock_mode = Clock::Mode::Manual;
        config.load_autosave = false;
        fx->engine = std::make_unique<Engine>(config);
        ContentLoader* loader = Engine::content_loader();
        auto slurp = [](const QString& path) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        };
        for (const auto& pov : fx->story.protagonists) {
            for (const auto& id : fx->story.dialogues.value(pov)) {
                const QByteArray base = slurp(loader->resolve_path(id + ".json", pov));
                fx->files_es.push_back(base);
                // An English load starts from the base file too, so the base bytes belong in both
                // lists.
                fx->files_en.push_back(base);
                fx->bytes_es += base.size();
                fx->bytes_en += base.size();
                // An empty path means the dialogue has no English variant; it then counts with its
                // base file alone.
                const QString variant = loader->resolve_path(id + "_en.json", pov, false);
                if (!variant.isEmpty()) {
                    fx->files_en.push_back(slurp(variant));
                    fx->bytes_en += fx->files_en.back().size();
                }
            }
        }
        return fx;
    }();
    return *f;
}

// Loads each protagonist's dialogues once.
void load_every_dialogue(Fixture& f, ContentLoader* loader) {
    for (const auto& pov : f.story.protagonists) {
        for (const auto& id : f.story.dialogues.value(pov)) {
            json::object record = loader->load_dialogue(id, pov);
            benchmark::DoNotOptimize(record);
        }
    }
}

// Argument 0 is Spanish and anything else English. The benchmarks pick their file list and byte
// total by the same test, so the three must change together.
const char* language_of(const benchmark::State& state) { return state.range(0) == 0 ? "es" : "en"; }

// The baseline: the bytes are already in memory, so no path search, file read or merge is timed.
// For English the base and the variant are parsed as two separate documents.
void BM_PlainParse(benchmark::State& state) {
    Fixture& f = fixture();
    const auto& files = state.range(0) == 0 ? f.files_es : f.files_en;
    for (auto _ : state) {
        for (const auto& bytes : files) {
            boost::system::error_code ec;
            json::value v = json::parse(json::string_view(bytes.constData(), size_t(bytes.size())), ec);
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) == 0 ? f.bytes_es : f.bytes_en));
    state.SetLabel(language_of(state));
}

// Cold refers to the loader's own cache. The fixture has already read these files, so the
// operating system may still serve them from memory.
void BM_LoadDialoguesCold(benchmark::State& state) {
    Fixture& f = fixture();
    ContentLoader* loader = Engine::content_loader();
    Engine::i18n()->set_language_for_tests(QString::fromLatin1(language_of(state)));
    for (auto _ : state) {
        // Clearing inside the timed loop makes every iteration load from the files again; the cost
        // of dropping the old records is part of the result.
        loader->clear_cache();
        load_every_dialogue(f, loader);
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) == 0 ? f.bytes_es : f.bytes_en));
    state.SetLabel(language_of(state));
    // The engine is shared, so the language is put back for whichever benchmark runs next.
    Engine::i18n()->set_language_for_tests(QStringLiteral("es"));
}

void BM_LoadDialoguesWarm(benchmark::State& state) {
    Fixture& f = fixture();
    ContentLoader* loader = Engine::content_loader();
    Engine::i18n()->set_language_for_tests(QString::fromLatin1(language_of(state)));
    // Cleared once, outside the loop: the first iteration fills the cache and the later ones find
    // it filled. That one cold pass stays in the average, weighing 1 part in 100 over 100
    // iterations.
    loader->clear_cache();
    for (auto _ : state) {
        load_every_dialogue(f, loader);
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) == 0 ? f.bytes_es : f.bytes_en));
    state.SetLabel(language_of(state));
    Engine::i18n()->set_language_for_tests(QStringLiteral("es"));
}

// The parts of a cold load, for profiling: the path search, the file reads, the copy handed out.
void BM_PhaseResolve(benchmark::State& state) {
    Fixture& f = fixture();
    ContentLoader* loader = Engine::content_loader();
    for (auto _ : state) {
        for (const auto& pov : f.story.protagonists) {
            for (const auto& id : f.story.dialogues.value(pov)) benchmark::DoNotOptimize(loader->resolve_path(id + ".json", pov));
        }
    }
}

void BM_PhaseReadBytes(benchmark::State& state) {
    Fixture& f = fixture();
    ContentLoader* loader = Engine::content_loader();
    // The paths are found before the loop, so that only the reads are timed. Just the base files
    // are listed, which is why the throughput below uses the Spanish total.
    QStringList paths;
    for (const auto& pov : f.story.protagonists) {
        for (const auto& id : f.story.dialogues.value(pov)) paths << loader->resolve_path(id + ".json", pov);
    }
    for (auto _ : state) {
        for (const auto& path : paths) benchmark::DoNotOptimize(FileTextUtil::read_bytes(path));
    }
    state.SetBytesProcessed(state.iterations() * f.bytes_es);
}

void BM_PhaseCopyOut(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<json::object> parsed;
    for (const auto& bytes : f.files_es) parsed.push_back(rec::parse_object(std::string_view(bytes.constData(), size_t(bytes.size()))));
    for (auto _ : state) {
        for (const auto& record : parsed) {
            // The explicit default storage gives each copy memory of its own, independent of the
            // parsed record. The copy is also destroyed within the iteration, so its release is
            // timed too. The rate is in bytes of source text, not of memory copied.
            json::object copy(record, json::storage_ptr());
            benchmark::DoNotOptimize(copy);
        }
    }
    state.SetBytesProcessed(state.iterations() * f.bytes_es);
}

// Both, alternating within every iteration (load_dialogue's copies, or the shared handles), so that a changing machine load affects the two
// alike: the counters give each one's MB/s and the ratio of load time to parse time.
void BM_LoadVersusParse(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    Fixture& f = fixture();
    ContentLoader* loader = Engine::content_loader();
    Engine::i18n()->set_language_for_tests(QString::fromLatin1(language_of(state)));
    const auto& files = state.range(0) == 0 ? f.files_es : f.files_en;
    const double bytes = double(state.range(0) == 0 ? f.bytes_es : f.bytes_en);
    // The second argument chooses what the loader hands out: 0 for copies, 1 for shared handles.
    const bool shared = state.range(1) != 0;
    double parse_s = 0, load_s = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (const auto& text : files) {
            boost::system::error_code ec;
            json::value v = json::parse(json::string_view(text.constData(), size_t(text.size())), ec);
            benchmark::DoNotOptimize(v);
        }
        // The clock is read before the cache is cleared, so the clearing counts as load time, as
        // in the cold benchmark.
        const auto t1 = clock::now();
        loader->clear_cache();
        for (const auto& pov : f.story.protagonists) {
            for (const auto& id : f.story.dialogues.value(pov)) {
                if (shared) {
                    ContentLoader::SharedRecord record = loader->load_dialogue_shared(id, pov);
                    benchmark::DoNotOptimize(record);
                } else {
                    json::object record = loader->load_dialogue(id, pov);
                    benchmark::DoNotOptimize(record);
                }
            }
        }
        const auto t2 = clock::now();
        parse_s += std::chrono::duration<double>(t1 - t0).count();
        load_s += std::chrono::duration<double>(t2 - t1).count();
        // The reported time is the parse and the load together; only the counters tell them apart.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double n = double(state.iterations());
    // The bytes of one pass times the passes, over the summed seconds. With 50 MB and 10
    // iterations, 2 s of parsing gives 250 MB/s and 2.5 s of loading 200 MB/s, a ratio of 1.25.
    state.counters["parse_MBps"] = bytes * n / parse_s / 1e6;
    state.counters["load_MBps"] = bytes * n / load_s / 1e6;
    state.counters["load_per_parse"] = load_s / parse_s;
    state.SetLabel(std::string(language_of(state)) + (shared ? ", shared handles" : ", copies"));
    Engine::i18n()->set_language_for_tests(QStringLiteral("es"));
}

BENCHMARK(BM_PhaseResolve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhaseReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhaseCopyOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDialoguesCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Four runs, each language with copies and with shared handles. Manual time is needed for the
// value given to SetIterationTime to be the one reported.
BENCHMARK(BM_LoadVersusParse)->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDialoguesWarm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is constructed, so the default must be set
    // before it. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Building the fixture here keeps the writing of the story out of the first benchmark's time.
    Fixture& f = fixture();
    std::printf("synthetic story: %d files, %.1f MB; loading %zu dialogues (%.1f MB es, %.1f MB with English variants)\n",
                f.story.files, double(f.story.bytes) / 1e6, f.files_es.size(), double(f.bytes_es) / 1e6,
                double(f.bytes_en) / 1e6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done while the application object still exists. The static pointer in fixture() is not
    // cleared, so that function must not be called after this.
    delete &f;  // removes the story folder
    return 0;
}
