// How long a tune to an entry and an S-meter read take against kav-rxsim --line-speed on
// a pseudo-terminal, in wall time, divided by what the line and the receivers need: the
// pauses the command set prescribes plus the wire time of the bytes sent and received at
// the receiver's bit rate (10 bits a byte). Target: at most 1.05.
//
//   build/receiver_timing [path of kav-rxsim]     (default: next to this program)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "kav.h"
#include "platform/serial_posix.h"
#include "receiver/receiver.h"

namespace kav {
namespace {

uint64_t WallMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count()) / 1000;
}

double WallMsExact() {
    return std::chrono::duration<double, std::milli>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The real clock and the OS serial device, without a terminal.
class BenchHost : public Host {
public:
    using Host::Host;
    bool KeyWaiting() override { return false; }
    uint8_t NextKey() override { return 27; }
    void Present() override {}
    DateTime Now() override { return {}; }
    uint64_t Millis() override { return WallMs(); }
    void Delay(int ms) override {
        if (ms <= 0) return;
        if (SerialPort* p = Watched()) p->Drain();   // as the real host: a pause at the far end
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void WaitEvent(int timeoutMs) override {
        SerialPort* p = Watched();
        if (p && p->ByteWaiting()) return;
        pollfd fd{p ? p->PollFd() : -1, POLLIN, 0};
        poll(&fd, 1, std::max(timeoutMs, 0));
    }
    std::unique_ptr<SerialPort> OpenSerial(int, const LineSettings& line, std::string* error) override {
        return OpenPosixSerial(settings.com1, line, error);
    }
    int Random(int n) override { return n > 0 ? std::rand() % n : 0; }
};

double WireMs(int bytes, int bitRate) { return bytes * 10.0 * 1000.0 / bitRate; }

// Bytes on the line for a list of commands with the model's terminator.
int CommandBytes(const ReceiverTraits& t, std::initializer_list<std::string> cmds) {
    int n = 0;
    for (const auto& c : cmds) n += static_cast<int>(c.size() + std::string(t.terminator).size());
    return n;
}

// Takes what the receiver still says until the line has been quiet for a while, so that
// a measurement starts on a silent line.
void DrainUntilQuiet(Kav& k) {
    uint8_t b;
    while (WaitForByte(k, 150))
        while (ReadByte(k, b)) {
        }
}

pid_t StartSim(const std::string& rxsim, int type, const std::string& link) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "r", stdin);
        freopen("/dev/null", "w", stdout);
        const std::string t = std::to_string(type);
        execl(rxsim.c_str(), rxsim.c_str(), "--type", t.c_str(), "--line-speed", "--link",
              link.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 100 && !std::filesystem::exists(link); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return pid;
}

int Run(const std::string& rxsim, int type) {
    const std::string dir = std::filesystem::temp_directory_path() / ("kav-rxbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string link = dir + "/tty";
    const pid_t sim = StartSim(rxsim, type, link);
    HostSettings s;
    s.dataDir = dir;
    s.com1 = link;
    BenchHost host(s);
    Kav k(host);
    k.config.port = 1;
    k.config.type = type;
    k.config.port2 = 1;
    k.config.type2 = type;
    int status = 0;
    if (!OpenLink(k)) {
        std::fprintf(stderr, "cannot open the simulator's line: %s\n", k.link.portError.c_str());
        kill(sim, SIGTERM);
        waitpid(sim, &status, 0);
        return 1;
    }
    const ReceiverTraits& t = *k.link.traits;
    DrainAndGreet(k);
    ProbeVersion(k);
    k.db.radioDelay = type == 535 ? 0 : 150;   // what each receiver's start leaves in force
    DrainUntilQuiet(k);

    LogEntry e;
    e.frequency = 6195;
    e.mode = 4;
    e.bw = 2;
    e.agc = 2;
    e.comment = "B/P=3100/+0250 ";
    // The median of several rounds: the machine is shared, and a round the scheduler
    // held up says nothing about the program.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const int rounds = 9;
    std::vector<double> tunes;
    for (int i = 0; i < rounds; ++i) {
        e.frequency = 6195 + i * 5;
        const double t0 = WallMsExact();
        TuneToEntry(k, e);
        tunes.push_back(WallMsExact() - t0);
        DrainUntilQuiet(k);
    }
    const double tuneMs = median(tunes);
    const int rd = RadioDelay(k);
    double tunePauses = 0;
    int tuneBytes = 0;
    if (type == 535) {
        // RemoteOff, 2 x radio delay after the channel command, 260 ms, RemoteOff.
        tunePauses = rd + 2 * rd + 260 + rd;
        tuneBytes = CommandBytes(t, {"I0", "H1", ChannelCommand(199, 0, 2, 4, 6195, 2), "H0", "H1",
                                     "P+0250", "W3100", "H0", "I1"});
    } else {
        tunePauses = 150 + 150 + rd;   // before D and B, RemoteOff
        tuneBytes = CommandBytes(t, {"I0", "H1", FrequencyCommand(t, 6195), "D4", "B0", "G0", "A0",
                                     "H0", "I1"});
    }
    const double tuneNeed = tunePauses + WireMs(tuneBytes, t.bitRate);

    std::vector<double> meters;
    for (int i = 0; i < 3 * rounds; ++i) {
        const double t0 = WallMsExact();
        ReadSMeter(k, true);
        meters.push_back(WallMsExact() - t0);
        DrainUntilQuiet(k);
    }
    const double meterMs = median(meters);
    // "M" out, "M" and three digits back.
    const double meterNeed = WireMs(CommandBytes(t, {"M"}) + 5, t.bitRate);

    std::printf("NRD-%d at %d bit/s (kav-rxsim --line-speed on a pty; medians)\n", type, t.bitRate);
    std::printf("  TuneToEntry  %7.1f ms / (pauses %.0f + wire %.1f) ms = %.3f\n", tuneMs, tunePauses,
                WireMs(tuneBytes, t.bitRate), tuneMs / tuneNeed);
    std::printf("  ReadSMeter   %7.1f ms / (wire %.1f) ms = %.3f\n", meterMs, meterNeed, meterMs / meterNeed);
    ClosePort(k);
    kill(sim, SIGTERM);
    waitpid(sim, &status, 0);
    std::filesystem::remove_all(dir);
    return 0;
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
