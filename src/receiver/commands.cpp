// The receiver command set: framing, the remote and information switches, the reply
// readers with their time limits, and the setting commands of both models.
#include <algorithm>

#include "kav.h"
#include "receiver/jrc.h"
#include "receiver/receiver.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr int kFirstByteWaitMs = 100 * 5;    // 100 polls, 5 ms apart
constexpr int kReplySilenceMs = 41 * 20;     // 41 empty polls, 20 ms apart
constexpr size_t kMaxReplyLine = 255;        // a line longer than a string is cut here

bool Demo(const Kav& k) { return k.link.currentPort == 0; }

// The receiver did not take a command: say so, wait for the listener, and end the
// program the way Q does. The link is closed first, so nothing more goes to the line
// and no later wait hangs on a receiver that is gone.
void CommunicationsError(Kav& k) {
    k.link.failed = true;
    ClosePort(k);
    k.host.FlushKeys();   // keys typed ahead must not answer a message not yet read
    k.host.screen.Write("Communications error - hit any key to exit program");
    ReadKeyCode(k.host);
    k.shell.quit = true;
    k.shell.exitCode = 1;
    if (k.shell.fatalMessage.empty())
        k.shell.fatalMessage = "Communications error: the receiver did not take a command";
}

// In demo mode the commands that a receiver would answer are answered here.
void DemoCommand(Kav& k, std::string_view text) {
    if (text == "M") k.rx.sMeter = static_cast<int16_t>(DemoSMeterReading(k));
}

}  // namespace

bool LinkFailed(const Kav& k) { return k.link.failed; }

void SendCommand(Kav& k, std::string_view text) {
    if (Demo(k)) {
        DemoCommand(k, text);
        return;
    }
    // A rig driven by a library of its own takes no command texts.
    if (k.link.failed || !k.link.traits->terminator) return;
    std::string framed(text);
    framed += k.link.traits->terminator;
    if (!SendString(k, framed)) CommunicationsError(k);
}

void jrc::RemoteOn(Kav& k) { SendCommand(k, "H1"); }
void jrc::RemoteOff(Kav& k) { SendCommand(k, "H0"); }
void jrc::InfoOn(Kav& k) { SendCommand(k, "I1"); }
void jrc::InfoOff(Kav& k) { SendCommand(k, "I0"); }

void SendReportToggle(Kav& k) {
    InfoOff(k);
    InfoOn(k);
}

bool ReadFirstByte(Kav& k, uint8_t& byte) {
    if (Demo(k)) return false;
    byte = 'X';
    if (k.link.failed) return false;
    ReplyExpected(k);
    return WaitForByte(k, kFirstByteWaitMs) && ReadByte(k, byte);
}

std::string ReadReplyLine(Kav& k, bool* complete) {
    if (complete) *complete = false;
    if (Demo(k)) return "000000";
    std::string text;
    uint8_t b = 0;
    while (text.size() < kMaxReplyLine && !k.link.failed) {
        if (!WaitForByte(k, kReplySilenceMs) || !ReadByte(k, b)) break;
        if (b == 13) {
            if (complete) *complete = true;
            break;
        }
        text += static_cast<char>(b);
    }
    return text;
}

void jrc::SetFrequency(Kav& k, double khz) {
    if (Demo(k)) {
        k.rx.frequency = khz;
        return;
    }
    SendCommand(k, FrequencyCommand(*k.link.traits, khz));
}

void jrc::SetMode(Kav& k, int mode) {
    // A receiver without the ECSS modes takes their entries and settings as AM.
    if (mode > k.link.traits->highestMode && mode <= 8) mode = 4;
    if (!Demo(k)) k.host.Delay(k.link.traits->modeBandPauseMs);
    SendCommand(k, std::string("D") + ModeDigit(mode));
}

void jrc::SetBandwidth(Kav& k, int bw) {
    if (!Demo(k)) k.host.Delay(k.link.traits->modeBandPauseMs);
    SendCommand(k, std::string("B") + BandwidthDigit(bw));
}

void jrc::SetAgc(Kav& k, int agc) { SendCommand(k, std::string("G") + AgcDigit(agc)); }

void jrc::SetAttenuator(Kav& k, int on) { SendCommand(k, on ? "A1" : "A0"); }

void SetBwc(Kav& k, int hz) {
    if (k.link.traits->bwcPbs) SendCommand(k, BwcCommand(hz));
}

void SetPbs(Kav& k, int hz) {
    if (k.link.traits->bwcPbs) SendCommand(k, PbsCommand(hz));
}

void SelectChannel(Kav& k, int channel) {
    std::string n = std::to_string(channel);
    if (n.size() < 3) n.insert(0, 3 - n.size(), '0');
    SendCommand(k, "C" + n);
}

void ClearChannels(Kav& k) {
    if (k.link.traits->receiverSettings) SendCommand(k, "Z1");
}

void SetTuneRate(Kav& k, int index) {
    if (k.link.traits->receiverSettings && index >= 0 && index <= 2)
        SendCommand(k, std::string("V") + static_cast<char>('0' + index));
}

void SetFilterBypass(Kav& k, bool on) {
    if (k.link.traits->receiverSettings) SendCommand(k, on ? "U10" : "U11");
}

void SetSsbShift(Kav& k, bool on) {
    if (k.link.traits->receiverSettings) SendCommand(k, on ? "U60" : "U61");
}

void SetBfoOffset(Kav& k, int hz) {
    if (k.link.traits->receiverSettings) SendCommand(k, BfoOffsetCommand(std::clamp(hz, -5000, 5000)));
}

void ToggleJack(Kav& k) {
    if (!k.link.traits->receiverSettings) return;
    k.link.jackOn = !k.link.jackOn;
    SendCommand(k, k.link.jackOn ? "O1" : "O0");
}

void ToggleNap(Kav& k) {
    if (!k.link.traits->receiverSettings) return;
    k.link.napOn = !k.link.napOn;
    SendCommand(k, k.link.napOn ? "T0" : "T1");
}

void SendYText(Kav& k, std::string_view text) { SendCommand(k, "Y" + std::string(text)); }

void jrc::ProgramChannel(Kav& k, int channel, int attenuator, int bw, int mode, double khz, int agc) {
    const int delay = RadioDelay(k);
    if (Demo(k)) {
        if (mode > k.link.traits->highestMode && mode <= 8) mode = 4;
        k.rx.frequency = khz;
        k.rx.mode = static_cast<uint8_t>(mode);
        k.rx.agc = static_cast<uint8_t>(agc);
        k.rx.attenuator = static_cast<uint8_t>(attenuator);
        k.rx.bandwidth = static_cast<uint8_t>(bw);
        return;
    }
    if (k.link.traits->oneCommandChannel) {
        SendCommand(k, ChannelCommand(channel, attenuator, bw, mode, khz, agc));
        k.host.Delay(2 * delay);
        return;
    }
    SelectChannel(k, channel);
    jrc::SetFrequency(k, khz);
    jrc::SetMode(k, mode);
    if (mode != 5) jrc::SetBandwidth(k, bw);   // the NRD-525 has no bandwidth choice in FM
    jrc::SetAgc(k, agc);
    jrc::SetAttenuator(k, attenuator);
    k.host.Delay(delay / 2);
    SendCommand(k, "E1");
    k.host.Delay(2 * delay);
}

}  // namespace kav
