// Scanning: the + and - keys (frequency steps, the signal search and the walk over the
// marked entries), the signal test they share, the scan controls (Ctrl-T, I) and the
// scan statistics with their menu.
//
// Every loop here waits in the host (Delay, or the bounded receiver waits of the link),
// and looks at the keyboard at the end of each step, during the dwell of T(imer) and
// while it holds on a signal.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logdb/records.h"

namespace kav {

struct Kav;

// +/- modes (the stored stepMode).
enum StepModeCode : int { kStepFreq = 0, kStepNext = 1, kStepMark = 2, kStepScan = 3, kStepTimer = 4 };

// ---- Rules without side effects -------------------------------------------------------

// The 5 kHz grid point next to base: at or below it going forward, at or above it going
// backward.
double GridPoint(double base, bool forward);

// What one + or - in F(req mode sends: the tunings on the way (each followed by 150 ms
// for the modes that take four), the final frequency, and whether the grid was used.
struct FrequencyStepPlan {
    bool aligned = false;              // increment exactly 5.0: grid and intermediates
    std::vector<double> intermediates;
    bool pauseAfterEach = false;       // 150 ms after each intermediate tuning
    double target = 0;
};
FrequencyStepPlan PlanFrequencyStep(double base, int mode, double increment, bool forward,
                                    bool kiwa);

// Ctrl-T: one press of Up (unit -1) or Down (unit +1), kept inside the ranges.
int AdjustedTimeDelay(int timeDelay, int unit);     // 0..30000, Up raises by 100
int AdjustedThreshold(int threshold, int unit);     // 0..255, Up lowers the reading
// The time delay as the bottom line shows it: value / 100, left-aligned in 4.
std::string TimeDelayText(int timeDelay);

// I: the +/- mode a key chooses; other keys keep current. N, M and S exist only on an
// NRD-535.
int StepModeForKey(uint8_t key, bool nrd535, int current);

// Squelch mode: a threshold of 250 or more asks the receiver's squelch instead of the
// S-meter.
bool SquelchMode(int threshold);
// The signal test: squelch open in squelch mode, else a level at or below the threshold.
bool SignalPresent(int threshold, bool squelchOpen, int level);

// A hit at a GMT time of day (minutes since midnight): the count (up to 999), the highest
// count of the log and the history bit of the slot.
void ApplyScanHit(ScanStatistics& s, ScanHeader& h, int minutes);
// T(ime start: the hour the field starts with, and the slot offset an entered hour gives.
int HistoryStartShown(const ScanHeader& h);
int SlotOffsetForHour(const ScanHeader& h, int hour);

// Numbers typed into fields: a whole number ("-120", " 15 ") or a decimal ("2.5", "5").
// Anything else, an empty text included, is none.
std::optional<int> ParseWhole(std::string_view text);
std::optional<double> ParseDecimal(std::string_view text);

// ---- The + and - commands ------------------------------------------------------------

void StepCommand(Kav& k, bool forward);
void StepUp(Kav& k);      // +, =
void StepDown(Kav& k);    // -, Alt-X

void StepFrequency(Kav& k, bool forward);
void SearchForSignal(Kav& k, bool forward);
void ScanMarkedEntries(Kav& k, bool scanning, bool forward);

struct SignalMeasure {
    bool squelchOpen = false;
    int level = 255;
};
SignalMeasure MeasureSignal(Kav& k, bool squelchMode);
int AverageSMeter(Kav& k);
// Moves position to the next marked visible entry in list order, wrapping once past each
// end; false after the second wrap (no marked entry).
bool NextMarkedEntry(Kav& k, int& position, bool forward);
// With Automatic Frequency Tracking the list cursor follows the scanned entry.
void FollowScannedEntry(Kav& k, int position, bool forward);

// ---- Scan controls ---------------------------------------------------------------------

void AdjustScanControl(Kav& k);   // Ctrl-T
void SelectStepMode(Kav& k);      // I

// ---- Scan statistics -------------------------------------------------------------------

// Counts a hit for the entry (only while "Measure scan statistics" is on) and writes its
// record back. stats is the record as read before the hold began.
void RecordScanHit(Kav& k, int recordNumber, ScanStatistics stats);
void ScanStatisticsMenu(Kav& k);     // C(lear, S(ample interval, T(ime start
void ClearScanStatistics(Kav& k);
// The "Measure scan statistics" switch: on opens STATnn.DAT of the active log and keeps
// it open, off closes it (and leaves the statistics layouts of the marked view).
void SetMeasureStatistics(Kav& k, bool on);

}  // namespace kav
