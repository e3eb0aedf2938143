// The driver of the JRC NRD-525 and NRD-535: the command texts of commands.cpp, the
// reports of readout.cpp, the queries of link.cpp. The two models differ only in their
// traits records (codes.cpp).
#include <string>

#include "console/console.h"
#include "kav.h"
#include "receiver/driver.h"
#include "receiver/jrc.h"
#include "receiver/receiver.h"

namespace kav {

namespace {

class Jrc final : public ReceiverDriver {
public:
    void RemoteOn(Kav& k) override { jrc::RemoteOn(k); }
    void RemoteOff(Kav& k) override { jrc::RemoteOff(k); }
    void ReportsOn(Kav& k) override { jrc::InfoOn(k); }
    void ReportsOff(Kav& k) override { jrc::InfoOff(k); }
    void SetFrequency(Kav& k, double khz) override { jrc::SetFrequency(k, khz); }
    void SetMode(Kav& k, int mode) override { jrc::SetMode(k, mode); }
    void SetBandwidth(Kav& k, int bw) override { jrc::SetBandwidth(k, bw); }
    void SetAgc(Kav& k, int agc) override { jrc::SetAgc(k, agc); }
    void SetAttenuator(Kav& k, int on) override { jrc::SetAttenuator(k, on); }
    int ReadSMeter(Kav& k, bool waitForReply) override { return jrc::ReadSMeter(k, waitForReply); }
    bool QuerySquelch(Kav& k) override { return jrc::QuerySquelch(k); }
    void ProgramChannel(Kav& k, int channel, int attenuator, int bw, int mode, double khz,
                        int agc) override {
        jrc::ProgramChannel(k, channel, attenuator, bw, mode, khz, agc);
    }
    bool ReadChannel(Kav& k, int channel) override { return jrc::ReadChannel(k, channel); }
    void PollStatus(Kav& k) override { jrc::PollStatus(k); }
    void PollIdle(Kav& k) override { jrc::PollReceiverIdle(k); }
    int IdlePollDelay(Kav& k) override { return jrc::IdlePollDelay(k); }
    bool TakeReport(Kav& k, bool paint) override {
        uint8_t b = 0;
        if (k.link.openPort == 0 || k.link.failed || !ReadByte(k, b)) return false;
        ParseReceiverReport(k, b, paint);
        return true;
    }
    bool ReportWaiting(Kav& k) override { return ByteWaiting(k); }
    void DropWaiting(Kav& k) override {
        uint8_t b = 0;
        while (ReadByte(k, b)) {
        }
    }
};

}  // namespace

ReceiverDriver& JrcDriver() {
    static Jrc driver;
    return driver;
}

// Selects the channel; a vacant one answers with a "C" line holding a "V", a channel in
// use with its report. A receiver that does not answer in time counts as vacant.
bool jrc::ReadChannel(Kav& k, int c) {
    jrc::RemoteOn(k);
    SelectChannel(k, c);
    uint8_t b = 0;
    if (!ReadFirstByte(k, b)) return false;
    if (b == 'C' && UpperText(ReadReplyLine(k)).find('V') != std::string::npos) return false;
    uint8_t first = 0;
    if (!ReadFirstByte(k, first)) return false;
    return ParseReceiverReport(k, first, true);
}

}  // namespace kav
