// How fast S(can walks marked entries when nothing is on the air: 50 marked entries
// against kav-rxsim --line-speed on a pseudo-terminal, in real time, for about 12 s.
// kav-rxsim paces the bytes both ways at 4800 bit/s, so the rate the line allows comes
// from every byte of an entry at that rate, one query at a time: the channel command,
// the pause after it (2 x the radio delay), then ten readings, each an "M" query and its
// "Mnnn" reply, the next query only after the reply. The ratio of the measured rate to
// that should be at least 0.95; the exit code is 1 when it is not.
//
// The program's own share is printed too: from a reply being taken to the next query.
//
//   build/scan_rate [path/to/kav-rxsim] [seconds]     (configure with -DKAV_BENCH=ON)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/serial_posix.h"
#include "receiver/receiver.h"
#include "scan/scan.h"
#include "screen/screen.h"

extern char** environ;

namespace kav {
namespace {

constexpr int kEntries = 50;
constexpr double kBitRate = 4800.0;
constexpr double kMsPerByte = 10.0 * 1000.0 / kBitRate;   // 8N1: ten bits a byte

uint64_t MonotonicMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t MonotonicUs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// A serial port that notes when each "M" query goes out and when each reply's carriage
// return is taken, to split a reading into the line's part and the program's part.
class TimedPort : public SerialPort {
public:
    explicit TimedPort(std::unique_ptr<SerialPort> p) : p_(std::move(p)) {}
    int ReadByte() override {
        const int b = p_->ReadByte();
        if (b == '\r' && awaiting_) {
            lineUs_ += MonotonicUs() - sentAt_;
            ++replies_;
            awaiting_ = false;
            repliedAt_ = MonotonicUs();
        }
        return b;
    }
    bool ByteWaiting() override { return p_->ByteWaiting(); }
    bool SendByte(uint8_t b) override {
        if (b == 'M') NoteQuery();
        return p_->SendByte(b);
    }
    void NoteQuery() {
        const uint64_t now = MonotonicUs();
        if (repliedAt_ && !awaiting_) {
            programUs_ += now - repliedAt_;
            ++gaps_;
        }
        sentAt_ = now;
        awaiting_ = true;
    }
    bool SendBytes(std::string_view bytes) override {
        if (!bytes.empty() && bytes[0] == 'M') NoteQuery();
        return p_->SendBytes(bytes);
    }
    void Drain() override { p_->Drain(); }
    void Close() override { p_->Close(); }
    int PollFd() const override { return p_->PollFd(); }

    double LineMs() const { return replies_ ? lineUs_ / 1000.0 / replies_ : 0; }
    double ProgramMs() const { return gaps_ ? programUs_ / 1000.0 / gaps_ : 0; }

private:
    std::unique_ptr<SerialPort> p_;
    uint64_t sentAt_ = 0, repliedAt_ = 0, lineUs_ = 0, programUs_ = 0;
    int replies_ = 0, gaps_ = 0;
    bool awaiting_ = false;
};

// A host on the wall clock with a real serial device and no terminal: no key is waiting
// until the measuring time is over, then "q" ends the scan.
class BenchHost : public Host {
public:
    explicit BenchHost(HostSettings s) : Host(std::move(s)) {}
    uint64_t stopAt = UINT64_MAX;

    // One "q" when the time is up.
    bool TypedKeyWaiting() override { return !keyTaken_ && MonotonicMs() >= stopAt; }
    uint8_t NextTypedKey() override {
        keyTaken_ = true;
        return 'q';
    }
    void Present() override {}
    DateTime Now() override {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(MonotonicMs() % 1000)};
    }
    uint64_t Millis() override { return MonotonicMs(); }
    void Delay(int ms) override {
        if (ms <= 0) return;
        if (SerialPort* p = Watched()) p->Drain();   // as the real host: a pause at the far end
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void WaitEvent(int timeoutMs) override {
        const uint64_t now = MonotonicMs();
        if (KeyWaiting()) return;
        SerialPort* port = Watched();
        if (port && port->ByteWaiting()) return;
        uint64_t until = now + static_cast<uint64_t>(std::max(timeoutMs, 0));
        until = std::min(until, stopAt);
        pollfd fd{port ? port->PollFd() : -1, POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(until > now ? until - now : 0));
    }
    std::unique_ptr<SerialPort> OpenSerial(int, const LineSettings& line, std::string* error) override {
        auto p = OpenPosixSerial(settings.com1, line, error);
        if (!p) return p;
        auto timed = std::make_unique<TimedPort>(std::move(p));
        timed_ = timed.get();
        return timed;
    }
    // Valid until the port is closed.
    double LineMs() const { return timed_ ? timed_->LineMs() : 0; }
    double ProgramMs() const { return timed_ ? timed_->ProgramMs() : 0; }
    int Random(int n) override { return n > 0 ? static_cast<int>(rng_() % static_cast<unsigned>(n)) : 0; }

private:
    bool keyTaken_ = false;
    TimedPort* timed_ = nullptr;
    std::mt19937 rng_{7};
};

struct Simulator {
    pid_t pid = -1;
    std::string device;
    ~Simulator() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool StartSimulator(const std::string& exe, const std::string& band, const std::string& trace,
                    Simulator& sim) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args = {exe, "--type", "535", "--line-speed", "--band", band, "--trace", trace};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&sim.pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        sim.pid = -1;
        return false;
    }
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') sim.device.push_back(c);
    close(out[0]);
    return !sim.device.empty();
}

std::string Dirname(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

int Run(int argc, char** argv) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string here = n > 0 ? Dirname(std::string(self, static_cast<size_t>(n))) : ".";
    const std::string exe = argc > 1 ? argv[1] : here + "/kav-rxsim";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 12;

    char tmpl[] = "/tmp/kav-scanrate-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string band = dir + "/empty.band", trace = dir + "/trace.txt";
    std::ofstream(band) << "# nothing on the air\n";

    Simulator sim;
    if (!StartSimulator(exe, band, trace, sim)) {
        std::fprintf(stderr, "scan_rate: cannot start %s\n", exe.c_str());
        return 2;
    }

    HostSettings hs;
    hs.dataDir = dir;
    hs.com1 = sim.device;
    BenchHost host(hs);
    Kav k(host);
    k.config.port = k.config.port2 = 1;
    k.config.type = k.config.type2 = 535;
    k.db.cat.measureStatistics = 0;
    k.db.cat.logs[0].name = "BENCH";
    k.db.cat.logsInUse = 1;
    OpenLogData(k, 1);
    for (int r = 1; r <= kEntries; ++r) {
        LogEntry e;
        e.date = "261222";
        e.start = "0000";
        e.end = "2359";
        e.frequency = 3000.0 + 100.0 * r;
        e.stationId = "Station " + std::to_string(r);
        e.mode = 4;
        e.agc = 1;
        WriteLogEntry(k, e, r);
    }
    CloseLogData(k);
    k.db.cat.logs[0].count = kEntries;
    ActivateLog(k, 1);
    for (int r = 1; r <= kEntries; ++r) SetMarked(k, r, true);

    if (!OpenLink(k)) {
        std::fprintf(stderr, "scan_rate: %s\n", k.link.portError.c_str());
        return 2;
    }
    DrainAndGreet(k);
    ProbeVersion(k);
    ConnectReceiverHooks(k);
    SetUpScreen(k);
    RepaintScreen(k);
    ListWindow(k);
    PaintList(k, 1, true, true);
    k.db.settings.stepMode = kStepScan;
    k.db.settings.scanThreshold = 123;
    const int radioDelay = RadioDelay(k);

    host.stopAt = MonotonicMs() + static_cast<uint64_t>(seconds) * 1000;
    StepCommand(k, true);
    const double kavLineMs = host.LineMs(), kavProgramMs = host.ProgramMs();
    ClosePort(k);

    // The channel commands in the trace: their times give the rate.
    std::ifstream in(trace);
    std::string line;
    std::vector<double> at;
    std::string command;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        double t;
        std::string cmd;
        if (f >> t >> cmd && cmd.rfind("S199", 0) == 0) {
            at.push_back(t);
            command = cmd;
        }
    }
    std::filesystem::remove_all(dir);
    if (at.size() < 3) {
        std::fprintf(stderr, "scan_rate: only %zu entries were scanned\n", at.size());
        return 1;
    }
    const double measured = static_cast<double>(at.size() - 1) / (at.back() - at.front());

    // Each entry: the channel command and its carriage return, then 2 x the radio delay,
    // then ten readings of "M" and its carriage return out and "Mnnn" and its back, one
    // after the other: every byte at the line's rate, nothing overlapping.
    const double commandBytes = static_cast<double>(command.size() + 1);
    const double readingBytes = 2 + 5;
    const double pausesMs = 2.0 * radioDelay;
    const double entryMs = (commandBytes + 10 * readingBytes) * kMsPerByte + pausesMs;
    const double allowed = 1000.0 / entryMs;
    const double ratio = measured / allowed;

    std::printf("S(can over %d marked entries, nothing on the air, NRD-535 at %.0f bit/s, radio delay %d ms\n",
                kEntries, kBitRate, radioDelay);
    std::printf("  entries scanned:                          %zu in %.2f s\n", at.size(), at.back() - at.front());
    std::printf("  measured rate:                            %.2f entries/s\n", measured);
    std::printf("  allowed by the line and the pauses:       %.2f entries/s (%.0f + 10 x %.0f bytes, pauses %.0f ms: %.1f ms an entry)\n",
                allowed, commandBytes, readingBytes, pausesMs, entryMs);
    std::printf("  ratio:                                    %.3f (goal: at least 0.95)\n", ratio);
    // The program's own share: from a reply's carriage return being taken to the next
    // query (the rest of a reading is the line's).
    std::printf("  reply taken to the next query:            %.3f ms in the program\n", kavProgramMs);
    (void)kavLineMs;
    return ratio >= 0.95 ? 0 : 1;
}

}  // namespace
}  // namespace kav

int main(int argc, char** argv) { return kav::Run(argc, argv); }
