// The terminal as a graphics output, without a terminal: the probe's replies, the
// choice of form, where the picture goes, the pacing of frames, and the encoder's
// symbols (only the cells that changed).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/gfx_terminal.h"

namespace kav {
namespace {

TEST(GfxTerminal, ProbeRepliesAreTakenOutAndTypedKeysKept) {
    struct Case {
        std::string bytes;
        bool done, attributes, sixel;
        int pxW, pxH;
        std::string rest;
    };
    const Case cases[] = {
        {"\033[?63;1;2;4;6;9;15;22c", true, true, true, 0, 0, ""},             // xterm -ti vt340
        {"\033[?1;2c", true, true, false, 0, 0, ""},                             // tmux
        {"\033[?6c", true, true, false, 0, 0, ""},                               // the Linux console
        {"\033[?4c", true, true, false, 0, 0, ""},                               // a class of 4, no attributes
        {"\033[4;480;640t\033[?62;4c", true, true, true, 640, 480, ""},
        {"g\033[4;329;484tq\033[?62;22c", true, true, false, 484, 329, "gq"},  // keys meanwhile
        {"\033[4;480;640t", false, false, false, 640, 480, ""},                 // still waiting
        {"\033[?62;4", false, false, false, 0, 0, "\033[?62;4"},                // unfinished
        {"\033[A\033[?1;2c", true, true, false, 0, 0, "\033[A"},                // a cursor key stays
        {"\033[8;25;80t\033[?1c", true, true, false, 0, 0, ""},                 // another report: dropped
    };
    for (const Case& c : cases) {
        ProbeAnswer a;
        std::string rest;
        EXPECT_EQ(ParseProbeReplies(c.bytes, &a, &rest), c.done) << c.bytes.substr(1);
        EXPECT_EQ(a.attributes, c.attributes) << c.bytes.substr(1);
        EXPECT_EQ(a.sixel, c.sixel) << c.bytes.substr(1);
        EXPECT_EQ(a.pxW, c.pxW) << c.bytes.substr(1);
        EXPECT_EQ(a.pxH, c.pxH) << c.bytes.substr(1);
        EXPECT_EQ(rest, c.rest) << c.bytes.substr(1);
    }
}

TEST(GfxTerminal, FormFromTheDatabaseAndTheDeviceAttributes) {
    ProbeAnswer none, withSixel, withoutSixel;
    withSixel.attributes = withSixel.sixel = true;
    withoutSixel.attributes = true;
    struct Case { std::vector<std::string> env; ProbeAnswer a; TermForm want; };
    const Case cases[] = {
        {{"TERM=xterm-kitty"}, none, TermForm::Kitty},
        {{"TERM=foot"}, none, TermForm::Sixel},
        {{"TERM=mlterm"}, withSixel, TermForm::Sixel},
        {{"TERM=xterm"}, withSixel, TermForm::Sixel},                   // xterm -ti vt340
        {{"TERM=xterm-256color"}, withoutSixel, TermForm::Symbols},
        {{"TERM=xterm-256color"}, none, TermForm::Symbols},
        {{"TERM=foot"}, withoutSixel, TermForm::Symbols},               // the terminal knows best
        {{"TERM=linux"}, withoutSixel, TermForm::Symbols},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectTermForm(c.env, c.a), c.want) << c.env[0];
}

TEST(GfxTerminal, FormNamesAndTerminalsWithoutPictures) {
    TermForm f;
    EXPECT_TRUE(ParseTermForm("sixel", &f));
    EXPECT_EQ(f, TermForm::Sixel);
    EXPECT_TRUE(ParseTermForm("kitty", &f));
    EXPECT_EQ(f, TermForm::Kitty);
    EXPECT_TRUE(ParseTermForm("symbols", &f));
    EXPECT_EQ(f, TermForm::Symbols);
    EXPECT_FALSE(ParseTermForm("Sixel", &f));
    EXPECT_FALSE(ParseTermForm("", &f));
    EXPECT_NE(TermGraphicsUnavailable(nullptr), nullptr);
    EXPECT_NE(TermGraphicsUnavailable(""), nullptr);
    EXPECT_NE(TermGraphicsUnavailable("dumb"), nullptr);
    EXPECT_EQ(TermGraphicsUnavailable("xterm-256color"), nullptr);
}

TEST(GfxTerminal, PictureKeepsItsShapeAndLeavesTheLastRowFree) {
    struct Case { TermForm form; TermSize t; PictureLayout want; };
    const Case cases[] = {
        // Symbols on cells of 8 x 16 (guessed when the terminal does not say).
        {TermForm::Symbols, {80, 25, 0, 0}, {6, 0, 67, 25, 0, 0}},
        {TermForm::Symbols, {100, 30, 0, 0}, {10, 0, 80, 30, 0, 0}},
        {TermForm::Symbols, {80, 60, 0, 0}, {0, 15, 80, 30, 0, 0}},
        {TermForm::Symbols, {200, 50, 1800, 900}, {33, 0, 133, 50, 0, 0}},   // cells of 9 x 18
        // Pixels: a whole multiple where it fits, the last row kept free.
        {TermForm::Sixel, {110, 40, 664, 524}, {1, 1, 107, 37, 640, 480}},
        {TermForm::Sixel, {80, 25, 484, 329}, {5, 0, 70, 24, 416, 312}},
        {TermForm::Kitty, {240, 67, 1920, 1072}, {40, 3, 160, 60, 1280, 960}},
        // Pixels not told: 640 x 480 at the top left.
        {TermForm::Sixel, {80, 25, 0, 0}, {0, 0, 80, 30, 640, 480}},
    };
    for (const Case& c : cases) {
        const PictureLayout l = LayoutPicture(c.form, c.t);
        const std::string at = std::string(TermFormName(c.form)) + " " + std::to_string(c.t.cols) + "x" +
                               std::to_string(c.t.rows);
        EXPECT_EQ(l.col, c.want.col) << at;
        EXPECT_EQ(l.row, c.want.row) << at;
        EXPECT_EQ(l.cellsW, c.want.cellsW) << at;
        EXPECT_EQ(l.cellsH, c.want.cellsH) << at;
        EXPECT_EQ(l.pxW, c.want.pxW) << at;
        EXPECT_EQ(l.pxH, c.want.pxH) << at;
    }
}

TEST(GfxTerminal, PacerSendsOnlyAfterAChangeAndNotTooSoon) {
    FramePacer p(100);
    EXPECT_EQ(p.WaitMs(0), -1);          // nothing changed
    p.Changed();
    EXPECT_EQ(p.WaitMs(5), 0);           // the first frame at once
    p.Sent(5);
    EXPECT_EQ(p.WaitMs(6), -1);
    p.Changed();
    EXPECT_EQ(p.WaitMs(30), 75);
    EXPECT_EQ(p.WaitMs(105), 0);
    p.Sent(105);
    p.Changed();
    p.Reset();                           // a new opening: nothing pending, no wait
    EXPECT_EQ(p.WaitMs(110), -1);
    p.Changed();
    EXPECT_EQ(p.WaitMs(110), 0);
    EXPECT_EQ(FrameIntervalMs(TermForm::Symbols), 100);
    EXPECT_EQ(FrameIntervalMs(TermForm::Sixel), 200);
    EXPECT_EQ(FrameIntervalMs(TermForm::Kitty), 200);
}

#ifdef KAV_HAVE_CHAFA
TEST(GfxTerminal, SymbolsSendOnlyTheCellsThatChanged) {
    auto enc = MakePictureEncoder(TermForm::Symbols, 16);
    ASSERT_NE(enc, nullptr);
    Framebuffer fb;
    const TermSize t{80, 25, 0, 0};
    const std::string first = enc->Frame(fb.pixels, fb.width, fb.height, t, fb.texts);
    EXPECT_NE(first.find("\033[2J"), std::string::npos);   // the first frame clears
    EXPECT_EQ(enc->Frame(fb.pixels, fb.width, fb.height, t, fb.texts), "");   // nothing changed
    SetSolidFill(fb, gfx::LightCyan);
    Bar(fb, 320, 100, 327, 479);   // one column of cells
    const std::string step = enc->Frame(fb.pixels, fb.width, fb.height, t, fb.texts);
    EXPECT_EQ(step.find("\033[2J"), std::string::npos);
    // Rows 6 to 25 of the picture's two middle columns (column 40 of the terminal: the
    // picture, 67 cells wide, starts at 7), light cyan on black, and nothing else.
    size_t moves = 0;
    for (size_t at = step.find("\033["); at != std::string::npos; at = step.find("\033[", at + 1)) {
        const size_t end = step.find_first_of("Hm", at);
        ASSERT_NE(end, std::string::npos);
        if (step[end] != 'H') continue;
        ++moves;
        EXPECT_EQ(step.substr(step.find(';', at), end - step.find(';', at)), ";40") << step;
    }
    EXPECT_EQ(moves, 20u) << step;
    EXPECT_NE(step.find("106m"), std::string::npos) << step;   // light cyan
    EXPECT_LT(step.size(), first.size() / 2);
    enc->Reset();
    EXPECT_NE(enc->Frame(fb.pixels, fb.width, fb.height, t, fb.texts).find("\033[2J"), std::string::npos);
}

TEST(GfxTerminal, TextsStillShownAreWrittenAsCharacters) {
    Framebuffer fb;
    SetColor(fb, gfx::White);
    OutTextXY(fb, 10, 464, "5900");
    OutTextXY(fb, 300, 464, "6000");
    SetColor(fb, gfx::Green);
    OutTextXY(fb, 300, 464, "6050");   // drawn where another began: replaces it
    OutTextXY(fb, 500, 464, "6100");
    SetSolidFill(fb, gfx::Black);
    Bar(fb, 500, 460, 540, 479);        // drawn over
    ASSERT_EQ(fb.texts.size(), 3u);
    EXPECT_EQ(fb.texts[1].text, "6050");
    EXPECT_TRUE(TextStillShown(fb.pixels, fb.width, fb.height, fb.texts[0]));
    EXPECT_TRUE(TextStillShown(fb.pixels, fb.width, fb.height, fb.texts[1]));
    EXPECT_FALSE(TextStillShown(fb.pixels, fb.width, fb.height, fb.texts[2]));
    auto enc = MakePictureEncoder(TermForm::Symbols, 16);
    const std::string f = enc->Frame(fb.pixels, fb.width, fb.height, {160, 50, 0, 0}, fb.texts);
    EXPECT_NE(f.find("5900"), std::string::npos);
    EXPECT_NE(f.find("6050"), std::string::npos);
    EXPECT_EQ(f.find("6000"), std::string::npos);
    EXPECT_EQ(f.find("6100"), std::string::npos);
    SetGraphMode(fb);
    EXPECT_TRUE(fb.texts.empty());
}

TEST(GfxTerminal, SymbolsUseOnlyTheCharactersTheTerminalHas) {
    EXPECT_EQ(SymbolSetFor("xterm-256color", true), SymbolSet::Unicode);
    EXPECT_EQ(SymbolSetFor("linux", true), SymbolSet::Console);
    EXPECT_EQ(SymbolSetFor("xterm", false), SymbolSet::Ascii);
    Framebuffer fb;
    SetColor(fb, gfx::LightCyan);
    for (int x = 40; x < 600; x += 9) Line(fb, x, 470, x, 100 + x % 200);
    SetColor(fb, gfx::White);
    OutTextXY(fb, 10, 464, "5900");
    struct Case { SymbolSet set; bool (*allowed)(uint32_t); };
    const Case cases[] = {
        {SymbolSet::Console, [](uint32_t c) {
             return c < 128 || c == 0x2580 || c == 0x2584 || c == 0x2588 || c == 0x258C || c == 0x2590; }},
        {SymbolSet::Ascii, [](uint32_t c) { return c < 128; }},
    };
    for (const Case& c : cases) {
        auto enc = MakePictureEncoder(TermForm::Symbols, 16, c.set);
        const std::string f = enc->Frame(fb.pixels, fb.width, fb.height, {80, 25, 0, 0}, fb.texts);
        EXPECT_NE(f.find("5900"), std::string::npos);
        // Decode the UTF-8 and look at every character sent.
        for (size_t i = 0; i < f.size();) {
            const auto b = static_cast<unsigned char>(f[i]);
            const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            uint32_t cp = len == 1 ? b : b & (0x3F >> (len - 1));
            for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(f[i + k]) & 0x3F);
            EXPECT_TRUE(c.allowed(cp)) << std::hex << cp;
            i += static_cast<size_t>(len);
        }
    }
}

TEST(GfxTerminal, SixelFrameIsThePictureAtItsPlace) {
    auto enc = MakePictureEncoder(TermForm::Sixel, 0);
    Framebuffer fb;
    SetSolidFill(fb, gfx::Yellow);
    Bar(fb, 0, 0, 639, 239);
    const std::string s = enc->Frame(fb.pixels, fb.width, fb.height, {110, 40, 664, 524}, fb.texts);
    const size_t dcs = s.find("\033P");
    ASSERT_NE(dcs, std::string::npos);
    EXPECT_NE(s.find("\033[2;2H"), std::string::npos);        // centred in the rows above the last
    EXPECT_NE(s.find("\"1;1;640;480", dcs), std::string::npos);   // its size in pixels
    EXPECT_NE(s.find("\033\\", dcs), std::string::npos);      // and its end
}

// A terminal that takes no bytes (a stalled ssh link): the program hands over change
// after change without waiting, frames are dropped instead of queued, and once the
// terminal reads again the latest picture arrives and the output closes.
TEST(GfxTerminal, OutputThatBlocksDropsFramesAndNeverHoldsUpTheProgram) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
    TerminalLink link;
    link.outFd = fds[1];
    link.term = "xterm-256color";
    link.forced = true;
    link.form = TermForm::Symbols;
    link.probed = true;
    link.size = [] { return TermSize{100, 30, 0, 0}; };
    link.encoder = MakePictureEncoder(TermForm::Symbols, 0);
    auto out = MakeTerminalGraphics(std::move(link));
    Framebuffer fb;
    ASSERT_TRUE(out->Open(fb, nullptr));

    using Clock = std::chrono::steady_clock;
    Clock::duration longest{};
    for (int i = 0; i < 100; ++i) {   // a second of sweep steps
        SetSolidFill(fb, i % 15 + 1);
        Bar(fb, 35 + 5 * i, 100, 39 + 5 * i, 479);
        const auto t0 = Clock::now();
        out->Present();
        out->Pump();
        longest = std::max(longest, Clock::now() - t0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(longest, std::chrono::milliseconds(200));   // not the seconds of a stalled link
    // The first (black) frame fitted the pipe; the second is still on its way.
    EXPECT_LE(out->FramesShown(), 1);

    std::atomic<bool> closed{false};
    std::string got;
    std::thread reader([&] {
        char buf[4096];
        for (;;) {
            struct pollfd p = {fds[0], POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                const ssize_t n = ::read(fds[0], buf, sizeof buf);
                if (n > 0) got.append(buf, static_cast<size_t>(n));
            } else if (closed) {
                return;
            }
        }
    });
    // The link moves again: the frame on its way, then one with the latest picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_GE(out->FramesShown(), 2);
    EXPECT_LE(out->FramesShown(), 3);
    out->Close();
    closed = true;
    reader.join();
    ::close(fds[0]);
    ::close(fds[1]);
    // A few frames' worth of bytes, not a hundred.
    EXPECT_LT(got.size(), 200000u);
    EXPECT_GT(got.size(), 1000u);
}
#endif

}  // namespace
}  // namespace kav
