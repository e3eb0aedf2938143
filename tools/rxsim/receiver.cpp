/*
 * Simulates a receiver at the far end of a serial line, one of two types that differ in framing
 * and command set. Fed bytes pass through an optional line delay, are gathered into a command, run
 * against the shared state st_, and leave replies in out_, each byte stamped with the time it may
 * be read. Feeding and reading bring the caller's time with them, and AdvanceUs first delivers the
 * input due by then and moves a running sweep. Letters common to both types go through RunCommon
 * before the type's own switch.
 */
#include "rxsim/receiver.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace rxsim {
namespace {

// Hz per sweep step, indexed by st_.tuneRate, which the V command keeps within 0..2.
constexpr int kTuneRateHz[] = {1, 10, 100};
constexpr int kAttenuation = 20;      // how much weaker everything reads with ATT on
constexpr size_t kMaxLine = 64;       // an NRD-535 line longer than this is noise

// An empty string is refused, so a missing argument cannot pass as the number 0.
bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Checks neither characters nor overflow: callers run AllDigits first and bound the length, which
// is 8 digits at most.
int64_t Number(std::string_view s) {
    int64_t v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// "+1200", "-0120": a sign and up to four digits.
bool SignedNumber(std::string_view s, int& v) {
    // A lone sign fails on the size check. v is written only on success, within -9999..9999.
    if (s.size() < 2 || s.size() > 5 || (s[0] != '+' && s[0] != '-')) return false;
    if (!AllDigits(s.substr(1))) return false;
    v = static_cast<int>(Number(s.substr(1)));
    if (s[0] == '-') v = -v;
    return true;
}

// The value is passed as long long, so each format needs exactly one lld conversion. Text beyond
// 31 characters would be cut.
std::string Format(const char* fmt, long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Accepts exactly one character within lo..hi and leaves v alone otherwise, so an empty or longer
// argument is refused too.
bool Digit(std::string_view s, int lo, int hi, int& v) {
    if (s.size() != 1 || s[0] < '0' + lo || s[0] > '0' + hi) return false;
    v = s[0] - '0';
    return true;
}

}  // namespace

// Type 525 commands have no terminator, so the first letter alone decides how many bytes to
// collect. The length includes the letter, and 0 means that no command starts with it.
size_t CommandLength525(char letter) {
    switch (letter) {
        case 'F': return 9;   // F + 8 digits, 10 Hz units
        case 'C': return 4;   // C + 3 digits
        case 'H': case 'I': case 'D': case 'B': case 'G': case 'A': case 'E': return 2;
        case 'M': case 'Q': return 1;
        default: return 0;
    }
}

Receiver::Receiver(Options o) : opt_(std::move(o)), noise_(opt_.seed) {
    // Read from opt_, since o has been moved from.
    st_.xSetting = opt_.xSetting;
    // Whatever is not 525 becomes 535, so the rest of the code can treat the type as one of two.
    if (opt_.type != 525) opt_.type = 535;
}

// ---- time and the line -------------------------------------------------------------

void Receiver::Advance(uint64_t nowMs) { AdvanceUs(nowMs * 1000); }

// Brings the receiver up to the given time: first the input due by then, then the sweep. Feeding
// and reading both pass through here, so replies to delayed input exist before anyone looks for
// them.
void Receiver::AdvanceUs(uint64_t us) {
    const uint64_t nowMs = us / 1000;
    if (us < nowUs_) {
        // The clock was set back (a test moved its virtual clock): keep every pending
        // time the same distance ahead, so nothing waits for the old future.
        const uint64_t back = nowUs_ - us;
        // If the clock goes from 10000 back to 4000, back is 6000 and a byte due at 12000 becomes
        // due at 6000, still 2000 ahead. The comparison keeps the unsigned subtraction from
        // wrapping below zero.
        for (OutByte& o : out_) o.dueUs = o.dueUs > back ? o.dueUs - back : 0;
        for (OutByte& o : in_) o.dueUs = o.dueUs > back ? o.dueUs - back : 0;
        lastDueUs_ = lastDueUs_ > back ? lastDueUs_ - back : 0;
        lastInUs_ = lastInUs_ > back ? lastInUs_ - back : 0;
        const uint64_t backMs = back / 1000;
        sweepStartMs_ = sweepStartMs_ > backMs ? sweepStartMs_ - backMs : 0;
        lastSweepReportMs_ = lastSweepReportMs_ > backMs ? lastSweepReportMs_ - backMs : 0;
    }
    // Bytes that have come down the line by now are taken, each at its own moment, so
    // that the replies leave from there.
    while (!in_.empty() && in_.front().dueUs <= us) {
        // Copied because the pop destroys the front element before its byte is handled.
        const OutByte o = in_.front();
        in_.pop_front();
        nowUs_ = std::max(nowUs_, o.dueUs);
        TakeByte(o.b, o.dueUs);
    }
    // Set before the sweep is worked out, so that a sweep report is stamped from the present and
    // not from the last input byte.
    nowUs_ = us;
    if (st_.sweep == 0) return;
    const int rate = kTuneRateHz[std::clamp(st_.tuneRate, 0, 2)];
    const uint64_t elapsed = nowMs > sweepStartMs_ ? nowMs - sweepStartMs_ : 0;
    // Counted from the start of the sweep and not added up call by call, so the position does not
    // depend on how often the clock is advanced. At 50 steps per second, 500 ms make 25 steps; at
    // 10 Hz a step that is 250 Hz from the start.
    const int64_t steps =
        static_cast<int64_t>(elapsed * static_cast<uint64_t>(opt_.sweepStepsPerSecond) / 1000);
    int64_t hz = sweepStartHz_ + st_.sweep * steps * rate;
    // The sweep stops at the ends of the receiver's range.
    if (hz >= MaxHz()) { hz = MaxHz(); StopSweep(); }
    if (hz <= MinHz()) { hz = MinHz(); StopSweep(); }
    st_.hz = hz;
    // A sweep of 0 here means that it has just stopped at a range end, because the function
    // returned earlier if none was running. That last frequency is reported without waiting for
    // the interval.
    if (st_.reports && hz != lastReportedHz_ &&
        (nowMs - lastSweepReportMs_ >= static_cast<uint64_t>(opt_.sweepReportMs) ||
         st_.sweep == 0)) {
        Send(StatusLine535());
        lastReportedHz_ = hz;
        lastSweepReportMs_ = nowMs;
    }
}

bool Receiver::OutputWaiting(uint64_t nowMs) { return OutputWaitingUs(nowMs * 1000); }

// Time is advanced before looking, since input that falls due now may be what produces the output.
bool Receiver::OutputWaitingUs(uint64_t nowUs) {
    AdvanceUs(nowUs);
    return !out_.empty() && out_.front().dueUs <= nowUs_;
}

int Receiver::ReadOutput(uint64_t nowMs) { return ReadOutputUs(nowMs * 1000); }

// -1 means nothing is due yet; it cannot be mistaken for data, which is 0..255.
int Receiver::ReadOutputUs(uint64_t nowUs) {
    if (!OutputWaitingUs(nowUs)) return -1;
    const uint8_t b = out_.front().b;
    out_.pop_front();
    return b;
}

// Takes what is due by nowMs and leaves later bytes queued, so with line speed on a reply may come
// out in pieces.
std::string Receiver::TakeOutput(uint64_t nowMs) {
    std::string s;
    for (int b; (b = ReadOutput(nowMs)) >= 0;) s.push_back(static_cast<char>(b));
    return s;
}

uint64_t Receiver::NextEventMs(uint64_t nowMs) const {
    const uint64_t us = NextEventUs(nowMs * 1000);
    // The value for "no event" is passed through as it is, because the rounding below would
    // overflow it.
    if (us == std::numeric_limits<uint64_t>::max()) return us;
    // Rounded up: an event at 1042 us becomes 2 ms. Rounding down would wake the caller at 1 ms,
    // before the byte is due.
    return std::max(nowMs, (us + 999) / 1000);
}

// Earliest of the next output byte, the next input byte and the next sweep report, without
// advancing anything. Something overdue yields nowUs, never a time in the past.
uint64_t Receiver::NextEventUs(uint64_t nowUs) const {
    uint64_t next = std::numeric_limits<uint64_t>::max();
    if (!out_.empty()) next = std::max(nowUs, out_.front().dueUs);
    if (!in_.empty()) next = std::min(next, std::max(nowUs, in_.front().dueUs));
    // A sweep report is put at least 1 ms ahead: it can be overdue while the frequency has not
    // moved, and returning nowUs would keep a waiting caller spinning.
    if (st_.sweep != 0 && st_.reports)
        next = std::min(next, std::max(nowUs + 1000, (lastSweepReportMs_ +
                                                       static_cast<uint64_t>(opt_.sweepReportMs)) * 1000));
    return next;
}

// Queues a line and its carriage return. Replies are produced at once but become readable at their
// stamped times.
void Receiver::Send(const std::string& line) {
    if (opt_.silent) return;
    const uint64_t byteUs = ByteUs();
    auto put = [&](uint8_t b) {
        if (out_.size() >= opt_.maxOutput) return;   // nobody reads: the line drops it
        uint64_t due = nowUs_;
        if (opt_.lineSpeed) {
            // A byte starts when the line is free and is due one byte time later. With 2000 us per
            // byte and an idle line at 10000, two bytes fall due at 12000 and 14000. Without line
            // speed both would be due at once.
            due = std::max(nowUs_, lastDueUs_) + byteUs;
            lastDueUs_ = due;
        }
        out_.push_back({due, b});
    };
    const std::string bytes = line + '\r';
    for (char c : bytes) {
        // Garbage goes in front of the real byte and does not replace it, so it also uses up line
        // time and queue space.
        if (noise_.Chance(opt_.garbage)) put(static_cast<uint8_t>(noise_.Next() & 0xFF));
        put(static_cast<uint8_t>(c));
    }
}

// ---- input framing -----------------------------------------------------------------

void Receiver::Feed(std::string_view bytes, uint64_t nowMs) { FeedUs(bytes, nowMs * 1000); }

void Receiver::FeedUs(std::string_view bytes, uint64_t nowUs) {
    for (char c : bytes) FeedByteUs(static_cast<uint8_t>(c), nowUs);
}

void Receiver::Feed(uint8_t b, uint64_t nowMs) { FeedByteUs(b, nowMs * 1000); }

// Earlier bytes are delivered before this one is accepted, which keeps the input in order.
void Receiver::FeedByteUs(uint8_t b, uint64_t nowUs) {
    AdvanceUs(nowUs);
    if (!opt_.paceInput) {
        TakeByte(b, nowUs);
        return;
    }
    // Same rule as for output: a byte arrives one byte time after the previous one or after now,
    // whichever is later.
    lastInUs_ = std::max(nowUs_, lastInUs_) + ByteUs();
    in_.push_back({lastInUs_, b});
}

void Receiver::TakeByte(uint8_t b, uint64_t nowUs) {
    byteEndUs_ = nowUs;
    // The first byte of a command fixes its start time. A paced byte is stamped at its end, so one
    // byte time is taken off, unless that would wrap below zero.
    if (pending_.empty()) pendingStartUs_ = opt_.paceInput && nowUs >= ByteUs() ? nowUs - ByteUs() : nowUs;
    const uint64_t nowMs = nowUs / 1000;
    if (opt_.type == 525)
        TakeByte525(b, nowMs);
    else
        TakeByte535(b, nowMs);
}

// Collects until a carriage return. Line feeds and empty lines are ignored, so CR LF endings work
// and Execute gets at least one character, which the command code relies on when it reads cmd[0].
void Receiver::TakeByte535(uint8_t b, uint64_t nowMs) {
    if (b == '\n') return;
    if (b != '\r') {
        pending_.push_back(static_cast<char>(b));
        return;
    }
    std::string cmd;
    cmd.swap(pending_);
    if (cmd.empty()) return;
    // The length is judged at the carriage return, so a line of 65 characters is recorded whole as
    // not taken instead of being run in part.
    if (cmd.size() > kMaxLine) {
        Record(cmd, false, nowMs);
        return;
    }
    Execute(cmd, nowMs);
}

// Collects by length: after an F the ninth byte completes the command. The bytes in between are
// not looked at here, so a stray one counts towards the length and the digit check in Run525 then
// refuses the whole command.
void Receiver::TakeByte525(uint8_t b, uint64_t nowMs) {
    if (pending_.empty()) {
        pendingLength_ = CommandLength525(static_cast<char>(b));
        if (pendingLength_ == 0) {
            // Not the start of any command: a terminator or noise. The trace keeps it, so a
            // test sees a carriage return that has no business on an NRD-525 line.
            Record(std::string(1, static_cast<char>(b)), false, nowMs);
            // pending_ is still empty, so the next byte is tried as a command letter again.
            return;
        }
    }
    pending_.push_back(static_cast<char>(b));
    if (pending_.size() < pendingLength_) return;
    std::string cmd;
    cmd.swap(pending_);
    Execute(cmd, nowMs);
}

void Receiver::Execute(const std::string& cmd, uint64_t nowMs) {
    const bool taken = opt_.type == 525 ? Run525(cmd) : Run535(cmd);
    // Recorded after running, so the replies are already queued when onCommand is called.
    Record(cmd, taken, nowMs);
}

void Receiver::Record(const std::string& text, bool taken, uint64_t nowMs) {
    TraceEntry e{nowMs, text, taken, pendingStartUs_, byteEndUs_};
    if (opt_.keepTrace) trace_.push_back(e);
    if (onCommand) onCommand(e);
}

// Refused commands and stray bytes are listed too; with keepTrace off the list is empty.
std::vector<std::string> Receiver::Commands() const {
    std::vector<std::string> v;
    v.reserve(trace_.size());
    for (const TraceEntry& e : trace_) v.push_back(e.text);
    return v;
}

// ---- settings ----------------------------------------------------------------------

bool Receiver::SetFrequencyHz(int64_t hz) {
    // Checked before the sweep is stopped, so a refused frequency leaves a sweep running.
    if (hz < MinHz() || hz > MaxHz()) return false;
    StopSweep();
    const bool changed = hz != st_.hz;
    st_.hz = hz;
    // Setting the present frequency again succeeds but sends no report.
    if (changed) ReportChange('F');
    return true;
}

bool Receiver::SetMode(int digit) {
    const int top = opt_.type == 525 ? 6 : 8;   // no ECSS on an NRD-525
    if (digit < 0 || digit > top) return false;
    const bool changed = digit != st_.mode;
    st_.mode = digit;
    if (changed) ReportChange('D');
    return true;
}

bool Receiver::SetBandwidth(int digit) {
    if (digit < 0 || digit > 3) return false;
    if (digit == 2 && !opt_.narrowFilter) {
        // No narrow filter fitted: the receiver stays where it was and says so.
        ReportChange('B');
        return false;
    }
    const bool changed = digit != st_.bandwidth;
    st_.bandwidth = digit;
    if (changed) ReportChange('B');
    return true;
}

// Sends no report itself: callers either send the status or compare the state before and after.
void Receiver::ApplyChannel(const Channel& c) {
    StopSweep();
    st_.hz = c.hz;
    st_.mode = c.mode;
    // A channel stored with the narrow filter keeps the present bandwidth when that filter is not
    // fitted.
    st_.bandwidth = (c.bandwidth == 2 && !opt_.narrowFilter) ? st_.bandwidth : c.bandwidth;
    st_.agc = c.agc;
    st_.attenuator = c.attenuator;
}

// Reads ccc [a] b m ffffffff g. "005010060000001" is channel 5, attenuator 0, bandwidth 1, mode 0,
// 6000000 Hz, AGC 1. number and c may be filled in even when the result is false, so callers must
// discard them then.
bool Receiver::ParseChannel(std::string_view digits, int& number, Channel& c) const {
    if (!AllDigits(digits) || (digits.size() != 15 && digits.size() != 14)) return false;
    const bool hasAtt = digits.size() == 15;
    number = static_cast<int>(Number(digits.substr(0, 3)));
    size_t p = 3;
    c = Channel{};
    c.used = true;
    // The 14-digit form has no attenuator digit and takes the present setting; p then stays one
    // lower for the fields that follow.
    c.attenuator = hasAtt ? digits[p++] - '0' : st_.attenuator;
    c.bandwidth = digits[p++] - '0';
    c.mode = digits[p++] - '0';
    c.hz = Number(digits.substr(p, 8));
    c.agc = digits[p + 8] - '0';
    return number <= 199 && c.attenuator <= 1 && c.bandwidth <= 3 && c.mode <= 8 && c.agc <= 2 &&
           c.hz >= MinHz() && c.hz <= MaxHz();
}

// After the L come the same 15 digits that K accepts, so a listed channel can be written back
// unchanged. A vacant one is shown as, for example, "L005V".
std::string Receiver::ChannelLine535(int channel) const {
    const Channel& c = st_.channels[static_cast<size_t>(std::clamp(channel, 0, 199))];
    const std::string head = Format("L%03lld", channel);
    if (!c.used) return head + "V";
    return head + std::to_string(c.attenuator) + std::to_string(c.bandwidth) +
           std::to_string(c.mode) + Format("%08lld", c.hz) + std::to_string(c.agc);
}

void Receiver::ReportChange(char what) {
    // An NRD-535 reports changes only while "I1" is in force; an NRD-525 answers every
    // change made in remote mode with the changed setting's line.
    if (!st_.reports && !(opt_.type == 525 && st_.remote)) return;
    if (opt_.type == 535) {
        Send(StatusLine535());
        return;
    }
    // Type 525 has one line per setting, picked by its first letter. Type 535 has already sent its
    // whole status and ignores the letter.
    for (const std::string& line : StatusLines525())
        if (line[0] == what) Send(line);
}

// Does not look at st_.reports or st_.remote, unlike ReportChange; the caller decides that a full
// report is wanted.
void Receiver::ReportAll() {
    if (opt_.type == 535) {
        Send(StatusLine535());
        return;
    }
    for (const std::string& line : StatusLines525()) Send(line);
}

// Attenuator 0, bandwidth 1, mode 0, 6000000 Hz and AGC 1 give "I010060000001".
std::string Receiver::StatusLine535() const {
    return "I" + std::to_string(st_.attenuator) + std::to_string(st_.bandwidth) +
           std::to_string(st_.mode) + Format("%08lld", st_.hz) + std::to_string(st_.agc);
}

// The frequency goes out in units of 10 Hz, so 6000000 Hz becomes "F00600000" and a last digit of
// single Hz is dropped.
std::vector<std::string> Receiver::StatusLines525() const {
    return {Format("C%03lld", st_.channel), Format("F%08lld", st_.hz / 10),
            Format("D%lld", st_.mode),      Format("B%lld", st_.bandwidth),
            Format("G%lld", st_.agc),       Format("A%lld", st_.attenuator)};
}

int Receiver::SignalLevel() const {
    // Higher is weaker, so the attenuator adds: a carrier at 95 reads 115.
    const int level = opt_.band.LevelAt(FrequencyKHz()) + (st_.attenuator ? kAttenuation : 0);
    return std::clamp(level, 0, 255);
}

// Draws from the same generator as the line garbage, so an extra reading shifts the random numbers
// that follow.
int Receiver::SMeterReading() {
    return std::clamp(SignalLevel() + noise_.Spread(opt_.band.noise), 0, 255);
}

// ---- commands ----------------------------------------------------------------------

// Commands both receivers know. Sets handled when the letter was one of them.
bool Receiver::RunCommon(const std::string& cmd, bool& handled) {
    // A false result with handled true means that a known letter was refused, and the caller must
    // not try its own switch. Only the default case clears it.
    handled = true;
    const std::string_view rest = std::string_view(cmd).substr(1);
    int d = 0;
    switch (cmd[0]) {
        case 'H':
            if (!Digit(rest, 0, 1, d)) return false;
            // Back under its own knobs the receiver stays where the sweep has got to.
            if (d == 0) StopSweep();
            // An NRD-525 taken into remote mode tells its whole setting, which is how a
            // program learns what it is about to change (the narrow filter probe).
            if (opt_.type == 525 && d == 1 && !st_.remote) {
                st_.remote = true;
                ReportAll();
            }
            st_.remote = d == 1;
            return true;
        case 'I':
            if (!Digit(rest, 0, 1, d)) return false;
            st_.reports = d == 1;
            if (st_.reports) {
                ReportAll();
                // The frequency has just been sent, so a running sweep need not report it again.
                lastReportedHz_ = st_.hz;
            }
            return true;
        case 'D':
            // Digit lets 0..9 through and SetMode applies the limit for the receiver type.
            // SetBandwidth does the same for B.
            return SettingAllowed() && Digit(rest, 0, 9, d) && SetMode(d);
        case 'B':
            return SettingAllowed() && Digit(rest, 0, 9, d) && SetBandwidth(d);
        case 'G':
            if (!SettingAllowed() || !Digit(rest, 0, 2, d)) return false;
            // The state is changed before the report, because the report is built from the state.
            if (d != st_.agc) { st_.agc = d; ReportChange('G'); }
            return true;
        case 'A':
            if (!SettingAllowed() || !Digit(rest, 0, 1, d)) return false;
            if (d != st_.attenuator) { st_.attenuator = d; ReportChange('A'); }
            return true;
        case 'M':
            if (!rest.empty()) return false;
            Send(Format("M%03lld", SMeterReading()));
            return true;
        case 'Q':
            if (!rest.empty()) return false;
            // Lower is stronger: with a squelch level of 150 a reading of 95 answers Q0 and one of
            // 200 answers Q1. The reading includes noise, so answers can vary near the threshold.
            Send(SMeterReading() < opt_.squelchLevel ? "Q0" : "Q1");
            return true;
        default:
            handled = false;
            return false;
    }
}

// For many letters a bare letter asks for the value and an argument sets it. The question is
// answered before SettingAllowed is consulted, so that check does not stand in the way of reading.
bool Receiver::Run535(const std::string& cmd) {
    bool handled = false;
    const bool result = RunCommon(cmd, handled);
    if (handled) return result;
    const std::string_view rest = std::string_view(cmd).substr(1);
    int d = 0, v = 0;
    switch (cmd[0]) {
        case 'F':   // 8 digits of Hz
            return SettingAllowed() && rest.size() == 8 && AllDigits(rest) &&
                   SetFrequencyHz(Number(rest));
        case 'W':
            if (rest.empty()) { Send(Format("W%04lld", st_.bwc)); return true; }
            if (!SettingAllowed() || rest.size() > 4 || !AllDigits(rest)) return false;
            st_.bwc = static_cast<int>(Number(rest));
            return true;
        case 'P':
            // A sign and four digits: 120 is sent as "P+0120", which is also a form that
            // SignedNumber accepts.
            if (rest.empty()) { Send(Format("P%+05lld", st_.pbs)); return true; }
            if (!SettingAllowed() || !SignedNumber(rest, v)) return false;
            st_.pbs = v;
            return true;
        case 'N':
            if (rest.empty()) { Send(Format("N%lld", st_.noiseBlanker)); return true; }
            if (!SettingAllowed() || !Digit(rest, 0, 2, d)) return false;
            st_.noiseBlanker = d;
            return true;
        case '?':
            if (!rest.empty()) return false;
            // With answersVersion off the command still counts as taken but gets no reply.
            if (opt_.answersVersion) Send(std::string("?NRD535") + opt_.versionLetter);
            return true;
        case 'X':
            if (rest.empty()) { Send(Format("X%lld", st_.xSetting)); return true; }
            if (!SettingAllowed() || !Digit(rest, 0, 1, d)) return false;
            st_.xSetting = d;
            return true;
        case 'V':
            if (rest.empty()) { Send(Format("V%lld", st_.tuneRate)); return true; }
            if (!SettingAllowed() || !Digit(rest, 0, 2, d)) return false;
            if (st_.sweep != 0) {   // a new rate carries on from where the sweep is
                // Without a new starting point the whole elapsed time would be counted at the new
                // rate: 100 steps already made at 10 Hz would jump from 1 kHz to 10 kHz.
                sweepStartHz_ = st_.hz;
                sweepStartMs_ = nowUs_ / 1000;
            }
            st_.tuneRate = d;
            return true;
        case 'U': {
            if (rest.empty()) return false;
            const char which = rest[0];
            const std::string_view arg = rest.substr(1);
            int* flag = which == '1' ? &st_.filterBypass : which == '6' ? &st_.ssbShift : nullptr;
            if (flag) {
                // The question is echoed with the value behind it, so "U1" with the flag set
                // answers "U11".
                if (arg.empty()) { Send(cmd + std::to_string(*flag)); return true; }
                if (!SettingAllowed() || !Digit(arg, 0, 1, d)) return false;
                *flag = d;
                return true;
            }
            if (which != '2') return false;
            if (arg.empty()) { Send(Format("U2%+05lld", st_.bfoOffset)); return true; }
            // SignedNumber alone would allow up to 9999 either way.
            if (!SettingAllowed() || !SignedNumber(arg, v) || v < -5000 || v > 5000) return false;
            st_.bfoOffset = v;
            return true;
        }
        case 'C': {   // select a memory channel: "C005V" when vacant, else its report
            if (!SettingAllowed() || rest.size() != 3 || !AllDigits(rest)) return false;
            const int ch = static_cast<int>(Number(rest));
            if (ch > 199) return false;
            // The channel becomes the selected one even when it is vacant; the tuning then stays
            // as it was.
            st_.channel = ch;
            const Channel& c = st_.channels[static_cast<size_t>(ch)];
            if (!c.used) {
                Send(cmd + "V");
                return true;
            }
            ApplyChannel(c);
            Send(cmd);
            // Sent whether or not change reports are on, as the answer to the selection.
            Send(StatusLine535());
            lastReportedHz_ = st_.hz;
            return true;
        }
        case 'K': {   // K ccc a b m ffffffff g: write a channel, nothing else changes
            int ch = 0;
            Channel c;
            // The attenuator digit is required here; the 14-digit form is left to S.
            if (!SettingAllowed() || rest.size() != 15 || !ParseChannel(rest, ch, c)) return false;
            st_.channels[static_cast<size_t>(ch)] = c;
            return true;
        }
        case 'L': {   // "L": the selected channel; "L" ccc ccc: each channel from..to
            if (rest.empty()) {
                Send(ChannelLine535(st_.channel));
                return true;
            }
            if (rest.size() != 6 || !AllDigits(rest)) return false;
            const int from = static_cast<int>(Number(rest.substr(0, 3)));
            const int to = static_cast<int>(Number(rest.substr(3, 3)));
            if (from > to || to > 199) return false;
            // "L000199" queues 200 lines in one go; bytes beyond maxOutput are dropped, so a small
            // limit cuts the listing short.
            for (int ch = from; ch <= to; ++ch) Send(ChannelLine535(ch));
            return true;
        }
        case 'S': {   // S ccc [a] b m ffffffff g: write a channel; 199 is also tuned
            int ch = 0;
            Channel c;
            if (!SettingAllowed() || !ParseChannel(rest, ch, c)) return false;
            st_.channels[static_cast<size_t>(ch)] = c;
            if (ch == 199) {
                // Kept for comparison, so that several changed settings lead to one report and
                // none to silence.
                const State before = st_;
                ApplyChannel(c);
                if (st_.hz != before.hz || st_.mode != before.mode ||
                    st_.bandwidth != before.bandwidth || st_.agc != before.agc ||
                    st_.attenuator != before.attenuator)
                    ReportChange('S');
            }
            return true;
        }
        case 'Z':
            if (!SettingAllowed() || rest != "1") return false;
            st_.channels.fill(Channel{});
            return true;
        case 'O':
            if (!SettingAllowed() || !Digit(rest, 0, 1, d)) return false;
            st_.jack = d;
            return true;
        case 'T':   // "T" asks whether the receiver is on (Hamlib asks before anything)
            if (rest.empty()) {
                Send("T" + std::to_string(st_.power));
                return true;
            }
            if (!SettingAllowed() || !Digit(rest, 0, 1, d)) return false;
            st_.power = d;
            return true;
        case 'Y':   // "Y+" sweeps upward at the tune rate, "Y-" downward, anything else stops
            if (!SettingAllowed()) return false;
            if (rest == "+" || rest == "-") {
                st_.sweep = rest == "+" ? 1 : -1;
                // Time and frequency are noted together because AdvanceUs works out the position
                // from this pair.
                sweepStartMs_ = nowUs_ / 1000;
                sweepStartHz_ = st_.hz;
                // The interval counts from the start, so the first report waits a full one, and
                // the starting frequency itself is not reported.
                lastSweepReportMs_ = sweepStartMs_;
                lastReportedHz_ = st_.hz;
            } else {
                StopSweep();
            }
            return true;
        default:
            return false;
    }
}

bool Receiver::Run525(const std::string& cmd) {
    bool handled = false;
    const bool result = RunCommon(cmd, handled);
    if (handled) return result;
    const std::string_view rest = std::string_view(cmd).substr(1);
    switch (cmd[0]) {
        case 'F':   // 8 digits in units of 10 Hz
            // No length check is needed, since the framing hands over exactly 8 characters after
            // the F. "F00600000" becomes 6000000 Hz.
            return SettingAllowed() && AllDigits(rest) && SetFrequencyHz(Number(rest) * 10);
        case 'C': {
            if (!SettingAllowed() || !AllDigits(rest)) return false;
            const int ch = static_cast<int>(Number(rest));
            if (ch > 199) return false;
            st_.channel = ch;
            const Channel& c = st_.channels[static_cast<size_t>(ch)];
            if (c.used) {
                const State before = st_;
                ApplyChannel(c);
                // One line per setting that really changed, in contrast to the single status line
                // of type 535.
                if (st_.hz != before.hz) ReportChange('F');
                if (st_.mode != before.mode) ReportChange('D');
                if (st_.bandwidth != before.bandwidth) ReportChange('B');
                if (st_.agc != before.agc) ReportChange('G');
                if (st_.attenuator != before.attenuator) ReportChange('A');
            }
            // Comes after the settings and is requested for a vacant or already selected channel
            // too.
            ReportChange('C');
            return true;
        }
        case 'E': {   // "E1": the current setting goes into the selected channel
            if (!SettingAllowed() || rest != "1") return false;
            // Overwrites whatever the channel selected by the last C held; no report is sent.
            Channel& c = st_.channels[static_cast<size_t>(st_.channel)];
            c.used = true;
            c.hz = st_.hz;
            c.mode = st_.mode;
            c.bandwidth = st_.bandwidth;
            c.agc = st_.agc;
            c.attenuator = st_.attenuator;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace rxsim
