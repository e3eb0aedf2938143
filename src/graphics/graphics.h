// The graphics screens of an NRD-535: the graphics menu and the frame the plots share
// (level scale, title band, menu band), the time plot, the spectral plot with its running
// averages, Find on the spectral plot, and the history of sweeps.
//
// Everything is drawn into the host's framebuffer (k.host.framebuffer) and shown by its
// graphics window. Keys are read through ReadPlotKey and PlotKeyWaiting, which serve F12
// (a PNG snapshot) and a closed window (taken as Q, or Esc in a prompt) for every screen.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/state.h"

namespace kav {

struct Kav;

// ---- The frame -------------------------------------------------------------------------

// Start-up on an NRD-535: notes the graphics mode our screen offers. Opens nothing.
void InitGraphics(Kav& k);

PlotGeometry GeometryFor(int maxX, int maxY);
int LevelToY(const Kav& k, int level);
// The levels of the scale's grey lines, top to bottom, and their labels ("" for none).
struct LevelMark { int level; const char* label; };
extern const std::array<LevelMark, 11> kLevelMarks;

void DrawLevelScale(Kav& k);
void DrawPlotTitle(Kav& k, std::string_view text);
void ShowPlotPrompt(Kav& k, std::string_view text);
void ShowGraphicsMenuLine(Kav& k);
extern const char* const kGraphicsMenuLine;
extern const char* const kSpectralCommandsLine;

// Sets the graphics mode (again): opens the window when it is not open yet, then clears
// the screen and resets colour and position. False when no window could be opened; the
// reason is in k.gfx.unavailable and every graphics screen then leaves as on Q.
bool SetGraphicsMode(Kav& k);
// Back to text mode: the window closes.
void LeaveGraphicsMode(Kav& k);

// The key reader of the graphics screens. F12 saves the screen as a PNG file in the data
// folder and notes it in the menu band for a moment; it is never handed on. After the
// window was closed, and when the program is to end, every screen reads Q (Esc when
// inPrompt) until the graphics end.
bool PlotKeyWaiting(Kav& k);
uint8_t ReadPlotKey(Kav& k, bool inPrompt = false);
// Waits in the host for a key, at most ms; with receiverToo also for a receiver byte
// (only for a screen that reads the receiver's bytes, or a waiting byte ends every wait).
void WaitForPlotEvent(Kav& k, int ms, bool receiverToo = false);
// F12: the snapshot and its note. True when the file was written.
bool SaveGraphicsSnapshot(Kav& k);

// The G command.
void GraphicsMenu(Kav& k);

// ---- The time plot ---------------------------------------------------------------------

struct TimeMark {
    int column = 0;
    std::string text;        // "hh:mm"
};

struct TimePlotState {
    int p = 0;                                  // the column of the last point
    std::array<int16_t, kPlotColumns> rows{};   // the y of every point 1..p
    std::array<TimeMark, 20> marks{};
    int markCount = 0;
};

void TimePlot(Kav& k);
// A point completed at the clock's hhmm gets a time mark: the minute has changed since
// the running minute text, and the last mark is at least 60 columns back (or none).
bool TimeMarkDue(const TimePlotState& t, const std::string& runningMinute, const std::string& clockMinute);
void DrawTimePlotScreen(Kav& k);
void DrawTimeMark(Kav& k, const TimePlotState& t, int mark);
void ScrollTimePlot(Kav& k, TimePlotState& t);

// ---- The spectral plot -----------------------------------------------------------------

void SpectralPlot(Kav& k);
void SpectralDialog(Kav& k);
int FreqToColumn(const Kav& k, double f);
void PlotSample(Kav& k, double f, int level, int colour);
void PlotPointColumn(Kav& k, double f, int mean);
void ShowAverage(Kav& k);
void ResetAverage(Kav& k);
void DrawSpectralScreen(Kav& k);
void DrawFrequencyAxis(Kav& k);
// How many divisions the frequency axis has for a span (4..10).
int AxisDivisions(double span);
void PrepareReceiverForSweep(Kav& k);
void RestoreReceiverAfterSweep(Kav& k);
// One pass of at most 25 points, stepped or auto sweep.
void SteppedSweepPass(Kav& k);
void AutoSweepPass(Kav& k);
// The running average of a column after one more reading (the update of PlotSample).
int RunningAverage(int average, int count, int reading);

// ---- Find ------------------------------------------------------------------------------

// Runs Find until one of C, H, L, Q, "*", "8"; the key is left in commandKey.
void FindOnPlot(Kav& k, uint8_t& commandKey);
void DrawCursor(Kav& k, int column, bool on);
void ShowFindInfo(Kav& k);
void ClearInfoBand(Kav& k);
void TuneToFrequency(Kav& k, double f);
void FindNextHit(Kav& k, int direction);
bool FindPeakFrom(Kav& k);
void EnterFindFrequency(Kav& k);
// The frequency "+" and "-" tune to from f with the given increment (kHz).
double PlusStepTarget(double f, double increment);
double MinusStepTarget(double f, double increment);
extern const char* const kFindMenuLine;

// ---- The history -----------------------------------------------------------------------

// Empties the history: when a new plot starts, and once at start-up.
void FreeHistory(Kav& k);
void TakeHistorySample(Kav& k);
void HistoryViewer(Kav& k);

// What the viewer keeps between two frames: the last frame drawn and its label.
struct HistoryView {
    bool first = true;
    bool grid = true;
    std::array<int16_t, kPlotColumns> levels{};
    std::string label;
};
void DrawHistoryFrame(Kav& k, HistoryView& view, const HistoryFrame& frame);
// "08/10/91  00:30:15" from the stamp "081091003015".
std::string HistoryLabel(const std::string& stamp);
int HistoryFrameCount(const Kav& k);

}  // namespace kav
