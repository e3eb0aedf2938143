// The arithmetic of + and -, Ctrl-T and I, and the signal test.
#include <gtest/gtest.h>

#include "scan/scan.h"
#include "shell/keys.h"

namespace kav {
namespace {

// One row of the step table: a start frequency in kHz, a receiver mode, an increment and a
// direction, then what the plan must hold. The rows are filled by position, so a new field has to
// go into each row at the same place.
struct StepCase {
    const char* what;
    double base;
    int mode;
    double increment;
    bool forward;
    bool kiwa;
    std::vector<double> intermediates;
    double target;
};

// A 5 kHz step first rounds against the direction of travel, then moves one increment: backward
// from 9583 goes up to 9585, then down to 9580. USB passes 1 kHz below its target and LSB 1 kHz
// above it, in either direction.
TEST(ScanRules, FrequencyStepPlans) {
    const StepCase cases[] = {
        {"USB forward passes 4 kHz above the grid", 9583.0, 2, 5.0, true, false, {9584.0}, 9585.0},
        {"AM backward goes up to the grid first", 9583.0, 4, 5.0, false, false, {}, 9580.0},
        {"on the grid forward", 9580.0, 4, 5.0, true, false, {}, 9585.0},
        {"on the grid backward", 9580.0, 4, 5.0, false, false, {}, 9575.0},
        {"LSB forward", 9580.0, 3, 5.0, true, false, {9586.0}, 9585.0},
        {"USB backward", 9580.0, 2, 5.0, false, false, {9574.0}, 9575.0},
        {"LSB backward from above 5", 9587.0, 3, 5.0, false, false, {9586.0}, 9585.0},
        {"CW forward in kilohertz steps", 9581.0, 1, 5.0, true, false, {9581, 9582, 9583, 9584}, 9585.0},
        {"CW backward in kilohertz steps", 9581.0, 1, 5.0, false, false, {9584, 9583, 9582, 9581}, 9580.0},
        {"half way is a grid point forward", 9585.0, 4, 5.0, true, false, {}, 9590.0},
        {"half way is a grid point backward", 9585.0, 4, 5.0, false, false, {}, 9580.0},
        {"2.5 kHz: no grid", 9583.0, 2, 2.5, true, false, {}, 9585.5},
        {"KIWA adds 2 kHz", 9580.0, 4, 5.0, true, true, {}, 9587.0},
        {"KIWA adds 2 kHz backward too", 9580.0, 4, 5.0, false, true, {}, 9577.0},
        {"a report's 10 Hz fraction", 9583.01, 4, 5.0, true, false, {}, 9585.0},
    };
    for (const StepCase& c : cases) {
        // A failed check names its row, and the loop goes on with the rest.
        SCOPED_TRACE(c.what);
        FrequencyStepPlan p = PlanFrequencyStep(c.base, c.mode, c.increment, c.forward, c.kiwa);
        // Holds for the table because its increments are just 5.0 and 2.5; another increment would
        // need an expectation of its own.
        EXPECT_EQ(p.aligned, c.increment == 5.0);
        EXPECT_EQ(p.intermediates, c.intermediates);
        // Four stops occur in the CW rows alone, so the count stands in for the mode here.
        EXPECT_EQ(p.pauseAfterEach, c.intermediates.size() == 4);
        EXPECT_DOUBLE_EQ(p.target, c.target);
    }
}

// The two controls take opposite signs: +1 shortens the delay by 100 but raises the threshold by
// 1. The delay text is the value divided by 100, cut rather than rounded (2550 gives 25), and
// padded to four characters.
TEST(ScanRules, ControlRangesHold) {
    EXPECT_EQ(AdjustedTimeDelay(0, +1), 0);          // Down at 0
    EXPECT_EQ(AdjustedTimeDelay(30000, -1), 30000);  // Up at the top
    EXPECT_EQ(AdjustedTimeDelay(2500, -1), 2600);
    EXPECT_EQ(AdjustedTimeDelay(2500, +1), 2400);
    EXPECT_EQ(AdjustedThreshold(0, -1), 0);
    EXPECT_EQ(AdjustedThreshold(255, +1), 255);
    EXPECT_EQ(AdjustedThreshold(123, +1), 124);
    EXPECT_EQ(TimeDelayText(0), "0   ");
    EXPECT_EQ(TimeDelayText(30000), "300 ");
    EXPECT_EQ(TimeDelayText(2550), "25  ");
}

// Letters count in either case. A key that is unknown, or not available without the receiver,
// returns the mode passed in.
TEST(ScanRules, StepModeKeys) {
    EXPECT_EQ(StepModeForKey('n', true, kStepFreq), kStepNext);
    EXPECT_EQ(StepModeForKey('M', true, kStepFreq), kStepMark);
    EXPECT_EQ(StepModeForKey('S', true, kStepFreq), kStepScan);
    EXPECT_EQ(StepModeForKey('t', false, kStepFreq), kStepTimer);
    EXPECT_EQ(StepModeForKey('F', false, kStepTimer), kStepFreq);
    // The search and the marked-entry scans need an NRD-535.
    EXPECT_EQ(StepModeForKey('N', false, kStepTimer), kStepTimer);
    EXPECT_EQ(StepModeForKey('S', false, kStepFreq), kStepFreq);
    EXPECT_EQ(StepModeForKey(key::Esc, true, kStepScan), kStepScan);
}

TEST(ScanRules, SignalTest) {
    // The threshold comes first and the level last: a level at or below the threshold is a signal,
    // so 123 passes and 124 does not.
    EXPECT_TRUE(SignalPresent(123, false, 123));
    EXPECT_FALSE(SignalPresent(123, false, 124));
    EXPECT_FALSE(SquelchMode(249));
    // From 250 on only the squelch counts, whatever the level.
    EXPECT_TRUE(SignalPresent(250, true, 255));
    // Level 0 would pass the comparison with 250, so this fails only because the squelch decides.
    EXPECT_FALSE(SignalPresent(250, false, 0));
}

// The whole field must be a number, blanks around it aside; a valid start such as the 12 of "12a"
// is not enough. A refusal is nullopt, which keeps it apart from an entered 0.
TEST(ScanRules, NumbersFromFields) {
    EXPECT_EQ(ParseWhole("-120"), -120);
    EXPECT_EQ(ParseWhole(" 15 "), 15);
    EXPECT_EQ(ParseWhole(""), std::nullopt);
    EXPECT_EQ(ParseWhole("-"), std::nullopt);
    EXPECT_EQ(ParseWhole("1.5"), std::nullopt);
    EXPECT_EQ(ParseWhole("12a"), std::nullopt);
    EXPECT_EQ(ParseDecimal("2.5"), 2.5);
    EXPECT_EQ(ParseDecimal("5"), 5.0);
    EXPECT_EQ(ParseDecimal("abc"), std::nullopt);
    EXPECT_EQ(ParseDecimal("1.2.3"), std::nullopt);
    EXPECT_EQ(ParseDecimal("."), std::nullopt);
    EXPECT_EQ(ParseDecimal("inf"), std::nullopt);
}

}  // namespace
}  // namespace kav
