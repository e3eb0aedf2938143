// The log screen's own state: the list (its line cache and line positions), the S-meter
// bar's last shown reading, the menu line, and the calls into the receiver link.
#pragma once
#include <array>

#include "logdb/records.h"
#include "screen/receiver_hooks.h"

namespace kav {

constexpr int kListLines = 19;   // rows of the list window

struct ScreenState {
    // Line i (1..19) of the list shows lineCache[i] at list position linePos[i]; index 0
    // is not used so that lines read by their number.
    std::array<LogEntry, kListLines + 1> lineCache{};
    std::array<int, kListLines + 1> linePos{};
    int shownCount = 0;      // lines holding an entry after the last full paint
    bool useCache = false;   // the next full paint takes its lines from the cache
    // What the last full paint started from: the lines stand for the entry under the
    // cursor only while the top, the log and its live count are still the same.
    int paintedTop = 0, paintedLog = 0, paintedLive = 0;

    int sMeterShown = 0;     // the S-meter reading the bar shows now

    int menuIndex = 0;       // the command menu line on row 1

    // The graphics driver found at start (the marked cursor line is green on driver 4).
    int graphicsDriver = 0;

    ReceiverHooks rx;
};

}  // namespace kav
