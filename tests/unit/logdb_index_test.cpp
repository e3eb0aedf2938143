// The index of the active log and its companion files: what a new log gets, how damaged
// or missing files are mended without losing an entry, the rebuild of the times and
// frequencies, the byte layout of the saved orderings, and the scan statistics files.
#include "logdb_fixture.h"

namespace kav {
namespace {

// Builds small logs on disk, activates them and compares what the log database holds in memory
// with the bytes of its files. MakeLog supplies the data file and the catalogue entry, ActivateLog
// loads or mends the companion files, and SaveLogIndex writes them back, so a test that damages a
// file saves and closes the log first and then activates it again. List positions and record
// numbers both count from 1 and must be kept apart: RecordAt turns a position into a record
// number, while times, frequencies, marks, tags and deletion flags are looked up by record number.
class IndexTest : public LogdbTest {
protected:
    // Activates log 1 holding n numbered entries, with RECnn.DAT as given (none: missing).
    void ActivateWith(int n, const std::string* rec) {
        // Keeps the scan statistics out of the index tests; StatisticsTest turns them on.
        k->db.cat.measureStatistics = 0;
        MakeLog(1, "MAIN", Numbered(n));
        if (rec) Put("REC01.DAT", *rec);
        // A failed ASSERT leaves this helper but not the calling test, which would run on with no
        // active log.
        ASSERT_TRUE(ActivateLog(*k, 1));
    }
    std::vector<int> Order(int n) {
        std::vector<int> v;
        for (int p = 1; p <= n; ++p) v.push_back(RecordAt(*k, p));
        return v;
    }
    static std::vector<int> Identity(int n) {
        std::vector<int> v;
        for (int r = 1; r <= n; ++r) v.push_back(r);
        return v;
    }
};

// An empty log still gets one blank record in each ordering file: 3 bytes of index, 5 of times, 6
// of frequencies. The marks file has its full size from the start, one byte for each record number
// 0 to 7000.
TEST_F(IndexTest, NewLogGetsItsPlaceholderFiles) {
    k->db.cat.measureStatistics = 0;
    MakeLog(3, "NEW", {});
    ASSERT_TRUE(ActivateLog(*k, 3));
    EXPECT_EQ(k->db.activeCount, 0);
    EXPECT_EQ(Size("REC03.DAT"), 3);
    EXPECT_EQ(Size("MARK03.DAT"), 7001);
    EXPECT_EQ(Bytes("MARK03.DAT"), std::string(7001, '\0'));
    EXPECT_EQ(Size("TIME03.DAT"), 5);
    EXPECT_EQ(Size("FREQ03.DAT"), 6);
}

TEST_F(IndexTest, DamagedIndexIsRepairedWithoutLosingAnEntry) {
    const int n = 10;
    struct Case {
        const char* what;
        std::vector<int> records;
    };
    // Each list damages one position and leaves one number of 1..10 without a place. In the
    // duplicate case the second 3 stands where 4 belongs. The -7 is stored as the unsigned word
    // 65529, so it too arrives as a number far above n.
    const Case cases[] = {
        {"a zero", {1, 2, 0, 4, 5, 6, 7, 8, 9, 10}},
        {"n + 5", {1, 2, 3, 4, 15, 6, 7, 8, 9, 10}},
        {"9000", {1, 2, 3, 4, 5, 6, 7, 9000, 9, 10}},
        {"a duplicate", {1, 2, 3, 3, 5, 6, 7, 8, 9, 10}},
        {"negative", {1, 2, 3, 4, 5, -7, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework calls SetUp once per test, not once per case. Without this pair a case
        // would find the index already repaired by the case before it.
        TearDown();
        SetUp();
        // With every flag set beforehand, a live count of 10 proves that the repair resets the
        // flags as well as the order.
        std::string rec = IndexBytes(c.records, std::vector<int>(n, 1));   // all flagged deleted
        ActivateWith(n, &rec);
        EXPECT_TRUE(IndexIsPermutation(k->db.index, n));
        EXPECT_EQ(Order(n), Identity(n));
        EXPECT_EQ(k->db.activeCount, n);
        EXPECT_EQ(LiveCount(*k, 1), n);   // every record live again
        for (int r = 1; r <= n; ++r) EXPECT_FALSE(IsDeleted(*k, r));
        std::string screen = ScreenText();
        EXPECT_NE(screen.find("Attempting to correct pointer error"), std::string::npos);
        EXPECT_NE(screen.find("file may need re-sorting"), std::string::npos);
        // The repaired order reached the file, and every entry reads back.
        EXPECT_EQ(Bytes("REC01.DAT"), IndexBytes(Identity(n)));
        for (int p = 1; p <= n; ++p) EXPECT_DOUBLE_EQ(ReadLogEntry(*k, RecordAt(*k, p)).frequency, 1000.0 + p);
    }
}

// The flag in slot i belongs to record i, not to the record listed at position i. Here position 4
// lists record 5 and carries flag 1, yet it is record 4 that counts as deleted.
TEST_F(IndexTest, SoundIndexIsTakenAsItIs) {
    std::string rec = IndexBytes({3, 1, 2, 5, 4}, {0, 0, 0, 1, 0});   // record 4 deleted
    ActivateWith(5, &rec);
    EXPECT_EQ(Order(5), (std::vector<int>{3, 1, 2, 5, 4}));
    EXPECT_TRUE(IsDeleted(*k, 4));
    EXPECT_FALSE(IsDeleted(*k, 5));
    EXPECT_EQ(ScreenText().find("pointer error"), std::string::npos);
    // Slots above n: no entry, record number not in use.
    EXPECT_EQ(RecordAt(*k, 6), 0);
    EXPECT_TRUE(IsDeleted(*k, 6));
}

TEST_F(IndexTest, MissingIndexOfALogWithEntriesIsRecovered) {
    ActivateWith(10, nullptr);
    EXPECT_EQ(k->db.activeCount, 10);
    EXPECT_EQ(Order(10), Identity(10));
    EXPECT_EQ(LiveCount(*k, 1), 10);
    // Ten slots of 3 bytes: activation itself writes the recovered index, with no call to
    // SaveLogIndex.
    EXPECT_EQ(Size("REC01.DAT"), 30);
}

// The index covers three of the six records. Its order 3, 1, 2 is kept, and the unlisted records
// 4, 5 and 6 follow in record order.
TEST_F(IndexTest, AShortIndexGetsTheRecordsBehindItBack) {
    std::string rec = IndexBytes({3, 1, 2});
    ActivateWith(6, &rec);
    EXPECT_EQ(k->db.activeCount, 6);
    EXPECT_EQ(k->db.cat.logs[0].count, 6);
    EXPECT_EQ(Order(6), (std::vector<int>{3, 1, 2, 4, 5, 6}));
}

TEST_F(IndexTest, LostTimesAreRebuiltWithTheTagsCleared) {
    ActivateWith(4, nullptr);
    // The tag is saved before the file is erased, so its loss below comes from the rebuild. Times
    // and frequencies can be read again from the entries; the tag is stored in the times file.
    SetIdTag(*k, 2, true);
    SaveLogIndex(*k, 1);
    TimeRecord before = TimesOf(*k, 3);
    CloseLogData(*k);
    Erase("TIME01.DAT");
    // The first activation also found no times file, so the screen is emptied to make sure the
    // message comes from the second one.
    k->host.screen.ClrScr();
    ASSERT_TRUE(ActivateLog(*k, 1));
    EXPECT_NE(ScreenText().find("Automatic data conversion in progress - time/freq"), std::string::npos);
    EXPECT_EQ(TimesOf(*k, 3).start, before.start);
    EXPECT_EQ(TimesOf(*k, 3).end, before.end);
    EXPECT_DOUBLE_EQ(FrequencyOf(*k, 3), 1003.0);
    EXPECT_FALSE(IdTag(*k, 2));
    EXPECT_EQ(Size("TIME01.DAT"), 20);
    EXPECT_EQ(Size("FREQ01.DAT"), 24);
}

TEST_F(IndexTest, ShortFrequencyFileIsRebuiltToo) {
    ActivateWith(4, nullptr);
    SaveLogIndex(*k, 1);
    CloseLogData(*k);
    // Cuts the file to two of its four 6-byte records; record 4, checked below, lies behind the
    // cut.
    Put("FREQ01.DAT", Bytes("FREQ01.DAT").substr(0, 12));
    ASSERT_TRUE(ActivateLog(*k, 1));
    EXPECT_DOUBLE_EQ(FrequencyOf(*k, 4), 1004.0);
    EXPECT_EQ(Size("FREQ01.DAT"), 24);
}

TEST_F(IndexTest, SavedOrderingsHaveTheirByteLayout) {
    ActivateWith(2, nullptr);
    // Record 1: 0930-1400 at 9580 kHz tagged; record 2: no times at 5 kHz; record 2 marked.
    k->db.times[1] = {930, 1400, 1};
    k->db.frequencies[1] = 9580.0;
    k->db.times[2] = {-1, 9999, 0};
    k->db.frequencies[2] = 5.0;
    SetMarked(*k, 2, true);
    k->db.index.slots[1] = {2, 1};
    k->db.index.slots[2] = {1, 0};
    SaveLogIndex(*k, 1);
    // Three bytes per slot, low byte first: position 1 lists record 2 and record 1 is deleted,
    // then position 2 lists record 1 and record 2 is live.
    EXPECT_EQ(Bytes("REC01.DAT"), std::string("\x02\x00\x01\x01\x00\x00", 6));
    // Five bytes per record: start, end, tag. 930 is 0x03A2, stored as A2 03, and 1400 is 0x0578;
    // -1 becomes FF FF and 9999 becomes 0F 27.
    EXPECT_EQ(Bytes("TIME01.DAT"), std::string("\xA2\x03\x78\x05\x01\xFF\xFF\x0F\x27\x00", 10));
    // Six-byte reals: the first byte is the exponent plus 129, the rest is the fraction with its
    // highest byte last. 9580 is 1.169 times 2 to the 13th, giving 142 or 8E; 5 is 1.25 times 2
    // squared, giving 83, and its fraction .25 times 128 gives the final 20.
    EXPECT_EQ(Bytes("FREQ01.DAT"), std::string("\x8E\x00\x00\x00\xB0\x15\x83\x00\x00\x00\x00\x20", 12));
    // The record number is the byte offset, so byte 0 belongs to no record and record 2 is at
    // marks[2].
    std::string marks = Bytes("MARK01.DAT");
    ASSERT_EQ(marks.size(), 7001u);
    EXPECT_EQ(marks[0], 0);
    EXPECT_EQ(marks[1], 0);
    EXPECT_EQ(marks[2], 1);

    // And the same files read back into the same arrays.
    CloseLogData(*k);
    ASSERT_TRUE(ActivateLog(*k, 1));
    EXPECT_EQ(Order(2), (std::vector<int>{2, 1}));
    EXPECT_TRUE(IsDeleted(*k, 1));
    EXPECT_EQ(TimesOf(*k, 1).start, 930);
    EXPECT_TRUE(IdTag(*k, 1));
    EXPECT_DOUBLE_EQ(FrequencyOf(*k, 1), 9580.0);
    EXPECT_TRUE(IsMarked(*k, 2));
}

TEST_F(IndexTest, LeavingALogStoresCountPositionAndOrderings) {
    ActivateWith(5, nullptr);
    // The database asks for the cursor's list position through this hook, so no list needs to be
    // on screen.
    k->db.cursorPosition = [](Kav&) { return 4; };
    SetMarked(*k, 3, true);
    StoreListPosition(*k);
    EXPECT_EQ(k->db.cat.logs[0].position, 4);
    EXPECT_EQ(k->db.cat.logs[0].count, 5);
    EXPECT_EQ(Bytes("MARK01.DAT")[3], 1);
    EXPECT_EQ(Size("LOGLIST.DAT"), 1152);
}

TEST_F(IndexTest, SwitchingLogsTradesThemAndCarriesTheCursorEntry) {
    k->db.cat.measureStatistics = 0;
    MakeLog(1, "MAIN", Numbered(3));
    MakeLog(2, "OTHER", Numbered(2));
    k->db.cat.inactiveLog = 2;
    ASSERT_TRUE(ActivateLog(*k, 1));
    k->db.cursorPosition = [](Kav&) { return 2; };
    SwitchLogs(*k);
    EXPECT_EQ(k->db.cat.activeLog, 2);
    EXPECT_EQ(k->db.cat.inactiveLog, 1);
    // No index file was supplied, so log 1 is in record order and cursor position 2 means record
    // 2, the entry named ID2.
    EXPECT_EQ(k->db.carry.stationId, "ID2");
    EXPECT_EQ(k->db.activeCount, 2);
    EXPECT_EQ(Bytes("LOGLIST.DAT")[1], 2);
    EXPECT_EQ(k->db.cat.logs[0].position, 2);
}

TEST_F(IndexTest, SwitchingAwayFromALogThatWillNotOpenKeepsItAsTheOther) {
    // The log being left cannot be opened again for its carried entry (the user gives
    // up at the report): it must still become the inactive log, not drop out of the pair.
    k->db.cat.measureStatistics = 0;
    MakeLog(1, "MAIN", Numbered(3));
    MakeLog(2, "OTHER", Numbered(2));
    k->db.cat.inactiveLog = 2;
    ASSERT_TRUE(ActivateLog(*k, 1));
    // Set after the first activation, which must still succeed. Code 5 hits opens of LOG01.DAT
    // alone, so log 2 opens normally.
    host->files.inject = [](FileOp op, const std::string& name) {
        return op == FileOp::Open && name == "LOG01.DAT" ? 5 : 0;
    };
    // Queued before the switch because the error report waits for a key; Esc gives up where Space
    // would retry.
    host->Key(key::Esc);
    SwitchLogs(*k);
    EXPECT_EQ(k->db.cat.activeLog, 2);
    EXPECT_EQ(k->db.cat.inactiveLog, 1);
    EXPECT_EQ(k->db.activeCount, 2);
}

TEST_F(IndexTest, UpdatedEntryChangesItsOrderingsButNotItsTag) {
    ActivateWith(3, nullptr);
    SetIdTag(*k, RecordAt(*k, 2), true);
    LogEntry e = Entry("2300", "0100", 15400.0);
    // Takes a list position, while the checks below need the record number found there. An end of
    // 0100 before a start of 2300 is kept as it is.
    UpdateEntryOrderings(*k, e, 2);
    int r = RecordAt(*k, 2);
    EXPECT_EQ(TimesOf(*k, r).start, 2300);
    EXPECT_EQ(TimesOf(*k, r).end, 100);
    EXPECT_TRUE(IdTag(*k, r));
    EXPECT_DOUBLE_EQ(FrequencyOf(*k, r), 15400.0);
}

TEST_F(IndexTest, AccessorsIgnoreOutOfRangeNumbers) {
    ActivateWith(2, nullptr);
    // Both sides of the valid range 1..7000, plus the largest 16-bit number. The setters run
    // first, so a write that got through would show in the reads. An out-of-range record reads as
    // deleted even after SetDeleted with false.
    for (int bad : {0, -1, 7001, 32767}) {
        SetMarked(*k, bad, true);
        SetDeleted(*k, bad, false);
        SetTimes(*k, bad, 1, 2);
        EXPECT_FALSE(IsMarked(*k, bad));
        EXPECT_TRUE(IsDeleted(*k, bad));
        EXPECT_EQ(RecordAt(*k, bad), 0);
        EXPECT_EQ(FrequencyOf(*k, bad), 0.0);
        EXPECT_FALSE(EntryIsActiveAt(*k, bad));
    }
}

// ---- Scan statistics ------------------------------------------------------------------

class StatisticsTest : public LogdbTest {};

TEST_F(StatisticsTest, FirstActivationWithMeasuringOnCreatesBothFiles) {
    k->shell.time = "071500";
    k->db.cat.measureStatistics = 1;
    MakeLog(2, "SCAN", Numbered(7));
    ASSERT_TRUE(ActivateLog(*k, 2));
    EXPECT_EQ(Size("SCAN02.DAT"), 22);
    // One zeroed 18-byte record per entry: a 2-byte hit count and 16 bytes of history bits.
    EXPECT_EQ(Bytes("STAT02.DAT"), std::string(7 * 18, '\0'));
    EXPECT_TRUE(k->db.scan.present);
    EXPECT_EQ(k->db.scan.statsExist, 1);
    EXPECT_EQ(k->db.scan.sampleInterval, 15);
}

TEST_F(StatisticsTest, RecordsRoundTripAndGrowTheFile) {
    k->db.cat.measureStatistics = 1;
    MakeLog(2, "SCAN", Numbered(3));
    ASSERT_TRUE(ActivateLog(*k, 2));
    ScanStatistics s;
    s.hitCount = 12;
    SetSlot(s, 0);
    SetSlot(s, 17);
    SetSlot(s, 127);
    WriteStatistics(*k, s, 2);
    EXPECT_EQ(ReadStatistics(*k, 2), s);
    std::string b = Bytes("STAT02.DAT").substr(18, 18);
    // Record 2 starts at byte 18. The hit count 12 comes first, then eight 16-bit words of slots,
    // low byte first: slot 0 is bit 0 of word 0, slot 17 is bit 1 of word 1, and slot 127 is the
    // top bit of word 7, hence the final 80.
    EXPECT_EQ(b, std::string("\x0C\x00\x01\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80", 18));
    // A new last record extends the file by one zero record.
    ClearEntryStatistics(*k, 4);
    EXPECT_EQ(Size("STAT02.DAT"), 4 * 18);
}

TEST_F(StatisticsTest, ShortStatisticsFileIsRebuiltWithZeros) {
    k->db.cat.measureStatistics = 1;
    MakeLog(2, "SCAN", Numbered(5));
    // Two records where five are needed. The rebuild zeroes the whole file and does not keep these
    // two.
    Put("STAT02.DAT", std::string(2 * 18, '\x07'));
    ASSERT_TRUE(ActivateLog(*k, 2));
    EXPECT_EQ(Bytes("STAT02.DAT"), std::string(5 * 18, '\0'));
}

TEST(TimeSlotTest, SlotRule) {
    ScanHeader h;
    h.historyStartHour = 6;
    h.sampleInterval = 15;
    struct Case { int offset, minutes, slot; };
    // Whole 15-minute steps from 06:00, with the remainder dropped: 07:59 is 119 minutes, slot 7.
    // The offset is taken off, so 07:00 gives 4 - 2 = 2. 05:00 lies four steps before the start
    // and gives 4, not -4.
    const Case cases[] = {
        {0, 6 * 60, 0}, {0, 6 * 60 + 14, 0}, {0, 6 * 60 + 15, 1}, {0, 7 * 60 + 59, 7},
        {2, 7 * 60, 2}, {0, 5 * 60, 4},       // before the start hour counts backwards
    };
    for (const Case& c : cases) {
        h.slotOffset = static_cast<int16_t>(c.offset);
        EXPECT_EQ(TimeSlot(h, c.minutes), c.slot) << c.minutes;
    }
    ScanStatistics s;
    SetSlot(s, 33);
    EXPECT_TRUE(SlotIsSet(s, 33));
    EXPECT_FALSE(SlotIsSet(s, 32));
    // Slot 33 is 2 * 16 + 1, so bit 1 of word 2 is set, which has the value 2.
    EXPECT_EQ(s.historyBits[2], 2);
}

}  // namespace
}  // namespace kav
