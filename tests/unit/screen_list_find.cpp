// Stepping over visible entries, the entry under the cursor, the frequency search, the
// list following the receiver, and the hooks the log database calls.
#include "screen_list_fixture.h"

namespace kav {
namespace {

using ScreenFind = ScreenTest;

TEST_F(ScreenFind, StepVisibleSkipsHiddenEntriesAndStopsAtTheEnds) {
    MakeFixtureLog();
    struct Case {
        int filter;
        bool marked;
        int from, steps;
        bool found;
        int to;
    } cases[] = {
        {0, false, 0, 1, true, 1},      {0, false, 1, 5, true, 6},     {0, false, 36, 1, true, 37},
        {0, false, 37, 1, false, 37},   {0, false, 1, -1, false, 1},   {0, false, 10, 0, false, 10},
        {0, false, 45, -1, false, 37},  {0, false, 10, -7000, false, 1},
        {2, false, 0, 1, true, 4},      {2, false, 4, 2, true, 12},    {2, false, 13, -1, true, 12},
        {2, false, 36, 1, false, 37},   {2, false, 3, -1, false, 1},
        {0, true, 0, 3, true, 6},       {0, true, 20, 1, false, 37},   {0, true, 19, -2, true, 6},
        {2, true, 0, 1, true, 12},      {2, true, 12, 1, true, 20},    {2, true, 20, 1, false, 37},
        {1, false, 0, 2, true, 2},      // filter 1 hides nothing
    };
    for (const Case& c : cases) {
        k->db.settings.displayFilter = c.filter;
        k->db.settings.markedView = c.marked;
        int p = c.from;
        EXPECT_EQ(StepVisible(*k, p, c.steps), c.found) << c.filter << c.marked << " " << c.from << "+" << c.steps;
        EXPECT_EQ(p, c.to) << c.filter << c.marked << " " << c.from << "+" << c.steps;
    }
    k->db.settings.displayFilter = 0;
    k->db.settings.markedView = false;
    int p = 4;
    LogEntry e;
    ASSERT_TRUE(StepVisible(*k, p, 1, &e));
    EXPECT_EQ(e.stationId, Padded("STATION 5", 19));
    EXPECT_TRUE(IsVisible(*k, 37));
    EXPECT_FALSE(IsVisible(*k, 38));
    EXPECT_FALSE(IsVisible(*k, 0));
}

TEST_F(ScreenFind, StepVisibleWithoutAnActiveLog) {
    int p = 5;
    EXPECT_FALSE(StepVisible(*k, p, 1));
    EXPECT_EQ(p, 1);
}

TEST_F(ScreenFind, EntryUnderCursorCountsVisibleEntriesFromTheTop) {
    MakeFixtureLog();
    k->db.listTop = 10;
    Cursor(1, 3);
    CursorEntry c = EntryUnderCursor(*k, true);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.position, 12);
    EXPECT_EQ(c.entry.location, "LOC 12");
    k->db.settings.displayFilter = 2;
    k->db.listTop = 8;
    c = EntryUnderCursor(*k, false);
    EXPECT_EQ(c.position, 16);
    EXPECT_TRUE(c.entry.stationId.empty());   // not read when not asked for
    // A row below the last line: nothing.
    Cursor(1, 19);
    EXPECT_FALSE(EntryUnderCursor(*k, false).found);
    // While another window is current the saved list cursor counts.
    Cursor(1, 2);
    TopWindow(*k);
    k->host.screen.GotoXY(40, 4);
    EXPECT_EQ(EntryUnderCursor(*k, false).position, 12);
}

TEST_F(ScreenFind, EntryUnderCursorIsTheLineShownAlsoWhenAStationWentOffTheAir) {
    MakeFixtureLog();
    k->db.settings.displayFilter = 2;   // 4, 8, 12, ...
    SetTimes(*k, RecordOf(4), 1200, 1234);
    ClearMarks(*k);
    k->db.listTop = 1;
    Cursor(1, 3);
    PaintList(*k, 1, true, true);
    ASSERT_EQ(Line(3), Layout1(12));
    // A minute later position 4 is off the air; the screen still shows 12 on the cursor row.
    k->shell.time = "123501";
    CursorEntry c = EntryUnderCursor(*k, true);
    EXPECT_TRUE(c.found);
    EXPECT_EQ(c.position, 12);
    EXPECT_EQ(c.entry.location, "LOC 12");
    Press(key::Enter);   // marks the entry the user sees
    EXPECT_TRUE(IsMarked(*k, RecordOf(12)));
    EXPECT_FALSE(IsMarked(*k, RecordOf(16)));
    // The repaint after the command shows the list as it is now.
    EXPECT_EQ(Line(1), Layout1(8));
    EXPECT_EQ(EntryUnderCursor(*k, false).position, 16);
    // A command that moves the top before it paints gets the count from the new top.
    k->db.listTop = 9;
    EXPECT_EQ(EntryUnderCursor(*k, false).position, 20);
}

TEST_F(ScreenFind, FindByFrequency) {
    MakeFixtureLog();   // position p at 5900 + 5p, positions 38..40 deleted but searched too
    struct { int hint; double f; int result; } cases[] = {
        {1, 5900.0, 1},  {1, 5905.0, 1}, {1, 5906.0, 2},  {1, 5950.0, 10}, {40, 5950.0, 10},
        {30, 6000.0, 20}, {1, 6100.0, 40}, {1, 9999.0, 40}, {100, 5950.0, 10},
    };
    for (auto c : cases) EXPECT_EQ(FindByFrequency(*k, c.hint, c.f), c.result) << c.hint << " " << c.f;
}

TEST_F(ScreenFind, GoToFrequencyPutsTheNearestEntryOnTop) {
    MakeFixtureLog();
    int refreshed = 0;
    k->screen.rx.refreshStatus = [&](Kav& kk) { ++refreshed; kk.rx.frequency = 5951.0; };
    Cursor(4, 7);
    PaintList(*k, 1, true, true);
    GoToReceiverFrequency(*k);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(k->db.listTop, 11);
    EXPECT_EQ(Line(1), Layout1(11));
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorCol(), 4);
    EXPECT_TRUE(Colours(10, 6, 5, 16));
    EXPECT_TRUE(Colours(10, 12, 16, 5));   // the old cursor row is ordinary again
    // A receiver that shows 0 kHz: the frequency given.
    k->screen.rx.refreshStatus = [](Kav& kk) { kk.rx.frequency = 0; };
    GoToFrequency(*k, 6000.0);
    EXPECT_EQ(k->db.listTop, 20);
}

class ScreenTrack : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        MakeFixtureLog();
        k->db.settings.autoTracking = true;
        k->db.listTop = 10;
        Cursor(1, 3);   // position 12, 5960 kHz
        PaintList(*k, 10, true, true);
    }
    void Track(double f, double before = 0) {
        k->rx.frequency = f;
        TrackFrequency(*k, before);
    }
};

TEST_F(ScreenTrack, MovesTheCursorOnTheScreenToTheNearestEntry) {
    Track(5971.0);   // 5970 (14) is nearer than 5975 (15)
    EXPECT_EQ(CursorRow(), 5);
    EXPECT_EQ(k->db.listTop, 10);
    EXPECT_TRUE(Colours(10, 10, 5, 16));
    EXPECT_TRUE(Colours(10, 8, 5, 13));    // position 12 is marked: back to its colours
    Track(5973.0);   // nearer to 15
    EXPECT_EQ(CursorRow(), 6);
    Track(5967.5);   // equal distance to 13 and 14, walking back: 13 is reached last
    EXPECT_EQ(CursorRow(), 4);
    Track(5930.0);   // exactly position 6, above the screen: it becomes the last of 19 lines
    EXPECT_EQ(CursorRow(), 6);
    EXPECT_EQ(k->db.listTop, 1);
    EXPECT_EQ(Line(1), Layout1(1));
}

TEST_F(ScreenTrack, BelowTheScreenTheTargetGoesOnTop) {
    Track(6080.0);
    EXPECT_EQ(k->db.listTop, 36);
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(Line(1), Layout1(36));
    Track(9000.0);   // past the last entry: the last one, on the screen already
    EXPECT_EQ(k->db.listTop, 36);
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(EntryUnderCursor(*k, false).position, 37);
}

TEST_F(ScreenTrack, AboveTheScreenWithFewerThan18EntriesBefore) {
    k->db.settings.displayFilter = 2;   // 4, 8, 12, ...
    k->db.listTop = 20;
    Cursor(1, 2);                        // position 24
    PaintList(*k, 20, true, true);
    Track(5940.0);                      // position 8: 4 is the only entry before it
    EXPECT_EQ(k->db.listTop, 4);
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(EntryUnderCursor(*k, false).position, 8);
}

TEST_F(ScreenTrack, DoesNothingWhenOffUnchangedOrOnTheCursorEntry) {
    k->db.settings.autoTracking = false;
    Track(5990.0);
    EXPECT_EQ(CursorRow(), 3);
    k->db.settings.autoTracking = true;
    Track(5990.0, 5990.0);   // the frequency shown before
    EXPECT_EQ(CursorRow(), 3);
    Track(5960.0);           // the cursor entry's own
    EXPECT_EQ(CursorRow(), 3);
    Track(5961.0);           // nearer to the cursor entry than to the next
    EXPECT_EQ(CursorRow(), 3);
    EXPECT_EQ(k->db.listTop, 10);
}

TEST_F(ScreenFind, LeavingTheLogStoresThePositionUnderTheCursor) {
    MakeFixtureLog();
    k->db.settings.displayFilter = 2;
    k->db.listTop = 8;
    Cursor(1, 3);   // 8, 12, 16
    StoreListPosition(*k);
    EXPECT_EQ(k->db.cat.logs[0].position, 16);
}

TEST_F(ScreenFind, SwitchingLogsRepaintsStatusLineAndList) {
    MakeSmallLog(3);                       // log 2, active
    CloseLogData(*k);
    MakeFixtureLog();                      // log 1, active
    k->db.cat.inactiveLog = 2;
    k->db.listTop = 5;
    Cursor(1, 2);                          // position 6
    SwitchLogs(*k);
    EXPECT_EQ(k->db.cat.activeLog, 2);
    EXPECT_EQ(k->db.cat.logs[0].position, 6);
    EXPECT_EQ(k->db.carry.location, "LOC 6");
    EXPECT_EQ(Row(25).substr(0, 16), "Active Log:SMALL");
    EXPECT_EQ(Row(25).substr(18, 20), "Inactive Log:TESTLOG");
    EXPECT_EQ(k->screen.shownCount, 3);
    EXPECT_EQ(Line(1).substr(0, 4), "   1");
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_TRUE(Colours(10, 6, 5, 16));
}

}  // namespace
}  // namespace kav
