// The journal screen as the listener meets it from the main screen: J, its two menu
// pages, the log list, leaving with S or Q and the switch of logs, and the welcome
// text's way to the sample log on a fresh start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "commands/menus.h"
#include "console/console.h"
#include "journal/journal.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "screen/screen.h"
#include "support/needs.h"
#include "shell/keys.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// The shipped data folder, found upwards from the build folder the tests run in.
fs::path ShippedData() {
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::vector<fs::path> starts = {fs::current_path()};
    if (n > 0) starts.push_back(fs::path(std::string(exe, static_cast<size_t>(n))).parent_path());
    for (fs::path p : starts) {
        for (; !p.empty(); p = p.parent_path()) {
            if (fs::exists(p / "data" / "SAMPLE.log")) return p / "data";
            if (p == p.root_path()) break;
        }
    }
    return {};
}

class JournalMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostSettings s;
        s.dataDir = dir.path();
        host = std::make_unique<TestHost>(s);
        host->maxIdleWaits = 5;
        k = std::make_unique<Kav>(*host);
    }
    // The program as start-up leaves it: catalogue, counts, the active log, the screen.
    void Start() {
        LoadCatalogue(*k);
        UnpackSettings(*k);
        LoadLiveCounts(*k);
        SetUpScreen(*k);
        GmtClock(*k, true);
        if (k->db.cat.activeLog) ActivateLog(*k, k->db.cat.activeLog);
        RepaintScreen(*k);
        ShowMenuLine(*k);
        ListWindow(*k);
        PaintList(*k, true, true);
    }
    // Runs J with the keys typed in the journal; all of them must be used.
    void Journal(const std::string& keys) {
        host->Type(keys);
        DispatchKey(*k, 'J');
        EXPECT_EQ(host->KeysLeft(), 0u) << keys;
    }
    // Makes logs through the journal itself, then leaves with the first one active.
    void CreateLogs(const std::vector<std::string>& names) {
        std::string keys;
        for (const std::string& n : names) keys += "C" + n + "\r";
        Journal(keys + "Q1\r");
    }
    std::string Row(int r) const { return host->screen.RowText(r); }
    bool OnScreen(const std::string& text) const {
        for (int r = 1; r <= kScreenRows; ++r)
            if (Row(r).find(text) != std::string::npos) return true;
        return false;
    }

    test::TempDir dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
};

TEST_F(JournalMenuTest, TheWelcomeTextLeadsToTheSampleLog) {
    fs::path data = ShippedData();
    KAV_NEED(!data.empty(), "data/SAMPLE.log");
    fs::copy_file(data / "SAMPLE.log", dir.File("SAMPLE.log"));
    Start();
    EXPECT_TRUE(OnScreen("Welcome to KAV!"));

    // In the journal the welcome text stays readable below the log list.
    host->Type("J");
    EXPECT_THROW(DispatchKey(*k, 'J'), ScriptExhausted);
    EXPECT_EQ(Row(1).substr(0, 78), "Journal: S(elect, C(reate, D(el, R(ename, E(xport, I(mport, P(rint, Q(uit [/] ");
    EXPECT_TRUE(OnScreen("Welcome to KAV!"));
    EXPECT_EQ(host->screen.AbsCursorX(), 80);
    EXPECT_EQ(host->screen.AbsCursorY(), 1);

    k = std::make_unique<Kav>(*host);
    Start();
    Journal("IASAMPLE\rSAMPLE\rS\r");
    ASSERT_EQ(k->db.cat.activeLog, 1);
    EXPECT_EQ(LogName(*k, 1), "SAMPLE");
    int entries = LiveCount(*k, 1);
    EXPECT_GE(entries, 150);
    EXPECT_EQ(k->db.cat.logs[0].count, entries);
    EXPECT_TRUE(Row(25).find("Active Log:SAMPLE") != std::string::npos) << Row(25);
    EXPECT_FALSE(OnScreen("Welcome to KAV!"));
    // The list shows the sample's first entries, the cursor on the first line.
    EXPECT_TRUE(Row(6).find("BBC Radio 4") != std::string::npos) << Row(6);
    EXPECT_TRUE(Row(24).find_first_not_of(' ') != std::string::npos);
    EXPECT_EQ(host->screen.AbsCursorY(), 6);
}

TEST_F(JournalMenuTest, WithNoLogsSOrQLeavesWithNoActiveLog) {
    Start();
    Journal("Sxyz\r");
    EXPECT_EQ(k->db.cat.activeLog, 0);
    EXPECT_FALSE(OnScreen("Log not found"));
    EXPECT_TRUE(OnScreen("Welcome to KAV!"));
    EXPECT_TRUE(Row(25).find("Active Log:<None>") != std::string::npos) << Row(25);
    Journal("Q\r");
    EXPECT_EQ(k->db.cat.activeLog, 0);
}

TEST_F(JournalMenuTest, SwitchingLeavesThePreviousLogAsTheInactiveOne) {
    Start();
    CreateLogs({"alpha", "beta"});
    Journal("S1\r");
    EXPECT_EQ(k->db.cat.activeLog, 1);
    EXPECT_EQ(k->db.cat.inactiveLog, 0);
    Journal("Sbeta\r");
    EXPECT_EQ(k->db.cat.activeLog, 2);
    EXPECT_EQ(k->db.cat.inactiveLog, 1);
    EXPECT_TRUE(Row(25).find("Inactive Log:ALPHA") != std::string::npos) << Row(25);
    // Q and Enter keep the active log and forget the inactive one.
    Journal("Q\r");
    EXPECT_EQ(k->db.cat.activeLog, 2);
    EXPECT_EQ(k->db.cat.inactiveLog, 0);
    EXPECT_EQ(Row(25).find("Inactive Log:"), std::string::npos) << Row(25);
    std::string cat = test::ReadFileBytes(dir.File("LOGLIST.DAT"));
    EXPECT_EQ(cat[1], 2);
    EXPECT_EQ(cat[1124], 0);
}

TEST_F(JournalMenuTest, AfterDeletingTheActiveLogALogMustBeNamed) {
    Start();
    CreateLogs({"one", "two"});
    Journal("S2\r");
    host->Type("D\ry");     // delete the active log (Enter names it)
    host->Type("S\r");      // Enter no longer chooses anything
    EXPECT_THROW(DispatchKey(*k, 'J'), ScriptExhausted);
    EXPECT_TRUE(Row(1).find("Enter log name or number to switch to:") == 0) << Row(1);
    EXPECT_FALSE(InUse(*k, 2));
    host->Type("1\r");
    k = std::make_unique<Kav>(*host);
    Start();
    EXPECT_EQ(k->db.cat.activeLog, 0);
    Journal("S\r1\r");
    EXPECT_EQ(k->db.cat.activeLog, 1);
}

TEST_F(JournalMenuTest, TheSecondMenuPageAndItsCommands) {
    Start();
    CreateLogs({"src", "dst"});
    Journal("S1\r");
    host->Type("/");
    EXPECT_THROW(DispatchKey(*k, 'J'), ScriptExhausted);
    EXPECT_EQ(Row(1).substr(0, 34), "Journal: W(rite, M(ove, Q(uit [/] ");
    // The list: number, name, live count.
    EXPECT_EQ(Row(3).substr(0, 13), "  1  SRC    0");
    EXPECT_EQ(Row(4).substr(0, 13), "  2  DST    0");

    k = std::make_unique<Kav>(*host);
    Start();
    Journal("//?Q\r");   // back on page 1; other keys do nothing
    EXPECT_EQ(k->db.cat.activeLog, 1);
}

TEST_F(JournalMenuTest, TheClockRunsWhileTheJournalWaits) {
    Start();
    CreateLogs({"log"});
    std::string before = Row(25).substr(62);
    host->maxIdleWaits = 3;
    EXPECT_THROW(DispatchKey(*k, 'J'), ScriptExhausted);
    EXPECT_NE(Row(25).substr(62), before);
    EXPECT_EQ(host->screen.AbsCursorX(), 80);
    EXPECT_EQ(host->screen.AbsCursorY(), 1);
}

// M from the main screen's marks: the moved entry leaves the source, where N brings it
// back; the target holds it.
TEST_F(JournalMenuTest, MovedEntriesCanBeUndeletedInTheSource) {
    std::string file;
    for (const char* id : {"FIRST", "SECOND", "THIRD"}) {
        LogEntry e;
        e.date = "261222";
        e.start = "0000";
        e.end = "2359";
        e.frequency = 6000;
        e.stationId = id;
        e.mode = 4;
        file += AsciiLine(e) + "\n";
    }
    test::WriteFileBytes(dir.File("FEW.log"), file);
    Start();
    Journal("IAFEW\rSRC\rCdst\rS\r");
    ASSERT_EQ(k->db.cat.activeLog, 1);
    EXPECT_EQ(LiveCount(*k, 1), 3);
    host->Type("\r");   // mark the line under the cursor
    DispatchKey(*k, UpperKey(ReadKeyCode(*host)));
    Journal("/Mdst\rQ\r");
    EXPECT_EQ(LiveCount(*k, 1), 2);
    EXPECT_EQ(LiveCount(*k, 2), 1);
    EXPECT_EQ(k->db.cat.activeLog, 1);
    host->Type("Ny");
    DispatchKey(*k, UpperKey(ReadKeyCode(*host)));
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(LiveCount(*k, 1), 3);
}

// Asked to end (SIGTERM) while the journal is open: it closes without asking, the active
// log loaded again for shut-down to store, and a question that would repeat gives up.
TEST_F(JournalMenuTest, AStopRequestClosesTheJournal) {
    Start();
    CreateLogs({"one", "two"});
    Journal("Stwo\r");
    host->stopRequested = true;
    DispatchKey(*k, 'J');
    EXPECT_EQ(k->db.cat.activeLog, 2);
    EXPECT_EQ(k->db.cat.inactiveLog, 0);
    EXPECT_TRUE(k->db.loaded);

    k->db.cat.activeLog = 0;
    host->Type("\r");
    EXPECT_FALSE(ChooseLog(*k, "to switch to").found);
    host->Type("X");
    ImportMenu(*k);
    EXPECT_EQ(host->KeysLeft(), 2u);   // neither question took a key
}

}  // namespace
}  // namespace kav
