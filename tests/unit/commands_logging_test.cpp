/*
 * Checks how a new entry gets into a log, first through PlaceNewRecord alone, then through the
 * commands that log a reception or write a carried entry. Positions are lines of the list and
 * records are slots in the data file, both counted from 1; in the index the live records come
 * first and the deleted ones stand behind them. Placing takes the first deleted record or, when
 * there is none, the next new number, and moves it to the cursor position. The command tests open
 * and paint a log before Run types the keys.
 */
#include "commands/logging.h"
#include "commands/marks.h"
#include "commands_fixture.h"
#include "receiver/receiver.h"

namespace kav {
namespace {

class PlaceTest : public CommandsTest {};

TEST_F(PlaceTest, EmptyLogGetsRecordOneAtPositionOne) {
    OpenLog({});
    // With an empty list the cursor position passed in is 0, yet the record still lands on
    // position 1.
    EXPECT_EQ(PlaceNewRecord(*k, 0).record, 1);
    EXPECT_EQ(Order(), (std::vector<int>{1}));
    EXPECT_FALSE(IsDeleted(*k, 1));
    EXPECT_EQ(k->db.cat.logs[0].count, 1);
    // The catalogue went to disk with the new count.
    Catalogue c = CatalogueFromBytes(reinterpret_cast<const uint8_t*>(Bytes("LOGLIST.DAT").data()));
    EXPECT_EQ(c.logs[0].count, 1);
}

TEST_F(PlaceTest, AppendedRecordTakesTheCursorLine) {
    OpenLog(Numbered(4));
    EXPECT_EQ(PlaceNewRecord(*k, 3).record, 5);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 5, 3, 4}));
}

TEST_F(PlaceTest, FirstDeletedRecordIsReusedAndLosesItsMark) {
    OpenLog(Numbered(5));
    // Deleting leaves the mark on a record, so it is the reuse that has to clear it.
    SetMarked(*k, 2, true);
    DeleteAtPosition(*k, 2);
    DeleteAtPosition(*k, 1);
    ASSERT_EQ(Order(), (std::vector<int>{3, 4, 5, 2, 1}));
    // The two deletions leave 3, 4, 5 live and 2, 1 behind them, so the record at position 4 is
    // taken. The count stays 5 because it includes deleted records.
    EXPECT_EQ(PlaceNewRecord(*k, 1).record, 2);   // the deleted record nearest to position 1
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 4, 5, 1}));
    EXPECT_EQ(k->db.activeCount, 5);
    EXPECT_FALSE(IsDeleted(*k, 2));
    EXPECT_FALSE(IsMarked(*k, 2));
    // The undelete tail lost that record.
    EXPECT_TRUE(UndeleteAt(*k, 1));
    EXPECT_EQ(RecordAt(*k, 1), 1);
}

TEST_F(PlaceTest, FullLogRefusesAndChangesNothing) {
    OpenLog({});
    // 7000 live records, without writing 7000 entries.
    for (int r = 1; r <= kMaxRecords; ++r) k->db.index.slots[r] = {static_cast<int16_t>(r), 0};
    k->db.activeCount = kMaxRecords;
    k->db.cat.logs[0].count = kMaxRecords;
    // A live count equal to the record count means there is no deleted record to reuse, so neither
    // source of a record is left.
    SetLiveCount(*k, 1, kMaxRecords);
    std::vector<int> before = Order();
    // Records count from 1, which leaves 0 free to report a refusal.
    EXPECT_EQ(PlaceNewRecord(*k, 1).record, 0);
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(k->db.activeCount, kMaxRecords);
    // With one record deleted there is room again.
    DeleteAtPosition(*k, 10);
    EXPECT_EQ(PlaceNewRecord(*k, 1).record, 10);
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// Tunes the receiver to known values, so that each field of a logged entry can be traced back to
// its source.
class LogCommandTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        k->rx.frequency = 9580.0;
        k->rx.mode = 4;
        k->rx.bandwidth = 2;
        k->rx.agc = 2;
        k->rx.attenuator = 1;
    }
    std::vector<std::string> Ids() {
        std::vector<std::string> v;
        for (int p = 1; p <= Live(); ++p) {
            // Stored IDs are padded with blanks to the field width; trimming lets the tests
            // compare bare names.
            std::string id = ReadLogEntry(*k, RecordAt(*k, p)).stationId;
            while (!id.empty() && id.back() == ' ') id.pop_back();
            v.push_back(id);
        }
        return v;
    }
};

TEST_F(LogCommandTest, OnAnEmptyLogTheEditorOpensInTheStationIdColumn) {
    OpenLog({});
    ShowList();
    Run(LogCommand, "R. Sweden\r");
    EXPECT_EQ(k->db.activeCount, 1);
    EXPECT_EQ(Order(), (std::vector<int>{1}));
    EXPECT_EQ(Live(), 1);
    LogEntry e = ReadLogEntry(*k, 1);
    EXPECT_EQ(e.stationId, "R. Sweden          ");   // typed into the Station ID field
    EXPECT_EQ(e.date, "261222");
    EXPECT_EQ(e.start, "1234");
    EXPECT_EQ(e.end, "1234");
    EXPECT_EQ(e.frequency, 9580.0);
    EXPECT_EQ(e.attn, 1);
    EXPECT_EQ(TimesOf(*k, 1).start, 1234);
    EXPECT_EQ(FrequencyOf(*k, 1), 9580.0);
    EXPECT_EQ(Size("LOG01.DAT"), kEntrySize);
    // Each index slot takes 3 bytes on disk: two for the record number and one for the deletion
    // flag.
    EXPECT_EQ(Size("REC01.DAT"), 3);
}

TEST_F(LogCommandTest, TheNewEntryTakesTheCursorLine) {
    OpenLog({Station("A", 1.0), Station("B", 2.0), Station("C", 3.0), Station("D", 4.0)});
    ShowList(3);
    Run(LogCommand, "NEW\r");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B", "NEW", "C", "D"}));
    EXPECT_EQ(RecordAt(*k, 3), 5);
}

TEST_F(LogCommandTest, TheFirstDeletedRecordIsReused) {
    OpenLog({Station("A", 1.0), Station("B", 2.0), Station("C", 3.0)});
    ShowList(1);
    DeleteAtPosition(*k, 3);
    DeleteAtPosition(*k, 1);
    ShowList(1);
    Run(LogCommand, "\x1b");
    EXPECT_EQ(k->db.activeCount, 3);   // the count does not grow
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ReadLogEntry(*k, 3).frequency, 9580.0);
    EXPECT_FALSE(IsDeleted(*k, 3));
}

TEST_F(LogCommandTest, KiwaReceptionLogsTheStationsRasterInUsbInter) {
    k->config.type = 525;
    k->config.kiwa = true;
    ASSERT_TRUE(OpenLink(*k));   // demo
    k->link.kiwaMode = true;
    // The entry must differ from the receiver here: 9582.4 is logged as 9580.0, mode 4 (AM) as 2
    // (USB) and bandwidth 2 as 1.
    k->rx.frequency = 9582.4;
    OpenLog({});
    ShowList();
    Run(LogCommand, "\x1b");
    LogEntry e = ReadLogEntry(*k, 1);
    EXPECT_EQ(e.frequency, 9580.0);
    EXPECT_EQ(e.mode, 2);
    EXPECT_EQ(e.bw, 1);
    EXPECT_EQ(e.agc, 2);
}

TEST_F(LogCommandTest, TagSettingAndLayoutOne) {
    k->db.cat.logConfirmTags = 1;
    k->db.settings.page = 3;
    OpenLog(Numbered(2));
    ShowList();
    Run(LogCommand, "\x1b");
    EXPECT_TRUE(IdTag(*k, 3));
    EXPECT_EQ(CurrentLayout(*k), 1);
}

TEST_F(LogCommandTest, CarriedEntryIsWrittenUnchangedAgainAndAgain) {
    LogEntry carried = Station("Carried", 7245.0, "0300", "0400");
    carried.comment = "B/P=3100/+0250 kept as it is";
    MakeLog(1, "ALPHA", {Station("X", 1.0), carried});
    MakeLog(2, "BETA", {Station("Y", 2.0), Station("Z", 3.0)});
    k->db.cat.activeLog = 1;
    k->db.cat.inactiveLog = 2;
    ASSERT_TRUE(ActivateLog(*k, 1));
    ShowList(2);
    Run(WriteCarriedEntry);   // before the first switch nothing is carried
    EXPECT_EQ(k->db.activeCount, 2);
    SwitchLogs(*k);            // carries entry 2 of ALPHA into BETA's W
    ASSERT_EQ(k->db.cat.activeLog, 2);
    CursorTo(2);
    Run(WriteCarriedEntry);
    Run(WriteCarriedEntry);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Y", "Carried", "Carried", "Z"}));
    LogEntry e = ReadLogEntry(*k, 4);
    EXPECT_EQ(e.comment, carried.comment);
    EXPECT_EQ(e.date, carried.date);
    EXPECT_EQ(e.start, "0300");
    EXPECT_EQ(EntryToBytes(e), EntryToBytes(ReadLogEntry(*k, 3)));
    EXPECT_EQ(TimesOf(*k, 4).start, 300);
}

TEST_F(LogCommandTest, AFullLogRefusesWithABeepAndChangesNothing) {
    OpenFullLog();
    // Something has to be carried, or WriteCarriedEntry would have nothing to write even in a log
    // with room.
    k->db.carry = Station("Carried", 7245.0);
    k->db.cat.inactiveLog = 2;
    ShowList();
    for (auto command : {LogCommand, WriteCarriedEntry}) {
        int bells = host->screen.BellCount();
        Run(command);
        EXPECT_EQ(host->screen.BellCount(), bells + 1);
        EXPECT_NE(Row(1).find("Log is full (7000 entries)"), std::string::npos);
        EXPECT_EQ(k->db.activeCount, kMaxRecords);
        EXPECT_EQ(Live(), kMaxRecords);
        EXPECT_EQ(Size("LOG01.DAT"), static_cast<long>(kMaxRecords) * kEntrySize);
    }
}

}  // namespace
}  // namespace kav
