// Damaged folders: whatever a crash, a cut copy or another program left in the data
// folder, the start reads it without undefined behaviour and shows every entry that is
// still in a data file.
#include <algorithm>

#include "logdb_fixture.h"

namespace kav {
namespace {

class DamagedTest : public LogdbTest {};

// Empty tables have no bytes at all: the readers must not hand their (null) storage on.
TEST_F(DamagedTest, EmptyTablesReadAsTheirDefaults) {
    Put("RECSTAT.DAT", "");
    Put("SCAN01.DAT", "");
    AnswerReports(2);   // each is reported as cut short
    LoadReceiverState(*k);
    EXPECT_EQ(k->rx.mode, ReceiverState{}.mode);
    LoadScanHeader(*k, 1);
    EXPECT_EQ(k->db.scan.sampleInterval, 15);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

// The statistics file is made for the records the log has, not for what a damaged
// catalogue count says.
TEST_F(DamagedTest, StatisticsAreSizedForTheRecordsPresent) {
    MakeLog(1, "A     ", Numbered(10));
    k->db.cat.logs[0].count = kMaxRecords;   // what a count of 9999 is cut to
    k->db.cat.measureStatistics = 1;
    ASSERT_EQ(OpenLogData(*k, 1), 0);
    EXPECT_EQ(Size("STAT01.DAT"), 10L * kStatisticsSize);
    CloseLogData(*k);
}

// The start's reading of the log database: the catalogue, the live counts, the active
// log. Returns the records the list shows, in order.
class StartTest : public LogdbTest {
protected:
    std::vector<int> Start() {
        k->db.cat = Catalogue{};
        LoadCatalogue(*k);
        LoadLiveCounts(*k);
        std::vector<int> shown;
        if (!ActivateLog(*k, k->db.cat.activeLog)) return shown;
        for (int p = 1; p <= LiveCount(*k, k->db.cat.activeLog); ++p) shown.push_back(RecordAt(*k, p));
        return shown;
    }
    // Log 1 of ten entries, active, its index the reverse record order, all live.
    void TenEntries() {
        MakeLog(1, "MAIN  ", Numbered(10));
        k->db.cat.activeLog = 1;
        Put("REC01.DAT", IndexBytes({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    }
    static std::vector<int> Sorted(std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    static std::vector<int> Records(int n) {
        std::vector<int> v;
        for (int r = 1; r <= n; ++r) v.push_back(r);
        return v;
    }
    bool Repaired() const { return ScreenText().find("Attempting to correct pointer error") != std::string::npos; }
};

// An index cut short or a count that leaves records out: the records behind come back
// as live entries after the ones the index names, and the count becomes the records'.
TEST_F(StartTest, RecordsTheIndexLeavesOutComeBack) {
    struct Case {
        const char* what;
        long recBytes;   // RECnn.DAT cut to this many bytes (-1: as written)
        int count;       // catalogue count (-1 as it would be read from a damaged file)
        std::vector<int> shown;
    } cases[] = {
        {"half the slots", 15, 10, {10, 9, 8, 7, 6, 1, 2, 3, 4, 5}},
        {"one slot", 3, 10, {10, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a slot and a byte", 4, 10, {10, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // A whole index behind a count that is too low keeps its order and its flags.
        {"a count of -1", -1, -1, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"a count of -1, one entry deleted", -1, -1, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"a count of 4", -1, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        TenEntries();
        std::string rec = Bytes("REC01.DAT");
        if (c.recBytes >= 0) Put("REC01.DAT", rec.substr(0, static_cast<size_t>(c.recBytes)));
        if (c.count == 4) Put("REC01.DAT", IndexBytes({1, 2, 3, 4}));
        if (c.shown.size() == 9) Put("REC01.DAT", IndexBytes({9, 8, 7, 6, 5, 4, 3, 2, 1, 10}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
        k->db.cat.logs[0].count = static_cast<int16_t>(c.count);
        SaveCatalogue(*k);
        EXPECT_EQ(Start(), c.shown) << c.what;
        EXPECT_TRUE(Repaired()) << c.what;
        EXPECT_EQ(RecordCount(*k, 1), 10) << c.what;
        EXPECT_EQ(Size("REC01.DAT"), 30) << c.what;
        // And the next start reads the repaired files without a repair.
        host->screen.ClrScr();
        CloseLogData(*k);
        EXPECT_EQ(Start(), c.shown) << c.what;
        EXPECT_FALSE(Repaired()) << c.what;
    }
}

// A live record flagged deleted in front of live ones hid the entries at the end: the
// deleted ones go behind the live ones, every live entry is shown.
TEST_F(StartTest, DeletionFlagsThatContradictThePositionsAreRepaired) {
    MakeLog(1, "MAIN  ", Numbered(6));
    k->db.cat.activeLog = 1;
    // Record 3 at position 2 flagged deleted, the live record 6 at position 6.
    Put("REC01.DAT", IndexBytes({1, 3, 2, 4, 5, 6}, {0, 0, 1, 0, 0, 0}));
    SaveCatalogue(*k);
    EXPECT_EQ(Start(), (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_TRUE(Repaired());
    EXPECT_TRUE(IsDeleted(*k, 3));
    EXPECT_EQ(RecordAt(*k, 6), 3);
}

// Without its catalogue every log whose data file is there is listed again, under the
// name of its file, with every entry.
TEST_F(StartTest, ALostCatalogueIsRebuiltFromTheDataFiles) {
    for (const char* catalogue : {"missing", "empty", "cut"}) {
        TearDown();
        SetUp();
        MakeLog(2, "FIRST ", Numbered(4));
        MakeLog(5, "SECOND", Numbered(7));
        Put("REC05.DAT", IndexBytes({7, 6, 5, 4, 3, 2, 1}, {0, 0, 0, 0, 0, 1, 0}));
        SaveCatalogue(*k);
        std::string cat = Bytes("LOGLIST.DAT");
        if (std::string(catalogue) == "missing") Erase("LOGLIST.DAT");
        else Put("LOGLIST.DAT", std::string(catalogue) == "empty" ? "" : cat.substr(0, 500));
        EXPECT_EQ(Sorted(Start()), Records(4)) << catalogue;
        EXPECT_NE(ScreenText().find("Log list rebuilt from the log files present"), std::string::npos);
        EXPECT_EQ(k->db.cat.logsInUse, 2);
        EXPECT_EQ(LogName(*k, 2), "LOG02");
        EXPECT_EQ(LogName(*k, 5), "LOG05");
        EXPECT_EQ(k->db.cat.threshold, 123);
        // The second log keeps its order and its deleted entry (record 2).
        ASSERT_TRUE(ActivateLog(*k, 5));
        EXPECT_EQ(LiveCount(*k, 5), 6);
        EXPECT_EQ(RecordAt(*k, 1), 7);
        EXPECT_EQ(Size("LOGLIST.DAT"), kCatalogueSize);
    }
}

// An active or inactive log number that names a free slot is no log: nothing of that log
// is opened or written.
TEST_F(StartTest, ALogNumberNamingAFreeSlotIsNoLog) {
    MakeLog(1, "MAIN  ", Numbered(3));
    k->db.cat.activeLog = 4;
    k->db.cat.inactiveLog = 9;
    SaveCatalogue(*k);
    EXPECT_TRUE(Start().empty());
    EXPECT_EQ(k->db.cat.activeLog, 0);
    EXPECT_EQ(k->db.cat.inactiveLog, 0);
    for (const char* f : {"LOG04.DAT", "REC04.DAT", "TIME04.DAT", "FREQ04.DAT", "LOG09.DAT"}) EXPECT_FALSE(Exists(f)) << f;
}

}  // namespace
}  // namespace kav
