// Showing the software canvas in a window: the window pixels that read a changed part of the canvas,
// computed from it (sharp at whole multiples, area-averaged when shrunk). The whole picture, as after a
// resize, and one board cell, as in play; the window 918 high (85% of a 1080-line display) and 1136.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/Range.h"
#include "engine/render/CanvasScaler.h"

namespace {
constexpr int kCanvasWidth = 640, kCanvasHeight = 1136;

void Present(benchmark::State& state, int x, int y, int w, int h) {
    const int windowHeight = static_cast<int>(state.range(0));
    const int windowWidth = windowHeight * kCanvasWidth / kCanvasHeight;
    std::vector<uint8_t> canvas(static_cast<size_t>(kCanvasWidth) * kCanvasHeight * 4);
    for (size_t i = 0; i < canvas.size(); ++i) canvas[i] = static_cast<uint8_t>(i * 37);
    engine::CanvasScaler scaler;
    scaler.setGeometry(kCanvasWidth, kCanvasHeight,
                       engine::Letterbox::fit(engine::Size(kCanvasWidth, kCanvasHeight), windowWidth, windowHeight));
    std::vector<uint32_t> row(static_cast<size_t>(windowWidth));
    for (auto _ : state) {
        const auto across = scaler.columnsReading(x, x + w);
        const auto down = scaler.rowsReading(y, y + h);
        for (int r = down.begin; r < down.end; ++r)
            scaler.scaleRow(canvas.data(), kCanvasWidth * 4, r, across.begin, across.end, row.data());
        benchmark::DoNotOptimize(row.data());
    }
}

void BM_PresentWhole(benchmark::State& state) { Present(state, 0, 0, kCanvasWidth, kCanvasHeight); }
void BM_PresentCell(benchmark::State& state) { Present(state, 233, 561, 24, 24); }
}  // namespace

BENCHMARK(BM_PresentWhole)->Arg(918)->Arg(1136)->Unit(benchmark::kMicrosecond)->Apply(WithRange);
BENCHMARK(BM_PresentCell)->Arg(918)->Arg(1136)->Unit(benchmark::kMicrosecond)->Apply(WithRange);
