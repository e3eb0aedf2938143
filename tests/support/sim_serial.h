// The simulated receiver behind a SerialPort, for the test host:
//
//   rxsim::Receiver sim({.type = 535});
//   host.serialFactory = [&](int, const kav::LineSettings&) { return MakeSimSerial(sim, host); };
//
// Every byte the program sends reaches the model at the host's virtual time, and the
// model's replies become readable as the virtual clock reaches them (at once, or after
// the wire time when the model's line-speed option is on).
#pragma once
#include <memory>

#include "platform/serial.h"
#include "platform/test_host.h"
#include "rxsim/receiver.h"

namespace kav {

// Faults a test can put on the line.
struct SimLineFaults {
    int sendsBeforeFailure = -1;   // after this many bytes every send fails (-1: never)
    int failureWaitMs = 500;       // how long a failing send keeps the program waiting
};

std::unique_ptr<SerialPort> MakeSimSerial(rxsim::Receiver& rx, TestHost& host,
                                          SimLineFaults* faults = nullptr);

}  // namespace kav
