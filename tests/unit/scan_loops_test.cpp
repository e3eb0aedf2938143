// The + and - commands against the simulated receiver: frequency steps, the signal
// search and the scans over marked entries, on the test host's virtual clock.
#include "scan/scan.h"
#include "scan_fixture.h"

namespace kav {
namespace {

rxsim::Station Station(double khz, int strength, const char* name = "") {
    return rxsim::Station{khz, strength, 5.0, name};
}

rxsim::Options Band(std::vector<rxsim::Station> stations) {
    rxsim::Options o;
    o.band.stations = std::move(stations);
    o.band.floor = 210;
    return o;
}

class StepTest : public ScanTest {
protected:
    void Step(double from, int mode, double increment, bool forward) {
        k->rx.frequency = from;
        k->rx.mode = static_cast<uint8_t>(mode);
        k->db.cat.stepIncrement = increment;
        if (sim) sim->ClearTrace();
        StepFrequency(*k, forward);
    }
};

TEST_F(StepTest, GridAndIntermediateTunings) {
    StartReceiver(535);
    Step(9583.0, 2, 5.0, true);   // USB
    EXPECT_EQ(TunedF(), (std::vector<double>{9584.0, 9585.0}));
    EXPECT_EQ(Commands().front(), "I0");
    EXPECT_EQ(Commands()[1], "H1");
    EXPECT_EQ(Commands().back(), "I1");

    Step(9583.0, 4, 5.0, false);   // AM backward: up to the grid, then down
    EXPECT_EQ(TunedF(), (std::vector<double>{9580.0}));
    Step(9580.0, 4, 5.0, true);
    EXPECT_EQ(TunedF(), (std::vector<double>{9585.0}));
    Step(9580.0, 4, 5.0, false);
    EXPECT_EQ(TunedF(), (std::vector<double>{9575.0}));
    Step(9583.0, 2, 2.5, true);    // no grid and no intermediates
    EXPECT_EQ(TunedF(), (std::vector<double>{9585.5}));
}

TEST_F(StepTest, NarrowModesWalkKilohertzByKilohertz) {
    StartReceiver(535);
    const uint64_t t0 = host->Millis();
    Step(9580.0, 1, 5.0, true);   // CW
    EXPECT_EQ(TunedF(), (std::vector<double>{9581, 9582, 9583, 9584, 9585}));
    // 150 ms after each of the four, then 200 ms before the last
    EXPECT_GE(host->Millis() - t0, 4u * 150 + 200);
}

TEST_F(StepTest, KiwaAddsTwoKilohertzOnAnNrd525) {
    StartReceiver(525);
    k->link.kiwaMode = true;
    Step(9580.0, 4, 5.0, true);
    EXPECT_EQ(TunedF(), (std::vector<double>{9587.0}));
    EXPECT_TRUE(Sent("F00958700"));
}

TEST_F(StepTest, DemoModeTunesReceiverStateDirectly) {
    StartDemo(535);
    Step(9583.0, 2, 5.0, true);
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9585.0);
}

// ---- measuring ---------------------------------------------------------------------------

TEST_F(ScanTest, ThresholdCountsLevelsAtOrBelowIt) {
    StartReceiver(535, Band({Station(9580, 123), Station(9600, 124)}));
    InfoOff(*k);   // as the scans do: no reports between the S-meter replies
    for (auto [khz, level] : {std::pair{9580.0, 123}, std::pair{9600.0, 124}}) {
        k->db.settings.scanThreshold = 123;
        RemoteOn(*k);
        ProgramChannel(*k, 199, 0, 0, 4, khz, 1);
        RemoteOff(*k, 0);
        SignalMeasure m = MeasureSignal(*k, false);
        EXPECT_EQ(m.level, level);
        EXPECT_EQ(k->rx.sMeter, level);
        EXPECT_EQ(SignalPresent(123, m.squelchOpen, m.level), level == 123);
    }
    // Ten readings per measure.
    int readings = 0;
    sim->ClearTrace();
    AverageSMeter(*k);
    for (const auto& c : Commands()) readings += c == "M";
    EXPECT_EQ(readings, 10);
}

// ---- scanning the marked entries ------------------------------------------------------------

class MarkedScanTest : public ScanTest {
protected:
    // Six entries on 9500, 9520, ... 9600 kHz; the simulator carries one station at 9560.
    void SetUpLog(int type = 535, rxsim::Options o = Band({Station(9560, 80)})) {
        std::vector<LogEntry> v;
        for (int i = 0; i < 6; ++i) v.push_back(Entry(9500 + 20 * i, "S" + std::to_string(i + 1)));
        MakeActiveLog(v);
        StartReceiver(type, o);
    }
};

TEST_F(MarkedScanTest, MarkModeStopsAtTheFirstStationHeard) {
    SetUpLog();
    Mark({1, 2, 4, 5});           // 9500, 9520, 9560, 9580
    k->db.settings.stepMode = kStepMark;
    host->Key('x', 60000);        // would end it, if it did not stop by itself
    // From the entry under the cursor (entry 1, which comes last in a cycle).
    StepCommand(*k, true);
    EXPECT_EQ(Tuned199(), (std::vector<double>{9520, 9560}));
    EXPECT_EQ(host->KeysLeft(), 1u);
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9560.0);
    EXPECT_EQ(Commands().back(), "I1");
    EXPECT_LT(host->Millis(), 60000u);
}

TEST_F(MarkedScanTest, ScanStopsOnTheSignalCountsItAndGoesOnWhenAKeyComes) {
    SetUpLog();
    Mark({2, 4, 6});
    k->db.settings.stepMode = kStepScan;
    k->db.settings.scanThreshold = 123;
    // Entry 4 (9560) carries AGC SLOW: the hold listens with it.
    LogEntry e = ReadLogEntry(*k, 4);
    e.agc = 2;
    WriteLogEntry(*k, e, 4);
    host->Key('q', 20000);
    StepCommand(*k, true);
    EXPECT_EQ(Tuned199(), (std::vector<double>{9520, 9560}));
    EXPECT_TRUE(Sent("G0"));   // SLOW, receiver digit 0
    EXPECT_EQ(ReadStatistics(*k, 4).hitCount, 1);
    EXPECT_EQ(ReadStatistics(*k, 2).hitCount, 0);
    EXPECT_GE(host->Millis(), 20000u);   // held on the signal until the key
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(k->rx.agc, 2);
}

TEST_F(MarkedScanTest, SignalAcquiredShowsWhileHolding) {
    SetUpLog();
    Mark({4});
    k->db.settings.stepMode = kStepScan;
    // No key at all: the hold waits in the host until the script runs dry.
    host->maxIdleWaits = 200;
    EXPECT_THROW(StepCommand(*k, true), ScriptExhausted);
    EXPECT_EQ(Row(1), "Signal acquired: Hit any key to exit");
}

TEST_F(MarkedScanTest, PlusDuringABackwardScanTurnsItForward) {
    SetUpLog(535, Band({}));    // nothing on the air
    Mark({1, 3, 5});            // 9500, 9540, 9580
    k->db.settings.stepMode = kStepScan;
    // Start on entry 6: backward goes 9580, 9540, 9500, 9580, ...
    host->Key('+', 1500);
    host->Key(key::Esc, 4000);
    StepCommand(*k, false);
    std::vector<double> t = Tuned199();
    ASSERT_GE(t.size(), 6u);
    EXPECT_EQ(std::vector<double>(t.begin(), t.begin() + 2), (std::vector<double>{9580, 9540}));
    // Somewhere the direction turned: after it the frequencies rise (with a wrap).
    size_t turn = 0;
    for (size_t i = 2; i < t.size(); ++i)
        if (t[i] > t[i - 1] && t[i - 1] != 9500) { turn = i; break; }
    ASSERT_NE(turn, 0u);
    for (size_t i = turn + 1; i < t.size(); ++i)
        EXPECT_TRUE(t[i] > t[i - 1] || (t[i] == 9500 && t[i - 1] == 9580)) << i;
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(MarkedScanTest, TimerDwellsTheDelayOnEachEntry) {
    SetUpLog();
    Mark({1, 2, 3, 4, 5, 6});
    k->db.settings.stepMode = kStepTimer;
    k->db.cat.timeDelay = 3000;
    host->Key('q', 2000);
    StepCommand(*k, true);
    std::vector<uint64_t> at;
    for (const auto& e : sim->Trace())
        if (e.text.rfind("S199", 0) == 0) at.push_back(e.ms);
    ASSERT_GE(at.size(), 4u);
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 300u);
        EXPECT_LE(at[i] - at[i - 1], 400u);
    }
    EXPECT_FALSE(SentStartingWith("M"));   // T(imer) never reads the S-meter
    // It ran on through the station at 9560 until the key.
    EXPECT_GE(host->Millis(), 2000u);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(MarkedScanTest, NoMarkedEntryEndsAtOnce) {
    SetUpLog();
    k->db.settings.stepMode = kStepScan;
    host->Key('x', 5000);
    const uint64_t t0 = host->Millis();
    StepCommand(*k, true);
    EXPECT_TRUE(Tuned199().empty());
    EXPECT_EQ(host->KeysLeft(), 1u);
    EXPECT_LT(host->Millis() - t0, 1000u);
    EXPECT_EQ(Commands().back(), "I1");
}

TEST_F(MarkedScanTest, SquelchModeAsksTheSquelchAndRestoresTheSMeterDisplay) {
    SetUpLog();
    Mark({2, 4});
    k->db.settings.stepMode = kStepMark;
    k->db.settings.scanThreshold = 250;
    k->db.settings.sMeterDisplayOn = true;
    StepCommand(*k, true);
    EXPECT_EQ(Tuned199(), (std::vector<double>{9520, 9560}));   // "Q0" on the station
    EXPECT_TRUE(Sent("Q"));
    EXPECT_FALSE(Sent("M"));
    EXPECT_TRUE(k->db.settings.sMeterDisplayOn);
}

TEST_F(MarkedScanTest, Nrd525IsTunedCommandByCommandWithoutTheAttenuator) {
    SetUpLog(525);
    Mark({4});
    LogEntry e = ReadLogEntry(*k, 4);
    e.mode = 7;   // ECSSu goes to an NRD-525 as AM
    e.attn = 1;
    WriteLogEntry(*k, e, 4);
    k->db.settings.stepMode = kStepMark;
    StepCommand(*k, true);
    EXPECT_TRUE(Sent("F00956000"));
    EXPECT_TRUE(Sent("D4"));
    EXPECT_TRUE(Sent("G1"));
    EXPECT_FALSE(SentStartingWith("A"));
    EXPECT_EQ(k->rx.mode, 4);
}

TEST_F(ScanTest, ListFollowsMarkedEntriesBeyondTheScreen) {
    std::vector<LogEntry> v;
    for (int i = 0; i < 60; ++i) v.push_back(Entry(5000 + 10 * i, "E" + std::to_string(i + 1)));
    MakeActiveLog(v);
    StartReceiver(535, Band({Station(5400, 80)}));   // entry 41
    Mark({30, 41});
    k->db.settings.stepMode = kStepMark;
    k->db.settings.autoTracking = true;
    StepCommand(*k, true);
    EXPECT_EQ(Tuned199(), (std::vector<double>{5290, 5400}));
    // Entry 30 was off the screen: it came to the first row; 41 was then on the screen.
    EXPECT_EQ(k->db.listTop, 30);
    EXPECT_EQ(k->console.savedRow, 12);
    EXPECT_EQ(EntryUnderCursor(*k, false).position, 41);

    // Backward, from entry 41: to 30 with as many entries above it as fit.
    Mark({20});
    sim->ClearTrace();
    sim->options().band.stations = {Station(5190, 80)};   // entry 20
    StepCommand(*k, false);
    EXPECT_EQ(Tuned199(), (std::vector<double>{5290, 5190}));
    CursorEntry c = EntryUnderCursor(*k, false);
    EXPECT_EQ(c.position, 20);
    EXPECT_EQ(k->console.savedRow, 19);
    EXPECT_EQ(k->db.listTop, 2);
}

TEST_F(MarkedScanTest, StatisticsLayoutsAfterHitsAtTwoTimes) {
    SetUpLog(535, Band({Station(9520, 80), Station(9560, 80)}));
    k->db.scan.historyStartHour = 12;
    k->db.scan.sampleInterval = 15;
    k->db.scan.slotOffset = 0;
    k->db.settings.stepMode = kStepScan;
    Mark({2});
    host->Key('q', host->Millis() + 500);   // at 14:37
    StepCommand(*k, true);
    SetMarked(*k, 2, false);
    Mark({4});
    host->Advance(60 * 60 * 1000);          // an hour later
    host->Key('q', host->Millis() + 500);
    StepCommand(*k, true);
    Mark({2});
    host->Key('q', host->Millis() + 500);   // entry 2 again at 15:37
    StepCommand(*k, true);

    EXPECT_EQ(ReadStatistics(*k, 2).hitCount, 2);
    EXPECT_EQ(ReadStatistics(*k, 4).hitCount, 1);
    EXPECT_EQ(k->db.scan.maxHitCount, 2);
    const LogEntry e2 = ReadLogEntry(*k, 2);
    std::string four = LayoutLine(*k, 4, e2, 2);
    EXPECT_NE(four.find("   2 **"), std::string::npos) << four;
    std::string five = LayoutLine(*k, 5, e2, 2);
    // Slots 10 (14:37) and 14 (15:37); the histogram starts with slot 1.
    const size_t h = five.find_first_of("-_");
    ASSERT_NE(h, std::string::npos);
    EXPECT_EQ(five.substr(h, 16), "_________-___-__") << five;
}

// ---- the signal search ----------------------------------------------------------------------

TEST_F(ScanTest, SearchStopsAtTheFirstStationAboveTheThreshold) {
    MakeActiveLog({Entry(9500, "A")});
    StartReceiver(535, rxsim::Options{});   // the default band: 9535 kHz is the first above 9500
    k->rx.frequency = 9500;
    k->rx.mode = 4;
    k->rx.bandwidth = 2;
    k->rx.agc = 2;
    k->db.cat.stepIncrement = 5.0;
    k->db.settings.stepMode = kStepNext;
    k->db.settings.scanThreshold = 123;
    StepCommand(*k, true);
    EXPECT_EQ(Tuned199().front(), 9505.0);
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9535.0);
    // The listener's own settings come back with the frequency found.
    EXPECT_EQ(k->rx.mode, 4);
    EXPECT_EQ(k->rx.bandwidth, 2);
    EXPECT_EQ(k->rx.agc, 2);
    const std::vector<std::string> sent = Commands();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.back(), "I1");
    EXPECT_EQ(sent[sent.size() - 3], "S199004095350000");
}

TEST_F(ScanTest, SquelchSearchSwitchesTheSMeterDisplayOffWhileItRuns) {
    MakeActiveLog({Entry(9500, "A")});
    StartReceiver(535, Band({Station(9560, 80)}));
    k->rx.frequency = 9500;
    k->db.cat.stepIncrement = 5.0;
    k->db.settings.stepMode = kStepNext;
    k->db.settings.scanThreshold = 250;
    k->db.settings.sMeterDisplayOn = true;
    // What the display setting was while the program waited for a squelch reply.
    int waitsOn = 0, waitsOff = 0;
    host->onWait = [&] {
        const std::vector<std::string> sent = Commands();
        if (sent.empty() || sent.back() != "Q") return;
        ++(k->db.settings.sMeterDisplayOn ? waitsOn : waitsOff);
    };
    StepCommand(*k, true);
    host->onWait = nullptr;
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9560.0);   // "Q0" on the station
    EXPECT_FALSE(Sent("M"));
    EXPECT_GT(waitsOff, 0);
    EXPECT_EQ(waitsOn, 0);
    EXPECT_TRUE(k->db.settings.sMeterDisplayOn);   // and back as it was
}

TEST_F(ScanTest, SearchEndsOnAKeyAndDropsIt) {
    MakeActiveLog({Entry(9500, "A")});
    StartReceiver(535, Band({}));
    k->rx.frequency = 9600;
    k->db.settings.stepMode = kStepNext;
    host->Key('z', 3000);
    host->Key('y', 999999);
    StepCommand(*k, false);
    EXPECT_EQ(host->KeysLeft(), 1u);   // only the key that stopped it was taken
    EXPECT_LT(k->rx.frequency, 9600.0);
    EXPECT_GE(host->Millis(), 3000u);
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// Demo mode answers at once: the scans must still rest in the host, or they would never
// come to the key on the virtual clock.
TEST_F(ScanTest, DemoScansRestInTheHostUntilTheKey) {
    MakeActiveLog({Entry(9500, "A"), Entry(9520, "B"), Entry(9540, "C")});
    StartDemo(535);
    Mark({1, 2, 3});
    k->db.settings.scanThreshold = 0;   // the simulated S-meter never gets there
    for (int mode : {kStepScan, kStepTimer}) {
        SCOPED_TRACE(mode);
        k->db.settings.stepMode = mode;
        k->db.cat.timeDelay = 0;   // T(imer) without a dwell still rests a little
        const uint64_t key = host->Millis() + 2000;
        host->Key('q', key);
        StepCommand(*k, true);
        EXPECT_GE(host->Millis(), key);
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// ---- a receiver that has stopped answering ---------------------------------------------

class SilentScanTest : public MarkedScanTest {
protected:
    void SetUpSilent() {
        rxsim::Options o = Band({Station(9560, 80)});
        o.silent = true;
        SetUpLog(535, o);
        k->link.replyOwedSince = 0;   // it answered until the scan began
        Mark({1, 2, 3, 4, 5, 6});
        k->db.settings.stepMode = kStepScan;
    }
};

TEST_F(SilentScanTest, AKeyEndsTheScanWithinHalfASecond) {
    SetUpSilent();
    const uint64_t keyAt = host->Millis() + 1200;
    host->Key('x', keyAt);
    StepCommand(*k, true);
    EXPECT_EQ(host->KeysLeft(), 0u);
    // What follows the key is the scan's own ending: remote off and its pause.
    EXPECT_LE(host->Millis(), keyAt + 500 + RadioDelay(*k) + 50);
}

TEST_F(SilentScanTest, ThreeSecondsWithoutAnAnswerEndTheScanWithTheNotice) {
    SetUpSilent();
    const uint64_t start = host->Millis();
    host->Key('x', start + 60000);   // would end it, if it did not end by itself
    StepCommand(*k, true);
    EXPECT_EQ(host->KeysLeft(), 1u);
    EXPECT_GE(host->Millis(), start + kSilenceMs);
    EXPECT_LT(host->Millis(), start + kSilenceMs + 1000);
    EXPECT_NE(Row(3).find("No reply from receiver"), std::string::npos) << Row(3);
    EXPECT_EQ(Row(1).find("Scanning"), std::string::npos);   // the menu line is back
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

TEST_F(ScanTest, TheSearchEndsByItselfWhenTheReceiverFallsSilent) {
    rxsim::Options o;
    o.silent = true;
    StartReceiver(535, o);
    k->link.replyOwedSince = 0;   // it answered until the search began
    k->rx.frequency = 9500;
    k->db.cat.stepIncrement = 5.0;
    k->db.settings.stepMode = kStepNext;
    const uint64_t start = host->Millis();
    host->Key('x', start + 60000);
    StepCommand(*k, true);
    EXPECT_EQ(host->KeysLeft(), 1u);
    EXPECT_LT(host->Millis(), start + kSilenceMs + 1500);
    EXPECT_NE(Row(3).find("No reply from receiver"), std::string::npos) << Row(3);
}

}  // namespace
}  // namespace kav
