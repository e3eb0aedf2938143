// Damaged folders: whatever a crash, a cut copy or another program left in the data
// folder, the start reads it without undefined behaviour and shows every entry that is
// still in a data file.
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

}  // namespace
}  // namespace kav
