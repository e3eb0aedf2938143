// W and M: marked entries of the active log into another log.
#include "journal_fixture.h"

namespace kav {
namespace {

class TransferTest : public JournalTest {
protected:
    // Source log 1 "SRC" with entries S1..S6 (record order = list order), active, with
    // the given records marked.
    void MakeSource(const std::vector<int>& marked, const std::vector<int>& deleted = {}) {
        MakeLog(1, "SRC   ", Numbered(6, "S"), deleted);
        Activate(1);
        for (int r : marked) SetMarked(*k, r, true);
        SetIdTag(*k, 2, true);
        SaveLogIndex(*k, 1);
    }
    int Count(int log) { return k->db.cat.logs[log - 1].count; }
};

TEST_F(TransferTest, WriteCopiesTheMarkedEntriesInListOrder) {
    MakeSource({5, 2, 4});
    MakeLog(2, "DST   ", {});
    host->Type("dst\r");
    WriteEntries(*k);
    EXPECT_EQ(Ids(ListOf(2)), (std::vector<std::string>{"S2", "S4", "S5"}));
    EXPECT_EQ(Count(2), 3);
    EXPECT_EQ(LiveCount(*k, 2), 3);
    // Records 1..3 of the target, in that order.
    ASSERT_TRUE(ActivateLog(*k, 2));
    EXPECT_EQ(RecordAt(*k, 1), 1);
    EXPECT_EQ(RecordAt(*k, 3), 3);
    EXPECT_FALSE(IdTag(*k, 1));   // S2 carried a tag in the source
    for (int r = 1; r <= 3; ++r) EXPECT_FALSE(IsMarked(*k, r));
    EXPECT_DOUBLE_EQ(FrequencyOf(*k, 2), 1004.0);
    CloseLogData(*k);
    Activate(1);
    // The source as it was, marks and tags too.
    EXPECT_EQ(LiveCount(*k, 1), 6);
    EXPECT_TRUE(IsMarked(*k, 2) && IsMarked(*k, 4) && IsMarked(*k, 5));
    EXPECT_TRUE(IdTag(*k, 2));
    EXPECT_EQ(Ids(ListOf(1)).size(), 6u);
}

TEST_F(TransferTest, MoveDeletesFromTheSourceWhereUndeleteFindsThem) {
    MakeSource({2, 4, 5});
    MakeLog(2, "DST   ", {});
    host->Type("2\r");
    MoveEntries(*k);
    EXPECT_EQ(Ids(ListOf(2)), (std::vector<std::string>{"S2", "S4", "S5"}));
    EXPECT_EQ(LiveCount(*k, 1), 3);
    EXPECT_EQ(Count(1), 6);
    // In memory and on disk: the live ones first, the moved ones behind, no marks.
    for (int r = 1; r <= 6; ++r) EXPECT_FALSE(IsMarked(*k, r));
    std::vector<int> order;
    for (int p = 1; p <= 6; ++p) order.push_back(RecordAt(*k, p));
    EXPECT_EQ(order, (std::vector<int>{1, 3, 6, 2, 4, 5}));
    EXPECT_TRUE(IsDeleted(*k, 2) && IsDeleted(*k, 4) && IsDeleted(*k, 5));
    EXPECT_EQ(Ids(ListOf(1)), (std::vector<std::string>{"S1", "S3", "S6"}));
    EXPECT_EQ(Bytes("MARK01.DAT"), std::string(7001, '\0'));
}

TEST_F(TransferTest, DeletedRecordsOfTheTargetAreReusedFirstAtItsTopPosition) {
    MakeSource({1, 3, 6});
    MakeLog(2, "DST   ", Numbered(4, "D"), {2});   // list D1 D3 D4, record 2 deleted
    k->db.cat.logs[1].position = 2;               // the target was left showing D3 on top
    host->Type("dst\r");
    WriteEntries(*k);
    EXPECT_EQ(Ids(ListOf(2)), (std::vector<std::string>{"D1", "S1", "S3", "S6", "D3", "D4"}));
    EXPECT_EQ(Count(2), 6);   // one reused, two appended
    EXPECT_EQ(LiveCount(*k, 2), 6);
    EXPECT_EQ(k->db.cat.logs[1].position, 2);   // the top position stays
    ASSERT_TRUE(ActivateLog(*k, 2));
    EXPECT_EQ(RecordAt(*k, 2), 2);   // S1 went into the deleted record
    EXPECT_TRUE(IndexIsPermutation(k->db.index, 6));
    CloseLogData(*k);
}

TEST_F(TransferTest, DeletedButMarkedEntriesStayBehind) {
    MakeSource({2, 3}, {3});
    MakeLog(2, "DST   ", {});
    host->Type("dst\r");
    MoveEntries(*k);
    EXPECT_EQ(Ids(ListOf(2)), (std::vector<std::string>{"S2"}));
    EXPECT_EQ(LiveCount(*k, 1), 4);
}

TEST_F(TransferTest, TheTargetsOwnMarksAreCleared) {
    MakeSource({});
    MakeLog(2, "DST   ", Numbered(3, "D"));
    ASSERT_TRUE(ActivateLog(*k, 2));
    SetMarked(*k, 3, true);
    SaveLogIndex(*k, 2);
    CloseLogData(*k);
    Activate(1);
    host->Type("dst\r");
    WriteEntries(*k);   // nothing marked: nothing copied
    EXPECT_EQ(Count(2), 3);
    EXPECT_EQ(Bytes("MARK02.DAT"), std::string(7001, '\0'));
}

TEST_F(TransferTest, AFullTargetTakesWhatFitsAndMoveKeepsTheRest) {
    MakeSource({1, 2, 3});
    std::vector<LogEntry> many = Numbered(kMaxRecords - 1, "D");
    MakeLog(2, "FULL  ", many);
    host->Type("full\r");
    EXPECT_THROW(MoveEntries(*k), ScriptExhausted);   // stops at the message
    EXPECT_EQ(Row(1).substr(0, 45), "2 entries did not fit <SPACE> to continue:   ");
    EXPECT_EQ(Count(2), kMaxRecords);
    EXPECT_EQ(LiveCount(*k, 1), 5);   // only S1 went
    std::vector<LogEntry> src = ListOf(1);
    EXPECT_EQ(Ids(src), (std::vector<std::string>{"S2", "S3", "S4", "S5", "S6"}));

    // The two that did not fit stay marked, to be seen and tried again.
    int stillMarked = 0;
    for (int r = 1; r <= 6; ++r) stillMarked += IsMarked(*k, r);
    EXPECT_EQ(stillMarked, 2);

    // The same into a target that is already full from the start.
    Put("MARK01.DAT", std::string(kMarkFileSize, '\0'));
    MakeSource({1});
    k->db.cat.logs[1].position = 1;
    EXPECT_EQ(TransferMarked(*k, 1, 2, true).notFitted, 1);
    EXPECT_EQ(Count(2), kMaxRecords);
    EXPECT_EQ(LiveCount(*k, 1), 6);
}

// Opening the target must not leave its statistics header standing in for the active
// log's, which leaving the log stores.
TEST_F(TransferTest, TheActiveLogKeepsItsScanHeader) {
    for (int log : {1, 2}) {
        ScanHeader h;
        h.present = 1;
        h.slotOffset = static_cast<int16_t>(log == 1 ? 5 : 9);
        auto b = ScanHeaderToBytes(h);
        Put(DataFileName("SCAN", log), std::string(b.begin(), b.end()));
    }
    MakeSource({1});
    MakeLog(2, "DST   ", {});
    ASSERT_EQ(k->db.scan.slotOffset, 5);
    host->Type("dst\r");
    MoveEntries(*k);
    EXPECT_EQ(k->db.scan.slotOffset, 5);
    StoreListPosition(*k);
    EXPECT_EQ(ScanHeaderFromBytes(reinterpret_cast<const uint8_t*>(Bytes("SCAN01.DAT").data())).slotOffset, 5);
    EXPECT_EQ(ScanHeaderFromBytes(reinterpret_cast<const uint8_t*>(Bytes("SCAN02.DAT").data())).slotOffset, 9);
}

TEST_F(TransferTest, AReusedRecordLosesTheOldScanHistory) {
    MakeSource({1});
    MakeLog(2, "DST   ", Numbered(3, "D"), {2});
    ScanStatistics hits;
    hits.hitCount = 7;
    std::string stats;
    for (int r = 1; r <= 3; ++r) {
        auto b = StatisticsToBytes(hits);
        stats.append(b.begin(), b.end());
    }
    Put("STAT02.DAT", stats);
    host->Type("dst\r");
    WriteEntries(*k);
    std::string after = Bytes("STAT02.DAT");
    ASSERT_EQ(after.size(), 3u * kStatisticsSize);
    auto At = [&](int r) {
        return StatisticsFromBytes(reinterpret_cast<const uint8_t*>(after.data()) + (r - 1) * kStatisticsSize);
    };
    EXPECT_EQ(At(2).hitCount, 0);   // reused for S1
    EXPECT_EQ(At(1).hitCount, 7);
    EXPECT_EQ(At(3).hitCount, 7);
}

TEST_F(TransferTest, TheActiveLogItselfIsNoTarget) {
    MakeSource({1});
    host->Type("\r");
    WriteEntries(*k);
    EXPECT_EQ(Count(1), 6);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

// A marked entry whose record cannot be read is not written as a blank stand-in, and M
// leaves it in the source, live and marked, and says how many stayed.
TEST_F(TransferTest, UnreadableEntriesStayInTheSource) {
    MakeSource({2, 6});
    MakeLog(2, "DST   ", {});
    std::string data = Bytes("LOG01.DAT");
    Put("LOG01.DAT", data.substr(0, 5 * kEntrySize));   // record 6 is gone
    host->Type("dst\r");
    host->Key(key::Space);   // the read error's report
    EXPECT_THROW(MoveEntries(*k), ScriptExhausted);   // stops at the count
    EXPECT_EQ(Row(1).substr(0, 44), "1 entries could not be read and were not mov");
    host->Key(key::Space);
    host->Type("dst\r");
    EXPECT_EQ(Ids(ListOf(2)), (std::vector<std::string>{"S2"}));
    EXPECT_EQ(LiveCount(*k, 1), 5);
    EXPECT_FALSE(IsDeleted(*k, 6));
    EXPECT_TRUE(IsMarked(*k, 6));
    EXPECT_FALSE(IsMarked(*k, 2));
}

}  // namespace
}  // namespace kav
