// The serial device of the OS behind SerialPort. A receiving thread moves bytes from the
// device into the 4096-byte ring, one read for whatever has come (and, within a line, for
// as much of it as its kind usually has); the main loop takes them
// out with ReadByte, which never waits. An eventfd wakes the host's poll() once a report
// line is complete (its carriage return is in) or the line has gone quiet in the middle
// of one, not for every byte: at the receivers' bit rates a byte comes every few
// milliseconds, and waking the whole program for each would cost more than the line.
// Sends wait for CTS and for room in the transmitter, each wait bounded to about half a
// second, as the receiver link expects; Drain waits, bounded the same way, until the
// bytes have left the line, so that the receivers' pauses are pauses at the receiver.
#include "platform/serial_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/serial_ring.h"

namespace kav {
namespace {

constexpr int kHandshakeWaitMs = 500;   // CTS wait, transmitter wait and drain, each
constexpr int kOutQueueRoom = 64;       // bytes the driver may hold before we call it busy
constexpr uint64_t kFarEndSlackUs = 1000;   // a pty's reader picks the bytes up this late
constexpr int kQuietByteTimes = 3;      // a reply that stops this long mid-line is handed on
constexpr uint64_t kMaxGatherUs = 10000;   // bytes gathered before a read, at the most

struct RateRow { int bits; speed_t speed; };
// The rates the receivers' line code knows; anything else runs at the last one.
constexpr RateRow kRates[] = {
    {110, B110}, {150, B150}, {300, B300}, {600, B600}, {1200, B1200},
    {2400, B2400}, {4800, B4800}, {9600, B9600},
};

speed_t SpeedFor(int bits) {
    for (const RateRow& r : kRates)
        if (r.bits == bits) return r.speed;
    return kRates[std::size(kRates) - 1].speed;
}

uint64_t NowUs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count());
}

uint64_t NowMs() { return NowUs() / 1000; }

void SleepUs(uint64_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }

// The time one character takes on the line: start bit, data bits, parity, stop bits.
uint64_t ByteTimeUs(const LineSettings& line) {
    const int parity = (line.parity == 'N' || line.parity == 'n') ? 0 : 1;
    const int bits = 1 + line.dataBits + parity + line.stopBits;
    const int baud = line.baud > 0 ? line.baud : 9600;
    return (static_cast<uint64_t>(bits) * 1'000'000u + static_cast<uint64_t>(baud) - 1) /
           static_cast<uint64_t>(baud);
}

void SetLineParameters(termios& t, const LineSettings& line) {
    cfmakeraw(&t);
    const speed_t s = SpeedFor(line.baud);
    cfsetispeed(&t, s);
    cfsetospeed(&t, s);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= (line.dataBits == 7 ? CS7 : CS8) | CLOCAL | CREAD;
    if (line.parity == 'E' || line.parity == 'e') t.c_cflag |= PARENB;
    if (line.parity == 'O' || line.parity == 'o') t.c_cflag |= PARENB | PARODD;
    if (line.stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // VMIN 1 with O_NONBLOCK: no data gives EAGAIN, so a read of 0 means the line hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

class PosixSerial : public SerialPort {
public:
    PosixSerial(int fd, int wakeFd, int readyFd, const termios& saved, const LineSettings& line)
        : fd_(fd), wakeFd_(wakeFd), readyFd_(readyFd), saved_(saved), byteUs_(ByteTimeUs(line)) {
        reader_ = std::thread([this] { Receive(); });
    }
    ~PosixSerial() override { Close(); }

    int ReadByte() override {
        uint8_t b;
        if (ring_.Pop(b)) return b;
        Rearm();
        return -1;
    }

    bool ByteWaiting() override {
        if (!ring_.Empty()) return true;
        Rearm();
        return false;
    }

    bool SendByte(uint8_t b) override { return SendBytes(std::string_view(reinterpret_cast<const char*>(&b), 1)); }

    // One write for a command's bytes (a receiver command is far shorter than the room
    // the transmitter is waited for); each byte still has its half second at most.
    bool SendBytes(std::string_view bytes) override {
        if (fd_ < 0 || gone_.load()) return false;
        if (!linesRaised_) {
            // DTR and RTS go up with the first send, as on the PC. A pty has no modem
            // lines; the call fails there and does no harm.
            int lines = TIOCM_DTR | TIOCM_RTS;
            ioctl(fd_, TIOCMBIS, &lines);
            linesRaised_ = true;
        }
        if (!WaitFor([this] { return ClearToSend(); })) return false;
        if (!WaitFor([this] { return TransmitterHasRoom(); })) return false;
        uint64_t until = NowMs() + kHandshakeWaitMs;
        while (!bytes.empty()) {
            const ssize_t n = write(fd_, bytes.data(), bytes.size());
            if (n > 0) {
                // The bytes leave after those before them, at the line's rate.
                lineFreeUs_ = std::max(NowUs(), lineFreeUs_) + static_cast<uint64_t>(n) * byteUs_;
                bytes.remove_prefix(static_cast<size_t>(n));
                until = NowMs() + kHandshakeWaitMs;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                gone_.store(true);
                return false;
            }
            const uint64_t now = NowMs();
            if (now >= until) return false;
            pollfd p{fd_, POLLOUT, 0};
            poll(&p, 1, static_cast<int>(until - now));
        }
        return true;
    }

    void Drain() override {
        if (fd_ < 0 || gone_.load()) return;
        const uint64_t until = NowUs() + kHandshakeWaitMs * 1000u;
        // A pty (and a USB adapter that keeps no count) cannot say when its bytes are
        // out: their wire time can. The far end of a pty reads a little after we write.
        const uint64_t wireDone = std::min(lineFreeUs_ + kFarEndSlackUs, until);
        if (const uint64_t now = NowUs(); wireDone > now) SleepUs(wireDone - now);
        // A UART that still holds bytes in its queue or shift register is waited out.
        while (TransmitterBusy() && !gone_.load()) {
            const uint64_t now = NowUs();
            if (now >= until) return;
            SleepUs(std::min(byteUs_, until - now));
        }
    }

    void Close() override {
        if (fd_ < 0) return;
        stop_.store(true);
        const uint64_t one = 1;
        (void)!write(wakeFd_, &one, sizeof one);
        if (reader_.joinable()) reader_.join();
        if (!gone_.load()) tcsetattr(fd_, TCSANOW, &saved_);
        close(fd_);
        close(wakeFd_);
        close(readyFd_);
        fd_ = wakeFd_ = readyFd_ = -1;
    }

    int PollFd() const override { return readyFd_; }

private:
    // The consumer found the ring empty: clear the ready signal (only when it was given,
    // so an idle loop makes no reads that find nothing), then look again, so a byte that
    // arrived in between keeps the signal set and no wake-up is lost.
    void Rearm() {
        if (readyFd_ < 0 || !signalled_.load()) return;
        uint64_t count;
        // A failed read means the producer has flagged but not yet written: the flag
        // stays, and the next look clears what it writes.
        if (read(readyFd_, &count, sizeof count) == sizeof count) signalled_.store(false);
        if (!ring_.Empty()) Signal();
    }

    void Signal() {
        if (signalled_.exchange(true)) return;   // already readable
        const uint64_t one = 1;
        (void)!write(readyFd_, &one, sizeof one);
    }

    bool TransmitterBusy() {
        int queued = 0;
        if (ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0) return true;
        unsigned int lsr = 0;   // a real UART also tells when its shift register is empty
        if (ioctl(fd_, TIOCSERGETLSR, &lsr) == 0) return (lsr & TIOCSER_TEMT) == 0;
        return false;
    }

    bool ClearToSend() {
        if (noModemLines_) return true;
        int lines = 0;
        if (ioctl(fd_, TIOCMGET, &lines) < 0) {
            // No modem lines (a pty): nothing to wait for, and no need to ask again.
            noModemLines_ = errno == ENOTTY || errno == EINVAL;
            return true;
        }
        return (lines & TIOCM_CTS) != 0;
    }

    bool TransmitterHasRoom() {
        int queued = 0;
        if (ioctl(fd_, TIOCOUTQ, &queued) < 0) return true;
        return queued < kOutQueueRoom;
    }

    template <class Ready>
    bool WaitFor(Ready ready) {
        const uint64_t until = NowMs() + kHandshakeWaitMs;
        while (!ready()) {
            if (gone_.load() || NowMs() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void Receive() {
        uint8_t buf[512];
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // Bytes of a line whose carriage return has not come are in the ring, unsignalled.
        bool partLine = false;
        uint8_t lineStart = 0;          // the first byte of the line coming in
        size_t lineLength = 0;          // its bytes so far
        uint16_t usualLength[256] = {}; // the length of the last line by its first byte
        const int quietMs = static_cast<int>((kQuietByteTimes * byteUs_ + 999) / 1000);
        while (!stop_.load()) {
            fds[0].revents = fds[1].revents = 0;
            const int r = poll(fds, 2, partLine ? quietMs : -1);
            if (r < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[1].revents) break;
            if (r == 0) {
                // The line went quiet in the middle of a line (a cut reply, noise): the
                // program gets what there is.
                partLine = false;
                Signal();
                continue;
            }
            if (!fds[0].revents) continue;
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n > 0) {
                bool lineEnd = false;
                for (ssize_t i = 0; i < n; ++i) {
                    ring_.Push(buf[i]);
                    if (lineLength == 0) lineStart = buf[i];
                    ++lineLength;
                    if (buf[i] == 13) {
                        usualLength[lineStart] = static_cast<uint16_t>(std::min<size_t>(lineLength, 0xFFFF));
                        lineLength = 0;
                        lineEnd = true;
                    }
                }
                partLine = lineLength > 0;
                if (lineEnd || ring_.Size() >= ByteRing::kCapacity / 2) Signal();
                // At the line's rate the rest of a line comes a byte at a time. Lines of
                // one kind (the same first byte) have one length, so the rest of this one
                // is slept through in one go rather than woken for byte by byte.
                if (partLine) {
                    const size_t usual = usualLength[lineStart];
                    const uint64_t rest = usual > lineLength ? usual - lineLength : 1;
                    SleepUs(std::min<uint64_t>(rest * byteUs_, kMaxGatherUs));
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            const bool hungUp = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !hungUp) continue;
            // End of file, EIO or a hang-up: the device is gone (pty closed, adapter
            // unplugged). Stop reading rather than spin on a dead descriptor.
            gone_.store(true);
            break;
        }
    }

    int fd_, wakeFd_, readyFd_;
    termios saved_;
    ByteRing ring_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> gone_{false};
    std::atomic<bool> signalled_{false};   // the ready signal is (being) given
    bool linesRaised_ = false;
    bool noModemLines_ = false;
    const uint64_t byteUs_;       // one character's time on the line
    uint64_t lineFreeUs_ = 0;     // when the last byte written will have left the line
};

std::string OpenError(const std::string& device, int err) {
    std::string text = device + ": " + std::strerror(err);
    if (err == EACCES || err == EPERM) text += " - is the user in the dialout group?";
    return text;
}

}  // namespace

std::unique_ptr<SerialPort> OpenPosixSerial(const std::string& device, const LineSettings& line,
                                            std::string* error) {
    auto fail = [&](int err, int fd) -> std::unique_ptr<SerialPort> {
        if (fd >= 0) close(fd);
        if (error) *error = OpenError(device, err);
        return nullptr;
    };
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno, -1);
    termios saved{};
    if (tcgetattr(fd, &saved) < 0) return fail(errno, fd);   // not a serial line at all
    termios t = saved;
    SetLineParameters(t, line);
    if (tcsetattr(fd, TCSANOW, &t) < 0) return fail(errno, fd);
    tcflush(fd, TCIOFLUSH);
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) return fail(errno, fd);
    const int readyFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (readyFd < 0) {
        const int err = errno;
        close(wakeFd);
        return fail(err, fd);
    }
    return std::make_unique<PosixSerial>(fd, wakeFd, readyFd, saved, line);
}

}  // namespace kav
