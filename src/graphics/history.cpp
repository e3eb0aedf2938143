// The history of the spectral plot: every H-th completed sweep's column averages are kept
// with a GMT stamp in a ring of frames in memory, and the viewer replays them over the
// plot's own scale and axis, erasing each frame's line and mending the grid behind it.
#include <algorithm>
#include <climits>

#include "graphics/graphics.h"
#include "kav.h"
#include "shell/config.h"
#include "shell/keys.h"
#include "shell/shell.h"

namespace kav {

namespace {

constexpr long kHistoryReserve = 150000;   // bytes that must stay free for a new frame
// The viewer shows a frame and waits this long for a key before the next: the replay
// stays watchable and the processor is not kept busy.
constexpr int kViewerFrameMs = 40;

bool RoomForFrame(const Kav& k) {
    return static_cast<int>(k.gfx.history.frames.size()) < k.gfx.historyCap &&
           MemoryAvailable(kHistoryReserve);
}

bool GreyGrid(const Kav& k) { return k.gfx.graphicsMode != 4; }

// The line through the measured columns, as the average line is drawn.
void DrawLevelsLine(Kav& k, const std::array<int16_t, kPlotColumns>& levels, uint8_t colour) {
    Framebuffer& fb = k.host.framebuffer;
    SetColor(fb, colour);
    MoveTo(fb, 35, LevelToY(k, levels[0]));
    for (int c = 1; c <= k.gfx.geometry.plotWidth; ++c)
        if (levels[c] > 0) LineTo(fb, 35 + c, LevelToY(k, levels[c]));
}

// The vertical grid lines the erased line crossed, each mended over the range of levels
// the line covered near it.
void MendGridColumns(Kav& k, const std::array<int16_t, kPlotColumns>& levels) {
    Framebuffer& fb = k.host.framebuffer;
    const GraphicsState& g = k.gfx;
    const int width = g.geometry.plotWidth;
    SetColor(fb, gfx::DarkGray);
    int runStart = 0;
    for (int grid = 0; grid <= width; ++grid) {
        if (!g.gridColumn[grid]) continue;
        int lo = INT_MAX, hi = INT_MIN;
        for (int c = runStart; c < grid; ++c)
            if (levels[c] > 0) {
                lo = std::min<int>(lo, levels[c]);
                hi = std::max<int>(hi, levels[c]);
            }
        for (int c = grid; c <= width; ++c)
            if (levels[c] > 0) {
                lo = std::min<int>(lo, levels[c]);
                hi = std::max<int>(hi, levels[c]);
                break;
            }
        runStart = grid + 1;
        if (lo > hi) continue;
        lo = std::max(60, lo - 15);
        hi = std::min(240, hi + 15);
        if (lo > hi) continue;
        Line(fb, 35 + grid, LevelToY(k, lo), 35 + grid, LevelToY(k, hi));
    }
}

std::string HistoryMenuLine(bool running, bool grid) {
    return std::string("History: ") + (running ? "S(top," : "S(tart,") +
           (grid ? " G(rid off," : " G(rid on,") + " Q(uit";
}

}  // namespace

int HistoryFrameCount(const Kav& k) { return static_cast<int>(k.gfx.history.frames.size()); }

void FreeHistory(Kav& k) {
    HistoryRing& r = k.gfx.history;
    r.frames.clear();
    r.frames.shrink_to_fit();
    r.newest = -1;
}

void TakeHistorySample(Kav& k) {
    GraphicsState& g = k.gfx;
    HistoryRing& r = g.history;
    const bool room = RoomForFrame(k);
    if (!room && r.frames.empty()) return;
    if (++g.spectral.historyCounter < g.spectral.sweepsPerHistory) return;
    g.spectral.historyCounter = 0;

    GmtClock(k, true);
    const std::string stamp = k.shell.month + k.shell.day + k.shell.year + k.shell.time;

    int at;
    if (room) {
        at = static_cast<int>(r.frames.size());
        r.frames.emplace_back();
        HistoryFrame& f = r.frames[at];
        if (r.newest < 0) {
            f.next = f.previous = at;
        } else {
            // Between the newest and the oldest, so the circle stays whole even after
            // frames were written over.
            HistoryFrame& newest = r.frames[r.newest];
            const int oldest = newest.next;
            f.next = oldest;
            f.previous = r.newest;
            r.frames[oldest].previous = at;
            newest.next = at;
        }
    } else {
        at = r.frames[r.newest].next;   // the oldest is written over
    }
    r.newest = at;
    r.frames[at].levels = g.columnAverage;
    r.frames[at].stamp = stamp;
}

std::string HistoryLabel(const std::string& stamp) {
    std::string s = stamp;
    if (s.size() < 12) s.resize(12, ' ');
    return s.substr(0, 2) + "/" + s.substr(2, 2) + "/" + s.substr(4, 2) + "  " + s.substr(6, 2) +
           ":" + s.substr(8, 2) + ":" + s.substr(10, 2);
}

void DrawHistoryFrame(Kav& k, HistoryView& view, const HistoryFrame& frame) {
    Framebuffer& fb = k.host.framebuffer;
    const GraphicsState& g = k.gfx;
    const int width = g.geometry.plotWidth;
    const int labelY = LevelToY(k, 60) - 10;
    const bool mend = view.grid && GreyGrid(k);

    if (!view.first) {
        SetColor(fb, gfx::Black);
        OutTextXY(fb, 35, labelY, view.label);
        DrawLevelsLine(k, view.levels, gfx::Black);
        if (mend) {
            for (int c = 1; c <= width; ++c)
                for (const LevelMark& m : kLevelMarks)
                    if (view.levels[c] == m.level) PutPixel(fb, 35 + c, LevelToY(k, m.level), gfx::DarkGray);
            MendGridColumns(k, view.levels);
        }
    }
    if (view.grid) {
        SetColor(fb, gfx::DarkGray);
        for (const LevelMark& m : kLevelMarks) {
            const int y = LevelToY(k, m.level);
            Line(fb, 35, y, g.geometry.plotRight, y);
        }
    }
    view.first = false;
    ++k.gfx.viewerFramesDrawn;
    view.levels = frame.levels;
    view.label = HistoryLabel(frame.stamp);
    SetColor(fb, gfx::White);
    OutTextXY(fb, 35, labelY, view.label);
    MoveTo(fb, 35, LevelToY(k, 60));
    LineTo(fb, 35, LevelToY(k, 240));
    LineTo(fb, g.geometry.plotRight, LevelToY(k, 240));
    DrawLevelsLine(k, frame.levels, gfx::Yellow);
}

void HistoryViewer(Kav& k) {
    HistoryRing& r = k.gfx.history;
    if (r.frames.empty()) return;
    bool running = true, forward = true;
    uint8_t pending = ' ';
    HistoryView view;
    int current = r.frames[r.newest].next;

    if (!SetGraphicsMode(k)) return;
    DrawLevelScale(k);
    DrawFrequencyAxis(k);
    SetColor(k.host.framebuffer, gfx::White);
    DrawPlotTitle(k, "SPECTRAL PLOT HISTORY");
    ShowPlotPrompt(k, HistoryMenuLine(running, view.grid));

    for (;;) {
        if (running) {
            current = forward ? r.frames[current].next : r.frames[current].previous;
            DrawHistoryFrame(k, view, r.frames[current]);
            WaitForPlotEvent(k, kViewerFrameMs);
        } else {
            if (pending == '+' || pending == '=' || pending == '-') {
                current = pending == '-' ? r.frames[current].previous : r.frames[current].next;
                DrawHistoryFrame(k, view, r.frames[current]);
            }
            pending = ' ';
            if (!PlotKeyWaiting(k)) WaitForPlotEvent(k, 1000);
        }
        if (!PlotKeyWaiting(k)) continue;
        pending = UpperKey(ReadPlotKey(k));
        if (pending == '+' || pending == '=') {
            forward = true;
        } else if (pending == '-') {
            forward = false;
        } else if (pending == 'G') {
            view.grid = !view.grid;
            ShowPlotPrompt(k, HistoryMenuLine(running, view.grid));
        } else if (pending == 'S') {
            running = !running;
            ShowPlotPrompt(k, HistoryMenuLine(running, view.grid));
        } else if (pending == 'Q') {
            break;
        }
    }

    if (!SetGraphicsMode(k)) return;
    DrawLevelScale(k);
    DrawFrequencyAxis(k);
}

}  // namespace kav
