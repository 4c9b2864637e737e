// Drawing the console at design size into the off-screen software surface: the whole screen, and a
// frame in which only a few cells changed (only their damage is drawn, the surface keeps the rest).
#include <benchmark/benchmark.h>

#include "bench/Range.h"
#include "console/CGameScene.h"
#include "engine/base/Director.h"
#include "tests/support/ConsoleHarness.h"

namespace {
struct Cell {
    int row, col;
};
// A square piece in the middle of the board, and four cells as far apart as the board allows.
constexpr Cell kTogether[] = {{9, 4}, {9, 5}, {10, 4}, {10, 5}};
constexpr Cell kApart[] = {{0, 0}, {0, 9}, {19, 0}, {19, 9}};

void BM_FullFrame(benchmark::State& state) {
    ConsoleHarness harness;
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->invalidateAll();
        director->drawScene();
    }
}

template <size_t N>
void FewCells(benchmark::State& state, const Cell (&cells)[N]) {
    ConsoleHarness harness;
    CGameScene* console = harness.console();
    engine::Director* director = engine::Director::getInstance();
    director->drawScene();
    for (auto _ : state) {
        for (const Cell& c : cells) console->UpdateBrick(c.row, c.col, false, !console->IsCellShownLit(c.row, c.col));
        director->drawScene();
    }
}

void BM_FewCellsFrame_Together(benchmark::State& state) { FewCells(state, kTogether); }
void BM_FewCellsFrame_Apart(benchmark::State& state) { FewCells(state, kApart); }
}  // namespace

BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond)->Apply(WithRange);
BENCHMARK(BM_FewCellsFrame_Together)->Unit(benchmark::kMicrosecond)->Apply(WithRange);
BENCHMARK(BM_FewCellsFrame_Apart)->Unit(benchmark::kMicrosecond)->Apply(WithRange);
