// The screen model behaves as a PC text console: windows clip, wrap and scroll inside
// themselves, and clearing stops at the window's edge.
#include <gtest/gtest.h>

#include <string>

#include "platform/textscreen.h"

namespace kav {
namespace {

std::string Row(const TextScreen& s, int row, int from, int len) { return s.Text(from, row, len); }

TEST(TextScreen, WindowWrapsAndScrollsInsideItself) {
    TextScreen s;
    s.FullWindow();
    s.Write(std::string(80, '#'));   // row 1 full: the frame outside the window
    s.Window(11, 3, 15, 5);          // 5 wide, 3 high
    s.Write("ABCDEFGHIJKLMNOPQRSTU");
    // Five per row; filling the last row scrolls at once, as a PC console does, so after
    // 21 characters two rows have gone and "U" starts the bottom row.
    EXPECT_EQ(Row(s, 3, 11, 5), "KLMNO");
    EXPECT_EQ(Row(s, 4, 11, 5), "PQRST");
    EXPECT_EQ(Row(s, 5, 11, 5), "U    ");
    EXPECT_EQ(Row(s, 2, 11, 5), "     ");
    EXPECT_EQ(s.RowText(1), std::string(80, '#'));
    EXPECT_EQ(Row(s, 3, 10, 1), " ");
    EXPECT_EQ(Row(s, 3, 16, 1), " ");
    EXPECT_EQ(s.WhereX(), 2);
    EXPECT_EQ(s.WhereY(), 3);
}

TEST(TextScreen, WriteLnAtTheBottomScrollsAndCursorIsWindowRelative) {
    TextScreen s;
    s.Window(1, 6, 80, 24);   // the list window
    for (int i = 0; i < 19; ++i) s.WriteLn("line" + std::to_string(i));
    EXPECT_EQ(s.RowText(6).substr(0, 5), "line1");
    EXPECT_EQ(s.RowText(23).substr(0, 6), "line18");
    EXPECT_EQ(s.RowText(24).substr(0, 4), "    ");
    EXPECT_EQ(s.WhereY(), 19);
    EXPECT_EQ(s.AbsCursorY(), 24);
    s.GotoXY(81, 1);          // outside the window: ignored
    EXPECT_EQ(s.WhereX(), 1);
    s.GotoXY(5, 2);
    EXPECT_EQ(s.AbsCursorX(), 5);
    EXPECT_EQ(s.AbsCursorY(), 7);
}

TEST(TextScreen, ClrEolStopsAtTheWindowEdgeAndUsesTheBackground) {
    TextScreen s;
    s.Write(std::string(80, 'x'));
    s.Window(21, 1, 40, 3);
    s.TextBackground(4);
    s.GotoXY(5, 1);
    s.ClrEol();
    EXPECT_EQ(s.RowText(1), std::string(24, 'x') + std::string(16, ' ') + std::string(40, 'x'));
    EXPECT_EQ(s.At(25, 1).bg, 4);
    EXPECT_EQ(s.At(41, 1).bg, 0);
    EXPECT_EQ(s.WhereX(), 5) << "ClrEol leaves the cursor where it was";
}

TEST(TextScreen, InvalidWindowIsIgnoredAndControlCharacters) {
    TextScreen s;
    s.Window(10, 10, 20, 12);
    s.Window(30, 5, 20, 6);     // x1 > x2
    s.Window(1, 1, 81, 25);     // too wide
    EXPECT_EQ(s.WinLeft(), 10);
    EXPECT_EQ(s.WinRight(), 20);
    s.Write("ab\bc");           // backspace moves back without erasing
    EXPECT_EQ(s.Text(10, 10, 2), "ac");
    s.Write("\r\nX");
    EXPECT_EQ(s.Text(10, 11, 1), "X");
    int bells = s.BellCount();
    s.Write('\a');
    EXPECT_EQ(s.BellCount(), bells + 1);
    EXPECT_EQ(s.Text(11, 11, 1), " ") << "the bell is not drawn";
}

TEST(TextScreen, InsLineAndDelLineMoveOnlyTheWindowsRows) {
    TextScreen s;
    for (int r = 1; r <= 5; ++r) {
        s.GotoXY(1, r);
        s.Write(std::string(80, static_cast<char>('0' + r)));
    }
    s.Window(1, 2, 40, 4);
    s.GotoXY(1, 1);
    s.DelLine();
    EXPECT_EQ(s.Text(1, 2, 40), std::string(40, '3'));
    EXPECT_EQ(s.Text(1, 3, 40), std::string(40, '4'));
    EXPECT_EQ(s.Text(1, 4, 40), std::string(40, ' '));
    EXPECT_EQ(s.Text(41, 2, 40), std::string(40, '2')) << "right of the window untouched";
    EXPECT_EQ(s.RowText(5), std::string(80, '5'));
    s.InsLine();
    EXPECT_EQ(s.Text(1, 2, 40), std::string(40, ' '));
    EXPECT_EQ(s.Text(1, 3, 40), std::string(40, '3'));
    EXPECT_EQ(s.Text(1, 4, 40), std::string(40, '4'));
}

TEST(TextScreen, ColoursAndBlinkAndDirtyFlag) {
    TextScreen s;
    EXPECT_TRUE(s.TakeDirty());
    EXPECT_FALSE(s.TakeDirty());
    s.TextColor(14 + 16);       // yellow, blinking
    s.TextBackground(1);
    s.Write("A");
    EXPECT_TRUE(s.TakeDirty());
    EXPECT_EQ(s.At(1, 1), (Cell{'A', 14, 1, true}));
    s.GotoXY(1, 1);
    s.Write("A");               // the same cell again changes nothing
    EXPECT_FALSE(s.TakeDirty());
}

}  // namespace
}  // namespace kav
