// One opened serial line as the host provides it. The receiver subsystem builds the
// program's port operations (open with line settings, non-blocking read of one byte,
// bounded send, close) on top of this.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kav {

struct LineSettings {
    int baud = 4800;
    char parity = 'N';   // N, E, O
    int dataBits = 8;
    int stopBits = 1;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Next received byte, or -1 when none is waiting. Never waits.
    virtual int ReadByte() = 0;
    virtual bool ByteWaiting() = 0;
    // Sends one byte; false when the line did not take it within its bounded waits.
    virtual bool SendByte(uint8_t b) = 0;
    // Sends the bytes in order, as SendByte each; stops at the first that fails (false).
    // A device may hand them to the driver in one go.
    virtual bool SendBytes(std::string_view bytes) {
        for (char c : bytes)
            if (!SendByte(static_cast<uint8_t>(c))) return false;
        return true;
    }
    // Waits until every byte sent has left the line (the transmitter is empty, or the
    // bytes' wire time at the line's bit rate has passed where the device cannot tell),
    // so that a pause measured after it is a pause at the far end. Bounded like a send:
    // a line that cannot drain is given up after about half a second.
    virtual void Drain() {}
    virtual void Close() = 0;
    // A descriptor the host's wait can watch for received bytes, or -1.
    virtual int PollFd() const { return -1; }
};

}  // namespace kav
