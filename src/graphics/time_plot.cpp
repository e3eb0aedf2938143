// The time plot: the S-meter level of the receiver as tuned, one point a second of the
// GMT clock (the mean of the readings of that second), a time mark about once a minute,
// and the picture moved 100 columns to the left when the line reaches the right end.
#include <algorithm>
#include <cmath>

#include "graphics/graphics.h"
#include "kav.h"
#include "receiver/receiver.h"
#include "shell/config.h"

namespace kav {

namespace {

// Must stay below the plot width, since a scroll takes this many columns off t.p and then redraws
// from what is left.
constexpr int kScrollColumns = 100;
constexpr int kMarkSpacing = 60;
// The link paces the readings; without one (demo) they are paced here, so the plot
// never keeps the processor busy.
constexpr int kMinReadingMs = 10;

// A reading that took 3 ms is followed by a wait of 7 ms; one that took 10 ms or more is returned
// at once.
int PacedReading(Kav& k) {
    const uint64_t started = k.host.Millis();
    const int r = ReadSMeter(k, true);
    const uint64_t took = k.host.Millis() - started;
    if (took < kMinReadingMs) k.host.Delay(static_cast<int>(kMinReadingMs - took));
    return r;
}

}  // namespace

// The first mark needs no spacing, and the markCount test also keeps marks[-1] from being read.
// With the last mark at column 120, the next is due from t.p = 180. The last condition leaves room
// for the caller to append.
bool TimeMarkDue(const TimePlotState& t, const std::string& runningMinute, const std::string& clockMinute) {
    return clockMinute != runningMinute &&
           (t.markCount == 0 || t.p - t.marks[t.markCount - 1].column >= kMarkSpacing) &&
           t.markCount < static_cast<int>(t.marks.size());
}

void DrawTimePlotScreen(Kav& k) {
    Framebuffer& fb = k.host.framebuffer;
    ShowPlotPrompt(k, "Hit <SPACE BAR> to stop");
    SetSolidFill(fb, gfx::Black);
    // Blanks the band that the ticks and times of the marks are drawn in.
    Bar(fb, 1, LevelToY(k, 238), MaxX(fb), LevelToY(k, 260));
    DrawPlotTitle(k, "T I M E  P L O T");
    SetColor(fb, gfx::White);
    MoveTo(fb, 35, LevelToY(k, 60));
    LineTo(fb, 35, LevelToY(k, 240));
    LineTo(fb, k.gfx.geometry.plotRight, LevelToY(k, 240));
}

void DrawTimeMark(Kav& k, const TimePlotState& t, int mark) {
    Framebuffer& fb = k.host.framebuffer;
    const int x = 35 + t.marks[mark].column;
    SetColor(fb, gfx::White);
    Line(fb, x, LevelToY(k, 242), x, LevelToY(k, 240));
    OutTextXY(fb, x - 18, LevelToY(k, 250), t.marks[mark].text);
    // Puts pen and colour back on the curve's last point, because the caller's next LineTo
    // continues from wherever the pen stands.
    MoveTo(fb, 35 + t.p, t.rows[t.p]);
    SetColor(fb, gfx::LightCyan);
}

void ScrollTimePlot(Kav& k, TimePlotState& t) {
    Framebuffer& fb = k.host.framebuffer;
    SetGraphicsMode(k);
    DrawLevelScale(k);
    DrawTimePlotScreen(k);
    SetColor(fb, gfx::LightCyan);
    // With t.p = 574, rows 101..574 move to 1..474. Copying upward is safe, as each source lies
    // ahead of its target.
    for (int i = 1; i <= t.p - kScrollColumns; ++i) t.rows[i] = t.rows[i + kScrollColumns];
    t.p -= kScrollColumns;
    t.rows[0] = t.rows[1];
    MoveTo(fb, 35, t.rows[1]);
    for (int i = 1; i <= t.p; ++i) LineTo(fb, 35 + i, t.rows[i]);
    int kept = 0;
    for (int m = 0; m < t.markCount; ++m) {
        t.marks[m].column -= kScrollColumns;
        // Marks are packed in place, in order; one that was at column 100 or less drops out.
        if (t.marks[m].column > 0) t.marks[kept++] = t.marks[m];
    }
    t.markCount = kept;
    // Runs after t.p is lowered, since DrawTimeMark returns the pen to column t.p.
    for (int m = 0; m < t.markCount; ++m) DrawTimeMark(k, t, m);
    MoveTo(fb, 35 + t.p, t.rows[t.p]);
    SetColor(fb, gfx::LightCyan);
}

void TimePlot(Kav& k) {
    Framebuffer& fb = k.host.framebuffer;
    const int width = k.gfx.geometry.plotWidth;
    DrawTimePlotScreen(k);
    TimePlotState t;
    RemoteOn(k);

    long sum = 0;
    for (int i = 0; i < 10; ++i) sum += PacedReading(k);
    const int start = static_cast<int>(std::lround(sum / 10.0));
    t.rows[0] = static_cast<int16_t>(LevelToY(k, start));
    MoveTo(fb, 35, t.rows[0]);
    SetColor(fb, gfx::LightCyan);

    GmtClock(k, true);
    std::string minute = k.shell.time.substr(0, 4);
    std::string second = k.shell.time.substr(4, 2);
    while (!PlotKeyWaiting(k) && !LinkFailed(k)) {
        sum = PacedReading(k);
        // Each pass starts with one reading, so the mean never divides by zero, even if the second
        // has already changed.
        long count = 1;
        for (;;) {
            GmtClock(k, false);
            if (k.shell.time.substr(4, 2) != second) break;
            sum += PacedReading(k);
            ++count;
        }
        const int level = static_cast<int>(std::lround(static_cast<double>(sum) / count));
        const std::string now = k.shell.time;
        if (TimeMarkDue(t, minute, now.substr(0, 4))) {
            // Updated only when a mark is drawn: a minute refused for spacing stays due and is
            // tried again at the next point.
            minute = now.substr(0, 4);
            t.marks[t.markCount++] = {t.p, now.substr(0, 2) + ":" + now.substr(2, 2)};
            DrawTimeMark(k, t, t.markCount - 1);
        }
        // One column per pass, even if the clock jumped several seconds.
        ++t.p;
        second = now.substr(4, 2);
        t.rows[t.p] = static_cast<int16_t>(LevelToY(k, level));
        LineTo(fb, 35 + t.p, t.rows[t.p]);
        // Scrolling here keeps t.p below width when the next point is added.
        if (t.p >= width) ScrollTimePlot(k, t);
    }

    ShowGraphicsMenuLine(k);
    // Takes the stopping key off the queue; after a link failure there may be none to read.
    if (PlotKeyWaiting(k)) ReadPlotKey(k);
    RemoteOff(k, RadioDelay(k));
}

}  // namespace kav
