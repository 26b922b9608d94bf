// Start-up cost of reading a large device preferences file (keys are looked up through a
// hashed index, so the cost grows with the number of lines, not with its square).

#include "platform/runtime_device_mode.h"
#include "platform/user_preferences.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

void BM_ReadPreferences(benchmark::State& state) {
    QTemporaryDir dir;
    QByteArray text = "[app]\n";
    for (int64_t i = 0; i < state.range(0); ++i) text += "key_" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    text += "language=\"en\"\n";
    QFile file(dir.path() + "/" + UserPreferences::FILE_NAME);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        state.SkipWithError("cannot write the preferences file");
        return;
    }
    file.close();
    RuntimeDeviceMode mode;
    for (auto _ : state) {
        UserPreferences prefs(dir.path(), &mode);
        benchmark::DoNotOptimize(prefs.get_language());  // the first read loads the file
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadPreferences)->RangeMultiplier(10)->Range(1000, 100000)->UseRealTime()->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
