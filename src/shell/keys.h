// One-byte key codes. Ordinary characters keep their code; the extended keys of the key
// table map to 200-239; every other extended key arrives as its PC scan code (Alt-A 30,
// Alt-minus 130, Shift-F1 84, ...), which some commands rely on.
#pragma once
#include <cstdint>

namespace kav {

namespace key {
constexpr uint8_t CtrlA = 1, CtrlC = 3, CtrlD = 4, BackSpace = 8, Tab = 9, CtrlJ = 10,
                  CtrlL = 12, Enter = 13, CtrlN = 14, CtrlP = 16, CtrlR = 18, CtrlS = 19,
                  CtrlT = 20, CtrlV = 22, CtrlW = 23, CtrlY = 25, Esc = 27, Space = 32;
constexpr uint8_t Up = 200, Down = 201, Right = 202, Left = 203, Ins = 205, Del = 206,
                  PgUp = 207, PgDn = 208, Home = 209, End = 210, ShiftTab = 211,
                  CtrlPgUp = 213, CtrlPgDn = 214, AltD = 215, F1 = 216, F10 = 225,
                  CtrlF1 = 228, CtrlF10 = 237, AltF1 = 238, AltF2 = 239;
// The program has been asked to end: what every key read gives from then on. No
// keyboard produces it (a terminal's Ctrl-@ is dropped), so no command is bound to it.
constexpr uint8_t Stop = 0;
constexpr uint8_t Fn(int n) { return static_cast<uint8_t>(F1 + n - 1); }          // F1..F10
constexpr uint8_t CtrlFn(int n) { return static_cast<uint8_t>(CtrlF1 + n - 1); }  // Ctrl-F1..F10
// PC scan codes that reach the program unmapped.
constexpr uint8_t AltMinus = 130, AltEquals = 131;
constexpr uint8_t F11Scan = 0x85, F12Scan = 0x86;
}  // namespace key

// The key table: scan code of an extended key -> key code. Unlisted scan codes come back
// unchanged.
uint8_t KeyCodeFromScan(uint8_t scan);

// Reads one key code from the host, waiting for it (key::Stop once a stop is requested).
class Host;
uint8_t ReadKeyCode(Host& host);
// The same for a prompt or menu whose way out is the key leave (Esc, a menu's Q): once a
// stop is requested that key comes at once, so the prompt leaves its own way.
uint8_t ReadKeyCode(Host& host, uint8_t leave);
bool KeyWaiting(Host& host);
void Beep(Host& host);

// Letters a-z become A-Z; every other code is unchanged.
inline uint8_t UpperKey(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace kav
