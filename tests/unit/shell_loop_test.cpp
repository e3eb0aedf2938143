/*
 * Checks the keyboard side of the program in two layers: the lookups that turn a scan code into a
 * key code and a key code into a command row, and then the main loop, run against a test host that
 * plays back typed keys. The loop tests build the data directory, settings, host and Kav in that
 * order, since each is built from the one before, and queue their keys before calling MainLoop,
 * which returns once Q has been read.
 */
#include <gtest/gtest.h>

#include "kav.h"
#include "platform/test_host.h"
#include "shell/keys.h"
#include "shell/shell.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

TEST(KeyTable, ExtendedScanCodesMapThroughTheTable) {
    struct Case { uint8_t scan; uint8_t code; };
    const Case cases[] = {
        {0x48, key::Up}, {0x50, key::Down}, {0x4D, key::Right}, {0x4B, key::Left},
        {0x52, key::Ins}, {0x53, key::Del}, {0x49, key::PgUp}, {0x51, key::PgDn},
        {0x47, key::Home}, {0x4F, key::End}, {0x0F, key::ShiftTab}, {0x84, key::CtrlPgUp},
        {0x76, key::CtrlPgDn}, {0x20, key::AltD}, {0x3B, key::Fn(1)}, {0x44, key::Fn(10)},
        {0x45, 226}, {0x46, 227}, {0x5E, key::CtrlFn(1)}, {0x67, key::CtrlFn(10)},
        {0x68, key::AltF1}, {0x69, key::AltF2},
        // Not in the table: the scan code itself.
        {0x1E, 30}, {0x17, 23}, {0x54, 84}, {0x71, 113}, {0x82, 130}, {0x83, 131},
    };
    // The scan code is streamed as an int because a uint8_t would print as a character in the
    // failure message.
    for (const auto& c : cases) EXPECT_EQ(KeyCodeFromScan(c.scan), c.code) << int(c.scan);
}

TEST(Dispatch, TableRowsAndAvailability) {
    EXPECT_NE(FindCommand('@'), nullptr);        // bound, and does nothing at all
    EXPECT_EQ(FindCommand('Q'), nullptr);        // unassigned: only the report toggle
    EXPECT_EQ(FindCommand('q'), nullptr);        // the loop upper-cases before looking up
    EXPECT_EQ(FindCommand(key::Fn(10)), nullptr);
    // ASSERT ends the test on a null row, which the next line would dereference.
    ASSERT_NE(FindCommand('G'), nullptr);
    EXPECT_EQ(FindCommand('G')->avail, Avail::Graphics);
    EXPECT_EQ(FindCommand(key::Fn(8))->avail, Avail::Ecss);
    EXPECT_EQ(FindCommand('K')->avail, Avail::Kiwa);
    EXPECT_EQ(FindCommand(22)->avail, Avail::Any);
    EXPECT_EQ(FindCommand('T'), FindCommand('T'));
    EXPECT_NE(FindCommand('5'), nullptr);
    EXPECT_NE(FindCommand(key::AltMinus), nullptr);
}

TEST(MainLoop, LowerCaseQEndsAndDropsTheKeysBehindIt) {
    test::TempDir dir;
    HostSettings hs;
    hs.dataDir = dir.path();
    TestHost host(hs);
    Kav k(host);
    host.Type("xyzqabc");
    MainLoop(k);
    EXPECT_TRUE(k.shell.quit);
    EXPECT_EQ(k.shell.currentKey, 'Q');
    EXPECT_EQ(k.shell.lastKey, 'Q');
    // Seven keys were typed and four read (x, y, z, q), so a, b and c are still queued in the
    // host.
    EXPECT_EQ(host.KeysLeft(), 3u);
}

TEST(MainLoop, WaitsInTheHostWhileIdle) {
    test::TempDir dir;
    HostSettings hs;
    hs.dataDir = dir.path();
    TestHost host(hs, {2026, 12, 22, 12, 0, 0, 0});
    Kav k(host);
    host.Type("Q", 5000);   // typed five seconds from now
    MainLoop(k);
    EXPECT_TRUE(k.shell.quit);
    EXPECT_GE(host.Millis(), 5000u);
    // Noon plus the 5000 ms of waiting gives 12:00:05.
    EXPECT_EQ(k.shell.time, "120005");   // the clock followed the idle seconds
}

}  // namespace
}  // namespace kav
