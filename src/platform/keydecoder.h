// Turns the bytes a terminal sends for keystrokes into the program's one-byte key codes,
// the way a PC keyboard would have delivered them: ordinary characters keep their code,
// extended keys (cursor keys, function keys, Alt, Ctrl and Shift forms) become the scan
// code a PC gives for them, mapped through the key table (KeyCodeFromScan).
//
// The decoder is a plain object fed with bytes. A lone Esc cannot be told from the start
// of a sequence until the terminal stays quiet for a moment (escDelayMs), so the owner
// either calls Timeout() after that much quiet while Pending() is true, or feeds the bytes
// with their time and calls Settle(). Sequences
// we do not know are dropped whole; they never turn into stray letters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace kav {

class KeyDecoder {
public:
    // How long a lone Esc waits for the rest of a sequence: what ESCDELAY says (in
    // milliseconds, as ncurses programs read it), else 100 ms, so that a cursor key whose
    // bytes come split over ssh is still one key.
    static constexpr int kDefaultEscDelayMs = 100;
    static int EscDelayFrom(const char* escDelay);   // the variable's value, or null
    int escDelayMs = kDefaultEscDelayMs;

    // Characters beyond ASCII sent as UTF-8 become their code page 437 code, whatever
    // the locale says (a UTF-8 terminal under LANG=C still sends UTF-8); one that code
    // page does not have is dropped and counted. utf8 false: a byte with the 8th bit set
    // that does not start a UTF-8 character is the "meta" form of Alt plus the lower
    // seven bits.
    explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

    void Feed(uint8_t b);
    void Feed(std::string_view bytes);
    // Bytes that came at nowMs (milliseconds of any steady clock).
    void Feed(std::string_view bytes, uint64_t nowMs);
    // Settles what is pending once escDelayMs have passed since the last byte.
    void Settle(uint64_t nowMs);
    // Milliseconds until Settle() would settle something; -1 when nothing is pending.
    int MsToSettle(uint64_t nowMs) const;
    // The terminal has been quiet: whatever is pending is settled now (a lone Esc is Esc,
    // Esc + "[" is Alt-[, an unfinished sequence is dropped).
    void Timeout();
    // Bytes wait for more; the owner must call Timeout() after kEscTimeoutMs of quiet.
    bool Pending() const { return !buf_.empty(); }

    bool HasKey() const { return !keys_.empty(); }
    uint8_t PopKey();
    size_t KeysQueued() const { return keys_.size(); }
    // Characters dropped since the last call because code page 437 has none for them.
    int TakeUnmapped() { int n = unmapped_; unmapped_ = 0; return n; }

private:
    enum class Status { Done, NeedMore };
    void Drain(bool quiet);
    // Looks at the start of buf_: either settles a prefix (consumed > 0, maybe with a
    // key) or asks for more bytes. With quiet set it always settles something.
    Status Parse(bool quiet, size_t* consumed, int* code);
    Status ParseCsi(size_t start, bool alt, bool quiet, size_t* consumed, int* code);
    Status ParseSs3(size_t start, bool alt, bool quiet, size_t* consumed, int* code);
    Status ParseUtf8(bool quiet, size_t* consumed, int* code, bool* valid);

    bool utf8_;
    uint64_t lastByteMs_ = 0;
    std::vector<uint8_t> buf_;
    bool skipping_ = false;   // inside an over-long sequence: drop up to its final byte
    std::deque<uint8_t> keys_;
    int unmapped_ = 0;
};

// The scan code a PC gives for Alt plus this character (US layout), or -1 when it has none.
int AltScanCode(uint8_t ch);

}  // namespace kav
