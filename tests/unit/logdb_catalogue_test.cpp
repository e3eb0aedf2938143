// LOGLIST.DAT, RECCNT.DAT and RECSTAT.DAT: created values, byte layouts, packing of the
// settings words, the upgrade of a short catalogue and the rebuild of the live counts.
#include "logdb_fixture.h"

namespace kav {
namespace {

// Checks how the log catalogue, the live counts and the receiver state pass between memory and
// their files. Most tests put hand-made bytes on the disk or set fields in memory, call the load
// or save function, and compare the other side byte for byte. The packed settings take an extra
// step: UnpackSettings turns the catalogue's words into single settings after a load, and
// PackSettings must run before a save if changed settings are to reach the file. The last tests
// make file operations fail and check that the file on disk survives.
class CatalogueTest : public LogdbTest {};

// The LOGLIST.DAT a first start writes, by hand.
std::string CreatedCatalogueBytes() {
    // The size is made up of 2 leading bytes, 84 log entries of 13 bytes, which end at 2 + 84 * 13
    // = 1094, and 58 bytes of settings. The offsets below therefore all lie behind the log table.
    std::string b(1152, '\0');
    b[1094] = 0x7B;                                     // threshold 123
    for (int at : {1096, 1098, 1100, 1102}) { b[at] = 0x0F; b[at + 1] = 0x27; }   // 9999
    // A 6-byte Pascal real: exponent byte 0x83 gives 2^(131 - 129) = 4, and the top byte 0x20 adds
    // a quarter to the implied 1, so 1.25 * 4 = 5.0. The length is passed because the text holds
    // zero bytes.
    b.replace(1112, 6, std::string("\x83\x00\x00\x00\x00\x20", 6));              // 5.0 kHz
    b[1118] = 1;                                        // measure scan statistics
    b[1120] = static_cast<char>(150);                   // radio delay in force
    return b;
}

// Laid out as in ReceiverStateLayout: the channel byte, a 6-byte real of 10000.0, five single
// bytes and three 16-bit words, low byte first. The explicit 18 keeps the zero bytes, the first of
// which would otherwise end the string at once.
const std::string kCreatedReceiverState = std::string("\x00\x8E\x00\x00\x00\x40\x1C\x04\x00\x01\x00\x00\x7C\x15\x00\x00\x00\x00", 18);

TEST_F(CatalogueTest, FirstStartCreatesTheThreeFiles) {
    LoadReceiverState(*k);
    LoadCatalogue(*k);
    LoadLiveCounts(*k);
    EXPECT_EQ(Bytes("LOGLIST.DAT"), CreatedCatalogueBytes());
    EXPECT_EQ(Bytes("RECCNT.DAT"), std::string(168, '\0'));
    EXPECT_EQ(Bytes("RECSTAT.DAT"), kCreatedReceiverState);
    // Active log 0 means that no log is active. The count is then 0, but the list top is still 1,
    // since list positions start at 1.
    EXPECT_EQ(k->db.cat.activeLog, 0);
    EXPECT_EQ(k->db.activeCount, 0);
    EXPECT_EQ(k->db.listTop, 1);
    EXPECT_EQ(k->rx.frequency, 10000.0);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(CatalogueTest, HandMadeCatalogueReadsBack) {
    std::string b = CreatedCatalogueBytes();
    b[0] = 1;
    // The active log number decides what LoadCatalogue copies out of the table: log 3's count of
    // 42 becomes activeCount and its saved position 7 becomes listTop.
    b[1] = 3;
    // Log 3 at 2 + 13 * 2 = 28: "SWBC  ", 42 records, saved position 7.
    b.replace(28, 13, std::string("\x06" "SWBC  \x00\x00" "\x2A\x00\x07\x00", 13));
    b[1108] = 0x40; b[1109] = 0x53;                     // display word 21312
    b[1110] = 0x41; b[1111] = 0x08;                     // +/- word 2113
    b[1120] = 0x2C; b[1121] = 0x01;                     // radio delay 300
    b[1124] = 3;                                        // inactive log 3
    b[1126] = 1;                                        // S-meter display off
    Put("LOGLIST.DAT", b);
    LoadCatalogue(*k);
    UnpackSettings(*k);
    const Catalogue& c = k->db.cat;
    EXPECT_EQ(c.logsInUse, 1);
    EXPECT_EQ(LogName(*k, 3), "SWBC  ");
    EXPECT_TRUE(InUse(*k, 3));
    EXPECT_FALSE(InUse(*k, 4));
    EXPECT_EQ(RecordCount(*k, 3), 42);
    EXPECT_EQ(k->db.activeCount, 42);
    EXPECT_EQ(k->db.listTop, 7);
    EXPECT_EQ(k->db.radioDelay, 300);
    EXPECT_EQ(c.inactiveLog, 3);
    EXPECT_EQ(c.stepIncrement, 5.0);
    const Settings& s = k->db.settings;
    EXPECT_FALSE(s.sMeterDisplayOn);
    EXPECT_EQ(s.scanThreshold, 123);
    // Written back unchanged, the file comes out as it went in.
    SaveCatalogue(*k);
    // The display word 21312 has a leading digit that unpacks as invalid, yet it returns to the
    // file untouched. SaveCatalogue writes the stored words and does not rebuild them from the
    // settings.
    EXPECT_EQ(Bytes("LOGLIST.DAT"), b);
}

TEST_F(CatalogueTest, CatalogueEntryLayout) {
    LoadCatalogue(*k);
    k->db.cat.logs[2].name = "SWBC  ";
    k->db.cat.logs[2].count = 42;
    k->db.cat.logs[2].position = 7;
    // This is the last of the 84 entries, at 2 + 13 * 83 = 1081. A longer name written in full
    // would run into the entry's count, so the length byte must say 8 too.
    k->db.cat.logs[83].name = "LONGNAME12";             // cut to 8 characters
    SaveCatalogue(*k);
    std::string b = Bytes("LOGLIST.DAT");
    ASSERT_EQ(b.size(), 1152u);
    EXPECT_EQ(b.substr(28, 13), std::string("\x06" "SWBC  \x00\x00" "\x2A\x00\x07\x00", 13));
    EXPECT_EQ(b.substr(2 + 13 * 83, 9), std::string("\x08" "LONGNAME", 9));
}

// Each decimal digit of the word is one setting, from the left: marked view, marked page, page,
// alternate filter, display filter. 15321 thus reads as view on, marked page 5, page 3, alternate
// 2, filter 1. Pages out of range fall back to 1, the alternate filter to 0.
TEST_F(CatalogueTest, DisplayWordUnpacking) {
    struct Case { int word; bool markedView; int markedPage, page, alternate, filter; };
    const Case cases[] = {
        {21312, false, 1, 3, 1, 2},       // marked view 2 is not valid
        {0, false, 1, 1, 0, 0},
        {15321, true, 5, 3, 2, 1},
        {6471, false, 1, 1, 0, 1},        // 6 4 7: each out of range
        {109, false, 1, 1, 0, 9},         // the filter is taken as it is
    };
    for (const Case& c : cases) {
        k->db.cat.displayWord = static_cast<int16_t>(c.word);
        UnpackSettings(*k);
        const Settings& s = k->db.settings;
        EXPECT_EQ(s.markedView, c.markedView) << c.word;
        EXPECT_EQ(s.markedPage, c.markedPage) << c.word;
        EXPECT_EQ(s.page, c.page) << c.word;
        EXPECT_EQ(s.alternateFilter, c.alternate) << c.word;
        EXPECT_EQ(s.displayFilter, c.filter) << c.word;
    }
}

// The word is (allowance + 1) * 100, plus 10 when tracking is off, plus the step mode. 2113 gives
// 21 - 1 = 20, tracking off, mode 3. The added 1 keeps a stored allowance of 0 (word 105) apart
// from no stored value (word 0). Packing writes the corrected values, so 105 comes back as 100.
TEST_F(CatalogueTest, PlusMinusWordUnpacksAndPacksBack) {
    struct Case { int word; int allowance; bool tracking; int mode; int packed; };
    const Case cases[] = {
        {2113, 20, false, 3, 2113},
        {0, 20, true, 0, 2100},          // no allowance stored: 20
        {105, 0, true, 0, 100},           // mode 5 is not valid: Freq
        {25614, 255, false, 4, 25614},
    };
    for (const Case& c : cases) {
        k->db.cat.plusMinusWord = static_cast<int16_t>(c.word);
        UnpackSettings(*k);
        EXPECT_EQ(k->db.settings.agcSettle, c.allowance) << c.word;
        EXPECT_EQ(k->db.settings.autoTracking, c.tracking) << c.word;
        EXPECT_EQ(k->db.settings.stepMode, c.mode) << c.word;
        PackSettings(*k);
        EXPECT_EQ(k->db.cat.plusMinusWord, c.packed) << c.word;
    }
}

TEST_F(CatalogueTest, PackingWritesTheWordsAndTheSMeterFlag) {
    Settings& s = k->db.settings;
    s.displayFilter = 2; s.alternateFilter = 1; s.page = 3; s.markedPage = 4; s.markedView = true;
    s.sMeterDisplayOn = false;
    PackSettings(*k);
    // The digits are view 1, marked page 4, page 3, alternate 1 and filter 2. In the file this is
    // 0x37E8 with the low byte first. The S-meter flag is stored the other way round from the
    // setting: display off is 1.
    EXPECT_EQ(k->db.cat.displayWord, 14312);
    EXPECT_EQ(k->db.cat.sMeterOff, 1);
    SaveCatalogue(*k);
    std::string b = Bytes("LOGLIST.DAT");
    EXPECT_EQ(b.substr(1108, 2), std::string("\xE8\x37", 2));
    EXPECT_EQ(b.substr(1126, 2), std::string("\x01\x00", 2));
}

TEST_F(CatalogueTest, ShortCatalogueIsUpgradedSilently) {
    // The cut at 1122 falls just behind the radio delay, so the inactive log at 1124 and the
    // fields after it are absent from the file.
    std::string b = CreatedCatalogueBytes().substr(0, 1122);
    b[0] = 1;
    b[1] = 1;
    b.replace(2, 13, std::string("\x04" "MAIN\x00\x00\x00\x00" "\x05\x00\x02\x00", 13));
    b[1118] = 0;                                        // an old file without statistics
    b[1120] = 0x20;                                     // an old radio delay
    Put("LOGLIST.DAT", b);
    // Memory held other values at those offsets: they must not survive.
    k->db.cat.inactiveLog = 7;
    k->db.cat.logConfirmTags = 1;
    k->db.radioDelay = 50;
    LoadCatalogue(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);                    // no report was shown
    EXPECT_EQ(ScreenText().find("Error"), std::string::npos);
    EXPECT_EQ(LogName(*k, 1), "MAIN");
    EXPECT_EQ(k->db.activeCount, 5);
    // The delay comes from the value already in force in memory, not from the 32 in the short
    // file. Statistics are likewise switched on although the file holds 0.
    EXPECT_EQ(k->db.cat.radioDelay, 50);
    EXPECT_EQ(k->db.cat.measureStatistics, 1);
    EXPECT_EQ(k->db.cat.inactiveLog, 0);
    EXPECT_EQ(k->db.cat.logConfirmTags, 0);
    EXPECT_EQ(Size("LOGLIST.DAT"), 1122);               // until the next save
    SaveCatalogue(*k);
    std::string full = Bytes("LOGLIST.DAT");
    ASSERT_EQ(full.size(), 1152u);
    // The log table and the settings before offset 1118 are kept. The next four bytes are the two
    // replaced words, 1 and 50, and the added tail is zero.
    EXPECT_EQ(full.substr(0, 1118), b.substr(0, 1118));
    EXPECT_EQ(full.substr(1118, 4), std::string("\x01\x00\x32\x00", 4));
    EXPECT_EQ(full.substr(1122), std::string(30, '\0'));
}

// Counts are held to 0..7000: 9999 becomes 7000 and -1 becomes 0. activeCount must be taken after
// that cut, or it would still be 9999. Log numbers above 84 become 0, which for the active log
// also clears the count.
TEST_F(CatalogueTest, DamagedCountsAndLogNumbersAreCut) {
    std::string b = CreatedCatalogueBytes();
    b[1] = 3;
    b.replace(28, 13, std::string("\x01" "A\x00\x00\x00\x00\x00\x00\x00" "\x0F\x27\x00\x00", 13));  // 9999
    b.replace(2, 13, std::string("\x01" "B\x00\x00\x00\x00\x00\x00\x00" "\xFF\xFF\x00\x00", 13));   // -1
    b[1124] = static_cast<char>(200);
    Put("LOGLIST.DAT", b);
    LoadCatalogue(*k);
    EXPECT_EQ(RecordCount(*k, 3), 7000);
    EXPECT_EQ(RecordCount(*k, 1), 0);
    EXPECT_EQ(k->db.activeCount, 7000);
    EXPECT_EQ(k->db.cat.inactiveLog, 0);

    b[1] = static_cast<char>(99);                       // no such log
    Put("LOGLIST.DAT", b);
    LoadCatalogue(*k);
    EXPECT_EQ(k->db.cat.activeLog, 0);
    EXPECT_EQ(k->db.activeCount, 0);
}

TEST_F(CatalogueTest, LiveCountsAreRebuiltFromTheIndexes) {
    // Logs in slots 1 and 5 only; log 5 has 4 records of which 1 is deleted.
    k->db.cat.logs[0] = {"ONE", 2, 1};
    k->db.cat.logs[4] = {"FIVE", 4, 1};
    k->db.cat.logsInUse = 2;
    SaveCatalogue(*k);
    Put("REC01.DAT", IndexBytes({2, 1}));
    // The first list is the display order, the second holds the deleted flags by record number.
    // The third flag therefore belongs to record 3, which stands last in the order, and three live
    // records remain.
    Put("REC05.DAT", IndexBytes({4, 2, 1, 3}, {0, 0, 1, 0}));   // record 3 is deleted
    LoadCatalogue(*k);
    LoadLiveCounts(*k);
    EXPECT_EQ(LiveCount(*k, 1), 2);
    EXPECT_EQ(LiveCount(*k, 5), 3);
    std::string want(168, '\0');
    want[0] = 2;
    // Each log has a 16-bit count, so log 5 starts at (5 - 1) * 2 = 8. Logs without records keep
    // 0.
    want[8] = 3;
    EXPECT_EQ(Bytes("RECCNT.DAT"), want);
}

TEST_F(CatalogueTest, LiveCountsRoundTripAndShortFileIsReported) {
    SetLiveCount(*k, 1, 12);
    SetLiveCount(*k, 84, 7000);
    SaveLiveCounts(*k);
    std::string b = Bytes("RECCNT.DAT");
    ASSERT_EQ(b.size(), 168u);
    EXPECT_EQ(b.substr(0, 2), std::string("\x0C\x00", 2));
    EXPECT_EQ(b.substr(166, 2), std::string("\x58\x1B", 2));
    // Ten bytes hold the counts of logs 1 to 5 only. Clearing log 1 in memory first shows that its
    // 12 is really read from the short file, while log 84 lies beyond the end.
    Put("RECCNT.DAT", b.substr(0, 10));
    SetLiveCount(*k, 1, 0);
    AnswerReports(1);
    LoadLiveCounts(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(LiveCount(*k, 1), 12);
    EXPECT_EQ(LiveCount(*k, 84), 7000);                 // kept what memory held
}

TEST_F(CatalogueTest, ReceiverStateLayout) {
    k->rx.channel = 5;
    k->rx.frequency = 9580.0;
    k->rx.mode = 2;
    k->rx.bandwidth = 1;
    k->rx.agc = 2;
    k->rx.attenuator = 1;
    k->rx.noiseBlanker = 2;
    k->rx.bwc = 2000;
    k->rx.pbs = -150;
    k->rx.sMeter = 77;
    SaveReceiverState(*k);
    // Negative values are stored in two's complement: -150 is 0xFF6A, written as 6A FF. The
    // frequency 9580.0 fills the six bytes from 0x8E to 0x15.
    const std::string want("\x05\x8E\x00\x00\x00\xB0\x15\x02\x01\x02\x01\x02\xD0\x07\x6A\xFF\x4D\x00", 18);
    EXPECT_EQ(Bytes("RECSTAT.DAT"), want);
    // Memory is reset so that the values checked below can only come from the file.
    k->rx = ReceiverState{};
    LoadReceiverState(*k);
    EXPECT_EQ(k->rx.channel, 5);
    EXPECT_EQ(k->rx.frequency, 9580.0);
    EXPECT_EQ(k->rx.pbs, -150);
    EXPECT_EQ(k->rx.sMeter, 77);
}

TEST_F(CatalogueTest, AFailedSaveLeavesTheOldFile) {
    LoadCatalogue(*k);
    std::string before = Bytes("LOGLIST.DAT");
    // Just the replace step fails, after the new contents have been prepared. The old bytes must
    // still be there, so a save may not write into the existing file directly.
    host->files.inject = [](FileOp op, const std::string&) { return op == FileOp::Replace ? 101 : 0; };
    k->db.cat.threshold = 1;
    // The key has to be queued before the save, because the error report waits for an answer
    // inside the call.
    host->Key(key::Esc);
    SaveCatalogue(*k);
    EXPECT_NE(ScreenText().find("Disk Write Error"), std::string::npos);
    EXPECT_EQ(Bytes("LOGLIST.DAT"), before);
}

TEST_F(CatalogueTest, ATableThatCouldNotBeReadIsNotWrittenOver) {
    LoadCatalogue(*k);
    k->db.cat.logs[4].name = "KEEP";
    SaveCatalogue(*k);
    std::string before = Bytes("LOGLIST.DAT");

    // A read error the listener gives up on: the run goes on with an empty catalogue,
    // which must not replace the listener's file.
    Kav fresh(*host);
    host->files.inject = [](FileOp op, const std::string& name) {
        return op == FileOp::Open && name == "LOGLIST.DAT" ? 154 : 0;
    };
    host->Key(key::Esc);
    LoadCatalogue(fresh);
    // The disk works again from here on. The save below is thus held back by the failed load
    // alone, not by a second file error.
    host->files.inject = nullptr;
    EXPECT_EQ(fresh.db.cat.logs[4].name, "");
    SaveCatalogue(fresh);
    EXPECT_EQ(Bytes("LOGLIST.DAT"), before);

    // Once it reads again, saving works again.
    LoadCatalogue(fresh);
    // 77 differs from the 123 in the file, so a save that really takes place must change the
    // bytes.
    fresh.db.cat.threshold = 77;
    SaveCatalogue(fresh);
    EXPECT_NE(Bytes("LOGLIST.DAT"), before);
}

}  // namespace
}  // namespace kav
