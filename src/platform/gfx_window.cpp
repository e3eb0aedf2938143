#include "platform/gfx_window.h"

#include <algorithm>
#include <array>

#include "platform/font8x8.h"
#include "shell/keys.h"

#ifdef KAV_HAVE_SDL2
#include <SDL.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
#endif

namespace kav {

namespace {
constexpr size_t kMaxQueuedKeys = 1024;   // a window flooded with keys drops the excess
}  // namespace

// ---- the headless window ----

bool HeadlessWindow::Open(Framebuffer& fb, std::string*) {
    fb_ = &fb;
    keys_.clear();
    return true;
}

void HeadlessWindow::Present() {
    if (fb_) {
        TakeDirty(*fb_);
        ++frames_;
    }
}

bool HeadlessWindow::PollKey(uint8_t* code) {
    if (keys_.empty()) return false;
    *code = keys_.front();
    keys_.pop_front();
    return true;
}

// ---- placement and keys, no display needed ----

FitRect FitPicture(int w, int h, int picW, int picH) {
    if (w <= 0 || h <= 0) return {0, 0, 0, 0};
    int sw, sh;
    const int scale = std::min(w / picW, h / picH);
    if (scale >= 1) {
        sw = picW * scale;
        sh = picH * scale;
    } else if (static_cast<long>(w) * picH <= static_cast<long>(h) * picW) {
        sw = w;
        sh = static_cast<int>(static_cast<long>(w) * picH / picW);
    } else {
        sh = h;
        sw = static_cast<int>(static_cast<long>(h) * picW / picH);
    }
    return {(w - sw) / 2, (h - sh) / 2, sw, sh};
}

int TextKeyCode(uint32_t cp) {
    if (cp < 32 || cp == 127) return -1;
    if (cp < 127) return static_cast<int>(cp);
    const uint8_t c = Cp437FromUnicode(cp);
    if (c < 128 || (c >= key::Up && c <= key::AltF2) || c == kWindowClosedKey) return -1;
    return c;
}

#ifdef KAV_HAVE_SDL2

namespace {

// PC scan codes of the extended keys: alone (or with Shift, where the PC has no own
// code), with Shift, with Ctrl, with Alt.
struct ExtendedKey { SDL_Keycode sym; uint8_t plain, shift, ctrl, alt; };
constexpr std::array<ExtendedKey, 22> kExtendedKeys{{
    {SDLK_UP, 0x48, 0x48, 0x8D, 0x98},     {SDLK_DOWN, 0x50, 0x50, 0x91, 0xA0},
    {SDLK_LEFT, 0x4B, 0x4B, 0x73, 0x9B},   {SDLK_RIGHT, 0x4D, 0x4D, 0x74, 0x9D},
    {SDLK_HOME, 0x47, 0x47, 0x77, 0x97},   {SDLK_END, 0x4F, 0x4F, 0x75, 0x9F},
    {SDLK_PAGEUP, 0x49, 0x49, 0x84, 0x99}, {SDLK_PAGEDOWN, 0x51, 0x51, 0x76, 0xA1},
    {SDLK_INSERT, 0x52, 0x52, 0x92, 0xA2}, {SDLK_DELETE, 0x53, 0x53, 0x93, 0xA3},
    {SDLK_F1, 0x3B, 0x54, 0x5E, 0x68},     {SDLK_F2, 0x3C, 0x55, 0x5F, 0x69},
    {SDLK_F3, 0x3D, 0x56, 0x60, 0x6A},     {SDLK_F4, 0x3E, 0x57, 0x61, 0x6B},
    {SDLK_F5, 0x3F, 0x58, 0x62, 0x6C},     {SDLK_F6, 0x40, 0x59, 0x63, 0x6D},
    {SDLK_F7, 0x41, 0x5A, 0x64, 0x6E},     {SDLK_F8, 0x42, 0x5B, 0x65, 0x6F},
    {SDLK_F9, 0x43, 0x5C, 0x66, 0x70},     {SDLK_F10, 0x44, 0x5D, 0x67, 0x71},
    {SDLK_F11, 0x85, 0x87, 0x89, 0x8B},    {SDLK_F12, 0x86, 0x88, 0x8A, 0x8C},
}};
// Keypad keys with Num Lock off are the cursor keys; with it on they type digits.
constexpr std::array<std::pair<SDL_Keycode, SDL_Keycode>, 10> kKeypadCursor{{
    {SDLK_KP_8, SDLK_UP}, {SDLK_KP_2, SDLK_DOWN},
    {SDLK_KP_4, SDLK_LEFT}, {SDLK_KP_6, SDLK_RIGHT}, {SDLK_KP_7, SDLK_HOME},
    {SDLK_KP_1, SDLK_END}, {SDLK_KP_9, SDLK_PAGEUP}, {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_0, SDLK_INSERT}, {SDLK_KP_PERIOD, SDLK_DELETE},
}};

// The keys that are ordinary characters alone and have PC scan codes of their own with
// Alt (and Tab also with Shift and Ctrl).
struct EditingKey { SDL_Keycode sym; uint8_t plain, ctrl, altScan; };
constexpr std::array<EditingKey, 5> kEditingKeys{{
    {SDLK_RETURN, key::Enter, key::CtrlJ, 0x1C}, {SDLK_KP_ENTER, key::Enter, key::CtrlJ, 0x1C},
    {SDLK_ESCAPE, key::Esc, key::Esc, 0x01},     {SDLK_BACKSPACE, key::BackSpace, 127, 0x0E},
    {SDLK_TAB, key::Tab, 0x94, 0xA5},
}};

// Alt with a character: the PC scan code of the key that carries it.
int AltScan(SDL_Keycode sym) {
    static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr int kRowStart[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; kRows[r][i]; ++i)
            if (sym == kRows[r][i]) return kRowStart[r] + i;
    if (sym >= '1' && sym <= '9') return 120 + (sym - '1');
    switch (sym) {
    case '0': return 129;
    case '-': return key::AltMinus;
    case '=': return key::AltEquals;
    case '[': return 0x1A;
    case ']': return 0x1B;
    case ';': return 0x27;
    case '\'': return 0x28;
    case '`': return 0x29;
    case '\\': return 0x2B;
    case ',': return 0x33;
    case '.': return 0x34;
    case '/': return 0x35;
    default: return -1;
    }
}

int CtrlChar(SDL_Keycode sym) {
    if (sym >= 'a' && sym <= 'z') return sym - 'a' + 1;
    switch (sym) {
    case '[': return 27;
    case '\\': return 28;
    case ']': return 29;
    case '6': return 30;
    case '-': return 31;
    default: return -1;
    }
}

}  // namespace

int KeyCodeFromSdl(int32_t symIn, uint16_t mod) {
    SDL_Keycode sym = symIn;
    const bool shift = mod & KMOD_SHIFT;
    const bool ctrl = mod & KMOD_CTRL;
    const bool alt = mod & KMOD_LALT;   // the right Alt is AltGr to many keyboards

    if (!(mod & KMOD_NUM))
        for (const auto& [kp, cursor] : kKeypadCursor)
            if (sym == kp) sym = cursor;
    for (const ExtendedKey& e : kExtendedKeys) {
        if (e.sym != sym) continue;
        const uint8_t scan = alt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain;
        return KeyCodeFromScan(scan);
    }
    for (const EditingKey& e : kEditingKeys) {
        if (e.sym != sym) continue;
        if (alt) return KeyCodeFromScan(e.altScan);
        if (sym == SDLK_TAB) return ctrl ? KeyCodeFromScan(e.ctrl) : shift ? KeyCodeFromScan(0x0F) : e.plain;
        return ctrl ? e.ctrl : e.plain;
    }
    if (alt) {
        const int scan = AltScan(sym);
        return scan < 0 ? -1 : KeyCodeFromScan(static_cast<uint8_t>(scan));
    }
    // AltGr (right Alt, or the Mode switch) makes characters; never Ctrl codes.
    if (ctrl && !(mod & (KMOD_RALT | KMOD_MODE))) return CtrlChar(sym);
    return -1;   // a character: it comes as text
}

namespace {

// Decodes UTF-8 typed text; malformed bytes are skipped.
template <class F>
void ForEachCodePoint(const char* s, F f) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        uint32_t cp;
        int more;
        if (*p < 0x80) { cp = *p; more = 0; }
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; more = 1; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; more = 2; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; more = 3; }
        else { ++p; continue; }
        ++p;
        bool ok = true;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            cp = cp << 6 | (*p & 0x3F);
        }
        if (ok) f(cp);
    }
}

// Sends stderr to /dev/null for as long as it lives.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// The SDL window runs on a thread of its own: SDL, the display and the scaling are its
// business, so that showing a frame never holds up the program (a sweep step waits on
// nothing but the copy of the changed pixels). Everything SDL is called on that thread
// only. The program's side hands over pixels under a lock, and learns of keys from a
// queue with an eventfd that the host can poll() together with the terminal and the port.
class SdlWindow : public GfxWindow {
public:
    ~SdlWindow() override { Close(); }

    bool Open(Framebuffer& fb, std::string* error) override {
        if (IsOpen()) Close();
        wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            width_ = fb.width;
            height_ = fb.height;
            shared_ = fb.pixels;
            changed_ = {0, 0, fb.width - 1, fb.height - 1};
            keys_.clear();
            quit_ = false;
            started_ = false;
            ok_ = false;
            why_.clear();
        }
        TakeDirty(fb);
        thread_ = std::thread([this] { Run(); });
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return started_; });
        if (!ok_) {
            lock.unlock();
            thread_.join();
            if (error) *error = why_;
            CloseWakeFd();
            return false;
        }
        fb_ = &fb;
        return true;
    }

    void Close() override {
        if (thread_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                quit_ = true;
            }
            Wake();
            thread_.join();
        }
        fb_ = nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        keys_.clear();
        CloseWakeFd();
    }

    bool IsOpen() const override { return fb_ != nullptr; }

    // Hands the changed pixels over; the window thread shows them when a frame is due.
    void Present() override {
        if (!IsOpen()) return;
        const DirtyRect d = TakeDirty(*fb_);
        if (d.Empty()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int y = d.y1; y <= d.y2; ++y) {
                const size_t at = static_cast<size_t>(y) * width_ + d.x1;
                std::copy_n(fb_->pixels.begin() + static_cast<long>(at), d.x2 - d.x1 + 1,
                            shared_.begin() + static_cast<long>(at));
            }
            Grow(changed_, d);
        }
        Wake();
    }

    void Pump() override { Present(); }

    bool PollKey(uint8_t* code) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (keys_.empty()) return false;
        *code = keys_.front();
        keys_.pop_front();
        if (keys_.empty()) DrainWakeFd();
        return true;
    }

    void WaitEventTimeout(int ms) override {
        if (!IsOpen()) return;
        Present();
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return !keys_.empty(); });
    }

    bool NeedsEventSlices() const override { return false; }
    int PollFd() const override { return IsOpen() ? wakeFd_ : -1; }
    long FramesShown() const override { return frames_.load(); }
    uint32_t NativeWindowId() const override { return IsOpen() ? windowId_.load() : 0; }

private:
    static void Grow(DirtyRect& r, const DirtyRect& d) {
        if (r.Empty()) {
            r = d;
            return;
        }
        r.x1 = std::min(r.x1, d.x1);
        r.y1 = std::min(r.y1, d.y1);
        r.x2 = std::max(r.x2, d.x2);
        r.y2 = std::max(r.y2, d.y2);
    }

    // Under the lock, so that it never meets the window thread giving SDL back.
    void Wake() {
        std::lock_guard<std::mutex> lock(mutex_);
        const uint32_t type = wakeEvent_.load();
        if (type == 0 || type == static_cast<uint32_t>(-1)) return;
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    void DrainWakeFd() {
        uint64_t n;
        if (wakeFd_ >= 0) while (::read(wakeFd_, &n, sizeof n) > 0) {}
    }
    void CloseWakeFd() {
        if (wakeFd_ >= 0) ::close(wakeFd_);
        wakeFd_ = -1;
    }

    // ---- the window thread ----

    void Started(bool ok, const std::string& why) {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = true;
        ok_ = ok;
        why_ = why;
        cv_.notify_all();
    }

    bool Fail(const std::string& why) {
        TearDown();
        Started(false, why);
        return false;
    }

    bool SetUp() {
        // What SDL and the display libraries print while they look for a display would
        // land in the middle of the terminal's screen.
        QuietStderr quiet;
        // The program keeps its own SIGINT/SIGTERM handling; SDL must not take them over.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(SDL_GetError());
        videoUp_ = true;
        // Without a display SDL falls back on drivers that show nothing; a window there
        // would leave the listener in front of an invisible graphics screen. A driver
        // asked for by name (SDL_VIDEODRIVER) is the user's choice and is taken.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && !(chosen && *chosen) &&
            (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy") ||
             !std::strcmp(driver, "evdev")))
            return Fail("no display (X11, Wayland, KMS/DRM could not be used)");

        int scale = 1;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            // Room for the title bar and the frame.
            scale = std::max(1, std::min((usable.w - 16) / width_, (usable.h - 64) / height_));
        }
        window_ = SDL_CreateWindow("KAV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width_ * scale, height_ * scale, SDL_WINDOW_RESIZABLE);
        if (!window_) return Fail(SDL_GetError());
        SDL_SetWindowMinimumSize(window_, width_ / 2, height_ / 2);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail(SDL_GetError());
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     width_, height_);
        if (!texture_) return Fail(SDL_GetError());
        for (int i = 0; i < 16; ++i) {
            const Rgb& c = kVgaPalette[i];
            palette_[i] = 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
        }
        const uint32_t wake = SDL_RegisterEvents(1);
        if (wake == static_cast<uint32_t>(-1)) return Fail("no SDL event for waking the window");
        wakeEvent_ = wake;
        SDL_StartTextInput();
        // Keys typed before the window came up belong to the terminal, not to the window.
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
        staging_.assign(static_cast<size_t>(width_) * height_, 0);
        swallowText_ = false;
        lastShown_ = 0;
        windowId_ = SDL_GetWindowID(window_);
        SDL_RaiseWindow(window_);
        Started(true, "");
        return true;
    }

    void TearDown() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            wakeEvent_ = 0;
        }
        windowId_ = 0;
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        // Giving the video back restores a Linux console that SDL had taken over.
        if (videoUp_) {
            SDL_StopTextInput();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoUp_ = false;
        }
    }

    void Run() {
        if (!SetUp()) return;
        ShowFrame();
        for (;;) {
            bool pending;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (quit_) break;
                pending = !changed_.Empty() || redraw_;
            }
            int wait = 250;
            if (pending) {
                const uint64_t since = SDL_GetTicks64() - lastShown_;
                wait = since >= static_cast<uint64_t>(kFrameMs) ? 0 : static_cast<int>(kFrameMs - since);
            }
            SDL_Event e;
            if (wait == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, wait)) {
                Handle(e);
                while (SDL_PollEvent(&e)) Handle(e);
            }
            if (pending && SDL_GetTicks64() - lastShown_ >= static_cast<uint64_t>(kFrameMs)) ShowFrame();
        }
        TearDown();
    }

    void ShowFrame() {
        DirtyRect d;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            d = changed_;
            changed_ = {};
            for (int y = d.y1; !d.Empty() && y <= d.y2; ++y) {
                const size_t at = static_cast<size_t>(y) * width_ + d.x1;
                std::copy_n(shared_.begin() + static_cast<long>(at), d.x2 - d.x1 + 1,
                            staging_.begin() + static_cast<long>(at));
            }
        }
        redraw_ = false;
        if (!d.Empty()) {
            SDL_Rect r{d.x1, d.y1, d.x2 - d.x1 + 1, d.y2 - d.y1 + 1};
            void* pixels;
            int pitch;
            if (SDL_LockTexture(texture_, &r, &pixels, &pitch) == 0) {
                for (int y = 0; y < r.h; ++y) {
                    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
                    const uint8_t* in = &staging_[static_cast<size_t>(r.y + y) * width_ + r.x];
                    for (int x = 0; x < r.w; ++x) out[x] = palette_[in[x] & 15];
                }
                SDL_UnlockTexture(texture_);
            }
        }
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const FitRect f = FitPicture(w, h, width_, height_);
        const SDL_Rect dst{f.x, f.y, f.w, f.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
        lastShown_ = SDL_GetTicks64();
        ++frames_;
    }

    void Queue(int code) {
        if (code < 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (keys_.size() >= kMaxQueuedKeys) return;
        keys_.push_back(static_cast<uint8_t>(code));
        const uint64_t one = 1;
        if (wakeFd_ >= 0 && ::write(wakeFd_, &one, sizeof one) < 0) {}
        cv_.notify_all();
    }

    // Closing the last window comes both as a window event and as SDL_QUIT, one right
    // after the other: one key.
    void QueueClose() {
        const uint64_t now = SDL_GetTicks64();
        if (closeQueued_ && now - closeQueuedAt_ < kCloseTwinMs) return;
        closeQueued_ = true;
        closeQueuedAt_ = now;
        Queue(closeKey);
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            QueueClose();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) QueueClose();
            // The window's contents may be gone or its size changed: draw it afresh.
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                     e.window.event == SDL_WINDOWEVENT_RESTORED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN)
                redraw_ = true;
            break;
        case SDL_KEYDOWN: {
            const int code = KeyCodeFromSdl(e.key.keysym.sym, e.key.keysym.mod);
            Queue(code);
            // Some desktops send Alt-letters as text as well; that text is not a key.
            swallowText_ = code >= 0 && (e.key.keysym.mod & (KMOD_CTRL | KMOD_LALT));
            break;
        }
        case SDL_KEYUP:
            swallowText_ = false;
            break;
        case SDL_TEXTINPUT:
            if (swallowText_) {
                swallowText_ = false;
                break;
            }
            ForEachCodePoint(e.text.text, [this](uint32_t cp) { Queue(TextKeyCode(cp)); });
            break;
        default:
            break;
        }
    }

    // The program's side.
    Framebuffer* fb_ = nullptr;
    std::thread thread_;
    int wakeFd_ = -1;

    // Shared, under mutex_.
    std::mutex mutex_;
    std::condition_variable cv_;
    int width_ = kGfxWidth, height_ = kGfxHeight;
    std::vector<uint8_t> shared_;   // the picture as last handed over
    DirtyRect changed_;             // what changed since the window thread took it
    std::deque<uint8_t> keys_;
    bool quit_ = false, started_ = false, ok_ = false;
    std::string why_;
    std::atomic<uint32_t> wakeEvent_{0};
    std::atomic<uint32_t> windowId_{0};
    std::atomic<long> frames_{0};

    // The window thread's own.
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool videoUp_ = false;
    std::array<uint32_t, 16> palette_{};
    std::vector<uint8_t> staging_;
    bool swallowText_ = false;
    bool redraw_ = false;
    uint64_t lastShown_ = 0;
    static constexpr uint64_t kCloseTwinMs = 250;
    bool closeQueued_ = false;
    uint64_t closeQueuedAt_ = 0;
};

}  // namespace

bool HaveSdlWindow() { return true; }

std::unique_ptr<GfxWindow> MakeInProcessSdlWindow() { return std::make_unique<SdlWindow>(); }

std::unique_ptr<GfxWindow> MakeGfxWindow(const std::string& kind) {
    if (kind == "none") return std::make_unique<HeadlessWindow>();
    return MakeChildWindow();
}

#else  // no SDL2 in this build

namespace {
// Asked for a window by name in a build without SDL2: Open says so.
class NoSdlWindow : public HeadlessWindow {
public:
    bool Open(Framebuffer&, std::string* error) override {
        if (error) *error = "this KAV was built without SDL2";
        return false;
    }
};
}  // namespace

bool HaveSdlWindow() { return false; }

std::unique_ptr<GfxWindow> MakeGfxWindow(const std::string& kind) {
    if (kind == "sdl") return std::make_unique<NoSdlWindow>();
    return std::make_unique<HeadlessWindow>();
}

#endif

}  // namespace kav
