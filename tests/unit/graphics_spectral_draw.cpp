// The spectral plot's picture and its running averages, without a sweep: the frequency
// axis with labels and grid, the columns, the dots and bars, the average line.
#include <cstdio>

#include "graphics_fixture.h"

namespace kav {
namespace {

using test::CountColour;
using test::TextAt;

using SpectralDraw = test::GraphicsFixture;

// The expected columns follow a linear scale, round((f - 5900) * 574 / 300), with 0 and 574 as the
// first and last columns. A frequency outside the range is held to the nearest edge: 6205 would
// come out at 584 but gives 574.
TEST_F(SpectralDraw, FrequenciesMapToColumnsWithinThePlot) {
    Range(5900, 6200);
    EXPECT_EQ(FreqToColumn(*k, 5900), 0);
    EXPECT_EQ(FreqToColumn(*k, 6200), 574);
    EXPECT_EQ(FreqToColumn(*k, 5905), 10);     // 9.57 rounded
    EXPECT_EQ(FreqToColumn(*k, 6000), 191);    // 191.33
    EXPECT_EQ(FreqToColumn(*k, 5000), 0);
    EXPECT_EQ(FreqToColumn(*k, 6205), 574);
}

// The second number is how many divisions the span gets, which fixes the label step: 300 / 6 is 50
// kHz, 1000 / 8 is 125, 13 / 4 is 3.25 and 0.3 / 6 is 0.05.
TEST(SpectralAxis, DivisionsPartTheSpanIntoRoundNumbers) {
    struct Case { double span; int d; };
    const Case cases[] = {
        {300, 6}, {10, 5}, {1000, 8}, {110, 10}, {220, 10}, {7, 7},
        {0.5, 5}, {0.3, 6}, {13, 4}, {2300, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(AxisDivisions(c.span), c.d) << c.span;
}

TEST_F(SpectralDraw, AxisOf5900To6200HasLabelsEvery50AndGridEvery5) {
    Range(5900, 6200);
    SetColor(fb(), gfx::White);
    DrawFrequencyAxis(*k);
    // Smaller levels lie higher on the screen, so level 60 is the top edge of the plot and 240 the
    // bottom. The labels sit below the axis, at 250.
    const int labelY = Y(250), bottom = Y(240), top = Y(60);
    for (int f = 5900; f <= 6200; f += 50) {
        const int x = 35 + FreqToColumn(*k, f);
        char text[8];
        std::snprintf(text, sizeof text, "%5d", f);
        EXPECT_TRUE(TextAt(fb(), x - 26, labelY, text, gfx::White)) << f;
        EXPECT_EQ(At(x, Y(242)), gfx::White) << f;   // the tick under the axis
    }
    int lines = 0;
    // The flags in gridColumn are checked as well as the pixels, because a column that is erased
    // later must get its grid line back.
    for (int c = 0; c <= 574; ++c) lines += k->gfx.gridColumn[c];
    EXPECT_EQ(lines, 60);   // 5905, 5910 ... 6200
    for (int f = 5905; f <= 6200; f += 5) {
        const int c = FreqToColumn(*k, f);
        EXPECT_TRUE(k->gfx.gridColumn[c]) << f;
        EXPECT_EQ(At(35 + c, Y(200)), gfx::DarkGray) << f;
    }
    EXPECT_FALSE(k->gfx.gridColumn[0]);
    // Column 5 lies between the left axis and the first grid line, which 5905 puts in column 10.
    EXPECT_EQ(At(35 + 5, Y(200)), gfx::Black);
    EXPECT_EQ(At(300, top), gfx::DarkGray);      // the top line
    EXPECT_EQ(At(300, bottom), gfx::White);      // the bottom line
    EXPECT_EQ(At(608, bottom), gfx::White);
    EXPECT_EQ(At(609, bottom), gfx::DarkGray);   // the grid line at 6200 ends on it
}

TEST_F(SpectralDraw, FractionalDivisionsGetOneDecimal) {
    // Half a kHz is 574 / 6 = 95.67 columns here, so the second label belongs to column 96.
    Range(9580, 9583);     // span 3: d 6, half a kHz a division
    SetColor(fb(), gfx::White);
    DrawFrequencyAxis(*k);
    EXPECT_TRUE(TextAt(fb(), 35 - 26, Y(250), " 9580.0", gfx::White));
    EXPECT_TRUE(TextAt(fb(), 35 + FreqToColumn(*k, 9580.5) - 26, Y(250), " 9580.5", gfx::White));
}

// The span is 1100 kHz. Drawing the axis must also clear flags from an earlier range, or erased
// columns would get grid lines that this plot does not have.
TEST_F(SpectralDraw, NoGridAboveAThousandKilohertz) {
    Range(5000, 6100);
    k->gfx.gridColumn[7] = true;     // left from an earlier plot
    SetColor(fb(), gfx::White);
    DrawFrequencyAxis(*k);
    for (int c = 0; c <= 574; ++c) EXPECT_FALSE(k->gfx.gridColumn[c]) << c;
    // The counted area starts right of the left axis and stops one row above the bottom line, so
    // only the inside of the plot and its top row are searched.
    EXPECT_EQ(CountColour(fb(), 36, Y(60), 609, Y(240) - 1, gfx::DarkGray), 0);
}

TEST_F(SpectralDraw, RunningAverageGivesTheMeanThenWeighsNewReadings) {
    Range(5900, 6200);
    k->gfx.spectral.sweepsInAverage = 10;
    // Both references point into the arrays at column 191, where 6000 falls, so they show each
    // change PlotSample makes.
    auto& a = k->gfx.columnAverage[191];
    auto& n = k->gfx.columnCount[191];
    PlotSample(*k, 6000, 100, gfx::LightBlue);
    EXPECT_EQ(a, 100);                  // the first reading
    EXPECT_EQ(n, 1);
    PlotSample(*k, 6000, 150, gfx::LightBlue);
    EXPECT_EQ(a, 125);
    // Eight readings equal to the mean leave it at 125 and bring the count to its limit of 10.
    // From then on the old mean keeps the weight 10 and a new reading counts for one eleventh.
    for (int i = 0; i < 8; ++i) PlotSample(*k, 6000, 125, gfx::LightBlue);
    EXPECT_EQ(n, 10);
    PlotSample(*k, 6000, 235, gfx::LightBlue);
    EXPECT_EQ(a, 135);                  // (235 + 10 * 125) / 11
    EXPECT_EQ(n, 10);
    PlotSample(*k, 6000, 146, gfx::LightBlue);
    EXPECT_EQ(a, 136);                  // (146 + 1350) / 11
    EXPECT_EQ(RunningAverage(100, 1, 101), 101);     // 100.5 goes up
    // The old mean weighs 2 here: (2 * 100 + 101) / 3 is nearer to 100.
    EXPECT_EQ(RunningAverage(100, 2, 101), 100);     // 100.33
}

TEST_F(SpectralDraw, AveragesStayInRangeWithTheLongestAverage) {
    Range(5900, 6200);
    k->gfx.spectral.sweepsInAverage = 255;
    // The readings cycle through 250 to 255, and 600 of them run well past the limit of 255. A
    // mean cannot leave the range of its readings, so a value outside it would point to an
    // overflow or a rounding drift.
    for (int i = 0; i < 600; ++i) PlotSample(*k, 5900, 250 + i % 6, gfx::LightBlue);
    EXPECT_EQ(k->gfx.columnCount[0], 255);
    EXPECT_GE(k->gfx.columnAverage[0], 250);
    EXPECT_LE(k->gfx.columnAverage[0], 255);
}

TEST_F(SpectralDraw, WithoutAveragingTheLatestReadingCounts) {
    Range(5900, 6200);
    // Zero and a negative setting both turn averaging off: 90 replaces 150 instead of giving 120,
    // and the count stays at 0.
    for (int n : {0, -3}) {
        k->gfx.spectral.sweepsInAverage = n;
        PlotSample(*k, 5900, 150, gfx::LightBlue);
        PlotSample(*k, 5900, 90, gfx::LightBlue);
        EXPECT_EQ(k->gfx.columnAverage[0], 90);
        EXPECT_EQ(k->gfx.columnCount[0], 0);
    }
}

TEST_F(SpectralDraw, DotsAreRedAboveTheNineMarkAndLimitedToTheScale) {
    Range(5900, 6200);
    PlotSample(*k, 6000, 150, gfx::LightBlue);
    EXPECT_EQ(At(35 + 191, Y(150)), gfx::LightBlue);
    // 98 is just above the nine mark on the screen, so the dot turns red whatever colour the
    // caller passed.
    PlotSample(*k, 6100, 98, gfx::LightCyan);
    EXPECT_EQ(At(35 + FreqToColumn(*k, 6100), Y(98)), gfx::LightRed);
    // A reading of 20 is drawn at the top edge, level 60, and 255 at the bottom edge, level 240,
    // so no dot lands outside the plot.
    PlotSample(*k, 6150, 20, gfx::LightCyan);
    EXPECT_EQ(At(35 + FreqToColumn(*k, 6150), Y(60)), gfx::LightRed);
    PlotSample(*k, 6160, 255, gfx::LightCyan);
    EXPECT_EQ(At(35 + FreqToColumn(*k, 6160), Y(240)), gfx::LightCyan);
}

TEST_F(SpectralDraw, BarAboveTheNineMarkTurnsLightRed) {
    Range(5900, 6200);
    DrawSpectralScreen(*k);
    // 6002 falls in column 195, between the grid lines of 6000 (191) and 6005 (201), so the rows
    // above the bar show only background and level lines.
    const int c = FreqToColumn(*k, 6002), x = 35 + c;
    ASSERT_FALSE(k->gfx.gridColumn[c]);
    PlotPointColumn(*k, 6002, 80);
    // The bar covers the level lines it crosses. It changes colour exactly at level 99, which is
    // already red.
    for (int y = Y(240); y > Y(99); --y) EXPECT_EQ(At(x, y), gfx::LightCyan) << y;
    for (int y = Y(99); y >= Y(80); --y) EXPECT_EQ(At(x, y), gfx::LightRed) << y;
    for (int y = Y(80) - 1; y > Y(60); --y) {
        bool levelLine = false;
        for (const LevelMark& m : kLevelMarks) levelLine |= Y(m.level) == y;
        EXPECT_EQ(At(x, y), levelLine ? gfx::DarkGray : gfx::Black) << y;
    }
    // A weaker point next time: the column is erased and the bar is shorter.
    for (int i = 0; i < 30; ++i) PlotPointColumn(*k, 6002, 200);
    // The bar ends at the running average, not at the last reading, so the expected tip is taken
    // from the column itself.
    const int v = k->gfx.columnAverage[c];
    EXPECT_GT(v, 190);
    EXPECT_EQ(At(x, Y(v)), gfx::LightCyan);
    EXPECT_EQ(At(x, Y(v) - 2), gfx::Black);
    EXPECT_EQ(CountColour(fb(), x, Y(60), x, Y(240), gfx::LightRed), 0);
}

TEST_F(SpectralDraw, ErasedColumnsGetTheirGridAndAxisBack) {
    Range(5900, 6200);
    DrawSpectralScreen(*k);
    const int grid = FreqToColumn(*k, 5950);
    ASSERT_TRUE(k->gfx.gridColumn[grid]);
    // One column is 300 / 574 kHz wide, about 0.52. Multiplying a column number by it gives a
    // frequency that maps back to that same column.
    const double step = 300.0 / 574;
    PlotPointColumn(*k, 5900 + (grid + 1) * step, 70);   // a tall bar beside the grid line
    EXPECT_EQ(At(35 + grid + 1, Y(154)), gfx::LightCyan);
    PlotPointColumn(*k, 5950, 100);
    // Column 96 is a grid column, so the part above its bar is restored in dark gray, not black.
    EXPECT_EQ(At(35 + grid, Y(90)), gfx::DarkGray);   // above the bar: the grid line
    EXPECT_EQ(At(35 + grid, Y(110)), gfx::LightCyan);
    PlotPointColumn(*k, 5900, 100);
    EXPECT_EQ(At(35, Y(90)), gfx::White);             // column 0 is the left axis
    // Level lines are mended over the column and its neighbours.
    EXPECT_EQ(At(35 + grid + 1, Y(154)), gfx::DarkGray);
    // Only the row of the level line cuts through the neighbour's bar; the rest of that bar stays
    // as it was drawn.
    EXPECT_EQ(At(35 + grid + 1, Y(150)), gfx::LightCyan);
}

TEST_F(SpectralDraw, AverageLineBridgesColumnsNeverMeasured) {
    Range(5900, 6200);
    DrawSpectralScreen(*k);
    // The averages are set directly, and the columns between them are left without a reading. The
    // line must join columns 0 and 100 at level 200 and stop at column 200, the last one with a
    // value.
    k->gfx.columnAverage[0] = 200;
    k->gfx.columnAverage[100] = 200;
    k->gfx.columnAverage[200] = 100;
    ShowAverage(*k);
    EXPECT_EQ(At(35 + 50, Y(200)), gfx::Yellow);
    EXPECT_EQ(At(35 + 100, Y(200)), gfx::Yellow);
    EXPECT_EQ(At(35 + 200, Y(100)), gfx::Yellow);
    EXPECT_EQ(CountColour(fb(), 35 + 201, Y(60), 35 + 574, Y(240), gfx::Yellow), 0);
    ResetAverage(*k);
    EXPECT_EQ(k->gfx.columnAverage[200], 100);   // kept: the next reading replaces it
    // The frequency is worked back from column 200. The old 100 gets no weight: a mean of both
    // would be 125.
    PlotSample(*k, 5900 + 200 * 300.0 / 574, 150, gfx::LightBlue);
    EXPECT_EQ(k->gfx.columnAverage[200], 150);
}

TEST_F(SpectralDraw, SpectralScreenHasScaleTitleMenuAndAxis) {
    Range(5900, 6200);
    // The whole screen is filled with red first, so a pixel that the drawing neither clears nor
    // paints is found by the count at the end.
    SetSolidFill(fb(), gfx::Red);
    Bar(fb(), 0, 0, 639, 479);
    DrawSpectralScreen(*k);
    EXPECT_TRUE(TextAt(fb(), 1, 1, kSpectralCommandsLine, gfx::Green));
    EXPECT_TRUE(TextAt(fb(), 232, 33, "S P E C T R A L  P L O T", gfx::White));
    EXPECT_TRUE(TextAt(fb(), 5, 152, "+9", gfx::White));
    EXPECT_TRUE(TextAt(fb(), 9, Y(250), " 5900", gfx::White));
    EXPECT_EQ(CountColour(fb(), 0, 0, 639, 479, gfx::Red), 0);   // cleared first
}

}  // namespace
}  // namespace kav
