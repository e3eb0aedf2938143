// A stop request (SIGTERM, a hang-up) from every state in which the program waits for a
// key: the whole program on the test host with an NRD-535 on COM1 (the in-process
// simulator) and the sample log, keys that reach the state, the stop raised there. The
// program must leave that state its own way and shut down as Q does, within a second of
// virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "console/console.h"
#include "kav.h"
#include "platform/test_host.h"
#include "shell/config.h"
#include "shell/keys.h"
#include "shell/shell.h"
#include "support/sim_serial.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

fs::path ShippedData() {
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::vector<fs::path> starts = {fs::current_path()};
    if (n > 0) starts.push_back(fs::path(std::string(exe, static_cast<size_t>(n))).parent_path());
    for (fs::path p : starts)
        for (; !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::exists(p / "data" / "SAMPLE.log")) return p / "data";
    return {};
}

bool ScreenHas(const TextScreen& s, const std::string& text) {
    for (int r = 1; r <= kScreenRows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
}

std::string ScreenText(const TextScreen& s) {
    std::string t;
    for (int r = 1; r <= kScreenRows; ++r) t += s.RowText(r) + "\n";
    return t;
}

// Where a case starts from.
enum class Folder {
    Ready,      // the sample log, an NRD-535 on COM1 whose X setting is on
    NoColour,   // as Ready, but the colour question has not been answered yet
    NoConfig,   // as Ready, but no CONFIG.DAT: the first-start dialog
};

struct StopCase {
    const char* state;
    Folder folder;
    std::string keys;
    // After the last key was taken; the stop comes then, or at the first key wait after
    // it, so a state that talks to the receiver first is reached all the same.
    uint64_t stopAfterMs;
    const char* shown;      // on the text screen when the stop comes ("" : graphics)
};

const std::string kDown(1, static_cast<char>(key::Down));
const std::string kCtrlS = "\x13", kCtrlT = "\x14", kCtrlD = "\x04", kAltU = "\x16";
// Two entries marked, for the scans and V.
const std::string kMarkTwo = "\r" + kDown + "\r";
const std::string kSweep = "GS9500\r9520\r5\r\r\r\r0\r";

const StopCase kCases[] = {
    {"main loop", Folder::Ready, "U", 3000, "Active Log:SAMPLE"},
    {"colour question", Folder::NoColour, "", 3000, "To use color"},
    {"first-start port", Folder::NoConfig, "", 3000, "Enter com port number"},
    {"first-start port after Esc", Folder::NoConfig, "\x1b", 3000, "Enter com port number"},
    {"first-start printer line", Folder::NoConfig, "1\r535\r12\r", 3000, "compressed print"},
    {"first-start second radio", Folder::NoConfig, "1\r535\r12\r27 15\r27 18\r", 3000, "2nd NRD radio"},
    {"help facility", Folder::Ready, "H", 3000, "Help: A(ll cmds"},
    {"help section", Folder::Ready, "HA", 3000, "Help for ALL commands"},
    {"search class", Folder::Ready, kCtrlS, 3000, "Search: select class"},
    {"search field", Folder::Ready, kCtrlS + "N", 3000, "Select search field"},
    {"search text", Folder::Ready, kCtrlS + "NI", 3000, "Enter search string"},
    {"search join", Folder::Ready, kCtrlS + "NIBBC\r", 3000, "Hit <SPACE BAR> to start search"},
    {"sort primary", Folder::Ready, "S", 3000, "Sort - Primary field"},
    {"sort secondary", Folder::Ready, "SF", 3000, "Sort - Secondary field"},
    {"journal", Folder::Ready, "J", 3000, "Journal: S(elect"},
    {"journal create", Folder::Ready, "JC", 3000, "Enter new log name"},
    {"journal rename", Folder::Ready, "JR", 3000, "to RENAME"},
    {"journal delete", Folder::Ready, "JD", 3000, "to DELETE"},
    {"journal select", Folder::Ready, "JS", 3000, "to switch to"},
    {"journal import menu", Folder::Ready, "JI", 3000, "Import: A(scii"},
    {"journal import file", Folder::Ready, "JIA", 3000, "Enter filename for Import file"},
    {"journal schedule import", Folder::Ready, "JIO", 3000, "Enter the name for this log"},
    {"journal export", Folder::Ready, "JE", 3000, "Enter filename for Export file"},
    {"journal print", Folder::Ready, "JP", 3000, "optional text for page header"},
    {"journal write", Folder::Ready, "J/W", 3000, "to write to"},
    {"overall settings", Folder::Ready, "O", 3000, "Overall:"},
    {"display filter", Folder::Ready, "OD", 3000, "Display entries:"},
    {"scan statistics", Folder::Ready, "OS", 3000, "Scan statistics:"},
    {"increment field", Folder::Ready, "OI", 3000, "Overall:"},
    {"reconfiguration port", Folder::Ready, "OC", 3000, "Enter com port number"},
    {"reconfiguration GMT hour", Folder::Ready, "OC\r\r", 3000, "Enter the hour only"},
    {"reconfiguration printer line", Folder::Ready, "OC\r\r\r", 3000, "compressed print"},
    {"reconfiguration second radio", Folder::Ready, "OC\r\r\r\r\r", 3000, "2nd NRD radio"},
    {"threshold adjust", Folder::Ready, kCtrlT, 3000, "Scanning threshold adjust"},
    {"step mode", Folder::Ready, "I", 3000, "+ / - Mode select"},
    {"scan of marked entries", Folder::Ready, kMarkTwo + "IS+", 1500, "Scanning: Hit any key"},
    {"signal search", Folder::Ready, "IN+", 700, "Searching: Hit any key"},
    {"V starting channel", Folder::Ready, kMarkTwo + "V", 3000, "starting channel"},
    {"Alt-U starting channel", Folder::Ready, kAltU, 3000, "starting channel"},
    {"frequency entry", Folder::Ready, "F", 3000, ""},
    {"editor", Folder::Ready, "E", 3000, ""},
    {"editor of a new entry", Folder::Ready, "L", 3000, ""},
    {"delete question", Folder::Ready, "D", 3000, "Delete:  Type"},
    {"delete marked question", Folder::Ready, kMarkTwo + kCtrlD, 3000, "Delete ALL MARKED"},
    {"clear tags question", Folder::Ready, "%", 3000, "Clear *ALL* ID tags"},
    {"confirm question", Folder::Ready, "C", 3000, "Confirm:"},
    {"PBS adjust", Folder::Ready, "\\", 3000, "Set PBS"},
    {"switch radios on one line", Folder::Ready, "0", 3000, "Hit <SPACE> to switch radios"},
    {"graphics menu", Folder::Ready, "G", 3000, nullptr},
    {"time plot", Folder::Ready, "GT", 1500, nullptr},
    {"spectral dialog", Folder::Ready, "GS", 3000, "Enter starting frequency"},
    {"spectral sweep", Folder::Ready, kSweep, 2000, nullptr},
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.state; }

class StopTest : public ::testing::TestWithParam<StopCase> {
protected:
    static void SetUpTestSuite() {
        fs::path data = ShippedData();
        ASSERT_FALSE(data.empty()) << "data/SAMPLE.log not found";
        templateDir = new test::TempDir;
        fs::copy_file(data / "SAMPLE.log", templateDir->File("SAMPLE.log"));
        fs::copy_file(data / "SUMMARY.CMD", templateDir->File("SUMMARY.CMD"));
        fs::copy_file(data / "TEMPLATE.TXT", templateDir->File("TEMPLATE.TXT"));
        test::WriteFileBytes(templateDir->File("@MONITOR.DAT"), "C");
        SystemConfig c;
        c.port = 1;
        c.type = 535;
        c.port2 = 1;
        c.type2 = 535;
        c.compressedSeq = "\x1b\x0f";
        c.normalSeq = "\x1b\x12";
        ConfigBytes b = EncodeConfig(c);
        test::WriteFileBytes(templateDir->File("CONFIG.DAT"), std::string(b.begin(), b.end()));
        // The sample log imported through the journal.
        Run(templateDir->path(), "JIASAMPLE\rSAMPLE\rS\rQ", false);
    }
    static void TearDownTestSuite() {
        delete templateDir;
        templateDir = nullptr;
    }

    struct Outcome {
        int code = -1;
        uint64_t endMs = 0, stopMs = 0;
        bool stopRaised = false, unwound = false;
        size_t keysLeft = 0;
        std::string screenAtStop;
        bool windowOpenAtStop = false;
        std::vector<std::string> sent;
    };

    static Outcome Run(const std::string& folder, const std::string& keys, bool stop,
                       uint64_t stopAfterMs = 0) {
        HostSettings hs;
        hs.dataDir = folder;
        TestHost host(hs, {2026, 12, 22, 12, 30, 0, 0});
        host.maxIdleWaits = 50000;
        rxsim::Options o;
        o.type = 535;
        o.lineSpeed = true;   // replies cost virtual time, so a scan's time passes
        rxsim::Receiver sim(o);
        host.serialFactory = [&](int, const LineSettings&) { return MakeSimSerial(sim, host); };
        Outcome out;
        host.onStop = [&] {
            out.stopRaised = true;
            out.screenAtStop = ScreenText(host.screen);
            out.windowOpenAtStop = host.window.IsOpen();
        };
        host.Type(keys);
        if (stop) host.StopAfter(stopAfterMs);
        Kav k(host);
        out.code = RunProgram(k);
        out.endMs = host.Millis();
        out.stopMs = host.stopRaisedAtMs;
        out.unwound = host.StopUnwound();
        out.keysLeft = host.KeysLeft();
        out.sent = sim.Commands();
        return out;
    }

    static test::TempDir* templateDir;
};

test::TempDir* StopTest::templateDir = nullptr;

TEST_P(StopTest, LeavesTheStateAndShutsDownAsQDoes) {
    const StopCase& c = GetParam();
    test::TempDir dir;
    for (const auto& e : fs::directory_iterator(templateDir->path()))
        fs::copy_file(e.path(), fs::path(dir.path()) / e.path().filename());
    if (c.folder == Folder::NoColour) fs::remove(dir.File("@MONITOR.DAT"));
    if (c.folder == Folder::NoConfig) fs::remove(dir.File("CONFIG.DAT"));
    const std::string configBefore = test::ReadFileBytes(dir.File("CONFIG.DAT"));
    // Shut-down must write these afresh.
    fs::remove(dir.File("RECCNT.DAT"));
    fs::remove(dir.File("RECSTAT.DAT"));
    const auto loglistBefore = fs::last_write_time(dir.File("LOGLIST.DAT"));

    Outcome out = Run(dir.path(), c.keys, true, c.stopAfterMs);

    ASSERT_TRUE(out.stopRaised) << "the keys never led to a key wait";
    EXPECT_EQ(out.keysLeft, 0u);
    if (c.shown == nullptr) {
        EXPECT_TRUE(out.windowOpenAtStop) << out.screenAtStop;
    } else if (*c.shown) {
        EXPECT_NE(out.screenAtStop.find(c.shown), std::string::npos) << out.screenAtStop;
    }
    EXPECT_EQ(out.code, 0);
    EXPECT_LE(out.endMs - out.stopMs, 1000u);
    EXPECT_FALSE(out.unwound) << "a loop read on past the stop";

    EXPECT_EQ(test::ReadFileBytes(dir.File("RECCNT.DAT")).size(), 168u);
    EXPECT_EQ(test::ReadFileBytes(dir.File("RECSTAT.DAT")).size(), 18u);
    EXPECT_GT(fs::last_write_time(dir.File("LOGLIST.DAT")), loglistBefore);
    // Nothing of a set-up dialog that was cut short reaches the disk.
    if (c.folder == Folder::NoConfig) {
        EXPECT_FALSE(fs::exists(dir.File("CONFIG.DAT")));
    } else {
        EXPECT_EQ(test::ReadFileBytes(dir.File("CONFIG.DAT")), configBefore);
    }
    if (c.folder == Folder::NoColour) {
        EXPECT_FALSE(fs::exists(dir.File("@MONITOR.DAT")));
    }

    // With the receiver connected: "I0", then the X setting given back, last of all. A
    // stop before the link came up (the colour question) probes nothing: X stays as it
    // was, and "I0" is the last word.
    if (c.folder != Folder::NoConfig) {
        const bool xSwitchedOff = std::find(out.sent.begin(), out.sent.end(), "X0") != out.sent.end();
        EXPECT_EQ(xSwitchedOff, c.folder == Folder::Ready);
        const std::vector<std::string> tail = xSwitchedOff ? std::vector<std::string>{"I0", "H1", "X1", "H0"}
                                                           : std::vector<std::string>{"I0"};
        ASSERT_GE(out.sent.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(out.sent.end() - static_cast<long>(tail.size()), out.sent.end()), tail);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKeyWait, StopTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             std::string name;
                             for (const char* p = info.param.state; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// Two stop requests in a row end no sooner than one and never skip shut-down.
TEST_F(StopTest, ASecondStopChangesNothing) {
    test::TempDir dir;
    for (const auto& e : fs::directory_iterator(templateDir->path()))
        fs::copy_file(e.path(), fs::path(dir.path()) / e.path().filename());
    fs::remove(dir.File("RECSTAT.DAT"));
    HostSettings hs;
    hs.dataDir = dir.path();
    TestHost host(hs, {2026, 12, 22, 12, 30, 0, 0});
    rxsim::Receiver sim(rxsim::Options{});
    host.serialFactory = [&](int, const LineSettings&) { return MakeSimSerial(sim, host); };
    host.Type("HA");
    host.StopAfter(0);
    host.onStop = [&] { host.RequestStop(); };   // SIGHUP and SIGTERM at once
    Kav k(host);
    EXPECT_EQ(RunProgram(k), 0);
    EXPECT_FALSE(host.StopUnwound());
    EXPECT_EQ(test::ReadFileBytes(dir.File("RECSTAT.DAT")).size(), 18u);
}

// A loop of tomorrow that reads keys and never takes key::Stop as its way out is unwound
// to RunProgram; shut-down then reads on without fault.
TEST(StopUnwinding, ALoopThatIgnoresTheStopIsUnwound) {
    TestHost host;
    host.stopRequested = true;
    EXPECT_TRUE(host.KeyWaiting());
    auto waitForYes = [&] {
        while (UpperKey(ReadKeyCode(host)) != 'Y') {}
    };
    EXPECT_THROW(waitForYes(), StopUnwind);
    EXPECT_TRUE(host.StopUnwound());
    host.BeginShutDown();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ReadKeyCode(host), key::Stop);
    EXPECT_EQ(ReadKeyCode(host, 'Q'), 'Q');
}

// A full disk and a stop: the file error report is shown once and Esc is its answer, so
// the retry ends instead of going on for ever.
TEST(StopUnwinding, ARetryEndsAfterTheFirstReport) {
    TestHost host;
    Kav k(host);
    host.stopRequested = true;
    int tries = 0;
    EXPECT_EQ(RetryFileOp(k, [&] { ++tries; return 101; }), 101);
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(ScreenHas(host.screen, "Disk Write Error"));
    EXPECT_FALSE(host.StopUnwound());
}

}  // namespace
}  // namespace kav
