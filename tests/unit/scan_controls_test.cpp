// Ctrl-T and I: which control Ctrl-T adjusts, its ranges and its display, and the
// +/- mode keys of each receiver type.
#include "scan/scan.h"
#include "scan_fixture.h"

namespace kav {
namespace {

// Plays scripted keys into the Ctrl-T and step mode prompts in demo mode. A script that runs out
// throws ScriptExhausted out of the prompt, which leaves its text on the screen for the test to
// read.
class ControlsTest : public ScanTest {
protected:
    // The stamp keeps rising across calls, so keys queued later in a test never come before
    // earlier ones.
    void Keys(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) host->Key(c, ++when);
    }
    // The bottom line without its trailing blanks.
    std::string Bottom() { return Row(25); }
    uint64_t when = 0;
};

TEST_F(ControlsTest, Nrd525AlwaysAdjustsTheTimeDelay) {
    MakeActiveLog({Entry(9580, "A")});
    StartDemo(525);
    k->db.settings.stepMode = kStepFreq;
    k->db.cat.timeDelay = 100;
    k->db.settings.scanThreshold = 123;
    // The first press already brings 100 down to 0; the second must not take it below.
    Keys({key::Down, key::Down});
    // The script ends while the prompt is up.
    EXPECT_THROW(AdjustScanControl(*k), ScriptExhausted);
    EXPECT_EQ(Row(1), "Scan time delay adjust: Use UP / DOWN arrow keys to adjust, Q(uit");
    EXPECT_EQ(k->db.cat.timeDelay, 0);
    EXPECT_EQ(k->db.settings.scanThreshold, 123);
    EXPECT_EQ(host->screen.Text(59, 25, 4), "0   ");

    // A step of 100 from 29950 would pass the upper limit, so the delay has to stop at 30000. The
    // panel shows it divided by 100, as 300.
    k->db.cat.timeDelay = 29950;
    Keys({key::Up, key::Up, 'q'});
    AdjustScanControl(*k);
    EXPECT_EQ(k->db.cat.timeDelay, 30000);
    EXPECT_EQ(host->screen.Text(59, 25, 4), "300 ");
}

TEST_F(ControlsTest, Nrd535AdjustsTheThresholdOutsideTimer) {
    MakeActiveLog({Entry(9580, "A")});
    StartDemo(535);
    k->db.settings.stepMode = kStepScan;
    // A lower reading is a stronger signal, so Up lowers the threshold: 1 goes to 0 and the second
    // press holds there.
    k->db.settings.scanThreshold = 1;
    Keys({key::Up, key::Up});
    EXPECT_THROW(AdjustScanControl(*k), ScriptExhausted);
    EXPECT_EQ(Row(1), "Scanning threshold adjust: Use UP / DOWN arrow keys to adjust, Q(uit");
    EXPECT_EQ(k->db.settings.scanThreshold, 0);
    EXPECT_EQ(k->db.cat.threshold, 0);
    EXPECT_EQ(host->screen.Text(58, 25, 4), "60.0");

    // The other end of the range: Down raises the reading to 255 and no further.
    k->db.settings.scanThreshold = 254;
    Keys({key::Down, key::Down, 'q'});
    AdjustScanControl(*k);
    EXPECT_EQ(k->db.settings.scanThreshold, 255);
    EXPECT_EQ(k->db.cat.threshold, 255);

    // In T(imer) mode the NRD-535 adjusts the dwell.
    k->db.settings.stepMode = kStepTimer;
    k->db.cat.timeDelay = 0;
    Keys({key::Up, 'q'});
    AdjustScanControl(*k);
    EXPECT_EQ(k->db.cat.timeDelay, 100);
    // Still 255 from the adjustment above, so the key reached only the dwell.
    EXPECT_EQ(k->db.settings.scanThreshold, 255);
}

TEST_F(ControlsTest, StepModeKeysByReceiver) {
    MakeActiveLog({Entry(9580, "A")});
    StartDemo(525);
    k->db.settings.stepMode = kStepFreq;
    EXPECT_THROW(SelectStepMode(*k), ScriptExhausted);
    EXPECT_EQ(Row(1), "+ / - Mode select: F(req, T(imer)");
    // N(ext is not offered on an NRD-525: the key ends the prompt and leaves the mode alone.
    Keys({'n'});
    SelectStepMode(*k);
    EXPECT_EQ(k->db.settings.stepMode, kStepFreq);
    Keys({'t'});
    SelectStepMode(*k);
    EXPECT_EQ(k->db.settings.stepMode, kStepTimer);
    EXPECT_EQ(host->screen.Text(46, 25, 1), "T");
}

TEST_F(ControlsTest, StepModeOnAnNrd535) {
    MakeActiveLog({Entry(9580, "A")});
    StartDemo(535);
    EXPECT_THROW(SelectStepMode(*k), ScriptExhausted);
    EXPECT_EQ(Row(1), "+ / - Mode select: F(req, N(ext, M(ark, S(can, T(imer)");
    Keys({'s'});
    SelectStepMode(*k);
    EXPECT_EQ(k->db.settings.stepMode, kStepScan);
    EXPECT_EQ(host->screen.Text(46, 25, 1), "S");
}

}  // namespace
}  // namespace kav
