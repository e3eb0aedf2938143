/*
 * Draws the graphics screen on a text terminal, as characters, sixel or kitty pixels, and chooses
 * between that and a window. Open asks the terminal once what it can do and settles the form and
 * the encoder. Present then copies the changed pixels under a mutex and tells the pacer. A thread
 * waits for the frame's time, encodes its own copy of the picture and writes it without the lock,
 * so a slow terminal does not hold up the plots. With a clock supplied there is no thread: frames
 * are made inside the calls themselves.
 */
#include "platform/gfx_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

// MakeGraphicsOutput passes these settings on, and the form and the colours are detected from
// them.
extern char** environ;

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/framebuffer.h"

namespace kav {

// ---- forms, layout, pacing ----

namespace {

struct FormName { TermForm form; const char* name; };
// Read in both directions, by ParseTermForm and TermFormName; a form missing here can be neither
// chosen by name nor named.
constexpr FormName kFormNames[] = {
    {TermForm::Symbols, "symbols"}, {TermForm::Sixel, "sixel"}, {TermForm::Kitty, "kitty"}};

constexpr int kSymbolFrameMs = 100;   // at most 10 frames a second
constexpr int kPixelFrameMs = 200;    // at most 5
constexpr int kProbeMs = 1000;        // how long the terminal may take to answer the probe

// The cell shape assumed when the terminal does not tell its pixels: twice as tall as
// wide, as most terminal fonts are.
constexpr int kGuessCellW = 8, kGuessCellH = 16;

uint64_t MonotonicMs() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

// Writes everything, waiting as long as the terminal takes.
bool WriteAll(int fd, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n > 0) {
            at += static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // A terminal set to non-blocking is full: wait until it takes more, at most 100 ms a
            // turn, then try again. There is no overall limit.
            struct pollfd p = {fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            // A write of zero bytes counts as failure too, or the loop could turn for ever.
            return false;
        }
    }
    return true;
}

}  // namespace

// An unknown name gives false and leaves *form as it was. MakeGraphicsOutput takes that as "not
// forced", and Open then detects the form.
bool ParseTermForm(std::string_view name, TermForm* form) {
    for (const FormName& f : kFormNames)
        if (name == f.name) {
            *form = f.form;
            return true;
        }
    return false;
}

const char* TermFormName(TermForm form) {
    for (const FormName& f : kFormNames)
        if (form == f.form) return f.name;
    return "?";
}

int FrameIntervalMs(TermForm form) { return form == TermForm::Symbols ? kSymbolFrameMs : kPixelFrameMs; }

PictureLayout LayoutPicture(TermForm form, const TermSize& t) {
    PictureLayout l;
    // The pixel forms leave one row free, so a single row has no room for a picture.
    if (t.cols <= 0 || t.rows <= 1) return l;
    const bool pixelsKnown = t.pxW > 0 && t.pxH > 0;
    // At least 1, because the sizes below are divided by it; a terminal could report fewer pixels
    // than columns.
    const int cellW = pixelsKnown ? std::max(1, t.pxW / t.cols) : kGuessCellW;
    const int cellH = pixelsKnown ? std::max(1, t.pxH / t.rows) : kGuessCellH;
    // The guessed shape serves only the sums here; the layout names a cell size only when the
    // terminal told it.
    if (pixelsKnown) {
        l.cellW = cellW;
        l.cellH = cellH;
    }
    if (form == TermForm::Symbols) {
        // As large as the terminal allows: cells are coarse, every one counts.
        int w = t.cols * cellW, h = t.rows * cellH;
        // Shrinks the side that is too long for 4:3. With 80 x 25 cells of 8 x 16, w = 640 and h =
        // 400: 640 * 480 exceeds 400 * 640, so w becomes 400 * 640 / 480 = 533. That makes 67 x 25
        // cells, starting at column 6.
        if (static_cast<long>(w) * kGfxHeight > static_cast<long>(h) * kGfxWidth) w = h * kGfxWidth / kGfxHeight;
        else h = w * kGfxHeight / kGfxWidth;
        // Rounded to the nearest whole cell, here (533 + 4) / 8 = 67, and kept within the
        // terminal.
        l.cellsW = std::clamp((w + cellW / 2) / cellW, 1, t.cols);
        l.cellsH = std::clamp((h + cellH / 2) / cellH, 1, t.rows);
        l.col = (t.cols - l.cellsW) / 2;
        l.row = (t.rows - l.cellsH) / 2;
        return l;
    }
    // Without known pixels the picture is sent at its own size, 640 x 480, which is 80 x 30 cells
    // of the guessed shape.
    if (!pixelsKnown) {
        l.pxW = kGfxWidth;
        l.pxH = kGfxHeight;
    } else {
        // One row is left out of the height: a sixel picture that reaches the last row can make a
        // terminal scroll.
        const FitRect f = FitPicture(t.cols * cellW, (t.rows - 1) * cellH);
        l.pxW = f.w;
        l.pxH = f.h;
    }
    // Rounded up, since a cell covered in part is taken as well: 645 pixels at 10 a cell are 65
    // cells.
    l.cellsW = std::max(1, (l.pxW + cellW - 1) / cellW);
    l.cellsH = std::max(1, (l.pxH + cellH - 1) / cellH);
    l.col = std::max(0, (t.cols - l.cellsW) / 2);
    // With a guessed cell height the rows needed are uncertain, so the picture starts at the top
    // instead of being centred.
    l.row = pixelsKnown ? std::max(0, (t.rows - 1 - l.cellsH) / 2) : 0;
    return l;
}

// -1 when there is nothing to send, 0 when a frame is due, else the time left: with interval 100,
// the last frame at 1000 and now 1030 it is 70. The first frame does not wait.
int FramePacer::WaitMs(uint64_t now) const {
    if (!changed_) return -1;
    if (!sentOnce_ || now >= last_ + static_cast<uint64_t>(interval_)) return 0;
    return static_cast<int>(last_ + static_cast<uint64_t>(interval_) - now);
}

// ---- the probe ----

namespace {

// A reply CSI [?] params final at s[i] (s[i] == ESC): its length, 0 when it is not one
// yet complete (need more), -1 when s[i..] is no such reply.
int CsiReplyLength(std::string_view s, size_t i, char final, bool question) {
    size_t j = i + 1;
    if (j >= s.size()) return 0;
    if (s[j] != '[') return -1;
    ++j;
    if (question) {
        if (j >= s.size()) return 0;
        if (s[j] != '?') return -1;
        ++j;
    }
    // Only digits and semicolons may stand before the final letter; another character settles that
    // this is a different sequence. For final 'c' with the question mark, ESC[?62;4c has length 8.
    for (; j < s.size(); ++j) {
        const char c = s[j];
        if ((c >= '0' && c <= '9') || c == ';') continue;
        return c == final ? static_cast<int>(j - i + 1) : -1;
    }
    return 0;
}

// The numbers of a reply, everything else skipped: ESC[?62;4c gives 62 and 4. An empty place
// before a semicolon counts as 0, one at the end is left out.
std::vector<int> Params(std::string_view reply) {
    std::vector<int> out;
    int v = -1;
    for (char c : reply) {
        if (c >= '0' && c <= '9') {
            v = (v < 0 ? 0 : v * 10) + (c - '0');
            // The cap keeps a long run of digits from overflowing: 100000 * 10 + 9 still fits an
            // int.
            v = std::min(v, 100000);
        } else if (c == ';') {
            out.push_back(std::max(v, 0));
            v = -1;
        }
    }
    if (v >= 0) out.push_back(v);
    return out;
}

}  // namespace

// True once the attributes have come. Bytes that belong to no complete reply go to rest, the start
// of an unfinished reply among them. The caller therefore passes all bytes again after each read,
// with an empty answer and rest.
bool ParseProbeReplies(std::string_view s, ProbeAnswer* a, std::string* rest) {
    bool done = false;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\033') {
            const int da = CsiReplyLength(s, i, 'c', true);
            if (da > 0) {
                const std::vector<int> p = Params(s.substr(i, static_cast<size_t>(da)));
                a->attributes = true;
                // The first number is the terminal's class; the attributes follow.
                a->sixel = p.size() > 1 && std::find(p.begin() + 1, p.end(), 4) != p.end();
                done = true;
                i += static_cast<size_t>(da);
                continue;
            }
            const int ts = CsiReplyLength(s, i, 't', false);
            if (ts > 0) {
                const std::vector<int> p = Params(s.substr(i, static_cast<size_t>(ts)));
                // The height comes before the width: ESC[4;800;1200t means 1200 pixels across and
                // 800 down. Zero sizes are ignored, but the reply is still removed from the input.
                if (p.size() == 3 && p[0] == 4 && p[1] > 0 && p[2] > 0) {
                    a->pxH = p[1];
                    a->pxW = p[2];
                }
                i += static_cast<size_t>(ts);
                continue;
            }
        }
        *rest += s[i++];
    }
    return done;
}

SymbolSet SymbolSetFor(const std::string& term, bool utf8) {
    if (!utf8) return SymbolSet::Ascii;
    // The Linux console's font holds only a few hundred characters, so it gets a set of its own.
    return term == "linux" ? SymbolSet::Console : SymbolSet::Unicode;
}

// Null means that the terminal can be used; otherwise the text is the reason Open reports.
const char* TermGraphicsUnavailable(const char* term) {
    if (!HaveChafa()) return "this KAV was built without libchafa";
    if (term == nullptr || *term == '\0') return "no display, and TERM is not set";
    if (std::strcmp(term, "dumb") == 0) return "no display, and the terminal is dumb";
    return nullptr;
}

// ---- the output ----

namespace {

// The caller's methods and the thread in Run meet at mutex_. form_ and encoder_ are not guarded:
// Open settles them before the thread starts, only the thread uses the encoder while it runs, and
// Close joins it before writing anything itself.
class TerminalGraphics : public GfxWindow {
public:
    explicit TerminalGraphics(TerminalLink link) : link_(std::move(link)) {}
    ~TerminalGraphics() override { Close(); }
    TerminalGraphics(const TerminalGraphics&) = delete;
    TerminalGraphics& operator=(const TerminalGraphics&) = delete;

    bool Open(Framebuffer& fb, std::string* error) override {
        if (IsOpen()) Close();
        if (const char* why = TermGraphicsUnavailable(link_.term.c_str())) {
            if (error) *error = why;
            return false;
        }
        // Asked once for the life of the object, as the question costs time and reads from the
        // keyboard's input. It must be over before the thread starts to write.
        if (!link_.probed) Probe();
        form_ = link_.forced ? link_.form : DetectTermForm(link_.env, link_.probe);
        // An encoder supplied with the link comes before a made one. Either stays in encoder_ and
        // serves later Opens too.
        if (link_.encoder) encoder_ = std::move(link_.encoder);
        // Without a utf8 function the terminal counts as UTF-8.
        if (!encoder_)
            encoder_ = MakePictureEncoder(form_, DetectTermColours(link_.env),
                                          SymbolSetFor(link_.term, !link_.utf8 || link_.utf8()));
        if (!encoder_) {
            if (error) *error = "this KAV was built without libchafa";
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        fb_ = &fb;
        width_ = fb.width;
        height_ = fb.height;
        shared_ = fb.pixels;
        sharedTexts_ = fb.texts;
        TakeDirty(fb);
        pacer_ = FramePacer(FrameIntervalMs(form_));
        // The first frame is due although nothing has changed yet: the terminal has to show the
        // picture as it stands.
        pacer_.Changed();
        size_ = ReadSize();
        reset_ = true;
        quit_ = false;
        // The lock is still held, so the new thread stops at its first line until Open has
        // returned.
        if (!Synchronous()) thread_ = std::thread([this] { Run(); });
        else SendDueFrame();
        return true;
    }

    void Close() override {
        if (!IsOpen()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock, so it cannot fall between the thread's look at quit_ and its
            // wait, where the wake-up would be missed.
            quit_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();   // a frame on its way is finished first
        // The terminal as the text screen expects it: plain colours, no kitty image.
        std::string leave = "\033[0m";
        // Deletes all kitty images. q=2 keeps the terminal from answering, as its reply would
        // arrive as typed input.
        if (form_ == TermForm::Kitty) leave += "\033_Ga=d,d=A,q=2\033\\";
        Send(leave);
        std::lock_guard<std::mutex> lock(mutex_);
        fb_ = nullptr;
    }

    bool IsOpen() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return fb_ != nullptr;
    }

    void Present() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!fb_) return;
            const DirtyRect d = TakeDirty(*fb_);
            if (d.Empty()) return;
            for (int y = d.y1; y <= d.y2; ++y) {
                const size_t at = static_cast<size_t>(y) * width_ + d.x1;
                std::copy_n(fb_->pixels.begin() + static_cast<long>(at), d.x2 - d.x1 + 1,
                            shared_.begin() + static_cast<long>(at));
            }
            // Texts carry no mark of what changed, so the whole list is copied along with the
            // rows.
            sharedTexts_ = fb_->texts;
            pacer_.Changed();
            if (Synchronous()) SendDueFrame();
        }
        // After the lock is released, so that the woken thread can take it at once.
        cv_.notify_all();
    }

    void Pump() override {
        Present();
        std::lock_guard<std::mutex> lock(mutex_);
        // Without a thread, a change that came too early for its frame would stay unseen; this
        // sends it when its time has come.
        if (fb_ && Synchronous()) SendDueFrame();
    }

    bool PollKey(uint8_t*) override { return false; }   // keys come from the terminal
    void WaitEventTimeout(int) override {}
    bool NeedsEventSlices() const override { return false; }
    long FramesShown() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    bool DrawsOnTerminal() const override { return true; }

    void TerminalResized() override {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!fb_) return;
        size_ = ReadSize();
        // The old frame no longer fits the new size, so the next one starts from a cleared
        // terminal.
        reset_ = true;
        pacer_.Changed();
        // While the terminal is too small the host shows its notice there: no frame may
        // be on its way meanwhile.
        if (TooSmall()) cv_.wait(lock, [this] { return !writing_; });
        if (Synchronous()) SendDueFrame();
        // The thread needs the mutex as soon as it is woken.
        lock.unlock();
        cv_.notify_all();
    }

private:
    // A clock in the link decides it: no thread is started then, and time moves only as that clock
    // says.
    bool Synchronous() const { return static_cast<bool>(link_.clock); }
    uint64_t Now() const { return link_.clock ? link_.clock() : MonotonicMs(); }
    // Below 80 x 25 no frame is made. The change stays pending and is drawn when the terminal has
    // grown again.
    bool TooSmall() const { return size_.cols < 80 || size_.rows < 25; }

    void Send(const std::string& bytes) {
        if (bytes.empty()) return;
        if (link_.sink) link_.sink(bytes);
        else WriteAll(link_.outFd, bytes);
    }

    TermSize ReadSize() {
        if (link_.size) return link_.size();
        TermSize t;
        struct winsize ws {};
        if (::ioctl(link_.outFd, TIOCGWINSZ, &ws) == 0) {
            t.cols = ws.ws_col;
            t.rows = ws.ws_row;
            t.pxW = ws.ws_xpixel;
            t.pxH = ws.ws_ypixel;
        }
        // A terminal that told its pixels only in answer to the probe keeps its cell size.
        if ((t.pxW == 0 || t.pxH == 0) && cellW_ > 0 && cellH_ > 0) {
            // With cells of 10 x 20 from the probe, 100 columns and 30 rows make 1000 x 600
            // pixels.
            t.pxW = t.cols * cellW_;
            t.pxH = t.rows * cellH_;
        }
        return t;
    }

    // Asks the terminal for its size in pixels and its device attributes, and waits for
    // the attributes (every terminal of the VT100 line answers them; the size is
    // answered by some). What else comes meanwhile is typed keys.
    void Probe() {
        // Marked before anything can fail, so that a terminal which does not answer costs the wait
        // only once.
        link_.probed = true;
        // With a sink the output does not go to a terminal, so nobody would answer.
        if (link_.sink) return;
        // The size is asked for first. Terminals answer in order, so once the attributes arrive, a
        // size reply has arrived before them or will not come.
        if (!WriteAll(link_.outFd, "\033[14t\033[c")) return;
        const uint64_t until = MonotonicMs() + kProbeMs;
        std::string got, rest;
        ProbeAnswer answer;
        for (uint64_t now = MonotonicMs(); now < until; now = MonotonicMs()) {
            struct pollfd p = {link_.inFd, POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(until - now));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0 || !(p.revents & POLLIN)) break;
            char buf[256];
            const ssize_t n = ::read(link_.inFd, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
            // Parsed again from the start each time, since a reply may be split between two reads.
            answer = {};
            rest.clear();
            if (ParseProbeReplies(got, &answer, &rest)) break;
        }
        link_.probe = answer;
        // Keys typed during the wait are handed back instead of being lost.
        if (!rest.empty() && link_.typedAhead) link_.typedAhead(rest);
        struct winsize ws {};
        if (link_.probe.pxW > 0 && ::ioctl(link_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            // Pixels per cell: 1200 across 100 columns make 12.
            cellW_ = link_.probe.pxW / ws.ws_col;
            cellH_ = link_.probe.pxH / ws.ws_row;
        }
    }

    // Under the lock, the synchronous way (tests): a frame when one is due.
    void SendDueFrame() {
        // The caller holds mutex_, and encoding and writing happen under it, as there is no second
        // thread to hold up. A change that is not due yet stays pending for a later call.
        if (!pacer_.Pending() || pacer_.WaitMs(Now()) != 0 || TooSmall()) return;
        if (reset_) encoder_->Reset();
        reset_ = false;
        const std::string bytes = encoder_->Frame(shared_, width_, height_, size_, sharedTexts_);
        pacer_.Sent(Now());
        Send(bytes);
        ++frames_;
    }

    // The output's thread: waits for a change, then for its frame's time, then makes the
    // frame from a copy of the picture and writes it, without the lock, so that the
    // program hands over changes and reads keys all the while.
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Kept outside the loop so that their memory is used again from frame to frame.
        std::vector<uint8_t> picture;
        std::vector<TextRun> texts;
        while (!quit_) {
            if (!pacer_.Pending() || TooSmall()) {
                // Present, TerminalResized and Close wake it. All conditions are checked anew
                // after each wake-up, so a needless one does no harm.
                cv_.wait(lock);
                continue;
            }
            const int wait = pacer_.WaitMs(Now());
            if (wait > 0) {
                // A wake-up before the time is up leads back to the same sums with what is left of
                // the wait, so many changes in a row still make one frame.
                cv_.wait_for(lock, std::chrono::milliseconds(wait));
                continue;
            }
            picture = shared_;
            texts = sharedTexts_;
            // Size and reset are taken together with the picture, so a resize during the writing
            // applies to the next frame as a whole.
            const TermSize size = size_;
            const bool reset = reset_;
            reset_ = false;
            // Noted before the lock is released: a change handed over while this frame is on its
            // way counts for the next one.
            pacer_.Sent(Now());
            writing_ = true;
            lock.unlock();
            if (reset) encoder_->Reset();
            const std::string bytes = encoder_->Frame(picture, width_, height_, size, texts);
            Send(bytes);
            lock.lock();
            writing_ = false;
            ++frames_;
            // TerminalResized may be waiting for writing_ to become false.
            cv_.notify_all();
        }
    }

    TerminalLink link_;
    TermForm form_ = TermForm::Symbols;
    std::unique_ptr<PictureEncoder> encoder_;
    int cellW_ = 0, cellH_ = 0;   // from the probe's answer
    std::thread thread_;

    // Shared with the thread, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    Framebuffer* fb_ = nullptr;
    int width_ = kGfxWidth, height_ = kGfxHeight;
    std::vector<uint8_t> shared_;   // the picture as last handed over
    std::vector<TextRun> sharedTexts_;
    FramePacer pacer_{kSymbolFrameMs};
    TermSize size_;
    bool reset_ = false;            // the next frame draws on a cleared terminal
    bool quit_ = false;
    // True while a frame is made and written without the lock.
    bool writing_ = false;
    long frames_ = 0;
};

// "auto": the window where one opens, else the terminal.
class FallbackOutput : public GfxWindow {
public:
    FallbackOutput(std::unique_ptr<GfxWindow> first, std::unique_ptr<GfxWindow> second)
        : first_(std::move(first)), second_(std::move(second)) {}

    // The second output is tried only when the first fails. If neither opens, the caller gets the
    // first one's reason.
    bool Open(Framebuffer& fb, std::string* error) override {
        Close();
        std::string why;
        if (first_->Open(fb, &why)) {
            active_ = first_.get();
        } else if (second_->Open(fb, nullptr)) {
            active_ = second_.get();
        } else {
            if (error) *error = why;
            return false;
        }
        // Passed on here, at opening, so the caller sets closeKey before Open.
        active_->closeKey = closeKey;
        return true;
    }
    void Close() override {
        if (active_) active_->Close();
        active_ = nullptr;
    }
    bool IsOpen() const override { return active_ && active_->IsOpen(); }
    void Present() override { if (active_) active_->Present(); }
    void Pump() override { if (active_) active_->Pump(); }
    bool PollKey(uint8_t* code) override { return active_ && active_->PollKey(code); }
    void WaitEventTimeout(int ms) override { if (active_) active_->WaitEventTimeout(ms); }
    bool NeedsEventSlices() const override { return active_ && active_->NeedsEventSlices(); }
    int PollFd() const override { return active_ ? active_->PollFd() : -1; }
    long FramesShown() const override { return active_ ? active_->FramesShown() : 0; }
    uint32_t NativeWindowId() const override { return active_ ? active_->NativeWindowId() : 0; }
    bool DrawsOnTerminal() const override { return active_ && active_->DrawsOnTerminal(); }
    void TerminalResized() override { if (active_) active_->TerminalResized(); }

private:
    // active_ points at one of these two and owns nothing; it is null while neither is in use.
    std::unique_ptr<GfxWindow> first_, second_;
    GfxWindow* active_ = nullptr;
};

}  // namespace

std::unique_ptr<GfxWindow> MakeTerminalGraphics(TerminalLink link) {
    return std::make_unique<TerminalGraphics>(std::move(link));
}

std::unique_ptr<GfxWindow> MakeFallbackOutput(std::unique_ptr<GfxWindow> first,
                                              std::unique_ptr<GfxWindow> second) {
    return std::make_unique<FallbackOutput>(std::move(first), std::move(second));
}

std::unique_ptr<GfxWindow> MakeGraphicsOutput(const std::string& kind, const std::string& termForm,
                                              std::function<void(std::string_view)> typedAhead,
                                              std::function<bool()> utf8) {
    if (kind != "terminal" && kind != "auto") return MakeGfxWindow(kind);
    TerminalLink link;
    const char* term = std::getenv("TERM");
    // A missing TERM becomes an empty string, which TermGraphicsUnavailable turns down in the same
    // way.
    link.term = term ? term : "";
    for (char** e = environ; e && *e; ++e) link.env.emplace_back(*e);
    link.forced = ParseTermForm(termForm, &link.form);
    link.typedAhead = std::move(typedAhead);
    link.utf8 = std::move(utf8);
    auto terminal = MakeTerminalGraphics(std::move(link));
    if (kind == "terminal") return terminal;
    // The terminal is asked nothing until its own Open, so where the window opens, no probe is
    // written to it.
    return MakeFallbackOutput(MakeGfxWindow("auto"), std::move(terminal));
}

}  // namespace kav
