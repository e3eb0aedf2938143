// Scan statistics: the slot rule, the count limit, the measurement switch and the menu.
#include "scan/scan.h"
#include "scan_fixture.h"

namespace kav {
namespace {

// Builds a header for a log with statistics. The slot tests rest on one formula: minutes from the
// start hour, divided by the interval with the remainder dropped, less the offset.
ScanHeader Header(int startHour, int interval, int offset) {
    ScanHeader h;
    h.present = 1;
    h.historyStartHour = static_cast<int16_t>(startHour);
    h.sampleInterval = static_cast<int16_t>(interval);
    h.slotOffset = static_cast<int16_t>(offset);
    return h;
}

TEST(ScanHit, SlotOfTheTimeOfDay) {
    ScanHeader h = Header(12, 15, 0);
    ScanStatistics s;
    // 14:37 is 877 minutes and the start hour 720, which leaves 157 and slot 10.
    ApplyScanHit(s, h, 14 * 60 + 37);   // 157 div 15
    EXPECT_EQ(s.hitCount, 1);
    EXPECT_EQ(h.maxHitCount, 1);
    EXPECT_EQ(s.historyBits[0], 1u << 10);

    ScanStatistics before;
    // The distance is 120 minutes, so slot 8, the same one 14:00 would get. Wrapping round
    // midnight would give 1320 / 15 = 88 instead.
    ApplyScanHit(before, h, 10 * 60);   // before the start hour: counted back from it
    EXPECT_TRUE(SlotIsSet(before, 8));

    ScanStatistics late;
    ApplyScanHit(late, h, 23 * 60 + 59);   // 719 div 15 = 47: word 3, bit 15
    // Each word holds 16 slots and 47 = 2 * 16 + 15, so the third word has index 2.
    EXPECT_EQ(late.historyBits[2], 1u << 15);
}

// The limit applies to the count alone: 20 minutes past the start hour still sets slot 20 / 15 =
// 1. The header's maximum rises to the entry's count even though that count did not change.
TEST(ScanHit, CountStopsAt999ButTheSlotIsStillNoted) {
    ScanHeader h = Header(12, 15, 0);
    ScanStatistics s;
    s.hitCount = 999;
    ApplyScanHit(s, h, 12 * 60 + 20);
    EXPECT_EQ(s.hitCount, 999);
    EXPECT_EQ(h.maxHitCount, 999);
    EXPECT_TRUE(SlotIsSet(s, 1));
}

// The history is 8 words of 16 bits, slots 0 to 127. A hit outside it must still be counted, but
// must not touch a word beyond the array.
TEST(ScanHit, SlotsOutsideTheHistoryAreNotNoted) {
    ScanHeader h = Header(0, 1, 0);     // one minute per slot: 128 minutes of history
    ScanStatistics s;
    ApplyScanHit(s, h, 200);
    EXPECT_EQ(s.hitCount, 1);
    // Comparing the whole record shows that no bit was set anywhere, not just that slot 200 is
    // missing.
    EXPECT_EQ(s, (ScanStatistics{1, {}}));
    ScanHeader shifted = Header(12, 15, 20);   // slot 10 - 20 is below 0
    ScanStatistics t;
    ApplyScanHit(t, shifted, 14 * 60 + 37);
    EXPECT_EQ(t.historyBits, (std::array<uint16_t, 8>{}));
}

// The shown hour is the start hour plus the offset turned back into hours: 12 + 8 * 15 / 60 = 14.
// Entering an hour changes the offset and leaves the start hour alone, so slots already noted keep
// their meaning.
TEST(ScanHit, TimeStartField) {
    ScanHeader h = Header(12, 15, 0);
    EXPECT_EQ(HistoryStartShown(h), 12);
    h.slotOffset = static_cast<int16_t>(SlotOffsetForHour(h, 14));
    EXPECT_EQ(h.slotOffset, 8);
    EXPECT_EQ(HistoryStartShown(h), 14);
    EXPECT_EQ(SlotOffsetForHour(Header(12, 25, 0), 13), 2);   // 60 / 25 = 2.4 rounds to 2
    EXPECT_EQ(SlotOffsetForHour(Header(12, 40, 0), 13), 2);   // 1.5 rounds up
}

class ScanStatisticsTest : public ScanTest {};

// Record numbers start at 1, and the file has one record per log entry. The header fields are set
// before the hit because the slot is worked out from them.
TEST_F(ScanStatisticsTest, RecordScanHitWritesTheEntrysRecord) {
    MakeActiveLog({Entry(9580, "RADIO AUSTRALIA"), Entry(6000, "HABANA"), Entry(7325, "BBC")});
    ASSERT_TRUE(k->db.stats.IsOpen());
    EXPECT_EQ(Size("STAT01.DAT"), 3 * kStatisticsSize);
    k->db.scan.historyStartHour = 12;
    k->db.scan.sampleInterval = 15;
    k->db.scan.slotOffset = 0;
    RecordScanHit(*k, 2, ReadStatistics(*k, 2));   // the clock says 14:37 GMT
    ScanStatistics s = ReadStatistics(*k, 2);
    EXPECT_EQ(s.hitCount, 1);
    EXPECT_EQ(s.historyBits[0], 1u << 10);
    // The neighbouring record stays empty, which a wrong record position would spoil.
    EXPECT_EQ(ReadStatistics(*k, 1), ScanStatistics{});
    EXPECT_EQ(k->db.scan.maxHitCount, 1);

    // With measurement off nothing is noted.
    SetMeasureStatistics(*k, false);
    EXPECT_FALSE(k->db.stats.IsOpen());
    RecordScanHit(*k, 2, s);
    // Still 1 and not 2: the earlier count can be read after the switch, but the second hit was
    // not added.
    EXPECT_EQ(ReadStatistics(*k, 2).hitCount, 1);
}

TEST_F(ScanStatisticsTest, MeasurementSwitch) {
    MakeActiveLog({Entry(9580, "A"), Entry(6000, "B")}, false);
    EXPECT_FALSE(k->db.stats.IsOpen());
    // -1 stands for a file that does not exist yet; switching measurement on creates it with a
    // record for each entry.
    EXPECT_EQ(Size("STAT01.DAT"), -1);
    SetMeasureStatistics(*k, true);
    EXPECT_EQ(k->db.cat.measureStatistics, 1);
    EXPECT_TRUE(k->db.stats.IsOpen());
    EXPECT_EQ(Size("STAT01.DAT"), 2 * kStatisticsSize);

    // Switching off moves a marked page of 5 back to 1, while 3 is left as it is, also when
    // measurement was off already.
    k->db.settings.markedPage = 5;
    SetMeasureStatistics(*k, false);
    EXPECT_EQ(k->db.cat.measureStatistics, 0);
    EXPECT_FALSE(k->db.stats.IsOpen());
    EXPECT_EQ(k->db.settings.markedPage, 1);
    k->db.settings.markedPage = 3;
    SetMeasureStatistics(*k, false);
    EXPECT_EQ(k->db.settings.markedPage, 3);
}

TEST_F(ScanStatisticsTest, ClearWithMeasurementOffOpensAndClosesTheFile) {
    MakeActiveLog({Entry(9580, "A"), Entry(6000, "B"), Entry(7325, "C")});
    ScanStatistics hit{5, {1, 2, 3, 4, 5, 6, 7, 8}};
    // The last record is filled, so a clear that stops short of the end of the file would show.
    WriteStatistics(*k, hit, 3);
    k->db.scan.maxHitCount = 5;
    k->db.scan.slotOffset = 4;
    k->db.scan.historyStartHour = 3;
    SetMeasureStatistics(*k, false);

    ClearScanStatistics(*k);
    EXPECT_FALSE(k->db.stats.IsOpen());
    // An empty record is all zero bytes, so the file can be compared as a whole, its length
    // included.
    EXPECT_EQ(Bytes("STAT01.DAT"), std::string(3 * kStatisticsSize, '\0'));
    EXPECT_EQ(k->db.scan.historyStartHour, 14);   // the GMT hour now
    EXPECT_EQ(k->db.scan.maxHitCount, 0);
    EXPECT_EQ(k->db.scan.slotOffset, 0);
    std::string header = Bytes("SCAN01.DAT");
    // Stops the test on a short file, since the next line reads the header straight from these
    // bytes.
    ASSERT_EQ(header.size(), size_t{kScanHeaderSize});
    EXPECT_EQ(ScanHeaderFromBytes(reinterpret_cast<const uint8_t*>(header.data())).historyStartHour, 14);
}

// Here the file was open before the clear, so it must be open afterwards, ready for the next hit.
TEST_F(ScanStatisticsTest, ClearWhileMeasuringKeepsTheFileOpen) {
    MakeActiveLog({Entry(9580, "A"), Entry(6000, "B")});
    WriteStatistics(*k, ScanStatistics{7, {9}}, 1);
    ClearScanStatistics(*k);
    EXPECT_TRUE(k->db.stats.IsOpen());
    EXPECT_EQ(ReadStatistics(*k, 1), ScanStatistics{});
}

TEST_F(ScanStatisticsTest, MenuSetsTheIntervalAndTheTimeStart) {
    MakeActiveLog({Entry(9580, "A")});
    k->db.scan.historyStartHour = 12;
    k->db.scan.sampleInterval = 15;
    k->db.scan.slotOffset = 0;
    uint64_t t = 0;
    // Queues a string one key at a time with a rising time stamp; the single keys below share the
    // same counter, which keeps the script in order.
    auto keys = [&](const std::string& s) { for (char c : s) host->Key(static_cast<uint8_t>(c), ++t); };
    keys("t");
    host->Key(key::Del, ++t);
    host->Key(key::Del, ++t);
    keys("14\r");                   // time start 14 with start hour 12
    keys("s");
    // The field opens with its old value, so that is deleted before the new one is typed.
    for (int i = 0; i < 4; ++i) host->Key(key::Del, ++t);
    keys("0\r");                    // an interval of 0 becomes 1
    keys("xq");
    ScanStatisticsMenu(*k);
    // (14 - 12) * 60 / 15 = 8, worked out with the interval of 15 in force at that moment. The
    // later change to 1 does not recompute it.
    EXPECT_EQ(k->db.scan.slotOffset, 8);
    EXPECT_EQ(k->db.scan.historyStartHour, 12);
    EXPECT_EQ(k->db.scan.sampleInterval, 1);
    std::string header = Bytes("SCAN01.DAT");
    ASSERT_EQ(header.size(), size_t{kScanHeaderSize});
    EXPECT_EQ(ScanHeaderFromBytes(reinterpret_cast<const uint8_t*>(header.data())).sampleInterval, 1);
    // Keys left over would mean that the menu ended early or took a key for something else.
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(ScanStatisticsTest, TimeStartFieldShowsTheEnteredHourNextTime) {
    MakeActiveLog({Entry(9580, "A")});
    k->db.scan.historyStartHour = 12;
    k->db.scan.sampleInterval = 15;
    k->db.scan.slotOffset = 8;
    host->Key('T', 1);
    // The script ends while the field is open: look at it there.
    EXPECT_THROW(ScanStatisticsMenu(*k), ScriptExhausted);
    EXPECT_EQ(Row(1).substr(0, 35), "Enter scan history time start (HH):");
    // The field shows 12 + 8 * 15 / 60 = 14, not the stored start hour of 12.
    EXPECT_EQ(host->screen.Text(39, 1, 4), "[14]");
}

}  // namespace
}  // namespace kav
