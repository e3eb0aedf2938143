/*
 * Checks sorting at three levels: the key texts, SortActiveIndex and QuickSortKeys on the index,
 * and the Sort command with its prompts. Every field is turned into a short byte string, so one
 * comparison serves them all. Only the index is reordered; records keep their numbers, which lets
 * the tests fetch entries, times and frequencies by record afterwards. Deleted records get a key
 * above every text and so stay behind the live ones. Ties on both fields fall back to the record
 * number.
 */
#include <random>
#include <string>

#include "commands/marks.h"
#include "commands/sort.h"
#include "commands_fixture.h"

namespace kav {
namespace {

class SortTest : public CommandsTest {
protected:
    // Sorts without the screen; counts the dots.
    int Sort(char primary, char secondary) {
        int dots = 0;
        SortActiveIndex(*k, primary, secondary, {}, [&] { ++dots; });
        return dots;
    }
    // Follows the whole index, so the IDs of deleted records appear at the end of the list.
    std::vector<std::string> Ids() {
        std::vector<std::string> v;
        for (int r : Order()) v.push_back(ReadLogEntry(*k, r).stationId);
        return v;
    }
};

TEST(SortKeyTest, KeyTextsAndByteOrder) {
    EXPECT_EQ(TimeKeyText(5), "0005");
    EXPECT_EQ(TimeKeyText(930), "0930");
    EXPECT_EQ(TimeKeyText(2359), "2359");
    EXPECT_EQ(FrequencyKeyText(9580.0), "  9580.0");
    EXPECT_EQ(FrequencyKeyText(11750.0), " 11750.0");
    EXPECT_EQ(ModeKeyText(4), " AM  ");
    // Mode 9 is outside the nine named modes, 0 to 8, and gets an empty text, which sorts before
    // all the names.
    EXPECT_EQ(ModeKeyText(9), "");

    // The leading blanks make byte order agree with numeric order; without them 9580.0 would
    // follow 11750.0, because 9 is above 1.
    EXPECT_LT(SortKey::Of("  9580.0"), SortKey::Of(" 11750.0"));
    EXPECT_LT(SortKey::Of("ABD"), SortKey::Of("abc"));    // upper case before lower case
    EXPECT_LT(SortKey::Of("AB"), SortKey::Of("ABC"));     // a prefix is the smaller
    EXPECT_EQ(SortKey::Of("ABCDEFGHIJ"), SortKey::Of("ABCDEFGH"));   // cut to 8
    // Bytes compare unsigned: the deleted key follows every text, high characters too.
    EXPECT_LT(SortKey::Of("\xFE\xFE"), SortKey::Deleted());
    EXPECT_LT(SortKey::Of(""), SortKey::Of(" "));
}

TEST_F(SortTest, EmptyLogSortsWithOneDotAndBothPhases) {
    OpenLog({});
    std::vector<int> phases;
    int dots = 0;
    SortActiveIndex(*k, 'F', 'T', [&](int p) { phases.push_back(p); }, [&] { ++dots; });
    EXPECT_EQ(phases, (std::vector<int>{1, 2}));
    // Even with nothing to sort, both phases are announced and one dot is shown.
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(k->db.activeCount, 0);
}

TEST_F(SortTest, FrequencyIsNumericAndIdIsByteOrder) {
    OpenLog({Station("abc", 11750.0), Station("ABD", 9580.0), Station("Zed", 600.0)});
    Sort('F', 'T');
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Zed", "ABD", "abc"}));
    Sort('I', 'I');
    // Capitals have lower byte values than small letters, so Zed comes before abc.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"ABD", "Zed", "abc"}));
}

TEST_F(SortTest, ModesSortByTheirPaddedNames) {
    std::vector<LogEntry> v;
    for (int m = 0; m < 9; ++m) {
        LogEntry e = Station(ModeKeyText(m), 1000.0 + m);
        e.mode = static_cast<uint8_t>(m);
        v.push_back(e);
    }
    OpenLog(v);
    // The key of AM is \" AM  \" with a leading blank, and a blank is below every letter, so it
    // comes ahead of names that start with a letter such as ECSSl.
    Sort('M', 'F');
    std::vector<int> modes;
    for (int r : Order()) modes.push_back(ReadLogEntry(*k, r).mode);
    // AM, CW, FM, ECSSl, ECSSu, FAX, LSB, RTTY, USB
    EXPECT_EQ(modes, (std::vector<int>{4, 1, 5, 8, 7, 6, 3, 0, 2}));
}

TEST_F(SortTest, EqualPrimaryKeysAtTheEndAreOrderedBySecondary) {
    OpenLog({Station("C", 9580.0, "2000"), Station("A", 6000.0, "0100"),
             Station("B", 9580.0, "0005"), Station("D", 9580.0, "1200")});
    // The three entries on 9580.0 form a run that reaches the last position, so no larger key
    // follows to show where it ends. The secondary sort must still order it: 0005, 1200, 2000.
    Sort('F', 'T');
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B", "D", "C"}));
}

TEST_F(SortTest, DeletedRecordsStayBehindTheLiveOnes) {
    OpenLog({Station("E", 500.0), Station("D", 400.0), Station("C", 300.0), Station("B", 200.0),
             Station("A", 100.0)});
    // A has the lowest frequency and would come first if its deletion were not reflected in its
    // key.
    ASSERT_TRUE(DeleteAtPosition(*k, 5));   // A, the smallest frequency
    ASSERT_TRUE(DeleteAtPosition(*k, 1));   // E
    Sort('F', 'I');
    std::vector<std::string> ids = Ids();
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 3),
              (std::vector<std::string>{"B", "C", "D"}));
    for (int p = 4; p <= 5; ++p) EXPECT_TRUE(IsDeleted(*k, RecordAt(*k, p)));
    EXPECT_EQ(Live(), 3);
}

TEST_F(SortTest, FrequencyAndTimeSortReadsNoRecord) {
    OpenLog({Station("B", 9580.0, "0930"), Station("A", 9580.0, "0005")});
    int reads = 0;
    // Counts the reads of the log's data file. Times and frequencies are also held in memory, so a
    // sort on those two needs none, whereas the ID has to be read from the records.
    host->files.inject = [&](FileOp op, const std::string& name) {
        if (op == FileOp::Read && name == "LOG01.DAT") ++reads;
        return 0;
    };
    Sort('T', 'F');
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(Order(), (std::vector<int>{2, 1}));
    Sort('I', 'F');
    EXPECT_GT(reads, 0);
}

// Over random logs and every pair of fields: the index stays a permutation, the live
// records come first, and they are in primary, then secondary order.
TEST_F(SortTest, RandomLogsStayPermutationsInKeyOrder) {
    // The fixed seed gives the same log on every run. The fields draw on few values, such as four
    // IDs and five times, so equal keys are common and the secondary order is really tested.
    std::mt19937 rng(7);
    const char* letters = "DTFILCM";
    std::vector<LogEntry> v;
    const int n = 300;
    for (int r = 0; r < n; ++r) {
        LogEntry e = Station(std::string(1, static_cast<char>('A' + rng() % 4)),
                             1000.0 + static_cast<double>(rng() % 20) * 5.0,
                             TimeKeyText(static_cast<int>(rng() % 5) * 100));
        e.date = "2612" + std::to_string(10 + rng() % 3);
        e.location = std::string(1, static_cast<char>('a' + rng() % 3));
        e.comment = rng() % 2 ? "x" : "";
        e.mode = static_cast<uint8_t>(rng() % 10);
        v.push_back(e);
    }
    OpenLog(v);
    // After i deletions n - i records are live, so the position drawn is always a live one and all
    // 40 deletions succeed, leaving 260 live.
    for (int i = 0; i < 40; ++i) DeleteAtPosition(*k, 1 + static_cast<int>(rng() % (n - i)));
    // Sorting does not move the records themselves, so one copy by record number, read beforehand,
    // serves all 49 pairs. The extra element is there because records count from 1.
    std::vector<LogEntry> byRecord(n + 1);
    for (int r = 1; r <= n; ++r) byRecord[r] = ReadLogEntry(*k, r);
    for (int a = 0; a < 7; ++a) {
        for (int b = 0; b < 7; ++b) {
            char p = letters[a], s = letters[b];
            // Each sort starts from the order the previous pair left behind.
            Sort(p, s);
            ASSERT_TRUE(IndexIsPermutation(k->db.index, n)) << p << s;
            auto key = [&](char letter, int pos) {
                int r = RecordAt(*k, pos);
                return MakeSortKey(letter, byRecord[r], TimesOf(*k, r), FrequencyOf(*k, r));
            };
            for (int pos = 1; pos <= n; ++pos)
                ASSERT_EQ(IsDeleted(*k, RecordAt(*k, pos)), pos > Live()) << p << s << pos;
            for (int pos = 1; pos < Live(); ++pos) {
                SortKey k1 = key(p, pos), k2 = key(p, pos + 1);
                ASSERT_LE(k1, k2) << p << s << pos;
                if (k1 == k2) {
                    ASSERT_LE(key(s, pos), key(s, pos + 1)) << p << s << pos;
                    // Equal on both: in record order, whatever order they stood in.
                    if (key(s, pos) == key(s, pos + 1))
                        ASSERT_LT(RecordAt(*k, pos), RecordAt(*k, pos + 1)) << p << s << pos;
                }
            }
        }
    }
}

// Sorted, reversed and all-equal key tables (the shapes a first-element pivot turns
// quadratic) come out in key order, equal keys in record order.
TEST(QuickSortKeysTest, OrderedReversedAndEqualInputs) {
    const int n = 7000;
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(shape);
        // The sorted range is 1 to n; elements 0 and n + 1 lie outside it.
        SortKeys keys(n + 2);
        LogIndex index;
        for (int p = 1; p <= n; ++p) {
            // Shape 0 rises, shape 1 falls, shape 2 is all equal and shape 3 repeats 1, 2, 0. In
            // shape 1 the record numbers fall as well, so keys and records must be swapped
            // together.
            const int v = shape == 0 ? p : shape == 1 ? n - p : shape == 2 ? 5 : p % 3;
            keys[p] = SortKey::Of(FrequencyKeyText(1000.0 + v));
            index.slots[p].position = static_cast<int16_t>(shape == 1 ? n + 1 - p : p);
        }
        int parts = 0;
        QuickSortKeys(keys, index, 1, n, [&] { ++parts; });
        EXPECT_GT(parts, 0);
        for (int p = 1; p < n; ++p) {
            ASSERT_LE(keys[p], keys[p + 1]) << p;
            if (keys[p] == keys[p + 1])
                ASSERT_LT(index.slots[p].position, index.slots[p + 1].position) << p;
        }
    }
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

class SortCommandTest : public CommandsTest {};

TEST_F(SortCommandTest, ChosenFieldsSortAndTheCursorGoesToTheFirstRow) {
    OpenLog({Station("B", 9580.0, "0930"), Station("A", 600.0), Station("C", 9580.0, "0005")});
    ShowList(3);
    // Keys that are no field are ignored; lower case is taken.
    Run(SortCommand, "xf9t");
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(k->console.savedRow, 1);
    EXPECT_NE(Row(6).find("A"), std::string::npos);
    EXPECT_NE(Row(1).find("KAV5.9"), std::string::npos);
    // The new order is on disk.
    std::string rec = Bytes("REC01.DAT");
    // Three slots of 3 bytes each; the first byte of a slot is the low byte of its record number.
    ASSERT_EQ(rec.size(), 9u);
    EXPECT_EQ(rec[0], 2);
    EXPECT_EQ(rec[3], 3);
    EXPECT_EQ(rec[6], 1);
}

TEST_F(SortCommandTest, QuitAtEitherPromptSortsNothingButStillWritesTheIndex) {
    OpenLog({Station("B", 2.0), Station("A", 1.0)});
    ShowList(2);
    // With the file removed first, its return proves that quitting wrote the index.
    Erase("REC01.DAT");
    Run(SortCommand, "q");
    EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
    EXPECT_EQ(k->console.savedRow, 1);
    EXPECT_TRUE(Exists("REC01.DAT"));
    Run(SortCommand, "FQ");
    EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
    // The automatic sort asks nothing.
    Run([](Kav& kk) { SortLog(kk, true); });
    // Record 2 is the smaller in both ID and frequency.
    EXPECT_EQ(Order(), (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace kav
