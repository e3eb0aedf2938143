// Start-up, the main command loop with its key dispatch, and shut-down.
#pragma once
#include <cstdint>

namespace kav {

struct Kav;

// What the current receiver must have for a command of the dispatch table to run.
enum class Avail : uint8_t {
    Any,
    ReceiverSettings,   // its own settings (jack, nap, tune rate, ...)
    BwcPbs,             // bandwidth control and passband shift
    Ecss,               // the ECSS modes
    Graphics,           // the plots
    Kiwa,               // a KIWA MAP unit, configured
    SecondReceiver,     // CONFIG.DAT's other receiver can be switched to
};
using Command = void (*)(Kav&);
struct CommandRow {
    uint8_t code;
    Command run;     // null: the command is not part of this build yet and does nothing
    Avail avail;
};

// The row for a key code (after upper-casing), or null for an unassigned key.
const CommandRow* FindCommand(uint8_t code);

// Runs one key code through the dispatch table: its command, or for an unassigned key
// the "I0"/"I1" pair to the receiver.
void DispatchKey(Kav& k, uint8_t code);

bool StartUp(Kav& k);       // false after a fatal stop (k.shell.exitCode says how)
void MainLoop(Kav& k);
void ShutDown(Kav& k);
int RunProgram(Kav& k);     // the three above; returns the exit code

bool MemoryAvailable(long n);

}  // namespace kav
