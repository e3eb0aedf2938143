// The whole program on the test host: the first start in an empty folder asks the
// colour question and the set-up questions; the second start reads CONFIG.DAT.
#include <gtest/gtest.h>

#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "shell/config.h"
#include "shell/keys.h"
#include "shell/shell.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

bool ScreenHas(const TextScreen& s, const std::string& text) {
    for (int r = 1; r <= kScreenRows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
}

TEST(StartUp, FirstStartAsksThenSecondStartReadsTheConfiguration) {
    test::TempDir dir;
    HostSettings hs;
    hs.dataDir = dir.path();
    {
        TestHost host(hs, {2026, 12, 22, 12, 30, 0, 0});
        Kav k(host);
        host.Type("C");                  // colour
        host.Type("0\r");                // demo
        host.Type("525\r");
        host.Type("Y");                  // KIWA MAP unit
        host.Type("12\r");               // GMT hour = PC hour: offset 0
        host.Type("27 103\r");
        host.Type("27 80\r");
        host.Type("N");                  // no second receiver
        host.Type("Q");
        EXPECT_EQ(RunProgram(k), 0);
        EXPECT_EQ(host.KeysLeft(), 0u);
        EXPECT_TRUE(k.console.colour);
    }
    std::string monitor = test::ReadFileBytes(dir.File("@MONITOR.DAT"));
    EXPECT_EQ(monitor, "C");
    std::string cfg = test::ReadFileBytes(dir.File("CONFIG.DAT"));
    ASSERT_EQ(cfg.size(), 537u);
    std::string expected(537, '\0');
    expected[0] = 0;
    expected[1] = 0x0D; expected[2] = 0x02;   // 525
    expected[3] = 1;                          // KIWA
    expected[4] = 0; expected[5] = 0;         // offset 0
    expected[6] = 2; expected[7] = 27; expected[8] = 103;
    expected[262] = 2; expected[263] = 27; expected[264] = 80;
    expected[518] = 0;
    expected[519] = 0x0D; expected[520] = 0x02;
    EXPECT_EQ(cfg, expected);

    {
        TestHost host(hs, {2026, 12, 22, 18, 0, 0, 0});
        Kav k(host);
        host.Type("Q");                  // no questions this time
        EXPECT_EQ(RunProgram(k), 0);
        EXPECT_EQ(host.KeysLeft(), 0u);
        EXPECT_EQ(k.config.type, 525);
        EXPECT_TRUE(k.config.kiwa);
        EXPECT_FALSE(ScreenHas(host.screen, "System configuration"));
    }
}

TEST(StartUp, UnusableConfigurationRunsTheDialog) {
    test::TempDir dir;
    HostSettings hs;
    hs.dataDir = dir.path();
    test::WriteFileBytes(dir.File("@MONITOR.DAT"), "M");
    test::WriteFileBytes(dir.File("CONFIG.DAT"), std::string(100, '\0'));   // short
    TestHost host(hs, {2026, 12, 22, 12, 30, 0, 0});
    Kav k(host);
    host.Type("9\r");                    // not a port: asked again
    host.Type("1\r535\r14\r\r\rN");
    host.Type("Q");
    // The port cannot be opened on the test host without a simulator; whether start-up
    // stops there or not, the answers must be on disk.
    RunProgram(k);
    EXPECT_FALSE(k.console.colour);
    std::string cfg = test::ReadFileBytes(dir.File("CONFIG.DAT"));
    ASSERT_EQ(cfg.size(), 537u);
    EXPECT_EQ(cfg[0], 1);
    EXPECT_EQ(static_cast<uint8_t>(cfg[1]), 0x17);
    EXPECT_EQ(cfg[3], 0);
    EXPECT_EQ(static_cast<int8_t>(cfg[4]), 2);   // GMT 14 at PC 12
    EXPECT_EQ(cfg[6], 0);                        // empty sequences
    EXPECT_EQ(cfg[518], 1);
}


// A ready demo folder: colour, CONFIG.DAT for demo mode on an NRD-535.
void ReadyFolder(const test::TempDir& dir) {
    test::WriteFileBytes(dir.File("@MONITOR.DAT"), "C");
    SystemConfig c;
    c.port = 0;
    c.type = 535;
    c.type2 = 535;
    ConfigBytes b = EncodeConfig(c);
    test::WriteFileBytes(dir.File("CONFIG.DAT"), std::string(b.begin(), b.end()));
}

TEST(ShutDown, AStopRequestSavesAsQDoes) {
    test::TempDir dir;
    ReadyFolder(dir);
    HostSettings hs;
    hs.dataDir = dir.path();
    TestHost host(hs, {2026, 12, 22, 12, 30, 0, 0});
    Kav k(host);
    host.stopRequested = true;          // SIGTERM before any key
    EXPECT_EQ(RunProgram(k), 0);
    EXPECT_EQ(test::ReadFileBytes(dir.File("RECCNT.DAT")).size(), 168u);
    EXPECT_EQ(test::ReadFileBytes(dir.File("RECSTAT.DAT")).size(), 18u);
    EXPECT_TRUE(ScreenHas(host.screen, "Thank you for using KAV"));
}

// A save given up at its report on Q ends the program with code 1, so that a script or a
// service manager sees that something was not saved; after retrying it works, 0.
TEST(ShutDown, AFailedSaveGivenUpGivesExitCodeOne) {
    for (bool giveUp : {true, false}) {
        test::TempDir dir;
        ReadyFolder(dir);
        HostSettings hs;
        hs.dataDir = dir.path();
        TestHost host(hs, {2026, 12, 22, 12, 30, 0, 0});
        Kav k(host);
        int failures = 1;
        host.files.inject = [&](FileOp op, const std::string& name) {
            bool ending = k.shell.quit;
            return ending && op == FileOp::Replace && name == "RECSTAT.DAT" && failures-- > 0 ? 101 : 0;
        };
        host.Type("Q");
        host.Key(giveUp ? key::Esc : key::Space);
        EXPECT_EQ(RunProgram(k), giveUp ? 1 : 0);
        EXPECT_TRUE(ScreenHas(host.screen, "Thank you for using KAV"));
        EXPECT_EQ(host.KeysLeft(), 0u);
    }
}

TEST(StartUp, ReadyFolderShowsTheMainScreen) {
    test::TempDir dir;
    ReadyFolder(dir);
    HostSettings hs;
    hs.dataDir = dir.path();
    TestHost host(hs, {2026, 12, 22, 12, 30, 0, 0});
    Kav k(host);
    host.Type("Q", 2500);
    ASSERT_TRUE(StartUp(k));
    EXPECT_TRUE(ScreenHas(host.screen, "NRD-535"));
    EXPECT_TRUE(ScreenHas(host.screen, "Welcome to KAV!"));
    EXPECT_TRUE(ScreenHas(host.screen, "Active Log:<None>"));
    EXPECT_EQ(host.screen.RowText(1).rfind("KAV", 0), 0u);   // the first menu line
    MainLoop(k);
    // The clock on the bottom line ticked while the loop waited for the key.
    EXPECT_TRUE(ScreenHas(host.screen, "12:30:02"));
    ShutDown(k);
}

TEST(StartUp, AScanHeaderMadeAtStartBeginsAtTheCurrentGmtHour) {
    test::TempDir dir;
    ReadyFolder(dir);
    HostSettings hs;
    hs.dataDir = dir.path();
    {
        TestHost host(hs);
        Kav k(host);
        LoadCatalogue(k);
        k.db.cat.logs[0].name = "ONE";
        k.db.cat.logsInUse = 1;
        k.db.cat.activeLog = 1;
        SaveCatalogue(k);
    }
    TestHost host(hs, {2026, 12, 22, 21, 39, 0, 0});   // GMT offset 0
    Kav k(host);
    host.Type("Q");
    EXPECT_EQ(RunProgram(k), 0);
    const std::string scan = test::ReadFileBytes(dir.File("SCAN01.DAT"));
    ASSERT_GE(scan.size(), 20u);
    EXPECT_EQ(static_cast<uint8_t>(scan[18]) | static_cast<uint8_t>(scan[19]) << 8, 21);
}

TEST(MainLoop, ASwitchesToTheInactiveLog) {
    test::TempDir dir;
    ReadyFolder(dir);
    HostSettings hs;
    hs.dataDir = dir.path();
    {
        TestHost host(hs);
        Kav k(host);
        LoadCatalogue(k);
        k.db.cat.logs[0].name = "ONE";
        k.db.cat.logs[1].name = "TWO";
        k.db.cat.logsInUse = 2;
        k.db.cat.activeLog = 1;
        k.db.cat.inactiveLog = 2;
        SaveCatalogue(k);
    }
    TestHost host(hs, {2026, 12, 22, 12, 30, 0, 0});
    Kav k(host);
    host.Type("a");
    host.Type("Q", 100);
    EXPECT_EQ(RunProgram(k), 0);
    EXPECT_EQ(k.db.cat.activeLog, 2);
    EXPECT_EQ(k.db.cat.inactiveLog, 1);
    EXPECT_TRUE(ScreenHas(host.screen, "Thank you for using KAV"));
    Kav again(host);
    LoadCatalogue(again);
    EXPECT_EQ(again.db.cat.activeLog, 2);   // stored, so the next start opens TWO
}

}  // namespace
}  // namespace kav
