// The spectral plot's picture: the frequency axis with its labels and 5 kHz grid, the
// running average of each column, the dots of single readings and the bars of points,
// and the average line.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/graphics.h"
#include "kav.h"

namespace kav {

namespace {

// A number rounded half away from zero to the given decimals, right-aligned in width.
std::string Fixed(double v, int width, int decimals) {
    // Rounded before printing, as snprintf commonly takes an exact tie to the even digit: 2.5
    // would come out as 2, not 3.
    const double scale = decimals == 0 ? 1.0 : std::pow(10.0, decimals);
    const double r = std::round(v * scale) / scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, r);
    return buf;
}

bool Whole(double q) { return std::fabs(q - std::round(q)) < 1e-6; }

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

bool GreyGrid(const Kav& k) { return k.gfx.graphicsMode != 4; }

}  // namespace

// The result stays within 0..plotWidth, so callers index the column arrays with it unchecked; a
// frequency outside the range lands on the edge column.
int FreqToColumn(const Kav& k, double f) {
    const GraphicsState& g = k.gfx;
    if (g.span <= 0) return 0;
    const double c = std::round((f - g.spectral.start) / g.span * g.geometry.plotWidth);
    if (c < 0) return 0;
    if (c > g.geometry.plotWidth) return g.geometry.plotWidth;
    return static_cast<int>(c);
}

int RunningAverage(int average, int count, int reading) {
    // Rounded to the nearest, halves upward: every value here is positive.
    const long num = static_cast<long>(reading) + static_cast<long>(count) * average;
    // The old average weighs count readings, the new one weighs one: average 100, count 3, reading
    // 111 gives 411 / 4, so 103. With count 0 the old average drops out.
    const long den = static_cast<long>(count) + 1;
    return static_cast<int>((2 * num + den) / (2 * den));
}

namespace {

// Adds a reading to its column's running average; returns the column.
int AddReading(Kav& k, double f, int level) {
    GraphicsState& g = k.gfx;
    const int c = FreqToColumn(k, f);
    g.columnAverage[c] = static_cast<int16_t>(RunningAverage(g.columnAverage[c], g.columnCount[c], level));
    // The count stops at the limit, so later readings keep a fixed weight: with a limit of 4, each
    // counts one fifth and old sweeps fade.
    if (g.columnCount[c] < g.spectral.sweepsInAverage) ++g.columnCount[c];
    return c;
}

}  // namespace

void PlotSample(Kav& k, double f, int level, int colour) {
    const int c = AddReading(k, f, level);
    // Only the dot is clamped; the average has already taken the level as read.
    const int shown = Clamp(level, 60, 240);
    PutPixel(k.host.framebuffer, 35 + c, LevelToY(k, shown), shown < 99 ? gfx::LightRed : colour);
}

void PlotPointColumn(Kav& k, double f, int mean) {
    Framebuffer& fb = k.host.framebuffer;
    const int c = AddReading(k, f, mean);
    // The bar shows the column's running average, not the mean just passed in.
    const int v = Clamp(k.gfx.columnAverage[c], 60, 240);
    const int x = 35 + c;
    const int top = LevelToY(k, 60), bottom = LevelToY(k, 240);

    // Wipes the previous bar, which may have been taller, by repainting the column's background;
    // gridColumn comes from DrawFrequencyAxis.
    SetColor(fb, c == 0 ? gfx::White : (k.gfx.gridColumn[c] && GreyGrid(k)) ? gfx::DarkGray : gfx::Black);
    Line(fb, x, top, x, bottom);

    SetColor(fb, gfx::DarkGray);
    if (GreyGrid(k)) Line(fb, x - 1, top, x + 1, top);
    // The wipe also cut the level lines, so they are mended here before the bar goes over them.
    for (const LevelMark& m : kLevelMarks) {
        const int y = LevelToY(k, m.level);
        Line(fb, x - 1, y, x + 1, y);
    }

    SetColor(fb, gfx::LightCyan);
    MoveTo(fb, x, bottom);
    // Smaller levels lie higher on the screen. A v of 80 gives cyan from 240 up to 99, then red
    // from 99 to 80.
    if (v < 99) {
        LineTo(fb, x, LevelToY(k, 99));
        SetColor(fb, gfx::LightRed);
    }
    LineTo(fb, x, LevelToY(k, v));
}

void ShowAverage(Kav& k) {
    Framebuffer& fb = k.host.framebuffer;
    const GraphicsState& g = k.gfx;
    SetColor(fb, gfx::Yellow);
    MoveTo(fb, 35, LevelToY(k, g.columnAverage[0]));
    for (int c = 1; c <= g.geometry.plotWidth; ++c)
        if (g.columnAverage[c] > 0) LineTo(fb, 35 + c, LevelToY(k, g.columnAverage[c]));
}

// Clearing the counts is enough: the next reading replaces a column's average. Until then
// ShowAverage and the history still see the old one.
void ResetAverage(Kav& k) { k.gfx.columnCount.fill(0); }

void DrawSpectralScreen(Kav& k) {
    if (!SetGraphicsMode(k)) return;
    DrawLevelScale(k);
    ShowPlotPrompt(k, kSpectralCommandsLine);
    SetColor(k.host.framebuffer, gfx::White);
    DrawPlotTitle(k, "S P E C T R A L  P L O T");
    DrawFrequencyAxis(k);
}

int AxisDivisions(double span) {
    // The most of 4..10 that part the span into round numbers.
    std::array<double, 11> q{};
    for (int i = 4; i <= 10; ++i) q[i] = span / i;
    // Small spans are scaled up first, or no quotient would be whole: 2 becomes 20 and gives 5
    // divisions. A zero span would loop here forever.
    if (span > 0)
        while (q[4] < 1)
            for (int i = 4; i <= 10; ++i) q[i] *= 10;
    int d = Whole(span / 11) ? 11 : 10;
    do {
        --d;
    } while (!Whole(q[d]) && d > 4);
    // A span of 24 gives 8; 13 finds no whole quotient and ends at 4.
    return d;
}

void DrawFrequencyAxis(Kav& k) {
    Framebuffer& fb = k.host.framebuffer;
    GraphicsState& g = k.gfx;
    const double span = g.span, start = g.spectral.start, stop = g.spectral.stop;
    const int right = g.geometry.plotRight, width = g.geometry.plotWidth;
    const int bottom = LevelToY(k, 240), top = LevelToY(k, 60);

    // The base line, ticks and labels take the colour current at the call.
    Line(fb, 35, bottom, right, bottom);

    const int d = AxisDivisions(span);
    const double division = span / d;
    const bool whole = Whole(division);
    for (int i = 0; i <= d; ++i) {
        const double fi = i * division + start;
        const int x = 35 + FreqToColumn(k, fi);
        Line(fb, x, LevelToY(k, 242), x, bottom);
        OutTextXY(fb, x - 26, LevelToY(k, 250), whole ? Fixed(fi, 5, 0) : Fixed(fi, 7, 1));
    }

    // Cleared before the early return, so that bars and history mending find no grid columns from
    // an earlier range.
    g.gridColumn.fill(false);
    if (!GreyGrid(k) || span > 1000) return;
    SetColor(fb, gfx::DarkGray);
    // Starts at or below the range: from 5907 the first step, 5905, is still outside and not
    // drawn; 5910 is.
    double line = std::trunc(start / 10) * 10;
    while (line < stop) {
        line += 5;
        const int c = FreqToColumn(k, line);
        g.gridColumn[c] = true;
        if (start < line && line <= stop) Line(fb, 35 + c, bottom, 35 + c, top);
    }
    Line(fb, 35, top, 35 + width, top);
}

}  // namespace kav
