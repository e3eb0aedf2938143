// The SDL window in a process of its own (kav-window), so that a display that goes away
// (the X server ends, the connection breaks; Xlib then ends the process it runs in) takes
// only that process with it. KAV sees the end of the connection as the window closing.
//
// The picture lives in shared memory (a memfd both map); the program copies the changed
// pixels there and tells the window process which rectangle changed, over a Unix socket
// that also brings back the keys, the frame count and the window's end.
#include "platform/gfx_window.h"

#ifdef KAV_HAVE_SDL2
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

// The window process inherits this whole environment through posix_spawn; SDL finds the display
// there.
extern char** environ;

namespace kav {

namespace {

// One message to the window process: a changed rectangle, the end, or (tests) an event.
struct WireMsg {
    uint8_t type;    // 'P' picture changed, 'Q' quit, 'T' test event
    uint8_t kind;    // test event: 1 key, 2 text, 3 window closed, 4 quit
    uint16_t mod;
    int16_t x1, y1, x2, y2;
    int32_t sym;
    char text[16];
};
// The socket is a byte stream without message borders, so the receiver cuts it every
// sizeof(WireMsg) bytes. The fields add up without padding: 1 + 1 + 2 + 4 * 2 + 4 + 16 = 32.
static_assert(sizeof(WireMsg) == 32, "fixed-size messages");

// The descriptor numbers as the window process sees them; Open places them there and also names
// them in the arguments.
constexpr int kSocketFd = 3, kPictureFd = 4;
constexpr int kStartTimeoutMs = 15000;

// Widens r to the smallest rectangle that holds both: (10,10)-(20,20) and (50,5)-(60,8) give
// (10,5)-(60,20). An empty r is replaced rather than merged, since its zero corner would drag the
// result to the origin.
void Grow(DirtyRect& r, const DirtyRect& d) {
    if (d.Empty()) return;
    if (r.Empty()) {
        r = d;
        return;
    }
    r.x1 = std::min(r.x1, d.x1);
    r.y1 = std::min(r.y1, d.y1);
    r.x2 = std::max(r.x2, d.x2);
    r.y2 = std::max(r.y2, d.y2);
}

// A send may take only part of the data, so this goes on until all is out. EAGAIN counts as
// failure here, so the socket must be in blocking mode. MSG_NOSIGNAL turns a vanished reader into
// a false return instead of a SIGPIPE that ends the process.
bool SendAll(int fd, const void* data, size_t n) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Lowest byte first, whatever the machine's order: 0x01020304 goes out as 04 03 02 01. GetU32 is
// the counterpart.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
// The caller makes sure that four bytes stand at at. The step through uint8_t matters where char
// is signed: a byte of 0x80 or more would otherwise fill the higher bits with ones.
uint32_t GetU32(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    return v;
}

// The monotonic clock, so that setting the system time neither stretches nor cuts the timeouts.
uint64_t NowMs() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

std::string Dirname(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// kav-window beside the running program (the build folder, or a bin folder with it),
// else where it was installed.
std::string WindowHelperPath() {
    char exe[4096];
    // readlink writes no terminating zero, so the string is built from the length it returns.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string beside = Dirname(std::string(exe, static_cast<size_t>(n))) + "/kav-window";
        if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
#ifdef KAV_LIBEXEC_DIR
    std::string installed = std::string(KAV_LIBEXEC_DIR) + "/kav-window";
    if (::access(installed.c_str(), X_OK) == 0) return installed;
#endif
    // Empty means that no runnable helper was found; Open turns that into its error message.
    return {};
}

// The program's side of the connection. It counts as open while fb_ is set, which Open does last
// and TearDown undoes. gone_ may become true in between: the window process has ended, but the
// object stays open so that the caller can still fetch the queued keys, the close key last.
class ChildWindow : public GfxWindow {
public:
    ~ChildWindow() override { Close(); }

    bool Open(Framebuffer& fb, std::string* error) override {
        if (IsOpen()) Close();
        // TearDown copes with a half-finished start and releases what the members hold by then.
        // sv[1] and the memfd are locals, so each failing step closes those itself.
        auto fail = [&](const std::string& why) {
            TearDown();
            if (error) *error = why;
            return false;
        };
        const std::string helper = WindowHelperPath();
        if (helper.empty()) return fail("kav-window (the window program) is not installed");
        width_ = fb.width;
        height_ = fb.height;
        bytes_ = static_cast<size_t>(width_) * static_cast<size_t>(height_);
        int sv[2];
        // Close-on-exec keeps both ends out of other programs started from here. A stray copy of
        // the far end would hold the connection open after the window process has ended.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            return fail(std::string("socketpair: ") + std::strerror(errno));
        sock_ = sv[0];
        const int picture = ::memfd_create("kav-picture", MFD_CLOEXEC);
        if (picture < 0 || ::ftruncate(picture, static_cast<off_t>(bytes_)) != 0) {
            ::close(sv[1]);
            if (picture >= 0) ::close(picture);
            return fail(std::string("shared picture: ") + std::strerror(errno));
        }
        void* map = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, picture, 0);
        if (map == MAP_FAILED) {
            ::close(sv[1]);
            ::close(picture);
            return fail(std::string("mmap: ") + std::strerror(errno));
        }
        shared_ = static_cast<uint8_t*>(map);
        std::copy_n(fb.pixels.data(), bytes_, shared_);
        // The copy above already holds the changes so far, so they are dropped; only later ones
        // need a message.
        TakeDirty(fb);

        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // dup2 clears the close-on-exec flag on the new numbers, so these two survive the start of
        // kav-window.
        posix_spawn_file_actions_adddup2(&fa, sv[1], kSocketFd);
        posix_spawn_file_actions_adddup2(&fa, picture, kPictureFd);
        // Off the terminal: what SDL and the X libraries print would land on the screen.
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // A process group of its own: the terminal's signals are the program's business.
        posix_spawnattr_setpgroup(&attr, 0);
        // Blocked and ignored signals would pass through exec. The window process starts with none
        // blocked and with default actions, whatever the program has set for itself.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &all);
        // Without its flag here, each attribute set above would be ignored.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        const std::string w = std::to_string(width_), h = std::to_string(height_);
        const std::string fdSock = std::to_string(kSocketFd), fdPic = std::to_string(kPictureFd);
        // The arguments follow the order of RunWindowProcess's parameters: socket, picture, width,
        // height.
        char* argv[] = {const_cast<char*>("kav-window"), const_cast<char*>(fdSock.c_str()),
                        const_cast<char*>(fdPic.c_str()), const_cast<char*>(w.c_str()),
                        const_cast<char*>(h.c_str()), nullptr};
        const int rc = posix_spawn(&pid_, helper.c_str(), &fa, &attr, argv, environ);
        // The program's copies of the child's descriptors go next, whether or not the start
        // worked. If it kept sv[1], the end of the window process would not show as the end of the
        // stream. The mapping stays valid without its descriptor.
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        ::close(sv[1]);
        ::close(picture);
        // posix_spawn returns the error number itself instead of setting errno. After a failure
        // pid_ holds nothing usable, and TearDown would wait for it, hence the -1.
        if (rc != 0) {
            pid_ = -1;
            return fail(helper + ": " + std::strerror(rc));
        }
        // The window process says it is up ('R' and its window id) or why not.
        const uint64_t giveUp = NowMs() + kStartTimeoutMs;
        // fb_ is still null, so while the connection stands Receive only collects bytes. Parse
        // would skip the 'R' as an unknown letter.
        for (;;) {
            // One letter and the four bytes of the id; what follows them stays in inbuf_ for
            // Parse.
            if (inbuf_.size() >= 5 && inbuf_[0] == 'R') {
                windowId_ = GetU32(inbuf_, 1);
                inbuf_.erase(0, 5);
                break;
            }
            if (!inbuf_.empty() && inbuf_[0] == 'E' && inbuf_.find('\n') != std::string::npos)
                return fail(inbuf_.substr(1, inbuf_.find('\n') - 1));
            // The limit is checked before the subtraction below: both times are unsigned, and a
            // passed limit would wrap round to a huge wait.
            const uint64_t now = NowMs();
            if (now >= giveUp) return fail("the window program did not start");
            pollfd p{sock_, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(giveUp - now));
            if (!Receive()) return fail("the window program ended before its window was up");
        }
        const int flags = ::fcntl(sock_, F_GETFL);
        ::fcntl(sock_, F_SETFL, flags | O_NONBLOCK);
        // Set only now that everything is up, as this is what makes IsOpen true and lets Receive
        // parse.
        fb_ = &fb;
        return true;
    }

    void Close() override {
        if (sock_ >= 0 && !gone_) {
            WireMsg m{};
            m.type = 'Q';
            // SendAll gives up at EAGAIN, so the socket goes back to blocking for this last
            // message.
            const int flags = ::fcntl(sock_, F_GETFL);
            ::fcntl(sock_, F_SETFL, flags & ~O_NONBLOCK);
            SendAll(sock_, &m, sizeof m);
        }
        TearDown();
    }

    bool IsOpen() const override { return fb_ != nullptr; }

    void Present() override {
        if (!IsOpen()) return;
        const DirtyRect d = TakeDirty(*fb_);
        if (!d.Empty()) {
            for (int y = d.y1; y <= d.y2; ++y) {
                // Start of the changed part of row y: with width 640, x1 = 10 and y = 2 it is 2 *
                // 640 + 10 = 1290. The pixels must be in shared memory before Flush announces
                // them.
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(d.x1);
                std::copy_n(fb_->pixels.data() + at, d.x2 - d.x1 + 1, shared_ + at);
            }
            // An earlier rectangle may still wait to be sent; the two become one.
            Grow(pending_, d);
        }
        // Called even when nothing changed, because an earlier message may have been held up by a
        // full socket.
        Flush();
    }

    void Pump() override {
        Present();
        Receive();
    }

    // Reads the socket first, so that a key that has just arrived is found at once. Keys queued
    // before the window process ended are still handed out afterwards.
    bool PollKey(uint8_t* code) override {
        if (!IsOpen()) return false;
        Receive();
        Flush();
        if (keys_.empty()) return false;
        *code = keys_.front();
        keys_.pop_front();
        return true;
    }

    void WaitEventTimeout(int ms) override {
        if (!IsOpen()) return;
        Present();
        // A queued key must not wait for the timeout, and a socket whose other end is gone would
        // end each poll at once.
        if (!keys_.empty() || gone_) return;
        // A negative timeout would make poll wait for ever, so it is raised to 0.
        pollfd p{sock_, POLLIN, 0};
        ::poll(&p, 1, std::max(ms, 0));
        Receive();
    }

    bool NeedsEventSlices() const override { return false; }
    // Once the window process is gone its socket stays readable for ever: the close key
    // waits in the queue and is seen at the next look without a descriptor.
    int PollFd() const override { return IsOpen() && !gone_ ? sock_ : -1; }
    // The count from the last 'F' message, so it trails the window a little. TearDown leaves it
    // alone, and it can be read after Close.
    long FramesShown() const override { return frames_; }
    uint32_t NativeWindowId() const override { return IsOpen() ? windowId_ : 0; }

    // True means queued, not yet received. The message goes behind whatever outbuf_ still holds,
    // so it cannot land in the middle of another one.
    bool PushTestEvent(int kind, int32_t sym, uint16_t mod, const char* text) {
        if (!IsOpen() || gone_) return false;
        WireMsg m{};
        m.type = 'T';
        m.kind = static_cast<uint8_t>(kind);
        m.sym = sym;
        m.mod = mod;
        // Cut to 15 bytes and a terminating zero.
        if (text) std::snprintf(m.text, sizeof m.text, "%s", text);
        outbuf_.append(reinterpret_cast<const char*>(&m), sizeof m);
        Flush();
        return true;
    }

private:
    // Sends what waits: the changed rectangle as one message, never blocking. A window
    // process that falls behind gets one larger rectangle later.
    void Flush() {
        if (sock_ < 0 || gone_) return;
        // outbuf_ may hold the tail of a message that was sent in part, so a new one starts only
        // when it is empty. Until then pending_ keeps growing. RunWindowProcess refuses sizes
        // above 4096, so the coordinates fit into 16 bits.
        if (outbuf_.empty() && !pending_.Empty()) {
            WireMsg m{};
            m.type = 'P';
            m.x1 = static_cast<int16_t>(pending_.x1);
            m.y1 = static_cast<int16_t>(pending_.y1);
            m.x2 = static_cast<int16_t>(pending_.x2);
            m.y2 = static_cast<int16_t>(pending_.y2);
            outbuf_.assign(reinterpret_cast<const char*>(&m), sizeof m);
            pending_ = {};
        }
        while (!outbuf_.empty()) {
            const ssize_t w = ::send(sock_, outbuf_.data(), outbuf_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w < 0 && errno == EINTR) continue;
            // The socket is full: the unsent rest stays in outbuf_, and the next Flush goes on at
            // exactly that byte.
            if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (w <= 0) {
                Gone();
                return;
            }
            outbuf_.erase(0, static_cast<size_t>(w));
        }
    }

    // Takes what the window process sent; false once it is gone.
    bool Receive() {
        if (sock_ < 0) return false;
        if (gone_) return false;
        char buf[512];
        // Reads until the socket is empty, so one call takes in everything that has arrived.
        for (;;) {
            const ssize_t n = ::recv(sock_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                inbuf_.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // What came last is parsed before Gone adds the close key, so keys typed just before
            // the end keep their place ahead of it.
            Parse();
            Gone();
            return false;
        }
        if (IsOpen()) Parse();
        return true;
    }

    // Messages are 'K' with a key code (2 bytes) and 'F' with a frame count (5 bytes). A read may
    // end inside one: of K, a, F, 01 the first two bytes are used and the other two wait for more.
    void Parse() {
        size_t i = 0;
        while (i < inbuf_.size()) {
            const char t = inbuf_[i];
            if (t == 'K' && i + 2 <= inbuf_.size()) {
                // The window process knows nothing of the caller's close key.
                uint8_t code = static_cast<uint8_t>(inbuf_[i + 1]);
                if (code == kWindowClosedKey) code = closeKey;
                // When the caller does not fetch its keys, those beyond kMaxKeys are dropped.
                if (keys_.size() < kMaxKeys) keys_.push_back(code);
                i += 2;
            } else if (t == 'F' && i + 5 <= inbuf_.size()) {
                frames_ = GetU32(inbuf_, i + 1);
                i += 5;
            } else if (t != 'K' && t != 'F') {
                ++i;   // nothing else comes once the window is up
            } else {
                // A message that has begun but is not complete; it stays in inbuf_ until the rest
                // arrives.
                break;
            }
        }
        inbuf_.erase(0, i);
    }

    // The window process ended: to the program, the window was closed.
    void Gone() {
        if (gone_) return;
        gone_ = true;
        // Queued without regard to kMaxKeys, so that a full queue does not swallow the close. The
        // check of gone_ above lets it in only once.
        if (IsOpen()) keys_.push_back(closeKey);
    }

    // Works from any state, also after a failed start, and puts the members back so that Open can
    // be called again.
    void TearDown() {
        // The socket is closed before the wait: the window process takes the end of the stream as
        // its signal to finish, even if no 'Q' reached it.
        if (sock_ >= 0) ::close(sock_);
        sock_ = -1;
        if (pid_ > 0) {
            // A window process that does not end by itself within a second is ended.
            int status = 0;
            const uint64_t until = NowMs() + 1000;
            // waitpid returns 0 while the process still runs. Its number, or -1 when there is
            // nothing to wait for, ends the loop.
            while (::waitpid(pid_, &status, WNOHANG) == 0) {
                if (NowMs() >= until) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, &status, 0);
                    break;
                }
                struct timespec ts {0, 5 * 1000000L};
                nanosleep(&ts, nullptr);
            }
        }
        pid_ = -1;
        // bytes_ must still be the size that was mapped; Open therefore closes an open window
        // before it sets a new one.
        if (shared_) ::munmap(shared_, bytes_);
        shared_ = nullptr;
        fb_ = nullptr;
        keys_.clear();
        inbuf_.clear();
        outbuf_.clear();
        pending_ = {};
        gone_ = false;
        windowId_ = 0;
    }

    static constexpr size_t kMaxKeys = 1024;
    Framebuffer* fb_ = nullptr;
    int width_ = kGfxWidth, height_ = kGfxHeight;
    size_t bytes_ = 0;
    uint8_t* shared_ = nullptr;
    int sock_ = -1;
    pid_t pid_ = -1;
    bool gone_ = false;
    // Changed and already in shared memory, but not yet put into a message.
    DirtyRect pending_;
    // Either may hold part of a message: inbuf_ one not fully received, outbuf_ one not fully
    // sent.
    std::string inbuf_, outbuf_;
    std::deque<uint8_t> keys_;
    long frames_ = 0;
    uint32_t windowId_ = 0;
};

}  // namespace

std::unique_ptr<GfxWindow> MakeChildWindow() { return std::make_unique<ChildWindow>(); }

// False for a window of another kind, and for one that is closed or whose process has ended.
bool PushWindowTestEvent(GfxWindow& w, int kind, int32_t sym, uint16_t mod, const char* text) {
    auto* child = dynamic_cast<ChildWindow*>(&w);
    return child && child->PushTestEvent(kind, sym, mod, text);
}

// ---- the window process ----

int RunWindowProcess(int sock, int pictureFd, int width, int height) {
    // Exit codes: 2 for sizes or a picture that cannot be used, 1 when the window does not open, 0
    // for an ordinary end.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return 2;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Mapped for reading only: the program alone writes the picture.
    void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, pictureFd, 0);
    if (map == MAP_FAILED) return 2;
    const auto* shared = static_cast<const uint8_t*>(map);
    Framebuffer fb;
    fb.width = width;
    fb.height = height;
    // A copy of its own for the window to draw from. It changes only where a 'P' message says so,
    // not while the program is writing.
    fb.pixels.assign(shared, shared + bytes);
    std::unique_ptr<GfxWindow> window = MakeInProcessSdlWindow();
    std::string why;
    if (!window->Open(fb, &why)) {
        // Open on the other side takes the text between the 'E' and the first line end as the
        // reason.
        std::string msg = "E" + why + "\n";
        SendAll(sock, msg.data(), msg.size());
        return 1;
    }
    std::string hello = "R";
    PutU32(hello, window->NativeWindowId());
    if (!SendAll(sock, hello.data(), hello.size())) return 0;

    std::string in;
    // No real count is -1, so the first round reports even a count of 0.
    long reported = -1;
    uint64_t drawingUntil = 0;   // frames may still come: their count is reported soon
    for (bool quit = false; !quit;) {
        // poll skips an entry whose descriptor is negative, so a window without one is served by
        // the timeout alone: every 5 ms while frames may come, else once a second.
        pollfd fds[2] = {{sock, POLLIN, 0}, {window->PollFd(), POLLIN, 0}};
        ::poll(fds, 2, NowMs() < drawingUntil ? 5 : 1000);
        if (fds[0].revents) {
            char buf[4096];
            const ssize_t n = ::recv(sock, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;   // the program is gone
            if (n > 0) in.append(buf, static_cast<size_t>(n));
        }
        while (in.size() >= sizeof(WireMsg)) {
            WireMsg m;
            // Copied out because the bytes in the string need not be aligned for the struct.
            std::memcpy(&m, in.data(), sizeof m);
            in.erase(0, sizeof m);
            if (m.type == 'Q') {
                quit = true;
            } else if (m.type == 'P') {
                // Rows and columns are held inside the picture, as they become offsets into the
                // mapping: at width 640, an x2 of 700 becomes 639.
                const int x1 = std::clamp<int>(m.x1, 0, width - 1), x2 = std::clamp<int>(m.x2, 0, width - 1);
                const int y1 = std::clamp<int>(m.y1, 0, height - 1), y2 = std::clamp<int>(m.y2, 0, height - 1);
                for (int y = y1; y <= y2 && x1 <= x2; ++y) {
                    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x1);
                    std::copy_n(shared + at, x2 - x1 + 1, fb.pixels.data() + at);
                }
                // Added to what the window has not yet taken, so that no earlier change is lost.
                Grow(fb.dirty, {x1, y1, x2, y2});
                window->Present();
                drawingUntil = NowMs() + 100;
            } else if (m.type == 'T') {
                // Test events go through SDL's own queue and so take the same path as real ones.
                SDL_Event e{};
                const uint32_t id = window->NativeWindowId();
                if (m.kind == 1) {
                    e.type = SDL_KEYDOWN;
                    e.key.windowID = id;
                    e.key.state = SDL_PRESSED;
                    e.key.keysym.sym = m.sym;
                    e.key.keysym.mod = m.mod;
                } else if (m.kind == 2) {
                    e.type = SDL_TEXTINPUT;
                    e.text.windowID = id;
                    // The precision stops the read after 15 bytes, even if the message's text has
                    // no terminating zero.
                    std::snprintf(e.text.text, sizeof e.text.text, "%.15s", m.text);
                } else if (m.kind == 3) {
                    e.type = SDL_WINDOWEVENT;
                    e.window.windowID = id;
                    e.window.event = SDL_WINDOWEVENT_CLOSE;
                } else {
                    e.type = SDL_QUIT;
                }
                SDL_PushEvent(&e);
            }
        }
        std::string out;
        uint8_t code;
        // Keys come before the frame count, and both go out in one block.
        while (window->PollKey(&code)) {
            out.push_back('K');
            out.push_back(static_cast<char>(code));
        }
        if (window->FramesShown() != reported) {
            reported = window->FramesShown();
            out.push_back('F');
            PutU32(out, static_cast<uint32_t>(reported));
        }
        if (!out.empty() && !SendAll(sock, out.data(), out.size())) break;
    }
    window->Close();
    return 0;
}

}  // namespace kav

#endif
