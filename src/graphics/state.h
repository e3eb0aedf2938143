// The graphics subsystem's process-wide state: the plot geometry, the flags that outlive
// the graphics screen, the spectral plot's settings and running averages, Find's cursor,
// the history ring, and the key reader's memory (a key read ahead, a closed window, the
// note of a snapshot).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "receiver/receiver_state.h"

namespace kav {

constexpr int kPlotColumns = 1024;   // the arrays of the plots hold this many columns

// Taken from the graphics screen each time the graphics menu starts.
struct PlotGeometry {
    int plotRight = 609;      // right end of the plot area
    int screenBottom = 479;   // used by LevelToY
    int plotWidth = 574;      // the last plot column; column c lies at x = 35 + c
};

struct SpectralSettings {
    double start = 0;         // kHz
    double stop = 0;
    double step = 1.00;       // 0: auto sweep
    int sweepsInAverage = 10; // N
    int samplesPerPoint = 1;  // S
    int sweepsPerHistory = 1; // H
    int historyCounter = 0;   // completed sweeps since the last history frame
    double sweepPosition = 0; // where the next batch of points begins
    int savedTuneRate = 9999; // the tune rate in force when the graphics were entered
    // (The agc settle allowance lives with the stored settings: k.db.settings.agcSettle.)
};

// One stored sweep: a copy of the column averages and its GMT stamp (MMDDYYhhmmss).
struct HistoryFrame {
    std::array<int16_t, kPlotColumns> levels{};
    std::string stamp;
    int next = -1;            // the newer frame; the newest frame's next is the oldest
    int previous = -1;        // the older frame
};

// The frames form a circle through next and previous. They are kept in one vector, in
// the order they were made; the ring is empty when it holds none.
struct HistoryRing {
    std::vector<HistoryFrame> frames;
    int newest = -1;
};

// The hit search of N and P.
struct HitSearch {
    int position = 0;
    int direction = 1;
    bool wrapped = false;
    bool done = false;
    int level = 0;
    int best = 0;
    int valley = 0;
};

struct GraphicsState {
    int graphicsMode = 2;     // 640 x 480 in 16 colours: the only mode of our screen
    PlotGeometry geometry;

    bool resumeFind = false;          // G goes straight back into Find
    bool showLogAtFrequency = false;  // after the graphics the list moves to the receiver

    SpectralSettings spectral;
    double span = 0;                  // stop - start of the running plot
    std::array<int16_t, kPlotColumns> columnAverage{};   // A(c); 0 = never measured
    std::array<int16_t, kPlotColumns> columnCount{};     // K(c), capped at N
    std::array<bool, kPlotColumns> gridColumn{};         // a 5 kHz grid line lies here
    std::array<int16_t, 26> batch{};                     // auto sweep: point means 1..25
    ReceiverState savedReceiver;      // the receiver's settings before the sweep
    uint8_t commandKey = ' ';         // the spectral plot's command key

    // Find's cursor: the column it stands on and the pixels it covers.
    int cursorColumn = -1;            // -1: no cursor drawn
    GfxImage cursorImage;
    bool historyRequested = false;
    HitSearch hit;

    HistoryRing history;
    // The most frames the history may hold, after which the oldest is written over.
    int historyCap = 2000;
    long viewerFramesDrawn = 0;       // frames the history viewer has drawn, all told

    // The key reader of the graphics screens.
    bool keyAhead = false;            // a key was read while looking for F12
    uint8_t aheadKey = 0;
    bool windowClosed = false;        // the window was closed: every screen takes it as Q
    bool screenOpen = false;          // the graphics screen is up (window open)
    std::string unavailable;          // why the window could not be opened
    // The snapshot note in the menu band, taken off again at noteUntil.
    bool noteShown = false;
    uint64_t noteUntil = 0;
    GfxImage noteUnder, noteDrawn;
};

}  // namespace kav
