// The readout: the receivers' report lines into ReceiverState, the receiver fields on
// row 3 of the status panel (each written at most twice after a change), the S-meter,
// the idle poll of an NRD-535, and its own settings for the settings screen.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/jrc.h"
#include "receiver/receiver.h"
#include "screen/screen.h"

namespace kav {

namespace {

constexpr int kStatusRow = 3;               // row of the top region
constexpr int kMaxLinesPerParse = 64;       // the rest waits for the next pass of the loop
constexpr int kMaxSMeterLines = 32;         // lines looked at for the "M" reply
constexpr int kIdleReplyWaitMs = 100 * 5;   // as ReadFirstByte: then the reply is given up
constexpr int kIdleMinSpacingMs = 50;       // at most 20 idle queries a second
constexpr int kIdleDemoSpacingMs = 50;      // demo mode: a lively S-meter, few wake-ups
constexpr int kIdleRestMs = 1000;           // nothing to ask at all: look again in a second

bool Demo(const Kav& k) { return k.link.currentPort == 0; }

// A decimal number as the receivers write it: blanks before it, an optional sign, then
// digits to the end, eight at the most.
bool ParseNumber(std::string_view s, int& out) { return ParseInteger(s, out, 99999999); }

bool ParseInt16(std::string_view s, int& out) {
    int v = 0;
    if (!ParseNumber(s, v) || v < -32768 || v > 32767) return false;
    out = v;
    return true;
}

// One field character through its decoding table: valid goes false and the field stays
// when the character is not one of the table's.
void DecodeInto(uint8_t& field, int decoded, bool& valid) {
    if (decoded < 0) valid = false;
    else field = static_cast<uint8_t>(decoded);
}

char At(const std::string& s, size_t i) { return i < s.size() ? s[i] : '\0'; }

// The cursor of the list region is kept while painting elsewhere, so that the list
// region becomes the window again with its cursor where it was.
void RememberListCursor(Kav& k) {
    const TextScreen& s = k.host.screen;
    if (s.WinTop() == 6 && s.WinBottom() == 24) SaveListCursor(k);
}

void WriteAt(Kav& k, int column, std::string_view text, int role) {
    TextScreen& s = k.host.screen;
    SetColour(k, role, Layer::Fg);
    s.GotoXY(column, kStatusRow);
    s.Write(text);
}

// The field-painting rule of row 3: a change is shown highlighted once, then once in
// the normal colour, then left alone. Returns the colour role, or 0 for "not painted".
int FieldRole(bool same, bool remember, uint16_t& counter) {
    if (!remember) return 0;
    if (!same) counter = 0;
    else if (counter < 2) ++counter;
    if (counter > 1) return 0;
    return same ? 16 : 6;
}

// The frequency in the width of its field; a value that does not fit shows as stars
// rather than running into the next field.
std::string FrequencyText(double khz, bool threeDecimals) {
    char buf[48];
    const int width = threeDecimals ? 9 : 8;
    std::snprintf(buf, sizeof buf, threeDecimals ? "%9.3f" : "%8.2f", khz);
    std::string s = buf;
    if (static_cast<int>(s.size()) > width) s.assign(static_cast<size_t>(width), '*');
    return s;
}

// With Automatic Frequency Tracking the list follows a frequency it has not shown yet.
void FollowFrequency(Kav& k) {
    if (!k.db.settings.autoTracking) return;
    TrackFrequency(k, k.link.lastPainted.frequency);
}

// A reply to the idle poll has come (or another command took it): the next query may
// go as soon as the line has carried this one.
void IdleReplySeen(Kav& k) { k.link.idleAwaitingReply = false; }

bool Parse535(Kav& k, uint8_t first, bool paint, std::string* lastLine) {
    bool valid = true;
    uint8_t b = first;
    for (int lines = 1;; ++lines) {
        std::string line(1, static_cast<char>(b));
        line += ReadReplyLine(k);
        if (line[0] == '\n') line.erase(0, 1);   // a line feed after the carriage return
        if (lastLine) *lastLine = line;
        const bool more = lines < kMaxLinesPerParse && ReadByte(k, b);
        const std::string rest = line.empty() ? std::string() : line.substr(1);
        const char kind = line.empty() ? '\0' : line[0];
        int v = 0;
        switch (kind) {
            case 'M':
                if (ParseInt16(rest, v)) k.rx.sMeter = static_cast<int16_t>(v);
                if (paint) PaintSMeterIfChanged(k);
                break;
            case 'W':   // four digits of Hz: anything else is not a bandwidth
                if (ParseInt16(rest, v) && v >= 0 && v <= 9999) k.rx.bwc = static_cast<int16_t>(v);
                if (paint) PaintBwcPbsFields(k);
                break;
            case 'P':
                if (ParseInt16(rest, v)) k.rx.pbs = static_cast<int16_t>(v);
                if (paint) PaintBwcPbsFields(k);
                break;
            case 'N':
                if (ParseNumber(rest, v) && v >= 0 && v <= 2) k.rx.noiseBlanker = static_cast<uint8_t>(v);
                if (paint) PaintBwcPbsFields(k);
                break;
            case 'I':
            case 'C': {
                // A report is 13 characters; a cut or overlong one (noise on the line, a
                // channel reply) is not taken apart.
                if (line.size() != 13) {
                    valid = false;
                    break;
                }
                int hz = 0;
                if (ParseNumber(std::string_view(rest).substr(3, 8), hz) && hz >= 0) {
                    const double tens = k.db.cat.decimalDisplay ? hz / 10.0 : std::floor(hz / 10.0);
                    k.rx.frequency = tens / 100.0;
                }
                DecodeInto(k.rx.attenuator, DecodeAttenuator(At(rest, 0)), valid);
                DecodeInto(k.rx.bandwidth, DecodeBandwidth(At(rest, 1)), valid);
                DecodeInto(k.rx.mode, DecodeMode(At(rest, 2)), valid);
                DecodeInto(k.rx.agc, DecodeAgc(At(rest, 11)), valid);
                if (paint) {
                    FollowFrequency(k);
                    PaintReceiverStatus(k, true);
                }
                break;
            }
            default:
                break;   // replies of other queries, noise
        }
        if (!more) break;
    }
    return valid;
}

bool Parse525(Kav& k, uint8_t first, bool paint, std::string* lastLine) {
    bool valid = true;
    uint8_t b = first;
    // The list follows from the frequency shown before these lines, even when a line
    // among them has been shown already.
    const double shownBefore = k.link.lastPainted.frequency;
    for (int lines = 1;; ++lines) {
        std::string line(1, static_cast<char>(b));
        line += ReadReplyLine(k);
        if (line[0] == '\n') line.erase(0, 1);
        if (lastLine) *lastLine = line;
        const char kind = line.empty() ? '\0' : line[0];
        int v = 0;
        switch (kind) {
            case 'C':
                if (line.size() == 4 && ParseNumber(std::string_view(line).substr(1), v) && v >= 0 &&
                    v <= 255)
                    k.rx.channel = static_cast<uint8_t>(v);
                else
                    valid = false;
                break;
            case 'D': DecodeInto(k.rx.mode, line.size() == 2 ? DecodeMode(line[1]) : -1, valid); break;
            case 'G': DecodeInto(k.rx.agc, line.size() == 2 ? DecodeAgc(line[1]) : -1, valid); break;
            case 'A':
                DecodeInto(k.rx.attenuator, line.size() == 2 ? DecodeAttenuator(line[1]) : -1, valid);
                break;
            case 'B':
                DecodeInto(k.rx.bandwidth, line.size() == 2 ? DecodeBandwidth(line[1]) : -1, valid);
                break;
            case 'F':
                // Eight digits of 10 Hz could say up to 999999.99 kHz; what the program can
                // show and send back ends below 100000 kHz.
                if (line.size() == 9 && ParseNumber(std::string_view(line).substr(1), v) && v >= 0 &&
                    v < 10000000) {
                    k.rx.frequency = v / 100.0;
                    if (paint && k.rx.frequency != k.link.lastPainted.frequency) {
                        // The frequency is shown at once; the other fields wait for the end.
                        RememberListCursor(k);
                        TopWindow(k);
                        SetColour(k, 5, Layer::Bg);
                        WriteAt(k, k.link.traits->frequencyColumn, FrequencyText(k.rx.frequency, false), 6);
                        SetColour(k, 16, Layer::Fg);
                        ListWindow(k);
                        // What is shown now is this line's frequency: a later line going
                        // back to the frequency painted before is a change, not the same.
                        k.link.lastPainted.frequency = k.rx.frequency;
                        k.link.counters.frequency = 0;
                    }
                } else {
                    valid = false;
                }
                break;
            default:
                valid = false;
                break;
        }
        if (lines >= kMaxLinesPerParse || !ReadByte(k, b)) break;
    }
    if (paint) {
        TrackFrequency(k, shownBefore);
        PaintReceiverStatus(k, true);
    }
    return valid;
}

}  // namespace

void PaintReport(Kav& k) {
    FollowFrequency(k);
    PaintReceiverStatus(k, true);
}

bool ParseReceiverReport(Kav& k, uint8_t first, bool paint, std::string* lastLine) {
    IdleReplySeen(k);
    if (Demo(k)) {
        if (paint) {
            FollowFrequency(k);
            PaintReceiverStatus(k, true);
        }
        return true;
    }
    return k.link.traits->lineReports ? Parse535(k, first, paint, lastLine)
                                      : Parse525(k, first, paint, lastLine);
}

void PaintReceiverStatus(Kav& k, bool remember) {
    const ReceiverTraits& t = *k.link.traits;
    ReceiverState& rx = k.rx;
    ReceiverState& last = k.link.lastPainted;
    ReadoutCounters& c = k.link.counters;
    RememberListCursor(k);
    TopWindow(k);
    SetColour(k, 5, Layer::Bg);
    if (int role = FieldRole(rx.mode == last.mode, remember, c.mode))
        WriteAt(k, t.modeColumn, ModeStatusText(rx.mode), role);
    if (int role = FieldRole(rx.bandwidth == last.bandwidth, remember, c.bandwidth))
        WriteAt(k, t.bandwidthColumn, BandwidthStatusText(rx.bandwidth), role);
    if (int role = FieldRole(rx.agc == last.agc, remember, c.agc))
        WriteAt(k, t.agcColumn, AgcStatusText(rx.agc), role);
    if (t.bwcPbs) {
        // The AT field sits with BWC and PBS; BWC also shows whether it applies to the
        // bandwidth, so a new bandwidth repaints it as well.
        if (rx.attenuator != last.attenuator || rx.bandwidth != last.bandwidth) {
            ListWindow(k);
            PaintBwcPbsFields(k);
            TopWindow(k);
            SetColour(k, 5, Layer::Bg);
        }
    } else {
        if (int role = FieldRole(rx.attenuator == last.attenuator, remember, c.attenuator))
            WriteAt(k, 72, rx.attenuator == 1 ? "ATT" : "   ", role);
        if (!t.channelReadout) {
        } else if (int role = FieldRole(rx.channel == last.channel, remember, c.channel)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%3d", rx.channel);
            WriteAt(k, 66, buf, role);
        }
    }
    const bool threeDecimals = t.lineReports && k.db.cat.decimalDisplay != 0;
    if (int role = FieldRole(rx.frequency == last.frequency, remember, c.frequency))
        WriteAt(k, t.frequencyColumn, FrequencyText(rx.frequency, threeDecimals), role);
    if (t.kiwaUnit) WriteAt(k, 77, k.link.kiwaMode ? "K" : " ", 16);
    SetColour(k, 3, Layer::Fg);
    ListWindow(k);
    if (remember) last = rx;
}

void PaintBwcPbsFields(Kav& k) {
    if (!k.link.traits->bwcPbs) return;
    ReceiverState& rx = k.rx;
    ReceiverState& last = k.link.lastPainted;
    ReadoutCounters& c = k.link.counters;
    ReadoutCache& cache = k.link.shownFields;
    RememberListCursor(k);
    TopWindow(k);
    SetColour(k, 5, Layer::Bg);
    const bool known = k.link.versionLetter != '?';
    char buf[16];

    // Each field is "same" when it would show the same text in the same colour.
    auto paint = [&](int column, const std::string& text, bool highlight, std::string& shown,
                     uint16_t& counter) {
        const std::string key = text + (highlight ? "!" : "");
        const bool same = key == shown;
        if (!same) counter = 0;
        else if (counter < 2) ++counter;
        shown = key;
        if (counter <= 1) WriteAt(k, column, text, highlight ? 6 : 4);
    };

    std::string bwc = "N/A";
    const bool bwcApplies = rx.bandwidth == 1 || rx.bandwidth == 2;
    if (bwcApplies && known) {
        std::snprintf(buf, sizeof buf, "%4d", rx.bwc);
        bwc = buf;
    }
    bwc.resize(std::max<size_t>(bwc.size(), 5), ' ');
    const bool bwcLow = (rx.bandwidth == 1 && rx.bwc < 2200) || (rx.bandwidth == 2 && rx.bwc < 5500);
    paint(50, "BWC:" + bwc, bwcLow, cache.bwc, c.bwc);

    std::string pbs = "N/A  ";
    if (known) {
        std::snprintf(buf, sizeof buf, "%+05d", rx.pbs);
        pbs = buf;
    }
    paint(60, "PBS:" + pbs, rx.pbs != 0, cache.pbs, c.pbs);
    if (rx.pbs > 9999 || rx.pbs < -9999) rx.pbs = 0;

    paint(71, "AT", rx.attenuator == 1, cache.attenuator, c.attenuator);
    const char* nb = rx.noiseBlanker == 1 ? "NB1" : rx.noiseBlanker == 2 ? "NB2" : "NB ";
    paint(75, nb, rx.noiseBlanker == 1 || rx.noiseBlanker == 2, cache.noiseBlanker, c.noiseBlanker);

    last.noiseBlanker = rx.noiseBlanker;
    last.attenuator = rx.attenuator;
    last.pbs = rx.pbs;
    last.bwc = rx.bwc;
    SetColour(k, 3, Layer::Fg);
    ListWindow(k);
}

void PaintSMeterIfChanged(Kav& k) {
    RememberListCursor(k);
    if (k.link.traits->sMeter && k.db.settings.sMeterDisplayOn &&
        k.rx.sMeter != k.link.lastPainted.sMeter) {
        TopWindow(k);
        PaintSMeter(k);   // remembers the reading it shows
    }
    ListWindow(k);
}

int DemoSMeterReading(Kav& k) {
    const double sum = k.host.Random(110) + 75 + 7.0 * k.link.demoMemory;
    const int reading = static_cast<int>(std::lround(sum / 8.0));
    k.link.demoMemory = reading;
    return reading;
}

int jrc::ReadSMeter(Kav& k, bool waitForReply) {
    if (Demo(k)) return DemoSMeterReading(k);
    SendCommand(k, "M");
    uint8_t b = 'X';
    if (ReadFirstByte(k, b)) {
        if (waitForReply) {
            // Reports that were on their way come first; the "M" line is the one wanted.
            for (int lines = 0; lines < kMaxSMeterLines; ++lines) {
                const std::string rest = ReadReplyLine(k);
                if (b == 'M') {
                    int v = 0;
                    k.rx.sMeter = static_cast<int16_t>(ParseInt16(rest, v) ? v : 255);
                    break;
                }
                if (!ReadFirstByte(k, b)) break;
            }
        } else {
            ParseReceiverReport(k, b, true);
        }
    }
    k.rx.sMeter = static_cast<int16_t>(std::clamp<int>(k.rx.sMeter, 0, 255));
    return k.rx.sMeter;
}

namespace {

// The time the line needs for a query and a reply of so many bytes, with 10 bits a byte.
int WireMs(const Kav& k, int bytes) {
    return (bytes * 10 * 1000 + k.link.traits->bitRate - 1) / k.link.traits->bitRate;
}

// A query of the idle poll went out: the next one waits for its reply (or for the reply's
// time limit), and in any case until the line has carried both.
void IdleQuerySent(Kav& k, int queryBytes, int replyBytes) {
    const uint64_t now = k.host.Millis();
    k.link.idleAwaitingReply = !Demo(k);
    ReplyExpected(k);
    k.link.idleNextAt = now + kIdleReplyWaitMs;
    const int spacing = Demo(k) ? kIdleDemoSpacingMs : kIdleMinSpacingMs;
    k.link.idleEarliestNext = now + std::max(spacing, WireMs(k, queryBytes + replyBytes));
}

}  // namespace

int jrc::IdlePollDelay(Kav& k) {
    if (!k.link.traits->idlePoll || k.link.failed) return 60000;   // never due
    const uint64_t now = k.host.Millis();
    uint64_t due = k.link.idleEarliestNext;
    if (k.link.idleAwaitingReply) due = std::max(due, k.link.idleNextAt);
    return due > now ? static_cast<int>(std::min<uint64_t>(due - now, 60000)) : 0;
}

int IdleReplyHoldMs(Kav& k) {
    const uint64_t now = k.host.Millis();
    if (!k.link.idleAwaitingReply || k.link.failed || now >= k.link.idleEarliestNext) return 0;
    return static_cast<int>(k.link.idleEarliestNext - now);
}

void jrc::PollReceiverIdle(Kav& k) {
    if (!k.link.traits->idlePoll || k.link.failed || jrc::IdlePollDelay(k) != 0) return;
    ReceiverLinkState& l = k.link;
    const bool known = l.versionLetter != '?';
    const int delay = RadioDelay(k);
    const uint64_t now = k.host.Millis();
    auto pauseUntil = [&](int ms) {
        l.idleAwaitingReply = false;
        l.idleEarliestNext = now + static_cast<uint64_t>(std::max(ms, 0));
    };
    // Steps with nothing to do are passed over at once; one that does something ends
    // the call, and the next waits until IdlePollDelay says so.
    for (int looked = 0; looked < 8; ++looked) {
        const int step = l.idleStep;
        bool acted = false;
        bool stepDone = true;
        switch (step) {
            case 0:
                if (known) { SendCommand(k, "N"); IdleQuerySent(k, 2, 3); acted = true; }
                break;
            case 1:
                if (!Demo(k)) break;
                if (l.idlePhase == 0) {
                    PaintSMeterIfChanged(k);
                    l.idlePhase = 1;
                    pauseUntil(100);
                    stepDone = false;
                } else {
                    PaintReceiverStatus(k, true);
                    PaintBwcPbsFields(k);
                    l.idlePhase = 0;
                    pauseUntil(kIdleMinSpacingMs);
                }
                acted = true;
                break;
            case 2:
                if (known) { SendCommand(k, "W"); IdleQuerySent(k, 2, 6); acted = true; }
                break;
            case 4:
                if (known) { SendCommand(k, "P"); IdleQuerySent(k, 2, 7); acted = true; }
                break;
            case 6:
                if (!k.db.settings.sMeterDisplayOn) break;
                acted = true;
                if (known) {
                    SendCommand(k, "M");
                    IdleQuerySent(k, 2, 5);
                    break;
                }
                // An older receiver answers "M" only in remote mode; its pauses are waited
                // out between calls, so the keyboard stays live meanwhile.
                if (l.idlePhase == 0) {
                    jrc::RemoteOn(k);
                    SendCommand(k, "M");
                    ReplyExpected(k);
                    l.idlePhase = 1;
                    pauseUntil(std::max(delay, WireMs(k, 7)));
                    stepDone = false;
                } else if (l.idlePhase == 1) {
                    SendCommand(k, "H0");
                    l.idlePhase = 2;
                    pauseUntil(std::max(delay, WireMs(k, 3)));
                    stepDone = false;
                } else {
                    jrc::InfoOn(k);
                    l.idlePhase = 0;
                    pauseUntil(kIdleMinSpacingMs);
                }
                break;
            default:
                break;
        }
        if (stepDone) l.idleStep = (step + 1) % 8;
        if (acted) return;
    }
    // Nothing in the whole rotation asks anything (an older receiver, S-meter off).
    pauseUntil(kIdleRestMs);
}

void ReplyExpected(Kav& k) {
    if (!Demo(k) && k.link.replyOwedSince == 0) k.link.replyOwedSince = std::max<uint64_t>(k.host.Millis(), 1);
}

bool ReceiverSilent(Kav& k) {
    return !Demo(k) && !k.link.failed && k.link.replyOwedSince != 0 &&
           k.host.Millis() >= k.link.replyOwedSince + kSilenceMs;
}

void ShowReceiverSilence(Kav& k) {
    const bool silent = ReceiverSilent(k);
    if (silent == k.link.noReplyShown) return;
    k.link.noReplyShown = silent;
    if (k.link.failed) return;
    if (!silent) {
        // The labels and every field come back; what the receiver said is painted.
        PaintStatusPanel(k);
        PaintReceiverStatus(k, true);
        PaintBwcPbsFields(k);
        return;
    }
    // The readout's place: from the first label to the end of the frequency field.
    const int from = 3, to = k.link.traits->frequencyColumn + 8;
    RememberListCursor(k);
    TopWindow(k);
    SetColour(k, 5, Layer::Bg);
    std::string text = "No reply from receiver";
    text.resize(static_cast<size_t>(to - from + 1), ' ');
    WriteAt(k, from, text, 6);
    SetColour(k, 3, Layer::Fg);
    ListWindow(k);
}

KeyEndsWaits::KeyEndsWaits(Kav& kk) : k(kk), before(kk.link.keyEndsWaits) { k.link.keyEndsWaits = true; }
KeyEndsWaits::~KeyEndsWaits() { k.link.keyEndsWaits = before; }

void RefreshReadout(Kav& k) {
    if (Demo(k)) {
        PaintReceiverStatus(k, true);
        return;
    }
    // A receiver that owes an answer already is not kept waited for again.
    if (k.link.failed || k.link.replyOwedSince != 0) return;
    if (!k.link.traits->lineReports || k.link.versionLetter == '?') {
        PollStatus(k);
        return;
    }
    // Reports that came during the command first, then the whole setting as the
    // receiver reports it when its reports are switched on.
    TakeWaitingReports(k, true);
    SendReportToggle(k);
    if (WaitForByte(k, kIdleReplyWaitMs)) TakeWaitingReports(k, true);
}

void ReadReceiverSettings(Kav& k) {
    if (!k.link.traits->receiverSettings || Demo(k) || k.link.failed) return;
    uint8_t b = 0;
    for (int dropped = 0; dropped < 4096 && ReadByte(k, b); ++dropped) {
    }
    SendCommand(k, "U2");
    SendCommand(k, "V");
    SendCommand(k, "U6");
    SendCommand(k, "U1");
    if (!ReadFirstByte(k, b)) return;
    // Four replies are expected. At the receiver's bit rate the next one is often still on
    // the line when a line has been read, and a reply to a query sent before (the idle
    // poll's) may come first: so each line waits for the next until all four are in, each
    // wait bounded as a first byte's.
    bool bypass = false, rate = false, shift = false, bfo = false;
    for (int lines = 0; lines < 16; ++lines) {
        const std::string line = std::string(1, static_cast<char>(b)) + ReadReplyLine(k);
        const char d = line.size() > 2 ? line[2] : '\0';
        int v = 0;
        if (line.size() == 3 && line.compare(0, 2, "U1") == 0 && d >= '0' && d <= '9') {
            k.db.cat.filterBypassed = static_cast<int16_t>(d - '0');
            bypass = true;
        } else if (line.size() == 2 && line[0] == 'V' && line[1] >= '0' && line[1] <= '9') {
            k.db.cat.tuneRateIndex = static_cast<int16_t>(line[1] - '0');
            rate = true;
        } else if (line.size() == 3 && line.compare(0, 2, "U6") == 0 && d >= '0' && d <= '9') {
            k.db.cat.ssbDisplayShift = static_cast<int16_t>(d - '0');
            shift = true;
        } else if (line.compare(0, 2, "U2") == 0 && ParseInt16(std::string_view(line).substr(2), v)) {
            k.db.cat.bfoOffset = static_cast<int16_t>(v);
            bfo = true;
        }
        const bool all = bypass && rate && shift && bfo;
        if (all ? !ReadByte(k, b) : !ReadFirstByte(k, b)) break;
    }
}

void ClearReadoutCache(Kav& k) {
    // Values no receiver reports, so every field differs from what was "painted".
    ReceiverState& last = k.link.lastPainted;
    last.channel = 255;
    last.frequency = 0;
    last.mode = last.bandwidth = last.agc = last.attenuator = last.noiseBlanker = 255;
    last.bwc = last.pbs = -32768;
    // The S-meter bar keeps its own memory (the status panel resets it when it redraws).
    k.link.shownFields = ReadoutCache{};
}

void RefreshDemoReadout(Kav& k) {
    if (!Demo(k)) return;
    const ReceiverState& last = k.link.lastPainted;
    if (k.rx.frequency != last.frequency || k.rx.mode != last.mode || k.rx.bandwidth != last.bandwidth)
        ParseReceiverReport(k, 0, true);
}

void ConnectReceiverHooks(Kav& k) {
    ReceiverHooks& h = k.screen.rx;
    h.reportsOn = [](Kav& kk) { InfoOn(kk); };
    h.clearReadoutCache = [](Kav& kk) { ClearReadoutCache(kk); };
    h.paintBwcPbsFields = [](Kav& kk) { PaintBwcPbsFields(kk); };
    h.parseWaitingByte = [](Kav& kk) {
        if (kk.link.currentPort != 0) TakeReport(kk, true);
    };
    h.refreshStatus = [](Kav& kk) {
        PollStatus(kk);
        if (Demo(kk)) {
            ParseReceiverReport(kk, 0, true);
            return;
        }
        TakeReport(kk, true);
    };
}

}  // namespace kav
