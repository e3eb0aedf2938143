/*
 * Checks the index operations behind the delete, undelete, mark and tag commands by calling them
 * directly, with no keys typed. Deleting moves a record to the very end of the index and
 * undeleting takes the last one back, so the deleted tail works as a stack. Marks and tags belong
 * to the record number and survive such moves. ConfirmTimes is tested apart, as a plain
 * calculation on clock times.
 */
#include "commands/marks.h"
#include "commands_fixture.h"

namespace kav {
namespace {

class MarksIndexTest : public CommandsTest {};

TEST_F(MarksIndexTest, DeleteMovesTheRecordToTheEnd) {
    OpenLog(Numbered(5));
    ASSERT_TRUE(DeleteAtPosition(*k, 2));
    EXPECT_EQ(Order(), (std::vector<int>{1, 3, 4, 5, 2}));
    EXPECT_TRUE(IsDeleted(*k, 2));
    EXPECT_EQ(Live(), 4);
    EXPECT_FALSE(DeleteAtPosition(*k, 5));   // already deleted
    EXPECT_FALSE(DeleteAtPosition(*k, 6));
    EXPECT_EQ(Live(), 4);
}

TEST_F(MarksIndexTest, UndeleteBringsBackTheLastDeletedFirstAtTheCursor) {
    OpenLog({Station("A", 1.0), Station("B", 2.0), Station("C", 3.0), Station("X", 4.0)});
    // A, then B, then C deleted from the first line.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(DeleteAtPosition(*k, 1));
    // The order goes from 1, 2, 3, 4 through 2, 3, 4, 1 and 3, 4, 1, 2 to this one.
    EXPECT_EQ(Order(), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_EQ(Live(), 1);
    std::vector<int> back;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(UndeleteAt(*k, 1));
        back.push_back(RecordAt(*k, 1));
    }
    EXPECT_EQ(back, (std::vector<int>{3, 2, 1}));   // C, B, A
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Live(), 4);
    // With no deleted record left the call fails and must leave the order alone.
    EXPECT_FALSE(UndeleteAt(*k, 1));
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MarksIndexTest, UndeleteOnAnEmptyListPutsTheEntryFirst) {
    OpenLog(Numbered(2));
    DeleteAtPosition(*k, 1);
    DeleteAtPosition(*k, 1);
    ASSERT_EQ(Live(), 0);
    ASSERT_TRUE(UndeleteAt(*k, 1));
    EXPECT_EQ(Order(), (std::vector<int>{2, 1}));
    EXPECT_EQ(Live(), 1);
}

TEST_F(MarksIndexTest, DeleteMarkedSkipsDeletedRecordsThatAreStillMarked) {
    OpenLog(Numbered(6));
    SetMarked(*k, 2, true);
    DeleteAtPosition(*k, 2);   // record 2 deleted, still marked
    SetMarked(*k, 3, true);
    SetMarked(*k, 5, true);
    ASSERT_EQ(Live(), 5);
    // The count is 2, not 3, because record 2 was already deleted. The result is that of working
    // from the bottom up: record 5 goes to the end first, then record 3.
    EXPECT_EQ(DeleteMarkedRecords(*k), 2);
    EXPECT_EQ(Live(), 3);
    // The marked live entries end at the tail in the reverse of their list order.
    EXPECT_EQ(Order(), (std::vector<int>{1, 4, 6, 2, 5, 3}));
    EXPECT_TRUE(IndexIsPermutation(k->db.index, 6));
}

TEST(ConfirmTimesTest, TheNearerEndMovesToNow) {
    struct Case {
        int now, start, end;
        bool newStart, newEnd;
    } cases[] = {
        {2330, 100, 200, true, false},    // a = 170, b = 2130
        {300, 100, 200, false, true},     // a = 2200, b = 100
        {1500, 100, 200, true, false},    // a = 1000, b = 1300
        {150, 100, 200, false, false},    // inside
        {100, 100, 200, false, false},
        {1300, 100, 100, false, false},   // a = b = 1200: nothing moves
        {1000, 1200, 800, false, false},  // a = 200, b = 200: a tie
        {1000, 1300, 800, false, true},   // a = 300, b = 200
        {1400, 2100, 200, true, false},   // past midnight: a = 700, b = 1200
    };
    for (const Case& c : cases) {
        // The distances a (now to start) and b (end to now) are differences of the hhmm numbers
        // modulo 2400, not minutes: from 2330 to 0100 is 100 - 2330 + 2400 = 170. The smaller one
        // decides which end moves.
        ConfirmedTimes t = ConfirmTimes(c.now, c.start, c.end);
        EXPECT_EQ(t.newStart, c.newStart) << c.now << " " << c.start << "-" << c.end;
        EXPECT_EQ(t.newEnd, c.newEnd) << c.now << " " << c.start << "-" << c.end;
    }
}

TEST_F(MarksIndexTest, TagsAreClearedEverywhereAndMarkTaggedKeepsOldMarks) {
    OpenLog(Numbered(5));
    SetIdTag(*k, 2, true);
    SetIdTag(*k, 4, true);
    SetMarked(*k, 1, true);
    MarkTaggedRecords(*k);
    EXPECT_EQ(MarkedRecords(), (std::vector<int>{1, 2, 4}));
    DeleteAtPosition(*k, 2);   // a deleted record's tag goes too
    ClearAllIdTags(*k);
    // The loop goes by record number, so it reaches the deleted record 2 as well.
    for (int r = 1; r <= 5; ++r) EXPECT_FALSE(IdTag(*k, r)) << r;
}

TEST_F(MarksIndexTest, WithoutAnActiveLogNothingChanges) {
    EXPECT_FALSE(DeleteAtPosition(*k, 1));
    EXPECT_EQ(DeleteMarkedRecords(*k), 0);
    EXPECT_FALSE(UndeleteAt(*k, 1));
}

}  // namespace
}  // namespace kav
