#include <gtest/gtest.h>

#include <unistd.h>

#include "kav.h"
#include "shell/keys.h"
#include "console/console.h"
#include "platform/test_host.h"
#include "shell/config.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

TEST(PrinterSequence, ParsesCodesAndRefusesBadLines) {
    struct Case { const char* line; bool valid; std::string codes; };
    const Case cases[] = {
        {"27 103", true, std::string("\x1b\x67", 2)},
        {"27 80", true, std::string("\x1b\x50", 2)},
        {"27  15", true, std::string("\x1b\x00\x0f", 3)},   // two blanks append a 0
        {"27 0", true, std::string("\x1b", 1)},             // a trailing 0 is dropped
        {"15", true, std::string("\x0f", 1)},
        {"", true, ""},
        {"27 x", false, ""},
        {"300", false, ""},
        {"27,15", false, ""},
    };
    for (const auto& c : cases) {
        auto got = ParsePrinterSequence(c.line);
        EXPECT_EQ(got.has_value(), c.valid) << c.line;
        if (got) {
            EXPECT_EQ(*got, c.codes) << c.line;
        }
    }
}

TEST(ConfigFile, LayoutIsExact) {
    SystemConfig c;
    c.port = 2;
    c.type = 525;
    c.kiwa = true;
    c.gmtOffset = -5;
    c.compressedSeq = "\x1bg";
    c.normalSeq = "\x1bP";
    c.port2 = 1;
    c.type2 = 535;
    ConfigBytes b = EncodeConfig(c);
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[1], 0x0D);   // 525 = 0x020D, little-endian
    EXPECT_EQ(b[2], 0x02);
    EXPECT_EQ(b[3], 1);
    EXPECT_EQ(b[4], 0xFB);   // -5
    EXPECT_EQ(b[5], 0xFF);
    EXPECT_EQ(b[6], 2);
    EXPECT_EQ(b[7], 0x1B);
    EXPECT_EQ(b[8], 'g');
    EXPECT_EQ(b[262], 2);
    EXPECT_EQ(b[264], 'P');
    EXPECT_EQ(b[518], 1);
    EXPECT_EQ(b[519], 0x17);   // 535 = 0x0217
    EXPECT_EQ(b[520], 0x02);
    for (int i = 521; i < kConfigSize; ++i) EXPECT_EQ(b[i], 0) << i;

    auto back = DecodeConfig(b.data(), b.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->port, 2);
    EXPECT_EQ(back->type, 525);
    EXPECT_TRUE(back->kiwa);
    EXPECT_EQ(back->gmtOffset, -5);
    EXPECT_EQ(back->compressedSeq, "\x1bg");
    EXPECT_EQ(back->normalSeq, "\x1bP");
    EXPECT_EQ(back->port2, 1);
    EXPECT_EQ(back->type2, 535);
}

TEST(ConfigFile, UnusableFilesAreRefused) {
    SystemConfig good;
    good.type = 535;
    good.type2 = 535;
    ConfigBytes b = EncodeConfig(good);
    EXPECT_TRUE(DecodeConfig(b.data(), b.size()));
    EXPECT_FALSE(DecodeConfig(b.data(), b.size() - 1));   // short
    ConfigBytes badPort = b;
    badPort[0] = 3;
    EXPECT_FALSE(DecodeConfig(badPort.data(), badPort.size()));
    ConfigBytes badType = b;
    badType[1] = 0x18;   // 536
    EXPECT_FALSE(DecodeConfig(badType.data(), badType.size()));
    ConfigBytes badSecond = b;
    badSecond[518] = 7;
    EXPECT_FALSE(DecodeConfig(badSecond.data(), badSecond.size()));
}

TEST(GmtClock, DateRollsWithTheOffset) {
    struct Case {
        int y, mo, d, h, mi, s, offset;
        const char *year, *month, *day, *time;
    };
    const Case cases[] = {
        {2026, 12, 22, 10, 47, 5, 0, "26", "12", "22", "104705"},
        {2026, 12, 22, 10, 47, 5, 6, "26", "12", "22", "164705"},
        {2026, 12, 31, 20, 30, 0, 6, "27", "01", "01", "023000"},   // new year
        {2028, 2, 28, 20, 30, 0, 6, "28", "02", "29", "023000"},    // leap year
        {2027, 2, 28, 20, 30, 0, 6, "27", "03", "01", "023000"},
        {2026, 4, 30, 23, 0, 0, 1, "26", "05", "01", "000000"},
        // East of Greenwich: GMT is behind the PC clock, on the same day...
        {2026, 12, 22, 10, 0, 0, -9, "26", "12", "22", "010000"},
        // ...or on the day before when it wraps below midnight.
        {2026, 1, 1, 2, 15, 0, -9, "25", "12", "31", "171500"},
        {2024, 3, 1, 3, 0, 0, -5, "24", "02", "29", "220000"},
    };
    for (const auto& c : cases) {
        GmtTexts t = GmtFromLocal(c.y, c.mo, c.d, c.h, c.mi, c.s, c.offset);
        EXPECT_EQ(t.year, c.year) << c.y << "-" << c.mo << "-" << c.d << " " << c.h << " " << c.offset;
        EXPECT_EQ(t.month, c.month) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(t.day, c.day) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(t.time, c.time) << c.h << " " << c.offset;
    }
}

TEST(GmtClock, RefreshesOnlyWhenTheSecondChanges) {
    test::TempDir dir;
    HostSettings hs;
    hs.dataDir = dir.path();
    TestHost host(hs, {2026, 12, 22, 10, 0, 0, 0});
    Kav k(host);
    k.shell.gmtCorrection = 6;
    GmtClock(k, false);
    EXPECT_EQ(k.shell.time, "160000");
    k.shell.time = "changed";
    host.Advance(500);
    GmtClock(k, false);   // same second: texts left alone
    EXPECT_EQ(k.shell.time, "changed");
    GmtClock(k, true);
    EXPECT_EQ(k.shell.time, "160000");
    host.Advance(600);
    GmtClock(k, false);
    EXPECT_EQ(k.shell.time, "160001");
}

// One CONFIG.DAT read from a folder, for the clock and the reconfiguration tests.
struct ConfigFolder {
    test::TempDir dir;
    HostSettings Settings() const {
        HostSettings hs;
        hs.dataDir = dir.path();
        return hs;
    }
    void Write(const SystemConfig& c) const {
        ConfigBytes b = EncodeConfig(c);
        test::WriteFileBytes(dir.File("CONFIG.DAT"), std::string(b.begin(), b.end()));
    }
    std::string Bytes() const { return test::ReadFileBytes(dir.File("CONFIG.DAT")); }
};

// The clock follows the system's UTC: a CONFIG.DAT written in a Berlin winter (offset -1)
// shows GMT right in January, in July and through the night the clocks go forward.
TEST(GmtClock, FollowsUtcThroughSummerTime) {
    ConfigFolder f;
    SystemConfig c;
    c.gmtOffset = -1;
    f.Write(c);
    TestHost host(f.Settings());
    host.timeZone = "Europe/Berlin";
    Kav k(host);
    ASSERT_TRUE(LoadConfig(k, true));
    EXPECT_EQ(k.config.gmtOffset, -1);

    struct Case { DateTime local; const char *date, *time; };
    const Case cases[] = {
        {{2027, 1, 15, 12, 0, 0, 0}, "270115", "110000"},
        {{2027, 7, 15, 12, 0, 0, 0}, "270715", "100000"},
        {{2027, 1, 1, 0, 30, 0, 0}, "261231", "233000"},   // still the old year at GMT
        {{2027, 7, 1, 1, 30, 0, 0}, "270630", "233000"},
    };
    for (const Case& t : cases) {
        host.SetTime(t.local);
        GmtClock(k, true);
        EXPECT_EQ(k.shell.year + k.shell.month + k.shell.day, t.date) << t.date;
        EXPECT_EQ(k.shell.time, t.time) << t.date;
    }

    // 28 March 2027: at 01:00 GMT the local clock jumps from 02:00 to 03:00.
    host.SetUtcTime({2027, 3, 28, 0, 59, 58, 0});
    EXPECT_EQ(host.Now().hour, 1);
    for (const char* want : {"005958", "005959", "010000", "010001"}) {
        GmtClock(k, false);
        EXPECT_EQ(k.shell.time, want);
        host.Advance(1000);
    }
    EXPECT_EQ(host.Now().hour, 3);
}

// The correction is kept in CLOCK.CFG and read at start.
TEST(GmtClock, TheCorrectionComesFromTheClockFile) {
    ConfigFolder f;
    f.Write(SystemConfig{});
    test::WriteFileBytes(f.dir.File("CLOCK.CFG"), "gmt-correction-hours=-2\n");
    TestHost host(f.Settings(), {2026, 12, 22, 10, 0, 0, 0});
    Kav k(host);
    LoadConfig(k, true);
    EXPECT_EQ(k.shell.gmtCorrection, -2);
    GmtClock(k, true);
    EXPECT_EQ(k.shell.time, "080000");
}

// O -> C on a set-up with everything filled in: an NRD-525 with KIWA on COM2, printer
// codes, a second receiver. The test host's clock is on UTC.
struct Reconfigure : ::testing::Test {
    ConfigFolder f;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
    std::string before;
    void SetUp() override {
        SystemConfig c;
        c.port = 2;
        c.type = 525;
        c.kiwa = true;
        c.gmtOffset = 0;
        c.compressedSeq = std::string("\x1b\x0f", 2);
        c.normalSeq = std::string("\x1b\x12\x00\x07", 4);
        c.port2 = 1;
        c.type2 = 535;
        f.Write(c);
        before = f.Bytes();
        host = std::make_unique<TestHost>(f.Settings(), DateTime{2026, 12, 22, 14, 20, 0, 0});
        k = std::make_unique<Kav>(*host);
        ASSERT_TRUE(LoadConfig(*k, true));
    }
    bool Run(const std::string& keys) {
        host->Type(keys);
        const bool changed = LoadConfig(*k, false);
        EXPECT_EQ(host->KeysLeft(), 0u) << keys;
        return changed;
    }
    bool OnScreen(const std::string& text) const {
        for (int r = 1; r <= kScreenRows; ++r)
            if (host->screen.RowText(r).find(text) != std::string::npos) return true;
        return false;
    }
};

// The questions in turn: port, type, KIWA, GMT hour, the two printer lines, the second
// receiver, its port and type. Esc at any of them gives up: the file stays as it was,
// byte for byte, and so does the set-up in memory.
TEST_F(Reconfigure, EscAtAnyQuestionKeepsTheFile) {
    const SystemConfig was = k->config;
    for (size_t answered = 0; answered <= 8; ++answered) {
        const std::string keys(answered, '\r');
        EXPECT_FALSE(Run(keys + "\x1b")) << keys.size();
        EXPECT_EQ(f.Bytes(), before) << "Esc after " << keys.size() << " answers";
        EXPECT_EQ(EncodeConfig(k->config), EncodeConfig(was));
    }
}

// Every question offers what is set: Enter through all of them writes the same file.
TEST_F(Reconfigure, EnterThroughEveryQuestionKeepsTheFile) {
    EXPECT_TRUE(Run("\r\r\r\r\r\r\r\r\r"));
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_TRUE(OnScreen("use: 27 80."));                  // the normal print example
    EXPECT_FALSE(OnScreen("80.  Some Epson printers"));
    EXPECT_NE(::access(f.dir.File("CLOCK.CFG").c_str(), F_OK), 0);   // no correction, no file
}

// The GMT hour is 0 to 23: 24 and 99 are asked again; an hour other than the system's UTC
// hour is kept as a correction, and CONFIG.DAT gets the offset from the local clock.
TEST_F(Reconfigure, TheGmtHourIsChecked) {
    EXPECT_TRUE(Run("\r\r\r24\r99\r15\r\r\r\r\r\r"));
    auto c = DecodeConfig(reinterpret_cast<const uint8_t*>(f.Bytes().data()), f.Bytes().size());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->gmtOffset, 1);   // 15 at a PC clock of 14
    EXPECT_EQ(c->compressedSeq, std::string("\x1b\x0f", 2));
    EXPECT_EQ(k->shell.gmtCorrection, 1);
    EXPECT_EQ(test::ReadFileBytes(f.dir.File("CLOCK.CFG")), "gmt-correction-hours=1\n");
    GmtClock(*k, true);
    EXPECT_EQ(k->shell.time, "152000");
}

TEST_F(Reconfigure, TheHourMessageFitsTheScreen) {
    host->Type("\r\r\r99\r");
    host->StopAfter(0);   // to look at the field asked again
    EXPECT_FALSE(LoadConfig(*k, false));
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_TRUE(OnScreen(kGmtHourMessage));
    EXPECT_TRUE(OnScreen("enter 16):  14"));   // the preset back in the field
    for (int r = 1; r <= kScreenRows; ++r) {
        const std::string row = host->screen.RowText(r);
        EXPECT_EQ(row.size(), 80u);
    }
}

}  // namespace
}  // namespace kav
