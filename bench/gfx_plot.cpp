// What the spectral plot's drawing costs, in the framebuffer alone: a whole screen built
// afresh (scale, title, menu band, frequency axis with its 5 kHz grid) with the average
// line over every column, one point's column (average update, erase, grid mend, bar), a
// history frame replacing the last, and Find's cursor put on and taken off again.
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/graphics.h"
#include "kav.h"
#include "platform/test_host.h"

namespace kav {
namespace {

struct Plot {
    TestHost host;
    Kav k{host};
    Plot() {
        k.gfx.geometry = GeometryFor(639, 479);
        k.gfx.spectral.start = 5900;
        k.gfx.spectral.stop = 6200;
        k.gfx.span = 300;
        for (int c = 0; c <= k.gfx.geometry.plotWidth; ++c)
            k.gfx.columnAverage[c] = static_cast<int16_t>(100 + (c * 37) % 130);
        SetGraphicsMode(k);
    }
};

void BM_DrawSpectralScreenAndAverage(benchmark::State& state) {
    Plot p;
    for (auto _ : state) {
        DrawSpectralScreen(p.k);
        ShowAverage(p.k);
        benchmark::DoNotOptimize(p.host.framebuffer.pixels.data());
    }
}
BENCHMARK(BM_DrawSpectralScreenAndAverage)->Unit(benchmark::kMicrosecond);

void BM_PlotPointColumn(benchmark::State& state) {
    Plot p;
    DrawSpectralScreen(p.k);
    double f = 5900;
    for (auto _ : state) {
        PlotPointColumn(p.k, f, 80 + static_cast<int>(f) % 150);
        f = f >= 6200 ? 5900 : f + 5;
        benchmark::DoNotOptimize(p.host.framebuffer.pixels.data());
    }
}
BENCHMARK(BM_PlotPointColumn);

void BM_DrawHistoryFrame(benchmark::State& state) {
    Plot p;
    DrawSpectralScreen(p.k);
    HistoryFrame a, b;
    for (int c = 0; c < kPlotColumns; ++c) {
        a.levels[c] = static_cast<int16_t>(100 + (c * 37) % 130);
        b.levels[c] = static_cast<int16_t>(100 + (c * 53) % 130);
    }
    a.stamp = "122226120000";
    b.stamp = "122226120001";
    HistoryView view;
    bool odd = false;
    for (auto _ : state) {
        DrawHistoryFrame(p.k, view, odd ? a : b);
        odd = !odd;
    }
}
BENCHMARK(BM_DrawHistoryFrame)->Unit(benchmark::kMicrosecond);

void BM_CursorOnAndOff(benchmark::State& state) {
    Plot p;
    DrawSpectralScreen(p.k);
    ShowAverage(p.k);
    int c = 0;
    for (auto _ : state) {
        DrawCursor(p.k, c, true);
        DrawCursor(p.k, 0, false);
        c = (c + 7) % 575;
    }
}
BENCHMARK(BM_CursorOnAndOff)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kav

BENCHMARK_MAIN();
