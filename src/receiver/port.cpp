// The program's port operations on top of the host's serial device. The device does the
// receiving (into its ring) and bounds the CTS and transmitter waits; here the port is
// chosen, the line parameters are worked out as the receivers' set-up expects, and the
// open port is handed to the host so its wait wakes up on received bytes.
#include <algorithm>

#include "kav.h"
#include "receiver/receiver.h"

namespace kav {

namespace {

struct RateCode {
    int rate;
    uint8_t code;
};
// Searched in order; a rate that is not here runs at the last one.
constexpr RateCode kRates[] = {{110, 0x00},  {150, 0x20},  {300, 0x40},  {600, 0x60},
                               {1200, 0x80}, {2400, 0xA0}, {4800, 0xC0}, {9600, 0xE0}};

}  // namespace

uint8_t LineCode(int bitRate, char parity, int dataBits, int stopBits) {
    uint8_t code = kRates[std::size(kRates) - 1].code;
    for (const RateCode& r : kRates) {
        if (r.rate == bitRate) {
            code = r.code;
            break;
        }
    }
    if (parity == 'E' || parity == 'e') code |= 0x18;
    else if (parity == 'O' || parity == 'o') code |= 0x08;
    if (stopBits == 2) code |= 0x04;
    code |= dataBits == 7 ? 0x02 : 0x03;
    return code;
}

LineSettings LineFromCode(uint8_t code) {
    LineSettings line;
    line.baud = kRates[code >> 5].rate;
    switch (code & 0x18) {
        case 0x18: line.parity = 'E'; break;
        case 0x08: line.parity = 'O'; break;
        default: line.parity = 'N'; break;
    }
    line.stopBits = (code & 0x04) ? 2 : 1;
    line.dataBits = (code & 0x03) == 0x02 ? 7 : 8;
    return line;
}

bool OpenPort(Kav& k, int port, int bitRate, char parity, int dataBits, int stopBits) {
    ClosePort(k);
    // A machine without a second port runs COM2's receiver on COM1.
    int index = (port == 2 && !k.host.settings.com2.empty()) ? 2 : 1;
    LineSettings line = LineFromCode(LineCode(bitRate, parity, dataBits, stopBits));
    std::string error;
    std::unique_ptr<SerialPort> p = k.host.OpenSerial(index, line, &error);
    if (!p) {
        const std::string& device = index == 2 ? k.host.settings.com2 : k.host.settings.com1;
        k.link.portError = error.empty() ? device + ": cannot be opened" : error;
        return false;
    }
    k.link.port = std::move(p);
    k.link.openPort = index;
    k.link.portError.clear();
    k.host.WatchSerial(k.link.port.get());
    return true;
}

void ClosePort(Kav& k) {
    if (!k.link.port) return;
    if (k.host.Watched() == k.link.port.get()) k.host.WatchSerial(nullptr);
    k.link.port->Close();
    k.link.port.reset();
    k.link.openPort = 0;
}

bool ReadByte(Kav& k, uint8_t& byte) {
    if (!k.link.port) return false;
    int b = k.link.port->ReadByte();
    if (b < 0) return false;
    k.link.replyOwedSince = 0;   // the receiver is there
    byte = static_cast<uint8_t>(b);
    return true;
}

bool ByteWaiting(Kav& k) { return k.link.port && k.link.port->ByteWaiting(); }

bool SendByte(Kav& k, uint8_t byte) { return k.link.port && k.link.port->SendByte(byte); }

bool SendString(Kav& k, std::string_view text) { return k.link.port && k.link.port->SendBytes(text); }

bool WaitForByte(Kav& k, int ms) {
    if (!k.link.port) return false;
    // Asked to end: the command in hand winds up without waiting on replies (the wait
    // below would sleep through each in turn); shut-down waits for them again.
    if (k.host.StopRequested() && !k.host.ShuttingDown()) return k.link.port->ByteWaiting();
    const uint64_t deadline = k.host.Millis() + static_cast<uint64_t>(std::max(ms, 0));
    for (;;) {
        if (k.link.port->ByteWaiting()) return true;
        uint64_t now = k.host.Millis();
        if (now >= deadline) return false;
        int left = static_cast<int>(deadline - now);
        // The host's wait returns at once while a key is waiting; a short sleep then keeps
        // this from spinning until the reply comes. A loop the key is meant to stop
        // stops waiting instead.
        if (k.host.KeyWaiting()) {
            if (k.link.keyEndsWaits) return false;
            k.host.Delay(std::min(left, 5));
        }
        else k.host.WaitEvent(left);
    }
}

}  // namespace kav
