// A rig through Hamlib (libhamlib): any model Hamlib drives, a rigctld on the network
// among them (model 2). The rig is opened before the program starts, so that a rig that
// cannot be opened ends it before anything in the data folder is touched.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

namespace kav {

class ReceiverDriver;

struct RigSettings {
    int model = 0;        // Hamlib's model number (rigctl -l)
    std::string port;     // a serial device or HOST:PORT; empty: Hamlib's default
    int speed = 0;        // serial bit rate; 0: the model's own
};

// Opens the rig on a thread of its own. On failure: null, and *error holds Hamlib's
// reason.
std::shared_ptr<ReceiverDriver> OpenRig(const RigSettings& s, std::string* error);
bool RigModelKnown(int model);
// Hamlib's models, one a line: number, manufacturer, model (as rigctl -l has them).
void ListRigs(std::FILE* out);

}  // namespace kav

namespace kav {

class SerialPort;
struct ReceiverTraits;

// For the link: the rig's traits, the port the host's wait watches for its answers, and
// whether its last call was answered (null / nullptr / true for a driver of another kind).
const ReceiverTraits* RigTraits(ReceiverDriver& d);
SerialPort* RigWakePort(ReceiverDriver& d);
bool RigAnswering(ReceiverDriver& d);

// The rig options of the command line and RIG.CFG, the rig's file in the data folder
// (one key=value a line: model, port, speed).
struct RigOptions {
    std::string rig;        // --rig: a model number or "none"; empty: not given
    std::string port;       // --rig-port
    std::string speed;      // --rig-speed
};
bool ParseRigConfig(const std::string& text, RigSettings& out, std::string* error);
std::string FormatRigConfig(const RigSettings& s);

// Chooses and opens the rig before anything else happens: from the options, else from
// RIG.CFG in dataDir. Messages go to stderr. Returns -1 to go on (*rig null: CONFIG.DAT's
// receiver), else the exit code. *remember: the options chose a rig (or none) that
// RememberRig should keep once the data folder is ready.
int ChooseRig(const std::string& dataDir, const RigOptions& o, std::shared_ptr<ReceiverDriver>* rig,
              bool* remember, RigSettings* chosen);
// Writes RIG.CFG (or removes it when model is 0); false with a message on stderr.
bool RememberRig(const std::string& dataDir, const RigSettings& s);

}  // namespace kav
