// The + and - commands: a frequency step, the signal search, and the scans over the
// marked entries of the active log (M(ark, S(can, T(imer)), with the signal measurement
// they share.
//
// None of these loops spins: every step either waits on the receiver (the bounded reply
// waits of the link, the pauses after a tuning) or sleeps through the host. Demo mode has
// no line to wait on, so its S-meter readings are paced as a receiver's replies would be.
#include <algorithm>

#include "console/console.h"
#include "commands/menus.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "scan/scan.h"
#include "screen/screen.h"
#include "shell/config.h"

namespace kav {

namespace {

constexpr int kAgcFast = 1;
constexpr int kScanChannel = 199;           // the channel that tunes an NRD-535 in one go
constexpr int kReadingsPerMeasure = 10;
constexpr int kDemoReadingMs = 15;          // "M" and its reply at 4800 bit/s
constexpr int kDwellStepMs = 10;
constexpr int kSearchSettleMs = 150;
constexpr int kIntermediateMs = 150;
constexpr int kAlignedSettleMs = 200;
// What the 8 digits of a frequency command can carry (kHz).
constexpr double kHighestCommandKHz = 100000.0;

bool Demo(const Kav& k) { return k.link.currentPort == 0; }
bool KeyWaiting(Kav& k) { return k.host.KeyWaiting(); }
// After "Communications error" the link sends and waits for nothing: a loop that kept
// going would spin, so every loop ends there. A receiver that has stopped answering
// ends it too: its readings would only be the time limits of the waits.
bool Stopped(Kav& k) { return LinkFailed(k) || k.shell.quit || ReceiverSilent(k); }

// Hands every report waiting in the ring to the parser.
void ParseWaitingReports(Kav& k, bool paint) { TakeWaitingReports(k, paint); }

// After "I0" a report may still be on its way. Taken now, it cannot be mistaken for the
// reply to the first S-meter or squelch query: the line is quiet for the time of a
// report line (bounded, should the receiver never fall silent).
void LetTheLineSettle(Kav& k) {
    if (Demo(k)) return;
    const int quietMs = std::max(10, 16 * 10 * 1000 / k.link.traits->bitRate);
    const uint64_t giveUpAt = k.host.Millis() + 1000;
    while (!Stopped(k) && k.host.Millis() < giveUpAt && WaitForByte(k, quietMs))
        ParseWaitingReports(k, false);
}

// The bottom line's clock, when its text has changed since it was shown.
void UpdateClock(Kav& k) {
    GmtClock(k, false);
    if (k.shell.time == k.shell.shownTime) return;
    ShowClock(k);
    k.shell.shownTime = k.shell.time;
    ListWindow(k);
}

// T(imer): timeDelay / 100 steps of 10 ms, cut short by a key. At least one step, so
// that a delay of 0 does not turn the scan into a loop that never rests.
void Dwell(Kav& k) {
    const int delay = k.db.cat.timeDelay;
    for (int counter = 0; (counter < delay || counter == 0) && !KeyWaiting(k); counter += 100)
        k.host.Delay(kDwellStepMs);
}

int ModeAsSent(const Kav& k, int mode) {
    return mode > k.link.traits->highestMode && mode <= 8 ? 4 : mode;
}

// Tunes to a scanned entry with AGC FAST, so that the level settles at once, and puts
// the entry's settings into ReceiverState.
void TuneForScan(Kav& k, const LogEntry& e) {
    if (k.link.traits->oneCommandChannel) {
        ProgramChannel(k, kScanChannel, e.attn, e.bw, e.mode, e.frequency, kAgcFast);
    } else {
        SetFrequency(k, e.frequency);
        SetMode(k, e.mode);
        SetBandwidth(k, e.bw);
        SetAgc(k, kAgcFast);   // the NRD-525 keeps its attenuator as it is
    }
    k.rx.frequency = e.frequency;
    k.rx.mode = static_cast<uint8_t>(ModeAsSent(k, e.mode));
    k.rx.bandwidth = e.bw;
    k.rx.attenuator = e.attn;
    PaintReceiverStatus(k, true);
}

void SetSMeterDisplay(Kav& k, bool on) {
    k.db.settings.sMeterDisplayOn = on;
    PaintStatusPanel(k);
    PaintBwcPbsFields(k);
}

}  // namespace

// ---- Measuring -------------------------------------------------------------------------

int AverageSMeter(Kav& k) {
    int sum = 0, taken = 0;
    // A key or a silent receiver cuts the measure short; the loop around ends then.
    while (taken < kReadingsPerMeasure && (taken == 0 || (!KeyWaiting(k) && !Stopped(k)))) {
        sum += ReadSMeter(k, false);
        ++taken;
        if (Demo(k)) k.host.Delay(kDemoReadingMs);
    }
    const int level = (sum + taken / 2) / taken;
    k.rx.sMeter = static_cast<int16_t>(level);
    if (k.db.settings.sMeterDisplayOn) PaintReceiverStatus(k, false);
    return level;
}

SignalMeasure MeasureSignal(Kav& k, bool squelchMode) {
    SignalMeasure m;
    if (!Demo(k)) ParseWaitingReports(k, false);
    if (k.db.settings.stepMode == kStepTimer) {
        Dwell(k);
        return m;   // T(imer) never finds a signal: only a key ends it
    }
    if (squelchMode) {
        m.squelchOpen = QuerySquelch(k);
        m.level = k.rx.sMeter;
        // Demo mode has no squelch to ask; it answers at once, so rest as a reply would.
        if (Demo(k)) k.host.Delay(kDemoReadingMs);
    } else {
        m.level = AverageSMeter(k);
    }
    return m;
}

// ---- Walking the marked entries ----------------------------------------------------------

bool NextMarkedEntry(Kav& k, int& position, bool forward) {
    const int live = ActiveLiveCount(k);
    int wraps = 0;
    for (;;) {
        int p = position;
        if (!StepVisible(k, p, forward ? 1 : -1)) {
            // Off the end: start again before the first entry in this direction.
            position = forward ? 0 : live + 1;
            if (++wraps >= 2) return false;
            continue;
        }
        position = p;
        if (IsMarked(k, RecordAt(k, position))) return true;
    }
}

void FollowScannedEntry(Kav& k, int position, bool forward) {
    if (!k.db.settings.autoTracking) return;
    TextScreen& s = k.host.screen;
    ListWindow(k);
    for (int row = 1; row <= k.screen.shownCount && row <= kListLines; ++row) {
        if (k.screen.linePos[row] != position) continue;
        if (row != k.console.savedRow) {
            PaintList(k, false, false);
            s.GotoXY(k.console.savedCol, row);
            SaveListCursor(k);
            PaintList(k, false, true);
        }
        return;
    }
    int top = position, row = 1;
    if (!forward) {
        // Going down the list backward: show the entry at the bottom, with the entries
        // the scan comes to next above it.
        for (int steps = 0; steps < kListLines - 1; ++steps) {
            int p = top;
            if (!StepVisible(k, p, -1)) break;
            top = p;
            ++row;
        }
    }
    k.db.listTop = top;
    s.GotoXY(k.console.savedCol, row);
    SaveListCursor(k);
    PaintList(k, top, true, true);
}

void ScanMarkedEntries(Kav& k, bool scanning, bool forward) {
    const bool savedDisplay = k.db.settings.sMeterDisplayOn;
    const int threshold = k.db.settings.scanThreshold;
    const bool squelch = SquelchMode(threshold);
    SaveListCursor(k);
    CursorEntry start = EntryUnderCursor(k, false);
    int position = start.found ? start.position : 0;
    // The S-meter is not read in squelch mode. The status panel asks for reports when it
    // is painted, so reports go off after it: the squelch replies must not drown in them.
    if (squelch) SetSMeterDisplay(k, false);
    KeyEndsWaits keyStops(k);
    InfoOff(k);
    LetTheLineSettle(k);
    RemoteOn(k);

    LogEntry entry;
    int record = 0;
    bool tuned = false;
    int agcSent = kAgcFast;
    for (;;) {
        ShowPrompt(k, scanning ? "Scanning: Hit any key to cancel" : "Searching: Hit any key to cancel");
        ListWindow(k);

        bool present = false;
        for (;;) {
            if (!NextMarkedEntry(k, position, forward)) {
                // Nothing marked: the scan ends before it began.
                RemoteOff(k, RadioDelay(k));
                InfoOn(k);
                ShowMenuLine(k);
                if (k.db.settings.sMeterDisplayOn != savedDisplay) SetSMeterDisplay(k, savedDisplay);
                ListWindow(k);
                return;
            }
            record = RecordAt(k, position);
            entry = ReadLogEntry(k, record);
            TuneForScan(k, entry);
            tuned = true;
            agcSent = kAgcFast;
            FollowScannedEntry(k, position, forward);
            SignalMeasure m = MeasureSignal(k, squelch);
            UpdateClock(k);
            present = SignalPresent(threshold, m.squelchOpen, m.level);
            if (present || KeyWaiting(k) || Stopped(k)) break;
        }
        if (!scanning || Stopped(k)) break;

        if (!KeyWaiting(k)) {
            // A signal: listen with the entry's own AGC, and hold while it lasts.
            if (entry.agc != kAgcFast) {
                SetAgc(k, entry.agc);
                k.rx.agc = entry.agc;
                agcSent = entry.agc;
            }
            SignalMeasure m = MeasureSignal(k, squelch);
            if (SignalPresent(threshold, m.squelchOpen, m.level)) {
                ShowPrompt(k, "Signal acquired: Hit any key to exit");
                ScanStatistics stats;
                if (k.db.cat.measureStatistics) stats = ReadStatistics(k, record);
                ListWindow(k);
                RecordScanHit(k, record, stats);
                while (!KeyWaiting(k) && !Stopped(k)) {
                    m = MeasureSignal(k, squelch);
                    UpdateClock(k);
                    if (!SignalPresent(threshold, m.squelchOpen, m.level)) break;
                }
            }
        }
        if (Stopped(k)) break;
        if (KeyWaiting(k)) {
            const uint8_t c = ReadKeyCode(k.host);
            if (c == '+' || c == '=') forward = true;        // the + key's two codes
            else if (c == '-') forward = false;
            else break;
        }
        // The next pass goes on from the entry where this one stopped.
    }

    // The receiver stays on the last entry, with that entry's own AGC.
    if (tuned && (k.rx.agc != entry.agc || agcSent != entry.agc)) {
        SetAgc(k, entry.agc);
        k.rx.agc = entry.agc;
    }
    RemoteOff(k, RadioDelay(k));
    k.host.FlushKeys();
    ShowMenuLine(k);
    if (k.db.settings.sMeterDisplayOn != savedDisplay) SetSMeterDisplay(k, savedDisplay);
    ListWindow(k);
    InfoOn(k);
    ShowReceiverSilence(k);
}

// ---- Frequency steps and the search --------------------------------------------------------

void StepFrequency(Kav& k, bool forward) {
    ListWindow(k);
    const ReceiverState copy = k.rx;
    InfoOff(k);
    RemoteOn(k);
    const bool kiwa = k.link.traits->kiwaUnit && k.link.kiwaMode;
    const FrequencyStepPlan plan =
        PlanFrequencyStep(copy.frequency, copy.mode, k.db.cat.stepIncrement, forward, kiwa);
    for (double f : plan.intermediates) {
        SetFrequency(k, f);
        if (plan.pauseAfterEach) k.host.Delay(kIntermediateMs);
    }
    if (plan.aligned) k.host.Delay(kAlignedSettleMs);
    SetFrequency(k, plan.target);
    RemoteOff(k, RadioDelay(k) + 100);
    InfoOn(k);
}

void SearchForSignal(Kav& k, bool forward) {
    const double increment = k.db.cat.stepIncrement;
    const double step = forward ? increment : -increment;
    const ReceiverState copy = k.rx;
    const int threshold = k.db.settings.scanThreshold;
    const bool squelch = SquelchMode(threshold);
    const bool savedDisplay = k.db.settings.sMeterDisplayOn;
    SaveListCursor(k);
    // As in the scan of the marked entries: no S-meter reports among the squelch replies.
    if (squelch) SetSMeterDisplay(k, false);
    ShowPrompt(k, "Searching: Hit any key to cancel");
    ListWindow(k);
    KeyEndsWaits keyStops(k);
    RemoteOn(k);

    // A narrow CW receiver with fast AGC hears a carrier soonest.
    k.rx.attenuator = 0;
    k.rx.bandwidth = 0;   // NARR
    k.rx.mode = 1;        // CW
    k.rx.agc = kAgcFast;
    double f = k.rx.frequency;
    if (increment == 5.0) f = GridPoint(f, forward);

    for (;;) {
        const double next = f + step;
        // Beyond what a frequency command can say there is nothing to search.
        if (next <= 0.0 || next >= kHighestCommandKHz) break;
        f = next;
        ProgramChannel(k, kScanChannel, k.rx.attenuator, k.rx.bandwidth, k.rx.mode, f, k.rx.agc);
        if (k.link.versionLetter == '?') {
            RemoteOff(k, RadioDelay(k));
            InfoOn(k);
            RemoteOn(k);
        } else {
            InfoOn(k);
        }
        k.host.Delay(kSearchSettleMs);
        uint8_t b = 0;
        if (ReadFirstByte(k, b)) ParseReceiverReport(k, b, true);
        else if (Demo(k)) ParseReceiverReport(k, 0, true);   // demo: the readout follows
        SignalMeasure m = MeasureSignal(k, squelch);
        if (SignalPresent(threshold, m.squelchOpen, m.level) || KeyWaiting(k) || Stopped(k)) break;
    }

    k.rx = copy;
    k.rx.frequency = f;
    ProgramChannel(k, kScanChannel, copy.attenuator, copy.bandwidth, copy.mode, f, copy.agc);
    if (KeyWaiting(k)) ReadKeyCode(k.host);   // the key that stopped the search
    RemoteOff(k, RadioDelay(k) + 100);
    ShowMenuLine(k);
    if (k.db.settings.sMeterDisplayOn != savedDisplay) SetSMeterDisplay(k, savedDisplay);
    ListWindow(k);
    InfoOn(k);
    ShowReceiverSilence(k);
}

// ---- The command ---------------------------------------------------------------------------

void StepCommand(Kav& k, bool forward) {
    SaveListCursor(k);
    PaintPlusMinusMode(k, true);
    switch (k.db.settings.stepMode) {
        case kStepFreq: StepFrequency(k, forward); break;
        case kStepNext: SearchForSignal(k, forward); break;
        case kStepMark: ScanMarkedEntries(k, false, forward); break;
        case kStepScan: ScanMarkedEntries(k, true, forward); break;
        case kStepTimer: ScanMarkedEntries(k, false, forward); break;
        default: break;
    }
    PaintPlusMinusMode(k, false);
    ListWindow(k);
}

void StepUp(Kav& k) { StepCommand(k, true); }
void StepDown(Kav& k) { StepCommand(k, false); }

}  // namespace kav
