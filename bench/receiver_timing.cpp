// The pauses the receivers need, measured where they matter: at the receiver. The real
// program's receiver commands (T on a log entry, a mode key, a bandwidth key, a channel
// write, a frequency step) go through the serial device of the OS to kav-rxsim
// --line-speed on a pseudo-terminal, which paces every byte at the receiver's bit rate
// and notes when each command's first byte began and its last byte ended to come in.
// For each command after a pause the program asked for, the silence at the receiver
// before it is set against that pause. Goals: the shortest silence / pause at least
// 1.00, and no silence more than 5 ms longer than its pause.
//
//   build/receiver_timing [path of kav-rxsim]     (default: next to this program)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kav.h"
#include "platform/serial_posix.h"
#include "receiver/receiver.h"
#include "scan/scan.h"

namespace kav {
namespace {

uint64_t WallMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The device, counting the commands sent (each goes out as one send).
class CountingPort : public SerialPort {
public:
    explicit CountingPort(std::unique_ptr<SerialPort> p) : p_(std::move(p)) {}
    int ReadByte() override { return p_->ReadByte(); }
    bool ByteWaiting() override { return p_->ByteWaiting(); }
    bool SendByte(uint8_t b) override {
        ++sent;
        return p_->SendByte(b);
    }
    bool SendBytes(std::string_view bytes) override {
        ++sent;
        return p_->SendBytes(bytes);
    }
    void Drain() override { p_->Drain(); }
    void Close() override { p_->Close(); }
    int PollFd() const override { return p_->PollFd(); }
    int sent = 0;

private:
    std::unique_ptr<SerialPort> p_;
};

// The real clock and the OS serial device, without a terminal; every pause asked for is
// noted with the number of commands sent before it.
class BenchHost : public Host {
public:
    using Host::Host;
    bool TypedKeyWaiting() override { return false; }
    uint8_t NextTypedKey() override { return 27; }
    void Present() override {}
    DateTime Now() override { return {}; }
    uint64_t Millis() override { return WallMs(); }
    void Delay(int ms) override {
        if (ms <= 0) return;
        if (SerialPort* p = Watched()) p->Drain();   // as the real host: a pause at the far end
        if (port) pauses.push_back({port->sent, ms});
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void WaitEvent(int timeoutMs) override {
        SerialPort* p = Watched();
        if (p && p->ByteWaiting()) return;
        pollfd fd{p ? p->PollFd() : -1, POLLIN, 0};
        poll(&fd, 1, std::max(timeoutMs, 0));
    }
    std::unique_ptr<SerialPort> OpenSerial(int, const LineSettings& line, std::string* error) override {
        auto p = OpenPosixSerial(settings.com1, line, error);
        if (!p) return p;
        auto counted = std::make_unique<CountingPort>(std::move(p));
        port = counted.get();
        return counted;
    }
    int Random(int n) override { return n > 0 ? std::rand() % n : 0; }

    struct Pause { int afterCommands; int ms; };
    std::vector<Pause> pauses;
    CountingPort* port = nullptr;
};

pid_t StartSim(const std::string& rxsim, int type, const std::string& link, const std::string& spans) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "r", stdin);
        freopen("/dev/null", "w", stdout);
        const std::string t = std::to_string(type);
        execl(rxsim.c_str(), rxsim.c_str(), "--type", t.c_str(), "--line-speed", "--link",
              link.c_str(), "--trace-spans", spans.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 100 && !std::filesystem::exists(link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return pid;
}

struct Span { uint64_t startUs, endUs; std::string text; };

std::vector<Span> ReadSpans(const std::string& path) {
    std::vector<Span> v;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        Span s;
        if (f >> s.startUs >> s.endUs >> s.text) v.push_back(s);
    }
    return v;
}

// Takes what the receiver still says until the line has been quiet for a while.
void DrainUntilQuiet(Kav& k) {
    uint8_t b;
    while (WaitForByte(k, 150))
        while (ReadByte(k, b)) {
        }
}

int Run(const std::string& rxsim, int type) {
    const std::string dir = std::filesystem::temp_directory_path() / ("kav-rxbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string link = dir + "/tty", spans = dir + "/spans.txt";
    const pid_t sim = StartSim(rxsim, type, link, spans);
    HostSettings s;
    s.dataDir = dir;
    s.com1 = link;
    BenchHost host(s);
    Kav k(host);
    k.config.port = k.config.port2 = 1;
    k.config.type = k.config.type2 = type;
    int status = 0;
    if (!OpenLink(k)) {
        std::fprintf(stderr, "cannot open the simulator's line: %s\n", k.link.portError.c_str());
        kill(sim, SIGTERM);
        waitpid(sim, &status, 0);
        return 1;
    }
    DrainAndGreet(k);
    ProbeVersion(k);
    DrainUntilQuiet(k);
    // A radio delay that makes every pause of the command set count.
    k.db.radioDelay = 150;
    host.pauses.clear();
    const int first = host.port->sent;

    LogEntry e;
    e.mode = 3;
    e.bw = 1;
    e.agc = 0;
    e.comment = "B/P=3100/+0250 ";
    for (int i = 0; i < 3; ++i) {
        e.frequency = 2390 + i * 5;
        TuneToEntry(k, e);
    }
    SetModeCommand(k, 2);
    SetBandwidthCommand(k, 1);
    ProgramChannel(k, 5, 0, 2, 4, 9580, 1);
    k.rx.frequency = 9580;
    k.rx.mode = 4;
    k.db.cat.stepIncrement = 5.0;
    StepFrequency(k, true);
    const int sent = host.port->sent;
    DrainUntilQuiet(k);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the last command comes in
    ClosePort(k);
    kill(sim, SIGTERM);
    waitpid(sim, &status, 0);

    const std::vector<Span> trace = ReadSpans(spans);
    std::filesystem::remove_all(dir);
    if (static_cast<int>(trace.size()) < sent) {
        std::fprintf(stderr, "NRD-%d: the simulator noted %zu commands of %d\n", type, trace.size(), sent);
        return 1;
    }
    double shortest = 1e9, longestExcess = -1e9;
    std::string shortestAt, excessAt;
    int measured = 0;
    for (int i = first + 1; i < sent; ++i) {
        int pause = 0;
        for (const auto& p : host.pauses)
            if (p.afterCommands == i) pause += p.ms;
        if (pause == 0) continue;
        const Span& before = trace[static_cast<size_t>(i - 1)];
        const Span& cmd = trace[static_cast<size_t>(i)];
        const double silence = (static_cast<double>(cmd.startUs) - static_cast<double>(before.endUs)) / 1000.0;
        ++measured;
        const std::string where = before.text + " -> " + cmd.text;
        if (silence / pause < shortest) {
            shortest = silence / pause;
            shortestAt = where + " (" + std::to_string(silence).substr(0, 6) + " of " + std::to_string(pause) + " ms)";
        }
        if (silence - pause > longestExcess) {
            longestExcess = silence - pause;
            excessAt = where;
        }
    }
    const int bitRate = type == 535 ? 4800 : 1200;
    std::printf("NRD-%d at %d bit/s, radio delay 150 ms (kav-rxsim --line-speed on a pty): %d pauses\n",
                type, bitRate, measured);
    std::printf("  shortest silence / pause at the receiver: %.3f (goal: at least 1.00) at %s\n", shortest,
                shortestAt.c_str());
    std::printf("  longest silence beyond its pause:         %.1f ms (goal: at most 5 ms) at %s\n",
                longestExcess, excessAt.c_str());
    return shortest >= 1.0 && longestExcess <= 5.0 ? 0 : 1;
}

}  // namespace
}  // namespace kav

int main(int argc, char** argv) {
    std::string rxsim = argc > 1 ? argv[1]
                                 : (std::filesystem::canonical("/proc/self/exe").parent_path() / "kav-rxsim").string();
    if (!std::filesystem::exists(rxsim)) {
        std::fprintf(stderr, "no kav-rxsim at %s\n", rxsim.c_str());
        return 1;
    }
    int rc = kav::Run(rxsim, 535);
    rc |= kav::Run(rxsim, 525);
    return rc;
}
