// The JRC driver's own operations: the command texts of the NRD-525 and NRD-535 behind
// the driver interface. Only the receiver link's files use these; everyone else calls
// the interface (receiver.h).
#pragma once
#include <cstdint>

namespace kav {

struct Kav;

namespace jrc {

void RemoteOn(Kav& k);                 // "H1"
void RemoteOff(Kav& k);                // "H0"
void InfoOn(Kav& k);                   // "I1"
void InfoOff(Kav& k);                  // "I0"
void SetFrequency(Kav& k, double khz);
void SetMode(Kav& k, int mode);
void SetBandwidth(Kav& k, int bw);
void SetAgc(Kav& k, int agc);
void SetAttenuator(Kav& k, int on);
void ProgramChannel(Kav& k, int channel, int attenuator, int bw, int mode, double khz, int agc);
bool ReadChannel(Kav& k, int channel);
int ReadSMeter(Kav& k, bool waitForReply);
bool QuerySquelch(Kav& k);
void PollStatus(Kav& k);
void PollReceiverIdle(Kav& k);
int IdlePollDelay(Kav& k);

}  // namespace jrc
}  // namespace kav
