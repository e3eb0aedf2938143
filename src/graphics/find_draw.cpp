// Find's picture and arithmetic: the cursor column with the pixels it covers, the info
// band above the plot, the walk over the averages that finds the next signal peak, and
// the frequencies the + and - keys tune to.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/graphics.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "shell/config.h"

namespace kav {

const char* const kFindMenuLine =
    "Find: C(ontinue, L(og, H(istory, F(requency, N(ext hit, P(rev hit, Q(uit";

void DrawCursor(Kav& k, int column, bool on) {
    Framebuffer& fb = k.host.framebuffer;
    GraphicsState& g = k.gfx;
    const int top = LevelToY(k, 60), bottom = LevelToY(k, 240);
    if (!on) {
        if (g.cursorColumn >= 0) PutImage(fb, 35 + g.cursorColumn, top, g.cursorImage);
        g.cursorColumn = -1;
        return;
    }
    // A cursor still standing is put away first, so the image never holds a cursor.
    if (g.cursorColumn >= 0) PutImage(fb, 35 + g.cursorColumn, top, g.cursorImage);
    const int x = 35 + column;
    GetImage(fb, x, top, x, bottom, g.cursorImage);
    SetColor(fb, gfx::LightGreen);
    Line(fb, x, bottom, x, top);
    ShowAverage(k);
    g.cursorColumn = column;
}

void ClearInfoBand(Kav& k) {
    Framebuffer& fb = k.host.framebuffer;
    const int mode = k.gfx.graphicsMode;
    int b = 34, a = 20;
    if (mode == 2) {
        b = 35;
        a = 40;
    } else if (mode == 4 || mode == 5) {
        a = 0;
    }
    SetSolidFill(fb, gfx::Black);
    Bar(fb, b - 10, a + 25, MaxX(fb) - 5, a + 36);
    MoveTo(fb, b, a + 29);
}

void ShowFindInfo(Kav& k) {
    GmtClock(k, false);
    char freq[32];
    std::snprintf(freq, sizeof freq, "%8.2f", k.rx.frequency);
    const ShellState& s = k.shell;
    const std::string text = std::string("Frequency: ") + freq + "  Mode: " + ModeText(k.rx.mode) +
                             "  BW: " + BandwidthText(k.rx.bandwidth) + "  AGC: " + AgcText(k.rx.agc) +
                             "   " + s.month + "/" + s.day + "/" + s.year + "  " +
                             s.time.substr(0, 2) + ":" + s.time.substr(2, 2);
    ClearInfoBand(k);
    Framebuffer& fb = k.host.framebuffer;
    SetColor(fb, gfx::Cyan);
    OutText(fb, text);
}

namespace {

bool AtEnd(const Kav& k) {
    const HitSearch& h = k.gfx.hit;
    return h.direction > 0 ? h.position >= k.gfx.geometry.plotWidth : h.position <= 0;
}

// One column on in the walk's direction; past an end it wraps round once.
void Advance(Kav& k) {
    HitSearch& h = k.gfx.hit;
    const int width = k.gfx.geometry.plotWidth;
    int p = h.position + h.direction;
    if (p > width) {
        if (h.wrapped) return;
        p = 0;
        h.wrapped = true;
    } else if (p < 0) {
        if (h.wrapped) return;
        p = width;
        h.wrapped = true;
    }
    h.position = p;
}

int A(const Kav& k, int c) { return k.gfx.columnAverage[c]; }

}  // namespace

bool FindPeakFrom(Kav& k) {
    HitSearch& h = k.gfx.hit;
    const int width = k.gfx.geometry.plotWidth;
    // To the next measured column (at most once round the plot).
    for (int guard = 0; !h.done && A(k, h.position) <= 0 && guard <= 2 * (width + 1); ++guard)
        Advance(k);
    h.best = h.position;
    h.level = A(k, h.position);
    h.done = false;
    h.wrapped = false;
    // Down the flank to the weakest point before the next rise.
    while (!h.done && !AtEnd(k)) {
        Advance(k);
        const int a = A(k, h.position);
        if (a <= 0) continue;
        if (a < h.level) {
            h.done = true;
            h.position = h.best;
        } else {
            h.level = a;
            h.best = h.position;
        }
    }
    h.valley = h.level;
    h.done = false;
    // Up to the strongest point before the next fall.
    while (!h.done && !AtEnd(k)) {
        Advance(k);
        const int a = A(k, h.position);
        if (a <= 0) continue;
        if (a > h.level) {
            h.done = true;
            h.position = h.best;
        } else {
            h.level = a;
            h.best = h.position;
        }
    }
    return h.valley - h.level > 5;
}

namespace {
constexpr double kEps = 1e-6;   // frequencies come from reals; a hair off a step is on it
bool IsFive(double increment) { return std::fabs(increment - 5.0) < kEps; }
}  // namespace

double PlusStepTarget(double f, double increment) {
    double base = f;
    if (IsFive(increment)) {
        const double g = std::trunc(f / 10) * 10;
        base = f - g >= 5 - kEps ? g + 5 : g;
    }
    return base + increment;
}

double MinusStepTarget(double f, double increment) {
    double base = f;
    if (IsFive(increment)) {
        const double g = std::trunc(f / 10) * 10;
        const double above = f - g;
        base = above > 5 + kEps ? g + 10 : above > kEps ? g + 5 : g;
    }
    return std::max(0.0, base - increment);
}

}  // namespace kav
