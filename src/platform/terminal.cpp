#include "platform/terminal.h"
// Before curses: its macros (timeout, erase, ...) would clash with our headers.
#include "platform/real_host.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>
#include <term.h>

namespace kav {

// ---------------------------------------------------------------------------------------
// Code page 437

namespace {

constexpr char32_t kLow[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char32_t kHigh[] =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(sizeof kLow / sizeof kLow[0] == 33, "32 control glyphs");
static_assert(sizeof kHigh / sizeof kHigh[0] == 129, "128 upper-half characters");

// Look-alikes for 128-175 and 224-254 when the terminal cannot show Unicode.
constexpr char kAsciiAccents[] = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?++24!<>";
constexpr char kAsciiGreek[] = "aBGpSsutFTOd8fen=+><()/~o..Vn2#";
static_assert(sizeof kAsciiAccents == 49 && sizeof kAsciiGreek == 32, "table sizes");

}  // namespace

char32_t Cp437ToUnicode(uint8_t c) {
    if (c < 32) return kLow[c];
    if (c == 127) return U'⌂';
    if (c < 128) return c;
    return kHigh[c - 128];
}

int Cp437FromUnicode(char32_t cp) {
    if (cp >= 32 && cp < 127) return static_cast<int>(cp);
    for (int c = 0; c < 256; ++c)
        if (Cp437ToUnicode(static_cast<uint8_t>(c)) == cp) return c;
    return -1;
}

char Cp437ToAscii(uint8_t c) {
    if (c >= 32 && c < 127) return static_cast<char>(c);
    switch (c) {
        case 16: case 26: return '>';
        case 17: case 27: return '<';
        case 24: case 30: return '^';
        case 25: case 31: return 'v';
        case 0: case 255: return ' ';
        case 127: return '^';
        case 179: case 186: return '|';
        case 196: case 205: return '-';
        default: break;
    }
    if (c < 32) return '*';
    if (c < 176) return kAsciiAccents[c - 128];
    if (c <= 178 || (c >= 219 && c <= 223)) return '#';
    if (c < 224) return '+';
    return kAsciiGreek[c - 224];
}

// ---------------------------------------------------------------------------------------
// Signals and the way back to a sane terminal

namespace {

volatile sig_atomic_t gTermFlag = 0;
volatile sig_atomic_t gResizeFlag = 0;
int gPipe[2] = {-1, -1};

// What the crash handler needs, prepared while the terminal is opened.
struct termios gSaved {};
volatile sig_atomic_t gSavedValid = 0;
int gTtyFd = -1;
int gOutFd = -1;
char gReset[256];
size_t gResetLen = 0;

Terminal* gOpen = nullptr;
bool gAtExitSet = false;

constexpr int kTermSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kWakeSignals[] = {SIGWINCH, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction gOld[NSIG];

void Wake() {
    if (gPipe[1] >= 0) {
        char b = 1;
        ssize_t r = ::write(gPipe[1], &b, 1);
        (void)r;   // a full pipe already wakes the wait
    }
}

void OnTerm(int) {
    int e = errno;
    gTermFlag = 1;
    Wake();
    errno = e;
}

void OnResize(int) {
    int e = errno;
    gResizeFlag = 1;
    Wake();
    errno = e;
}

// Only async-signal-safe calls here: the heap or curses may be what crashed.
void RestoreRaw() {
    if (gSavedValid && gTtyFd >= 0) tcsetattr(gTtyFd, TCSANOW, &gSaved);
    if (gOutFd >= 0 && gResetLen > 0) {
        ssize_t r = ::write(gOutFd, gReset, gResetLen);
        (void)r;
    }
}

void OnCrash(int sig) {
    RestoreRaw();
    // SA_RESETHAND has put the default action back; raising again ends us the usual way
    // (core dump included).
    ::raise(sig);
}

void Install(int sig, void (*fn)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, &gOld[sig]);
}

void InstallSignals() {
    if (gPipe[0] < 0 && ::pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) gPipe[0] = gPipe[1] = -1;
    for (int s : kTermSignals) Install(s, OnTerm, SA_RESTART);
    for (int s : kWakeSignals) Install(s, OnResize, SA_RESTART);
    for (int s : kCrashSignals) Install(s, OnCrash, SA_RESETHAND | SA_NODEFER);
}

void RemoveSignals() {
    for (int s : kCrashSignals) sigaction(s, &gOld[s], nullptr);
    for (int s : kWakeSignals) sigaction(s, &gOld[s], nullptr);
    // The termination handlers stay: a late SIGTERM still only asks us to stop.
}

void AppendReset(const char* capname) {
    char* s = tigetstr(const_cast<char*>(capname));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
    size_t n = std::strlen(s);
    if (gResetLen + n >= sizeof gReset) return;
    std::memcpy(gReset + gResetLen, s, n);
    gResetLen += n;
}

void CloseAtExit() {
    if (gOpen) gOpen->Close();
}

// PC colour numbers (blue 1, green 2, cyan 3, red 4, ...) in curses' order.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

bool TerminationRequested() { return gTermFlag != 0; }

int TerminalWakeFd() { return gPipe[0]; }

bool TakeTerminalResize() {
    if (gPipe[0] >= 0) {
        char buf[64];
        while (::read(gPipe[0], buf, sizeof buf) > 0) {}
    }
    bool r = gResizeFlag != 0;
    gResizeFlag = 0;
    return r;
}

// ---------------------------------------------------------------------------------------
// Terminal

std::string ResizeRequest(int rows, int cols) {
    return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
}

bool Terminal::Open(const TerminalOptions& opts, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (IsOpen()) return fail("the terminal is already open");
    if (opts.handleSignals && gOpen) return fail("another terminal is already open");
    if (!isatty(opts.inFd) || !isatty(opts.outFd))
        return fail("KAV runs full-screen in a terminal: standard input and output must be a "
                    "terminal, not a file or a pipe");
    // Only the character type comes from the environment: it decides UTF-8 output. The
    // rest stays "C", so numbers are never printed or read with a decimal comma.
    std::setlocale(LC_CTYPE, "");
    if (opts.unicode >= 0) unicode_ = opts.unicode != 0;
    else unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    struct termios saved {};
    if (tcgetattr(opts.inFd, &saved) != 0)
        return fail(std::string("cannot read the terminal settings: ") + std::strerror(errno));

    int inDup = ::fcntl(opts.inFd, F_DUPFD_CLOEXEC, 0);
    int outDup = ::fcntl(opts.outFd, F_DUPFD_CLOEXEC, 0);
    FILE* in = inDup >= 0 ? fdopen(inDup, "r") : nullptr;
    FILE* out = outDup >= 0 ? fdopen(outDup, "w") : nullptr;
    if (!in || !out) {
        if (in) fclose(in); else if (inDup >= 0) ::close(inDup);
        if (out) fclose(out); else if (outDup >= 0) ::close(outDup);
        return fail(std::string("cannot use the terminal: ") + std::strerror(errno));
    }

    // Our handlers go in before curses starts, so curses leaves SIGWINCH and the
    // termination signals to us.
    if (opts.handleSignals) {
        gTtyFd = opts.inFd;
        gOutFd = opts.outFd;
        gSaved = saved;
        gSavedValid = 1;
        InstallSignals();
    }
    const char* term = opts.termName ? opts.termName : std::getenv("TERM");
    SCREEN* scr = newterm(opts.termName, out, in);
    if (scr == nullptr) {
        fclose(in);
        fclose(out);
        if (opts.handleSignals) { RemoveSignals(); gSavedValid = 0; }
        tcsetattr(opts.inFd, TCSANOW, &saved);
        return fail(std::string("the terminal type \"") + (term ? term : "") +
                    "\" is not known (check TERM)");
    }
    screen_ = scr;
    in_ = in;
    out_ = out;
    outFd_ = opts.outFd;
    signals_ = opts.handleSignals;
    set_term(scr);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    colour_ = has_colors();
    if (colour_) {
        start_color();
        // Pair 0 becomes light grey on black, the PC's default, so 8-colour terminals with
        // only 64 pairs still have one for every combination.
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        bright16_ = COLORS >= 16;
    }
    std::memset(pairs_, 0, sizeof pairs_);
    nextPair_ = 1;
    getmaxyx(stdscr, rows_, cols_);
    full_ = true;
    smallShown_ = false;
    curX_ = curY_ = curVis_ = -1;
    if (TooSmall()) AskForRoom(opts.resizeWaitMs);

    if (signals_) {
        gResetLen = 0;
        AppendReset("sgr0");
        AppendReset("cnorm");
        AppendReset("rmcup");
        gOpen = this;
        if (!gAtExitSet) { std::atexit(CloseAtExit); gAtExitSet = true; }
    }
    return true;
}

void Terminal::Close() {
    if (!IsOpen()) return;
    auto* scr = static_cast<SCREEN*>(screen_);
    set_term(scr);
    curs_set(1);
    endwin();
    delscreen(scr);
    screen_ = nullptr;
    fclose(static_cast<FILE*>(in_));
    fclose(static_cast<FILE*>(out_));
    in_ = out_ = nullptr;
    if (signals_) {
        if (gSavedValid) tcsetattr(gTtyFd, TCSANOW, &gSaved);
        gSavedValid = 0;
        RemoveSignals();
        gOpen = nullptr;
        signals_ = false;
    }
}

short Terminal::PairFor(int fg, int bg) {
    bool bright = fg >= 8;
    short cfg = static_cast<short>(kCursesColour[fg & 7] + (bright && bright16_ ? 8 : 0));
    short cbg = kCursesColour[bg & 7];
    if (cfg == COLOR_WHITE && cbg == COLOR_BLACK) return 0;
    int slot = bright16_ ? fg : (fg & 7);
    short& p = pairs_[slot][bg & 7];
    if (p == 0) {
        if (nextPair_ >= COLOR_PAIRS) return 0;   // out of pairs: better grey than nothing
        init_pair(nextPair_, cfg, cbg);
        p = nextPair_++;
    }
    return p;
}

void Terminal::DrawCell(int col, int row, const Cell& c) {
    attr_t attr = A_NORMAL;
    short pair = 0;
    if (colour_) {
        pair = PairFor(c.fg, c.bg);
        if (c.fg >= 8 && !bright16_) attr |= A_BOLD;
    } else {
        if (c.bg != 0) attr |= A_REVERSE;
        if (c.fg >= 8) attr |= A_BOLD;
    }
    if (c.blink) attr |= A_BLINK;
    wchar_t text[2] = {0, 0};
    text[0] = unicode_ ? static_cast<wchar_t>(Cp437ToUnicode(c.ch))
                       : static_cast<wchar_t>(static_cast<unsigned char>(Cp437ToAscii(c.ch)));
    cchar_t cc;
    setcchar(&cc, text, attr, pair, nullptr);
    // The bottom-right cell of an exactly 80 x 25 terminal reports ERR (the cursor cannot
    // move past it) although the character is placed; nothing to handle.
    mvadd_wch(row - 1, col - 1, &cc);
}

// Most terminal programs open with 24 rows: the terminal is asked for the screen's size
// (never for less than it has) and given a moment to take it.
void Terminal::AskForRoom(int waitMs) {
    fflush(static_cast<FILE*>(out_));
    const std::string ask = ResizeRequest(std::max(rows_, kScreenRows), std::max(cols_, kScreenCols));
    if (::write(outFd_, ask.data(), ask.size()) != static_cast<ssize_t>(ask.size())) return;
    for (int waited = 0; waited < waitMs && TooSmall(); waited += 20) {
        ::usleep(20000);
        ReadSize();
    }
}

// The size the terminal has now; true when it changed.
bool Terminal::ReadSize() {
    struct winsize ws {};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    if (ws.ws_row == rows_ && ws.ws_col == cols_) return false;
    resize_term(ws.ws_row, ws.ws_col);
    getmaxyx(stdscr, rows_, cols_);
    full_ = true;
    return true;
}

void Terminal::DrawTooSmall() {
    erase();
    std::string l1 = "KAV needs a terminal of at least 80 x 25 characters.";
    std::string l2 = "This one has " + std::to_string(cols_) + " x " + std::to_string(rows_) +
                     ": please make the window larger.";
    std::string l3 = "Until then keys only beep; a scan or plot under way goes on.";
    int y = 0;
    for (const std::string* l : {&l1, &l2, &l3}) {
        if (y >= rows_) break;
        mvaddnstr(y++, 0, l->c_str(), cols_ > 0 ? cols_ : 0);
    }
    curs_set(0);
    curVis_ = 0;
    refresh();
}

bool Terminal::Draw(const TextScreen& s) {
    if (!IsOpen()) return false;
    set_term(static_cast<SCREEN*>(screen_));
    if (TooSmall()) {
        if (smallShown_) return false;
        DrawTooSmall();
        smallShown_ = true;
        return true;
    }
    bool changed = false;
    if (full_ || smallShown_) {
        erase();
        clearok(curscr, TRUE);
        for (auto& row : shown_)
            for (auto& c : row) c.valid = false;
        full_ = false;
        smallShown_ = false;
        curX_ = curY_ = curVis_ = -1;
        changed = true;
    }
    for (int r = 1; r <= kScreenRows; ++r) {
        for (int c = 1; c <= kScreenCols; ++c) {
            const Cell& cell = s.At(c, r);
            Shown& sh = shown_[r - 1][c - 1];
            if (sh.valid && sh.cell == cell) continue;
            DrawCell(c, r, cell);
            sh.cell = cell;
            sh.valid = true;
            changed = true;
        }
    }
    int x = s.AbsCursorX() - 1, y = s.AbsCursorY() - 1, vis = s.CursorVisible() ? 1 : 0;
    if (!changed && x == curX_ && y == curY_ && vis == curVis_) return false;
    if (vis != curVis_) curs_set(vis);
    move(y, x);
    curX_ = x;
    curY_ = y;
    curVis_ = vis;
    refresh();
    return true;
}

void Terminal::Bell() {
    if (!IsOpen()) return;
    set_term(static_cast<SCREEN*>(screen_));
    beep();
    fflush(static_cast<FILE*>(out_));
}

void Terminal::Resized() {
    if (!IsOpen()) return;
    set_term(static_cast<SCREEN*>(screen_));
    // After a stop and continue the shell may have changed the modes: put ours back.
    reset_prog_mode();
    ReadSize();
    full_ = true;
    smallShown_ = false;
}

void Terminal::Retake() {
    if (!IsOpen()) return;
    set_term(static_cast<SCREEN*>(screen_));
    // What curses believes of the colours and the cursor is no longer true: setting them
    // both ways makes it send them, so that its belief and the terminal agree again.
    vidattr(A_BOLD);
    vidattr(A_NORMAL);
    curs_set(1);
    curs_set(0);
    clearok(curscr, TRUE);
    full_ = true;
    smallShown_ = false;
}

}  // namespace kav
