// The command texts and their framing as the simulated receivers receive them, the
// reply readers' time limits on a silent receiver, and the communications error.
#include "receiver_fixture.h"

namespace kav {
namespace {

struct FrequencyCase {
    int type;
    double khz;
    const char* text;
};

TEST_F(ReceiverTest, FrequencyDigitsOfBothTypes) {
    const FrequencyCase cases[] = {
        {525, 9580, "F00958000"}, {535, 9580, "F09580000"},
        {525, 600, "F00060000"},  {535, 600, "F00600000"},
        {535, 9583.45, "F09583450"}, {525, 29999.99, "F02999999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrequencyCommand(TraitsFor(c.type), c.khz), c.text) << c.type << " " << c.khz;
    }
}

TEST_F(ReceiverTest, Nrd535CommandsEndWithCarriageReturn) {
    StartScripted(535);
    SetFrequency(*k, 9580);
    SetPbs(*k, -250);
    SetPbs(*k, 0);
    SetBfoOffset(*k, 1200);
    SetBwc(*k, 500);
    SetMode(*k, 7);
    SetBandwidth(*k, 0);
    SetAgc(*k, 0);
    SetAttenuator(*k, 1);
    SelectChannel(*k, 5);
    SetTuneRate(*k, 2);
    SetFilterBypass(*k, true);
    SetFilterBypass(*k, false);
    SetSsbShift(*k, true);
    SetSsbShift(*k, false);
    ClearChannels(*k);
    SendYText(*k, "+");
    EXPECT_EQ(out,
              "F09580000\rP-0250\rP+0000\rU2+1200\rW0500\rD7\rB2\rG2\rA1\rC005\rV2\r"
              "U10\rU11\rU60\rU61\rZ1\rY+\r");
}

TEST_F(ReceiverTest, Nrd525CommandsGoOutBareAndWithoutTheNrd535Ones) {
    StartScripted(525);
    const uint64_t t0 = Now();
    SetFrequency(*k, 9580);
    SetMode(*k, 8);        // no ECSS on an NRD-525: AM
    SetBandwidth(*k, 3);
    SetAgc(*k, 1);
    SetPbs(*k, 100);       // 535 only: nothing
    SetBwc(*k, 2200);
    SetBfoOffset(*k, 10);
    ClearChannels(*k);
    ToggleJack(*k);
    ToggleNap(*k);
    EXPECT_EQ(out, "F00958000D4B3G1");
    EXPECT_EQ(Now() - t0, 300u);   // 150 ms before D and before B
}

TEST_F(ReceiverTest, JackAndNapAlternate) {
    StartScripted(535);
    ToggleJack(*k);
    ToggleJack(*k);
    ToggleJack(*k);
    ToggleNap(*k);
    ToggleNap(*k);
    EXPECT_EQ(out, "O1\rO0\rO1\rT0\rT1\r");
}

TEST_F(ReceiverTest, ProgramChannelOnTheNrd535IsOneCommand) {
    Start(535);
    k->db.radioDelay = 40;
    RemoteOn(*k);
    const uint64_t t0 = Now();
    ProgramChannel(*k, 5, 0, 2, 4, 9580, 2);
    EXPECT_EQ(Now() - t0, 80u);   // 2 x radio delay
    ProgramChannel(*k, 199, 1, 1, 3, 7250.5, 1);
    EXPECT_EQ(Sent(), (Texts{"H1", "S005004095800000", "S199113072505001"}));
    EXPECT_TRUE(sim().Trace()[1].taken);
    EXPECT_EQ(sim().state().hz, 7250500);   // channel 199 also tunes
    EXPECT_EQ(sim().state().mode, 3);
}

TEST_F(ReceiverTest, ProgramChannelOnTheNrd525SelectsWritesAndLeavesOutBInFm) {
    Start(525);
    k->db.radioDelay = 100;
    RemoteOn(*k);
    ClearSent();
    const uint64_t t0 = Now();
    ProgramChannel(*k, 7, 1, 2, 5, 9580, 0);
    // D waits 150 ms; radio delay / 2 before E1, 2 x radio delay after.
    EXPECT_EQ(Now() - t0, 150u + 50u + 200u);
    ProgramChannel(*k, 8, 0, 1, 7, 600, 1);
    EXPECT_EQ(Sent(), (Texts{"C007", "F00958000", "D5", "G2", "A1", "E1",
                             "C008", "F00060000", "D4", "B1", "G1", "A0", "E1"}));
    EXPECT_EQ(sim().state().channels[7].hz, 9580000);
    EXPECT_EQ(sim().state().channels[8].mode, 4);
}

TEST_F(ReceiverTest, DemoModeSendsNothingAndStoresTheSetting) {
    StartDemo(535);
    EXPECT_FALSE(k->link.port);
    SetFrequency(*k, 6195);
    EXPECT_EQ(k->rx.frequency, 6195);
    ProgramChannel(*k, 199, 1, 2, 8, 11730, 2);
    EXPECT_EQ(k->rx.frequency, 11730);
    EXPECT_EQ(k->rx.mode, 8);
    EXPECT_EQ(k->rx.bandwidth, 2);
    EXPECT_EQ(k->rx.attenuator, 1);
    EXPECT_EQ(ReadReplyLine(*k), "000000");
    uint8_t b = 'Q';
    EXPECT_FALSE(ReadFirstByte(*k, b));
    EXPECT_EQ(b, 'Q');
    const uint64_t t0 = Now();
    RemoteOff(*k, 70);   // the pause is kept in demo mode too
    EXPECT_EQ(Now() - t0, 70u);
}

TEST_F(ReceiverTest, ReplyReadersAreBoundedOnASilentReceiver) {
    rxsim::Options o;
    o.silent = true;
    Start(535, o);
    uint8_t b = 0;
    uint64_t t0 = Now();
    EXPECT_FALSE(ReadFirstByte(*k, b));
    EXPECT_EQ(b, 'X');
    EXPECT_EQ(Now() - t0, 500u);

    t0 = Now();
    EXPECT_EQ(ReadReplyLine(*k), "");
    EXPECT_EQ(Now() - t0, 820u);

    k->link.versionLetter = '?';   // an older receiver is asked for its status
    t0 = Now();
    PollStatus(*k);
    EXPECT_EQ(Now() - t0, 4 * 500u);
    const Texts sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "I1"), 4);

    t0 = Now();
    EXPECT_FALSE(QuerySquelch(*k));
    EXPECT_EQ(Now() - t0, 5 * 500u);

    t0 = Now();
    ReadSMeter(*k, true);
    EXPECT_EQ(Now() - t0, 500u);
}

TEST_F(ReceiverTest, ReplyLineStopsAtCarriageReturnAndAtItsLength) {
    StartScripted(535);
    Feed("bc\rdef");
    EXPECT_EQ(ReadReplyLine(*k), "bc");
    EXPECT_EQ(ReadReplyLine(*k), "def");   // ends on silence
    Feed(std::string(600, 'a'));
    EXPECT_EQ(ReadReplyLine(*k).size(), 255u);
}

TEST_F(ReceiverTest, SquelchIsOpenOnlyForExactlyQ0) {
    StartScripted(535);
    Feed("I124095800001\rM080\rQ0\r");
    EXPECT_TRUE(QuerySquelch(*k));
    Feed("Q1\r");
    EXPECT_FALSE(QuerySquelch(*k));
    Feed("Q00\r");
    EXPECT_FALSE(QuerySquelch(*k));
    EXPECT_EQ(out, "Q\rQ\rQ\r");

    // From the band model: on a station and off it.
    Start(535);
    RemoteOn(*k);
    SetFrequency(*k, 9410);   // a strong broadcaster of the default band
    EXPECT_TRUE(QuerySquelch(*k));
    SetFrequency(*k, 9432);
    EXPECT_FALSE(QuerySquelch(*k));
}

// At the real bit rate the reply is still on the wire behind the reports in front of it:
// one "Q" per query, and each answer is the reply to its own "Q", not to an earlier one.
TEST_F(ReceiverTest, SquelchWaitsForItsReplyBehindReportsStillOnTheLine) {
    struct Case { const char* line; std::vector<bool> answers; const char* sent; };
    const Case cases[] = {
        {"I124095800001\rM080\rQ0\rQ1\r", {true, false}, "Q\rQ\r"},
        {"M080\rQ1\rI124095800001\rQ0\r", {false, true}, "Q\rQ\r"},
        // A report and then silence: the query gives up, as it does on a silent line.
        {"M080\r", {false}, "Q\rQ\rQ\rQ\rQ\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string sent;
        host->serialFactory = [&](int, const LineSettings&) -> std::unique_ptr<SerialPort> {
            return std::make_unique<GappedSerial>(c.line, &sent);
        };
        k->config.port = k->config.port2 = 1;
        k->config.type = k->config.type2 = 535;
        ASSERT_TRUE(OpenLink(*k));
        for (bool open : c.answers) EXPECT_EQ(QuerySquelch(*k), open);
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(ReceiverTest, SendFailureShowsTheMessageAndEndsTheProgram) {
    Start(535);
    faults.sendsBeforeFailure = 1;   // "H" goes, "1" does not
    host->Type("y");                 // typed ahead: must not answer the message
    host->Key('x', Now() + 5000);
    RemoteOn(*k);
    EXPECT_TRUE(LinkFailed(*k));
    EXPECT_TRUE(k->shell.quit);
    EXPECT_EQ(k->shell.exitCode, 1);
    EXPECT_NE(host->screen.RowText(1).find("Communications error - hit any key to exit program"),
              std::string::npos);
    EXPECT_GE(Now(), 5000u);   // the key after the message ended it
    EXPECT_EQ(host->KeysLeft(), 0u);
    // Nothing more goes out and nothing more is awaited.
    const uint64_t t0 = Now();
    SetFrequency(*k, 9580);
    uint8_t b;
    EXPECT_FALSE(ReadFirstByte(*k, b));
    EXPECT_EQ(Now(), t0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ReceiverTest, SendStringStopsAtTheByteThatTimesOut) {
    Start(535);
    faults.sendsBeforeFailure = 1;
    EXPECT_FALSE(SendString(*k, "abc"));
    faults.sendsBeforeFailure = -1;
    EXPECT_TRUE(SendString(*k, "\r"));
    EXPECT_EQ(Sent(), (Texts{"a"}));   // only the first character reached the line
    EXPECT_TRUE(SendString(*k, ""));
}

}  // namespace
}  // namespace kav
