// Find on the spectral plot: a cursor at the receiver's frequency that follows its
// reports; cursor keys, peak search, a typed frequency, + and -, and the log screen's
// receiver keys move the receiver; C, H, L, Q, "*" and "8" leave.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "graphics/graphics.h"
#include "kav.h"
#include "receiver/receiver.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr int kTabColumns = 25;
constexpr int kHitTries = 501;
constexpr size_t kMaxFrequencyText = 20;

bool Demo(const Kav& k) { return k.link.currentPort == 0; }

// Parses every report waiting, without painting the log screen.
void TakeReports(Kav& k) { TakeReport(k, false); }

void FollowReceiver(Kav& k) {
    DrawCursor(k, 0, false);
    TakeReports(k);
    ShowFindInfo(k);
    DrawCursor(k, FreqToColumn(k, k.rx.frequency), true);
}

bool IsLeavingKey(uint8_t c) {
    return c == '*' || c == '8' || c == 'C' || c == 'H' || c == 'L' || c == 'Q';
}

// Right and Tab (or Left and Shift-Tab) typed quickly count as one move: the keys
// waiting are added up. A key of another kind ends the count and is acted on next.
int CountColumns(Kav& k, uint8_t first, uint8_t one, uint8_t many, bool& ahead, uint8_t& next) {
    int columns = first == one ? 1 : kTabColumns;
    while (PlotKeyWaiting(k)) {
        const uint8_t c = UpperKey(ReadPlotKey(k));
        if (c == one) {
            columns += 1;
        } else if (c == many) {
            columns += kTabColumns;
        } else {
            ahead = true;
            next = c;
            break;
        }
    }
    return columns;
}

double ReadNumber(const std::string& t) {
    if (t.empty()) return 0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return 0;
    return v;
}

}  // namespace

void TuneToFrequency(Kav& k, double f) {
    const bool silent = k.link.versionLetter == '?';   // this receiver does not report itself
    if (silent) DrawCursor(k, 0, false);
    const int delay = RadioDelay(k) / 3;
    RemoteOn(k);
    SetFrequency(k, f);
    k.host.Delay(delay);
    RemoteOff(k, delay);
    if (silent) {
        PollStatus(k);
        ShowFindInfo(k);
        DrawCursor(k, FreqToColumn(k, f), true);
    }
}

void FindNextHit(Kav& k, int d) {
    GraphicsState& g = k.gfx;
    const int width = g.geometry.plotWidth;
    const double start = g.spectral.start, stop = g.spectral.stop, span = g.span;
    bool measured = false;
    for (int c = 0; c <= width && !measured; ++c) measured = g.columnAverage[c] > 0;
    if (!measured || span <= 0) return;

    const double f = k.rx.frequency + d * (span >= 100 ? 2.0 : 1.0);
    if (d > 0 ? (f >= stop || f < start) : (f <= start || f > stop)) {
        TuneToFrequency(k, d > 0 ? start : stop);
        return;
    }
    int c = static_cast<int>(std::lround((f - start) / span * width));
    if (c < 0 || c > width) c = d > 0 ? 0 : width;

    HitSearch& h = g.hit;
    h = {};
    h.position = c;
    h.direction = d > 0 ? 1 : -1;
    for (int tries = 0; tries < kHitTries; ++tries) {
        if (FindPeakFrom(k)) break;
        if (h.position == (d > 0 ? width : 0)) break;
    }
    double target = span / width * h.position + start;
    target = span >= 100 ? std::round(target / 5) * 5 : std::round(target);
    TuneToFrequency(k, target);
}

void EnterFindFrequency(Kav& k) {
    std::string left, right;
    uint8_t c;
    for (;;) {
        ShowPlotPrompt(k, "Enter frequency to set (<esc> cancels): " + left + right);
        c = ReadPlotKey(k, true);
        if (c == key::Enter || c == key::Esc) break;
        switch (c) {
            case key::BackSpace:
            case 2:   // Ctrl-B
                if (!left.empty()) left.pop_back();
                break;
            case 7:   // Ctrl-G: the editing position one left
                if (!left.empty()) {
                    right.insert(right.begin(), left.back());
                    left.pop_back();
                }
                break;
            case 21:  // Ctrl-U: one right
                if (!right.empty()) {
                    left += right.front();
                    right.erase(right.begin());
                }
                break;
            case 5:   // Ctrl-E: to the start
                right = left + right;
                left.clear();
                break;
            case 6:   // Ctrl-F: to the end
                left += right;
                right.clear();
                break;
            default:
                if ((c == '.' || std::isdigit(c)) && left.size() + right.size() < kMaxFrequencyText)
                    left += static_cast<char>(c);
                break;
        }
    }
    RemoteOn(k);
    const double f = ReadNumber(left + right);
    const bool tune = f > 0 && c != key::Esc;
    if (tune) {
        SetFrequency(k, f);
        k.link.lastPainted.frequency = 0;
    }
    RemoteOff(k, RadioDelay(k));
    // Only a new frequency has the receiver report: Esc sends nothing but the framing.
    if (tune) InfoOn(k);
    ShowPlotPrompt(k, kFindMenuLine);
}

void FindOnPlot(Kav& k, uint8_t& commandKey) {
    GraphicsState& g = k.gfx;
    ShowPlotPrompt(k, kFindMenuLine);
    ShowAverage(k);
    g.historyRequested = false;
    if (!g.resumeFind) {
        k.rx = g.savedReceiver;
        RestoreReceiverAfterSweep(k);
    }
    PollStatus(k);
    ShowFindInfo(k);
    g.cursorColumn = -1;
    DrawCursor(k, FreqToColumn(k, k.rx.frequency), true);

    bool ahead = false;
    uint8_t c = ' ';
    for (;;) {
        if (Demo(k) || ByteWaiting(k)) FollowReceiver(k);
        if (ahead) {
            ahead = false;
        } else if (PlotKeyWaiting(k)) {
            c = UpperKey(ReadPlotKey(k));
        } else {
            if (LinkFailed(k)) {
                c = 'Q';
                break;
            }
            WaitForPlotEvent(k, 1000, true);   // the receiver's reports move the cursor
            continue;
        }
        const double f = k.rx.frequency;
        const double columnKHz = g.span / g.geometry.plotWidth;
        switch (c) {
            case key::Right:
            case key::Tab: {
                const int n = CountColumns(k, c, key::Right, key::Tab, ahead, c);
                TuneToFrequency(k, std::min(g.spectral.stop, f + n * columnKHz));
                break;
            }
            case key::Left:
            case key::ShiftTab: {
                const int n = CountColumns(k, c, key::Left, key::ShiftTab, ahead, c);
                TuneToFrequency(k, std::max(g.spectral.start, f - n * columnKHz));
                break;
            }
            case 'N': FindNextHit(k, +1); break;
            case 'P': FindNextHit(k, -1); break;
            case '+':
            case '=': TuneToFrequency(k, PlusStepTarget(f, k.db.cat.stepIncrement)); break;
            case '-': TuneToFrequency(k, MinusStepTarget(f, k.db.cat.stepIncrement)); break;
            case '.':
            case '>': NextMode(k); ShowFindInfo(k); break;
            case ',':
            case '<': PreviousMode(k); ShowFindInfo(k); break;
            case ']': NextBandwidth(k); ShowFindInfo(k); break;
            case '[': PreviousBandwidth(k); ShowFindInfo(k); break;
            case 30: ToggleAgc(k); break;          // Alt-A
            case '!': ToggleEcss(k); break;        // also Alt-F
            case '2': CopySettingsToOther(k, false); break;
            case key::CtrlJ: ToggleJack(k); break;
            case key::CtrlN: ToggleNap(k); break;
            case 'F': EnterFindFrequency(k); break;
            case 'H': g.historyRequested = true; break;
            default:
                if (c >= key::Fn(1) && c <= key::Fn(9)) SetModeCommand(k, c - key::Fn(1));
                else if (c >= key::CtrlFn(1) && c <= key::CtrlFn(4)) SetBandwidthCommand(k, c - key::CtrlFn(1));
                break;
        }
        // A key read ahead by the cursor keys is acted on first; a leaving key among
        // them is one too.
        if (!ahead && IsLeavingKey(c)) break;
    }

    DrawCursor(k, 0, false);
    g.resumeFind = c == '*' || c == '8' || c == 'L';
    g.showLogAtFrequency = c == '*' || c == '8';
    g.savedReceiver = k.rx;
    ClearInfoBand(k);
    if (c == 'C') PrepareReceiverForSweep(k);
    ShowPlotPrompt(k, kSpectralCommandsLine);
    g.cursorImage = {};
    commandKey = c;
}

}  // namespace kav
