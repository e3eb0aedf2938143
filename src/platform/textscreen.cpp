/*
 * Text enters through Write, which hands each byte to PutChar; that acts on four control codes and
 * stores other bytes at the cursor, wrapping and scrolling inside the window. The cursor is kept
 * relative to the window and made absolute only when cells are touched. Once the screen is built,
 * cells change only through Put, which drops positions off the screen and sets the dirty flag the
 * terminal redraws from. Clearing, inserting, deleting and scrolling fill with the current colours
 * and blink off.
 */
#include "platform/textscreen.h"

namespace kav {

TextScreen::TextScreen() {
    for (auto& row : cells_) row.fill(Cell{});
}

void TextScreen::Window(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x2 > kScreenCols || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
    x1_ = x1; y1_ = y1; x2_ = x2; y2_ = y2;
    cx_ = 1; cy_ = 1;
}

void TextScreen::GotoXY(int x, int y) {
    if (x < 1 || y < 1 || x > WinWidth() || y > WinHeight()) return;
    cx_ = x; cy_ = y;
}

void TextScreen::TextColor(int fg) {
    // Either bit blinks: 20 (0x14) and 0x84 both give colour 4 blinking. A plain 4 switches
    // blinking off again.
    blink_ = (fg & 0x10) != 0 || (fg & 0x80) != 0;
    fg_ = fg & 0x0F;
}

void TextScreen::TextBackground(int bg) { bg_ = bg & 0x07; }

void TextScreen::Put(int col, int row, const Cell& c) {
    if (col < 1 || row < 1 || col > kScreenCols || row > kScreenRows) return;
    Cell& dst = cells_[row - 1][col - 1];
    // Rewriting a cell with what it already holds leaves the screen clean, so no redraw follows.
    if (!(dst == c)) { dst = c; dirty_ = true; }
}

void TextScreen::ClrScr() {
    Cell blank{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_), false};
    for (int r = y1_; r <= y2_; ++r)
        for (int c = x1_; c <= x2_; ++c) Put(c, r, blank);
    cx_ = 1; cy_ = 1;
}

void TextScreen::ClrEol() {
    Cell blank{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_), false};
    int r = AbsCursorY();
    for (int c = AbsCursorX(); c <= x2_; ++c) Put(c, r, blank);
}

void TextScreen::ScrollUp() {
    // cells_ counts from 0, so cells_[r] is row r + 1, the one below. Going downwards reads each
    // row before it is overwritten.
    for (int r = y1_; r < y2_; ++r)
        for (int c = x1_; c <= x2_; ++c) Put(c, r, cells_[r][c - 1]);
    Cell blank{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_), false};
    for (int c = x1_; c <= x2_; ++c) Put(c, y2_, blank);
}

void TextScreen::NewLine() {
    cx_ = 1;
    if (cy_ < WinHeight()) ++cy_;
    else ScrollUp();
}

void TextScreen::InsLine() {
    Cell blank{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_), false};
    int cur = AbsCursorY();
    // Runs from the bottom up, or the cursor's row would be copied over all those below; cells_[r
    // - 2] is row r - 1.
    for (int r = y2_; r > cur; --r)
        for (int c = x1_; c <= x2_; ++c) Put(c, r, cells_[r - 2][c - 1]);
    for (int c = x1_; c <= x2_; ++c) Put(c, cur, blank);
}

void TextScreen::DelLine() {
    Cell blank{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_), false};
    for (int r = AbsCursorY(); r < y2_; ++r)
        for (int c = x1_; c <= x2_; ++c) Put(c, r, cells_[r][c - 1]);
    for (int c = x1_; c <= x2_; ++c) Put(c, y2_, blank);
}

void TextScreen::PutChar(uint8_t ch) {
    switch (ch) {
        // No cell changes, but the dirty flag gives the terminal cause to look at the bell count.
        case 7: ++bells_; dirty_ = true; return;
        case 8: if (cx_ > 1) --cx_; return;
        // A line feed keeps the column, unlike NewLine.
        case 10: if (cy_ < WinHeight()) ++cy_; else ScrollUp(); return;
        case 13: cx_ = 1; return;
        default: break;
    }
    Put(AbsCursorX(), AbsCursorY(),
        Cell{ch, static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_), blink_});
    // The wrap comes at once, so filling the window's bottom right cell scrolls it.
    if (cx_ < WinWidth()) ++cx_;
    else NewLine();
}

void TextScreen::Write(std::string_view text) {
    for (char c : text) PutChar(static_cast<uint8_t>(c));
}

void TextScreen::WriteLn(std::string_view text) {
    Write(text);
    NewLine();
}

std::string TextScreen::RowText(int row) const { return Text(1, row, kScreenCols); }

std::string TextScreen::Text(int col, int row, int len) const {
    std::string s;
    if (row < 1 || row > kScreenRows) return s;
    // Columns off the screen are skipped, not padded: col -1 with len 4 returns just columns 1 and
    // 2.
    for (int c = col; c < col + len && c <= kScreenCols; ++c)
        if (c >= 1) s.push_back(static_cast<char>(cells_[row - 1][c - 1].ch));
    return s;
}

}  // namespace kav
