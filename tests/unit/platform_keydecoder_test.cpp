// The bytes xterm and the Linux console send for each key, and the key code the program
// must see for it: the code a PC gives, through the key table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keydecoder.h"
#include "platform/terminal.h"
#include "shell/keys.h"

namespace kav {
namespace {

std::vector<int> Decode(const std::string& bytes, bool settle = true, bool utf8 = true) {
    KeyDecoder d(utf8);
    d.Feed(bytes);
    if (settle) d.Timeout();
    std::vector<int> out;
    while (d.HasKey()) out.push_back(d.PopKey());
    return out;
}

struct Case { const char* name; std::string bytes; int code; };

const std::vector<Case>& KeyCases() {
    static const std::vector<Case> cases = {
        // Ordinary characters and the control keys raw mode lets through.
        {"letter", "a", 'a'}, {"Enter", "\r", 13}, {"Ctrl-J", "\n", 10},
        {"Backspace 127", "\x7f", 8}, {"Backspace 8", "\b", 8}, {"Tab", "\t", 9},
        {"Ctrl-C", "\x03", 3}, {"Ctrl-S", "\x13", 19}, {"Ctrl-Q", "\x11", 17},
        {"Ctrl-Z", "\x1a", 26}, {"Ctrl-V", "\x16", 22}, {"Space", " ", 32},
        // Cursor keys: xterm normal and application mode, Linux console.
        {"Up CSI", "\x1b[A", key::Up}, {"Down CSI", "\x1b[B", key::Down},
        {"Right CSI", "\x1b[C", key::Right}, {"Left CSI", "\x1b[D", key::Left},
        {"Up SS3", "\x1bOA", key::Up}, {"Down SS3", "\x1bOB", key::Down},
        {"Right SS3", "\x1bOC", key::Right}, {"Left SS3", "\x1bOD", key::Left},
        {"Home CSI H", "\x1b[H", key::Home}, {"End CSI F", "\x1b[F", key::End},
        {"Home SS3", "\x1bOH", key::Home}, {"End SS3", "\x1bOF", key::End},
        {"Home 1~", "\x1b[1~", key::Home}, {"End 4~", "\x1b[4~", key::End},
        {"Home 7~ rxvt", "\x1b[7~", key::Home}, {"End 8~ rxvt", "\x1b[8~", key::End},
        {"Ins", "\x1b[2~", key::Ins}, {"Del", "\x1b[3~", key::Del},
        {"PgUp", "\x1b[5~", key::PgUp}, {"PgDn", "\x1b[6~", key::PgDn},
        {"Shift-Tab", "\x1b[Z", key::ShiftTab},
        // Function keys: xterm F1-F4 (SS3), VT220 forms, Linux console F1-F5.
        {"F1 SS3", "\x1bOP", key::Fn(1)}, {"F2 SS3", "\x1bOQ", key::Fn(2)},
        {"F3 SS3", "\x1bOR", key::Fn(3)}, {"F4 SS3", "\x1bOS", key::Fn(4)},
        {"F1 11~", "\x1b[11~", key::Fn(1)}, {"F4 14~", "\x1b[14~", key::Fn(4)},
        {"F5", "\x1b[15~", key::Fn(5)}, {"F6", "\x1b[17~", key::Fn(6)},
        {"F7", "\x1b[18~", key::Fn(7)}, {"F8", "\x1b[19~", key::Fn(8)},
        {"F9", "\x1b[20~", key::Fn(9)}, {"F10", "\x1b[21~", key::Fn(10)},
        {"F11", "\x1b[23~", key::F11Scan}, {"F12", "\x1b[24~", key::F12Scan},
        {"F1 linux", "\x1b[[A", key::Fn(1)}, {"F2 linux", "\x1b[[B", key::Fn(2)},
        {"F3 linux", "\x1b[[C", key::Fn(3)}, {"F4 linux", "\x1b[[D", key::Fn(4)},
        {"F5 linux", "\x1b[[E", key::Fn(5)},
        // Ctrl-F1..F10 through the table (xterm modifier 5).
        {"Ctrl-F1", "\x1b[1;5P", key::CtrlFn(1)}, {"Ctrl-F2", "\x1b[1;5Q", key::CtrlFn(2)},
        {"Ctrl-F3", "\x1b[1;5R", key::CtrlFn(3)}, {"Ctrl-F4", "\x1b[1;5S", key::CtrlFn(4)},
        {"Ctrl-F5", "\x1b[15;5~", key::CtrlFn(5)}, {"Ctrl-F6", "\x1b[17;5~", key::CtrlFn(6)},
        {"Ctrl-F7", "\x1b[18;5~", key::CtrlFn(7)}, {"Ctrl-F8", "\x1b[19;5~", key::CtrlFn(8)},
        {"Ctrl-F9", "\x1b[20;5~", key::CtrlFn(9)}, {"Ctrl-F10", "\x1b[21;5~", key::CtrlFn(10)},
        // Alt-F1/F2 through the table, Alt-F3..F10 as scan codes 106..113.
        {"Alt-F1", "\x1b[1;3P", key::AltF1}, {"Alt-F2", "\x1b[1;3Q", key::AltF2},
        {"Alt-F3", "\x1b[1;3R", 106}, {"Alt-F4", "\x1b[1;3S", 107},
        {"Alt-F5", "\x1b[15;3~", 108}, {"Alt-F10", "\x1b[21;3~", 113},
        {"Alt-F1 Esc prefix", "\x1b\x1bOP", key::AltF1},
        {"Alt-F5 Esc prefix", "\x1b\x1b[15~", 108},
        // Shift-F1..F10 give 84..93: xterm, the SS3 modifier form, Linux console/rxvt.
        {"Shift-F1", "\x1b[1;2P", 84}, {"Shift-F2", "\x1b[1;2Q", 85},
        {"Shift-F3", "\x1b[1;2R", 86}, {"Shift-F4", "\x1b[1;2S", 87},
        {"Shift-F5", "\x1b[15;2~", 88}, {"Shift-F6", "\x1b[17;2~", 89},
        {"Shift-F7", "\x1b[18;2~", 90}, {"Shift-F8", "\x1b[19;2~", 91},
        {"Shift-F9", "\x1b[20;2~", 92}, {"Shift-F10", "\x1b[21;2~", 93},
        {"Shift-F1 SS3 2P", "\x1bO2P", 84},
        {"Shift-F3 linux", "\x1b[25~", 86}, {"Shift-F4 linux", "\x1b[26~", 87},
        {"Shift-F5 linux", "\x1b[28~", 88}, {"Shift-F10 linux", "\x1b[34~", 93},
        {"Shift-F11", "\x1b[23;2~", 0x87}, {"Ctrl-F12", "\x1b[24;5~", 0x8A},
        // Modified editing keys.
        {"Ctrl-PgUp", "\x1b[5;5~", key::CtrlPgUp}, {"Ctrl-PgDn", "\x1b[6;5~", key::CtrlPgDn},
        {"Ctrl-PgUp rxvt", "\x1b[5^", key::CtrlPgUp}, {"Ctrl-PgDn rxvt", "\x1b[6^", key::CtrlPgDn},
        {"Shift-Up is Up", "\x1b[1;2A", key::Up}, {"Shift-PgDn rxvt", "\x1b[6$", key::PgDn},
        {"Ctrl-Left", "\x1b[1;5D", 0x73}, {"Ctrl-Right", "\x1b[1;5C", 0x74},
        {"Ctrl-Home", "\x1b[1;5H", 0x77}, {"Ctrl-End", "\x1b[1;5F", 0x75},
        {"Alt-Up", "\x1b[1;3A", 0x98}, {"Ctrl-Alt-Up is Alt-Up", "\x1b[1;7A", 0x98},
        {"Ctrl-Del", "\x1b[3;5~", 0x93}, {"Alt-Ins", "\x1b[2;3~", 0xA2},
        // Alt with letters: Esc prefix, both cases; Alt-D through the table.
        {"Alt-Q", "\x1bq", 0x10}, {"Alt-P", "\x1bp", 0x19}, {"Alt-A", "\x1b" "a", 0x1E},
        {"Alt-L", "\x1bl", 0x26}, {"Alt-Z", "\x1bz", 0x2C}, {"Alt-M", "\x1bm", 0x32},
        {"Alt-I", "\x1bi", 23}, {"Alt-K", "\x1bk", 37}, {"Alt-U", "\x1bu", 22},
        {"Alt-B", "\x1b" "b", 48}, {"Alt-Shift-A", "\x1b" "A", 0x1E},
        {"Alt-D", "\x1b" "d", key::AltD}, {"Alt-Shift-D", "\x1b" "D", key::AltD},
        {"Alt-minus", "\x1b-", key::AltMinus}, {"Alt-equals", "\x1b=", key::AltEquals},
        {"Alt-1", "\x1b" "1", 0x78}, {"Alt-0", "\x1b" "0", 0x81},
        {"Alt-Backspace", "\x1b\x7f", 0x0E}, {"Alt-Enter", "\x1b\r", 0x1C},
        // Keypad in application mode.
        {"keypad Enter", "\x1bOM", 13}, {"keypad 5", "\x1bOu", '5'}, {"keypad minus", "\x1bOm", '-'},
    };
    return cases;
}

TEST(KeyDecoder, EveryKeyOfTheTableAndItsModifiedForms) {
    for (const Case& c : KeyCases()) {
        // Whole, then byte by byte as a slow line would deliver it: the same single key.
        EXPECT_EQ(Decode(c.bytes), std::vector<int>{c.code}) << c.name;
        KeyDecoder d;
        for (char b : c.bytes) d.Feed(static_cast<uint8_t>(b));
        d.Timeout();
        EXPECT_EQ(d.KeysQueued(), 1u) << c.name << " fed byte by byte";
        EXPECT_EQ(d.PopKey(), c.code) << c.name << " fed byte by byte";
    }
}

TEST(KeyDecoder, CompleteSequencesNeedNoTimeout) {
    // Only an Esc that might start a sequence waits for the quiet period.
    for (const Case& c : KeyCases()) {
        if (c.bytes == "\x1b[" || c.bytes == "\x1bO") continue;
        KeyDecoder d;
        d.Feed(c.bytes);
        EXPECT_TRUE(d.HasKey()) << c.name;
        EXPECT_FALSE(d.Pending()) << c.name;
    }
}

TEST(KeyDecoder, EscAloneAndEscPrefixesSettleOnTimeout) {
    KeyDecoder d;
    d.Feed(0x1B);
    EXPECT_TRUE(d.Pending());
    EXPECT_FALSE(d.HasKey());
    d.Timeout();
    EXPECT_FALSE(d.Pending());
    ASSERT_TRUE(d.HasKey());
    EXPECT_EQ(d.PopKey(), key::Esc);

    EXPECT_EQ(Decode("\x1b\x1b"), (std::vector<int>{27, 27}));
    EXPECT_EQ(Decode("\x1b["), std::vector<int>{0x1A});       // Alt-[
    EXPECT_EQ(Decode("\x1bO"), std::vector<int>{0x18});       // Alt-O
    EXPECT_EQ(Decode("\x1b\x1b["), (std::vector<int>{27, 0x1A}));
    // Esc then a letter typed later is two keys, not Alt.
    KeyDecoder late;
    late.Feed(0x1B);
    late.Timeout();
    late.Feed('x');
    EXPECT_EQ(late.PopKey(), 27);
    EXPECT_EQ(late.PopKey(), 'x');
}

TEST(KeyDecoder, UnknownAndBrokenSequencesNeverLeakLetters) {
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"\x1b[99~", {}},                 // unknown VT number
        {"\x1b[?1;2c", {}},               // a device attributes reply
        {"\x1b[<0;10;5M", {}},            // a mouse report
        {"\x1b[200~", {}},                // bracketed paste start
        {"\x1b[1;5", {}},                 // cut short, then quiet
        {"\x1b[1;5\x1b[A", {key::Up}},    // cut short by the next key
        {"\x1b[[Z", {}},                  // no such console key
        {"\x1bOZ", {}},
        {"\x1b\x01", {}},                 // Alt with a control code
        {std::string("\x1b[") + std::string(40, '1') + "~x", {'x'}},   // runaway sequence
        {std::string(1, '\0'), {}},
        {"a\x1b[Ab", {'a', key::Up, 'b'}},
    };
    for (const auto& [bytes, want] : cases) EXPECT_EQ(Decode(bytes), want) << bytes.substr(1);
}

TEST(KeyDecoder, Utf8BecomesCodePage437AndMetaIsAlt) {
    EXPECT_EQ(Decode("\xc3\xa9"), std::vector<int>{130});     // é
    EXPECT_EQ(Decode("\xc3\xbc"), std::vector<int>{129});     // ü
    EXPECT_EQ(Decode("\xe2\x95\x94"), std::vector<int>{201}); // ╔
    EXPECT_EQ(Decode("\xe2\x98\xba"), std::vector<int>{});    // ☺ must not become Ctrl-A
    EXPECT_EQ(Decode("\xf0\x9f\x98\x80"), std::vector<int>{}); // not in the code page
    EXPECT_EQ(Decode("\xc3"), std::vector<int>{});            // cut short
    EXPECT_EQ(Decode("\xa9z"), std::vector<int>{'z'});        // stray continuation byte
    // Without UTF-8 the 8th bit is meta: Alt-a, Alt-d.
    EXPECT_EQ(Decode("\xe1", true, false), std::vector<int>{0x1E});
    EXPECT_EQ(Decode("\xe4", true, false), std::vector<int>{key::AltD});
}

// A UTF-8 terminal under a locale that is not UTF-8 (LANG=C): the characters it sends
// are still characters, never Alt keys; what code page 437 lacks is dropped and counted.
TEST(KeyDecoder, Utf8IsReadWhateverTheLocaleSays) {
    struct Case { const char* bytes; std::vector<int> keys; int unmapped; };
    const Case cases[] = {
        {"\xc3\xa4", {132}, 0},                 // ä, not Alt-C and "."
        {"\xc3\xa9", {130}, 0},                 // é
        {"\xc3\xb1", {164}, 0},                 // ñ
        {"\xc3\x9f", {225}, 0},                 // ß
        {"\xc2\xb0", {248}, 0},                 // °
        {"a\xc3\xa4" "b", {'a', 132, 'b'}, 0},
        {"\xc5\x93", {}, 1},                    // œ: not in the code page
        {"\xe2\x82\xac", {}, 1},               // €
        {"\xf0\x9f\x98\x80x", {'x'}, 1},      // an emoji
        {"\xe2\x98\xba", {}, 1},               // ☺ would be Ctrl-A: dropped
        {"\xe1" "b", {0x1E, 'b'}, 0},           // not UTF-8: meta Alt-a, then b
    };
    for (bool utf8 : {false, true}) {
        for (const Case& c : cases) {
            if (utf8 && std::string(c.bytes) == "\xe1" "b") continue;   // meta is for non-UTF-8 only
            KeyDecoder d(utf8);
            d.Feed(c.bytes);
            d.Timeout();
            std::vector<int> got;
            while (d.HasKey()) got.push_back(d.PopKey());
            EXPECT_EQ(got, c.keys) << c.bytes << (utf8 ? " (UTF-8 locale)" : " (C locale)");
            EXPECT_EQ(d.TakeUnmapped(), c.unmapped) << c.bytes;
        }
    }
}

TEST(KeyDecoder, ShiftF1AndAltF10ShareCodesWithLetters) {
    // What the commands rely on: Shift-F1 is "T", Alt-F10 is "q", Alt-I is Ctrl-W.
    EXPECT_EQ(Decode("\x1b[1;2P"), std::vector<int>{'T'});
    EXPECT_EQ(Decode("\x1b[21;3~"), std::vector<int>{'q'});
    EXPECT_EQ(Decode("\x1bi"), std::vector<int>{key::CtrlW});
    EXPECT_NE(Decode("\x1b" "d"), std::vector<int>{32});
}

TEST(Cp437, RoundTripsAndLookAlikes) {
    for (int c = 1; c < 256; ++c) {
        char32_t u = Cp437ToUnicode(static_cast<uint8_t>(c));
        EXPECT_EQ(Cp437FromUnicode(u), c) << c;
        char a = Cp437ToAscii(static_cast<uint8_t>(c));
        EXPECT_TRUE(a >= 32 && a < 127) << c;
    }
    EXPECT_EQ(Cp437ToUnicode(1), U'☺');
    EXPECT_EQ(Cp437ToUnicode(201), U'╔');
    EXPECT_EQ(Cp437ToUnicode(177), U'▒');
    EXPECT_EQ(Cp437ToUnicode(127), U'⌂');
    EXPECT_EQ(Cp437ToAscii(201), '+');
    EXPECT_EQ(Cp437ToAscii(205), '-');
    EXPECT_EQ(Cp437ToAscii(186), '|');
    EXPECT_EQ(Cp437ToAscii(130), 'e');
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// The Esc timeout: a cursor key whose bytes come 60 ms apart (ssh) is still Up with the
// default 100 ms and with ESCDELAY=200; a lone Esc still arrives once the time is up.
TEST(KeyDecoder, EscDelayJoinsASplitSequence) {
    EXPECT_EQ(KeyDecoder::EscDelayFrom(nullptr), 100);
    EXPECT_EQ(KeyDecoder::EscDelayFrom(""), 100);
    EXPECT_EQ(KeyDecoder::EscDelayFrom("200"), 200);
    EXPECT_EQ(KeyDecoder::EscDelayFrom("0"), 0);
    EXPECT_EQ(KeyDecoder::EscDelayFrom("25ms"), 100);
    EXPECT_EQ(KeyDecoder::EscDelayFrom("99999999999"), 100);

    for (const char* escDelay : {static_cast<const char*>(nullptr), "200"}) {
        KeyDecoder d;
        d.escDelayMs = KeyDecoder::EscDelayFrom(escDelay);
        const uint64_t t0 = 1000;
        d.Feed("\x1b", t0);
        EXPECT_EQ(d.MsToSettle(t0 + 10), d.escDelayMs - 10);
        d.Settle(t0 + 60);
        EXPECT_FALSE(d.HasKey());
        d.Feed("[A", t0 + 60);
        ASSERT_TRUE(d.HasKey());
        EXPECT_EQ(d.PopKey(), key::Up);
        EXPECT_FALSE(d.HasKey());
        EXPECT_EQ(d.MsToSettle(t0 + 60), -1);

        d.Feed("\x1b", t0 + 1000);
        d.Settle(t0 + 1000 + static_cast<uint64_t>(d.escDelayMs) - 1);
        EXPECT_FALSE(d.HasKey());
        d.Settle(t0 + 1000 + static_cast<uint64_t>(d.escDelayMs));
        ASSERT_TRUE(d.HasKey());
        EXPECT_EQ(d.PopKey(), key::Esc);
    }
}

}  // namespace
}  // namespace kav
