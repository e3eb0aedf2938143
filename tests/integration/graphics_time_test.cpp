// The time plot against the simulated NRD-535 and in demo mode: a point each second of
// the GMT clock, the time marks, the move to the left at the right end.
#include "graphics_sim.h"
#include "shell/keys.h"

namespace kav {
namespace {

struct TimePlotTest : test::GraphicsSim {
    // Runs the time plot from the graphics menu's screen until a key at ms.
    void Run(uint64_t keyAt) {
        k->gfx.geometry = GeometryFor(639, 479);
        SetGraphicsMode(*k);
        DrawLevelScale(*k);
        host->Key(' ', keyAt);
        TimePlot(*k);
    }
    // The column of the line's last point: the rightmost light cyan pixel.
    int LastColumn() {
        for (int x = 609; x >= 35; --x)
            for (int y = Y(60) - 40; y <= Y(240); ++y)
                if (At(x, y) == gfx::LightCyan) return x - 35;
        return -1;
    }
    bool Mark(int column, const std::string& text) {
        return test::TextAt(host->framebuffer, 35 + column - 18, Y(250), text, gfx::White) &&
               At(35 + column, Y(241)) == gfx::White;
    }
};

TEST_F(TimePlotTest, APointEachSecondFromTheNextOneAndAMarkEachMinute) {
    Connect(9580);
    host->SetTime({2026, 12, 22, 12, 0, 45, 500});
    Run(80500);
    EXPECT_EQ(LastColumn(), 81);   // the point under way when the key came is finished
    EXPECT_TRUE(Mark(14, "12:01"));   // the first point completed in 12:01
    EXPECT_TRUE(Mark(74, "12:02"));
    // Station 9580 is strong: the line runs near its level.
    EXPECT_EQ(At(35 + 40, Y(sim->options().band.LevelAt(9580))) == gfx::LightCyan ||
                  At(35 + 40, Y(sim->options().band.LevelAt(9580)) + 1) == gfx::LightCyan ||
                  At(35 + 40, Y(sim->options().band.LevelAt(9580)) - 1) == gfx::LightCyan,
              true);
    // Only read: the framing and S-meter queries, the receiver left as it was.
    const auto sent = Sent();
    EXPECT_EQ(sent.front(), "H1");
    EXPECT_EQ(sent.back(), "H0");
    for (size_t i = 1; i + 1 < sent.size(); ++i) ASSERT_EQ(sent[i], "M") << i;
    EXPECT_EQ(sim->state().hz, 9580000);
    EXPECT_TRUE(test::TextAt(host->framebuffer, 1, 1, kGraphicsMenuLine, gfx::Green));
    EXPECT_EQ(host->KeysLeft(), 0u);   // the key that ended it was taken
}

TEST_F(TimePlotTest, AKeyInTheFirstSecondEndsAfterThatPoint) {
    Connect(9580);
    host->SetTime({2026, 12, 22, 12, 0, 45, 500});
    Run(700);
    EXPECT_EQ(LastColumn(), 1);
}

TEST(TimeMarks, AMarkWaitsUntilSixtyColumnsAfterTheLast) {
    TimePlotState t;
    EXPECT_FALSE(TimeMarkDue(t, "1200", "1200"));
    EXPECT_TRUE(TimeMarkDue(t, "1200", "1201"));   // the first needs no distance
    t.marks[0] = {100, "12:01"};
    t.markCount = 1;
    t.p = 130;
    EXPECT_FALSE(TimeMarkDue(t, "1201", "1202"));  // 30 columns on: no mark
    t.p = 160;
    EXPECT_TRUE(TimeMarkDue(t, "1201", "1203"));   // 60 on: the minute current then
}

TEST_F(TimePlotTest, AtTheRightEndThePictureMovesAHundredColumnsLeft) {
    Connect(9580);
    host->SetTime({2026, 12, 22, 12, 0, 30, 0});
    Run(580500);
    // 581 points: moved at 574, so the line goes on from 475 to 481.
    EXPECT_EQ(LastColumn(), 481);
    // Marks before column 100 went; the others moved with the line.
    EXPECT_TRUE(Mark(149 - 100, "12:03"));
    EXPECT_TRUE(Mark(509 - 100, "12:09"));
    EXPECT_FALSE(Mark(89, "12:02"));
    KeepPicture("time_plot.png");
}

TEST_F(TimePlotTest, RunsInDemoModePacedByTheClock) {
    Demo(9580);
    Run(5500);
    EXPECT_EQ(LastColumn(), 6);
}

}  // namespace
}  // namespace kav
