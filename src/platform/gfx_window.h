// Showing the graphics screen: a window on the desktop (SDL2: X11, Wayland or the Linux
// console) while the plots are up, or nothing at all (headless: tests, --graphics none),
// in which case the plots draw into the framebuffer only.
//
// How a host uses it:
//   - the G command's "set the graphics mode" becomes Open(fb, &why); false means no
//     window could be opened and why holds SDL's reason (the caller shows "Graphics not
//     available: " + why). "Back to text mode" is Close().
//   - after drawing, Present(). It only hands the changed pixels over (a copy under a
//     lock): the SDL window draws on a thread of its own, at most 60 frames a second,
//     and a frame that comes too soon after the last one follows when its time has come,
//     so the last picture always reaches the screen and drawing never waits for it.
//   - while a window is open, the host's KeyWaiting, ReadKey and WaitEvent take keys
//     typed into the window with PollKey(), and WaitEvent polls PollFd() (readable while
//     such keys wait) together with the terminal and the serial port. A window without
//     a descriptor but with events of its own says so with NeedsEventSlices(); the host
//     then waits in slices (poll() with a timeout of 0, WaitEventTimeout() on the window).
//   - keys come as the program's one-byte key codes (shell/keys.h), the same codes the
//     terminal gives; closing the window comes as kWindowClosedKey.
//   - F12 (key::F12Scan, no graphics screen binds it) saves the framebuffer with
//     SaveSnapshot (png.h) into the data folder; the graphics screens' key reader does it.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/framebuffer.h"

namespace kav {

// The key code of "the window was closed" (the close button, Alt-F4 of the desktop).
// 255 is no key of the key table. The window stays open until the program goes back to
// text mode; the caller decides what closing means (the plots take it as Q or Esc).
constexpr uint8_t kWindowClosedKey = 255;

class GfxWindow {
public:
    virtual ~GfxWindow() = default;

    // Shows fb (which must outlive the window's open time). False with the reason.
    virtual bool Open(Framebuffer& fb, std::string* error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // The framebuffer has changed: show it now, or at the next Pump() when the last frame
    // was shown under kFrameMs ago.
    virtual void Present() = 0;
    // Handles the window's events and shows a frame that is due. Never waits.
    virtual void Pump() = 0;
    // A key typed into the window, if one is waiting.
    virtual bool PollKey(uint8_t* code) = 0;
    // Waits at most ms for a window event (then handles it as Pump does); returns at once
    // when a key is already waiting. Returns early, too, when a held-back frame falls due.
    virtual void WaitEventTimeout(int ms) = 0;
    virtual bool NeedsEventSlices() const = 0;
    // A descriptor that is readable while keys typed into the window wait, for a host
    // that waits in poll(); -1 when there is none.
    virtual int PollFd() const { return -1; }

    // How many frames reached the screen (for tests and the benchmark).
    virtual long FramesShown() const = 0;
    // The SDL window id (0 when there is no SDL window), for the tests.
    virtual uint32_t NativeWindowId() const { return 0; }

    // An output that draws on the terminal itself (the text screen steps aside while it
    // is open, and is repainted whole after), and the terminal's size has changed.
    virtual bool DrawsOnTerminal() const { return false; }
    virtual void TerminalResized() {}

    // What closing the window reports; kWindowClosedKey unless a caller wants another.
    uint8_t closeKey = kWindowClosedKey;
};

constexpr int kFrameMs = 16;   // at most 60 frames a second

// The window that shows nothing. Tests may push keys into it as if typed in a window.
class HeadlessWindow : public GfxWindow {
public:
    bool Open(Framebuffer& fb, std::string* error) override;
    void Close() override { fb_ = nullptr; }
    bool IsOpen() const override { return fb_ != nullptr; }
    void Present() override;
    void Pump() override {}
    bool PollKey(uint8_t* code) override;
    void WaitEventTimeout(int) override {}
    bool NeedsEventSlices() const override { return false; }
    long FramesShown() const override { return frames_; }

    void PushKey(uint8_t code) { keys_.push_back(code); }

private:
    Framebuffer* fb_ = nullptr;
    std::deque<uint8_t> keys_;
    long frames_ = 0;
};

// kind "none": headless. "sdl": the SDL window (headless when this build has no SDL2,
// whose Open then fails with a reason). "auto": the SDL window where the build has one.
// Nothing is opened yet; Open() does that.
std::unique_ptr<GfxWindow> MakeGfxWindow(const std::string& kind);

// True when this build can open an SDL window at all.
bool HaveSdlWindow();

// Where the 640 x 480 picture goes in a window of w x h pixels: the largest whole
// multiple that fits, centred; in a window smaller than the picture, the largest size of
// the same shape that fits (then not a whole multiple).
struct FitRect { int x, y, w, h; };
FitRect FitPicture(int w, int h, int picW = kGfxWidth, int picH = kGfxHeight);

#ifdef KAV_HAVE_SDL2
// The SDL window shown by a process of its own (kav-window): what MakeGfxWindow gives for
// "sdl" and "auto". A display that goes away ends that process only; the window then
// reports kWindowClosedKey like a closed window.
std::unique_ptr<GfxWindow> MakeChildWindow();
// The SDL window on a thread of this process, as kav-window runs it.
std::unique_ptr<GfxWindow> MakeInProcessSdlWindow();
// kav-window's work: shows the picture shared through pictureFd, as told on the socket.
int RunWindowProcess(int socketFd, int pictureFd, int width, int height);
// Tests: an SDL event (1 key sym/mod, 2 text, 3 the window's close, 4 SDL_QUIT) put into
// the window process's queue as if the desktop had sent it. False for other windows.
bool PushWindowTestEvent(GfxWindow& w, int kind, int32_t sym, uint16_t mod, const char* text);

// The window's keys, without a display: the key code of a key press given its SDL key
// symbol and modifiers (SDL_Keycode, SDL_Keymod values), or -1 when the press gives no
// code here: printable keys without Ctrl or (left) Alt come as text (TextKeyCode) instead,
// and keys the program has no code for are dropped. Ctrl-letters give 1-26, Alt-letters,
// Alt-digits and the other extended keys their PC scan codes put through the key table
// (Alt-A 30, Alt-D 215, Up 200, F1 216, Shift-F1 84, Ctrl-F1 228, F12 0x86, ...). The
// right Alt key is AltGr on many keyboards and is left to the text.
int KeyCodeFromSdl(int32_t sym, uint16_t mod);
#endif

// A character of typed text (SDL_TEXTINPUT, a Unicode code point): its PC code, or -1
// for characters the PC set lacks and for those whose PC code is a key code of the key
// table (200-239: box lines, Greek letters, the German sharp s) or kWindowClosedKey, which
// would otherwise arrive as cursor or function keys.
int TextKeyCode(uint32_t codePoint);

}  // namespace kav
