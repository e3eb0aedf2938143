// A JRC NRD-535 or NRD-525 as the far end of the serial line: it takes the command texts
// KAV sends, keeps the receiver's settings and 200 memory channels, and answers in the
// receivers' own report forms. It is told the time with every call, so the same model
// runs on a test's virtual clock and on the wall clock of the pty program.
//
// Settings are held in the receiver's own digits (bandwidth 0 WIDE, 1 INTER, 2 NARR,
// 3 AUX; AGC 0 SLOW, 1 FAST, 2 OFF), because that is what goes over the wire.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rxsim/band.h"

namespace rxsim {

struct Options {
    int type = 535;                 // 535 or 525
    bool answersVersion = true;     // false: "?" gets no answer (an older NRD-535 ROM)
    char versionLetter = 'F';
    bool narrowFilter = true;       // false: NARR is refused
    bool silent = false;            // nothing is ever sent back
    double garbage = 0;             // chance of a noise byte before each byte sent
    bool lineSpeed = false;         // replies take as long as at the receiver's bit rate
    bool paceInput = false;         // and so do commands: one acts when its last byte has
                                    // come down the line (the pty program's --line-speed)
    uint64_t seed = 1;              // S-meter noise and garbage
    int squelchLevel = 150;         // readings below this open the squelch ("Q0")
    bool remoteRequired = true;     // settings are taken only in remote mode ("H1")
    int sweepStepsPerSecond = 1000; // auto sweep ("Y+"): tune-rate steps per second
    int sweepReportMs = 100;        // auto sweep: at most one report this often
    int xSetting = 1;               // what "X" answers at power-on
    bool keepTrace = true;          // keep every command in Trace()
    size_t maxOutput = 65536;       // bytes held for a reader that does not read
    Band band = DefaultBand();
};

struct Channel {
    bool used = false;
    int attenuator = 0, bandwidth = 0, mode = 4, agc = 0;
    int64_t hz = 0;
};

struct State {
    int64_t hz = 9580000;           // tuned frequency
    int mode = 4;                   // 0 RTTY .. 6 FAX, 7 ECSSu, 8 ECSSl
    int bandwidth = 0;              // receiver digit
    int agc = 0;                    // receiver digit
    int attenuator = 0;
    int noiseBlanker = 0;           // 0 off, 1 NB1, 2 NB2
    int bwc = 5500;                 // Hz
    int pbs = 0;                    // Hz
    int tuneRate = 1;               // 0: 1 Hz, 1: 10 Hz, 2: 100 Hz
    int filterBypass = 1;           // 0 bypassed, 1 not
    int ssbShift = 1;               // 0 on, 1 off
    int bfoOffset = 0;              // Hz
    int xSetting = 1;
    int jack = 0;                   // "O"
    int power = 1;                  // "T": 1 on, 0 asleep (the timer's power switch)
    bool remote = false;            // "H1"
    bool reports = false;           // "I1"
    int channel = 0;                // channel last selected with "C"
    std::array<Channel, 200> channels{};
    int sweep = 0;                  // +1 sweeping upward, -1 downward, 0 still
};

struct TraceEntry {
    uint64_t ms = 0;
    std::string text;               // the command without its carriage return
    bool taken = true;              // false: not understood, invalid or refused in local mode
    // At the receiver: when the command's first byte began to come in and when its last
    // byte had come (microseconds; with line speed these are a byte time apart at least).
    uint64_t startUs = 0, endUs = 0;
};

class Receiver {
public:
    explicit Receiver(Options o = {});

    Options& options() { return opt_; }
    const Options& options() const { return opt_; }
    State& state() { return st_; }
    const State& state() const { return st_; }

    // Bytes from the line, as they arrive at nowMs.
    void Feed(std::string_view bytes, uint64_t nowMs);
    void Feed(uint8_t b, uint64_t nowMs);
    // Lets time pass: the auto sweep moves on and reports.
    void Advance(uint64_t nowMs);

    // Reply bytes that have reached the far end of the line by nowMs.
    bool OutputWaiting(uint64_t nowMs);
    int ReadOutput(uint64_t nowMs);          // -1 when none is due
    std::string TakeOutput(uint64_t nowMs);  // every byte that is due
    size_t OutputQueued() const { return out_.size(); }
    // With paced input: when the last byte fed will have come down the line (at once,
    // without pacing).
    uint64_t InputDoneUs() const { return in_.empty() ? nowUs_ : in_.back().dueUs; }
    // When something new can happen without input: the next reply byte falls due or the
    // sweep reports. UINT64_MAX when nothing is pending.
    uint64_t NextEventMs(uint64_t nowMs) const;
    // The same with microseconds, for a front end whose clock is finer than the line.
    void FeedUs(std::string_view bytes, uint64_t nowUs);
    void AdvanceUs(uint64_t nowUs);
    bool OutputWaitingUs(uint64_t nowUs);
    int ReadOutputUs(uint64_t nowUs);
    uint64_t NextEventUs(uint64_t nowUs) const;

    const std::vector<TraceEntry>& Trace() const { return trace_; }
    std::vector<std::string> Commands() const;   // the texts of Trace()
    void ClearTrace() { trace_.clear(); }
    // Called with every command as it is taken (the pty program writes its trace file).
    std::function<void(const TraceEntry&)> onCommand;

    // The S-meter: a noisy reading at the current setting, and the level without noise.
    int SMeterReading();
    int SignalLevel() const;
    double FrequencyKHz() const { return static_cast<double>(st_.hz) / 1000.0; }
    int BitRate() const { return opt_.type == 525 ? 1200 : 4800; }

    // The report forms: an NRD-535 "I" line, and the NRD-525 lines of the settings.
    std::string StatusLine535() const;
    // An NRD-535 channel as "L" reads it: "L" + channel + attenuator, bandwidth, mode,
    // 8 frequency digits and AGC, or "L" + channel + "V" when the channel is vacant.
    std::string ChannelLine535(int channel) const;
    std::vector<std::string> StatusLines525() const;

private:
    struct OutByte { uint64_t dueUs; uint8_t b; };

    void FeedByteUs(uint8_t b, uint64_t nowUs);
    void TakeByte(uint8_t b, uint64_t nowUs);
    void TakeByte535(uint8_t b, uint64_t nowMs);
    void TakeByte525(uint8_t b, uint64_t nowMs);
    void Execute(const std::string& cmd, uint64_t nowMs);
    uint64_t ByteUs() const { return 10'000'000ull / static_cast<uint64_t>(BitRate()); }
    bool Run535(const std::string& cmd);
    bool Run525(const std::string& cmd);
    bool RunCommon(const std::string& cmd, bool& handled);
    bool SettingAllowed() const { return st_.remote || !opt_.remoteRequired; }
    bool SetFrequencyHz(int64_t hz);
    bool SetMode(int digit);
    bool SetBandwidth(int digit);
    void ApplyChannel(const Channel& c);
    // "ccc a b m ffffffff g" (15 digits) or without the attenuator (14) into a channel.
    bool ParseChannel(std::string_view digits, int& number, Channel& c) const;
    void StopSweep() { st_.sweep = 0; }
    void ReportChange(char what);
    void ReportAll();
    void Send(const std::string& line);
    void Record(const std::string& text, bool taken, uint64_t nowMs);
    int64_t MinHz() const { return opt_.type == 525 ? 90000 : 100000; }
    int64_t MaxHz() const { return opt_.type == 525 ? 34000000 : 30000000; }

    Options opt_;
    State st_;
    Noise noise_;
    std::string pending_;           // command being received
    size_t pendingLength_ = 0;      // NRD-525: length of the command being received
    uint64_t pendingStartUs_ = 0;   // when the first byte of pending_ began to come in
    uint64_t byteEndUs_ = 0;        // when the byte being taken had come in
    std::deque<OutByte> out_;
    uint64_t lastDueUs_ = 0;
    std::deque<OutByte> in_;        // with line speed: bytes still on their way to us
    uint64_t lastInUs_ = 0;
    uint64_t nowUs_ = 0;
    std::vector<TraceEntry> trace_;
    // auto sweep
    uint64_t sweepStartMs_ = 0;
    int64_t sweepStartHz_ = 0;
    int64_t lastReportedHz_ = -1;
    uint64_t lastSweepReportMs_ = 0;
};

// The length of each NRD-525 command by its letter (they come without a terminator);
// 0 for a letter the receiver does not know.
size_t CommandLength525(char letter);

}  // namespace rxsim
