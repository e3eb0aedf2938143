// A rig's own units against the program's: Hamlib's signal strength (dB relative to S9)
// and the S-meter readings, passbands and the bandwidth codes, and RIG.CFG.
#include <gtest/gtest.h>

#include <string>

#include "receiver/hamlib_driver.h"
#include "receiver/rig_levels.h"
#include "screen/screen.h"

using namespace kav;

namespace {

// The S-meter scale's characters (level 1..24) as the status panel draws it: "1" at 1,
// "3" at 5, "5" at 9, "7" at 12, "9" at 14, "10" at 16-17, "30" at 19-20, "50" at 22-23.
struct MarkCase {
    const char* name;
    int db;
    int firstLevel, lastLevel;
};

TEST(RigStrength, EachStrengthLandsOnItsMarkOfTheBar) {
    const MarkCase cases[] = {{"S1", -48, 1, 1},     {"S5", -24, 9, 9},     {"S9", 0, 14, 14},
                              {"S9+10", 10, 16, 17}, {"S9+30", 30, 19, 20}, {"S9+50", 50, 22, 23}};
    for (const MarkCase& c : cases) {
        const int level = SMeterLevel(ReadingFromStrength(c.db));
        EXPECT_GE(level, c.firstLevel) << c.name;
        EXPECT_LE(level, c.lastLevel) << c.name;
    }
}

TEST(RigStrength, StrongerIsNeverAHigherReadingAndTheWayBackKeepsTheStrength) {
    int previous = 256;
    for (int db = -70; db <= 70; ++db) {
        const int r = ReadingFromStrength(db);
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 255);
        EXPECT_LE(r, previous) << db;
        previous = r;
    }
    // Nothing at all is the weakest reading; beyond the scale is its strongest mark.
    EXPECT_EQ(ReadingFromStrength(-200), 255);
    EXPECT_EQ(SMeterLevel(ReadingFromStrength(200)), 23);
    for (int db : {-48, -36, -24, -12, 0, 10, 30, 50}) EXPECT_NEAR(StrengthFromReading(ReadingFromStrength(db)), db, 1) << db;
    // A threshold is a reading: the same S-units on every receiver. The default 123 is
    // about S5.
    EXPECT_NEAR(StrengthFromReading(123), -30, 6);
}

TEST(RigPassband, ThePassbandTakesTheNearestOfTheRigsThreeAndEachCodeGivesItsOwn) {
    const Passbands am{3000, 6000, 9000};
    struct Case {
        long hz;
        int code;
    } cases[] = {{3000, 0}, {2600, 0}, {4300, 1}, {6000, 1}, {7000, 1}, {8000, 2}, {9000, 2},
                 {12000, 2}, {14000, 3}, {1500, 3}, {0, 3}, {-1, 3}};
    for (const Case& c : cases) EXPECT_EQ(BandwidthCodeOf(c.hz, am), c.code) << c.hz;
    EXPECT_EQ(PassbandOf(0, am), 3000);
    EXPECT_EQ(PassbandOf(1, am), 6000);
    EXPECT_EQ(PassbandOf(2, am), 9000);
    EXPECT_EQ(PassbandOf(3, am), 0);   // AUX: the rig's own default
    for (int code = 0; code < 3; ++code) EXPECT_EQ(BandwidthCodeOf(PassbandOf(code, am), am), code);

    // A rig with one filter for the mode: every code is that filter, which reads as INTER.
    const Passbands single{0, 2400, 0};
    EXPECT_EQ(PassbandOf(0, single), 2400);
    EXPECT_EQ(PassbandOf(2, single), 2400);
    EXPECT_EQ(BandwidthCodeOf(2400, single), 1);
}

TEST(RigConfig, ReadsItsOwnTextBackAndRefusesGarbage) {
    RigSettings s;
    s.model = 6006;
    s.port = "/dev/pts/7";
    s.speed = 4800;
    RigSettings back;
    std::string error;
    ASSERT_TRUE(ParseRigConfig(FormatRigConfig(s), back, &error)) << error;
    EXPECT_EQ(back.model, 6006);
    EXPECT_EQ(back.port, "/dev/pts/7");
    EXPECT_EQ(back.speed, 4800);

    ASSERT_TRUE(ParseRigConfig("model = 2\r\nport=localhost:4532\n", back, &error));
    EXPECT_EQ(back.model, 2);
    EXPECT_EQ(back.port, "localhost:4532");
    EXPECT_EQ(back.speed, 0);

    struct Bad {
        const char* text;
        const char* says;
    } bad[] = {{"", "no model= line"},
               {"port=/dev/ttyS0\n", "no model= line"},
               {"model=abc\n", "line 1: model must be a Hamlib model number"},
               {"model=0\n", "line 1: model must be a Hamlib model number"},
               {"model=2\nspeed=-5\n", "line 2: speed must be a bit rate"},
               {"model=2\ngarbage\n", "line 2: not key=value"},
               {"model=2\ncolour=red\n", "line 2: unknown key 'colour'"}};
    for (const Bad& b : bad) {
        error.clear();
        EXPECT_FALSE(ParseRigConfig(b.text, back, &error)) << b.text;
        EXPECT_EQ(error, b.says) << b.text;
    }
}

}  // namespace
