// What a scripted run pays besides its frames: one `dump`, and one command read and carried out.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "app/Dump.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "bench/Range.h"
#include "tests/support/ConsoleHarness.h"

namespace {
constexpr int kCommands = 1000;

void BM_Dump(benchmark::State& state) {
    ConsoleHarness harness;
    for (auto _ : state) benchmark::DoNotOptimize(DumpScreen());
}

// Key presses reach the playing game, which moves its piece and redraws the changed cells.
void BM_ScriptCommand(benchmark::State& state) {
    ConsoleHarness harness;
    std::string text;
    for (int i = 0; i < kCommands / 2; ++i) text += i % 2 ? "key down D\nkey up D\n" : "key down A\nkey up A\n";
    std::ostringstream out;
    for (auto _ : state) {
        std::istringstream in(text);
        ScriptRunner runner(out, in);
        benchmark::DoNotOptimize(runner.run());
        harness.clearLog();
    }
    state.counters["per_command"] =
        benchmark::Counter(kCommands, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
}  // namespace

BENCHMARK(BM_Dump)->Unit(benchmark::kMicrosecond)->Apply(WithRange);
BENCHMARK(BM_ScriptCommand)->Unit(benchmark::kMicrosecond)->Apply(WithRange);
