// The receiver operations of receiver.h handed to the current receiver's driver.
#include "receiver/driver.h"

#include "kav.h"
#include "receiver/receiver.h"

namespace kav {

namespace {

// With no driver set, calls go to the JRC driver, so the functions below need no null check.
ReceiverDriver& Driver(Kav& k) { return k.link.driver ? *k.link.driver : JrcDriver(); }

}  // namespace

void RemoteOn(Kav& k) { Driver(k).RemoteOn(k); }

void RemoteOff(Kav& k, int ms) {
    Driver(k).RemoteOff(k);
    // The pause is made whatever the driver did, even where its RemoteOff does nothing, as with
    // Hamlib.
    k.host.Delay(ms);
}

void InfoOn(Kav& k) { Driver(k).ReportsOn(k); }
void InfoOff(Kav& k) { Driver(k).ReportsOff(k); }

void SetFrequency(Kav& k, double khz) { Driver(k).SetFrequency(k, khz); }
void SetMode(Kav& k, int mode) { Driver(k).SetMode(k, mode); }
void SetBandwidth(Kav& k, int bw) { Driver(k).SetBandwidth(k, bw); }
void SetAgc(Kav& k, int agc) { Driver(k).SetAgc(k, agc); }
void SetAttenuator(Kav& k, int on) { Driver(k).SetAttenuator(k, on); }

// When a Hamlib call fails or a key cuts it short, this returns the last known reading.
int ReadSMeter(Kav& k, bool waitForReply) { return Driver(k).ReadSMeter(k, waitForReply); }
// From the Hamlib driver, false can also mean that the rig has no squelch reading, or that no
// answer was had.
bool QuerySquelch(Kav& k) { return Driver(k).QuerySquelch(k); }

void ProgramChannel(Kav& k, int channel, int attenuator, int bw, int mode, double khz, int agc) {
    Driver(k).ProgramChannel(k, channel, attenuator, bw, mode, khz, agc);
}

bool ReadChannel(Kav& k, int channel) { return Driver(k).ReadChannel(k, channel); }

void PollStatus(Kav& k) { Driver(k).PollStatus(k); }
void PollReceiverIdle(Kav& k) { Driver(k).PollIdle(k); }
int IdlePollDelay(Kav& k) { return Driver(k).IdlePollDelay(k); }
bool TakeReport(Kav& k, bool paint) { return Driver(k).TakeReport(k, paint); }
bool ReportWaiting(Kav& k) { return Driver(k).ReportWaiting(k); }
void DropWaitingReports(Kav& k) { Driver(k).DropWaiting(k); }

void TakeWaitingReports(Kav& k, bool paint) {
    // Each pass takes one report and the loop ends when none waits. The link and quit flags are
    // tested before each one, since taking a report may set them.
    while (!k.link.failed && !k.shell.quit && TakeReport(k, paint)) {
    }
}

}  // namespace kav
