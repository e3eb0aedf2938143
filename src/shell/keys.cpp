/*
 * Turns PC scan codes into the program's one-byte key codes through a table, and passes key reads,
 * the waiting test and the beep on to the host.
 */
#include "shell/keys.h"

#include <array>

#include "platform/host.h"

namespace kav {

namespace {
struct KeySlot { uint8_t scan; uint8_t code; };
// Slots with no scan code (BackSpace, Esc, Tab) arrive as ordinary characters.
constexpr std::array<KeySlot, 38> kKeyTable{{
    {0x48, 200}, {0x50, 201}, {0x4D, 202}, {0x4B, 203}, {0x52, 205}, {0x53, 206},
    {0x49, 207}, {0x51, 208}, {0x47, 209}, {0x4F, 210}, {0x0F, 211}, {0x84, 213},
    {0x76, 214}, {0x20, 215},
    {0x3B, 216}, {0x3C, 217}, {0x3D, 218}, {0x3E, 219}, {0x3F, 220}, {0x40, 221},
    {0x41, 222}, {0x42, 223}, {0x43, 224}, {0x44, 225},
    {0x45, 226}, {0x46, 227},
    {0x5E, 228}, {0x5F, 229}, {0x60, 230}, {0x61, 231}, {0x62, 232}, {0x63, 233},
    {0x64, 234}, {0x65, 235}, {0x66, 236}, {0x67, 237},
    {0x68, 238}, {0x69, 239},
}};
}  // namespace

uint8_t KeyCodeFromScan(uint8_t scan) {
    for (const auto& s : kKeyTable)
        if (s.scan == scan) return s.code;
    return scan;
}

uint8_t ReadKeyCode(Host& host) { return host.ReadKey(); }
uint8_t ReadKeyCode(Host& host, uint8_t leave) {
    // Checked before reading, so that a prompt does not wait for a key once the program is to end.
    if (host.StopRequested()) return leave;
    const uint8_t c = host.ReadKey();
    // The stop may also arrive during the read, so its code is replaced here too.
    return c == key::Stop ? leave : c;
}
bool KeyWaiting(Host& host) { return host.KeyWaiting(); }
void Beep(Host& host) { host.screen.Write('\a'); }

}  // namespace kav
