// kav-rxsim: a simulated JRC NRD-535 or NRD-525 on a pseudo-terminal. It prints the
// device to give KAV as its serial port and answers KAV's commands until it is killed
// or its standard input closes.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "rxsim/receiver.h"

namespace {

// Upper bound for the bytes main holds while nobody reads the slave side. Past it, due bytes are
// still taken from the receiver but dropped, so memory stays bounded.
constexpr size_t kMaxUnwritten = 65536;

const char kUsage[] =
    "Usage: kav-rxsim [options]\n"
    "A simulated JRC receiver on a pseudo-terminal for KAV. Prints the device path, then\n"
    "answers the receiver's commands until killed or until standard input closes.\n"
    "\n"
    "  --type 535|525     receiver type (default 535)\n"
    "  --link PATH        also make PATH a symbolic link to the device\n"
    "  --no-version       never answer \"?\" (an NRD-535 with an older ROM)\n"
    "  --no-narrow        no narrow filter fitted\n"
    "  --silent           answer nothing at all\n"
    "  --garbage RATE     chance (0..1) of a noise byte before each byte sent\n"
    "  --line-speed       bytes take as long as at the receiver's bit rate, both ways\n"
    "  --trace FILE       write every command received, with a time stamp\n"
    "  --trace-spans FILE write every command with the microseconds its first byte began\n"
    "                     and its last byte ended to come in (for timing at the receiver)\n"
    "  --band FILE        stations, one \"freq strength width name\" per line\n"
    "                     (strength on the S-meter scale 0..255, lower is stronger;\n"
    "                     width in kHz either side)\n"
    "  --seed N           seed of the S-meter noise and the garbage\n"
    "  --squelch LEVEL    readings below LEVEL open the squelch (default 150)\n"
    "  --help             this text\n";

// The opt part goes to the Receiver's constructor; the paths stay with main, which takes an empty
// one to mean the option was not given.
struct Args {
    rxsim::Options opt;
    std::string link, trace, spans, band;
};

// Because it never returns, callers can test for an error and carry on without an else branch.
// Exit status is 2.
[[noreturn]] void Fail(const std::string& text) {
    std::fprintf(stderr, "kav-rxsim: %s\n", text.c_str());
    std::exit(2);
}

// The whole string must be a number: "0.5x" fails because end stops at the x, and "" fails because
// end never leaves s. errno is cleared first since strtod sets it only on error.
bool ParseNumber(const char* s, double& v) {
    char* end = nullptr;
    errno = 0;
    v = std::strtod(s, &end);
    return errno == 0 && end != s && *end == '\0';
}

Args ParseArgs(int argc, char** argv) {
    Args a;
    // The program can run indefinitely, so a trace kept in memory would keep growing; main writes
    // commands out through onCommand instead.
    a.opt.keepTrace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference and steps it, so the loop does not take the value for the next
        // option. Each branch must therefore call it just once.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) Fail(arg + " needs a value (see --help)");
            return argv[++i];
        };
        double v = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--type") {
            const std::string t = value();
            if (t != "535" && t != "525") Fail("--type must be 535 or 525");
            a.opt.type = std::stoi(t);
        } else if (arg == "--link") {
            a.link = value();
        } else if (arg == "--no-version") {
            a.opt.answersVersion = false;
        } else if (arg == "--no-narrow") {
            a.opt.narrowFilter = false;
        } else if (arg == "--silent") {
            a.opt.silent = true;
        } else if (arg == "--garbage") {
            if (!ParseNumber(value(), v) || v < 0 || v > 1) Fail("--garbage takes a rate 0..1");
            a.opt.garbage = v;
        } else if (arg == "--line-speed") {
            a.opt.lineSpeed = true;
            a.opt.paceInput = true;
        } else if (arg == "--trace") {
            a.trace = value();
        } else if (arg == "--trace-spans") {
            a.spans = value();
        } else if (arg == "--band") {
            a.band = value();
        } else if (arg == "--seed") {
            if (!ParseNumber(value(), v) || v < 0) Fail("--seed takes a whole number");
            a.opt.seed = static_cast<uint64_t>(v);
        } else if (arg == "--squelch") {
            // 256 is allowed because the meter scale ends at 255: with it every reading on the
            // scale lies below the level, with 0 none does.
            if (!ParseNumber(value(), v) || v < 0 || v > 256) Fail("--squelch takes 0..256");
            a.opt.squelchLevel = static_cast<int>(v);
        } else {
            Fail("unknown option " + arg + " (see --help)");
        }
    }
    return a;
}

// A steady clock, so setting the system time cannot move reply times. Its zero point is arbitrary;
// main uses differences from its own start.
uint64_t MonotonicUs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Printable form of a command for the trace file.
std::string Printable(const std::string& s) {
    std::string out;
    // The unsigned type matters: a byte of 0x80 or more held in a signed char would be negative,
    // fail the range test wrongly formatted, and print as more than two hex digits. "H1" with a
    // carriage return becomes "H1<0D>".
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        }
    }
    return out;
}

// Standard input is watched only when it can close: a pipe, a socket or a terminal.
// Started in the background with /dev/null or a file as input, the program runs until
// it is killed.
bool StdinCanClose() {
    struct stat in{}, null{};
    if (fstat(STDIN_FILENO, &in) < 0) return false;
    if (S_ISFIFO(in.st_mode) || S_ISSOCK(in.st_mode)) return true;
    if (!S_ISCHR(in.st_mode)) return false;
    // /dev/null is a character device just as a terminal is, so only the device number tells them
    // apart.
    return !(stat("/dev/null", &null) == 0 && in.st_rdev == null.st_rdev);
}

void MakeLink(const std::string& link, const std::string& device) {
    struct stat st{};
    // lstat looks at the link itself, so a link left behind whose device is gone is still found
    // and replaced; symlink would fail on an existing name. Anything other than a link is left
    // alone.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) Fail(link + ": exists and is not a symbolic link");
        unlink(link.c_str());
    }
    if (symlink(device.c_str(), link.c_str()) < 0)
        Fail(link + ": " + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
    Args args = ParseArgs(argc, argv);
    // Must come before the Receiver is built, as it gets its copy of the options then. A bad band
    // file also ends the program before a device or link exists.
    if (!args.band.empty()) {
        std::string error;
        if (!rxsim::LoadBandFile(args.band, args.opt.band, &error)) Fail(error);
    }

    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) < 0)
        Fail(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
    // The slave stays open here as well, so the line survives KAV closing and reopening
    // it; raw mode keeps the terminal driver from touching the receiver's bytes.
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    // This only records the rate in the terminal settings; a pseudo-terminal does not slow bytes
    // down. Pacing comes from the due times the Receiver gives them.
    cfsetspeed(&t, args.opt.type == 525 ? B1200 : B4800);
    tcsetattr(slave, TCSANOW, &t);
    // Without O_NONBLOCK, a write to a full line would stall the loop, and signals and closing
    // input would go unnoticed.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    const char* name = ptsname(master);
    if (!name) Fail(std::string("no device name for the pseudo-terminal: ") + std::strerror(errno));
    // Copied because ptsname returns a static buffer that a later call may overwrite.
    const std::string device = name;
    if (!args.link.empty()) MakeLink(args.link, device);

    FILE* trace = nullptr;
    if (!args.trace.empty()) {
        trace = std::fopen(args.trace.c_str(), "a");
        if (!trace) Fail(args.trace + ": " + std::strerror(errno));
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // The signals must be blocked for signalfd to receive them; otherwise their default action
    // would end the process before the link is removed.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int sigFd = signalfd(-1, &signals, SFD_CLOEXEC);
    signal(SIGPIPE, SIG_IGN);

    FILE* spans = nullptr;
    if (!args.spans.empty()) {
        spans = std::fopen(args.spans.c_str(), "a");
        if (!spans) Fail(args.spans + ": " + std::strerror(errno));
    }

    // Time zero for the receiver and both trace files. Every time passed to rx has to be measured
    // from here.
    const uint64_t start = MonotonicUs();
    rxsim::Receiver rx(args.opt);
    if (trace || spans) {
        // Holds trace and spans by reference, so both files stay open until the loop has ended.
        // Flushing after each command lets the files be followed live and keeps them complete if
        // the process is killed.
        rx.onCommand = [&](const rxsim::TraceEntry& e) {
            if (trace) {
                std::fprintf(trace, "%10.3f %s%s\n", static_cast<double>(e.ms) / 1000.0,
                             Printable(e.text).c_str(), e.taken ? "" : "   (not taken)");
                std::fflush(trace);
            }
            if (spans) {
                std::fprintf(spans, "%llu %llu %s\n", static_cast<unsigned long long>(e.startUs),
                             static_cast<unsigned long long>(e.endUs), Printable(e.text).c_str());
                std::fflush(spans);
            }
        };
    }

    // Printed once the link, raw mode and signals are set up, so a script may open the device as
    // soon as it reads the line. The flush is needed because stdout is fully buffered on a pipe.
    std::printf("%s\n", device.c_str());
    std::fflush(stdout);

    const bool watchStdin = StdinCanClose();
    std::string unwritten;
    bool quit = false;
    while (!quit) {
        const uint64_t now = MonotonicUs() - start;
        for (int b; (b = rx.ReadOutputUs(now)) >= 0;)
            if (unwritten.size() < kMaxUnwritten) unwritten.push_back(static_cast<char>(b));
        while (!unwritten.empty()) {
            const ssize_t n = write(master, unwritten.data(), unwritten.size());
            if (n <= 0) break;   // the slave's buffer is full: wait for room
            // A write may take only part of the bytes; the rest stay at the front, ahead of later
            // replies.
            unwritten.erase(0, static_cast<size_t>(n));
        }

        // POLLOUT is requested only with bytes left to write, since an idle line is nearly always
        // writable and ppoll would return at once, over and over. A descriptor of -1 is ignored by
        // ppoll.
        pollfd fds[3] = {
            {master, static_cast<short>(POLLIN | (unwritten.empty() ? 0 : POLLOUT)), 0},
            {sigFd, POLLIN, 0},
            {watchStdin ? STDIN_FILENO : -1, POLLIN, 0},
        };
        // Woken to the microsecond when the next byte is due, so that line-speed timing
        // is not rounded up to whole milliseconds at every byte.
        timespec timeout{60, 0};
        const uint64_t next = rx.NextEventUs(now);
        if (next != std::numeric_limits<uint64_t>::max()) {
            // At 4800 bit/s a byte of ten bits takes 2083 us, giving a timeout of 0 s and 2083000
            // ns. Longer waits are cut to 60 s and simply worked out again.
            const uint64_t wait = std::min<uint64_t>(next - now, 60'000'000);
            timeout = {static_cast<time_t>(wait / 1'000'000), static_cast<long>(wait % 1'000'000) * 1000};
        }
        // After EINTR the revents fields are still zero from their initialisation, so the checks
        // below do nothing and the loop goes round.
        if (ppoll(fds, 3, &timeout, nullptr) < 0 && errno != EINTR) Fail(std::strerror(errno));

        if (fds[1].revents) quit = true;
        if (fds[2].revents) {
            char buf[256];
            // Input is read and thrown away; only its end or an error stops the program.
            if (read(STDIN_FILENO, buf, sizeof buf) <= 0) quit = true;
        }
        if (fds[0].revents & POLLIN) {
            char buf[512];
            const ssize_t n = read(master, buf, sizeof buf);
            // The clock is read again because ppoll may have slept for up to a minute; with the
            // older value, commands would be stamped too early.
            if (n > 0) rx.FeedUs(std::string_view(buf, static_cast<size_t>(n)), MonotonicUs() - start);
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // We hold the slave open, so this should not happen; never spin on it.
            poll(nullptr, 0, 50);
        }
    }

    // Reached after a signal or the end of standard input, so no link is left pointing to a device
    // that is about to vanish.
    if (!args.link.empty()) unlink(args.link.c_str());
    if (trace) std::fclose(trace);
    if (spans) std::fclose(spans);
    close(slave);
    close(master);
    return 0;
}
