// Find on the spectral plot: the cursor over the plot, the walk to the next signal peak,
// and the steps of the + and - keys.
#include "graphics_fixture.h"

namespace kav {
namespace {

using test::CountColour;

using FindDraw = test::GraphicsFixture;

TEST_F(FindDraw, CursorColumnIsRestoredExactlyWhenItMovesOn) {
    Range(5900, 6200);
    DrawSpectralScreen(*k);
    for (int c = 0; c <= 574; ++c) PlotPointColumn(*k, 5900 + c * 300.0 / 574, 100 + (c * 13) % 120);
    ShowAverage(*k);
    const std::vector<uint8_t> before = fb().pixels;
    DrawCursor(*k, 200, true);
    EXPECT_EQ(k->gfx.cursorColumn, 200);
    EXPECT_GT(CountColour(fb(), 235, Y(60), 235, Y(240), gfx::LightGreen), 300);
    EXPECT_EQ(At(235, Y(k->gfx.columnAverage[200])), gfx::Yellow);   // the average on top
    DrawCursor(*k, 0, false);
    EXPECT_EQ(fb().pixels, before);
    DrawCursor(*k, 0, false);   // no cursor: nothing to put back
    EXPECT_EQ(fb().pixels, before);
}

struct Peaks : test::GraphicsFixture {
    void SetUp() override {
        GraphicsFixture::SetUp();
        Range(5900, 6200);
    }
    void Walk(int from, int direction) {
        k->gfx.hit = {};
        k->gfx.hit.position = from;
        k->gfx.hit.direction = direction;
    }
};

TEST_F(Peaks, APeakMustRiseMoreThanFiveLevelsAboveItsValley) {
    for (int rise : {5, 6}) {
        k->gfx.columnAverage.fill(200);
        k->gfx.columnAverage[120] = static_cast<int16_t>(200 - rise);
        Walk(100, +1);
        const bool hit = FindPeakFrom(*k);
        EXPECT_EQ(hit, rise == 6) << rise;
        if (hit) {
            EXPECT_EQ(k->gfx.hit.position, 120);
        }
    }
}

TEST_F(Peaks, WalkGoesDownTheFlankThenUpToTheStrongestPoint) {
    // A weakening flank from 100 to 130, a rise to 150, a fall behind it.
    k->gfx.columnAverage.fill(0);   // unmeasured columns are stepped over
    for (int c = 100; c <= 130; c += 2) k->gfx.columnAverage[c] = static_cast<int16_t>(150 + (c - 100));
    for (int c = 131; c <= 150; ++c) k->gfx.columnAverage[c] = static_cast<int16_t>(180 - 3 * (c - 130));
    for (int c = 151; c <= 170; ++c) k->gfx.columnAverage[c] = static_cast<int16_t>(120 + (c - 150));
    Walk(90, +1);
    EXPECT_TRUE(FindPeakFrom(*k));
    EXPECT_EQ(k->gfx.hit.valley, 180);
    EXPECT_EQ(k->gfx.hit.level, 120);
    EXPECT_EQ(k->gfx.hit.position, 150);
    // Backwards from the far side the same peak is found.
    Walk(200, -1);
    EXPECT_TRUE(FindPeakFrom(*k));
    EXPECT_EQ(k->gfx.hit.position, 150);
}

TEST_F(Peaks, WalkWrapsOnceToTheFirstMeasuredColumn) {
    k->gfx.columnAverage.fill(0);
    k->gfx.columnAverage[10] = 200;
    k->gfx.columnAverage[11] = 150;
    k->gfx.columnAverage[12] = 200;
    Walk(500, +1);
    EXPECT_TRUE(FindPeakFrom(*k));
    EXPECT_EQ(k->gfx.hit.position, 11);
}

TEST(FindSteps, PlusAndMinusGoToTheNextMultipleOfFive) {
    struct Case { double f, inc, plus, minus; };
    const Case cases[] = {
        {9582, 5, 9585, 9580},
        {9580, 5, 9585, 9575},
        {9585, 5, 9590, 9580},
        {9587.5, 5, 9590, 9585},
        {9589.99, 5, 9590, 9585},
        {9582, 1, 9583, 9581},
        {2, 5, 5, 0},
        {0.5, 1, 1.5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PlusStepTarget(c.f, c.inc), c.plus) << c.f << " " << c.inc;
        EXPECT_DOUBLE_EQ(MinusStepTarget(c.f, c.inc), c.minus) << c.f << " " << c.inc;
    }
}

}  // namespace
}  // namespace kav
