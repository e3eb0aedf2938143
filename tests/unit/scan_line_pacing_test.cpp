// The pauses the receivers need, measured where they matter: at the receiver, on a line
// paced at the receiver's bit rate both ways. The silence before each command (from the
// last byte of the one before to its own first byte) must be at least the pause the
// program asked for after the one before, and not much more.
#include "scan/scan.h"
#include "scan_fixture.h"

namespace kav {
namespace {

constexpr double kSlackMs = 5.0;

// Commands whose reply the program waits for: the silence after them holds the reply.
// After "I0" the scans listen until the reports have stopped.
bool AwaitsReply(const std::string& c) {
    static const char* const kQueries[] = {"M", "Q", "?", "X", "W", "P", "N", "V", "U1", "U2", "U6", "I0"};
    for (const char* q : kQueries)
        if (c == q) return true;
    return false;
}

struct Silence {
    std::string after, before;
    double ms = 0;        // at the receiver
    int pausedMs = 0;     // what the program paused between the two
    bool awaited = false;
};

class LinePacingTest : public ScanTest {
protected:
    void Start(int type, int radioDelay) {
        rxsim::Options o;
        o.paceInput = true;   // commands take their time on the line too
        StartReceiver(type, o);
        k->db.radioDelay = radioDelay;
        host->delays.clear();
        host->logDelays = true;
    }

    std::vector<Silence> Silences() const {
        std::vector<Silence> v;
        const auto& t = sim->Trace();
        for (size_t i = 1; i < t.size(); ++i) {
            Silence s{t[i - 1].text, t[i].text};
            s.ms = (static_cast<double>(t[i].startUs) - static_cast<double>(t[i - 1].endUs)) / 1000.0;
            for (const auto& d : host->delays) {
                const uint64_t at = d.atMs * 1000;
                if (at + 999 >= t[i - 1].endUs && at < t[i].startUs) s.pausedMs += d.ms;
            }
            s.awaited = AwaitsReply(t[i - 1].text);
            v.push_back(s);
        }
        return v;
    }

    // Every silence within [pause, pause + slack] (only the lower bound after a query,
    // whose reply comes in the silence); returns the silences for further checks.
    std::vector<Silence> ExpectPaced(const char* what) {
        host->Advance(1000);   // the last command comes down the line
        sim->Advance(host->Millis());
        const std::vector<Silence> v = Silences();
        EXPECT_FALSE(v.empty()) << what;
        for (const Silence& s : v) {
            EXPECT_GE(s.ms, s.pausedMs) << what << ": " << s.after << " -> " << s.before;
            if (!s.awaited)
                EXPECT_LE(s.ms, s.pausedMs + kSlackMs) << what << ": " << s.after << " -> " << s.before;
        }
        return v;
    }

    // The silence between a command beginning with `after` and the next, `before`.
    static double SilenceBefore(const std::vector<Silence>& v, const std::string& after,
                                const std::string& before) {
        for (const Silence& s : v)
            if (s.after.rfind(after, 0) == 0 && s.before == before) return s.ms;
        std::string all;
        for (const Silence& s : v) all += " " + s.after + "->" + s.before;
        ADD_FAILURE() << "no " << after << " -> " << before << " in" << all;
        return -1;
    }
};

TEST_F(LinePacingTest, TuningToAnEntryOnBothTypes) {
    for (int type : {525, 535}) {
        SCOPED_TRACE(type);
        Start(type, 150);
        LogEntry e = Entry(2390, "X", 3, 0, 0);
        TuneToEntry(*k, e);
        const auto v = ExpectPaced("T");
        if (type == 525) {
            // The receiver is still settling after the frequency and after remote off.
            EXPECT_GE(SilenceBefore(v, "F00239000", "D3"), 150);
            EXPECT_GE(SilenceBefore(v, "H0", "I1"), 150);
        } else {
            EXPECT_GE(SilenceBefore(v, "S199", "H0"), 300);
            EXPECT_GE(SilenceBefore(v, "H0", "H1"), 150 + 260);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LinePacingTest, ModeAndBandwidthKeys) {
    for (int type : {525, 535}) {
        SCOPED_TRACE(type);
        Start(type, 150);
        SetModeCommand(*k, 2);
        SetBandwidthCommand(*k, 1);
        const auto v = ExpectPaced("mode and bandwidth");
        EXPECT_GE(SilenceBefore(v, "H0", "I1"), 250);
        TearDown();
        SetUp();
    }
}

TEST_F(LinePacingTest, ProgramChannelAndAFrequencyStep) {
    for (int type : {525, 535}) {
        SCOPED_TRACE(type);
        Start(type, 150);
        ProgramChannel(*k, 5, 0, 2, 4, 9580, 1);
        k->rx.frequency = 9580;
        k->rx.mode = 4;
        k->db.cat.stepIncrement = 5.0;
        StepFrequency(*k, true);
        ExpectPaced("channel and step");
        TearDown();
        SetUp();
    }
}

TEST_F(LinePacingTest, AStepOfTheMarkedScan) {
    std::vector<LogEntry> entries;
    for (int i = 0; i < 3; ++i) entries.push_back(Entry(9500 + 20 * i, "S"));
    MakeActiveLog(entries);
    rxsim::Options o;
    o.paceInput = true;
    o.band.stations = {rxsim::Station{9520, 80, 5.0, ""}};
    o.band.floor = 210;
    StartReceiver(535, o);
    k->db.radioDelay = 150;
    host->logDelays = true;
    Mark({2});
    k->db.settings.stepMode = kStepMark;
    host->Key('x', 60000);
    StepCommand(*k, true);
    const auto v = ExpectPaced("scan step");
    EXPECT_GE(SilenceBefore(v, "S199", "M"), 300);
}

}  // namespace
}  // namespace kav
