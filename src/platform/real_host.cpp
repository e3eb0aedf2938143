#include "platform/real_host.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <deque>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <random>
#include <unistd.h>

#include "platform/gfx_terminal.h"
#include "platform/keydecoder.h"
#include "platform/serial_posix.h"
#include "platform/terminal.h"
#include "shell/keys.h"

namespace kav {

namespace {

uint64_t MonotonicMs() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

class RealHost : public Host {
public:
    explicit RealHost(HostSettings s)
        : Host(std::move(s)),
          window_(MakeGraphicsOutput(settings.graphics, settings.terminalGraphics,
                                     [this](std::string_view keys) {
                                         decoder_.Feed(keys, MonotonicMs());
                                     },
                                     [this] { return term_.Unicode(); })) {}
    ~RealHost() override {
        window_->Close();
        term_.Close();
    }

    GfxWindow& Graphics() override { return *window_; }

    bool Start(std::string* error) {
        if (!term_.Open(TerminalOptions{}, error)) return false;
        decoder_ = KeyDecoder(term_.Unicode());
        decoder_.escDelayMs = KeyDecoder::EscDelayFrom(std::getenv("ESCDELAY"));
        rng_.seed(static_cast<unsigned>(MonotonicMs() ^ static_cast<uint64_t>(time(nullptr))));
        lastBells_ = screen.BellCount();
        screen.MarkAllDirty();
        return true;
    }

    bool TypedKeyWaiting() override {
        if (decoder_.HasKey() && !DropKeysWhileTooSmall()) return true;
        ReadInput();
        SettleEsc();
        if (decoder_.HasKey() && !DropKeysWhileTooSmall()) return true;
        return WindowKeyWaiting();
    }

    uint8_t NextTypedKey() override {
        if (!decoder_.HasKey() && windowKeys_.empty()) TypedKeyWaiting();
        if (decoder_.HasKey()) return decoder_.PopKey();
        if (!windowKeys_.empty()) {
            const uint8_t c = windowKeys_.front();
            windowKeys_.pop_front();
            return c;
        }
        return key::Stop;   // only asked for after KeyWaiting; nothing came after all
    }

    // A termination signal, or a terminal that has gone away (no more keys will come).
    bool StopSignalled() override { return TerminationRequested() || !stdinOpen_; }

    void Present() override {
        if (TakeTerminalResize()) TerminalResized();
        screen.TakeDirty();
        // While the graphics are drawn on the terminal the text screen steps aside, but
        // for the notice of a terminal too small for either; afterwards it is repainted.
        const bool picture = window_->IsOpen() && window_->DrawsOnTerminal();
        const bool notice = picture && term_.TooSmall();
        if ((pictureShown_ && !picture) || (notice && !noticeOverPicture_)) term_.Retake();
        pictureShown_ = picture;
        noticeOverPicture_ = notice;
        // The terminal keeps its own copy of what is shown, so a cursor move alone (which
        // does not mark the model) is still seen, and unchanged cells are never sent.
        if (!picture || notice) term_.Draw(screen);
        if (screen.BellCount() != lastBells_) {
            lastBells_ = screen.BellCount();
            if (!picture) term_.Bell();
        }
        if (window_->IsOpen()) window_->Present();
    }

    DateTime Now() override { return Clock(false); }
    DateTime UtcNow() override { return Clock(true); }

    uint64_t Millis() override { return MonotonicMs(); }

    void Delay(int ms) override {
        Present();
        if (ms <= 0) return;
        // A pause after a command is a pause at the receiver: it starts once the
        // command's last byte has left the line.
        if (SerialPort* port = Watched()) port->Drain();
        if (window_->NeedsEventSlices()) {
            // The window is kept drawn and its keys taken while the time passes.
            const uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(ms);
            for (uint64_t t = MonotonicMs(); t < deadline; t = MonotonicMs()) {
                WindowKeyWaiting();
                window_->WaitEventTimeout(static_cast<int>(std::min<uint64_t>(deadline - t, kSliceMs)));
            }
            return;
        }
        struct timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        struct timespec until = now;
        until.tv_sec += ms / 1000;
        until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
        if (until.tv_nsec >= 1000000000L) { until.tv_sec += 1; until.tv_nsec -= 1000000000L; }
        // A signal does not cut the pause short: the receiver needs it, and a stop is
        // seen at the next key read.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
    }

    void WaitEvent(int timeoutMs) override {
        Present();
        const uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(std::max(timeoutMs, 0));
        for (;;) {
            // In shut-down a stop is no longer news: the wait is for the receiver.
            if (ShuttingDown() ? TypedKeyWaiting() : KeyWaiting()) return;
            SerialPort* port = Watched();
            if (port && port->ByteWaiting()) return;
            uint64_t now = MonotonicMs();
            if (now >= deadline) return;
            int wait = static_cast<int>(std::min<uint64_t>(deadline - now, 60000));
            if (decoder_.Pending()) wait = std::min(wait, decoder_.MsToSettle(now));
            struct pollfd fds[4];
            int n = 0;
            if (stdinOpen_) fds[n++] = {0, POLLIN, 0};
            int serialFd = port ? port->PollFd() : -1;
            if (serialFd >= 0) fds[n++] = {serialFd, POLLIN, 0};
            // A port that cannot be watched is looked at every few milliseconds.
            else if (port) wait = std::min(wait, 5);
            int wake = TerminalWakeFd();
            if (wake >= 0) fds[n++] = {wake, POLLIN, 0};
            const int windowFd = window_->PollFd();
            if (windowFd >= 0) fds[n++] = {windowFd, POLLIN, 0};
            // SDL has no descriptor to poll: with its window open the wait goes in slices,
            // a look at the descriptors and then a short wait on the window's events.
            const bool slices = window_->NeedsEventSlices();
            int r = ::poll(fds, static_cast<nfds_t>(n), slices ? 0 : wait);
            if (r < 0 && errno != EINTR) return;
            if (slices && r == 0) window_->WaitEventTimeout(std::min(wait, kSliceMs));
            if (TakeTerminalResize()) {
                TerminalResized();
                Present();
            }
        }
    }

    std::unique_ptr<SerialPort> OpenSerial(int port, const LineSettings& line,
                                           std::string* error) override {
        if (port != 1 && port != 2) {
            if (error) *error = "COM" + std::to_string(port) + ": there is no such port";
            return nullptr;
        }
        return OpenPosixSerial(port == 1 ? settings.com1 : settings.com2, line, error);
    }

    int Random(int n) override {
        if (n <= 1) return 0;
        return std::uniform_int_distribution<int>(0, n - 1)(rng_);
    }

private:
    static DateTime Clock(bool utc) {
        struct timespec ts {};
        clock_gettime(CLOCK_REALTIME, &ts);
        struct tm tm {};
        if (utc) gmtime_r(&ts.tv_sec, &tm);
        else localtime_r(&ts.tv_sec, &tm);
        DateTime d;
        d.year = tm.tm_year + 1900;
        d.month = tm.tm_mon + 1;
        d.day = tm.tm_mday;
        d.hour = tm.tm_hour;
        d.minute = tm.tm_min;
        d.second = std::min(tm.tm_sec, 59);   // a leap second shows as :59
        d.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
        return d;
    }

    // Takes whatever stdin has right now, never waiting for more.
    void ReadInput() {
        while (stdinOpen_) {
            struct pollfd p = {0, POLLIN, 0};
            int r = ::poll(&p, 1, 0);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return;
            if (p.revents & POLLIN) {
                char buf[256];
                ssize_t got = ::read(0, buf, sizeof buf);
                if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (got > 0) {
                    decoder_.Feed(std::string_view(buf, static_cast<size_t>(got)), MonotonicMs());
                    // A character the screen's code page does not have cannot be typed.
                    if (decoder_.TakeUnmapped() > 0) term_.Bell();
                    continue;
                }
            }
            // The terminal went away (end of file, an error, a hang-up): no more keys will
            // come, so the program stops as on SIGHUP rather than wait forever.
            stdinOpen_ = false;
        }
    }

    // While the terminal is too small to show the screen nothing may happen out of the
    // listener's sight: typed keys are thrown away with a beep. True when keys were
    // dropped. Keys of the graphics window, which is in sight, are not touched.
    bool DropKeysWhileTooSmall() {
        if (TakeTerminalResize()) TerminalResized();
        if (!term_.TooSmall()) return false;
        while (decoder_.HasKey()) decoder_.PopKey();
        term_.Bell();
        return true;
    }

    void SettleEsc() {
        if (decoder_.Pending() && decoder_.MsToSettle(MonotonicMs()) == 0) {
            decoder_.Settle(MonotonicMs());
            if (decoder_.TakeUnmapped() > 0) term_.Bell();
        }
    }

    void TerminalResized() {
        term_.Resized();
        screen.MarkAllDirty();
        if (window_->IsOpen()) window_->TerminalResized();
    }

    // Takes the keys typed into the graphics window while it is open.
    bool WindowKeyWaiting() {
        uint8_t c;
        while (window_->IsOpen() && window_->PollKey(&c)) windowKeys_.push_back(c);
        return !windowKeys_.empty();
    }

    static constexpr int kSliceMs = 5;   // how late a byte may be seen while a window is up

    Terminal term_;
    KeyDecoder decoder_;
    std::unique_ptr<GfxWindow> window_;
    std::deque<uint8_t> windowKeys_;
    std::mt19937 rng_;
    int lastBells_ = 0;
    bool stdinOpen_ = true;
    bool pictureShown_ = false;   // the graphics were drawn on the terminal at the last Present
    bool noticeOverPicture_ = false;   // ... and the terminal was too small for them
};

}  // namespace

std::unique_ptr<Host> MakeRealHost(HostSettings settings, std::string* error) {
    auto host = std::make_unique<RealHost>(std::move(settings));
    if (!host->Start(error)) return nullptr;
    return host;
}

}  // namespace kav
