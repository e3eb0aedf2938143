// The receiver status panel, the S-meter bar, the bottom line with threshold, time delay
// and clock, and the full repaint.
#include <string>
#include <vector>

#include "commands/menus.h"
#include "screen_list_fixture.h"
#include "receiver/receiver.h"

namespace kav {
namespace {

using ScreenPanels = ScreenTest;

// Paints the fixed parts of the log screen and compares the characters, colours, window and cursor
// left there with rows built by hand. A test sets state on k, such as the receiver type, the meter
// reading or the log settings, then calls a painter and reads the rows back. Order matters for the
// S-meter, since the status panel lays down the bare scale that the bar is later drawn on. Screen
// columns count from 1 and string positions from 0, so column 29 is index 28 in the expected rows.
const char H = static_cast<char>(205);

// A row made of texts at their columns, without trailing blanks.
std::string Placed(std::initializer_list<std::pair<int, std::string>> parts) {
    std::string row(80, ' ');
    // Columns are given from 1, so a part at column 39 starts at index 38. Where parts overlap,
    // the later one wins.
    for (const auto& [col, text] : parts) row.replace(static_cast<size_t>(col - 1), text.size(), text);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// The scale has 24 characters, one for each meter level: "9" is character 14 and "10" takes 16 and
// 17. On screen it covers columns 29 to 52, so a bar of level n ends at column 28 + n.
std::string Scale() {
    std::string h(1, H);
    return "1" + h + h + h + "3" + h + h + h + "5" + h + h + "7" + h + "9" + h + "10" + h + "30" + h + "50" + h;
}

TEST_F(ScreenPanels, Nrd535PanelHasTitleLabelsAndBareScale) {
    int reportsOn = 0;
    // The painter reaches the receiver code through these hooks, so counters are enough to show
    // that it calls them and how often.
    k->screen.rx.reportsOn = [&](Kav&) { ++reportsOn; };
    int cleared = 0;
    k->screen.rx.clearReadoutCache = [&](Kav&) { ++cleared; };
    UseReceiverType(*k, 535);
    Cursor(7, 4);
    PaintStatusPanel(*k);

    // Two corners and 77 line characters make a frame 79 columns wide. The title goes in at index
    // 32, which is column 33.
    std::string top = std::string(1, char(201)) + std::string(77, H) + char(187);
    top.replace(32, 15, "NRD-535D Status");
    EXPECT_EQ(Row(2), top);
    std::string mid = Row(3);
    EXPECT_EQ(mid[0], char(186));
    EXPECT_EQ(mid[78], char(186));
    EXPECT_EQ(mid.substr(2, 5), "Mode:");
    EXPECT_EQ(mid.substr(14, 3), "BW:");
    EXPECT_EQ(mid.substr(24, 4), "AGC:");
    EXPECT_EQ(mid.substr(34, 5), "Freq:");
    EXPECT_EQ(mid.find("Ch:"), std::string::npos);
    // The bare scale: everything but its first character, in the frame colour.
    std::string bottom = std::string(1, char(200)) + std::string(77, H) + char(188);
    // Index 29 is column 30. The leading "1" is left out, so column 29 keeps the frame line until
    // a bar is drawn.
    bottom.replace(29, 23, Scale().substr(1));
    EXPECT_EQ(Row(4), bottom);
    EXPECT_TRUE(Colours(31, 4, 2, 5));
    EXPECT_TRUE(Colours(1, 2, 2, 5));
    EXPECT_TRUE(Colours(3, 3, 3, 5));
    // A freshly painted scale and the three remembered readings must agree. 255 counts as level 1,
    // so the next PaintSMeter starts from an empty bar.
    EXPECT_EQ(k->rx.sMeter, 255);
    EXPECT_EQ(k->screen.sMeterShown, 255);
    EXPECT_EQ(k->link.lastPainted.sMeter, 255);
    // The menu line, the list header, I1, the readout's memory, and back in the list at
    // the cursor.
    EXPECT_EQ(Row(1), MenuLineText(535, false, 0));
    EXPECT_TRUE(Colours(1, 1, 12, 5));
    EXPECT_EQ(Row(5).substr(0, 4), " Num");
    EXPECT_EQ(reportsOn, 1);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(screen().WinTop(), 6);
    EXPECT_EQ(screen().WhereX(), 7);
    EXPECT_EQ(screen().WhereY(), 4);
}

TEST_F(ScreenPanels, Nrd525PanelHasChannelAndNoSMeter) {
    UseReceiverType(*k, 525);
    // The 40 has to survive the painting: the reading goes back to 255 only where the panel draws
    // a scale.
    k->rx.sMeter = 40;
    k->screen.menuIndex = 2;
    PaintStatusPanel(*k);
    std::string top = Row(2);
    EXPECT_EQ(top.substr(32, 14), "NRD-525 Status");
    EXPECT_EQ(Row(1), MenuLineText(525, false, 2));
    // This title is one character shorter than "NRD-535D Status", so the frame line resumes at
    // index 46.
    EXPECT_EQ(top[46], H);
    std::string mid = Row(3);
    EXPECT_EQ(mid.substr(26, 4), "AGC:");
    EXPECT_EQ(mid.substr(39, 5), "Freq:");
    EXPECT_EQ(mid.substr(53, 4), " khz");
    EXPECT_EQ(mid.substr(61, 3), "Ch:");
    EXPECT_EQ(Row(4), std::string(1, char(200)) + std::string(77, H) + char(188));
    EXPECT_EQ(k->rx.sMeter, 40);
    PaintSMeter(*k);   // nothing on a receiver without the bar
    EXPECT_EQ(Row(4), std::string(1, char(200)) + std::string(77, H) + char(188));
}

TEST_F(ScreenPanels, SMeterDisplayOffLeavesTheFrame) {
    // With the display switched off, an NRD-535 panel ends in the same plain frame as an NRD-525
    // one, and the reading is not reset.
    k->db.settings.sMeterDisplayOn = false;
    k->rx.sMeter = 40;
    PaintStatusPanel(*k);
    EXPECT_EQ(Row(4), std::string(1, char(200)) + std::string(77, H) + char(188));
    EXPECT_EQ(k->rx.sMeter, 40);
}

TEST_F(ScreenPanels, SMeterLevels) {
    // Lower readings mean a stronger signal: 144 and up is level 1, 69 down to 0 is level 24. The
    // values next to a step pin its edge, as 141 is still level 2 and 140 already 3. Readings
    // outside 0 to 255 fall back to level 1.
    struct { int reading, level; } cases[] = {
        {255, 1}, {144, 1}, {143, 2}, {141, 2}, {140, 3}, {131, 4}, {130, 5}, {127, 5}, {126, 6},
        {121, 7}, {117, 8}, {112, 9}, {111, 10}, {103, 11}, {100, 12}, {97, 13}, {96, 14}, {93, 14},
        {90, 15}, {88, 16}, {81, 17}, {87, 17}, {79, 18}, {76, 19}, {74, 20}, {72, 21}, {71, 22},
        {70, 23}, {69, 24}, {0, 24}, {-1, 1}, {256, 1}, {300, 1},
    };
    for (auto c : cases) EXPECT_EQ(SMeterLevel(c.reading), c.level) << c.reading;
}

TEST_F(ScreenPanels, SMeterBarRisesAndFalls) {
    PaintStatusPanel(*k);
    // Rising from the bare scale to level 16 (reading 88): characters 1..16 as the bar.
    k->rx.sMeter = 88;
    PaintSMeter(*k);
    std::string row = Row(4);
    std::string expect = Scale().substr(0, 16);
    // Only the line characters turn into shading; the digits of the scale stay readable inside the
    // bar.
    for (char& c : expect)
        if (c == H) c = char(176);
    EXPECT_EQ(row.substr(28, 16), expect);
    // Level 16 ends in the middle of "10": its "1" at column 44 belongs to the bar, its "0" at
    // column 45 still to the scale.
    EXPECT_EQ(row.substr(44, 8), Scale().substr(16));
    EXPECT_TRUE(Colours(29, 4, 5, 13));    // "1", below S9
    EXPECT_TRUE(Colours(41, 4, 5, 13));    // character 13
    EXPECT_TRUE(Colours(42, 4, 5, 6));     // character 14, "9", red from here
    EXPECT_TRUE(Colours(44, 4, 5, 6));
    EXPECT_TRUE(Colours(45, 4, 2, 5));     // the scale behind the bar
    EXPECT_EQ(k->screen.sMeterShown, 88);
    EXPECT_EQ(k->link.lastPainted.sMeter, 88);
    // To the strongest level, then falling to the weakest: characters 2..24 come back.
    k->rx.sMeter = 60;
    // 60 is level 24, so the bar now reaches column 52, the last one of the scale.
    PaintSMeter(*k);
    EXPECT_TRUE(Colours(52, 4, 5, 6));
    // 150 is level 1. Falling has to restore both the characters and the colours of columns 30 to
    // 52, or parts of the longer bar would remain.
    k->rx.sMeter = 150;
    PaintSMeter(*k);
    row = Row(4);
    EXPECT_EQ(row.substr(29, 23), Scale().substr(1));
    EXPECT_TRUE(Colours(30, 4, 2, 5));
    EXPECT_TRUE(Colours(52, 4, 2, 5));
    EXPECT_TRUE(Colours(29, 4, 5, 13));    // level 1 stays lit
    EXPECT_EQ(row[28], '1');
    // The painter leaves the window and cursor it found.
    EXPECT_EQ(screen().WinTop(), 6);
}

TEST_F(ScreenPanels, ThresholdValuesAndTexts) {
    // The steps get finer as the reading rises. The cases from 68 to 92 lose 2 per count (92 gives
    // 58 - 2 * 24 = 10), those from 151 to 250 lose 0.01 (225 gives 0.25). Readings beyond either
    // end stop at 60 and 0. The texts are always four characters here, padded with a blank, so a
    // shorter value covers a longer one.
    struct { int reading; double value; const char* text; } cases[] = {
        {0, 60, "60.0"},   {67, 60, "60.0"}, {68, 58, "58.0"}, {92, 10, "10.0"}, {93, 9.9, "9.9 "},
        {96, 9.5, "9.5 "}, {129, 3.1, "3.1 "}, {130, 3.0, "3.0 "}, {150, 1.0, "1.0 "},
        {151, 0.99, "0.99"}, {200, 0.50, "0.50"}, {225, 0.25, "0.25"}, {249, 0.01, "0.01"},
        {250, 0, "0.00"},  {255, 0, "0.00"}, {-5, 60, "60.0"}, {999, 0, "0.00"},
    };
    for (auto c : cases) {
        EXPECT_NEAR(ThresholdDisplayValue(c.reading), c.value, 1e-9) << c.reading;
        EXPECT_EQ(ThresholdText(ThresholdDisplayValue(c.reading)), c.text) << c.reading;
    }
    EXPECT_EQ(ThresholdText(12.3), "12.3");
    EXPECT_EQ(ThresholdText(9.5), "9.5 ");
    EXPECT_EQ(ThresholdText(0.25), "0.25");
}

TEST_F(ScreenPanels, BottomLineWithBothLogsThresholdAndClock) {
    // Log numbers count from 1 and the array from 0: active log 1 is logs[0], inactive log 6 is
    // logs[5].
    k->db.cat.logs[0].name = "DX";
    k->db.cat.logs[5].name = "BCB";
    k->db.cat.activeLog = 1;
    k->db.cat.inactiveLog = 6;
    k->db.settings.stepMode = 3;
    k->db.settings.scanThreshold = 96;
    UseReceiverType(*k, 535);
    Cursor(3, 2);
    PaintBottomLine(*k);
    // The columns of the colour checks follow from the label lengths: "+-Mode:" fills 39 to 45, so
    // its letter is at 46, and "Threshold:" fills 48 to 57, so its value starts at 58.
    EXPECT_EQ(Row(25), Placed({{1, "Active Log:DX"}, {19, "Inactive Log:BCB"}, {39, "+-Mode:S Threshold:9.5"},
                               {63, "12:34:56 12/22/26"}}));
    EXPECT_TRUE(Colours(1, 25, 3, 5));
    EXPECT_TRUE(Colours(12, 25, 16, 5));
    EXPECT_TRUE(Colours(19, 25, 3, 5));
    EXPECT_TRUE(Colours(32, 25, 16, 5));
    EXPECT_TRUE(Colours(46, 25, 16, 5));
    EXPECT_TRUE(Colours(48, 25, 3, 5));
    EXPECT_TRUE(Colours(58, 25, 16, 5));
    EXPECT_TRUE(Colours(63, 25, 2, 5));
    EXPECT_EQ(screen().WinTop(), 6);
    EXPECT_EQ(screen().WhereX(), 3);
    EXPECT_EQ(screen().WhereY(), 2);
}

TEST_F(ScreenPanels, BottomLineWithoutLogsShowsTimeDelayOnTimerOrNrd525) {
    // The delay is shown divided by 100, so 2500 reads 25. Step mode 4 selects it in place of the
    // threshold.
    k->db.cat.timeDelay = 2500;
    k->db.settings.stepMode = 4;
    PaintBottomLine(*k);
    EXPECT_EQ(Row(25), Placed({{1, "Active Log:<None>"}, {39, "+-Mode:T Time delay:25"},
                               {63, "12:34:56 12/22/26"}}));
    k->db.settings.stepMode = 0;
    UseReceiverType(*k, 525);
    PaintBottomLine(*k);
    // On an NRD-525 the time delay appears even with step mode 0. The 24 columns from 39 to 62 are
    // compared with their blanks, up to where the clock begins.
    EXPECT_EQ(Row(25).substr(38, 24), "+-Mode:F Time delay:25  ");
    k->db.settings.stepMode = 7;
    UseReceiverType(*k, 535);
    k->db.settings.scanThreshold = 67;
    PaintBottomLine(*k);
    // A step mode with no letter of its own, here 7, shows as "?". Reading 67 gives 60.0, the top
    // of the threshold range.
    EXPECT_EQ(Row(25).substr(38, 24), "+-Mode:? Threshold:60.0 ");
}

TEST_F(ScreenPanels, HighlightedModeAndThresholdAndTheirLabelChange) {
    k->db.settings.scanThreshold = 225;
    PaintBottomLine(*k);
    // Moving to the top window first makes sure the painters restore the window they were called
    // from, and don't simply go to the list.
    TopWindow(*k);
    screen().GotoXY(9, 1);
    PaintPlusMinusMode(*k, true);
    PaintThreshold(*k, true);
    EXPECT_TRUE(Colours(46, 25, 6, 5));
    EXPECT_TRUE(Colours(58, 25, 6, 5));
    EXPECT_EQ(Row(25).substr(46, 15), " Threshold:0.25");
    // The caller's window and cursor are kept.
    EXPECT_EQ(screen().WinTop(), 1);
    EXPECT_EQ(screen().WhereX(), 9);
    // From threshold to time delay and back: no character of the other is left.
    k->db.cat.timeDelay = 30000;
    // Mode 4 swaps the label. "Time delay:" is one character longer than "Threshold:", so the
    // value moves from column 58 to 59 and the whole field has to be rewritten.
    k->db.settings.stepMode = 4;
    PaintThreshold(*k, false);
    EXPECT_EQ(Row(25).substr(46, 16), " Time delay:300 ");
    k->db.settings.stepMode = 0;
    PaintThreshold(*k, false);
    EXPECT_EQ(Row(25).substr(46, 16), " Threshold:0.25 ");
    EXPECT_TRUE(Colours(58, 25, 16, 5));
}

TEST_F(ScreenPanels, ClockShowsTheGmtTextsAndReturnsToTheList) {
    Cursor(10, 5);
    // The stored texts, set by hand above, are what appears: "235907" gets its colons, and the
    // date comes out as month, day, year.
    k->shell.time = "235907";
    k->shell.month = "01";
    k->shell.day = "02";
    k->shell.year = "27";
    ShowClock(*k);
    EXPECT_EQ(Row(25).substr(62), "23:59:07 01/02/27");
    EXPECT_TRUE(Colours(70, 25, 2, 5));
    EXPECT_EQ(screen().WinTop(), 6);
    EXPECT_EQ(screen().WhereX(), 10);
    EXPECT_EQ(screen().WhereY(), 5);
}

TEST_F(ScreenPanels, RepaintScreenClearsEverythingAndPaintsThePanels) {
    MakeFixtureLog();
    int cleared = 0, bwc = 0;
    k->screen.rx.clearReadoutCache = [&](Kav&) { ++cleared; };
    k->screen.rx.paintBwcPbsFields = [&](Kav&) { ++bwc; };
    Cursor(1, 2);
    PaintList(*k, 1, true, true);
    screen().FullWindow();
    screen().GotoXY(5, 12);
    // Row 12 of the full screen lies inside the list area, so this text goes away only if the
    // repaint clears more than the panels.
    screen().Write("LEFTOVER");
    ListWindow(*k);
    RepaintScreen(*k);
    EXPECT_EQ(Row(12), "");
    EXPECT_EQ(Line(1), "");   // the list is the caller's to paint
    // The count of shown entries must drop to 0 along with the cleared rows, or it would describe
    // a list that is no longer on the screen.
    EXPECT_EQ(k->screen.shownCount, 0);
    EXPECT_EQ(Row(2).substr(32, 15), "NRD-535D Status");
    EXPECT_EQ(Row(25).substr(0, 18), "Active Log:TESTLOG");
    // PaintStatusPanel accounts for one of these calls, as the NRD-535 panel test shows; the
    // repaint adds the other.
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(bwc, 1);
    EXPECT_EQ(screen().WinTop(), 6);
    // The cursor row set before the repaint is kept although the list is now blank.
    EXPECT_EQ(CursorRow(), 2);
}

}  // namespace
}  // namespace kav
