// The receiver link's own state: the open port, which receiver is current and what it
// can do, the start-up probes, the readout's memory of what it painted, and the state
// of the receiver keys. ReceiverState (receiver_state.h) holds the settings themselves.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "logdb/records.h"
#include "platform/serial.h"
#include "receiver/receiver_state.h"

namespace kav {

class ReceiverDriver;

// What one receiver model needs from the program: its line, its framing, its frequency
// unit and what it can do. One record per model, so the code asks "has it" rather than
// "which type is it".
struct ReceiverTraits {
    int type;                  // 525 or 535 (the CONFIG.DAT code), kHamlibType for a rig
    const char* title;         // "NRD-525" / "NRD-535D" / the rig's model name
    int bitRate;               // the line runs 8N1 at this rate
    const char* terminator;    // appended to every command ("" on an NRD-525)
    int hzPerUnit;             // frequency digits count 10 Hz (525) or 1 Hz (535)
    int modeBandPauseMs;       // pause before every "D" and "B" command
    uint8_t highestMode;       // 6 FAX, or 8 ECSSl where the ECSS modes exist
    bool oneCommandChannel;    // "S..." writes a channel (and tunes) in one command
    bool bwcPbs;               // "W", "P"
    bool noiseBlanker;         // "N"
    bool receiverSettings;     // "V", "U1", "U6", "U2", "O", "T", "X", "?", "Z1"
    bool sMeter;               // "M" and the S-meter bar
    bool idlePoll;             // polled while the keyboard is idle
    bool lineReports;          // reports come as 13-character "I" lines (else F/D/B/G/A)
    // Readout columns on row 3 of the top region.
    int modeColumn, bandwidthColumn, agcColumn, frequencyColumn;
    // What the keys, menus and screens may offer.
    bool channelReadout = false;   // reports its memory channel: the panel shows "Ch:"
    bool kiwaUnit = false;         // can carry a KIWA MAP unit (CONFIG.DAT says whether)
    bool narrowProbe = false;      // whether NARR exists is found out at start
    bool graphics = false;         // the plots (S-meter readings as fast as the link goes)
    bool channelWrite = true;      // memory channels can be written (V)
    bool channelRead = false;      // memory channels can be read back (Alt-U)
    bool clearChannels = false;    // all channels cleared at once (999)
    bool autoSweep = false;        // tunes itself upward for the spectral plot ("Y+")
    bool agc = true;               // AGC keys
    bool attenuator = true;        // attenuator setting
    bool squelch = true;           // squelch mode of the scans
    bool saysNoChannels = false;   // V and Alt-U say so where channels are missing
    bool secondReceiver = true;    // CONFIG.DAT's second receiver can be switched to
};

constexpr int kHamlibType = 1;     // a rig through Hamlib (never a CONFIG.DAT code)

const ReceiverTraits& TraitsFor(int type);   // 525, or 535 for anything else

// One change counter per painted field: a field is painted while its counter is at most
// 1 (highlighted on a change, normal once after it), then left alone.
struct ReadoutCounters {
    uint16_t mode = 0, bandwidth = 0, agc = 0, attenuator = 0, channel = 0, frequency = 0;
    uint16_t bwc = 0, pbs = 0, noiseBlanker = 0;
};

// What the BWC, PBS, AT and NB fields show now (text and colour), so that a field is
// written again only when what it shows changes.
struct ReadoutCache {
    std::string bwc, pbs, attenuator, noiseBlanker;
};

struct ReceiverLinkState {
    // The port. Only one receiver's port is open at a time; a switch reopens.
    std::unique_ptr<SerialPort> port;
    int openPort = 0;            // 1 or 2 while a port is open
    std::string portError;       // "<device>: <reason>" of the last failed open

    // Which receiver is current (copied from the configuration by OpenLink).
    int currentPort = 0;         // 0 demo, 1 COM1, 2 COM2
    int currentType = 535;
    int otherPort = 0;
    int otherType = 535;
    const ReceiverTraits* traits = &TraitsFor(535);
    // The driver of the current receiver (the JRC one unless a rig is in use), and the
    // rig's own driver when one was chosen on the command line or in RIG.CFG.
    ReceiverDriver* driver = nullptr;
    std::shared_ptr<ReceiverDriver> rig;

    char versionLetter = '?';    // ROM version of an NRD-535; '?' while unknown
    bool kiwaMode = false;       // KIWA reception on (NRD-525 with a KIWA MAP unit)
    bool narrowFilterPresent = true;
    std::string xSetting;        // the reply to "X" at start ("X1": restore at the end)
    int xSettingPort = 0;        // the port of the receiver that gave it
    bool jackOn = false;         // Ctrl-J sends "O1" first, then "O0"
    bool napOn = false;          // Ctrl-N sends "T0" first, then "T1"

    // Set after "Communications error": the receiver is gone, nothing more is sent or
    // awaited, and the program ends as shut-down does.
    bool failed = false;

    // Replies owed: since when the program has waited for an answer and heard nothing
    // (host milliseconds; 0 while nothing is owed), and whether the status row says so.
    uint64_t replyOwedSince = 0;
    bool noReplyShown = false;
    // While a scan, a search, V or Alt-U runs, a typed key ends every reply wait at once.
    bool keyEndsWaits = false;

    // The readout.
    ReceiverState lastPainted;   // the values last painted on the status row
    ReadoutCounters counters;
    ReadoutCache shownFields;
    int demoMemory = 130;        // the simulated S-meter's memory

    // The idle poll of an NRD-535: rotation step 0..7, and the pacing that keeps it from
    // sending a query before the previous reply came or its wait ran out, or faster than
    // the line carries.
    int idleStep = 0;
    bool idleAwaitingReply = false;
    uint64_t idleNextAt = 0;     // host milliseconds: the awaited reply is given up then
    uint64_t idleEarliestNext = 0;    // no step before this (the line's time, a pause)
    // Steps with a pause inside (demo step 1, step 6 of an older NRD-535) go on in
    // phases, so that the pause does not hold up the keyboard.
    int idlePhase = 0;

    // The receiver keys.
    LogEntry lastSetting;        // the setting before the last T, F or Alt-L
    uint8_t sidebandMemory = 2;  // NRD-525 AM toggle returns to this sideband (USB)
};

}  // namespace kav
