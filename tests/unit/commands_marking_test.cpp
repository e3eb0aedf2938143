// The marking, deleting and tagging commands as the listener uses them: on the painted
// list, with the cursor on a row and the answers typed.
#include "commands/marks.h"
#include "commands_fixture.h"

namespace kav {
namespace {

class MarkingTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        OpenLog(Numbered(12));
        ShowList();
    }
    // Records are numbered as their positions in a fresh log.
    std::vector<int> Range(int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i) v.push_back(i);
        return v;
    }
};

TEST_F(MarkingTest, RangesInBothDirectionsAndAThirdPress) {
    CursorTo(3);
    Run(MarkRange);
    EXPECT_EQ(MarkedRecords(), Range(3, 3));
    CursorTo(7);
    Run(MarkRange);
    EXPECT_EQ(MarkedRecords(), Range(3, 7));
    EXPECT_FALSE(k->db.markRange.pending);
    CursorTo(9);
    Run(MarkRange);   // a new range opens at line 9
    std::vector<int> want = Range(3, 7);
    want.push_back(9);
    EXPECT_EQ(MarkedRecords(), want);
    EXPECT_TRUE(k->db.markRange.pending);

    Run(UnmarkAll);
    EXPECT_TRUE(MarkedRecords().empty());
    EXPECT_FALSE(k->db.markRange.pending);
    CursorTo(7);
    Run(MarkRange);
    CursorTo(3);
    Run(MarkRange);
    EXPECT_EQ(MarkedRecords(), Range(3, 7));

    // Unmarking a range has its own memory.
    CursorTo(4);
    Run(UnmarkRange);
    CursorTo(6);
    Run(UnmarkRange);
    EXPECT_EQ(MarkedRecords(), (std::vector<int>{3, 7}));
}

TEST_F(MarkingTest, RangeUnderTheOnlyActiveFilterMarksWhatIsShown) {
    // At 1234 GMT entries 5 and 6 are off the air.
    SetTimes(*k, 5, 1300, 1400);
    SetTimes(*k, 6, 1300, 1400);
    k->db.settings.displayFilter = 2;
    ShowList();
    CursorTo(3);   // position 3
    Run(MarkRange);
    CursorTo(6);   // positions 1-4, 7, 8: row 6 is position 8
    Run(MarkRange);
    EXPECT_EQ(MarkedRecords(), (std::vector<int>{3, 4, 7, 8}));
}

TEST_F(MarkingTest, LineMarksAndThePaintedList) {
    CursorTo(2);
    Run(MarkLine);
    EXPECT_EQ(MarkedRecords(), Range(2, 2));
    // The marked line is drawn on brown (role 13), away from the cursor as well.
    CursorTo(5);
    Run(MarkLine);
    EXPECT_EQ(host->screen.At(40, 6 + 1).bg, RoleColour(k->console.colour, 13, Layer::Bg));
    Run(UnmarkLine);
    EXPECT_EQ(MarkedRecords(), Range(2, 2));
    // Below the last line there is nothing to mark.
    CursorTo(15);
    Run(MarkLine);
    EXPECT_EQ(MarkedRecords(), Range(2, 2));
}

TEST_F(MarkingTest, DeleteAsksAndWritesTheIndex) {
    CursorTo(2);
    Run(DeleteEntry, "n");
    EXPECT_EQ(Live(), 12);
    Run(DeleteEntry, "y");
    EXPECT_EQ(Live(), 11);
    EXPECT_EQ(RecordAt(*k, 12), 2);
    // RECnn.DAT holds the new order at once: position 12 is record 2, deleted.
    std::string rec = Bytes("REC01.DAT");
    ASSERT_EQ(rec.size(), 36u);
    EXPECT_EQ(rec[33], 2);
    EXPECT_EQ(rec[(2 - 1) * 3 + 2], 1);   // the deletion flag of record 2
    EXPECT_NE(Row(1).find("KAV5.9"), std::string::npos);   // the menu line is back
    EXPECT_NE(Row(6 + 1).find("ID3"), std::string::npos);  // line 2 now shows entry 3
}

TEST_F(MarkingTest, DeletingThreeAndUndeletingBringsThemBackLastFirst) {
    CursorTo(1);
    for (int i = 0; i < 3; ++i) Run(DeleteEntry, "y");   // records 1, 2, 3
    EXPECT_EQ(Live(), 9);
    std::vector<int> back;
    for (int i = 0; i < 3; ++i) {
        Run(UndeleteEntry, "y");
        back.push_back(RecordAt(*k, 1));
    }
    EXPECT_EQ(back, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Live(), 12);
    Run(UndeleteEntry, "y");   // nothing left to bring back
    EXPECT_EQ(Order(), Range(1, 12));
    Run(UndeleteEntry, "x");
    EXPECT_EQ(Live(), 12);
}

TEST_F(MarkingTest, DeleteMarkedLeavesAMarkedDeletedEntryAlone) {
    CursorTo(2);
    Run(MarkLine);
    Run(DeleteEntry, "y");   // record 2: deleted and still marked
    CursorTo(4);             // position 4 is record 5
    Run(MarkLine);
    CursorTo(6);
    Run(MarkLine);           // record 7
    Run(DeleteMarked, "y");
    EXPECT_EQ(Live(), 9);
    EXPECT_EQ(Order(), (std::vector<int>{1, 3, 4, 6, 8, 9, 10, 11, 12, 2, 7, 5}));
}

TEST_F(MarkingTest, IdTagsClearedOnlyOnYesAndCopiedIntoMarks) {
    CursorTo(2);
    Run(ToggleIdTag);
    CursorTo(4);
    Run(ToggleIdTag);
    EXPECT_NE(Row(6 + 3).find('*'), std::string::npos);   // layout 1 shows the tag
    CursorTo(9);
    Run(MarkLine);
    Run(MarkTagged);
    EXPECT_EQ(MarkedRecords(), (std::vector<int>{2, 4, 9}));
    for (const char* answer : {"n", "\x1b", " "}) {
        Run(ClearIdTags, answer);
        EXPECT_TRUE(IdTag(*k, 2) && IdTag(*k, 4)) << answer;
    }
    Run(ClearIdTags, "Y");
    EXPECT_FALSE(IdTag(*k, 2) || IdTag(*k, 4));
}

}  // namespace
}  // namespace kav
