// The receiver simulator on its own: framing of both types, its replies, channels, the
// sweep, the band model and its fault options.
#include <gtest/gtest.h>

#include "rxsim/receiver.h"

namespace rxsim {
namespace {

Receiver Make(int type, Options o = {}) {
    o.type = type;
    return Receiver(o);
}

TEST(RxSim, Nrd525CommandsAreSplitByLetterAndLength) {
    Receiver rx = Make(525);
    rx.Feed("H1F00958000D3B1G1A1C007E1H0", 0);
    EXPECT_EQ(rx.Commands(),
              (std::vector<std::string>{"H1", "F00958000", "D3", "B1", "G1", "A1", "C007", "E1", "H0"}));
    EXPECT_EQ(rx.state().hz, 9580000);
    EXPECT_EQ(rx.state().channels[7].mode, 3);
    rx.ClearTrace();
    rx.Feed("\rZ", 10);   // no such commands on an NRD-525
    ASSERT_EQ(rx.Trace().size(), 2u);
    EXPECT_FALSE(rx.Trace()[0].taken);
}

TEST(RxSim, Nrd535RepliesInItsOwnForms) {
    Receiver rx = Make(535);
    rx.Feed("I1\r", 0);
    EXPECT_EQ(rx.TakeOutput(0), "I004095800000\r");
    rx.Feed("M\rQ\r?\rX\rN\rW\rP\rU1\rV\rU6\rU2\r", 0);
    const std::string out = rx.TakeOutput(0);
    EXPECT_NE(out.find("\rQ0\r?NRD535F\rX1\rN0\rW5500\rP+0000\rU11\rV1\rU61\rU2+0000\r"),
              std::string::npos) << out;
    EXPECT_EQ(out[0], 'M');
    EXPECT_EQ(out.find('\r'), 4u);   // M and three digits
}

TEST(RxSim, SettingsNeedRemoteAndAreReportedWhileReportsAreOn) {
    Receiver rx = Make(535);
    rx.Feed("F07325000\r", 0);
    EXPECT_EQ(rx.state().hz, 9580000);   // local: refused
    EXPECT_FALSE(rx.Trace().back().taken);
    rx.Feed("I1\rH1\rF07325000\rD3\r", 0);
    EXPECT_EQ(rx.TakeOutput(0), "I004095800000\rI004073250000\rI003073250000\r");
    rx.Feed("I0\rD2\r", 0);
    EXPECT_EQ(rx.TakeOutput(0), "");
}

TEST(RxSim, ChannelsOfTheNrd535) {
    Receiver rx = Make(535);
    rx.Feed("H1\rC005\r", 0);
    EXPECT_EQ(rx.TakeOutput(0), "C005V\r");
    rx.Feed("S005114061950001\rC005\r", 0);
    EXPECT_EQ(rx.TakeOutput(0), "C005\rI114061950001\r");
    rx.Feed("S199002059750000\r", 0);
    EXPECT_EQ(rx.state().hz, 5975000);   // 199 is also tuned
    rx.Feed("Z1\rC005\r", 0);
    EXPECT_EQ(rx.TakeOutput(0), "C005V\r");
}

TEST(RxSim, NarrowFilterMissing) {
    Options o;
    o.narrowFilter = false;
    Receiver rx = Make(525, o);
    rx.Feed("H1", 0);
    rx.TakeOutput(0);
    rx.Feed("B2", 0);
    EXPECT_EQ(rx.TakeOutput(0), "B0\r");   // stays WIDE and says so
}

TEST(RxSim, SweepMovesAtTheTuneRate) {
    Receiver rx = Make(535);
    rx.Feed("I1\rH1\rV2\rY+\r", 0);
    rx.TakeOutput(0);
    rx.Advance(1000);   // 1000 steps of 100 Hz
    EXPECT_EQ(rx.state().hz, 9680000);
    EXPECT_FALSE(rx.TakeOutput(1000).empty());
    rx.Feed("F09580000\r", 1000);   // a new frequency stops it
    rx.Advance(2000);
    EXPECT_EQ(rx.state().hz, 9580000);
    // Out of remote mode the receiver stays where the sweep has got to: what the program
    // reads afterwards is where its readings ended.
    rx.Feed("Y+\r", 2000);
    rx.Advance(2500);
    rx.Feed("H0\r", 2500);
    rx.Advance(3500);
    EXPECT_EQ(rx.state().hz, 9630000);
}

TEST(RxSim, TheQueriesHamlibSends) {
    Receiver rx = Make(535);
    rx.Feed("T\rH1\rC005\rL\rL004006\r", 0);
    EXPECT_EQ(rx.TakeOutput(0), "T1\rC005V\rL005V\rL004V\rL005V\rL006V\r");
    // K writes a channel without tuning to it; L and C read it back.
    rx.Feed("K005104061950001\rL005\r", 0);
    EXPECT_EQ(rx.state().hz, 9580000);
    rx.Feed("L\rL005005\rC005\r", 0);
    EXPECT_EQ(rx.TakeOutput(0), "L005104061950001\rL005104061950001\rC005\rI104061950001\r");
    rx.Feed("T0\rT\r", 0);
    EXPECT_EQ(rx.TakeOutput(0), "T0\r");
    rx.Feed("K2001040619500\rL200200\r", 0);   // no channel 200, a cut K
    for (const TraceEntry& e : rx.Trace()) {
        // L takes nothing or two channel numbers
        if (e.text == "L005" || e.text == "K2001040619500" || e.text == "L200200")
            EXPECT_FALSE(e.taken) << e.text;
    }
}

TEST(RxSim, BandModelAndSquelch) {
    Receiver rx = Make(535);
    rx.state().hz = 9580000;
    EXPECT_EQ(rx.SignalLevel(), 70);
    rx.state().hz = 9583000;
    EXPECT_GT(rx.SignalLevel(), 70);   // off the carrier: weaker
    rx.state().hz = 9600000;
    EXPECT_EQ(rx.SignalLevel(), 210);  // the floor
    Band b;
    std::string error;
    ASSERT_TRUE(ParseBandText("# test\n1000 50 2 Local\n", "t", b, &error)) << error;
    EXPECT_EQ(b.LevelAt(1000), 50);
    EXPECT_FALSE(ParseBandText("1000 x\n", "t", b, &error));
    EXPECT_EQ(error.rfind("t:1:", 0), 0u);
}

TEST(RxSim, FaultOptions) {
    Options silent;
    silent.silent = true;
    Receiver quiet = Make(535, silent);
    quiet.Feed("I1\rM\r?\r", 0);
    EXPECT_EQ(quiet.TakeOutput(0), "");

    Options old;
    old.answersVersion = false;
    Receiver rom = Make(535, old);
    rom.Feed("?\r", 0);
    EXPECT_EQ(rom.TakeOutput(0), "");

    Options slow;
    slow.lineSpeed = true;
    slow.paceInput = true;
    Receiver line = Make(535, slow);
    line.Feed("M\r", 0);
    // 2.08 ms a byte at 4800 bit/s: "M\r" has arrived after 4.2 ms, and the five bytes of
    // the reply follow from there.
    EXPECT_EQ(line.TakeOutput(4), "");
    EXPECT_TRUE(line.Trace().empty());
    EXPECT_EQ(line.TakeOutput(9).size(), 2u);
    EXPECT_EQ(line.Trace().size(), 1u);
    EXPECT_EQ(line.TakeOutput(13).size(), 2u);
    EXPECT_EQ(line.TakeOutput(15).size(), 1u);

    Options noisy;
    noisy.garbage = 1.0;
    Receiver garbage = Make(535, noisy);
    garbage.Feed("M\r", 0);
    EXPECT_EQ(garbage.TakeOutput(0).size(), 10u);   // a noise byte before each byte
}

}  // namespace
}  // namespace rxsim
