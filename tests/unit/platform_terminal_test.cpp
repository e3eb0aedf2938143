// The terminal backend on a pseudo-terminal: what it sends for the model, that it sends
// nothing for an unchanged screen, and the notice on a terminal that is too small.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/terminal.h"
#include "platform/textscreen.h"

namespace kav {
namespace {

class Pty {
public:
    Pty(int cols, int rows) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
        SetSize(cols, rows);
    }
    ~Pty() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
    void SetSize(int cols, int rows) {
        struct winsize ws {};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master, TIOCSWINSZ, &ws);
    }
    // Everything the terminal side wrote, until it has been quiet for a moment.
    std::string Drain() {
        std::string out;
        for (;;) {
            struct pollfd p = {master, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) return out;
            char buf[4096];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) return out;
            out.append(buf, static_cast<size_t>(n));
        }
    }
    int master = -1, slave = -1;
};

TerminalOptions OnPty(const Pty& p, const char* term, int unicode) {
    TerminalOptions o;
    o.inFd = p.slave;
    o.outFd = p.slave;
    o.termName = term;
    o.unicode = unicode;
    o.handleSignals = false;
    return o;
}

TEST(Terminal, DrawsGlyphsAndSendsOnlyWhatChanged) {
    Pty pty(80, 25);
    ASSERT_GE(pty.slave, 0);
    Terminal t;
    std::string err;
    ASSERT_TRUE(t.Open(OnPty(pty, "xterm-256color", 1), &err)) << err;
    pty.Drain();

    TextScreen s;
    s.TextColor(14);
    s.TextBackground(1);
    s.GotoXY(10, 3);
    s.Write("\xC9\xCD\xBB\x01");   // CP437 box corner, double line, corner, smiley
    EXPECT_TRUE(t.Draw(s));
    std::string first = pty.Drain();
    EXPECT_NE(first.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x98\xBA"), std::string::npos);
    EXPECT_NE(first.find("\x1b[93m"), std::string::npos) << "bright yellow as colour 11";

    // Nothing changed: nothing is sent.
    EXPECT_FALSE(t.Draw(s));
    EXPECT_EQ(pty.Drain(), "");

    // One cell changes: its character goes out, the untouched box does not.
    s.GotoXY(40, 10);
    s.Write("Z");
    EXPECT_TRUE(t.Draw(s));
    std::string second = pty.Drain();
    EXPECT_NE(second.find('Z'), std::string::npos);
    EXPECT_EQ(second.find("\xE2\x95\x94"), std::string::npos);

    // A cursor move alone is still shown.
    s.GotoXY(1, 1);
    EXPECT_TRUE(t.Draw(s));
    EXPECT_NE(pty.Drain(), "");
    t.Close();
    EXPECT_FALSE(t.IsOpen());
}

TEST(Terminal, AsciiLookAlikesWithoutUtf8AndBoldOnEightColours) {
    Pty pty(80, 25);
    ASSERT_GE(pty.slave, 0);
    Terminal t;
    std::string err;
    ASSERT_TRUE(t.Open(OnPty(pty, "xterm", 0), &err)) << err;
    pty.Drain();
    TextScreen s;
    s.TextColor(15);
    s.Write("\xC9\xCD\xBA\xB1");
    t.Draw(s);
    std::string out = pty.Drain();
    EXPECT_NE(out.find("+-|#"), std::string::npos);
    // Bold comes as ";1" among the other attributes: "\x1b[0;1m".
    EXPECT_NE(out.find(";1m"), std::string::npos) << "white as bold light grey";
    EXPECT_EQ(out.find("\xE2"), std::string::npos);
}

TEST(Terminal, TooSmallShowsANoticeAndAResizeRepaints) {
    Pty pty(60, 20);
    ASSERT_GE(pty.slave, 0);
    Terminal t;
    std::string err;
    ASSERT_TRUE(t.Open(OnPty(pty, "xterm-256color", 1), &err)) << err;
    EXPECT_TRUE(t.TooSmall());
    TextScreen s;
    s.Write("LOGBOOK");
    EXPECT_TRUE(t.Draw(s));
    std::string out = pty.Drain();
    EXPECT_NE(out.find("at least 80 x 25"), std::string::npos);
    EXPECT_EQ(out.find("LOGBOOK"), std::string::npos);

    pty.SetSize(100, 30);
    t.Resized();
    EXPECT_FALSE(t.TooSmall());
    EXPECT_TRUE(t.Draw(s));
    EXPECT_NE(pty.Drain().find("LOGBOOK"), std::string::npos);
}

TEST(Terminal, AsksASmallTerminalForTheRoomAndTakesItWhenGiven) {
    EXPECT_EQ(ResizeRequest(25, 80), "\x1b[8;25;80t");
    {
        // A terminal that does not answer: asked once, and the notice follows.
        Pty pty(80, 24);
        ASSERT_GE(pty.slave, 0);
        Terminal t;
        std::string err;
        TerminalOptions o = OnPty(pty, "xterm-256color", 1);
        o.resizeWaitMs = 40;
        ASSERT_TRUE(t.Open(o, &err)) << err;
        EXPECT_NE(pty.Drain().find("\x1b[8;25;80t"), std::string::npos);
        EXPECT_TRUE(t.TooSmall());
    }
    {
        // Wider than needed: the width is kept, only the rows are asked for.
        Pty pty(132, 20);
        Terminal t;
        std::string err;
        TerminalOptions o = OnPty(pty, "xterm-256color", 1);
        o.resizeWaitMs = 0;
        ASSERT_TRUE(t.Open(o, &err)) << err;
        EXPECT_NE(pty.Drain().find("\x1b[8;25;132t"), std::string::npos);
    }
    {
        // A terminal that takes the size while Open waits: the screen fits at once.
        Pty pty(80, 24);
        std::thread resizer([&] {
            std::string seen;
            for (int i = 0; i < 100 && seen.find("\x1b[8;25;80t") == std::string::npos; ++i) seen += pty.Drain();
            pty.SetSize(80, 25);
        });
        Terminal t;
        std::string err;
        TerminalOptions o = OnPty(pty, "xterm-256color", 1);
        o.resizeWaitMs = 2000;
        ASSERT_TRUE(t.Open(o, &err)) << err;
        resizer.join();
        EXPECT_FALSE(t.TooSmall());
        EXPECT_EQ(t.Rows(), 25);
    }
    {
        // One that is big enough is not asked anything.
        Pty pty(80, 25);
        Terminal t;
        std::string err;
        ASSERT_TRUE(t.Open(OnPty(pty, "xterm-256color", 1), &err)) << err;
        EXPECT_EQ(pty.Drain().find("\x1b[8;"), std::string::npos);
    }
}

TEST(Terminal, RefusesWhatIsNotATerminal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TerminalOptions o;
    o.inFd = fds[0];
    o.outFd = fds[1];
    o.handleSignals = false;
    Terminal t;
    std::string err;
    EXPECT_FALSE(t.Open(o, &err));
    EXPECT_NE(err.find("terminal"), std::string::npos);
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
}  // namespace kav
