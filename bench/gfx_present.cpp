// What showing the graphics screen costs the caller: the time one Present() takes when a
// frame is due (full screen and a single plot column changed), and the drawing of one
// spectral-plot column into the framebuffer. Run where a display is, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/gfx_present
// Without a display only the drawing figures are printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/framebuffer.h"
#include "platform/gfx_window.h"

namespace kav {
namespace {

// One column of the spectral plot as the plot redraws it: erase, mend the level lines,
// draw the bar.
void DrawPlotColumn(Framebuffer& fb, int c, int level) {
    const int x = 35 + c;
    SetColor(fb, gfx::Black);
    Line(fb, x, 77, x, 436);
    SetColor(fb, gfx::DarkGray);
    for (int y : {77, 91, 99, 107, 119, 131, 141, 155, 173, 193, 223, 265}) Line(fb, x - 1, y, x + 1, y);
    SetColor(fb, gfx::LightCyan);
    MoveTo(fb, x, 436);
    LineTo(fb, x, 2 * level - 43);
}

void BM_DrawPlotColumn(benchmark::State& state) {
    Framebuffer fb;
    int c = 0;
    for (auto _ : state) {
        DrawPlotColumn(fb, c, 60 + c % 180);
        c = (c + 1) % 575;
        benchmark::DoNotOptimize(fb.pixels.data());
    }
}
BENCHMARK(BM_DrawPlotColumn);

void PresentWhenDue(benchmark::State& state, bool wholeScreen) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    std::unique_ptr<GfxWindow> w = MakeGfxWindow("sdl");
    Framebuffer fb;
    std::string why;
    if (!w->Open(fb, &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    double worst = 0;
    int c = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (wholeScreen) SetGraphMode(fb);
        else DrawPlotColumn(fb, c, 60 + c % 180);
        c = (c + 1) % 575;
        std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs + 1));   // a frame is due
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        w->Present();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["frames"] = static_cast<double>(w->FramesShown());
    w->Close();
}

void BM_PresentOneColumn(benchmark::State& state) { PresentWhenDue(state, false); }
void BM_PresentWholeScreen(benchmark::State& state) { PresentWhenDue(state, true); }
BENCHMARK(BM_PresentOneColumn)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWholeScreen)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kav

BENCHMARK_MAIN();
