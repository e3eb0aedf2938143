// The host on a real machine: the terminal, the wall clock, serial devices.
#pragma once
#include <memory>
#include <string>

#include "platform/host.h"

namespace kav {

// Takes over the terminal. On failure returns null with the reason in *error.
std::unique_ptr<Host> MakeRealHost(HostSettings settings, std::string* error);

// Set by SIGTERM, SIGHUP and SIGINT: the program should shut down as Q does.
bool TerminationRequested();

}  // namespace kav
