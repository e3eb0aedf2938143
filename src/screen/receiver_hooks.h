// What the log screen asks of the receiver link. The screen is painted long before a
// receiver answers, and tests paint it with no receiver at all, so these calls go through
// functions that start-up connects to the receiver link; an unset hook does nothing.
#pragma once
#include <functional>
#include <string_view>

namespace kav {

struct Kav;

struct ReceiverHooks {
    // Switches the receiver's reports on (when the status panel is painted).
    std::function<void(Kav&)> reportsOn;
    // Forgets the values the readout painted, so that the next report paints every field.
    std::function<void(Kav&)> clearReadoutCache;
    // Paints the BWC, PBS, AT and NB fields of an NRD-535 (row 3).
    std::function<void(Kav&)> paintBwcPbsFields;
    // Hands one waiting receiver byte, if any, to the report parser (painting on): Up and
    // Down right after a tune catch the receiver's answer first.
    std::function<void(Kav&)> parseWaitingByte;
    // Asks the receiver for its status and refreshes the readout (the * key).
    std::function<void(Kav&)> refreshStatus;
};

}  // namespace kav
