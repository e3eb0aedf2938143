// What the plots share: the geometry taken from the screen, the level scale, the title
// and menu bands, setting the graphics mode and going back to text mode, and the key
// reader with its F12 snapshot.
#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "graphics/graphics.h"
#include "kav.h"
#include "platform/png.h"
#include "shell/keys.h"

namespace kav {

const std::array<LevelMark, 11> kLevelMarks{{
    {67, ""}, {71, "+50"}, {75, ""}, {81, "+30"}, {87, ""}, {92, "+10"},
    {99, "+9"}, {108, "+7"}, {118, "+5"}, {133, "+3"}, {154, "+1"},
}};

const char* const kGraphicsMenuLine = "GRAPHICS: C(lear, T(ime plot, S(pectral plot, Q(uit";
const char* const kSpectralCommandsLine =
    "COMMANDS: A(verage, C(lear screen, F(ind, R(eset average, Q(uit";

namespace {

constexpr int kNoteMs = 2000;   // how long the snapshot note stays in the menu band

// The drawing state a note must leave as it found it: a plot may be in the middle of a
// line from the current position.
struct PenState {
    uint8_t color, fillColor;
    int x, y;
};
PenState SavePen(const Framebuffer& fb) { return {fb.color, fb.fillColor, fb.x, fb.y}; }
void RestorePen(Framebuffer& fb, const PenState& p) {
    fb.color = p.color;
    fb.fillColor = p.fillColor;
    fb.x = p.x;
    fb.y = p.y;
}

void MenuBand(const Kav& k, int& x1, int& y1, int& x2, int& y2) {
    x1 = 1;
    y1 = 1;
    x2 = k.gfx.geometry.plotRight;
    y2 = 8;
}

// Takes the snapshot note off again once its time is up, unless the band has been drawn
// over meanwhile (then the note is gone already).
void ExpireNote(Kav& k) {
    GraphicsState& g = k.gfx;
    if (!g.noteShown || k.host.Millis() < g.noteUntil) return;
    g.noteShown = false;
    if (!g.screenOpen) return;
    Framebuffer& fb = k.host.framebuffer;
    int x1, y1, x2, y2;
    MenuBand(k, x1, y1, x2, y2);
    GfxImage now;
    GetImage(fb, x1, y1, x2, y2, now);
    if (now.pixels == g.noteDrawn.pixels) PutImage(fb, x1, y1, g.noteUnder);
}

}  // namespace

void InitGraphics(Kav& k) { k.gfx.graphicsMode = 2; }

PlotGeometry GeometryFor(int maxX, int maxY) {
    PlotGeometry g;
    g.plotRight = maxX - 30;
    g.screenBottom = maxY;
    // The plot's arrays hold 1024 columns.
    g.plotWidth = std::min(g.plotRight - 35, kPlotColumns - 1);
    return g;
}

int LevelToY(const Kav& k, int level) {
    return static_cast<int>(std::lround(k.gfx.geometry.screenBottom * (2.0 * level - 43.0) / 480.0));
}

void DrawLevelScale(Kav& k) {
    Framebuffer& fb = k.host.framebuffer;
    Line(fb, 35, LevelToY(k, 60), 35, LevelToY(k, 240));
    for (const LevelMark& m : kLevelMarks) {
        const int y = LevelToY(k, m.level);
        MoveTo(fb, 33, y);
        LineTo(fb, 35, y);
        SetColor(fb, gfx::DarkGray);
        LineTo(fb, k.gfx.geometry.plotRight, y);
        SetColor(fb, gfx::White);
        OutTextXY(fb, 5, y - 3, m.label);
    }
}

void DrawPlotTitle(Kav& k, std::string_view text) {
    Framebuffer& fb = k.host.framebuffer;
    const int mode = k.gfx.graphicsMode;
    const int a = mode == 2 ? 15 : (mode == 4 || mode == 5) ? 0 : 10;
    SetSolidFill(fb, gfx::Black);
    Bar(fb, 100, a + 18, MaxX(fb) - 5, a + 25);
    const int n = static_cast<int>(text.size());
    OutTextXY(fb, (k.gfx.geometry.plotRight - n) / 2 - 60, a + 18, text);
}

void ShowPlotPrompt(Kav& k, std::string_view text) {
    Framebuffer& fb = k.host.framebuffer;
    k.gfx.noteShown = false;   // the band is drawn afresh: a snapshot note goes with it
    int x1, y1, x2, y2;
    MenuBand(k, x1, y1, x2, y2);
    SetSolidFill(fb, gfx::Black);
    Bar(fb, x1, y1, x2, y2);
    SetColor(fb, gfx::Green);
    OutTextXY(fb, 1, 1, text);
    SetColor(fb, gfx::White);
}

void ShowGraphicsMenuLine(Kav& k) { ShowPlotPrompt(k, kGraphicsMenuLine); }

bool SetGraphicsMode(Kav& k) {
    GraphicsState& g = k.gfx;
    Framebuffer& fb = k.host.framebuffer;
    GfxWindow& w = k.host.Graphics();
    if (!w.IsOpen()) {
        std::string why;
        if (!w.Open(fb, &why)) {
            g.screenOpen = false;
            g.unavailable = why.empty() ? "no window could be opened" : why;
            g.windowClosed = true;   // every screen leaves as on Q
            return false;
        }
        g.windowClosed = false;
    }
    g.screenOpen = true;
    g.noteShown = false;
    SetGraphMode(fb);
    w.Present();
    return true;
}

void LeaveGraphicsMode(Kav& k) {
    k.host.Graphics().Close();
    k.gfx.screenOpen = false;
    k.gfx.noteShown = false;
}

bool SaveGraphicsSnapshot(Kav& k) {
    GraphicsState& g = k.gfx;
    Framebuffer& fb = k.host.framebuffer;
    int x1, y1, x2, y2;
    MenuBand(k, x1, y1, x2, y2);
    // The picture is saved as the plot shows it, without the note of an earlier one.
    if (g.noteShown) PutImage(fb, x1, y1, g.noteUnder);
    else GetImage(fb, x1, y1, x2, y2, g.noteUnder);
    std::string path, error;
    const bool saved = SaveSnapshot(fb, k.host.settings.dataDir, &path, &error);
    // The note stays inside the menu band, which a new menu line clears whole.
    const int room = (x2 - x1 + 1) / kCharWidth;
    std::string note;
    if (saved) {
        const size_t slash = path.find_last_of('/');
        note = FitLine("Saved ", slash == std::string::npos ? path : path.substr(slash + 1), room);
    } else {
        note = FitLine("Snapshot not saved: ", error, room);
    }
    const PenState pen = SavePen(fb);
    SetSolidFill(fb, gfx::Black);
    Bar(fb, x1, y1, x2, y2);
    SetColor(fb, gfx::Green);
    OutTextXY(fb, 1, 1, note);
    RestorePen(fb, pen);
    GetImage(fb, x1, y1, x2, y2, g.noteDrawn);
    g.noteShown = true;
    g.noteUntil = k.host.Millis() + kNoteMs;
    k.host.Graphics().Present();
    return saved;
}

bool PlotKeyWaiting(Kav& k) {
    GraphicsState& g = k.gfx;
    ExpireNote(k);
    // The program is to end (asked to, or the receiver is gone): every graphics screen
    // leaves as on Q, so that the main loop can shut down.
    if (k.host.StopRequested() || k.shell.quit) g.windowClosed = true;
    if (g.keyAhead || g.windowClosed) return true;
    while (k.host.KeyWaiting()) {
        const uint8_t c = k.host.NextKey();
        if (c == key::F12Scan) {
            if (g.screenOpen) SaveGraphicsSnapshot(k);
            continue;
        }
        if (c == kWindowClosedKey) {
            g.windowClosed = true;
            return true;
        }
        g.keyAhead = true;
        g.aheadKey = c;
        return true;
    }
    return false;
}

uint8_t ReadPlotKey(Kav& k, bool inPrompt) {
    GraphicsState& g = k.gfx;
    while (!PlotKeyWaiting(k)) WaitForPlotEvent(k, 1000);
    if (g.keyAhead) {
        g.keyAhead = false;
        return g.aheadKey;
    }
    return inPrompt ? key::Esc : 'Q';
}

void WaitForPlotEvent(Kav& k, int ms, bool receiverToo) {
    const GraphicsState& g = k.gfx;
    if (g.noteShown) {
        const uint64_t now = k.host.Millis();
        ms = g.noteUntil > now ? std::min<int>(ms, static_cast<int>(g.noteUntil - now)) : 0;
    }
    if (receiverToo) {
        k.host.WaitEvent(ms);
        return;
    }
    Host::KeysOnly keys(k.host);
    k.host.WaitEvent(ms);
}

}  // namespace kav
