// The receiver status panel (frame, title, labels, S-meter bar), the bottom line (logs,
// +/- mode, threshold or time delay, clock) and the full repaint of the screen.
#include <algorithm>
#include <array>
#include <cstdio>

#include "commands/menus.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "screen/list_internal.h"
#include "screen/screen.h"
#include "shell/config.h"

namespace kav {

namespace {

// Box characters of code page 437.
constexpr char kTopLeft = static_cast<char>(201), kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200), kBottomRight = static_cast<char>(188);
constexpr char kHorizontal = static_cast<char>(205), kVertical = static_cast<char>(186);
constexpr char kLightShade = static_cast<char>(176);

// The frame covers columns 1 to 79, that is two corners and 77 edge characters.
constexpr int kFrameWidth = 79;

// The S-meter scale, character i (1..24) in column 28 + i of row 4.
const std::string& Scale() {
    // The text must have 24 characters, as PaintSMeter indexes it by level. The "9" is character
    // 14, where the red part starts.
    static const std::string scale = [] {
        const std::string h(1, kHorizontal);
        return "1" + h + h + h + "3" + h + h + h + "5" + h + h + "7" + h + "9" + h + "10" + h +
               "30" + h + "50" + h;
    }();
    return scale;
}
constexpr int kScaleColumn = 28;
constexpr int kFirstRedLevel = 14;   // S9 and above

// Draws rows 2 to 4 of the top window. The title is written last because it replaces part of the
// top edge.
void Frame(Kav& k) {
    TextScreen& s = k.host.screen;
    SetColour(k, 2, Layer::Fg);
    const std::string edge(kFrameWidth - 2, kHorizontal);
    s.GotoXY(1, 2);
    s.Write(std::string(1, kTopLeft) + edge + kTopRight);
    s.GotoXY(1, 3);
    s.Write(kVertical);
    s.GotoXY(kFrameWidth, 3);
    s.Write(kVertical);
    s.GotoXY(1, 4);
    s.Write(std::string(1, kBottomLeft) + edge + kBottomRight);
    // The title centred on the frame (cut to fit a long model name).
    std::string title = std::string(k.link.traits->title).substr(0, kFrameWidth - 12) + " Status";
    // A title of 17 characters starts in column 32 and ends in 48, with 31 columns on either side.
    // The longest, 74 characters, starts in column 3 and leaves the corners alone.
    s.GotoXY((kFrameWidth - static_cast<int>(title.size())) / 2 + 1, 2);
    s.Write(title);
}

void Labels(Kav& k) {
    TextScreen& s = k.host.screen;
    SetColour(k, 3, Layer::Fg);
    bool is535 = !k.link.traits->channelReadout;
    s.GotoXY(3, 3);
    s.Write("Mode:");
    s.GotoXY(15, 3);
    s.Write("BW:");
    s.GotoXY(is535 ? 25 : 27, 3);
    s.Write("AGC:");
    s.GotoXY(is535 ? 35 : 40, 3);
    s.Write("Freq:");
    if (!is535) {
        s.GotoXY(62, 3);
        s.Write("Ch:");
        s.GotoXY(54, 3);
        s.Write(" khz");
    }
}

bool SMeterShown(Kav& k) { return HasSMeter(k) && k.db.settings.sMeterDisplayOn; }

// Time delay instead of threshold: in Timer mode, and on a receiver without S-meter.
bool ShowsTimeDelay(Kav& k) { return k.db.settings.stepMode == 4 || !HasSMeter(k); }

// The step mode is the index; mode 4, the Timer mode, gives 'T'.
char PlusMinusLetter(int mode) {
    static const char letters[] = {'F', 'N', 'M', 'S', 'T'};
    return mode >= 0 && mode <= 4 ? letters[mode] : '?';
}

void WriteClockText(Kav& k) {
    TextScreen& s = k.host.screen;
    const ShellState& sh = k.shell;
    std::string t = sh.time;
    // A short time is filled with zeros, so "1234" shows as 12:34:00. Without this, substr would
    // throw on a text shorter than its start position.
    t.resize(6, '0');
    SetColour(k, 5, Layer::Bg);
    SetColour(k, 2, Layer::Fg);
    s.GotoXY(63, 1);
    s.Write(t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2) + " " + sh.month + "/" +
            sh.day + "/" + sh.year);
}

}  // namespace

// ---- S-meter -------------------------------------------------------------------------

int SMeterLevel(int r) {
    struct Band { int low, level; };
    // The lowest reading of each level, strongest signal (level 24) first.
    static constexpr std::array<Band, 23> kBands{{
        {0, 24},   {70, 23},  {71, 22},  {72, 21},  {74, 20},  {76, 19},  {79, 18},  {81, 17},
        {88, 16},  {90, 15},  {93, 14},  {97, 13},  {100, 12}, {103, 11}, {108, 10}, {112, 9},
        {117, 8},  {121, 7},  {124, 6},  {127, 5},  {131, 4},  {136, 3},  {141, 2},
    }};
    // A low reading means a strong signal, so readings above 143 count as the weakest level, and
    // so do negative ones.
    if (r < 0 || r > 143) return 1;
    int level = 1;
    // The bands ascend, so the last one that matches wins: 95 passes 93 but not 97 and gives level
    // 14.
    for (const Band& b : kBands)
        if (r >= b.low) level = b.level;
    return level;
}

// Paints only the difference between the reading last shown and the current one, so sMeterShown
// must match what is on the screen. KeepWindow lets it run while any window is current.
void PaintSMeter(Kav& k) {
    if (!SMeterShown(k)) return;
    TextScreen& s = k.host.screen;
    KeepWindow keep(s);
    TopWindow(k);
    const std::string& scale = Scale();
    int old = SMeterLevel(k.screen.sMeterShown);
    int now = SMeterLevel(k.rx.sMeter);
    if (now < old) {
        // The signal fell: the bar shrinks back to the bare scale.
        SetColour(k, 5, Layer::Bg);
        SetColour(k, 2, Layer::Fg);
        // Falling from level 14 to 10 rewrites characters 11 to 14 of the scale in columns 39 to
        // 42.
        s.GotoXY(kScaleColumn + now + 1, 4);
        s.Write(scale.substr(static_cast<size_t>(now), static_cast<size_t>(old - now)));
    } else {
        SetColour(k, 5, Layer::Fg);
        s.GotoXY(kScaleColumn + old, 4);
        // Starts at the old level itself, so an unchanged level redraws one character. Edge
        // characters become shaded blocks, while the digits of the scale stay readable on the
        // coloured bar.
        for (int i = old; i <= now; ++i) {
            char c = scale[static_cast<size_t>(i - 1)];
            SetColour(k, i < kFirstRedLevel ? 13 : 6, Layer::Bg);
            s.Write(c == kHorizontal ? kLightShade : c);
        }
    }
    SetColour(k, 5, Layer::Bg);
    SetColour(k, 16, Layer::Fg);
    k.screen.sMeterShown = k.rx.sMeter;
    k.link.lastPainted.sMeter = k.rx.sMeter;
}

// ---- Receiver status panel --------------------------------------------------------------

void PaintStatusPanel(Kav& k) {
    TextScreen& s = k.host.screen;
    // Must come before TopWindow, as the cursor is saved only while the list window is current.
    NoteListCursor(k);
    if (k.screen.rx.reportsOn) k.screen.rx.reportsOn(k);
    TopWindow(k);
    SetColour(k, 5, Layer::Bg);
    s.ClrScr();
    ShowMenuLine(k);
    TopWindow(k);
    SetColour(k, 5, Layer::Bg);
    Frame(k);
    Labels(k);
    if (SMeterShown(k)) {
        // From "nothing shown" to the weakest reading: the bare scale.
        k.screen.sMeterShown = 0;
        // Reading 0 stands for level 24 and 255 for level 1, so PaintSMeter takes its falling
        // branch and writes scale characters 2 to 24. Frame has to run first, since its bottom
        // edge is in the same row.
        k.link.lastPainted.sMeter = 0;
        k.rx.sMeter = 255;
        PaintSMeter(k);
    }
    if (k.screen.rx.clearReadoutCache) k.screen.rx.clearReadoutCache(k);
    PaintHeader(k);
    ListWindow(k);
}

// ---- Bottom line ---------------------------------------------------------------------------

void PaintPlusMinusMode(Kav& k, bool highlight) {
    TextScreen& s = k.host.screen;
    KeepWindow keep(s);
    BottomLine(k);
    SetColour(k, 5, Layer::Bg);
    SetColour(k, highlight ? 6 : 16, Layer::Fg);
    // Column 46 is the blank that ends the "+-Mode: " label, so PaintBottomLine writes the label
    // before the letter.
    s.GotoXY(46, 1);
    s.Write(PlusMinusLetter(k.db.settings.stepMode));
}

// Every form is four characters wide for the values of ThresholdDisplayValue, so a new value
// covers the old: "10.0", "5.4 ", "0.42".
std::string ThresholdText(double v) {
    char b[32];
    if (v >= 10) std::snprintf(b, sizeof b, "%4.1f", v);
    else if (v >= 1) std::snprintf(b, sizeof b, "%3.1f ", v);
    else std::snprintf(b, sizeof b, "%4.2f", v);
    return b;
}

// Turns a threshold reading into the value shown, which falls as the reading rises. The ranges
// join without a gap: 68 to 92 use the 25 entries of kStrong, 93 to 129 the 37 of kMiddle, then
// 130 gives 3.0, 150 gives 1.0, 151 gives 0.99 and 249 gives 0.01.
double ThresholdDisplayValue(int r) {
    static constexpr std::array<double, 25> kStrong{58, 57, 55, 52, 48, 45, 42, 40, 38, 36, 35, 32, 30,
                                                    28, 27, 26, 25, 23, 22, 20, 17, 15, 13, 11, 10};
    static constexpr std::array<double, 37> kMiddle{
        9.9, 9.8, 9.7, 9.5, 9.3, 9.2, 9.0, 8.6, 8.3, 8.0, 7.8, 7.6, 7.4, 7.2, 7.0, 6.7, 6.5, 6.2, 6.0,
        5.8, 5.6, 5.4, 5.2, 5.0, 4.9, 4.7, 4.6, 4.4, 4.3, 4.1, 4.0, 3.9, 3.7, 3.6, 3.4, 3.3, 3.1};
    r = std::clamp(r, 0, 255);
    if (r <= 67) return 60;
    if (r <= 92) return kStrong[static_cast<size_t>(r - 68)];
    if (r <= 129) return kMiddle[static_cast<size_t>(r - 93)];
    if (r <= 150) return (160 - r) / 10.0;
    if (r <= 249) return (250 - r) / 100.0;
    return 0;
}

void PaintThreshold(Kav& k, bool highlight) {
    TextScreen& s = k.host.screen;
    KeepWindow keep(s);
    BottomLine(k);
    SetColour(k, 5, Layer::Bg);
    SetColour(k, 3, Layer::Fg);
    s.GotoXY(47, 1);
    std::string value;
    if (ShowsTimeDelay(k)) {
        s.Write(" Time delay:");
        char b[16];
        // Whole hundreds only: 250 shows as 2. Left-aligned in four columns, 59 to 62, it ends
        // just before the clock at 63 and clears digits of a longer old value.
        std::snprintf(b, sizeof b, "%-4d", k.db.cat.timeDelay / 100);
        value = b;
    } else {
        // The label is one column shorter; the column it frees is cleared.
        s.Write(" Threshold:");
        value = ThresholdText(ThresholdDisplayValue(k.db.settings.scanThreshold)) + " ";
    }
    SetColour(k, highlight ? 6 : 16, Layer::Fg);
    s.Write(value);
}

// Clears the line and writes it from left to right, so a log name that runs too long is
// overwritten by the next label. The list window is current afterwards.
void PaintBottomLine(Kav& k) {
    TextScreen& s = k.host.screen;
    BottomLine(k);
    SetColour(k, 5, Layer::Bg);
    s.ClrScr();
    SetColour(k, 3, Layer::Fg);
    s.GotoXY(1, 1);
    s.Write("Active Log:");
    SetColour(k, 16, Layer::Fg);
    int active = k.db.cat.activeLog;
    s.Write(active != 0 ? Printable(LogName(k, active)) : std::string("<None>"));
    int inactive = k.db.cat.inactiveLog;
    if (inactive != 0) {
        SetColour(k, 3, Layer::Fg);
        s.GotoXY(19, 1);
        s.Write("Inactive Log:");
        SetColour(k, 16, Layer::Fg);
        s.Write(Printable(LogName(k, inactive)));
    }
    SetColour(k, 3, Layer::Fg);
    s.GotoXY(39, 1);
    s.Write("+-Mode: ");
    PaintPlusMinusMode(k, false);
    PaintThreshold(k, false);
    WriteClockText(k);
    ListWindow(k);
}

// Puts back the colours but not the window: the list window is current afterwards, whichever one
// was before.
void ShowClock(Kav& k) {
    TextScreen& s = k.host.screen;
    NoteListCursor(k);
    int fg = s.Foreground(), bg = s.Background();
    BottomLine(k);
    WriteClockText(k);
    s.TextColor(fg);
    s.TextBackground(bg);
    ListWindow(k);
}

// ---- The whole screen -----------------------------------------------------------------

void RepaintScreen(Kav& k) {
    TextScreen& s = k.host.screen;
    // Has to precede FullWindow, or the list cursor would no longer be recognised and saved.
    NoteListCursor(k);
    SetColour(k, 5, Layer::Bg);
    s.FullWindow();
    s.ClrScr();
    k.screen.useCache = false;
    // No list lines are left on the screen; while the count is 0, CursorUp and CursorDown do not
    // scroll.
    k.screen.shownCount = 0;
    if (k.screen.rx.clearReadoutCache) k.screen.rx.clearReadoutCache(k);
    PaintStatusPanel(k);
    // Comes after PaintStatusPanel, which clears the top window and would wipe these fields.
    if (k.screen.rx.paintBwcPbsFields) k.screen.rx.paintBwcPbsFields(k);
    GmtClock(k, false);
    PaintBottomLine(k);
    ListWindow(k);
}

}  // namespace kav
