// A serial device of the OS (/dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal) as a SerialPort.
#pragma once
#include <memory>
#include <string>

#include "platform/serial.h"

namespace kav {

// Opens the device with the line settings (raw, no OS flow control). On failure returns
// null and sets *error to "<device>: <reason>" (with a hint for permission problems).
std::unique_ptr<SerialPort> OpenPosixSerial(const std::string& device, const LineSettings& line,
                                            std::string* error);

}  // namespace kav
