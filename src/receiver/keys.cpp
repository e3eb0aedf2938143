// The keys that set the receiver: modes, bandwidths, AGC, fine tuning, frequency entry,
// tuning to the entry under the cursor and back, the NRD-535's BWC and PBS adjusters and
// ECSS modes, the KIWA switch of an NRD-525, and the two-receiver keys.
#include <algorithm>
#include <cstdlib>

#include "commands/menus.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {

namespace {

// The model test in NextModeOf relies on the ECSS codes being the highest here: a receiver whose
// highestMode is below kEcssU has neither of them.
constexpr uint8_t kUsb = 2, kLsb = 3, kAm = 4, kEcssU = 7, kEcssL = 8;
// NextBandwidthOf steps by adding or subtracting 1 and wraps at kAux, so these four must stay
// consecutive and in this order.
constexpr uint8_t kNarrow = 0, kInter = 1, kWide = 2, kAux = 3;
constexpr uint8_t kAgcOff = 0, kAgcFast = 1, kAgcSlow = 2;
constexpr int kAfterThresholdColumn = 63;   // where the bottom line's value field ends

// The NRD-535's mode keys go round with each sideband followed by its ECSS modes.
constexpr int kCycle535[] = {0, 1, 2, 3, 4, 7, 8, 5, 6};

// Port 0 stands for demo mode. No receiver is there to report a change, so the setting commands
// write the new value into k.rx themselves when this is true.
bool Demo(const Kav& k) { return k.link.currentPort == 0; }
bool Is535(const Kav& k) { return k.link.traits->bwcPbs; }

// A mode the receiver does not have (ECSS on an NRD-525) is set as AM.
uint8_t ModeFor(const Kav& k, int mode) {
    return static_cast<uint8_t>(mode > k.link.traits->highestMode ? kAm : mode);
}

// Rounds to the nearest multiple of 5 kHz by adding a half before the cast cuts off the fraction:
// 9737 gives 1947.9, so 9735, and 9738 gives 1948.1, so 9740. The cast cuts towards zero, so this
// holds for positive frequencies only.
double RoundTo5(double khz) { return static_cast<double>(static_cast<long>(khz / 5.0 + 0.5)) * 5.0; }

// The cursor is saved only while the window spans rows 6 to 24. In any other window the position
// would not be one in the list.
void KeepListCursor(Kav& k) {
    const TextScreen& s = k.host.screen;
    if (s.WinTop() == 6 && s.WinBottom() == 24) SaveListCursor(k);
}

// After a setting key: the mode, bandwidth or AGC pause, then the report is asked for.
void FinishSetting(Kav& k) {
    RemoteOff(k, RadioDelay(k) + 100);
    PollStatus(k);
}

void CursorToAdjuster(Kav& k, int column) {
    TopWindow(k);
    k.host.screen.GotoXY(column, 3);
}

// The frame of the BWC and PBS adjusters around their key loop.
void BeginAdjust(Kav& k, const char* prompt, int column) {
    // Reports go off here and come back only in EndAdjust, so a caller has to reach EndAdjust on
    // every way out. KeepListCursor tests the current window and therefore runs before the top and
    // bottom windows are selected.
    InfoOff(k);
    RemoteOn(k);
    KeepListCursor(k);
    ShowPrompt(k, prompt);
    PaintThreshold(k, true);
    // Behind the threshold field, where the clock stands; the log and the +/- mode stay.
    BottomLine(k);
    k.host.screen.GotoXY(kAfterThresholdColumn, 1);
    k.host.screen.ClrEol();
    CursorToAdjuster(k, column);
}

void EndAdjust(Kav& k) {
    RemoteOff(k, RadioDelay(k) + 200);
    PaintThreshold(k, false);
    ShowMenuLine(k);
    ListWindow(k);
    InfoOn(k);
}

}  // namespace

void SetModeCommand(Kav& k, int mode) {
    RemoteOn(k);
    SetMode(k, mode);
    RemoteOff(k, RadioDelay(k) + 100);
    InfoOn(k);
    // SetMode gets the mode as asked for, while the simulated state takes the limited one: with a
    // highestMode of 6, mode 7 is kept as 4 (AM).
    if (Demo(k)) k.rx.mode = ModeFor(k, mode);
}

void SetBandwidthCommand(Kav& k, int bw) {
    RemoteOn(k);
    SetBandwidth(k, bw);
    RemoteOff(k, RadioDelay(k) + 100);
    InfoOn(k);
    if (Demo(k)) k.rx.bandwidth = static_cast<uint8_t>(bw);
}

// Without ECSS the modes run 0 to 6 in numeric order and wrap. With ECSS the order comes from
// kCycle535, so forward from 4 gives 7, from 8 gives 5 and from 6 gives 0.
int NextModeOf(const ReceiverTraits& t, int mode, bool forward) {
    if (t.highestMode < kEcssU) {
        if (forward) return mode >= 6 ? 0 : mode + 1;
        return (mode <= 0 || mode > 6) ? 6 : mode - 1;
    }
    const int n = static_cast<int>(std::size(kCycle535));
    int i = 0;
    while (i < n && kCycle535[i] != mode) ++i;
    if (i == n) return 0;   // a mode outside the cycle starts it again
    // Going back adds n - 1 rather than subtracting 1, so the index cannot turn negative: from
    // mode 0 it is (0 + 8) % 9 = 8, which is mode 6.
    return kCycle535[(i + (forward ? 1 : n - 1)) % n];
}

// Without a narrow filter the cycle is inter, wide, aux: forward from 3 gives 1, and back from 1
// would give 0 but goes on to 3. A value outside 0 to 3 counts as aux.
int NextBandwidthOf(int bw, bool forward, bool narrowPresent) {
    if (bw < 0 || bw > kAux) bw = kAux;
    if (forward) {
        if (bw == kAux) return narrowPresent ? kNarrow : kInter;
        const int next = bw + 1;
        return next;
    }
    int prev = bw == kNarrow ? kAux : bw - 1;
    if (!narrowPresent && prev == kNarrow) prev = kAux;
    return prev;
}

namespace {

void StepMode(Kav& k, bool forward) {
    // The next mode is worked out on a copy. With a receiver connected k.rx is not assigned here,
    // and the status poll in FinishSetting asks for the actual mode; only demo mode takes the copy
    // over.
    ReceiverState copy = k.rx;
    RemoteOn(k);
    copy.mode = static_cast<uint8_t>(NextModeOf(*k.link.traits, copy.mode, forward));
    SetMode(k, copy.mode);
    FinishSetting(k);
    if (Demo(k)) k.rx = copy;
}

void StepBandwidth(Kav& k, bool forward) {
    RemoteOn(k);
    const int bw = NextBandwidthOf(k.rx.bandwidth, forward, k.link.narrowFilterPresent);
    k.rx.bandwidth = static_cast<uint8_t>(bw);
    SetBandwidth(k, bw);
    // The NRD-535 takes a new filter with its mode again.
    if (Is535(k)) SetMode(k, k.rx.mode);
    FinishSetting(k);
}

}  // namespace

void NextMode(Kav& k) { StepMode(k, true); }
void PreviousMode(Kav& k) { StepMode(k, false); }
void NextBandwidth(Kav& k) { StepBandwidth(k, true); }
void PreviousBandwidth(Kav& k) { StepBandwidth(k, false); }

void ToggleAgc(Kav& k) {
    RemoteOn(k);
    // Fast and slow change places. Any other value, AGC off included, matches neither test and is
    // sent again as it stands.
    if (k.rx.agc == kAgcFast) k.rx.agc = kAgcSlow;
    else if (k.rx.agc == kAgcSlow) k.rx.agc = kAgcFast;
    SetAgc(k, k.rx.agc);
    FinishSetting(k);
}

void FineTune(Kav& k, bool up) {
    RemoteOn(k);
    // One step is 0.05 kHz, or 50 Hz, counted from the frequency in k.rx.
    SetFrequency(k, k.rx.frequency + (up ? 0.05 : -0.05));
    RemoteOff(k, RadioDelay(k));
    InfoOn(k);
}

void FineTuneUp(Kav& k) { FineTune(k, true); }
void FineTuneDown(Kav& k) { FineTune(k, false); }

void EnterFrequency(Kav& k) {
    KeepListCursor(k);
    ShowPrompt(k, "Enter frequency to set:");
    std::string text;
    // A text field: what is typed stays as typed, and only a number is taken.
    const bool accepted = EditField(k, 25, 0, 9, false, text);
    RemoteOn(k);
    // Only a text that reads as a number above 0 tunes; letters, 0 and Esc do not.
    const char* begin = text.c_str();
    char* end = nullptr;
    const double khz = std::strtod(begin, &end);
    while (end && *end == ' ') ++end;
    // strtod leaves end at begin when it finds no number, and anything but spaces after the number
    // fails the last test: "7335 " passes, "7335x" does not.
    const bool number = end != begin && end && *end == '\0';
    if (accepted && number && khz > 0 && khz < 100000) {
        // Captured before the new frequency goes out, so that ReturnToLastSetting can go back to
        // it.
        k.link.lastSetting = CaptureSetting(k);
        SetFrequency(k, khz);
        k.link.lastPainted.frequency = 0;
    }
    RemoteOff(k, RadioDelay(k));
    InfoOn(k);
    ShowMenuLine(k);
    ListWindow(k);
}

void TuneToCursorEntry(Kav& k) {
    const int active = k.db.cat.activeLog;
    // activeLog counts from 1 and liveCounts from 0. The range tests stand first because they
    // guard the index that follows them.
    if (active < 1 || active > kMaxLogs || k.db.liveCounts[static_cast<size_t>(active - 1)] == 0) return;
    const CursorEntry c = EntryUnderCursor(k, true);
    if (!c.found) return;
    // The way back is replaced only once an entry has been found; a press that finds none leaves
    // the earlier setting in place.
    k.link.lastSetting = CaptureSetting(k);
    TuneToEntry(k, c.entry);
}

void ReturnToLastSetting(Kav& k) {
    // The present setting has to be taken before tuning overwrites it. Storing it afterwards makes
    // the two settings change places, so a second press returns to where the first began.
    const LogEntry now = CaptureSetting(k);
    TuneToEntry(k, k.link.lastSetting);
    k.link.lastSetting = now;
}

void TuneToEntry(Kav& k, const LogEntry& e) {
    InfoOff(k);
    RemoteOn(k);
    // Receivers without the one-command channel get each setting separately. The others, and demo
    // mode, get them all in one ProgramChannel call on channel 199.
    if (!k.link.traits->oneCommandChannel && !Demo(k)) {
        if (k.link.kiwaMode) {
            // In KIWA mode the entry's own mode, bandwidth and AGC give way to AM, wide and fast,
            // and the tuning lies 2 kHz higher: an entry at 6005 tunes to 6007. The attenuator
            // still follows the entry.
            SetFrequency(k, e.frequency + 2.0);
            SetMode(k, kAm);
            SetBandwidth(k, kWide);
            SetAgc(k, kAgcFast);
        } else {
            SetFrequency(k, e.frequency);
            SetMode(k, e.mode);
            SetBandwidth(k, e.bw);
            SetAgc(k, e.agc);
        }
        SetAttenuator(k, e.attn);
    } else {
        ProgramChannel(k, 199, e.attn, e.bw, e.mode, e.frequency, e.agc);
    }
    RemoteOff(k, RadioDelay(k));
    if (Is535(k)) {
        k.host.Delay(260);
        const PbsBwc v = ReadPbsBwc(e);
        // Clamped to the range of int16_t first, so that the cast cannot change the value.
        k.rx.bwc = static_cast<int16_t>(std::clamp(v.bwc, -32768, 32767));
        k.rx.pbs = static_cast<int16_t>(std::clamp(v.pbs, -32768, 32767));
        RemoteOn(k);
        SetPbs(k, k.rx.pbs);
        SetBwc(k, k.rx.bwc);
        PaintBwcPbsFields(k);
        RemoteOff(k, RadioDelay(k));
    }
    InfoOn(k);
}

void AdjustBwc(Kav& k) {
    // Only the inter and wide filters have a BWC range below; with any other filter the key does
    // nothing.
    if (!Is535(k) || (k.rx.bandwidth != kInter && k.rx.bandwidth != kWide)) return;
    BeginAdjust(k, "Set BWC: Use UP / DOWN arrow keys to adjust, Q(uit", 58);
    const int low = k.rx.bandwidth == kWide ? 2200 : 500;
    const int high = k.rx.bandwidth == kWide ? 5500 : 2200;
    // A value from the other filter's range starts at the nearer end of this one.
    k.rx.bwc = static_cast<int16_t>(std::clamp(k.rx.bwc / 20 * 20, low, high));
    for (;;) {
        const uint8_t c = UpperKey(ReadKeyCode(k.host));
        int bwc = k.rx.bwc;
        if (c == key::Up) {
            // The step is taken only if it stays within the range. At the limit bwc is unchanged,
            // and the loop waits for the next key without sending anything.
            if (bwc <= high - 10) bwc += 10;
        } else if (c == key::Down) {
            if (bwc >= low + 10) bwc -= 10;
        } else {
            break;
        }
        if (bwc == k.rx.bwc) continue;
        k.rx.bwc = static_cast<int16_t>(bwc);
        SetBwc(k, bwc);
        PaintBwcPbsFields(k);
        CursorToAdjuster(k, 58);
    }
    EndAdjust(k);
}

void AdjustPbs(Kav& k) {
    if (!Is535(k)) return;
    BeginAdjust(k, "Set PBS: Use UP / DOWN arrow keys to adjust, Q(uit", 69);
    k.rx.pbs = static_cast<int16_t>(std::clamp(k.rx.pbs / 10 * 10, -2000, 2000));
    for (;;) {
        const uint8_t c = UpperKey(ReadKeyCode(k.host));
        int pbs = k.rx.pbs;
        if (c == key::Up) {
            if (pbs <= 2000) pbs += 20;
        } else if (c == key::Down) {
            if (pbs >= -2000) pbs -= 20;
        } else {
            break;
        }
        // A step of 20 can overshoot when the value is not a multiple of 20: 1990 becomes 2010 and
        // is brought back to 2000. From 2000 the result is 2000 again, so nothing is sent.
        pbs = std::clamp(pbs, -2000, 2000);
        if (pbs == k.rx.pbs) continue;
        k.rx.pbs = static_cast<int16_t>(pbs);
        SetPbs(k, pbs);
        PaintBwcPbsFields(k);
        CursorToAdjuster(k, 69);
    }
    EndAdjust(k);
}

void ToggleEcss(Kav& k) {
    RemoteOn(k);
    // A mode of -1 means that the present mode has no counterpart, and then neither mode nor
    // bandwidth is sent.
    int mode = -1, bw = -1;
    const int now = k.rx.mode;
    if (Is535(k)) {
        if (now == kUsb) mode = kEcssU, bw = kWide;
        else if (now == kLsb) mode = kEcssL, bw = kWide;
        else if (now == kEcssU) mode = kUsb, bw = kInter;
        else if (now == kEcssL) mode = kLsb, bw = kInter;
    } else {
        if (now == kUsb || now == kLsb) {
            // AM alone does not tell which sideband it came from, so it is kept here for the next
            // press: LSB goes to AM and wide, then back to LSB and inter.
            k.link.sidebandMemory = static_cast<uint8_t>(now);
            mode = kAm, bw = kWide;
        } else if (now == kAm) {
            mode = k.link.sidebandMemory, bw = kInter;
        }
    }
    if (mode >= 0) {
        SetMode(k, mode);
        SetBandwidth(k, bw);
        // A receiver reports the change; the simulated one of demo mode is us.
        if (Demo(k)) {
            k.rx.mode = static_cast<uint8_t>(mode);
            k.rx.bandwidth = static_cast<uint8_t>(bw);
        }
    }
    RemoteOff(k, RadioDelay(k));
    InfoOn(k);
}

void ToggleKiwa(Kav& k) {
    if (!k.config.kiwa || !k.link.traits->kiwaUnit) return;
    k.link.kiwaMode = !k.link.kiwaMode;
    if (k.link.kiwaMode) {
        // The sign of the offset carries the sideband while the mode is AM, so it must be read
        // before k.rx.mode is overwritten. USB near 9735 tunes to 9737, any other mode to 9733.
        const double offset = k.rx.mode == kUsb ? 2.0 : -2.0;
        RemoteOn(k);
        k.rx.mode = kAm;
        SetMode(k, kAm);
        k.rx.bandwidth = kWide;
        SetBandwidth(k, kWide);
        k.rx.agc = kAgcFast;
        SetAgc(k, kAgcFast);
        k.rx.frequency = RoundTo5(k.rx.frequency) + offset;
        SetFrequency(k, k.rx.frequency);
        RemoteOff(k, RadioDelay(k));
    } else {
        RemoteOn(k);
        const double was = k.rx.frequency;
        k.rx.frequency = RoundTo5(was);
        SetFrequency(k, k.rx.frequency);
        // Recovers the sideband from the side the offset lay on: 9737 rounds down to 9735 and
        // gives USB, 9733 rounds up to 9735 and gives LSB. A frequency already on a multiple of 5
        // gives LSB.
        k.rx.mode = k.rx.frequency < was ? kUsb : kLsb;
        SetMode(k, k.rx.mode);
        k.rx.bandwidth = kInter;
        SetBandwidth(k, kInter);
    }
    RemoteOff(k, RadioDelay(k));
    PollStatus(k);
}

void JackKey(Kav& k) {
    if (!Is535(k)) return;
    RemoteOn(k);
    ToggleJack(k);
    RemoteOff(k, RadioDelay(k));
}

void NapKey(Kav& k) {
    if (!Is535(k)) return;
    RemoteOn(k);
    ToggleNap(k);
    k.host.Delay(200);
    RemoteOff(k, RadioDelay(k));
}

void ToggleSMeterDisplay(Kav& k) {
    k.db.settings.sMeterDisplayOn = !k.db.settings.sMeterDisplayOn;
    PaintStatusPanel(k);
    PaintBwcPbsFields(k);
    InfoOn(k);
}

void ToggleDecimalDisplay(Kav& k) {
    k.db.cat.decimalDisplay = k.db.cat.decimalDisplay ? 0 : 1;
    // The frequency itself has not changed, only its form, so the remembered painted value is
    // cleared before the panel is painted.
    k.link.lastPainted.frequency = 0;
    PaintStatusPanel(k);
    PaintBwcPbsFields(k);
}

void SwitchRadiosKey(Kav& k) {
    SwitchRadios(k);
    if (k.shell.quit) return;   // the other receiver's port failed: the program ends
    RepaintScreen(k);
    ShowMenuLine(k);
    PaintList(k, true, true);
    // Comes last, after the list has been painted for the receiver switched to.
    if (k.db.settings.autoTracking) GoToReceiverFrequency(k);
}

void CopySettingsKey(Kav& k) { CopySettingsToOther(k, true); }

}  // namespace kav
