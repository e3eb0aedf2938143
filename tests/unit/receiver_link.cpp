// Link management: opening the port, the start-up probes against the simulated
// receivers, the X setting and its restore, the narrow filter probe, and two receivers.
#include "receiver_fixture.h"
#include "shell/keys.h"

namespace kav {
namespace {

// Rows count from 1 up to and including kScreenRows. The text has to lie within one row; a message
// wrapped over two isn't found.
bool ScreenHas(const TextScreen& s, const std::string& text) {
    for (int r = 1; r <= kScreenRows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
}

TEST_F(ReceiverTest, OpenLinkUsesTheTypesLine) {
    // Start goes through the fixture's serial factory, which notes each port and its line
    // settings. Both records run on over a second Start, hence back() and the two entries in
    // opened.
    Start(525);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].baud, 1200);
    EXPECT_EQ(lines[0].parity, 'N');
    EXPECT_EQ(lines[0].dataBits, 8);
    EXPECT_EQ(lines[0].stopBits, 1);
    EXPECT_EQ(k->link.traits->type, 525);
    Start(535);
    EXPECT_EQ(lines.back().baud, 4800);
    EXPECT_EQ(opened, (std::vector<int>{1, 1}));
}

TEST_F(ReceiverTest, PortThatCannotBeOpenedEndsTheProgramWithTheReason) {
    host->settings.com1 = "/dev/ttyUSB7";
    k->config.port = 1;
    // OpenLink returns false and leaves the ending to its caller. The exit code and the message
    // are kept in the shell; the screen gets the short text, while fatalMessage adds the device
    // and the system's reason on a second line.
    EXPECT_FALSE(OpenLink(*k));
    EXPECT_TRUE(ScreenHas(host->screen, "Com port failure"));
    EXPECT_EQ(k->shell.exitCode, 1);
    EXPECT_EQ(k->shell.fatalMessage, "Com port failure\n/dev/ttyUSB7: No such file or directory");
}

TEST_F(ReceiverTest, LineCodeTable) {
    // The code is a sum of bit fields: 0xC0 for 4800 baud plus 0x03 for 8 data bits gives 0xC3. No
    // parity and one stop bit add nothing, and the parity letter may be in either case.
    EXPECT_EQ(LineCode(4800, 'N', 8, 1), 0xC3);
    EXPECT_EQ(LineCode(1200, 'n', 8, 1), 0x83);
    EXPECT_EQ(LineCode(19200, 'N', 8, 1), 0xE3);   // not in the table: 9600
    EXPECT_EQ(LineCode(300, 'e', 7, 2), 0x40 | 0x18 | 0x04 | 0x02);
    EXPECT_EQ(LineCode(300, 'E', 8, 1), 0x40 | 0x18 | 0x03);
    EXPECT_EQ(LineCode(300, 'O', 8, 1), 0x40 | 0x08 | 0x03);
    // Values outside the table fall back too: an unknown parity counts as none, 6 data bits as 8,
    // and 3 stop bits as one.
    EXPECT_EQ(LineCode(300, 'x', 6, 3), 0x40 | 0x03);
    // Going there and back keeps parity, data bits and stop bits, but 19200 returns as 9600
    // because the code has already lost it.
    const LineSettings l = LineFromCode(LineCode(19200, 'E', 7, 2));
    EXPECT_EQ(l.baud, 9600);
    EXPECT_EQ(l.parity, 'E');
    EXPECT_EQ(l.dataBits, 7);
    EXPECT_EQ(l.stopBits, 2);
}

TEST_F(ReceiverTest, Com2WithoutADeviceFallsBackToCom1) {
    host->settings.com2.clear();
    rxsim::Options o;
    o.type = 535;
    sims[1] = std::make_unique<rxsim::Receiver>(o);
    // The factory hands out the same receiver whatever port is asked for, so opening succeeds
    // either way and the opened list is what proves the fallback.
    host->serialFactory = [this](int port, const LineSettings&) -> std::unique_ptr<SerialPort> {
        opened.push_back(port);
        return MakeSimSerial(*sims[1], *host);
    };
    k->config.port = 2;
    EXPECT_TRUE(OpenLink(*k));
    EXPECT_EQ(opened, (std::vector<int>{1}));
}

TEST_F(ReceiverTest, StartUpProbesOfAnNrd535) {
    Start(535);
    // This goes into the receiver as a command, so it heads the sent list below. Its report is the
    // stale input that DrainAndGreet has to clear away before the version is asked for.
    sim().Feed("I1\r", Now());   // a receiver still reporting from before
    ASSERT_TRUE(ByteWaiting(*k));
    k->db.radioDelay = 120;
    DrainAndGreet(*k);
    // Greeting doesn't settle the version; the letter changes in ProbeVersion, which also brings
    // the radio delay from 120 down to 0.
    EXPECT_EQ(k->link.versionLetter, '?');
    ProbeVersion(*k);
    EXPECT_EQ(k->link.versionLetter, 'F');
    EXPECT_EQ(RadioDelay(*k), 0);
    NoteXSetting(*k);
    EXPECT_EQ(k->link.xSetting, "X1");
    // NoteXSetting keeps the answer and then turns the setting off in a frame of its own, so
    // RestoreXSetting has something to put back at the end.
    EXPECT_EQ(sim().state().xSetting, 0);
    EXPECT_EQ(Sent(), (Texts{"I1", "?", "?", "X", "H1", "X0", "H0"}));
    ClearSent();
    RestoreXSetting(*k);
    EXPECT_EQ(Sent(), (Texts{"H1", "X1", "H0"}));
    EXPECT_EQ(sim().state().xSetting, 1);
}

TEST_F(ReceiverTest, AnNrd535WithoutVersionIsAnOlderReceiver) {
    rxsim::Options o;
    o.answersVersion = false;
    Start(535, o);
    k->db.radioDelay = 0;
    DrainAndGreet(*k);
    ProbeVersion(*k);
    EXPECT_EQ(k->link.versionLetter, '?');
    // With no version letter the delay becomes 150 whatever was set before, here 0.
    EXPECT_EQ(RadioDelay(*k), 150);
    NoteXSetting(*k);   // not asked without a version
    RestoreXSetting(*k);
    EXPECT_EQ(Sent(), (Texts{"?", "?"}));
}

// The letter decides the radio delay and whether X is asked for, so a damaged reply must count as
// no version. It is accepted as a capital with the carriage return right behind it; a damaged line
// doesn't stop a good one after it from counting.
TEST_F(ReceiverTest, TheVersionLetterComesOnlyFromAWellFormedReply) {
    struct Case { const char* line; char letter; };
    const Case cases[] = {
        {"?NRD535F\r", 'F'},
        {"?NRD535\xC7\r", '?'},      // a noise byte where the letter was
        {"?NR\xB1D535F\r", '?'},     // noise inside the line
        {"?NRD535F\x07\r", '?'},     // something between the letter and the CR
        {"?NRD535F", '?'},            // cut: no carriage return came
        {"?NRD535f\r", '?'},
        {"?NRD535\xC7\r?NRD535G\r", 'G'},   // the second "?" answers well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Bytes that the case before left unread would otherwise come in front of this case's
        // line.
        in.clear();
        StartScripted(535);
        Feed(c.line);
        ProbeVersion(*k);
        EXPECT_EQ(k->link.versionLetter, c.letter);
        EXPECT_EQ(RadioDelay(*k), c.letter == '?' ? 150 : 0);
    }
}

TEST_F(ReceiverTest, XSettingOffAtStartIsNotRestored) {
    rxsim::Options o;
    o.xSetting = 0;
    Start(535, o);
    DrainAndGreet(*k);
    ProbeVersion(*k);
    NoteXSetting(*k);
    EXPECT_EQ(k->link.xSetting, "X0");
    RestoreXSetting(*k);
    // The setting was off already, so neither the X0 frame nor a restore goes out.
    EXPECT_EQ(Sent(), (Texts{"?", "?", "X"}));
}

TEST_F(ReceiverTest, DemoProbes) {
    StartDemo(535);
    DrainAndGreet(*k);
    ProbeVersion(*k);
    EXPECT_EQ(k->link.versionLetter, 'F');
    // Demo mode has a radio delay of its own, 50, instead of the 0 that version F gives on a real
    // line.
    EXPECT_EQ(RadioDelay(*k), 50);
    NoteXSetting(*k);
    RestoreXSetting(*k);
    ProbeNarrowFilter(*k);
    EXPECT_TRUE(k->link.narrowFilterPresent);
}

TEST_F(ReceiverTest, NarrowFilterProbeOfAnNrd525) {
    for (bool fitted : {true, false}) {
        rxsim::Options o;
        o.narrowFilter = fitted;
        Start(525, o);
        sim().state().bandwidth = 1;   // INTER
        // Starts from the opposite answer, so the check fails if the probe leaves the flag alone.
        k->link.narrowFilterPresent = !fitted;
        ProbeNarrowFilter(*k);
        EXPECT_EQ(k->link.narrowFilterPresent, fitted);
        EXPECT_EQ(k->rx.bandwidth, 1);
        EXPECT_EQ(sim().state().bandwidth, 1) << "the receiver is back on its filter";
        // The probe selects NARR (B2) and goes back to the filter in use (B1) inside one frame, in
        // the same way whether or not the filter is there.
        EXPECT_EQ(Sent(), (Texts{"H1", "B2", "B1", "H0"}));
    }
    Start(535);
    k->link.narrowFilterPresent = false;
    // An NRD-535 is taken to have the filter, so the flag is set without a word to the receiver.
    ProbeNarrowFilter(*k);
    EXPECT_TRUE(k->link.narrowFilterPresent);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ReceiverTest, PollStatusOfAnNrd525StopsAtAValidReport) {
    Start(525);
    sim().state().hz = 6195000;
    RemoteOn(*k);
    // Drops the commands of RemoteOn, so the list below holds what PollStatus sent.
    ClearSent();
    PollStatus(*k);
    EXPECT_EQ(Sent(), (Texts{"I0", "I1"}));
    DrainReports();
    EXPECT_DOUBLE_EQ(k->rx.frequency, 6195.0);
    // An NRD-535 with a version reports by itself: not polled.
    Start(535);
    k->link.versionLetter = 'F';
    PollStatus(*k);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ReceiverTest, SwitchRadiosOnTwoPortsNeedsNoPrompt) {
    Start(535, {}, 525);
    k->link.versionLetter = 'F';
    // The receiver being left is silenced with I0 before its port closes, and the new one is told
    // to report with I1 once its port is open at its own speed. Type, port and the keys'
    // configuration change together.
    SwitchRadios(*k);
    EXPECT_EQ(k->link.currentPort, 2);
    EXPECT_EQ(k->link.currentType, 525);
    EXPECT_EQ(k->config.type, 525);   // the keys follow the current receiver
    EXPECT_EQ(lines.back().baud, 1200);
    EXPECT_EQ(Sent(1), (Texts{"I0"}));
    EXPECT_EQ(Sent(2), (Texts{"I1"}));
    DrainReports();
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9580.0);   // the NRD-525's report was read
    SwitchRadios(*k);
    EXPECT_EQ(k->link.currentPort, 1);
    EXPECT_EQ(k->link.currentType, 535);
    EXPECT_EQ(opened, (std::vector<int>{1, 2, 1}));
}

TEST_F(ReceiverTest, SwitchRadiosOnOnePortAsksAndEscKeepsTheCurrent) {
    rxsim::Options o;
    Start(535, o);
    k->config.type2 = 525;
    k->link.otherType = 525;
    // The prompt waits for a key, so it has to be queued before the call. Both receivers share
    // port 1 here, and after the space just the type changes.
    host->Key(key::Esc);
    SwitchRadios(*k);
    EXPECT_TRUE(ScreenHas(host->screen, "Hit <SPACE> to switch radios  <ESC> to cancel"));
    EXPECT_EQ(k->link.currentType, 535);
    host->Key(' ');
    SwitchRadios(*k);
    EXPECT_EQ(k->link.currentType, 525);
    EXPECT_EQ(k->link.currentPort, 1);
}

TEST_F(ReceiverTest, SwitchingToAnNrd535WithoutVersionResetsTheRadioDelay) {
    rxsim::Options old;
    old.answersVersion = false;
    Start(525, {}, 535, old);
    k->db.radioDelay = 20;   // the stored setting of the NRD-525's run
    k->db.cat.sMeterOff = 1;
    SwitchRadios(*k);
    // The version is asked for again on the new line. No answer means the older receiver, so the
    // stored 20 gives way to 150, and the sMeterOff setting turns the display off.
    EXPECT_EQ(k->link.versionLetter, '?');
    EXPECT_EQ(RadioDelay(*k), 150);
    EXPECT_FALSE(k->db.settings.sMeterDisplayOn);
    EXPECT_EQ(Sent(2), (Texts{"?", "I1"}));
}

TEST_F(ReceiverTest, CopySettingsGoesToTheOtherReceiverAndComesBack) {
    Start(535, {}, 525);
    k->db.radioDelay = 10;
    k->rx.frequency = 7325;
    k->rx.mode = 7;   // ECSSu: AM on the NRD-525
    k->rx.bandwidth = 1;
    k->rx.agc = 2;
    k->rx.attenuator = 1;
    k->link.kiwaMode = true;
    const uint64_t t0 = Now();
    CopySettingsToOther(*k, true);
    // The NRD-525 gets ECSSu as AM (D4), INTER as B1 and SLOW as G0. The attenuator isn't sent in
    // this direction, although it is set.
    EXPECT_EQ(Sent(2), (Texts{"H1", "F00732500", "D4", "B1", "G0", "H0"}));
    EXPECT_EQ(sim(2).state().hz, 7325000);
    EXPECT_EQ(sim(2).state().mode, 4);
    EXPECT_TRUE(k->link.kiwaMode);   // AM was sent
    EXPECT_EQ(k->link.currentPort, 1);
    EXPECT_EQ(k->config.type, 535);
    // The current receiver was told to report again and did: its own setting is shown.
    EXPECT_EQ(k->rx.frequency, 9580);
    // The pauses come to at least 300 ms plus twice the radio delay of 10.
    EXPECT_GE(Now() - t0, 300u + 20u);
    // The current receiver is silenced while the port is lent to the other one and told to report
    // again afterwards. That report replaces the 7325 set by hand above.
    EXPECT_EQ(Sent(1), (Texts{"I0", "I1"}));

    // And from the NRD-525 to the NRD-535 in one channel command.
    SwitchRadios(*k);
    ClearSent();
    k->rx.frequency = 7325;
    k->rx.mode = 2;
    k->rx.attenuator = 1;
    const ReceiverState before = k->rx;
    CopySettingsToOther(*k, false);
    // After S199 come attenuator 1, INTER 1, USB 2, 07325000 Hz and SLOW 0, so here the attenuator
    // does go along.
    EXPECT_EQ(Sent(1), (Texts{"H1", "S199112073250000", "H0"}));
    EXPECT_EQ(k->rx.frequency, before.frequency);   // the copy is put back
    EXPECT_EQ(k->rx.mode, before.mode);
    EXPECT_EQ(sim(1).state().hz, 7325000);
}

TEST_F(ReceiverTest, CopySettingsDoesNothingOnASharedPort) {
    Start(535);
    // With one port there is no second line to write to, so the copy stops before even silencing
    // the current receiver.
    CopySettingsToOther(*k, true);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ReceiverTest, SwitchToAPortThatFailsEndsTheProgram) {
    Start(535);
    k->link.otherPort = 2;   // nothing behind COM2
    k->config.port2 = 2;
    SwitchRadios(*k);
    // In the middle of a run the failure has to end the main loop, so quit is set as well as the
    // exit code, and LinkFailed lets callers stop using the link.
    EXPECT_TRUE(k->shell.quit);
    EXPECT_EQ(k->shell.exitCode, 1);
    EXPECT_TRUE(ScreenHas(host->screen, "Com port failure"));
    EXPECT_NE(k->shell.fatalMessage.find("/dev/ttyS1"), std::string::npos);
    EXPECT_TRUE(LinkFailed(*k));
}

TEST_F(ReceiverTest, StartUpStateOfTheKeys) {
    StartDemo(525);
    k->config.kiwa = true;
    k->rx.mode = 4;
    k->rx.bandwidth = 2;
    // KIWA mode is worked out from the receiver's setting: AM with WIDE counts as on, and USB with
    // the same filter as off.
    InitKiwaMode(*k);
    EXPECT_TRUE(k->link.kiwaMode);
    k->rx.mode = 2;
    InitKiwaMode(*k);
    EXPECT_FALSE(k->link.kiwaMode);
    ResetBwcPbs(*k);
    // The default BWC follows the filter, 5500 for WIDE and 2200 for INTER, so the filter must be
    // known before the reset. PBS and noise blanker go to zero.
    EXPECT_EQ(k->rx.bwc, 5500);
    k->rx.bandwidth = 1;
    k->rx.pbs = 300;
    k->rx.noiseBlanker = 2;
    ResetBwcPbs(*k);
    EXPECT_EQ(k->rx.bwc, 2200);
    EXPECT_EQ(k->rx.pbs, 0);
    EXPECT_EQ(k->rx.noiseBlanker, 0);
    k->rx.frequency = 5975;
    RememberLastSetting(*k);
    EXPECT_EQ(k->link.lastSetting.frequency, 5975);
    EXPECT_EQ(k->link.lastSetting.mode, 2);
}

}  // namespace
}  // namespace kav
