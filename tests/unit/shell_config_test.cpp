#include <gtest/gtest.h>

#include "kav.h"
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
    k.config.gmtOffset = 6;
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

}  // namespace
}  // namespace kav
