// The receiver keys on both types against the simulated receivers: the exact command
// sequences, the mode and bandwidth cycles, the adjusters' limits, tuning to an entry
// and back, the KIWA switch and frequency entry.
#include "receiver_fixture.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {
namespace {

// Builds a log entry on one line from plain ints, narrowed to the byte fields. The codes are the
// log's own and not the digits sent to a receiver: bw 0 is NARR, 1 INTER, 2 WIDE and 3 AUX, while
// agc 0 is OFF, 1 FAST and 2 SLOW.
LogEntry Entry(double khz, int mode, int bw, int agc, int attn, std::string comment = "") {
    LogEntry e;
    e.frequency = khz;
    e.mode = static_cast<uint8_t>(mode);
    e.bw = static_cast<uint8_t>(bw);
    e.agc = static_cast<uint8_t>(agc);
    e.attn = static_cast<uint8_t>(attn);
    e.comment = std::move(comment);
    return e;
}

// The mode numbers are not in cycle order on the NRD-535: the ECSS modes 7 and 8 stand between AM
// (4) and FM (5), so a plain step of one would go wrong at both ends of that pair. The NRD-525
// goes without them, and both types wrap between 6 and 0.
TEST(ReceiverKeys, ModeCycles) {
    const ReceiverTraits& t535 = TraitsFor(535);
    const ReceiverTraits& t525 = TraitsFor(525);
    EXPECT_EQ(NextModeOf(t535, 6, true), 0);    // FAX -> RTTY
    EXPECT_EQ(NextModeOf(t535, 0, false), 6);   // RTTY -> FAX
    EXPECT_EQ(NextModeOf(t535, 4, true), 7);    // AM -> ECSSu
    EXPECT_EQ(NextModeOf(t535, 8, true), 5);    // ECSSl -> FM
    EXPECT_EQ(NextModeOf(t535, 5, false), 8);
    EXPECT_EQ(NextModeOf(t535, 7, false), 4);
    int m = 0;
    // If one mode were skipped, the ring would close after eight steps and the ninth would leave m
    // one place past 0.
    for (int i = 0; i < 9; ++i) m = NextModeOf(t535, m, true);
    EXPECT_EQ(m, 0);   // all nine, once each
    EXPECT_EQ(NextModeOf(t525, 6, true), 0);
    EXPECT_EQ(NextModeOf(t525, 0, false), 6);
    EXPECT_EQ(NextModeOf(t525, 3, true), 4);
}

// The second argument is the direction and the third says whether the narrow filter is fitted. The
// ring is NARR, INTER, WIDE, AUX; without the filter, 0 is stepped over from both sides, so AUX
// and INTER become neighbours.
TEST(ReceiverKeys, BandwidthCycles) {
    EXPECT_EQ(NextBandwidthOf(3, true, false), 1);    // AUX -> INTER without NARR
    EXPECT_EQ(NextBandwidthOf(3, true, true), 0);     // AUX -> NARR
    EXPECT_EQ(NextBandwidthOf(1, false, false), 3);   // INTER -> AUX without NARR
    EXPECT_EQ(NextBandwidthOf(1, false, true), 0);
    EXPECT_EQ(NextBandwidthOf(0, false, true), 3);
    EXPECT_EQ(NextBandwidthOf(1, true, false), 2);
}

TEST_F(ReceiverTest, ModeAndBandwidthKeysOnAnNrd535) {
    Start(535);
    k->link.versionLetter = 'F';
    k->db.radioDelay = 0;
    k->rx.mode = 6;
    k->rx.bandwidth = 3;
    const uint64_t t0 = Now();
    NextMode(*k);
    EXPECT_EQ(Now() - t0, 100u);   // radio delay + 100
    k->link.narrowFilterPresent = false;
    NextBandwidth(*k);
    // Checked before any report is read, so NextBandwidth itself stores the new filter. The mode
    // is different: it is still 6 here, which is why the bandwidth frame below repeats D6 although
    // D0 has already gone out.
    EXPECT_EQ(k->rx.bandwidth, 1);
    ToggleAgc(*k);
    SetModeCommand(*k, 8);
    SetBandwidthCommand(*k, 0);
    // Bandwidth and AGC digits run the other way on the wire: NARR is 0 here but B2 there, WIDE is
    // 2 but B0, and SLOW is 2 but G0. INTER and FAST are 1 on both sides.
    EXPECT_EQ(Sent(), (Texts{"H1", "D0", "H0",               // next mode (reports itself)
                             "H1", "B1", "D6", "H0",         // next bandwidth, mode again
                             "H1", "G0", "H0",               // FAST -> SLOW
                             "H1", "D8", "H0", "I1",
                             "H1", "B2", "H0", "I1"}));
    EXPECT_EQ(k->rx.agc, 2);
    // The mode and filter set by the last two commands reach k->rx through the receiver's reports,
    // so these have to be read before the checks.
    DrainReports();
    EXPECT_EQ(k->rx.mode, 8);
    EXPECT_EQ(k->rx.bandwidth, 0);
}

TEST_F(ReceiverTest, ModeAndBandwidthKeysOnAnNrd525AskForTheReport) {
    Start(525);
    k->db.radioDelay = 0;
    k->rx.mode = 6;
    sim().state().mode = 6;   // the report PollStatus reads says so too
    k->rx.agc = 0;   // OFF stays OFF, and is still sent
    ToggleAgc(*k);
    EXPECT_EQ(k->rx.agc, 0);
    PreviousMode(*k);
    // OFF is 0 in the state and G2 on the wire. Each key ends with I0, I1, which fetches a report;
    // the first one is read before PreviousMode picks its mode, so the step from 6 to 5 starts
    // from what the receiver said.
    EXPECT_EQ(Sent(), (Texts{"H1", "G2", "H0", "I0", "I1", "H1", "D5", "H0", "I0", "I1"}));
    DrainReports();
    EXPECT_EQ(k->rx.mode, 5);
    EXPECT_EQ(sim().state().mode, 5);
}

// There is no receiver to report back in demo mode, so each key has to write k->rx itself and the
// checks need no DrainReports in between.
TEST_F(ReceiverTest, DemoKeysChangeTheStateDirectly) {
    StartDemo(535);
    k->rx.mode = 4;
    NextMode(*k);
    EXPECT_EQ(k->rx.mode, 7);
    SetModeCommand(*k, 1);
    EXPECT_EQ(k->rx.mode, 1);
    SetBandwidthCommand(*k, 3);
    EXPECT_EQ(k->rx.bandwidth, 3);
    k->rx.frequency = 9580;
    FineTuneUp(*k);
    // The fine step is 0.05 kHz, which has no exact binary form, hence the tolerance. One step up
    // and two down end at 9579.95.
    EXPECT_NEAR(k->rx.frequency, 9580.05, 1e-9);
    FineTuneDown(*k);
    FineTuneDown(*k);
    EXPECT_NEAR(k->rx.frequency, 9579.95, 1e-9);
    k->rx.mode = 2;
    ToggleEcss(*k);
    EXPECT_EQ(k->rx.mode, 7);
    // ECSS brings its own filter: USB becomes ECSSu and the bandwidth goes to WIDE.
    EXPECT_EQ(k->rx.bandwidth, 2);
}

TEST_F(ReceiverTest, FineTuneSendsTheNextFrequency) {
    Start(525);
    k->rx.frequency = 600;
    FineTuneDown(*k);
    // 600 less 0.05 is 599.95 kHz. The NRD-525 takes eight digits in steps of 10 Hz, so that goes
    // out as 00059995.
    EXPECT_EQ(Sent(), (Texts{"H1", "F00059995", "H0", "I1"}));
}

TEST_F(ReceiverTest, TuneToAnEntryOnAnNrd535WithAndWithoutThePrefix) {
    Start(535);
    k->link.versionLetter = 'F';
    k->db.radioDelay = 0;
    const uint64_t t0 = Now();
    TuneToEntry(*k, Entry(9580, 4, 2, 2, 0, "B/P=3100/+0250 Radio Australia"));
    EXPECT_EQ(Now() - t0, 260u);
    TuneToEntry(*k, Entry(5975, 2, 2, 1, 1));
    TuneToEntry(*k, Entry(6195, 4, 1, 1, 0, "relay"));
    // After S199 come attenuator, bandwidth, mode, eight digits of Hz and AGC. The second entry
    // gives 1, 0 (WIDE), 2 (USB), 05975000, 1 (FAST). The B/P prefix of the first comment supplies
    // W3100 and P+0250; an entry without it gets its filter's default, W5500 for WIDE or W2200 for
    // INTER, and a PBS of zero.
    EXPECT_EQ(Sent(), (Texts{"I0", "H1", "S199004095800000", "H0", "H1", "P+0250", "W3100", "H0", "I1",
                             "I0", "H1", "S199102059750001", "H0", "H1", "P+0000", "W5500", "H0", "I1",
                             "I0", "H1", "S199014061950001", "H0", "H1", "P+0000", "W2200", "H0", "I1"}));
    EXPECT_EQ(k->rx.bwc, 2200);
    EXPECT_EQ(sim().state().hz, 6195000);
    EXPECT_EQ(sim().state().bwc, 2200);
}

TEST_F(ReceiverTest, TuneToAnEntryOnAnNrd525SendsEachSetting) {
    Start(525);
    k->db.radioDelay = 0;
    TuneToEntry(*k, Entry(9580, 8, 2, 2, 1));   // ECSSl from an NRD-535 log: AM
    k->link.kiwaMode = true;
    TuneToEntry(*k, Entry(9585, 2, 1, 2, 0));   // KIWA: 2 kHz up, AM, WIDE, FAST
    // This type gets one command per setting, in the order frequency, mode, bandwidth, AGC,
    // attenuator. With KIWA on, the entry's USB, INTER and SLOW are overruled, but its attenuator
    // value still goes out.
    EXPECT_EQ(Sent(), (Texts{"I0", "H1", "F00958000", "D4", "B0", "G0", "A1", "H0", "I1",
                             "I0", "H1", "F00958700", "D4", "B0", "G1", "A0", "H0", "I1"}));
}

TEST_F(ReceiverTest, ReturnToLastSettingTwiceComesBack) {
    Start(535);
    k->link.versionLetter = 'F';
    k->db.radioDelay = 0;
    TuneToEntry(*k, Entry(9410, 4, 2, 2, 0));
    // Remembering saves what k->rx holds, and k->rx gets the new station from the reports. Without
    // draining here and after each later tuning, the station before it would be saved.
    DrainReports();
    RememberLastSetting(*k);
    TuneToEntry(*k, Entry(6195, 3, 1, 1, 1));
    DrainReports();
    ASSERT_EQ(k->rx.frequency, 6195);
    ReturnToLastSetting(*k);
    DrainReports();
    EXPECT_EQ(k->rx.frequency, 9410);
    EXPECT_EQ(k->rx.mode, 4);
    // Going back also stores the setting being left, so the two stations swap places on each call.
    ReturnToLastSetting(*k);
    DrainReports();
    EXPECT_EQ(k->rx.frequency, 6195);
    EXPECT_EQ(k->rx.mode, 3);
    EXPECT_EQ(k->rx.attenuator, 1);
    ReturnToLastSetting(*k);
    DrainReports();
    EXPECT_EQ(k->rx.frequency, 9410);
}

TEST_F(ReceiverTest, TuneToCursorEntryNeedsALogWithEntries) {
    Start(535);
    k->db.cat.activeLog = 0;
    TuneToCursorEntry(*k);
    k->db.cat.activeLog = 3;
    // Log numbers start at 1 and the counts at index 0, so log 3 is counted in liveCounts[2].
    // Neither having no active log nor having an empty one may send even the I0 that opens a
    // tuning.
    k->db.liveCounts[2] = 0;
    TuneToCursorEntry(*k);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ReceiverTest, AdjustBwcLimits) {
    Start(535);
    k->link.versionLetter = 'F';
    k->db.radioDelay = 0;
    k->rx.bandwidth = 2;   // WIDE
    // The keys are queued first because the adjuster keeps reading them until one ends it. The
    // sent values show 2215 taken as 2200 before the first step of 10: Up gives 2210, Down gives
    // 2200, and the last Down is refused.
    k->rx.bwc = 2215;
    host->Key(key::Up);
    host->Key(key::Down);
    host->Key(key::Down);   // 2190 would be below WIDE's range
    host->Key('Q');
    AdjustBwc(*k);
    EXPECT_EQ(Sent(), (Texts{"I0", "H1", "W2210", "W2200", "H0", "I1"}));
    EXPECT_EQ(k->rx.bwc, 2200);
    EXPECT_EQ(host->screen.Text(50, 3, 8), "BWC:2200");

    ClearSent();
    k->rx.bwc = 5500;
    host->Key(key::Up);
    host->Key(key::Esc);
    AdjustBwc(*k);
    EXPECT_EQ(Sent(), (Texts{"I0", "H1", "H0", "I1"}));   // at the top: nothing to send

    ClearSent();
    k->rx.bandwidth = 0;   // NARR: no BWC
    // NARR is turned away before the frame is opened, unlike the limit above, where H1 and H0
    // still go out with nothing between them.
    AdjustBwc(*k);
    EXPECT_TRUE(Sent().empty());
}

// The adjusters clear the bottom line only behind the threshold field: the log's name and
// the +/- mode stay, and the field itself is there to be shown highlighted.
TEST_F(ReceiverTest, AdjustersKeepTheBottomLine) {
    Start(535);
    k->link.versionLetter = 'F';
    k->db.radioDelay = 0;
    k->rx.bandwidth = 2;
    k->rx.bwc = 3000;
    // Both adjusters have to pass the same check, and the line is painted afresh for each, so
    // damage done by the first can't hide in the second's starting picture.
    for (void (*adjust)(Kav&) : {&AdjustBwc, &AdjustPbs}) {
        PaintBottomLine(*k);
        const std::string before = host->screen.RowText(25).substr(0, 62);
        // Makes sure the compared part really holds the log's name; otherwise two blank lines
        // would count as a match.
        ASSERT_NE(before.find("Active Log:"), std::string::npos);
        host->Key(key::Up);
        host->Key('Q');
        adjust(*k);
        EXPECT_EQ(host->screen.RowText(25).substr(0, 62), before);
    }
}

TEST_F(ReceiverTest, AdjustPbsLimits) {
    Start(535);
    k->link.versionLetter = 'F';
    k->db.radioDelay = 0;
    // Two Ups from 1995 send a single P+2000, because the second is already at the limit. From
    // -2000, Down sends nothing and Up moves one step of 20 to -1980. Space, Q and q all end the
    // adjuster.
    k->rx.pbs = 1995;
    host->Key(key::Up);
    host->Key(key::Up);
    host->Key(' ');
    const uint64_t t0 = Now();
    AdjustPbs(*k);
    EXPECT_GE(Now() - t0, 200u);
    EXPECT_EQ(k->rx.pbs, 2000);
    k->rx.pbs = -2000;
    host->Key(key::Down);
    host->Key(key::Up);
    host->Key('q');
    AdjustPbs(*k);
    EXPECT_EQ(k->rx.pbs, -1980);
    EXPECT_EQ(Sent(), (Texts{"I0", "H1", "P+2000", "H0", "I1", "I0", "H1", "P-1980", "H0", "I1"}));
}

TEST_F(ReceiverTest, KiwaOnAndOffAt9583) {
    Start(525);
    k->config.kiwa = true;
    k->db.radioDelay = 0;
    k->rx.frequency = 9583.0;
    k->rx.mode = 2;   // USB
    k->rx.bandwidth = 1;
    ToggleKiwa(*k);
    EXPECT_TRUE(k->link.kiwaMode);
    EXPECT_EQ(k->rx.mode, 4);
    EXPECT_EQ(k->rx.bandwidth, 2);
    EXPECT_EQ(k->rx.agc, 1);
    // 9583 is taken to the 5 kHz channel at 9585, and KIWA mode tunes 2 kHz above that.
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9587.0);
    EXPECT_EQ(Sent(), (Texts{"H1", "D4", "B0", "G1", "F00958700", "H0", "H0", "I0", "I1"}));
    // Switching off works from k->rx, so it must first hold the AM setting at 9587 that the
    // receiver now reports.
    DrainReports();
    ClearSent();
    ToggleKiwa(*k);
    EXPECT_FALSE(k->link.kiwaMode);
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9585.0);
    EXPECT_EQ(k->rx.mode, 2);   // 9585 is below 9587: USB
    EXPECT_EQ(k->rx.bandwidth, 1);
    EXPECT_EQ(Sent(), (Texts{"H1", "F00958500", "D2", "B1", "H0", "I0", "I1"}));
    // CaptureSetting while KIWA is on: the station's own frequency and USB, INTER.
    k->rx.frequency = 9583.0;
    k->rx.mode = 2;
    ToggleKiwa(*k);
    const LogEntry e = CaptureSetting(*k);
    EXPECT_DOUBLE_EQ(e.frequency, 9585.0);
    EXPECT_EQ(e.mode, 2);
    EXPECT_EQ(e.bw, 1);
    // Without a KIWA MAP unit, or on an NRD-535, K does nothing.
    k->config.kiwa = false;
    ClearSent();
    // KIWA mode is still on from the toggle before the capture, yet the key does nothing: the
    // configuration is looked at first.
    ToggleKiwa(*k);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ReceiverTest, EcssToggleOfBothTypes) {
    Start(535);
    k->db.radioDelay = 0;
    k->rx.mode = 3;
    ToggleEcss(*k);
    k->rx.mode = 7;
    ToggleEcss(*k);
    k->rx.mode = 5;
    ToggleEcss(*k);
    // ECSS goes with WIDE (B0) and plain sideband with INTER (B1). FM has no ECSS partner, so the
    // frame goes out empty and the report is still asked for.
    EXPECT_EQ(Sent(), (Texts{"H1", "D8", "B0", "H0", "I1", "H1", "D2", "B1", "H0", "I1", "H1", "H0", "I1"}));

    Start(525);
    k->db.radioDelay = 0;
    k->rx.mode = 3;
    ToggleEcss(*k);   // LSB remembered, AM WIDE
    // The mode is set by hand because no report is read between the keys. AM alone doesn't tell
    // which sideband to go back to, so the toggle relies on the LSB it remembered.
    k->rx.mode = 4;
    ToggleEcss(*k);   // back to LSB, INTER
    EXPECT_EQ(Sent(), (Texts{"H1", "D4", "B0", "H0", "I1", "H1", "D3", "B1", "H0", "I1"}));
}

TEST_F(ReceiverTest, EnterFrequencyTunesOnlyANumberAboveZero) {
    Start(535);
    k->link.versionLetter = 'F';
    k->db.radioDelay = 0;
    // A bad entry is dropped as a whole, so "95x0" must not tune to 95. The H1 has to be matched
    // by H0 and I1 even then, or the receiver would stay in remote control.
    for (const char* typed : {"abc\r", "0\r", "95x0\r", "\r"}) {
        ClearSent();
        host->Type(typed);
        EnterFrequency(*k);
        EXPECT_EQ(Sent(), (Texts{"H1", "H0", "I1"})) << typed;
    }
    k->rx.frequency = 6000;
    k->link.lastPainted.frequency = 6000;
    ClearSent();
    host->Type("11750.5\r");
    EnterFrequency(*k);
    // The NRD-535 takes whole Hz, so 11750.5 kHz becomes 11750500.
    EXPECT_EQ(Sent(), (Texts{"H1", "F11750500", "H0", "I1"}));
    EXPECT_EQ(k->link.lastSetting.frequency, 6000);
    // Clearing the painted frequency makes the next painting draw the field again, whatever was
    // typed over it.
    EXPECT_EQ(k->link.lastPainted.frequency, 0);
}

TEST_F(ReceiverTest, JackAndNapKeysAreFramed) {
    Start(535);
    k->db.radioDelay = 10;
    JackKey(*k);
    const uint64_t t0 = Now();
    NapKey(*k);
    EXPECT_EQ(Now() - t0, 210u);
    // These keys change nothing that k->rx follows, and their frames end at H0 without asking for
    // a report. On the NRD-525 they send nothing at all.
    EXPECT_EQ(Sent(), (Texts{"H1", "O1", "H0", "H1", "T0", "H0"}));
    Start(525);
    JackKey(*k);
    NapKey(*k);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ReceiverTest, SMeterAndDecimalKeys) {
    StartDemo(535);
    k->db.settings.sMeterDisplayOn = true;
    ToggleSMeterDisplay(*k);
    EXPECT_FALSE(k->db.settings.sMeterDisplayOn);
    k->link.lastPainted.frequency = 9580;
    ToggleDecimalDisplay(*k);
    EXPECT_EQ(k->db.cat.decimalDisplay, 1);
    // The frequency itself hasn't changed, only its format, so without this reset the painter
    // would find nothing new and leave the old digits standing.
    EXPECT_EQ(k->link.lastPainted.frequency, 0);
    ToggleDecimalDisplay(*k);
    EXPECT_EQ(k->db.cat.decimalDisplay, 0);
}

}  // namespace
}  // namespace kav
