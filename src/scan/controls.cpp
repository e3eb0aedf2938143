// The controls of + and -: Ctrl-T sets the scanning threshold (or the T(imer) dwell
// where no threshold applies) with the arrow keys, I chooses the +/- mode.
#include "commands/menus.h"
#include "console/console.h"
#include "kav.h"
#include "scan/scan.h"
#include "screen/screen.h"

namespace kav {

namespace {

// Where the bottom line's value field ends; the clock stands behind it.
constexpr int kAfterValueColumn = 63;

// Threshold, and the modes that measure a signal, need an S-meter.
bool HasSMeter(const Kav& k) { return k.link.traits->sMeter; }

}  // namespace

void AdjustScanControl(Kav& k) {
    SaveListCursor(k);
    const bool timeForm = k.db.settings.stepMode == kStepTimer || !HasSMeter(k);
    ShowPrompt(k, timeForm
                      ? "Scan time delay adjust: Use UP / DOWN arrow keys to adjust, Q(uit"
                      : "Scanning threshold adjust: Use UP / DOWN arrow keys to adjust, Q(uit");
    PaintThreshold(k, true);
    BottomLine(k);
    k.host.screen.GotoXY(kAfterValueColumn, 1);
    k.host.screen.ClrEol();
    for (;;) {
        const uint8_t c = UpperKey(ReadKeyCode(k.host));
        int unit = 0;
        if (c == key::Up) unit = -1;
        else if (c == key::Down) unit = +1;
        else break;
        if (timeForm) {
            k.db.cat.timeDelay = static_cast<int16_t>(AdjustedTimeDelay(k.db.cat.timeDelay, unit));
        } else {
            k.db.settings.scanThreshold = AdjustedThreshold(k.db.settings.scanThreshold, unit);
            k.db.cat.threshold = static_cast<int16_t>(k.db.settings.scanThreshold);
        }
        PaintThreshold(k, true);
    }
    PaintThreshold(k, false);
    ShowMenuLine(k);
    ListWindow(k);
}

void SelectStepMode(Kav& k) {
    SaveListCursor(k);
    const bool nrd535 = HasSMeter(k);
    ShowPrompt(k, nrd535 ? "+ / - Mode select: F(req, N(ext, M(ark, S(can, T(imer)"
                         : "+ / - Mode select: F(req, T(imer)");
    PaintThreshold(k, false);
    PaintPlusMinusMode(k, true);
    const uint8_t c = UpperKey(ReadKeyCode(k.host));
    k.db.settings.stepMode = StepModeForKey(c, nrd535, k.db.settings.stepMode);
    PaintBottomLine(k);
    ShowMenuLine(k);
    ListWindow(k);
}

}  // namespace kav
