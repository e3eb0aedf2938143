// What the commands, scans and plots ask of a receiver, as one interface with a driver
// per receiver family: the JRC receivers (NRD-525, NRD-535: command texts on a serial
// line) and, where the build has it, any rig Hamlib drives. What a model can do is its
// traits record (k.link.traits); no caller asks which driver is behind it.
//
// The callers use the free functions of receiver.h (SetFrequency, ReadSMeter, ...), which
// hand the call to k.link.driver.
#pragma once
#include <string>

namespace kav {

struct Kav;
struct ReceiverState;

class ReceiverDriver {
public:
    virtual ~ReceiverDriver() = default;

    // Remote control on and off; the pause after "off" is the caller's.
    virtual void RemoteOn(Kav& k) = 0;
    virtual void RemoteOff(Kav& k) = 0;
    // The receiver's own reports on and off (a polled rig has none).
    virtual void ReportsOn(Kav& k) = 0;
    virtual void ReportsOff(Kav& k) = 0;

    virtual void SetFrequency(Kav& k, double khz) = 0;
    virtual void SetMode(Kav& k, int mode) = 0;
    virtual void SetBandwidth(Kav& k, int bw) = 0;
    virtual void SetAgc(Kav& k, int agc) = 0;
    virtual void SetAttenuator(Kav& k, int on) = 0;

    // The S-meter on the readings' scale (0..255, lower is stronger). Without waiting,
    // whatever reports come with the reply are taken in and painted.
    virtual int ReadSMeter(Kav& k, bool waitForReply) = 0;
    // True when the squelch is open (a signal is there).
    virtual bool QuerySquelch(Kav& k) = 0;

    // Writes memory channel `channel` with a setting; channel 199 of an NRD-535 is how
    // it is tuned in one go.
    virtual void ProgramChannel(Kav& k, int channel, int attenuator, int bw, int mode, double khz,
                                int agc) = 0;
    // Reads memory channel `channel` into k.rx; false when it is vacant or no answer came.
    virtual bool ReadChannel(Kav& k, int channel) = 0;

    // Asks for the receiver's settings now and shows them.
    virtual void PollStatus(Kav& k) = 0;
    // The poll while the keyboard is idle, and how long until its next step is due (ms;
    // 0: now; 60000 when this receiver is not polled).
    virtual void PollIdle(Kav& k) = 0;
    virtual int IdlePollDelay(Kav& k) = 0;
    // Takes in one report that has arrived, painting the readout when asked; false when
    // nothing was waiting.
    virtual bool TakeReport(Kav& k, bool paint) = 0;
    // Something from the receiver waits to be taken in; or is dropped unread.
    virtual bool ReportWaiting(Kav& k) = 0;
    virtual void DropWaiting(Kav& k) = 0;
};

// The driver of the JRC receivers: today's command texts, byte for byte.
ReceiverDriver& JrcDriver();

}  // namespace kav
