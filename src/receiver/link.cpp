// Link management: which receiver is current and its port, the start-up probes (ROM
// version and X setting of an NRD-535, the narrow filter of an NRD-525), the status and
// squelch queries, and the switch between two receivers.
#include <utility>

#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/driver.h"
#include "receiver/hamlib_driver.h"
#include "receiver/jrc.h"
#include "receiver/receiver.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr int kDrainLimitMs = 3000;       // a line that never stops talking is left at that
constexpr int kProbePauseMs = 50;         // between the replies of the version and X probes
constexpr int kStatusWaitMs = 50 * 10;    // PollStatus: 50 polls, 10 ms apart
constexpr int kStatusAttempts = 4;
constexpr int kSquelchAttempts = 5;
constexpr int kMaxSquelchLines = 16;      // lines looked at per squelch attempt

bool Demo(const Kav& k) { return k.link.currentPort == 0; }

// The port of the current receiver cannot be used: the program ends. The screen line is
// what the listener sees at once; the device and the system's reason are printed on the
// restored terminal, where they stay readable.
void ComPortFailure(Kav& k) {
    TextScreen& s = k.host.screen;
    s.FullWindow();
    s.WriteLn();
    s.WriteLn("Com port failure");
    k.host.Present();
    k.link.failed = true;   // nothing more goes to a line that is not there
    k.shell.fatalMessage = "Com port failure";
    if (!k.link.portError.empty()) k.shell.fatalMessage += "\n" + k.link.portError;
    k.shell.exitCode = 1;
    k.shell.quit = true;
}

// Opens the port of the current receiver at its type's rate (nothing in demo mode).
bool OpenCurrentPort(Kav& k) {
    UseReceiverType(k, k.link.currentType);
    if (Demo(k)) {
        ClosePort(k);
        return true;
    }
    if (OpenPort(k, k.link.currentPort, k.link.traits->bitRate, 'N', 8, 1)) return true;
    ComPortFailure(k);
    return false;
}

// The two receivers change places, in the link and in the configuration held in memory
// (which decides which keys are available); CONFIG.DAT itself is not rewritten.
void ExchangeReceivers(Kav& k) {
    std::swap(k.link.currentPort, k.link.otherPort);
    std::swap(k.link.currentType, k.link.otherType);
    std::swap(k.config.port, k.config.port2);
    std::swap(k.config.type, k.config.type2);
    UseReceiverType(k, k.link.currentType);
}

// A reply line made of the first byte and the rest.
std::string ReplyLine(uint8_t first, const std::string& rest) {
    return std::string(1, static_cast<char>(first)) + rest;
}

// After a probe's first byte: the first byte taken (or the 'X' of no reply) with the
// rest of its line.
std::string FirstReplyLine(Kav& k, uint8_t& first, bool* complete = nullptr) {
    first = 'X';
    ReadFirstByte(k, first);
    k.host.Delay(kProbePauseMs);
    return ReplyLine(first, ReadReplyLine(k, complete));
}

// The ROM version letter of a "?" reply, '?' unless the line is well formed: "?", plain
// text, the letter last and its carriage return straight after. A noise byte on the
// line must not become a version, which would make the program treat an unknown
// receiver as one whose settings it can read.
char VersionLetterOf(const std::string& line, bool complete) {
    if (!complete || line.size() < 2 || line[0] != '?') return '?';
    for (char c : line)
        if (c < '!' || c > '~') return '?';
    const char letter = line.back();
    return letter >= 'A' && letter <= 'Z' ? letter : '?';
}

}  // namespace

int RadioDelay(const Kav& k) { return k.db.radioDelay; }

void UseReceiverType(Kav& k, int type) {
    k.link.currentType = type;
    k.link.traits = &TraitsFor(type);
    k.link.driver = &JrcDriver();
}

// A rig opened at start (Hamlib) is the current receiver, and the only one; CONFIG.DAT's
// receivers stay in the configuration for when the rig is given up.
bool UseRig(Kav& k) {
    ReceiverDriver& rig = *k.link.rig;
    k.link.driver = &rig;
    k.link.traits = RigTraits(rig);
    k.link.currentType = kHamlibType;
    k.link.currentPort = k.link.otherPort = 1;   // a receiver is there (no demo mode)
    k.link.otherType = kHamlibType;
    k.link.failed = false;
    k.link.narrowFilterPresent = true;
    k.db.radioDelay = 0;                         // the rig's driver waits for its answers
    k.host.WatchSerial(RigWakePort(rig));
    return true;
}

bool OpenLink(Kav& k) {
    if (k.link.rig) return UseRig(k);
    k.link.currentPort = k.config.port;
    k.link.currentType = k.config.type == 525 ? 525 : 535;
    k.link.otherPort = k.config.port2;
    k.link.otherType = k.config.type2 == 525 ? 525 : 535;
    k.link.failed = false;
    return OpenCurrentPort(k);
}

void DrainAndGreet(Kav& k) {
    k.link.versionLetter = '?';
    if (Demo(k) || k.link.failed) return;
    // What the receiver said before we listened belongs to nobody. The time limit keeps
    // a line full of noise from holding up the start for ever.
    const uint64_t until = k.host.Millis() + kDrainLimitMs;
    uint8_t b = 0;
    while (ReadByte(k, b) && k.host.Millis() < until) k.host.Delay(20);
    if (k.link.traits->receiverSettings) {
        SendCommand(k, "?");
        SendCommand(k, "?");
    }
}

void ProbeVersion(Kav& k) {
    if (!k.link.traits->receiverSettings) return;
    if (Demo(k)) {
        k.link.versionLetter = 'F';
        k.db.radioDelay = 50;
        return;
    }
    k.link.versionLetter = '?';
    uint8_t first = 'X';
    bool complete = false;
    const std::string line = FirstReplyLine(k, first, &complete);
    k.link.versionLetter = VersionLetterOf(line, complete);
    // The second "?" of the greeting has its own reply; its first byte is read as part
    // of the line, so the line is formed with the first reply's first byte.
    k.host.Delay(kProbePauseMs);
    const std::string second = ReplyLine(first, ReadReplyLine(k, &complete));
    if (k.link.versionLetter == '?') k.link.versionLetter = VersionLetterOf(second, complete);
    k.db.radioDelay = k.link.versionLetter == '?' ? 150 : 0;
}

void NoteXSetting(Kav& k) {
    k.link.xSetting.clear();
    k.link.xSettingPort = k.link.currentPort;
    if (!k.link.traits->receiverSettings || Demo(k) || k.link.versionLetter == '?') return;
    SendCommand(k, "X");
    uint8_t first = 'X';
    k.link.xSetting = FirstReplyLine(k, first);
    if (k.link.xSetting == "X1") {
        RemoteOn(k);
        SendCommand(k, "X0");
        RemoteOff(k, RadioDelay(k));
    }
}

void RestoreXSetting(Kav& k) {
    if (k.link.xSetting != "X1" || Demo(k) || k.link.failed) return;
    RemoteOn(k);
    SendCommand(k, "X1");
    RemoteOff(k, RadioDelay(k));
}

void RestoreXSettingAtEnd(Kav& k) {
    if (k.link.xSetting != "X1" || k.link.failed) return;
    if (k.link.currentPort == k.link.xSettingPort) {
        RestoreXSetting(k);
        return;
    }
    // The listener ends on the other receiver: the one whose X was switched off at start
    // still gets it back, on its own line. On a shared line it cannot be reached.
    if (k.link.otherPort != k.link.xSettingPort || k.link.otherPort == k.link.currentPort) return;
    ExchangeReceivers(k);
    if (OpenPort(k, k.link.currentPort, k.link.traits->bitRate, 'N', 8, 1)) RestoreXSetting(k);
}

void ProbeNarrowFilter(Kav& k) {
    if (!k.link.traits->narrowProbe) {
        k.link.narrowFilterPresent = true;
        return;
    }
    if (Demo(k)) {
        // The simulated receiver has every filter.
        k.link.narrowFilterPresent = true;
        return;
    }
    // The probe shows what the receiver answers, on a freshly painted screen.
    RepaintScreen(k);
    RemoteOn(k);
    uint8_t b = 'X';
    bool came = ReadFirstByte(k, b);
    k.host.Delay(300);
    PaintList(k, true, true);
    if (came) ParseReceiverReport(k, b, true);
    const uint8_t remembered = k.rx.bandwidth;
    SetBandwidth(k, 0);
    came = ReadFirstByte(k, b);
    k.host.Delay(RadioDelay(k));
    if (came) ParseReceiverReport(k, b, true);
    k.link.narrowFilterPresent = k.rx.bandwidth == 0;
    SetBandwidth(k, remembered);
    k.host.Delay(RadioDelay(k));
    k.rx.bandwidth = remembered;
    RemoteOff(k, RadioDelay(k));
}

void jrc::PollStatus(Kav& k) {
    if (Demo(k) || k.link.failed) return;
    if (k.link.traits->lineReports && k.link.versionLetter != '?') return;   // reports itself
    for (int attempt = 0; attempt < kStatusAttempts && !k.link.failed; ++attempt) {
        jrc::InfoOff(k);
        jrc::InfoOn(k);
        ReplyExpected(k);
        uint8_t b = 0;
        if (!WaitForByte(k, kStatusWaitMs) || !ReadByte(k, b)) continue;
        const bool valid = ParseReceiverReport(k, b, true);
        if (valid && k.rx.frequency > 0) return;
    }
}

bool jrc::QuerySquelch(Kav& k) {
    if (Demo(k)) return false;
    for (int attempt = 0; attempt < kSquelchAttempts && !k.link.failed; ++attempt) {
        SendCommand(k, "Q");
        uint8_t b = 'X';
        if (!ReadFirstByte(k, b)) continue;
        for (int lines = 0; lines < kMaxSquelchLines; ++lines) {
            const std::string line = ReplyLine(b, ReadReplyLine(k));
            if (line[0] == 'Q') return line == "Q0";
            // Reports sent before the "Q" come first, and at the line's bit rate the reply
            // is often still on the wire behind them. Asking again then would leave that
            // reply to be taken as the answer to the next query, one step late: so wait
            // for it, as long as for a first byte.
            if (!ReadFirstByte(k, b)) break;
        }
    }
    return false;
}

void SwitchRadios(Kav& k) {
    InfoOff(k);
    bool exchange = true;
    if (k.link.currentPort == k.link.otherPort && k.link.currentPort != 0) {
        // Both receivers hang on one line: the listener moves the cable, then says so.
        ShowPrompt(k, "Hit <SPACE> to switch radios  <ESC> to cancel");
        exchange = ReadKeyCode(k.host, key::Esc) != key::Esc;
    }
    if (exchange) ExchangeReceivers(k);
    if (!OpenCurrentPort(k)) return;
    if (k.link.traits->receiverSettings && k.link.versionLetter == '?') {
        SendCommand(k, "?");
        k.db.settings.sMeterDisplayOn = k.db.cat.sMeterOff == 0;
        ProbeVersion(k);
    }
    InfoOn(k);
    uint8_t b = 'X';
    if (ReadFirstByte(k, b)) ParseReceiverReport(k, b, true);
    else if (Demo(k)) ParseReceiverReport(k, 0, true);
}

void CopySettingsToOther(Kav& k, bool paint) {
    if (k.link.currentPort == k.link.otherPort) return;
    InfoOff(k);
    const ReceiverState copy = k.rx;
    ExchangeReceivers(k);
    if (!OpenCurrentPort(k)) return;
    RemoteOn(k);
    if (k.link.traits->oneCommandChannel) {
        ProgramChannel(k, 199, copy.attenuator, copy.bandwidth, copy.mode, copy.frequency, copy.agc);
    } else {
        SetFrequency(k, copy.frequency);
        SetMode(k, copy.mode);   // the ECSS modes go out as AM
        SetBandwidth(k, copy.bandwidth);
        SetAgc(k, copy.agc);
        const int sent = copy.mode > k.link.traits->highestMode ? 4 : copy.mode;
        if (sent != 4) k.link.kiwaMode = false;
    }
    RemoteOff(k, 2 * RadioDelay(k));
    ExchangeReceivers(k);
    if (!OpenCurrentPort(k)) return;
    k.rx = copy;
    InfoOn(k);
    uint8_t b = 'X';
    const bool came = ReadFirstByte(k, b);
    if (paint) {
        if (came) ParseReceiverReport(k, b, true);
        else if (Demo(k)) ParseReceiverReport(k, 0, true);
    }
}

void InitKiwaMode(Kav& k) {
    k.link.kiwaMode = k.config.kiwa && k.link.traits->kiwaUnit && k.rx.mode == 4;
}

void ResetBwcPbs(Kav& k) {
    k.rx.bwc = k.rx.bandwidth == 2 ? 5500 : 2200;
    k.rx.pbs = 0;
    k.rx.noiseBlanker = 0;
}

void RememberLastSetting(Kav& k) { k.link.lastSetting = CaptureSetting(k); }

LogEntry CaptureSetting(Kav& k) {
    LogEntry e = NewEntryFromReceiver(k);
    if (k.link.traits->kiwaUnit && k.link.kiwaMode) {
        // KIWA reception sits 2 kHz off the carrier in USB; the entry keeps the station.
        e.frequency = static_cast<double>(static_cast<long>(k.rx.frequency / 5.0 + 0.5)) * 5.0;
        e.mode = 2;
        e.bw = 1;
    }
    return e;
}

}  // namespace kav
