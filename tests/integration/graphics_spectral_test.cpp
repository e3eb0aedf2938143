// The spectral plot against the simulated NRD-535: what is sent for a sweep, the running
// averages, the simulator's stations as peaks, reset, auto sweep and demo mode.
#include <algorithm>
#include <cmath>

#include "graphics_sim.h"
#include "shell/keys.h"

namespace kav {
namespace {

using Spectral = test::GraphicsSim;

std::vector<std::string> Frequencies(const std::vector<std::string>& sent) {
    std::vector<std::string> f;
    for (const auto& c : sent)
        if (!c.empty() && c[0] == 'F') f.push_back(c);
    return f;
}

std::string F(double khz) { return FrequencyCommand(TraitsFor(535), khz); }

TEST_F(Spectral, OneSweepMeasures61PointsThenTunesBackToTheStart) {
    Connect(6000);
    host->Type("S");
    Dialog("5900", "6200", "5", "10", "1", "1", "2");
    host->Key('Q', 3000);
    host->Key('Q', 3000);
    GraphicsMenu(*k);

    auto sent = Sent();
    // The receiver is first asked for its own settings (its tune rate is not known yet).
    const std::vector<std::string> asked = {"U2", "V", "U6", "U1"};
    ASSERT_GE(sent.size(), asked.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4), asked);
    sent.erase(sent.begin(), sent.begin() + 4);
    // The receiver is made ready: CW, NARR, 100 Hz tune rate (span 300), AGC FAST, start.
    const std::vector<std::string> prepare = {"H1", "D1", "B2", "V2", "G1", F(5900), "H0", "I0", "H1"};
    ASSERT_GE(sent.size(), prepare.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 9), prepare);

    std::vector<std::string> want;
    for (int f = 5905; f <= 6205; f += 5) want.push_back(F(f));
    want.push_back(F(5900));
    const auto tuned = Frequencies(std::vector<std::string>(sent.begin() + 9, sent.end()));
    ASSERT_GE(tuned.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(tuned.begin(), tuned.begin() + static_cast<long>(want.size())), want);

    // Each point: one reading, then two settle readings.
    auto back = std::find(sent.begin() + 9, sent.end(), F(6205));
    const long readings = std::count(sent.begin() + 9, back, std::string("M"));
    EXPECT_EQ(readings, 60 * 3 + 1);   // the settle readings of 6200 follow its tuning to 6205

    // At the end the receiver is tuned in one go to what it had, through channel 199, and
    // gets its tune rate back. Then back on the log screen: local control and reports on.
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 5, sent.end()),
              (std::vector<std::string>{ChannelCommand(199, 0, 0, 4, 6000, 1), "V1", "H0", "H0", "I1"}));
    EXPECT_EQ(sim->state().hz, 6000000);
    EXPECT_EQ(sim->state().mode, 4);
}

TEST_F(Spectral, TheSimulatorsStationsAreTheStrongestColumns) {
    Connect(6000);
    host->Type("S");
    Dialog("5900", "6200", "5", "10", "1", "1", "0");
    host->Key('Q', 9000);
    host->Key('Q', 9000);
    GraphicsMenu(*k);

    const double stations[] = {5975, 6000, 6155, 6195};
    int weakestStation = 0, strongestElsewhere = 255;
    for (int c = 0; c <= k->gfx.geometry.plotWidth; ++c) {
        const double f = 5900 + c * 300.0 / 574;
        const int a = k->gfx.columnAverage[c];
        if (a == 0) continue;   // between the points of a 5 kHz step
        bool near = false;
        for (double s : stations) near |= std::fabs(f - s) < 5;
        if (!near) strongestElsewhere = std::min(strongestElsewhere, a);
    }
    for (double s : stations) weakestStation = std::max(weakestStation, A(s));
    EXPECT_LT(weakestStation, 110);
    EXPECT_GT(strongestElsewhere, 195);
    // 6195 (level 80) stands above the +9 mark: its bar is light red at the top.
    EXPECT_EQ(At(35 + FreqToColumn(*k, 6195), Y(90)), gfx::LightRed);
    EXPECT_EQ(At(35 + FreqToColumn(*k, 6155), Y(110)), gfx::LightCyan);
    KeepPicture("spectral_plot.png");
}

TEST_F(Spectral, ResetThenOneSweepShowsTheNewReadingsAlone) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "with R" : "without R");
        SetUp();
        Connect(6000);
        StartPlot(5900, 6200, 5);
        k->gfx.columnAverage.fill(50);   // what earlier sweeps left
        k->gfx.columnCount.fill(10);
        if (reset) ResetAverage(*k);
        Sweeps(1);
        for (int f = 5900; f <= 6200; f += 5) {
            const int level = sim->options().band.LevelAt(f);
            if (reset) {
                EXPECT_NEAR(A(f), level, sim->options().band.noise) << f;
            } else {
                EXPECT_LT(A(f), (50 + level) / 2) << f;
            }
        }
    }
}

TEST_F(Spectral, TuneRateFollowsTheSpan) {
    struct Case { double start, stop; const char* rate; };
    for (const Case& c : {Case{5900, 6200, "V2"}, Case{5950, 6050, "V1"}, Case{5990, 6010, "V1"}}) {
        SetUp();
        Connect(6000);
        StartPlot(c.start, c.stop, 1);
        const auto sent = Sent();
        EXPECT_NE(std::find(sent.begin(), sent.end(), c.rate), sent.end()) << c.start << " " << c.stop;
    }
}

// The sweep sets 10 or 100 Hz; afterwards the receiver's knob must tune as it did before,
// also when the program had never learnt that rate (it is asked when the graphics open).
TEST_F(Spectral, TheReceiversTuneRateComesBackAfterThePlot) {
    struct Case { int16_t known; int receiver; };
    for (const Case& c : {Case{9999, 0}, Case{9999, 1}, Case{0, 0}}) {
        SetUp();
        Connect(6000);
        sim->state().tuneRate = c.receiver;
        k->db.cat.tuneRateIndex = c.known;
        host->Type("S");
        Dialog("5900", "6200", "5", "10", "1", "1", "0");
        host->Key('Q', 3000);
        host->Key('Q', 3000);
        GraphicsMenu(*k);
        EXPECT_EQ(sim->state().tuneRate, c.receiver) << c.known << " " << c.receiver;
        const auto sent = Sent();
        const auto restored = std::find(sent.begin(), sent.end(), ChannelCommand(199, 0, 0, 4, 6000, 1));
        ASSERT_NE(restored, sent.end());
        ASSERT_NE(restored + 1, sent.end());
        EXPECT_EQ(*(restored + 1), "V" + std::to_string(c.receiver));
    }
}

TEST_F(Spectral, AutoSweepLetsTheReceiverTuneItselfAndSpreadsTheReadings) {
    Connect(5900);
    StartPlot(5900, 6200, 0);
    for (int pass = 0; pass < 40 && HistoryFrameCount(*k) == 0; ++pass) AutoSweepPass(*k);
    const auto sent = Sent();
    EXPECT_GE(std::count(sent.begin(), sent.end(), std::string("Y+")), 2);
    EXPECT_EQ(HistoryFrameCount(*k), 1);        // the sweep reached the stop
    // The readings lie where the receiver was: the stations show.
    EXPECT_LT(std::min({A(5975), A(5974), A(5976), A(5973), A(5977)}) , 160);
}

TEST_F(Spectral, WithoutAReceiverAutoSweepBecomesASteppedOne) {
    Demo(6000);
    host->Type("S");
    Dialog("5990", "6010", "0", "4");
    host->Key('Q', 4000);
    host->Key('Q', 4000);
    GraphicsMenu(*k);
    EXPECT_DOUBLE_EQ(k->gfx.spectral.step, 1.00);
    EXPECT_EQ(k->gfx.spectral.sweepsInAverage, 4);
    // Demo readings reached every point of the 1 kHz steps.
    for (int f = 5990; f <= 6010; ++f) EXPECT_GT(A(f), 0) << f;
    // The next dialog offers 1.00.
    host->Type("\r\r");
    k->gfx.resumeFind = false;
    SetGraphicsMode(*k);
    EXPECT_THROW(SpectralPlot(*k), ScriptExhausted);
    EXPECT_NE(host->screen.RowText(8).find("Enter freq step (0 = Auto Sweep) [default= 1.00]: "), std::string::npos)
        << host->screen.RowText(8);
}

}  // namespace
}  // namespace kav
