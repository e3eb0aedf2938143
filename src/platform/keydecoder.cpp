#include "platform/keydecoder.h"

#include <array>

#include "platform/terminal.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr uint8_t kEsc = 0x1B;
// Longer than any key sequence a terminal sends; anything longer is noise.
constexpr size_t kMaxSequence = 32;

// The extended keys a terminal can name, and the scan codes a PC gives for them plain,
// with Shift, with Ctrl and with Alt.
enum Ext { Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del,
           F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, BackTab, ExtCount };

struct ScanSet { uint8_t plain, shift, ctrl, alt; };
constexpr std::array<ScanSet, ExtCount> kScans{{
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},  // F1..F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x0F, 0x0F, 0x0F, 0x0F},  // Shift-Tab
}};

// Modifier bits as xterm counts them (parameter value minus one).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// The PC's keyboard handler looks at Alt first, then Ctrl, then Shift.
int CodeFor(int ext, int mods) {
    const ScanSet& s = kScans[static_cast<size_t>(ext)];
    uint8_t scan = s.plain;
    if (mods & (kAlt | kMeta)) scan = s.alt;
    else if (mods & kCtrl) scan = s.ctrl;
    else if (mods & kShift) scan = s.shift;
    return KeyCodeFromScan(scan);
}

// The number in "ESC [ n ~": VT220 editing and function keys, with the Linux console's
// and rxvt's Shift-F3..F10 (F13..F20 of the VT220 numbering).
struct TildeKey { int n; int ext; int mods; };
constexpr TildeKey kTildeKeys[] = {
    {1, Home, 0}, {2, Ins, 0}, {3, Del, 0}, {4, End, 0}, {5, PgUp, 0}, {6, PgDn, 0},
    {7, Home, 0}, {8, End, 0},
    {11, F1, 0}, {12, F2, 0}, {13, F3, 0}, {14, F4, 0}, {15, F5, 0},
    {17, F6, 0}, {18, F7, 0}, {19, F8, 0}, {20, F9, 0}, {21, F10, 0},
    {23, F11, 0}, {24, F12, 0},
    {25, F3, kShift}, {26, F4, kShift}, {28, F5, kShift}, {29, F6, kShift},
    {31, F7, kShift}, {32, F8, kShift}, {33, F9, kShift}, {34, F10, kShift},
};

int ExtFromLetter(uint8_t c) {
    switch (c) {
        case 'A': return Up;
        case 'B': return Down;
        case 'C': return Right;
        case 'D': return Left;
        case 'H': return Home;
        case 'F': return End;
        case 'P': return F1;
        case 'Q': return F2;
        case 'R': return F3;
        case 'S': return F4;
        default: return -1;
    }
}

// Parameters of a sequence: "1;5" -> {1, 5}. Sub-parameters after ':' are ignored.
std::vector<int> Params(const uint8_t* p, size_t n) {
    std::vector<int> out;
    int cur = -1;
    bool sub = false;
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = p[i];
        if (c == ';') { out.push_back(cur); cur = -1; sub = false; }
        else if (c == ':') sub = true;
        else if (c >= '0' && c <= '9' && !sub) cur = (cur < 0 ? 0 : cur * 10) + (c - '0');
    }
    out.push_back(cur);
    return out;
}

int ModsFromParam(int p) { return p > 1 ? p - 1 : 0; }

}  // namespace

int AltScanCode(uint8_t ch) {
    static constexpr char kRow1[] = "qwertyuiop";   // 0x10..0x19
    static constexpr char kRow2[] = "asdfghjkl";    // 0x1E..0x26
    static constexpr char kRow3[] = "zxcvbnm";      // 0x2C..0x32
    uint8_t lower = (ch >= 'A' && ch <= 'Z') ? static_cast<uint8_t>(ch + 32) : ch;
    for (int i = 0; kRow1[i]; ++i) if (lower == kRow1[i]) return 0x10 + i;
    for (int i = 0; kRow2[i]; ++i) if (lower == kRow2[i]) return 0x1E + i;
    for (int i = 0; kRow3[i]; ++i) if (lower == kRow3[i]) return 0x2C + i;
    // Alt with the digit row gives 0x78..0x83 whether Shift is down or not.
    static constexpr char kDigits[] = "1234567890-=";
    static constexpr char kShifted[] = "!@#$%^&*()_+";
    for (int i = 0; kDigits[i]; ++i)
        if (ch == kDigits[i] || ch == kShifted[i]) return 0x78 + i;
    struct Pair { char a, b; uint8_t scan; };
    static constexpr Pair kPunct[] = {
        {'[', '{', 0x1A}, {']', '}', 0x1B}, {';', ':', 0x27}, {'\'', '"', 0x28},
        {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
        {'/', '?', 0x35},
    };
    for (const auto& p : kPunct)
        if (ch == p.a || ch == p.b) return p.scan;
    switch (ch) {
        case 0x7F: case 0x08: return 0x0E;   // Alt-BackSpace
        case 0x0D: return 0x1C;              // Alt-Enter
        case 0x09: return 0xA5;              // Alt-Tab
        default: return -1;
    }
}

void KeyDecoder::Feed(uint8_t b) {
    buf_.push_back(b);
    Drain(false);
}

void KeyDecoder::Feed(std::string_view bytes) {
    for (char c : bytes) buf_.push_back(static_cast<uint8_t>(c));
    Drain(false);
}

int KeyDecoder::EscDelayFrom(const char* escDelay) {
    if (escDelay == nullptr || *escDelay == '\0') return kDefaultEscDelayMs;
    long v = 0;
    for (const char* p = escDelay; *p; ++p) {
        if (*p < '0' || *p > '9') return kDefaultEscDelayMs;
        v = v * 10 + (*p - '0');
        if (v > 10000) return kDefaultEscDelayMs;   // no terminal waits ten seconds
    }
    return static_cast<int>(v);
}

void KeyDecoder::Feed(std::string_view bytes, uint64_t nowMs) {
    lastByteMs_ = nowMs;
    Feed(bytes);
}

void KeyDecoder::Settle(uint64_t nowMs) {
    if (Pending() && nowMs - lastByteMs_ >= static_cast<uint64_t>(escDelayMs)) Timeout();
}

int KeyDecoder::MsToSettle(uint64_t nowMs) const {
    if (!Pending()) return -1;
    const uint64_t due = lastByteMs_ + static_cast<uint64_t>(escDelayMs);
    return due > nowMs ? static_cast<int>(due - nowMs) : 0;
}

void KeyDecoder::Timeout() {
    Drain(true);
    skipping_ = false;
}

uint8_t KeyDecoder::PopKey() {
    if (keys_.empty()) return 0;
    uint8_t k = keys_.front();
    keys_.pop_front();
    return k;
}

void KeyDecoder::Drain(bool quiet) {
    while (!buf_.empty()) {
        size_t used = 0;
        int code = -1;
        if (Parse(quiet, &used, &code) == Status::NeedMore) return;
        if (used == 0 || used > buf_.size()) used = buf_.size();   // never loop on nothing
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<long>(used));
        if (code >= 0) keys_.push_back(static_cast<uint8_t>(code));
    }
}

KeyDecoder::Status KeyDecoder::Parse(bool quiet, size_t* consumed, int* code) {
    uint8_t b0 = buf_[0];
    if (skipping_) {
        if (b0 >= 0x20 && b0 <= 0x3F) { *consumed = 1; return Status::Done; }
        skipping_ = false;
        // The final byte ends the runaway sequence; anything else starts afresh.
        if (b0 >= 0x40 && b0 <= 0x7E) { *consumed = 1; return Status::Done; }
    }
    if (b0 != kEsc) {
        *consumed = 1;
        if (b0 == 0) return Status::Done;            // Ctrl-@: no key of ours
        if (b0 == 0x7F) { *code = key::BackSpace; return Status::Done; }
        if (b0 < 0x80) { *code = b0; return Status::Done; }
        bool valid = false;
        Status st = ParseUtf8(quiet, consumed, code, &valid);
        if (st == Status::NeedMore || valid || utf8_) return st;
        *consumed = 1;   // not UTF-8: the meta form of an Alt key
        int scan = AltScanCode(static_cast<uint8_t>(b0 & 0x7F));
        if (scan >= 0) *code = KeyCodeFromScan(static_cast<uint8_t>(scan));
        return Status::Done;
    }
    if (buf_.size() < 2) {
        if (!quiet) return Status::NeedMore;
        *consumed = 1;
        *code = key::Esc;
        return Status::Done;
    }
    uint8_t b1 = buf_[1];
    if (b1 == '[') return ParseCsi(2, false, quiet, consumed, code);
    if (b1 == 'O') return ParseSs3(2, false, quiet, consumed, code);
    if (b1 == kEsc) {
        // Esc Esc [ ... is how some terminals send Alt with a cursor or function key.
        if (buf_.size() < 3) {
            if (!quiet) return Status::NeedMore;
        } else if (buf_[2] == '[' || buf_[2] == 'O') {
            Status st = buf_[2] == '[' ? ParseCsi(3, true, quiet, consumed, code)
                                       : ParseSs3(3, true, quiet, consumed, code);
            if (st == Status::NeedMore || *consumed > 3 || *code >= 0) return st;
            *code = -1;   // Esc Esc [ went quiet: an Esc, then Alt-[ below
        }
        *consumed = 1;
        *code = key::Esc;
        return Status::Done;
    }
    *consumed = 2;
    int scan = AltScanCode(b1);
    if (scan >= 0) *code = KeyCodeFromScan(static_cast<uint8_t>(scan));
    else if (b1 == ' ') *code = key::Space;   // a PC gives Alt-Space as a plain space
    return Status::Done;
}

KeyDecoder::Status KeyDecoder::ParseCsi(size_t start, bool alt, bool quiet, size_t* consumed,
                                        int* code) {
    const size_t n = buf_.size();
    if (n <= start) {
        if (!quiet) return Status::NeedMore;
        // Esc [ and then quiet: the listener pressed Alt-[.
        *consumed = start;
        if (!alt) *code = KeyCodeFromScan(0x1A);
        return Status::Done;
    }
    // The Linux console's F1..F5: Esc [ [ A .. Esc [ [ E.
    if (buf_[start] == '[') {
        if (n <= start + 1) {
            if (!quiet) return Status::NeedMore;
            *consumed = n;
            return Status::Done;
        }
        uint8_t c = buf_[start + 1];
        *consumed = start + 2;
        if (c >= 'A' && c <= 'E') *code = CodeFor(F1 + (c - 'A'), alt ? kAlt : 0);
        return Status::Done;
    }
    size_t i = start;
    while (i < n) {
        uint8_t c = buf_[i];
        // rxvt ends its modified editing keys with $ (Shift), ^ (Ctrl) or @ (both).
        if (c == '$' && i > start) break;
        if (c >= 0x40 && c <= 0x7E) break;
        if (c < 0x20 || c > 0x7E) {
            // A control byte cuts the sequence short: drop what came before, keep the
            // byte itself (it may be the Esc of the next key).
            *consumed = i;
            return Status::Done;
        }
        ++i;
        if (i >= kMaxSequence) { *consumed = i; skipping_ = true; return Status::Done; }
    }
    if (i >= n) {
        if (!quiet) return Status::NeedMore;
        *consumed = n;
        return Status::Done;
    }
    uint8_t fin = buf_[i];
    *consumed = i + 1;
    const uint8_t* p = buf_.data() + start;
    size_t plen = i - start;
    if (plen > 0 && (p[0] == '<' || p[0] == '=' || p[0] == '>' || p[0] == '?'))
        return Status::Done;   // private replies and mouse reports: not keys
    for (size_t j = 0; j < plen; ++j)
        if (p[j] < 0x30 || p[j] > 0x3F) return Status::Done;   // intermediates: unknown
    std::vector<int> ps = Params(p, plen);
    int mods = (ps.size() >= 2 ? ModsFromParam(ps[1]) : 0) | (alt ? kAlt : 0);

    if (fin == '~' || fin == '^' || fin == '$' || fin == '@') {
        if (fin == '^') mods |= kCtrl;
        if (fin == '$') mods |= kShift;
        if (fin == '@') mods |= kCtrl | kShift;
        for (const auto& t : kTildeKeys)
            if (t.n == ps[0]) { *code = CodeFor(t.ext, mods | t.mods); break; }
        return Status::Done;
    }
    if (fin == 'Z') { *code = CodeFor(BackTab, 0); return Status::Done; }
    if (fin >= 'a' && fin <= 'd') {   // rxvt's Shift-arrows
        *code = CodeFor(Up + (fin - 'a'), mods | kShift);
        return Status::Done;
    }
    int ext = ExtFromLetter(fin);
    if (ext >= 0) *code = CodeFor(ext, mods);
    return Status::Done;
}

KeyDecoder::Status KeyDecoder::ParseSs3(size_t start, bool alt, bool quiet, size_t* consumed,
                                        int* code) {
    const size_t n = buf_.size();
    if (n <= start) {
        if (!quiet) return Status::NeedMore;
        *consumed = start;
        if (!alt) *code = KeyCodeFromScan(0x18);   // Esc O and quiet: Alt-O
        return Status::Done;
    }
    // Some terminals put the modifier between O and the letter: Esc O 2 P is Shift-F1.
    size_t i = start;
    while (i < n && ((buf_[i] >= '0' && buf_[i] <= '9') || buf_[i] == ';')) {
        ++i;
        if (i >= kMaxSequence) { *consumed = i; skipping_ = true; return Status::Done; }
    }
    if (i >= n) {
        if (!quiet) return Status::NeedMore;
        *consumed = n;
        return Status::Done;
    }
    uint8_t fin = buf_[i];
    if (fin < 0x20 || fin > 0x7E) { *consumed = i; return Status::Done; }
    *consumed = i + 1;
    std::vector<int> ps = Params(buf_.data() + start, i - start);
    int mods = ModsFromParam(ps.back()) | (alt ? kAlt : 0);
    int ext = ExtFromLetter(fin);
    if (ext >= 0) { *code = CodeFor(ext, mods); return Status::Done; }
    if (fin >= 'a' && fin <= 'd') {   // rxvt's Ctrl-arrows
        *code = CodeFor(Up + (fin - 'a'), mods | kCtrl);
        return Status::Done;
    }
    // The keypad in application mode sends its keys as SS3 letters.
    if (fin == 'M') *code = key::Enter;
    else if (fin >= 'p' && fin <= 'y') *code = '0' + (fin - 'p');
    else if (fin >= 'j' && fin <= 'o') *code = "*+,-./"[fin - 'j'];
    else if (fin == 'X') *code = '=';
    return Status::Done;
}

KeyDecoder::Status KeyDecoder::ParseUtf8(bool quiet, size_t* consumed, int* code, bool* valid) {
    uint8_t b0 = buf_[0];
    // C0, C1 and F5..FF never start a character.
    size_t len = b0 >= 0xC2 && b0 <= 0xDF ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
    *consumed = 1;
    if (len == 0) return Status::Done;   // a stray continuation byte
    char32_t cp = b0 & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        if (i >= buf_.size()) {
            if (!quiet) return Status::NeedMore;
            *consumed = buf_.size();
            return Status::Done;
        }
        uint8_t b = buf_[i];
        if ((b & 0xC0) != 0x80) { *consumed = i; return Status::Done; }
        cp = (cp << 6) | (b & 0x3F);
    }
    *consumed = len;
    *valid = true;
    // Only the upper half: a typed glyph must not arrive as a control code.
    int c = Cp437FromUnicode(cp);
    if (c >= 0x80) *code = c;
    else ++unmapped_;
    return Status::Done;
}

}  // namespace kav
