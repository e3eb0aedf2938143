// The 80 x 25 text screen the program draws on: cells of a code page 437 character with
// a foreground (0-15), a background (0-7) and blink. Output goes through a text window,
// a rectangle that clips, clears and scrolls, with a cursor relative to it, the way a
// PC text console behaves. The terminal backend draws this model; tests read it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
    uint8_t ch = ' ';
    uint8_t fg = 7;
    uint8_t bg = 0;
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

class TextScreen {
public:
    TextScreen();

    // Window in absolute 1-based screen coordinates, inclusive. Invalid rectangles are
    // ignored, as a console does. The cursor goes to the window's top-left corner.
    void Window(int x1, int y1, int x2, int y2);
    void FullWindow() { Window(1, 1, kScreenCols, kScreenRows); }
    int WinLeft() const { return x1_; }
    int WinTop() const { return y1_; }
    int WinRight() const { return x2_; }
    int WinBottom() const { return y2_; }
    int WinWidth() const { return x2_ - x1_ + 1; }
    int WinHeight() const { return y2_ - y1_ + 1; }

    // Cursor relative to the window, 1-based. Positions outside the window are ignored.
    void GotoXY(int x, int y);
    int WhereX() const { return cx_; }
    int WhereY() const { return cy_; }

    void TextColor(int fg);          // 0-15; +16 (or the blink flag) blinks
    void TextBackground(int bg);     // 0-7
    void SetBlink(bool on) { blink_ = on; }
    int Foreground() const { return fg_; }
    int Background() const { return bg_; }
    bool Blinking() const { return blink_; }

    void ClrScr();      // the window in the current background; cursor home
    void ClrEol();      // cursor to the right edge of the window
    void Write(std::string_view text);
    void Write(char c) { Write(std::string_view(&c, 1)); }
    void WriteLn(std::string_view text = {});
    void InsLine();
    void DelLine();

    const Cell& At(int col, int row) const { return cells_[row - 1][col - 1]; }  // absolute, 1-based
    void Put(int col, int row, const Cell& c);   // absolute, no window, no cursor move
    std::string RowText(int row) const;          // the 80 characters of an absolute row
    std::string Text(int col, int row, int len) const;

    int AbsCursorX() const { return x1_ + cx_ - 1; }
    int AbsCursorY() const { return y1_ + cy_ - 1; }
    bool CursorVisible() const { return cursorVisible_; }
    void SetCursorVisible(bool v) { cursorVisible_ = v; }

    int BellCount() const { return bells_; }
    // Everything changed since the last call: the terminal redraws from this.
    bool TakeDirty() { bool d = dirty_; dirty_ = false; return d; }
    void MarkAllDirty() { dirty_ = true; }

private:
    void PutChar(uint8_t ch);
    void NewLine();
    void ScrollUp();

    std::array<std::array<Cell, kScreenCols>, kScreenRows> cells_{};
    int x1_ = 1, y1_ = 1, x2_ = kScreenCols, y2_ = kScreenRows;
    int cx_ = 1, cy_ = 1;
    int fg_ = 7, bg_ = 0;
    bool blink_ = false;
    bool cursorVisible_ = true;
    bool dirty_ = true;
    int bells_ = 0;
};

}  // namespace kav
