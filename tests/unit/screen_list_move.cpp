// The movement keys of the list, dispatched as the main loop does: cursor and scrolling,
// paging at both ends, Home and End, the column stops and pages, the marked view and the
// alternate filter.
#include "screen_list_fixture.h"
#include "receiver/receiver.h"

namespace kav {
namespace {

// Sends key codes to the list and checks where it ends up: the log position on the top line
// (db.listTop), the cursor's row and column, the layout, and the text and colours on the screen.
// Show sets up a starting picture, Press and PressTimes dispatch keys against it, and
// CursorPosition turns the cursor row back into a log position. State carries over from key to key
// within a test, so reordering presses changes the later expected values. The fixture log has 37
// live entries, with 3, 5, 6, 12 and 20 marked and every fourth on the air, and the list has room
// for 19 lines.
class ScreenMove : public ScreenTest {
protected:
    void Show(int top, int col = 1, int row = 1) {
        // PaintList gets the top as an argument while EntryUnderCursor works from db.listTop, so
        // both need the same value. The cursor goes into place before the paint, which picks the
        // cursor line's colours from it.
        k->db.listTop = top;
        Cursor(col, row);
        PaintList(*k, top, true, true);
    }
    void PressTimes(uint8_t code, int n) {
        for (int i = 0; i < n; ++i) Press(code);
    }
    // A position in the log, not a screen row: with 19 on the top line and the cursor on row 1
    // this gives 19.
    int CursorPosition() { return EntryUnderCursor(*k, false).position; }
};

TEST_F(ScreenMove, DownAndUpMoveTheCursorAndScrollAtTheEdges) {
    MakeFixtureLog();
    Show(1);
    Press(key::Down);
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_TRUE(Colours(10, 6, 16, 5));
    EXPECT_TRUE(Colours(10, 7, 5, 16));
    PressTimes(key::Down, 17);
    EXPECT_EQ(CursorRow(), 19);
    Press(key::Down);   // scrolls by one line
    EXPECT_EQ(CursorRow(), 19);
    EXPECT_EQ(k->db.listTop, 2);
    EXPECT_EQ(Line(1), Layout1(2));
    EXPECT_EQ(Line(19), Layout1(20));
    EXPECT_TRUE(Colours(10, 24, 5, 6));   // position 20 is marked
    PressTimes(key::Down, 17);
    EXPECT_EQ(k->db.listTop, 19);
    EXPECT_EQ(Line(19), Layout1(37));
    Press(key::Down);   // the last live entry is on the last line: nothing more
    EXPECT_EQ(k->db.listTop, 19);
    EXPECT_EQ(CursorPosition(), 37);

    // Eighteen presses take the cursor from row 19 to row 1 without scrolling, so the top stays at
    // 19.
    PressTimes(key::Up, 18);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorPosition(), 19);
    Press(key::Up);     // scrolls back by one line
    EXPECT_EQ(k->db.listTop, 18);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(Line(1), Layout1(18));
    EXPECT_EQ(Line(19), Layout1(36));
    // The entry pushed off the bottom must leave the count, or it would say 20 for 19 lines.
    EXPECT_EQ(k->screen.shownCount, 19);
    PressTimes(key::Up, 17);
    EXPECT_EQ(k->db.listTop, 1);
    Press(key::Up);     // nothing before the first entry
    EXPECT_EQ(k->db.listTop, 1);
    EXPECT_EQ(Line(1), Layout1(1));
}

TEST_F(ScreenMove, ScrollingFollowsTheFilter) {
    MakeFixtureLog();
    k->db.settings.markedView = true;   // 3, 5, 6, 12, 20
    Show(5);                             // 5, 6, 12, 20
    // Position 4 is unmarked, so scrolling back from 5 must pass over it and land on 3.
    Press(key::Up);
    EXPECT_EQ(k->db.listTop, 3);
    EXPECT_EQ(Line(1), Layout1(3));
    EXPECT_EQ(Line(5), Layout1(20));
    EXPECT_EQ(k->screen.shownCount, 5);
    PressTimes(key::Down, 6);           // stops on the last line shown
    EXPECT_EQ(CursorRow(), 5);
    EXPECT_EQ(CursorPosition(), 20);
}

TEST_F(ScreenMove, FiveEntriesDownOnTheLastLineAndEnd) {
    MakeSmallLog(5);
    // Starts in column 7 so that the return to column 1 after End shows. PgDn, by contrast, keeps
    // the column.
    Show(1, 7, 1);
    PressTimes(key::Down, 4);
    EXPECT_EQ(CursorRow(), 5);
    Press(key::Down);
    EXPECT_EQ(CursorRow(), 5);
    EXPECT_EQ(k->db.listTop, 1);
    Press(key::End);
    EXPECT_EQ(k->db.listTop, 5);
    EXPECT_EQ(Line(1).substr(0, 4), "   5");
    EXPECT_EQ(Line(2), "");
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorCol(), 1);
    Press(key::Home);
    EXPECT_EQ(k->db.listTop, 1);
    EXPECT_EQ(k->screen.shownCount, 5);
}

TEST_F(ScreenMove, PagingAtBothEnds) {
    MakeFixtureLog();
    Show(1, 3, 7);
    // The next top is the entry after the last line shown: 1 + 19 = 20. The cursor goes from row 7
    // to row 1.
    Press(key::PgDn);
    EXPECT_EQ(k->db.listTop, 20);
    EXPECT_EQ(Line(1), Layout1(20));
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorCol(), 3);
    Press(key::PgDn);   // past the end: the last entry alone
    EXPECT_EQ(k->db.listTop, 37);
    EXPECT_EQ(Line(1), Layout1(37));
    EXPECT_EQ(Line(2), "");
    Press(key::PgDn);
    EXPECT_EQ(k->db.listTop, 37);
    EXPECT_EQ(k->screen.shownCount, 1);

    Press(key::PgUp);   // 19 back; the cursor on the last line shown
    EXPECT_EQ(k->db.listTop, 18);
    EXPECT_EQ(CursorRow(), 19);
    EXPECT_EQ(CursorPosition(), 36);
    EXPECT_TRUE(Colours(10, 24, 5, 16));
    EXPECT_TRUE(Colours(10, 6, 16, 5));
    // 18 - 19 would fall before the log, so the top stops at 1.
    Press(key::PgUp);
    EXPECT_EQ(k->db.listTop, 1);
    EXPECT_EQ(CursorRow(), 19);
    Press(key::PgUp);
    EXPECT_EQ(k->db.listTop, 1);
    EXPECT_EQ(Line(1), Layout1(1));

    Press(key::CtrlPgDn);
    EXPECT_EQ(k->db.listTop, 37);
    EXPECT_EQ(CursorRow(), 1);
    // Jumps to the first page but leaves the cursor on its last line, as PgUp does; Ctrl-PgDn puts
    // it on row 1.
    Press(key::CtrlPgUp);
    EXPECT_EQ(k->db.listTop, 1);
    EXPECT_EQ(CursorRow(), 19);
}

TEST_F(ScreenMove, PagingWithFewEntriesShown) {
    MakeFixtureLog();
    k->db.settings.displayFilter = 2;   // 4, 8, .. 36: nine entries
    Show(1, 1, 5);
    // Already at the top, so the page stays and just the cursor moves, to the last line shown.
    // listTop may name an entry the filter hides: it is 1 here, while the first line shows 4.
    Press(key::PgUp);
    EXPECT_EQ(k->db.listTop, 1);
    EXPECT_EQ(CursorRow(), 9);
    EXPECT_EQ(CursorPosition(), 36);
    // Nothing after 36 passes the filter, so the last visible entry stands alone on top, not live
    // position 37.
    Press(key::PgDn);
    EXPECT_EQ(k->db.listTop, 36);
    EXPECT_EQ(CursorRow(), 1);
    Press(key::Home);
    EXPECT_EQ(Line(1), Layout1(4));
}

TEST_F(ScreenMove, RightAndLeftWrapThePage) {
    MakeFixtureLog();
    Show(1, 79, 2);
    Press(key::Right);
    EXPECT_EQ(CursorCol(), 80);
    EXPECT_EQ(k->db.settings.page, 1);
    // Stepping past column 80 turns to the next layout at column 1 and keeps the row; Left from
    // column 1 does the reverse.
    Press(key::Right);
    EXPECT_EQ(CursorCol(), 1);
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(k->db.settings.page, 2);
    EXPECT_EQ(Row(5), "  Freq    Comment");
    EXPECT_EQ(Line(1), "  5905.00 Comment 1");
    EXPECT_TRUE(Colours(10, 7, 5, 16));
    Press(key::Left);
    EXPECT_EQ(CursorCol(), 80);
    EXPECT_EQ(k->db.settings.page, 1);
    EXPECT_EQ(Line(1), Layout1(1));
    Show(1, 1, 2);
    // Outside the marked view the layouts run from 1 to 3, so going back from 1 gives 3.
    Press(key::Left);
    EXPECT_EQ(k->db.settings.page, 3);
    // In the marked view the page of the whole list changes, not the marked page.
    k->db.settings.markedView = true;
    k->db.settings.markedPage = 2;
    Show(1, 80, 1);
    // The page was left at 3 by the Left above, so turning forward wraps it to 1.
    Press(key::Right);
    EXPECT_EQ(k->db.settings.page, 1);
    EXPECT_EQ(k->db.settings.markedPage, 2);
}

TEST_F(ScreenMove, ColumnStops) {
    struct Case {
        // Goes into markedView alone. Statistics are switched on for all cases, so true makes
        // layouts 4 and 5 part of the round: Tab from column 49 of layout 3 goes to layout 4
        // instead of back to 1.
        bool markedStats;
        int layout, column;
        ColumnStop next;
    };
    // Coming from layout 1, Tab enters layout 2 at column 11; its stop at column 2 is reached from
    // column 1 of the same layout.
    const Case tabs[] = {
        {false, 1, 1, {1, 6}},   {false, 1, 6, {1, 13}},  {false, 1, 51, {1, 52}}, {false, 1, 52, {2, 11}},
        {false, 1, 80, {2, 11}}, {false, 2, 1, {2, 2}},   {false, 2, 2, {2, 11}},  {false, 2, 10, {2, 11}},
        {false, 2, 11, {3, 32}}, {true, 2, 11, {3, 32}},  {false, 3, 5, {3, 6}},   {false, 3, 43, {3, 49}},
        {false, 3, 49, {1, 6}},  {true, 3, 49, {4, 2}},   {false, 4, 1, {4, 2}},   {false, 4, 9, {4, 11}},
        {false, 4, 10, {5, 2}},  {false, 5, 2, {5, 11}},  {false, 5, 10, {1, 6}},
    };
    // The stop must lie left of the cursor: column 12 of layout 2 gives 11. From 11 itself
    // Shift-Tab passes over column 2 and goes to column 52 of layout 1, the mirror of Tab.
    const Case backTabs[] = {
        {false, 1, 7, {1, 6}},   {false, 1, 6, {3, 49}},  {true, 1, 6, {5, 11}},   {false, 1, 80, {1, 52}},
        {false, 2, 1, {1, 52}},  {false, 2, 2, {1, 52}},  {false, 2, 11, {1, 52}}, {false, 2, 3, {2, 2}},
        {false, 2, 10, {2, 2}},  {false, 2, 12, {2, 11}}, {false, 3, 6, {2, 11}},  {false, 3, 7, {3, 6}},
        {false, 3, 80, {3, 49}}, {false, 4, 2, {3, 49}},  {false, 4, 11, {4, 2}},  {false, 4, 12, {4, 11}},
        {false, 5, 1, {4, 11}},  {false, 5, 3, {5, 2}},   {false, 5, 11, {5, 2}},
    };
    k->db.cat.measureStatistics = 1;
    for (const Case& c : tabs) {
        k->db.settings.markedView = c.markedStats;
        ColumnStop s = NextColumnStop(*k, c.layout, c.column);
        EXPECT_EQ(s.layout, c.next.layout) << "Tab " << c.layout << "," << c.column;
        EXPECT_EQ(s.column, c.next.column) << "Tab " << c.layout << "," << c.column;
    }
    for (const Case& c : backTabs) {
        k->db.settings.markedView = c.markedStats;
        ColumnStop s = PreviousColumnStop(*k, c.layout, c.column);
        EXPECT_EQ(s.layout, c.next.layout) << "Shift-Tab " << c.layout << "," << c.column;
        EXPECT_EQ(s.column, c.next.column) << "Shift-Tab " << c.layout << "," << c.column;
    }
}

TEST_F(ScreenMove, TabCarriesOnIntoTheNextLayout) {
    MakeFixtureLog();
    Show(1, 40, 3);
    // Column 52 is the last stop of layout 1, so the first Tab stays on the page and the second
    // turns it.
    Press(key::Tab);
    EXPECT_EQ(CursorCol(), 52);
    Press(key::Tab);
    EXPECT_EQ(k->db.settings.page, 2);
    EXPECT_EQ(CursorCol(), 11);
    EXPECT_EQ(CursorRow(), 3);
    EXPECT_EQ(Row(5), "  Freq    Comment");
    EXPECT_EQ(Line(3), "  5915.00 Comment 3");
    EXPECT_TRUE(Colours(10, 8, 5, 6));   // the cursor line is still drawn
    Press(key::ShiftTab);
    EXPECT_EQ(k->db.settings.page, 1);
    EXPECT_EQ(CursorCol(), 52);
    EXPECT_EQ(Line(3), Layout1(3));
}

TEST_F(ScreenMove, PagesForwardAndBackOnBothReceivers) {
    struct Case {
        // Type 525 differs from 535 in the marked view with statistics: P goes from layout 3 to 1,
        // not to 4, while Alt-P from 1 still goes to 5.
        int type;
        bool stats, marked;
        int from;
        int next;       // after P
        int previous;   // after Alt-P from `from`
    } cases[] = {
        {535, true, false, 3, 1, 2},  {535, true, false, 1, 2, 3},  {525, false, false, 1, 2, 3},
        {535, true, true, 3, 4, 2},   {535, true, true, 5, 1, 4},   {535, true, true, 1, 2, 5},
        {535, false, true, 3, 1, 2},  {535, false, true, 1, 2, 3},
        {525, true, true, 3, 1, 2},   {525, true, true, 1, 2, 5},   {525, true, true, 5, 1, 4},
        {525, false, true, 1, 2, 3},
    };
    MakeFixtureLog();
    for (const Case& c : cases) {
        UseReceiverType(*k, c.type);
        k->db.cat.measureStatistics = c.stats ? 1 : 0;
        k->db.settings.markedView = c.marked;
        // Both pages start at 2 so that the one not in use can be checked for staying there; the
        // one in use is then set to the case's starting layout.
        k->db.settings.page = 2;
        k->db.settings.markedPage = 2;
        (c.marked ? k->db.settings.markedPage : k->db.settings.page) = c.from;
        Press('P');
        EXPECT_EQ(CurrentLayout(*k), c.next) << c.type << c.stats << c.marked << " P from " << c.from;
        (c.marked ? k->db.settings.markedPage : k->db.settings.page) = c.from;
        // 25 is the code for Alt-P. The starting layout is set again first, because P has just
        // changed it.
        Press(25);
        EXPECT_EQ(CurrentLayout(*k), c.previous) << c.type << c.stats << c.marked << " Alt-P from " << c.from;
        // Only the layout of the view shown changes.
        EXPECT_EQ(c.marked ? k->db.settings.page : k->db.settings.markedPage, 2);
    }
    EXPECT_EQ(Row(5).substr(0, 4), " Num");   // the header of the last layout shown (3)
}

TEST_F(ScreenMove, MarkedViewKeepsTheCursorEntry) {
    MakeFixtureLog();
    Show(1, 5, 6);   // position 6, marked
    // Any value but 1 would do to show that X changes the marked page.
    k->db.settings.markedPage = 4;
    Press('X');
    EXPECT_TRUE(k->db.settings.markedView);
    EXPECT_EQ(k->db.settings.markedPage, 1);
    EXPECT_EQ(k->db.listTop, 6);
    EXPECT_EQ(Line(1), Layout1(6));
    EXPECT_EQ(Line(3), Layout1(20));
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorCol(), 5);
    // The marked lines are 6, 12 and 20, so one step down is 12, and leaving the view must put
    // that entry on top.
    Press(key::Down);   // 12
    Press('X');
    EXPECT_FALSE(k->db.settings.markedView);
    EXPECT_EQ(Line(1), Layout1(12));
    // An unmarked cursor entry: the marked one before it goes on top.
    Show(8);
    Press('X');
    EXPECT_EQ(Line(1), Layout1(6));
}

TEST_F(ScreenMove, MarkedViewWithNothingMarkedAndBack) {
    MakeFixtureLog();
    ClearMarks(*k);
    Show(10, 1, 4);   // position 13
    Press('X');
    EXPECT_EQ(Line(1), "No entries meet display criteria...");
    // With no line shown there is no entry under the cursor; these keys must not lose position 13,
    // which the second X brings back.
    Press(key::Down);
    Press(key::Up);
    Press('X');
    EXPECT_EQ(Line(1), Layout1(13));
    EXPECT_EQ(CursorPosition(), 13);
}

TEST_F(ScreenMove, AlternateFilterExchange) {
    MakeFixtureLog();
    k->db.settings.displayFilter = 2;
    k->db.settings.alternateFilter = 1;
    Show(1, 1, 3);   // 4, 8, 12
    // Z swaps the two filters and puts the cursor's entry, 12, on top. Filter 1 shows inactive
    // entries too, so 13 follows; back under filter 2 the next is 16.
    Press('Z');
    EXPECT_EQ(k->db.settings.displayFilter, 1);
    EXPECT_EQ(k->db.settings.alternateFilter, 2);
    EXPECT_EQ(k->db.listTop, 12);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(Line(2), Layout1(13));
    EXPECT_TRUE(Colours(10, 7, 4, 5));   // dimmed now
    Press('Z');
    EXPECT_EQ(k->db.settings.displayFilter, 2);
    EXPECT_EQ(Line(2), Layout1(16));
}

TEST_F(ScreenMove, KeysThatNeedALogDoNothingWithoutOne) {
    // Some log must exist, though not the active one, or the list would show the welcome text
    // instead of the empty-list message.
    k->db.cat.logs[0].name = "OTHER";
    Show(1, 4, 6);
    std::string before = Line(1);
    for (uint8_t key : {key::Down, key::Up, key::PgDn, key::CtrlPgDn, key::End}) {
        Press(key);
        EXPECT_EQ(CursorRow(), 1) << int(key);   // the message left the cursor home
    }
    EXPECT_EQ(Line(1), before);
    Press(key::PgUp);
    Press(key::Home);
    EXPECT_EQ(Line(1), "No entries meet display criteria...");
}

TEST_F(ScreenMove, UpAndDownRightAfterATuneCatchTheReceiversAnswer) {
    MakeFixtureLog();
    Show(1, 1, 2);
    int parsed = 0;
    k->screen.rx.parseWaitingByte = [&](Kav&) { ++parsed; };
    // Taken before the first Down, so the 20 ms measured below also proves that an ordinary move
    // takes no time on the host's clock.
    uint64_t t0 = host->Millis();
    Press(key::Down);
    EXPECT_EQ(parsed, 0);
    // The wait depends on the key before this one, so lastKey is set by hand and the key goes
    // straight to DispatchKey.
    k->shell.lastKey = 'T';
    DispatchKey(*k, key::Down);
    EXPECT_EQ(parsed, 1);
    EXPECT_EQ(host->Millis() - t0, 20u);
    EXPECT_EQ(CursorRow(), 4);
}

TEST_F(ScreenMove, MovingReadsOnlyTheEntriesItShows) {
    MakeFixtureLog();
    int reads = 0;
    // Counts reads of the log's data file; the figures below come to one read per entry fetched.
    host->files.inject = [&](FileOp op, const std::string& name) {
        if (op == FileOp::Read && name == "LOG01.DAT") ++reads;
        return 0;
    };
    Show(1, 1, 18);
    // Drops the reads of the first paint, which filled the cache.
    reads = 0;
    Press(key::Down);   // the cursor moves: two lines from the cache
    EXPECT_EQ(reads, 0);
    Press(key::Down);   // scrolls: one entry
    EXPECT_EQ(reads, 1);
    reads = 0;
    Press(key::Up);
    Press('P');         // a new layout from the cache
    EXPECT_EQ(reads, 0);
    // The top was 2 after the scroll, so the next page starts at 2 + 19 = 21, and 37 - 21 + 1 = 17
    // entries are left.
    Press(key::PgDn);   // the lines of the page: 21 to 37
    EXPECT_EQ(reads, 17);
    reads = 0;
    // Positions 1 to 19 are read again although they were shown before: the cache does not keep
    // pages that have been left.
    Press(key::CtrlPgUp);
    EXPECT_EQ(reads, 19);
}

}  // namespace
}  // namespace kav
