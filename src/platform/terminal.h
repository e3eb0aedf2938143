// The terminal the text screen model is shown on, drawn with ncursesw in the top-left
// 80 x 25 cells. Only cells that changed since the last draw are sent. The terminal is
// put back the way we found it on every way out: Close(), exit(), the termination
// signals (which only raise a flag) and a crash (restored from the signal handler with
// nothing but tcsetattr and write, then the signal is raised again).
//
// Nothing outside platform/ includes curses; this header does not either.
#pragma once
#include <cstdint>
#include <string>

#include "platform/textscreen.h"

namespace kav {

// Code page 437 <-> Unicode. Codes 1-31 and 127 are the PC's glyphs (smiley, hearts,
// arrows, house), code 0 a blank.
char32_t Cp437ToUnicode(uint8_t c);
// The code page 437 code of a character, or -1 when the code page has none. ASCII
// characters come back as themselves.
int Cp437FromUnicode(char32_t cp);
// An ASCII look-alike for terminals without UTF-8 (+ - | for the box lines, # for shades).
char Cp437ToAscii(uint8_t c);

// The xterm window operation that asks the terminal for a text area of rows x cols
// (xterm, the VTE terminals and others honour it; the rest ignore it).
std::string ResizeRequest(int rows, int cols);

struct TerminalOptions {
    int inFd = 0;
    int outFd = 1;
    const char* termName = nullptr;   // null: $TERM
    // -1: from the locale (UTF-8 or not); 0 or 1 to force it.
    int unicode = -1;
    // Install the process-wide handlers (termination flag, resize, crash restore).
    bool handleSignals = true;
    // How long Open waits for a terminal that was asked for more room to take it.
    int resizeWaitMs = 300;
};

class Terminal {
public:
    Terminal() = default;
    ~Terminal() { Close(); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool Open(const TerminalOptions& opts, std::string* error);
    void Close();
    bool IsOpen() const { return screen_ != nullptr; }
    bool Unicode() const { return unicode_; }

    // Brings the terminal up to date with the model: changed cells, the cursor, the
    // small-terminal notice. Returns true when anything was sent.
    bool Draw(const TextScreen& s);
    void Bell();
    // The window size changed (or we were continued after a stop): read the new size
    // and repaint everything at the next Draw.
    void Resized();
    // Something else has drawn on the terminal (the graphics): repaint everything at the
    // next Draw, colours and cursor included.
    void Retake();
    bool TooSmall() const { return rows_ < kScreenRows || cols_ < kScreenCols; }
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }

private:
    struct Shown { Cell cell; bool valid = false; };
    void DrawCell(int col, int row, const Cell& c);
    short PairFor(int fg, int bg);
    void DrawTooSmall();
    void AskForRoom(int waitMs);
    bool ReadSize();

    void* screen_ = nullptr;   // SCREEN*
    void* in_ = nullptr;       // FILE*
    void* out_ = nullptr;      // FILE*
    int outFd_ = 1;
    bool unicode_ = false;
    bool colour_ = false;
    bool bright16_ = false;
    bool signals_ = false;
    int rows_ = 0, cols_ = 0;
    bool full_ = true;         // repaint every cell at the next Draw
    bool smallShown_ = false;
    int curX_ = -1, curY_ = -1, curVis_ = -1;
    short pairs_[16][8] = {};
    short nextPair_ = 1;
    Shown shown_[kScreenRows][kScreenCols];
};

// The self-pipe the signal handlers write to: a host's wait watches it (-1: none).
int TerminalWakeFd();
// Empties the pipe and tells whether a resize (or a continue) came in since the last call.
bool TakeTerminalResize();

}  // namespace kav
