/*
 * Checks how the console divides the 80 by 25 screen into a top window (rows 1 to 5), a list
 * window (6 to 24) and a bottom line (25), and how prompts and clearing keep to them. Each test
 * selects a window on the program the fixture starts for it, runs a console call, then reads the
 * screen back. Cursor positions are relative to the window in force, while Row and At take
 * absolute screen positions.
 */
#include "console_fixture.h"

namespace kav {
namespace {

// Leaves the full window in force, so a test that needs a region must select it after the fill.
void FillScreen(TextScreen& s, char c) {
    s.FullWindow();
    for (int r = 1; r <= kScreenRows; ++r)
        for (int col = 1; col <= kScreenCols; ++col) s.Put(col, r, Cell{static_cast<uint8_t>(c)});
}

TEST_F(ConsoleTest, RegionsAndTheSavedListCursor) {
    TopWindow(*k);
    EXPECT_EQ(screen().WinTop(), 1);
    EXPECT_EQ(screen().WinBottom(), 5);
    BottomLine(*k);
    EXPECT_EQ(screen().WinTop(), 25);
    EXPECT_EQ(screen().WinBottom(), 25);

    ListWindow(*k);
    EXPECT_EQ(screen().WinTop(), 6);
    EXPECT_EQ(screen().WinBottom(), 24);
    EXPECT_EQ(screen().WinWidth(), 80);
    screen().GotoXY(7, 12);
    SaveListCursor(*k);
    EXPECT_EQ(k->console.savedCol, 7);
    EXPECT_EQ(k->console.savedRow, 12);
    // The detour through the top window means the cursor must come back from the saved position;
    // list row 12 is screen row 17.
    TopWindow(*k);
    ListWindow(*k);
    EXPECT_EQ(screen().WhereX(), 7);
    EXPECT_EQ(screen().WhereY(), 12);
}

TEST_F(ConsoleTest, ShowPromptUsesRowOneWhateverTheWindowWas) {
    k->console.colour = true;
    FillScreen(screen(), 'x');
    ListWindow(*k);
    screen().GotoXY(10, 5);
    ShowPrompt(*k, "Delete:  Type \"y\" to continue");

    EXPECT_EQ(Row(1), "Delete:  Type \"y\" to continue");
    EXPECT_EQ(screen().WinTop(), 1);
    EXPECT_EQ(screen().WinBottom(), 5);
    EXPECT_EQ(screen().AbsCursorY(), 1);
    EXPECT_EQ(screen().AbsCursorX(), 30);   // behind the text
    EXPECT_EQ(screen().At(1, 1).fg, 2);     // role 12 on role 5
    EXPECT_EQ(screen().At(1, 1).bg, 0);
    EXPECT_EQ(screen().At(60, 1).bg, 0);    // the rest of the row cleared in it
    EXPECT_EQ(screen().Foreground(), 7);    // role 3 afterwards
    EXPECT_EQ(Row(2), std::string(80, 'x'));
    EXPECT_EQ(Row(11), std::string(80, 'x'));
}

TEST_F(ConsoleTest, AskKeyUpperCasesLettersAndShowsTheNumber) {
    k->console.colour = true;
    TopWindow(*k);
    Type("y");
    EXPECT_EQ(AskKey(*k, "Erase channels?", false, 3), 'Y');
    EXPECT_EQ(Row(1), "Erase channels? [3]");
    EXPECT_EQ(screen().At(1, 1).fg, 10);    // a question: role 8
    EXPECT_EQ(screen().Foreground(), 7);
    EXPECT_EQ(screen().BellCount(), 0);

    Keys({key::Up});
    // A count of 0 adds no bracket, and a key that is not a letter comes back unchanged.
    EXPECT_EQ(AskKey(*k, "Go on", false, 0), key::Up);
    EXPECT_EQ(Row(1), "Go on");
}

TEST_F(ConsoleTest, AlarmBeepsAndThrowsAwayKeysTypedAhead) {
    k->console.colour = true;
    TypeAhead('a');   // both already waiting when the question comes up
    TypeAhead('b');
    // Type advances the clock to 1 while a and b wait at 0, so the flush drops those two and n is
    // left to answer.
    Type("n");
    EXPECT_EQ(AskKey(*k, "Delete all?", true), 'N');
    EXPECT_EQ(screen().BellCount(), 1);
    EXPECT_EQ(screen().At(1, 1).fg, 12);    // role 10
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(ConsoleTest, ClearToEndClearsTheRestOfTheWindowOnly) {
    FillScreen(screen(), 'x');
    ListWindow(*k);
    screen().GotoXY(5, 3);
    ClearToEnd(*k);
    EXPECT_EQ(Row(7), std::string(80, 'x'));    // list row 2, above the cursor
    EXPECT_EQ(Row(8), "xxxx");                   // list row 3 from the cursor on
    for (int r = 9; r <= 24; ++r) EXPECT_EQ(Row(r), "") << r;
    EXPECT_EQ(Row(25), std::string(80, 'x'));   // outside the window
    EXPECT_EQ(screen().WhereX(), 5);
    EXPECT_EQ(screen().WhereY(), 3);

    ClearLine(*k);
    ClearScreen(*k);
    EXPECT_EQ(Row(6), "");
    EXPECT_EQ(Row(5), std::string(80, 'x'));
}

}  // namespace
}  // namespace kav
