// The arithmetic of the scan commands, kept apart from the loops so that each rule can
// be checked on its own: the 5 kHz grid of + and -, the ranges of Ctrl-T, the +/- mode
// keys, the signal test and the slot rule of the statistics.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "logdb/logdb.h"
#include "scan/scan.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr int kMaxTimeDelay = 30000;
constexpr int kMaxHits = 999;

// Frequencies come from reports in 10 Hz or 1 Hz steps; a difference such as 9585.0 -
// 9580.0 must compare as exactly 5 whatever the binary fraction says.
double Tidy(double khz) { return std::round(khz * 1e6) / 1e6; }

std::string_view Trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

}  // namespace

double GridPoint(double base, bool forward) {
    double g = std::floor(Tidy(base) / 10.0) * 10.0;   // the last digit before the point dropped
    const double d = Tidy(base - g);
    if (forward) {
        if (d >= 5.0) g += 5.0;
    } else if (d > 5.0) {
        g += 10.0;
    } else if (d > 0.0) {
        g += 5.0;
    }
    return g;
}

FrequencyStepPlan PlanFrequencyStep(double base, int mode, double increment, bool forward,
                                    bool kiwa) {
    FrequencyStepPlan plan;
    if (increment == 5.0) {
        plan.aligned = true;
        const double g = GridPoint(base, forward);
        base = g;
        // Single-sideband modes pass the carrier once, one kHz short of the new channel;
        // the narrow modes are walked there kilohertz by kilohertz so the receiver's
        // readout and any tuned filter follow.
        const double s = forward ? 1.0 : -1.0;
        switch (mode) {
            case 2: plan.intermediates = {forward ? g + 4 : g - 6}; break;   // USB
            case 3: plan.intermediates = {forward ? g + 6 : g - 4}; break;   // LSB
            case 4: break;                                                   // AM
            default:
                for (int i = 1; i <= 4; ++i) plan.intermediates.push_back(g + s * i);
                plan.pauseAfterEach = true;
                break;
        }
    }
    plan.target = forward ? base + increment : base - increment;
    if (kiwa) plan.target += 2.0;   // the KIWA MAP unit listens 2 kHz off the tuned frequency
    plan.target = Tidy(plan.target);
    return plan;
}

int AdjustedTimeDelay(int timeDelay, int unit) {
    return std::clamp(timeDelay - unit * 100, 0, kMaxTimeDelay);
}

int AdjustedThreshold(int threshold, int unit) { return std::clamp(threshold + unit, 0, 255); }

std::string TimeDelayText(int timeDelay) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%-4d", timeDelay / 100);
    return buf;
}

int StepModeForKey(uint8_t key, bool nrd535, int current) {
    switch (UpperKey(key)) {
        case 'F': return kStepFreq;
        case 'T': return kStepTimer;
        case 'N': return nrd535 ? kStepNext : current;
        case 'M': return nrd535 ? kStepMark : current;
        case 'S': return nrd535 ? kStepScan : current;
        default: return current;
    }
}

bool SquelchMode(int threshold) { return threshold >= 250; }

bool SignalPresent(int threshold, bool squelchOpen, int level) {
    return SquelchMode(threshold) ? squelchOpen : level <= threshold;
}

void ApplyScanHit(ScanStatistics& s, ScanHeader& h, int minutes) {
    if (s.hitCount < kMaxHits) ++s.hitCount;
    if (s.hitCount > h.maxHitCount) h.maxHitCount = s.hitCount;
    SetSlot(s, TimeSlot(h, minutes));
}

int HistoryStartShown(const ScanHeader& h) {
    const int interval = h.sampleInterval >= 1 ? h.sampleInterval : 1;
    return h.slotOffset * interval / 60 + h.historyStartHour;
}

int SlotOffsetForHour(const ScanHeader& h, int hour) {
    const int interval = h.sampleInterval >= 1 ? h.sampleInterval : 1;
    return static_cast<int>(std::lround(std::abs(h.historyStartHour - hour) * 60.0 / interval));
}

std::optional<int> ParseWhole(std::string_view text) {
    text = Trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > 1000000) return std::nullopt;   // no field here holds such a number
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<double> ParseDecimal(std::string_view text) {
    text = Trimmed(text);
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0, points = 0;
    for (size_t j = i; j < text.size(); ++j) {
        if (std::isdigit(static_cast<unsigned char>(text[j]))) ++digits;
        else if (text[j] == '.') ++points;
        else return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
}

}  // namespace kav
