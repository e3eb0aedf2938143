// Real6, the 145-byte entry record, the data file, the active test and the PBS/BWC prefix.
#include <cmath>

#include "logdb_fixture.h"

namespace kav {
namespace {

// The size is passed on because the bytes may hold zeros, at which a plain C string would end.
std::string Raw(const Real6& r) { return std::string(reinterpret_cast<const char*>(r.data()), r.size()); }
// Needs at least six characters in s. The literals handed to it give their length for the same
// reason: they contain zero bytes.
Real6 FromRaw(const std::string& s) {
    Real6 r{};
    for (size_t i = 0; i < 6; ++i) r[i] = static_cast<uint8_t>(s[i]);
    return r;
}

// Byte 0 is the exponent, biased by 129, bytes 1 to 5 hold the fraction with the lowest byte
// first, and the top bit of byte 5 is the sign. 5.0 is 1.25 * 2^2: the exponent is 129 + 2 = 0x83,
// and the fraction 0.25 gives 0x20 in byte 5. -5.0 differs only in the sign bit, 0xA0.
TEST(Real6, KnownValuesEncodeAndDecode) {
    struct Case { double v; std::string bytes; };
    const Case cases[] = {
        {10000.0, std::string("\x8E\x00\x00\x00\x40\x1C", 6)},
        {5.0, std::string("\x83\x00\x00\x00\x00\x20", 6)},
        {9580.0, std::string("\x8E\x00\x00\x00\xB0\x15", 6)},
        {1.0, std::string("\x81\x00\x00\x00\x00\x00", 6)},
        {-5.0, std::string("\x83\x00\x00\x00\x00\xA0", 6)},
        {0.0, std::string(6, '\0')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Raw(EncodeReal6(c.v)), c.bytes) << c.v;
        // Exact comparison is possible because each of these values fits the 39 fraction bits.
        EXPECT_EQ(DecodeReal6(FromRaw(c.bytes)), c.v) << c.v;
    }
}

TEST(Real6, EveryTwoDecimalFrequencySurvives) {
    int bad = 0;
    // Runs from 0.00 to 30000.00 in steps of 0.01. Misses are counted and checked once after the
    // loop, so that a broken conversion gives one failure and not millions.
    for (long hundredths = 0; hundredths <= 3000000; ++hundredths) {
        double f = hundredths / 100.0;
        double back = DecodeReal6(EncodeReal6(f));
        // Near 30000 neighbouring values lie 2^-25 apart, about 3e-8, so the limit of 1e-6 leaves
        // room for the rounding but not for a lost byte of any weight.
        if (std::llround(back * 100.0) != hundredths || std::fabs(back - f) > 1e-6) ++bad;
    }
    EXPECT_EQ(bad, 0);
}

TEST(Real6, NegativeNumbersKeepTheirSignAndSize) {
    for (double v : {-0.01, -1.5, -150.0, -9580.25, -30000.0}) {
        Real6 r = EncodeReal6(v);
        EXPECT_TRUE(r[5] & 0x80) << v;
        // Values such as -0.01 have no exact binary form. Rounding to 39 fraction bits costs at
        // most about 1e-12 of the value, hence a relative tolerance.
        EXPECT_NEAR(DecodeReal6(r), v, std::fabs(v) * 1e-11) << v;
        EXPECT_EQ(EncodeReal6(-v)[5] & 0x80, 0) << v;
    }
}

// An exponent byte of 0 alone decides: neither fraction bytes nor a lone sign bit may turn the
// result into another number.
TEST(Real6, ZeroExponentIsZeroWhateverFollows) {
    EXPECT_EQ(DecodeReal6(FromRaw(std::string("\x00\xFF\x12\x34\x56\xFF", 6))), 0.0);
    EXPECT_EQ(DecodeReal6(FromRaw(std::string("\x00\x00\x00\x00\x00\x80", 6))), 0.0);
}

TEST(Real6, RoundsToTheNearestAndStaysInRange) {
    // 1 + 2^-40 lies halfway below the next value; 1 + 3 * 2^-41 rounds up to 1 + 2^-39.
    EXPECT_EQ(DecodeReal6(EncodeReal6(1.0 + std::ldexp(3.0, -41))), 1.0 + std::ldexp(1.0, -39));
    // 2^-42 is an eighth of the step 2^-39 between neighbouring values at 1, so it is rounded
    // away.
    EXPECT_EQ(DecodeReal6(EncodeReal6(1.0 + std::ldexp(1.0, -42))), 1.0);
    // A mantissa that rounds up to 2 carries into the exponent.
    EXPECT_EQ(DecodeReal6(EncodeReal6(2.0 - std::ldexp(1.0, -45))), 2.0);
    // Exponent bytes 1 to 255 reach from about 3e-39 to 1.7e38. Values beyond either end must not
    // wrap round into an ordinary exponent, and a NaN is stored as zero.
    EXPECT_EQ(EncodeReal6(1e-60)[0], 0);               // too small: zero
    EXPECT_EQ(EncodeReal6(1e60)[0], 255);              // too large: the largest value
    EXPECT_EQ(EncodeReal6(std::nan(""))[0], 0);
}

class EntryTest : public LogdbTest {};

// Date 261222, Start 1300, End 1400, 9580.00 kHz, the three texts and the four codes.
const std::string kEntryBytes = std::string("\x06" "261222", 7) + std::string("\x04" "1300", 5) +
                                std::string("\x04" "1400", 5) + std::string("\x8E\x00\x00\x00\xB0\x15", 6) +
                                std::string("\x06" "R.Bras", 7) + std::string(13, '\0') +
                                std::string("\x08" "Brasilia", 9) + std::string(19, '\0') +
                                std::string("\x04" "test", 5) + std::string(65, '\0') +
                                std::string("\x04\x02\x02\x01", 4);

// The same entry as kEntryBytes, field by field. The two must be changed together, since the tests
// compare one with the other.
LogEntry KnownEntry() {
    LogEntry e;
    e.date = "261222";
    e.start = "1300";
    e.end = "1400";
    e.frequency = 9580.0;
    e.stationId = "R.Bras";
    e.location = "Brasilia";
    e.comment = "test";
    e.mode = 4;
    e.bw = 2;
    e.agc = 2;
    e.attn = 1;
    return e;
}

// Writes record 2 of a log that has no record 1 yet. Records count from 1, so this one starts at
// byte 145 and the file grows to 2 * 145 = 290 bytes.
TEST_F(EntryTest, WrittenEntryHasTheRecordLayout) {
    // Fields with their length bytes: 7 + 5 + 5 + 6 + 20 + 28 + 70 + 4 = 145. A miscounted filler
    // in the literal stops the test here.
    ASSERT_EQ(kEntryBytes.size(), 145u);
    ASSERT_EQ(OpenLogData(*k, 3), 0);
    WriteLogEntry(*k, KnownEntry(), 2);
    CloseLogData(*k);
    std::string file = Bytes("LOG03.DAT");
    ASSERT_EQ(file.size(), 290u);
    EXPECT_EQ(file.substr(145), kEntryBytes);
}

// The record is put there by hand and not by WriteLogEntry, so that a mistake made alike in
// writing and reading cannot cancel itself out.
TEST_F(EntryTest, HandMadeRecordReadsBack) {
    Put("LOG03.DAT", kEntryBytes);
    ASSERT_EQ(OpenLogData(*k, 3), 0);
    LogEntry e = ReadLogEntry(*k, 1);
    LogEntry want = KnownEntry();
    EXPECT_EQ(e.date, want.date);
    EXPECT_EQ(e.start, want.start);
    EXPECT_EQ(e.end, want.end);
    EXPECT_EQ(e.frequency, 9580.0);
    EXPECT_EQ(e.stationId, want.stationId);
    EXPECT_EQ(e.location, want.location);
    EXPECT_EQ(e.comment, want.comment);
    EXPECT_EQ(e.mode, 4);
    EXPECT_EQ(e.bw, 2);
    EXPECT_EQ(e.agc, 2);
    EXPECT_EQ(e.attn, 1);
}

// The entry has to carry the raw record along: the bytes changed below belong to no visible text
// or number, yet they must come out again.
TEST_F(EntryTest, BytesBehindTheTextsSurviveARewrite) {
    std::string rec = kEntryBytes;
    // The station ID field starts at byte 23 with its length 6, the text takes 24 to 29, and 30 to
    // 42 are spare.
    for (int i = 30; i < 43; ++i) rec[i] = 'x';        // behind the station ID
    rec[71] = 2;                                        // comment "te", "st" behind it
    rec[0] = 200;                                       // a length larger than the field
    // The frequency reads as 0.0, for which EncodeReal6 would give six zero bytes. The comparison
    // below still expects the garbage, so a rewrite must not simply encode the number again.
    rec[17] = 0; rec[18] = 0x55;                        // zero exponent with garbage
    LogEntry e = EntryFromBytes(reinterpret_cast<const uint8_t*>(rec.data()));
    EXPECT_EQ(e.date, "261222");                        // the field, not beyond it
    EXPECT_EQ(e.comment, "te");
    EXPECT_EQ(e.frequency, 0.0);
    EntryBytes back = EntryToBytes(e);
    std::string out(reinterpret_cast<const char*>(back.data()), back.size());
    out[0] = static_cast<char>(200);                    // the one byte that had to change
    EXPECT_EQ(out, rec);

    // Shortening a text keeps the old characters behind the new length; a long text is cut.
    e.stationId = "DW";
    e.location = std::string(40, 'L');
    back = EntryToBytes(e);
    EXPECT_EQ(back[23], 2);
    // "DW" replaces only the first two characters of "R.Bras", the rest stays in place.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&back[24]), 5), "DWBra");
    // The location field is 28 bytes from byte 43, one for the length and 27 for text, so 40
    // letters are cut to 27 and byte 71 stays the comment's length.
    EXPECT_EQ(back[43], 27);
    EXPECT_EQ(back[71], 2);                              // the comment did not spill over
}

TEST_F(EntryTest, DataFileNames) {
    struct Case { const char* prefix; int log; const char* name; };
    const Case cases[] = {{"LOG", 7, "LOG07.DAT"}, {"LOG", 12, "LOG12.DAT"}, {"LOG", 84, "LOG84.DAT"},
                          {"REC", 1, "REC01.DAT"}, {"TIME", 9, "TIME09.DAT"}, {"STAT", 10, "STAT10.DAT"}};
    for (const Case& c : cases) EXPECT_EQ(DataFileName(c.prefix, c.log), c.name);
}

TEST_F(EntryTest, MissingDataFileIsCreatedEmpty) {
    k->db.cat.measureStatistics = 0;
    EXPECT_EQ(OpenLogData(*k, 5), 0);
    EXPECT_EQ(Size("LOG05.DAT"), 0);
    EXPECT_FALSE(Exists("STAT05.DAT"));   // created only with statistics measured
    CloseLogData(*k);
    // The setting is looked at when the log is opened. Another log number is used, so nothing left
    // by the first half can satisfy the check.
    k->db.cat.measureStatistics = 1;
    EXPECT_EQ(OpenLogData(*k, 6), 0);
    EXPECT_TRUE(Exists("STAT06.DAT"));
}

// The hook counts each attempt and lets it fail with error 5. The keys are queued beforehand
// because OpenLogData asks for them while it runs: Space tries again, Esc gives up.
TEST_F(EntryTest, OpenErrorRetriesUntilEsc) {
    int tries = 0;
    host->files.inject = [&](FileOp op, const std::string& name) {
        return op == FileOp::Open && name == "LOG05.DAT" ? (++tries, 5) : 0;
    };
    host->Key(key::Space);
    host->Key(key::Esc);
    // The first 5 is the log number, the second the injected error code that comes back.
    EXPECT_EQ(OpenLogData(*k, 5), 5);
    EXPECT_EQ(tries, 2);
    EXPECT_FALSE(k->db.data.IsOpen());
    EXPECT_NE(ScreenText().find("File access denied"), std::string::npos);
}

// The file holds one record and record 5 is asked for. The failure is reported once, with no Esc
// offered, and the caller still gets a usable entry: date and receiver settings filled in, times
// empty.
TEST_F(EntryTest, ReadingBehindTheEndGivesAnEntryForNow) {
    Put("LOG01.DAT", kEntryBytes);
    ASSERT_EQ(OpenLogData(*k, 1), 0);
    k->rx.mode = 2;
    k->rx.bandwidth = 1;
    k->rx.agc = 0;
    k->rx.attenuator = 1;
    k->rx.frequency = 6000.0;
    AnswerReports(1);
    LogEntry e = ReadLogEntry(*k, 5);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_NE(ScreenText().find("Error # 100 Disk Error"), std::string::npos);
    EXPECT_EQ(ScreenText().find("<ESC>"), std::string::npos);
    EXPECT_EQ(e.date, "261222");
    EXPECT_EQ(e.start, "");
    EXPECT_EQ(e.end, "");
    // The receiver stands at 6000.0, but its frequency is not taken over, unlike in
    // NewEntryFromReceiver.
    EXPECT_EQ(e.frequency, 0.0);
    EXPECT_EQ(e.mode, 2);
    EXPECT_EQ(e.bw, 1);
    EXPECT_EQ(e.agc, 0);
    EXPECT_EQ(e.attn, 1);
}

TEST_F(EntryTest, NewEntryFromReceiverTakesClockAndSettings) {
    k->rx.frequency = 9580.0;
    k->rx.mode = 3;
    LogEntry e = NewEntryFromReceiver(*k);
    EXPECT_EQ(e.date, "261222");
    EXPECT_EQ(e.start, "1234");
    EXPECT_EQ(e.end, "1234");
    EXPECT_EQ(e.frequency, 9580.0);
    EXPECT_EQ(e.mode, 3);
    EXPECT_TRUE(e.stationId.empty() && e.location.empty() && e.comment.empty());
}

// A text that is not wholly a number leaves its side open: -1 for the start, 9999 for the end.
// "12a0" is not read as 12. Leading blanks are accepted, a blank inside is not, and 2400 passes
// unchanged.
TEST(EntryTimesTest, TextsToNumbers) {
    struct Case { const char* start; const char* end; int s; int e; };
    const Case cases[] = {{"1300", "1400", 1300, 1400}, {"", "", -1, 9999}, {"0930", "12a0", 930, 9999},
                          {"  15", "0000", 15, 0}, {"-", "+", -1, 9999}, {"13 0", "2400", -1, 2400}};
    for (const Case& c : cases) {
        LogEntry e;
        e.start = c.start;
        e.end = c.end;
        EXPECT_EQ(EntryTimes(e).start, c.s) << c.start;
        EXPECT_EQ(EntryTimes(e).end, c.e) << c.end;
    }
}

// Both limits belong to the interval. A start later than the end runs over midnight: 2200 to 200
// covers 2330 and 100, but not 300 or 2100. An end of 9999 makes the entry active at any time,
// even at 0 with a start of 1300.
TEST(EntryIsActiveTest, ActiveTimes) {
    struct Case { int start, end, now; bool active; };
    const Case cases[] = {
        {2200, 200, 2330, true},  {2200, 200, 100, true},   {2200, 200, 300, false},
        {2200, 200, 2100, false}, {1300, 9999, 0, true},    {1300, 9999, 1259, true},
        {-1, 600, 0, true},       {-1, 600, 600, true},     {-1, 600, 601, false},
        {0, 2359, 0, true},       {0, 2359, 2359, true},    {1200, 1200, 1200, true},
        {1200, 1200, 1201, false}, {1200, 1200, 1159, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryIsActive(c.start, c.end, c.now), c.active) << c.start << "-" << c.end << " at " << c.now;
}

// The prefix is 15 characters: the tag, four digits, a slash, a sign with four digits and a blank.
// If any part is unreadable the whole is ignored, so "B/P=2x00/-0150 " does not yield -150 either.
// The defaults then follow the entry's bw: 5500 for 2, 2200 for 1 and 0, with pbs 0.
TEST(PbsBwcTest, ReadingThePrefix) {
    struct Case { const char* comment; int bw; int bwc; int pbs; };
    const Case cases[] = {
        {"B/P=2000/-0150 old text", 1, 2000, -150},
        {"B/P=4400/+0300 ", 2, 4400, 300},
        {"old text", 2, 5500, 0},
        {"old text", 1, 2200, 0},
        {"b/p=2000/-0150 ", 0, 2200, 0},      // the tag must match exactly
        {"B/P=20", 2, 5500, 0},               // cut short: as if there were none
        {"B/P=2x00/-0150 ", 1, 2200, 0},      // digits that cannot be read
    };
    for (const Case& c : cases) {
        LogEntry e;
        e.comment = c.comment;
        e.bw = static_cast<uint8_t>(c.bw);
        PbsBwc v = ReadPbsBwc(e);
        EXPECT_EQ(v.bwc, c.bwc) << c.comment;
        EXPECT_EQ(v.pbs, c.pbs) << c.comment;
    }
}

// A prefix is written only when the values differ from the nominal ones for the entry's bw. 2200
// with bw 1 is nominal, but a pbs of 50 alone is enough to need "B/P=2200/+0050 ".
TEST_F(EntryTest, WritingThePrefix) {
    struct Case { int type, setting, mode, bw, bwc, pbs; const char* before; const char* after; };
    const Case cases[] = {
        {535, 3, 4, 2, 5500, 0, "B/P=2000/-0150 old text", "old text"},        // nominal: prefix removed
        {535, 3, 4, 1, 2000, -150, "old text", "B/P=2000/-0150 old text"},
        {535, 3, 2, 1, 2200, 0, "B/P=3000/+0100 x", "x"},
        {535, 3, 2, 1, 2200, 50, "x", "B/P=2200/+0050 x"},
        {525, 3, 4, 1, 2000, -150, "old text", "old text"},                   // NRD-525: untouched
        {535, 0, 4, 1, 2000, -150, "old text", "old text"},                   // Never
        {535, 1, 4, 1, 2000, -150, "old text", "old text"},                   // RTTY only
        {535, 1, 0, 1, 2000, -150, "t", "B/P=2000/-0150 t"},
        {535, 2, 4, 1, 2000, -150, "old text", "old text"},                   // not in AM
        {535, 2, 2, 1, 2000, -150, "t", "B/P=2000/-0150 t"},
    };
    // Every row sets all the receiver and catalogue values it depends on, as k is shared by the
    // rows. The mode comes from the receiver, bw from the entry.
    for (const Case& c : cases) {
        k->config.type = c.type;
        k->db.cat.saveBwcPbsMode = static_cast<int16_t>(c.setting);
        k->rx.mode = static_cast<uint8_t>(c.mode);
        k->rx.bwc = static_cast<int16_t>(c.bwc);
        k->rx.pbs = static_cast<int16_t>(c.pbs);
        LogEntry e;
        e.bw = static_cast<uint8_t>(c.bw);
        e.comment = c.before;
        WritePbsBwc(*k, e);
        EXPECT_EQ(e.comment, c.after) << c.before << " setting " << c.setting;
    }
}

// The comment field holds 69 characters. The prefix takes 15, which leaves 69 - 15 = 54, and the
// last 15 characters of the old text are lost.
TEST_F(EntryTest, PrefixKeepsOnlyFiftyFourCharactersOfALongComment) {
    k->config.type = 535;
    k->db.cat.saveBwcPbsMode = 3;
    k->rx.bwc = 2000;
    k->rx.pbs = -150;
    LogEntry e;
    e.bw = 1;
    std::string long69;
    // Running letters instead of one repeated character show a text that is shifted or cut at the
    // wrong end.
    for (int i = 0; i < 69; ++i) long69 += static_cast<char>('a' + i % 26);
    e.comment = long69;
    WritePbsBwc(*k, e);
    EXPECT_EQ(e.comment, "B/P=2000/-0150 " + long69.substr(0, 54));
    EXPECT_EQ(e.comment.size(), 69u);
}

}  // namespace
}  // namespace kav
