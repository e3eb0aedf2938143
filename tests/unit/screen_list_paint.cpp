// The list painter: the five layouts, the colours of the lines, the gap mark, the display
// filters, the marked view and the texts for an empty list and for no logs at all.
#include "screen_list_fixture.h"

namespace kav {
namespace {

using ScreenPaint = ScreenTest;

TEST_F(ScreenPaint, LayoutOneShowsLiveEntriesWithTagsAndHeader) {
    MakeFixtureLog();
    Cursor(1, 1);
    PaintHeader(*k);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Row(5), " Num  Date  Strt End   Freq    Station ID          Location");
    for (int i = 1; i <= 19; ++i) EXPECT_EQ(Line(i), Layout1(i)) << "line " << i;
    EXPECT_EQ(Line(2).substr(21, 1), "*");
    EXPECT_EQ(k->screen.shownCount, 19);
    // The header row in role 3 on role 5.
    EXPECT_TRUE(Colours(2, 5, 3, 5));
}

TEST_F(ScreenPaint, LineColoursFollowCursorAndMarks) {
    MakeFixtureLog();
    Cursor(1, 3);   // position 3 is marked
    PaintList(*k, 1, true, true);
    EXPECT_TRUE(Colours(10, 6, 16, 5));    // ordinary
    EXPECT_TRUE(Colours(80, 6, 16, 5));    // cleared across the whole row
    EXPECT_TRUE(Colours(10, 8, 5, 6));     // marked cursor line
    EXPECT_TRUE(Colours(80, 8, 5, 6));
    EXPECT_TRUE(Colours(10, 10, 5, 13));   // marked (position 5)
    // The cursor row drawn as an ordinary line, then the cursor moved to line 2.
    PaintList(*k, 1, false, false);
    EXPECT_TRUE(Colours(10, 8, 5, 13));
    Cursor(1, 2);
    PaintList(*k, 1, false, true);
    EXPECT_TRUE(Colours(10, 7, 5, 16));    // cursor line, not marked
    EXPECT_TRUE(Colours(10, 8, 5, 13));
    EXPECT_EQ(CursorRow(), 2);
    // With the graphics driver 4 a marked cursor line is green.
    k->screen.graphicsDriver = 4;
    Cursor(1, 3);
    PaintList(*k, 1, false, true);
    EXPECT_TRUE(Colours(10, 8, 5, 12));
}

TEST_F(ScreenPaint, OtherLayoutsShowTheirColumns) {
    MakeFixtureLog();
    Cursor(1, 1);
    k->db.settings.page = 2;
    PaintHeader(*k);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Row(5), "  Freq    Comment");
    EXPECT_EQ(Line(1), "  5905.00 Comment 1");
    k->db.settings.page = 3;
    PaintHeader(*k);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Row(5), " Num  Date  Strt End   Freq    Mode   BW  AGC  Attn");
    // Position 1: CW, INTER, FAST, on; position 4: AM, NARR, FAST, off; 8: ECSSl, NARR, SLOW, off.
    EXPECT_EQ(Line(1), "   1 261201 0300 0400  5905.00  CW  INTER FAST  ON");
    EXPECT_EQ(Line(4), "   4 261201 1200 1300  5920.00  AM   NARR FAST  OFF");
    EXPECT_EQ(Line(8).substr(31), "ECSSl NARR SLOW  OFF");
    EXPECT_EQ(Line(2).substr(31), "USB   WIDE SLOW  OFF");
    EXPECT_EQ(Line(3).substr(31), "LSB    AUX  OFF  ON");
}

TEST_F(ScreenPaint, CodesOutOfRangeShowNothingInLayoutThree) {
    NewLog(1, "ODD");
    FillLog(1, 0, [](int) {
        LogEntry e = FixtureEntry(1);
        e.mode = 9;
        e.bw = 4;
        e.agc = 3;
        e.attn = 2;
        return e;
    }, [](int p) { return p; });
    k->db.settings.page = 3;
    Cursor(1, 1);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Line(1), "   1 261201 0300 0400  5905.00");
}

TEST_F(ScreenPaint, StatisticsLayoutsShowCountsAndHistogram) {
    k->db.cat.measureStatistics = 1;
    MakeFixtureLog();
    // Slot offset 2, 15 minutes a slot, from 10 GMT.
    k->db.scan.slotOffset = 2;
    k->db.scan.sampleInterval = 15;
    k->db.scan.historyStartHour = 10;
    ScanStatistics st;
    st.hitCount = 50;
    SetSlot(st, 3);    // the first column shows slot offset + 1
    SetSlot(st, 5);
    SetSlot(st, 51);   // the 49th column
    WriteStatistics(*k, st, RecordOf(1));
    ScanStatistics few;
    few.hitCount = 3;
    WriteStatistics(*k, few, RecordOf(2));

    k->db.settings.markedView = false;
    k->db.settings.page = 1;
    k->db.settings.markedView = true;
    k->db.settings.markedPage = 4;
    for (int p : {1, 2}) SetMarked(*k, RecordOf(p), true);
    Cursor(1, 1);
    PaintHeader(*k);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Row(5), "  Freq    Station ID" + std::string(12, ' ') + "Histogram");
    EXPECT_EQ(Line(1), "  5905.00 " + Padded("STATION 1", 19) + "  50 " + std::string(45, '*'));
    EXPECT_EQ(Line(2), "  5910.00 " + Padded("STATION 2", 19) + "   3 ***");

    k->db.settings.markedPage = 5;
    PaintHeader(*k);
    PaintList(*k, 1, true, true);
    // Slot 2 starts at 10:30; four slots an hour.
    // 10:30 is slot 2; a label takes three columns, so 11:15 (slot 5) and 12:00 (slot 8)
    // follow at once, and from there every fourth column starts an hour.
    EXPECT_EQ(Row(5), "  Freq    Station ID" + std::string(10, ' ') +
                          "10 11 12  13  14  15  16  17  18  19  20  21");
    std::string bars(49, '_');
    bars[0] = '-';    // slot 3
    bars[2] = '-';    // slot 5
    bars[48] = '-';   // slot 51
    EXPECT_EQ(Line(1), "  5905.00 " + Padded("STATION 1", 19) + " " + bars);
}

TEST_F(ScreenPaint, HourHeaderLabelsEveryNewHourAndWraps) {
    MakeFixtureLog();
    k->db.scan.present = 1;
    k->db.scan.slotOffset = 0;
    k->db.scan.sampleInterval = 60;   // one slot an hour
    k->db.scan.historyStartHour = 22;
    // Every label takes three columns, so every third hour is shown, past midnight too.
    EXPECT_EQ(HeaderText(*k, 5).substr(30, 50),
              "22 01 04 07 10 13 16 19 22 01 04 07 10 13 16 19   ");
    k->db.scan.sampleInterval = 0;    // damaged: taken as one minute a slot
    EXPECT_EQ(HeaderText(*k, 5).substr(30, 4), "22  ");
}

TEST_F(ScreenPaint, GapMarkShowsSkippedPositionsInRoleNine) {
    MakeFixtureLog();
    k->db.settings.displayFilter = 2;   // only positions 4, 8, 12, ...
    Cursor(1, 1);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Line(1), Layout1(4));
    EXPECT_EQ(Line(2), Layout1(8));
    EXPECT_EQ(k->screen.shownCount, 9);   // 4..36
    EXPECT_EQ(Line(10), "");
    for (int row : {6, 7}) {
        EXPECT_EQ(At(4, row).fg, Fg(9));
        EXPECT_EQ(At(6, row).fg, row == 6 ? Fg(5) : Fg(16));
    }
    EXPECT_EQ(At(5, 7).fg, Fg(16));   // only the number is marked
    // In the whole list nothing is skipped.
    k->db.settings.displayFilter = 0;
    PaintList(*k, 1, true, true);
    EXPECT_EQ(At(4, 7).fg, Fg(16));
    // Layout 2 has no number to mark.
    k->db.settings.displayFilter = 2;
    k->db.settings.page = 2;
    PaintList(*k, 1, true, false);
    EXPECT_EQ(At(4, 7).fg, Fg(16));
}

TEST_F(ScreenPaint, HighlightFilterDimsInactiveLinesAlsoMarkedOrUnderCursor) {
    MakeFixtureLog();
    k->db.settings.displayFilter = 1;
    Cursor(1, 1);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(k->screen.shownCount, 19);
    EXPECT_TRUE(Colours(10, 6, 4, 16));    // cursor, inactive
    EXPECT_TRUE(Colours(10, 7, 4, 5));     // inactive
    EXPECT_TRUE(Colours(10, 8, 4, 13));    // marked, inactive
    EXPECT_TRUE(Colours(10, 9, 16, 5));    // position 4 is on the air
    Cursor(1, 3);
    PaintList(*k, 1, false, true);
    EXPECT_TRUE(Colours(10, 8, 4, 6));     // marked cursor, inactive
    Cursor(1, 12);
    PaintList(*k, 1, true, true);
    EXPECT_TRUE(Colours(10, 17, 5, 6));    // marked cursor, on the air (position 12)
}

TEST_F(ScreenPaint, OnlyActiveFilterWithNothingOnTheAir) {
    MakeFixtureLog();
    k->shell.time = "220000";
    k->db.settings.displayFilter = 2;
    Cursor(5, 7);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Line(1), "No entries meet display criteria...");
    EXPECT_EQ(k->screen.shownCount, 0);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorCol(), 1);
    EXPECT_FALSE(EntryUnderCursor(*k, false).found);
}

TEST_F(ScreenPaint, DeletedEntriesAndPositionsBehindTheLiveCountNeverShow) {
    MakeFixtureLog();
    Cursor(1, 1);
    PaintList(*k, 30, true, true);
    EXPECT_EQ(Line(1), Layout1(30));
    EXPECT_EQ(Line(8), Layout1(37));
    EXPECT_EQ(Line(9), "");
    EXPECT_EQ(k->screen.shownCount, 8);
    // A deleted record inside the live range (against the rules, as a damaged index
    // might have it) is skipped too.
    SetDeleted(*k, RecordOf(31), true);
    PaintList(*k, 30, true, true);
    EXPECT_EQ(Line(2), Layout1(32));
}

TEST_F(ScreenPaint, TopBehindTheEndShowsTheLastEntry) {
    MakeFixtureLog();
    Cursor(1, 1);
    PaintList(*k, 45, true, true);
    EXPECT_EQ(Line(1), Layout1(37));
    EXPECT_EQ(Line(2), "");
    k->db.listTop = 45;
    CursorEntry c = EntryUnderCursor(*k, true);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.position, 37);
    EXPECT_EQ(c.entry.stationId, Padded("STATION 37", 19));
}

TEST_F(ScreenPaint, OneLiveEntryWithTopBehindItDoesNotHang) {
    MakeSmallLog(1);
    Cursor(1, 1);
    PaintList(*k, 5, true, true);
    EXPECT_EQ(k->screen.shownCount, 1);
    EXPECT_EQ(Line(1).substr(0, 4), "   1");
}

TEST_F(ScreenPaint, TheOnlyVisibleEntryAtPositionOneShowsFromAnyTop) {
    MakeSmallLog(5);
    SetMarked(*k, 1, true);
    k->db.settings.markedView = true;
    Cursor(1, 1);
    for (int top : {2, 3, 5, 6, 9}) {
        PaintList(*k, top, true, true);
        EXPECT_EQ(k->screen.shownCount, 1) << "top " << top;
        EXPECT_EQ(Line(1).substr(0, 4), "   1") << "top " << top;
        k->db.listTop = top;
        EXPECT_EQ(EntryUnderCursor(*k, false).position, 1) << "top " << top;
    }
}

TEST_F(ScreenPaint, MarkedViewListsOnlyMarkedEntries) {
    MakeFixtureLog();
    k->db.settings.markedView = true;
    Cursor(1, 1);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(k->screen.shownCount, 5);
    EXPECT_EQ(Line(1), Layout1(3));
    EXPECT_EQ(Line(5), Layout1(20));
    EXPECT_TRUE(Colours(10, 7, 5, 13));   // every line is a marked line
    EXPECT_EQ(At(4, 6).fg, Fg(9));        // 1 and 2 skipped
    EXPECT_EQ(At(4, 7).fg, Fg(9));        // after 3 comes 5
    EXPECT_EQ(At(4, 8).fg, Fg(5));        // after 5 comes 6
}

TEST_F(ScreenPaint, WelcomeTextWhenNoLogExists) {
    Cursor(1, 1);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Line(8), "Welcome to KAV!  You must first create a database to really use this");
    EXPECT_EQ(Line(10), "\"Journal\"), \"I\" (for \"Import\"), \"A\" for \"ASCII\".  You will be prompted to");
    EXPECT_EQ(Line(14), "prompt.  See KAV.DOC for instructions on using KAV.");
    EXPECT_EQ(Line(1), "");
    // A log that exists but is not active: the empty-list message instead.
    k->db.cat.logs[4].name = "OTHER";
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Line(1), "No entries meet display criteria...");
    EXPECT_EQ(Line(8), "");
}

TEST_F(ScreenPaint, ControlBytesInTextsAreShownAsBlanks) {
    NewLog(1, "ODD");
    FillLog(1, 0, [](int) {
        LogEntry e = FixtureEntry(1);
        e.stationId = std::string("AB\r\nC\a");
        return e;
    }, [](int p) { return p; });
    Cursor(1, 1);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Line(1).substr(31), Padded("AB  C", 20) + "LOC 1");
    EXPECT_EQ(screen().BellCount(), 0);
    EXPECT_EQ(Line(2), "");
}

TEST_F(ScreenPaint, RepaintFromTheCacheReadsNothing) {
    MakeFixtureLog();
    Cursor(1, 1);
    PaintList(*k, 1, true, true);
    // Change the data file behind the list: a repaint from the cache does not see it.
    LogEntry e = FixtureEntry(2);
    e.stationId = "CHANGED";
    WriteLogEntry(*k, e, RecordOf(2));
    k->screen.useCache = true;
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Line(2), Layout1(2));
    EXPECT_FALSE(k->screen.useCache);
    PaintList(*k, 1, true, true);
    EXPECT_EQ(Line(2).substr(31, 7), "CHANGED");
}

}  // namespace
}  // namespace kav
