// The window's placement and keys (no display needed), the headless window, and a smoke
// test of the SDL window on a display (a virtual one of Xvfb where there is none).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/gfx_window.h"
#include "support/needs.h"
#include "shell/keys.h"

#ifdef KAV_HAVE_SDL2
#include <SDL.h>
#endif

namespace kav {
namespace {

TEST(GfxWindow, PictureIsScaledByWholeMultiplesAndCentred) {
    struct Case { int w, h; FitRect want; };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1300, 1000, {10, 20, 1280, 960}},
        {1920, 1080, {320, 60, 1280, 960}},   // 3x would not fit the height
        {3840, 2160, {640, 120, 2560, 1920}},
        {320, 480, {0, 120, 320, 240}},       // smaller than the picture: same shape
        {640, 200, {187, 0, 266, 200}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const FitRect f = FitPicture(c.w, c.h);
        EXPECT_EQ(f.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(f.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(f.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(f.h, c.want.h) << c.w << "x" << c.h;
    }
}

TEST(GfxWindow, TypedTextBecomesPcCharacters) {
    struct Case { uint32_t cp; int code; };
    const Case cases[] = {
        {'a', 'a'}, {'Q', 'Q'}, {' ', ' '}, {'~', '~'}, {'*', '*'},
        {0x00FC, 0x81},   // u umlaut
        {0x00E9, 0x82},   // e acute
        {0x00B0, 0xF8},   // degree sign
        {0x2502, 0xB3},   // a box line below the key codes
        {0x00DF, -1},     // sharp s is PC 225, the code of F10
        {0x2554, -1},     // PC 201, the code of Down
        {0x00A0, -1},     // PC 255, the window-closed code
        {0x4E2D, -1}, {0x7F, -1}, {'\r', -1}, {0x263A, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(TextKeyCode(c.cp), c.code) << std::hex << c.cp;
}

TEST(GfxWindow, HeadlessWindowShowsNothingAndPassesPushedKeys) {
    std::unique_ptr<GfxWindow> w = MakeGfxWindow("none");
    auto* headless = dynamic_cast<HeadlessWindow*>(w.get());
    ASSERT_NE(headless, nullptr);
    Framebuffer fb;
    std::string why;
    ASSERT_TRUE(w->Open(fb, &why));
    EXPECT_TRUE(w->IsOpen());
    EXPECT_FALSE(w->NeedsEventSlices());
    PutPixel(fb, 1, 1, 4);
    w->Present();
    w->Present();
    EXPECT_EQ(w->FramesShown(), 2);
    uint8_t code = 0;
    EXPECT_FALSE(w->PollKey(&code));
    headless->PushKey('Q');
    headless->PushKey(kWindowClosedKey);
    EXPECT_TRUE(w->PollKey(&code));
    EXPECT_EQ(code, 'Q');
    EXPECT_TRUE(w->PollKey(&code));
    EXPECT_EQ(code, kWindowClosedKey);
    w->Close();
    EXPECT_FALSE(w->IsOpen());
    EXPECT_EQ(GetPixel(fb, 1, 1), 4);   // the picture stays in the framebuffer
}

#ifdef KAV_HAVE_SDL2

TEST(GfxWindow, KeysMapToTheTerminalsKeyCodes) {
    constexpr uint16_t none = KMOD_NONE, shift = KMOD_LSHIFT, ctrl = KMOD_LCTRL, alt = KMOD_LALT,
                       num = KMOD_NUM;
    struct Case { SDL_Keycode sym; uint16_t mod; int code; };
    const Case cases[] = {
        // the named keys of the key table
        {SDLK_UP, none, key::Up}, {SDLK_DOWN, none, key::Down}, {SDLK_RIGHT, none, key::Right},
        {SDLK_LEFT, none, key::Left}, {SDLK_INSERT, none, key::Ins}, {SDLK_DELETE, none, key::Del},
        {SDLK_PAGEUP, none, key::PgUp}, {SDLK_PAGEDOWN, none, key::PgDn}, {SDLK_HOME, none, key::Home},
        {SDLK_END, none, key::End}, {SDLK_UP, shift, key::Up},
        {SDLK_PAGEUP, ctrl, key::CtrlPgUp}, {SDLK_PAGEDOWN, KMOD_RCTRL, key::CtrlPgDn},
        {SDLK_TAB, none, key::Tab}, {SDLK_TAB, shift, key::ShiftTab},
        {SDLK_RETURN, none, key::Enter}, {SDLK_KP_ENTER, num, key::Enter},
        {SDLK_ESCAPE, none, key::Esc}, {SDLK_BACKSPACE, none, key::BackSpace},
        {SDLK_F1, none, key::F1}, {SDLK_F10, none, key::F10}, {SDLK_F1, ctrl, key::CtrlF1},
        {SDLK_F10, ctrl, key::CtrlF10}, {SDLK_F1, alt, key::AltF1}, {SDLK_F2, alt, key::AltF2},
        // extended keys the table does not list arrive as their scan codes
        {SDLK_F1, shift, 84}, {SDLK_F10, shift, 93}, {SDLK_F3, alt, 106}, {SDLK_F10, alt, 113},
        {SDLK_F11, none, key::F11Scan}, {SDLK_F12, none, key::F12Scan}, {SDLK_LEFT, ctrl, 0x73},
        // Ctrl and Alt with letters
        {'a', ctrl, 1}, {'z', ctrl, 26}, {'c', ctrl | shift, 3}, {'w', ctrl, key::CtrlW},
        {'a', alt, 30}, {'i', alt, 23}, {'d', alt, key::AltD}, {'q', alt, 16}, {'p', alt, 25},
        {'l', alt, 38}, {'z', alt, 44}, {'m', alt, 50}, {'-', alt, key::AltMinus},
        {'=', alt, key::AltEquals}, {'1', alt, 120}, {'0', alt, 129},
        // characters come as text, not from the key press
        {'a', none, -1}, {'a', shift, -1}, {'1', none, -1}, {' ', none, -1},
        {'q', KMOD_RALT, -1},            // AltGr-Q types @ on a German keyboard
        {'q', KMOD_LCTRL | KMOD_RALT, -1},
        {'e', KMOD_MODE, -1},
        // the keypad: cursor keys with Num Lock off, digits (as text) with it on
        {SDLK_KP_8, none, key::Up}, {SDLK_KP_3, none, key::PgDn}, {SDLK_KP_0, none, key::Ins},
        {SDLK_KP_PERIOD, none, key::Del}, {SDLK_KP_8, num, -1}, {SDLK_KP_5, none, -1},
        // keys without a code
        {SDLK_LSHIFT, shift, -1}, {SDLK_CAPSLOCK, none, -1}, {SDLK_PRINTSCREEN, none, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromSdl(c.sym, c.mod), c.code) << SDL_GetKeyName(c.sym) << " mod " << std::hex << c.mod;
}

TEST(GfxWindow, OpenFailsWithSdlsReason) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = old ? old : "";
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::unique_ptr<GfxWindow> w = MakeGfxWindow("sdl");
    Framebuffer fb;
    std::string why;
    EXPECT_FALSE(w->Open(fb, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(w->IsOpen());
    if (old) ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_VIDEODRIVER");
}

// Events put into the window process's queue as if the desktop had sent them.
void PushKey(GfxWindow& w, SDL_Keycode sym, uint16_t mod) { ASSERT_TRUE(PushWindowTestEvent(w, 1, sym, mod, nullptr)); }
void PushText(GfxWindow& w, const char* utf8) { ASSERT_TRUE(PushWindowTestEvent(w, 2, 0, 0, utf8)); }

// The keys the window has taken, once none has come for a while (the window handles its
// events on a thread of its own).
std::vector<int> TakeKeys(GfxWindow& w) {
    std::vector<int> keys;
    uint8_t code;
    w.Pump();
    for (;;) {
        while (w.PollKey(&code)) keys.push_back(code);
        const auto t0 = std::chrono::steady_clock::now();
        w.WaitEventTimeout(200);
        if (std::chrono::steady_clock::now() - t0 >= std::chrono::milliseconds(190) && !w.PollKey(&code)) break;
        if (w.PollKey(&code)) keys.push_back(code);
    }
    return keys;
}

// Waits up to a second for the window to have shown n frames.
long FramesReach(GfxWindow& w, long n) {
    // The window process reports its frames; Pump takes the reports.
    for (int i = 0; i < 100 && (w.Pump(), w.FramesShown() < n); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return w.FramesShown();
}

TEST(GfxWindowOnDisplay, ShowsFramesAtMost60ASecondAndDeliversKeys) {
    const test::TestDisplay display;
    KAV_NEED(display.Ok(), display.Missing());
    std::unique_ptr<GfxWindow> w = MakeGfxWindow("auto");
    Framebuffer fb;
    SetGraphMode(fb);
    std::string why;
    ASSERT_TRUE(w->Open(fb, &why)) << why;
    ASSERT_TRUE(w->IsOpen());
    EXPECT_FALSE(w->NeedsEventSlices());
    EXPECT_GE(w->PollFd(), 0);
    ASSERT_NE(w->NativeWindowId(), 0u);
    TakeKeys(*w);   // whatever the desktop sent on opening

    // A burst of drawing shows only as many frames as 60 a second allow...
    const long before = FramesReach(*w, 1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        PutPixel(fb, i, 100, gfx::Yellow);
        w->Present();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long shown = w->FramesShown() - before;
    EXPECT_LE(shown, static_cast<long>(ms / kFrameMs) + 1);
    // ...and the last picture still reaches the screen once its time has come.
    FramesReach(*w, before + shown + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * kFrameMs));
    w->Pump();
    const long after = w->FramesShown();
    EXPECT_GT(after, before + shown);
    EXPECT_LE(after, before + shown + 2);   // one may have been under way as the burst ended
    EXPECT_TRUE(TakeDirty(fb).Empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kFrameMs));
    w->Pump();   // nothing new: no frame
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kFrameMs));
    w->Pump();
    EXPECT_EQ(w->FramesShown(), after);

    // Keys typed into the window.
    PushKey(*w, SDLK_F1, KMOD_NONE);
    PushKey(*w, 'x', KMOD_NONE);
    PushText(*w, "x");
    PushKey(*w, 'a', KMOD_LALT);
    PushText(*w, "a");   // some desktops send Alt-A as text, too
    PushText(*w, "\xC3\xBC");   // u umlaut
    PushKey(*w, SDLK_F12, KMOD_NONE);
    EXPECT_EQ(TakeKeys(*w), (std::vector<int>{key::F1, 'x', 30, 0x81, key::F12Scan}));

    // Closing the window is a key; the window stays until the program closes it.
    ASSERT_TRUE(PushWindowTestEvent(*w, 3, 0, 0, nullptr));
    ASSERT_TRUE(PushWindowTestEvent(*w, 4, 0, 0, nullptr));
    EXPECT_EQ(TakeKeys(*w), std::vector<int>{kWindowClosedKey});
    EXPECT_TRUE(w->IsOpen());

    // The wait returns at once with a key waiting, and otherwise after the timeout.
    PushKey(*w, SDLK_ESCAPE, KMOD_NONE);
    auto t0 = std::chrono::steady_clock::now();
    w->WaitEventTimeout(2000);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
    EXPECT_EQ(TakeKeys(*w), std::vector<int>{key::Esc});
    t0 = std::chrono::steady_clock::now();
    w->WaitEventTimeout(30);
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(waited, std::chrono::milliseconds(25));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));

    w->Close();
    EXPECT_FALSE(w->IsOpen());
    uint8_t code;
    EXPECT_FALSE(w->PollKey(&code));
    // The next graphics screen opens a window again, with a key code of the caller's choice.
    w->closeKey = key::Esc;
    ASSERT_TRUE(w->Open(fb, &why)) << why;
    TakeKeys(*w);
    ASSERT_TRUE(PushWindowTestEvent(*w, 3, 0, 0, nullptr));
    EXPECT_EQ(TakeKeys(*w), std::vector<int>{key::Esc});
    w->Close();
}

#endif

}  // namespace
}  // namespace kav
