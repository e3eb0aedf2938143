// The receiver link: the port operations, the command set of the NRD-525 and NRD-535,
// link management (demo mode, two receivers, start-up probes), the readout of the
// receiver's reports and the S-meter, and the keys that set the receiver.
//
// Every wait goes through the host (Delay for the fixed pauses, WaitEvent for "up to N ms
// for a byte"), so a test on the virtual clock runs at once and nothing ever spins.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "logdb/records.h"
#include "platform/serial.h"
#include "receiver/receiver_state.h"
#include "receiver/state.h"

namespace kav {

struct Kav;

// ---- Port operations ---------------------------------------------------------------
// The line-parameter byte of a PC serial initialisation: rate bits 7-5 (a rate not in the
// table runs at 9600), parity bits 4-3 ("E"/"e" even, "O"/"o" odd, else none), bit 2 two
// stop bits, bits 1-0 the word length (7 data bits, else 8).
uint8_t LineCode(int bitRate, char parity, int dataBits, int stopBits);
LineSettings LineFromCode(uint8_t code);

// Opens COM1 or COM2 (any open port is closed first; port 2 without a COM2 device falls
// back to COM1). On failure k.link.portError names the device and the reason.
bool OpenPort(Kav& k, int port, int bitRate, char parity, int dataBits, int stopBits);
void ClosePort(Kav& k);                    // safe when nothing is open
bool ReadByte(Kav& k, uint8_t& byte);      // never waits; byte untouched when none
bool ByteWaiting(Kav& k);
bool SendByte(Kav& k, uint8_t byte);       // false when the line did not take it in time
bool SendString(Kav& k, std::string_view text);   // stops at the first byte that fails
// Waits up to ms for a received byte (through the host's wait); true when one is waiting.
bool WaitForByte(Kav& k, int ms);

// ---- Codes, texts and command texts ------------------------------------------------
char ModeDigit(int mode);          // '0'..'8'
char BandwidthDigit(int bw);       // NARR '2', INTER '1', WIDE '0', AUX '3'
char AgcDigit(int agc);            // OFF '2', FAST '1', SLOW '0'
// Report characters back to the program's codes; -1 for a character outside the table.
int DecodeMode(char c);
int DecodeBandwidth(char c);
int DecodeAgc(char c);
int DecodeAttenuator(char c);
// The status forms painted on row 3 ("AM   ", "WIDE ", "FAST"; "----"/"-----" outside).
const char* ModeStatusText(int mode);
const char* BandwidthStatusText(int bw);
const char* AgcStatusText(int agc);

// "F" and the 8 frequency digits of the model (10 Hz units on an NRD-525, Hz on an
// NRD-535): 9580 kHz is F00958000 or F09580000.
std::string FrequencyCommand(const ReceiverTraits& t, double khz);
// The NRD-535 channel write "S" + channel + attenuator + bandwidth + mode + 8 frequency
// digits + AGC: channel 5, off, WIDE, AM, 9580 kHz, SLOW is S005004095800000.
std::string ChannelCommand(int channel, int attenuator, int bw, int mode, double khz, int agc);
std::string PbsCommand(int hz);          // P-0250, P+0000
std::string BwcCommand(int hz);          // W2200
std::string BfoOffsetCommand(int hz);    // U2+1200

// ---- Command set -------------------------------------------------------------------
// All of these do nothing on the wire in demo mode (port 0) or after the link failed.
// A command that cannot be sent shows "Communications error - hit any key to exit
// program", reads a key and ends the program the way shut-down does (k.link.failed,
// k.shell.quit, exit code 1).
void SendCommand(Kav& k, std::string_view text);
void RemoteOn(Kav& k);                 // "H1"
void RemoteOff(Kav& k, int ms);        // "H0", then ms (also in demo mode)
void InfoOn(Kav& k);                   // "I1"
void InfoOff(Kav& k);                  // "I0"
void SendReportToggle(Kav& k);         // "I0" then "I1": the unassigned keys
// The first byte of a reply: 'X' (and false) when nothing came within about 0.5 s.
// Demo: returns false at once with the byte untouched.
bool ReadFirstByte(Kav& k, uint8_t& byte);
// The rest of a reply line up to its carriage return; ends after about 0.8 s of silence
// or at 255 characters. Demo: "000000".
// complete (when given) tells whether the carriage return came.
std::string ReadReplyLine(Kav& k, bool* complete = nullptr);
bool LinkFailed(const Kav& k);

void SetFrequency(Kav& k, double khz);     // demo: stored in k.rx.frequency
void SetMode(Kav& k, int mode);            // 7 and 8 go out as 4 where ECSS is unknown
void SetBandwidth(Kav& k, int bw);
void SetAgc(Kav& k, int agc);
void SetAttenuator(Kav& k, int on);
void SetBwc(Kav& k, int hz);
void SetPbs(Kav& k, int hz);
void SelectChannel(Kav& k, int channel);
void ClearChannels(Kav& k);                // "Z1"
void SetTuneRate(Kav& k, int index);       // "V0".."V2"
void SetFilterBypass(Kav& k, bool on);     // "U10" on, "U11" off
void SetSsbShift(Kav& k, bool on);         // "U60" on, "U61" off
void SetBfoOffset(Kav& k, int hz);         // -5000..5000
void ToggleJack(Kav& k);                   // "O1", then "O0", alternating
void ToggleNap(Kav& k);                    // "T0", then "T1", alternating
void SendYText(Kav& k, std::string_view text);

// Writes a memory channel; with channel 199 this is how an NRD-535 is tuned in one go.
// Demo: the settings go into k.rx.
void ProgramChannel(Kav& k, int channel, int attenuator, int bw, int mode, double khz, int agc);
// Reads a memory channel into k.rx; false when it is vacant or the receiver did not answer.
bool ReadChannel(Kav& k, int channel);
// What the receiver sent on its own: one report taken in (false when none was waiting),
// every waiting report, or every waiting byte dropped unread.
bool TakeReport(Kav& k, bool paint);
void TakeWaitingReports(Kav& k, bool paint);
void DropWaitingReports(Kav& k);
bool ReportWaiting(Kav& k);

// ---- Link management ---------------------------------------------------------------
int RadioDelay(const Kav& k);              // the radio delay allowance in force (ms)
// Makes a JRC type (525, 535) the current receiver's: its traits and driver.
void UseReceiverType(Kav& k, int type);
// Takes the two receivers from the configuration and opens the current one's port. On
// failure: "Com port failure" on its own line and the device line in
// k.shell.fatalMessage, k.shell.exitCode = 1, false.
bool OpenLink(Kav& k);
// Start-up after OpenLink: drops what the receiver sent before (20 ms after each byte)
// and on an NRD-535 sends "?" twice. Sets the version letter to '?'.
void DrainAndGreet(Kav& k);
void ProbeVersion(Kav& k);                 // NRD-535: version letter and radio delay
void NoteXSetting(Kav& k);                 // start: reads "X", switches X1 off
void RestoreXSetting(Kav& k);              // end: switches X1 back on
// Shut-down: RestoreXSetting for the receiver that was asked at start, also when the
// listener ends on the other receiver.
void RestoreXSettingAtEnd(Kav& k);
void ProbeNarrowFilter(Kav& k);            // NRD-525: does it take NARR?
void PollStatus(Kav& k);                   // "I0","I1" and the report (older receivers)
bool QuerySquelch(Kav& k);                 // true when the squelch reports "Q0"
void SwitchRadios(Kav& k);
void CopySettingsToOther(Kav& k, bool paint);
// Start-up: the KIWA state from the mode, nominal BWC/PBS, the readout cache cleared,
// and the current setting remembered for Alt-L.
void InitKiwaMode(Kav& k);
void ResetBwcPbs(Kav& k);                  // BWC 5500 (WIDE) or 2200, PBS 0, NB 0
void RememberLastSetting(Kav& k);

// ---- Readout -----------------------------------------------------------------------
// Parses every report line waiting, starting with the line whose first byte the caller
// took. Returns valid: false when a field character was not one of the expected digits.
bool ParseReceiverReport(Kav& k, uint8_t first, bool paint, std::string* lastLine = nullptr);
void PaintReceiverStatus(Kav& k, bool remember);
// A receiver that has not answered for kSilenceMs while the program expects replies is
// "silent": the status row shows "No reply from receiver" in place of the readout until
// the next byte comes, and scans end by themselves. ReplyExpected notes that an answer is
// due from now on (a byte received clears it).
constexpr int kSilenceMs = 3000;
void ReplyExpected(Kav& k);
bool ReceiverSilent(Kav& k);
// Shows the notice once the receiver is silent, and the readout again once it is not.
void ShowReceiverSilence(Kav& k);
// For the loops a key must stop within half a second whatever the receiver does: while
// one lives, a typed key ends every reply wait.
struct KeyEndsWaits {
    explicit KeyEndsWaits(Kav& k);
    ~KeyEndsWaits();
    Kav& k;
    bool before;
};
// After a command that retuned the receiver: the status row shows what the receiver
// reports now (asked for; demo mode paints ReceiverState).
void RefreshReadout(Kav& k);
// A report taken in: the list follows the frequency (with tracking), the fields show it.
void PaintReport(Kav& k);
void PaintBwcPbsFields(Kav& k);
void PaintSMeterIfChanged(Kav& k);
int ReadSMeter(Kav& k, bool waitForReply);   // 0..255, lower is stronger
int DemoSMeterReading(Kav& k);
void PollReceiverIdle(Kav& k);
// How long the main loop may sleep before the next idle step is due (ms, 0: now; 60000
// when this receiver is not polled at all).
int IdlePollDelay(Kav& k);
// While the reply to an idle query is on its way and the next query is not yet due: how
// long the main loop may leave that reply unread (ms; 0: not now). It takes the reply
// when it wakes for the next query, so the loop wakes once a query, not twice.
int IdleReplyHoldMs(Kav& k);
void ReadReceiverSettings(Kav& k);          // NRD-535: V, U1, U6, U2 into the catalogue
// (ThresholdDisplayValue, the threshold's shown value, is the status panel's: screen.h.)
// Forgets what was painted, so that the next paint shows every field.
void ClearReadoutCache(Kav& k);
// Demo mode, main loop: refreshes the readout when the settings differ from it.
void RefreshDemoReadout(Kav& k);
// Connects the log screen's calls into the link (k.screen.rx). Start-up calls it once.
void ConnectReceiverHooks(Kav& k);

// ---- Receiver keys (commands of the dispatch table) --------------------------------
void SetModeCommand(Kav& k, int mode);
void SetBandwidthCommand(Kav& k, int bw);
template <int M> void SetModeKey(Kav& k) { SetModeCommand(k, M); }
template <int B> void SetBandwidthKey(Kav& k) { SetBandwidthCommand(k, B); }
int NextModeOf(const ReceiverTraits& t, int mode, bool forward);
int NextBandwidthOf(int bw, bool forward, bool narrowPresent);
void NextMode(Kav& k);
void PreviousMode(Kav& k);
void NextBandwidth(Kav& k);
void PreviousBandwidth(Kav& k);
void ToggleAgc(Kav& k);                     // Alt-A
void FineTune(Kav& k, bool up);
void FineTuneUp(Kav& k);                    // Alt-equals
void FineTuneDown(Kav& k);                  // Alt-minus
void EnterFrequency(Kav& k);                // F
void TuneToCursorEntry(Kav& k);             // T, 5
void ReturnToLastSetting(Kav& k);           // Alt-L, &
void AdjustBwc(Kav& k);                     // |
void AdjustPbs(Kav& k);                     // backslash
void ToggleEcss(Kav& k);                    // !, Alt-F
void ToggleKiwa(Kav& k);                    // K
void JackKey(Kav& k);                       // Ctrl-J
void NapKey(Kav& k);                        // Ctrl-N
void ToggleSMeterDisplay(Kav& k);           // R
void ToggleDecimalDisplay(Kav& k);          // Alt-D
void SwitchRadiosKey(Kav& k);               // 0, Alt-B
void CopySettingsKey(Kav& k);               // 2, Alt-M

void TuneToEntry(Kav& k, const LogEntry& entry);
LogEntry CaptureSetting(Kav& k);

}  // namespace kav
