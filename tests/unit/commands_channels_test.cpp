// Memory channels against the in-process receiver simulator and its trace.
#include <algorithm>

#include "commands/channels.h"
#include "commands/marks.h"
#include "commands_fixture.h"
#include "receiver/receiver.h"
#include "support/sim_serial.h"

namespace kav {
namespace {

using Texts = std::vector<std::string>;

class ChannelsTest : public CommandsTest {
protected:
    // A receiver of the type on COM1, opened and probed as at start-up.
    void Connect(int type, rxsim::Options opt = {}) {
        opt.type = type;
        sim = std::make_unique<rxsim::Receiver>(opt);
        host->serialFactory = [this](int, const LineSettings&) { return MakeSimSerial(*sim, *host); };
        k->config.port = 1;
        k->config.type = type;
        k->config.port2 = 1;
        k->config.type2 = type;
        ASSERT_TRUE(OpenLink(*k));
        DrainAndGreet(*k);
        ProbeVersion(*k);
        Settle();
    }
    // Lets the receiver's answers arrive and be parsed, as the main loop would.
    void Settle() {
        host->Delay(100);
        uint8_t b = 0;
        while (ReadByte(*k, b)) ParseReceiverReport(*k, b, false);
        sim->ClearTrace();
    }
    Texts Sent() const { return sim->Commands(); }
    Texts SentStarting(const std::string& prefix) const {
        Texts v;
        for (const std::string& c : Sent())
            if (c.rfind(prefix, 0) == 0) v.push_back(c);
        return v;
    }
    static std::string ChannelText(int ch, const LogEntry& e) {
        return ChannelCommand(ch, e.attn, e.bw, e.mode, e.frequency, e.agc);
    }
    void MarkPositions(std::initializer_list<int> positions) {
        for (int p : positions) SetMarked(*k, RecordAt(*k, p), true);
    }

    std::unique_ptr<rxsim::Receiver> sim;
};

TEST_F(ChannelsTest, MarkedEntriesGoToConsecutiveChannelsAndTheNextVGoesOn) {
    Connect(535);
    std::vector<LogEntry> log = Numbered(10);
    OpenLog(log);
    ShowList();
    MarkPositions({2, 5, 9});
    const ReceiverState before = k->rx;
    CursorTo(4);
    Run(WriteMarkedToChannels, "10\r");
    EXPECT_EQ(k->console.savedRow, 4);   // the cursor comes back where it was
    EXPECT_EQ(host->screen.AbsCursorY(), 5 + 4);
    EXPECT_EQ(SentStarting("S0"), (Texts{ChannelText(10, log[1]), ChannelText(11, log[4]),
                                         ChannelText(12, log[8])}));
    EXPECT_EQ(k->cmd.nextChannel, 13);
    EXPECT_EQ(sim->state().channels[11].hz, 1005000);
    // The receiver is framed off and tuned back to where it was, its BWC and PBS too.
    Texts sent = Sent();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent.back(), "I1");
    EXPECT_NE(std::find(sent.begin(), sent.end(), "H0"), sent.end());
    EXPECT_EQ(sim->state().hz, static_cast<int64_t>(before.frequency * 1000));
    EXPECT_EQ(SentStarting("W"), Texts{"W" + std::to_string(before.bwc)});

    sim->ClearTrace();
    ClearMarks(*k);
    MarkPositions({1});
    Run(WriteMarkedToChannels, "\r");   // Enter: where the last one stopped
    EXPECT_EQ(SentStarting("S0"), Texts{ChannelText(13, log[0])});
    EXPECT_EQ(k->cmd.nextChannel, 14);
}

TEST_F(ChannelsTest, NothingIsWrittenPastChannel199) {
    Connect(535);
    std::vector<LogEntry> log = Numbered(5);
    OpenLog(log);
    ShowList();
    MarkPositions({1, 2, 3});
    Run(WriteMarkedToChannels, "198\r");
    Texts s = SentStarting("S");
    // Channels 198 and 199, then the retune (which an NRD-535 takes through channel 199).
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], ChannelText(198, log[0]));
    EXPECT_EQ(s[1], ChannelText(199, log[1]));
    EXPECT_EQ(s[2].substr(0, 4), "S199");
    EXPECT_EQ(k->cmd.nextChannel, 200);
    // Right after start and now, Enter alone writes nothing: the memory is no channel.
    sim->ClearTrace();
    Run(WriteMarkedToChannels, "\r");
    EXPECT_EQ(SentStarting("S").size(), 1u);   // the retune only
}

TEST_F(ChannelsTest, DeletedEntriesThatAreStillMarkedStayOut) {
    Connect(535);
    std::vector<LogEntry> log = Numbered(4);
    OpenLog(log);
    ShowList();
    MarkPositions({1, 2, 3});
    DeleteAtPosition(*k, 2);   // record 2 goes to the tail, still marked
    Run(WriteMarkedToChannels, "20\r");
    EXPECT_EQ(SentStarting("S0"), (Texts{ChannelText(20, log[0]), ChannelText(21, log[2])}));
}

TEST_F(ChannelsTest, NineNineNineClearsEveryChannelOnAnNrd535Only) {
    Connect(535);
    OpenLog(Numbered(3));
    ShowList();
    MarkPositions({1});
    Run(WriteMarkedToChannels, "999\r");
    EXPECT_EQ(SentStarting("Z"), Texts{"Z1"});
    EXPECT_EQ(SentStarting("S0"), Texts{});
    EXPECT_EQ(k->cmd.nextChannel, 999);
}

TEST_F(ChannelsTest, NineNineNineOnAnNrd525WritesNothing) {
    Connect(525);
    OpenLog(Numbered(3));
    ShowList();
    MarkPositions({1});
    Run(WriteMarkedToChannels, "999\r");
    EXPECT_EQ(SentStarting("Z"), Texts{});
    EXPECT_EQ(SentStarting("E1"), Texts{});   // no channel written
    EXPECT_EQ(SentStarting("C"), Texts{});
}

TEST_F(ChannelsTest, OnlyAnNrd535OffersToClearAllChannels) {
    for (int type : {535, 525}) {
        TearDown();
        SetUp();
        Connect(type);
        OpenLog(Numbered(1));
        ShowList();
        host->Type("12");
        EXPECT_THROW(WriteMarkedToChannels(*k), ScriptExhausted);
        // Column 2, row 6 of the list window: the prompt starts one further on.
        std::string want = type == 535 ? "Enter starting channel (999 clears all) number <ESC> quits: "
                                       : "Enter starting channel number <ESC> quits: ";
        EXPECT_EQ(Row(5 + 7).substr(2, want.size()), want) << type;
    }
}

TEST_F(ChannelsTest, EscSendsNothingToTheChannelsAndKeepsTheMemory) {
    Connect(535);
    OpenLog(Numbered(3));
    ShowList();
    MarkPositions({1});
    Run(WriteMarkedToChannels, "5\x1b");
    EXPECT_EQ(SentStarting("S0"), Texts{});
    EXPECT_EQ(SentStarting("S").size(), 1u);   // only the retune, through channel 199
    EXPECT_EQ(Sent().front(), "I0");
    EXPECT_EQ(k->cmd.nextChannel, 2000);
}

// The frequency field of the status row (row 3 of the screen).
std::string ShownFrequency(const std::string& row, int column) {
    std::string f = row.substr(static_cast<size_t>(column - 1), 8);
    const size_t first = f.find_first_not_of(' ');
    return first == std::string::npos ? "" : f.substr(first);
}

TEST_F(ChannelsTest, AfterVTheStatusRowShowsWhereTheNrd525IsBackOn) {
    rxsim::Options o;
    Connect(525, o);
    OpenLog({Station("A", 6000.0), Station("B", 6070.0)});
    sim->state().hz = 5975000;
    ShowList();
    PollStatus(*k);   // the readout learns 5975
    // Painted a few times since, as the reports come: the counters are at rest.
    PaintReceiverStatus(*k, true);
    PaintReceiverStatus(*k, true);
    ASSERT_EQ(ShownFrequency(Row(3), 46), "5975.00");
    MarkPositions({1, 2});
    Run(WriteMarkedToChannels, "10\r");
    // What is left on the line is taken as the main loop takes it.
    host->Delay(500);
    TakeWaitingReports(*k, true);
    EXPECT_EQ(sim->state().hz, 5975000);
    EXPECT_EQ(ShownFrequency(Row(3), 46), "5975.00");
}

TEST_F(ChannelsTest, AKeyEndsVBetweenTwoChannels) {
    rxsim::Options o;
    o.answersVersion = false;   // an older NRD-535: 300 ms after each channel command
    Connect(535, o);
    OpenLog(Numbered(10));
    ShowList();
    for (int p = 1; p <= 10; ++p) MarkPositions({p});
    host->Type("10\r");
    const uint64_t keyAt = host->Millis() + 700;
    host->Key('x', keyAt);
    WriteMarkedToChannels(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    const Texts written = SentStarting("S0");
    EXPECT_GE(written.size(), 2u);
    EXPECT_LE(written.size(), 4u);   // the channel under way when the key came is finished
    EXPECT_EQ(k->cmd.nextChannel, 10 + static_cast<int>(written.size()));
}

class UploadTest : public ChannelsTest {
protected:
    // Channel ch holds f kHz in the receiver's digits: WIDE, AM, SLOW.
    void Store(int ch, double f) {
        rxsim::Channel c;
        c.used = true;
        c.hz = static_cast<int64_t>(f * 1000);
        c.mode = 4;
        c.bandwidth = 0;
        c.agc = 0;
        sim->state().channels[static_cast<size_t>(ch)] = c;
    }
    std::vector<double> LiveFrequencies() {
        std::vector<double> v;
        for (int p = 1; p <= Live(); ++p) v.push_back(ReadLogEntry(*k, RecordAt(*k, p)).frequency);
        return v;
    }
};

TEST_F(UploadTest, UsedChannelsComeInAboveTheCursorEntryInChannelOrder) {
    Connect(535);
    Store(5, 9580.0);
    Store(7, 15400.0);
    OpenLog({Station("A", 1000.0), Station("B", 2000.0), Station("C", 3000.0)});
    ShowList(2);
    const ReceiverState before = k->rx;
    Run(UploadChannels, "5\r7\r");
    EXPECT_EQ(LiveFrequencies(), (std::vector<double>{1000.0, 9580.0, 15400.0, 2000.0, 3000.0}));
    // The list moved down with the new lines: the cursor is still on B.
    EXPECT_EQ(k->console.savedRow, 2);
    EXPECT_EQ(EntryUnderCursor(*k, true).entry.stationId, "B");
    LogEntry e = ReadLogEntry(*k, 4);
    EXPECT_EQ(e.mode, 4);
    EXPECT_EQ(e.bw, 2);   // WIDE
    EXPECT_EQ(e.agc, 2);  // SLOW
    EXPECT_EQ(SentStarting("C"), (Texts{"C005", "C006", "C007"}));
    // The receiver goes back to its setting through channel 199; tracking comes back on.
    EXPECT_EQ(sim->state().hz, static_cast<int64_t>(before.frequency * 1000));
    EXPECT_TRUE(k->db.settings.autoTracking);
    EXPECT_EQ(k->rx.frequency, before.frequency);
}

TEST_F(UploadTest, AfterAltUTheStatusRowShowsTheRestoredSetting) {
    Connect(535);
    Store(5, 9395.0);
    OpenLog({Station("A", 1000.0)});
    ShowList();
    SendReportToggle(*k);
    host->Delay(100);
    TakeWaitingReports(*k, true);
    PaintReceiverStatus(*k, true);
    PaintReceiverStatus(*k, true);
    ASSERT_EQ(ShownFrequency(Row(3), 40), "9580.00");
    Run(UploadChannels, "5\r5\r");
    host->Delay(500);
    TakeWaitingReports(*k, true);
    EXPECT_EQ(sim->state().hz, 9580000);
    EXPECT_EQ(ShownFrequency(Row(3), 40), "9580.00");
}

TEST_F(UploadTest, AnEmptyLogEndsWithExactlyTheUploadedEntries) {
    Connect(535);
    Store(0, 6000.0);
    Store(1, 7000.0);
    OpenLog({});
    ShowList();
    Run(UploadChannels, "0\r1\r");
    EXPECT_EQ(LiveFrequencies(), (std::vector<double>{6000.0, 7000.0}));
    EXPECT_EQ(Live(), 2);
    EXPECT_TRUE(IndexIsPermutation(k->db.index, k->db.activeCount));
    // The stand-in entry is the deleted one behind them.
    EXPECT_EQ(k->db.activeCount, 3);
    EXPECT_TRUE(IsDeleted(*k, RecordAt(*k, 3)));
}

TEST_F(UploadTest, BadRangesDoNothing) {
    Connect(535);
    OpenLog(Numbered(2));
    ShowList();
    for (const char* keys : {"7\r5\r", "0\r200\r", "-1\r5\r", "x\r", "5\r\x1b"}) {
        sim->ClearTrace();
        Run(UploadChannels, keys);
        EXPECT_EQ(Sent(), Texts{}) << keys;
        EXPECT_EQ(Live(), 2);
    }
}

TEST_F(UploadTest, ASilentReceiverEndsTheUploadByItself) {
    rxsim::Options o;
    o.silent = true;
    Connect(535, o);
    OpenLog(Numbered(2));
    ShowList();
    const uint64_t start = host->Millis();
    Run(UploadChannels, "0\r199\r");
    EXPECT_EQ(Live(), 2);
    EXPECT_EQ(k->db.activeCount, 2);
    // Each channel waits half a second for its answer; after 3 s without one the upload
    // stops rather than run on for 200 channels, and says why where the readout was.
    EXPECT_LT(host->Millis() - start, 5000u);
    EXPECT_LT(SentStarting("C").size(), 10u);
    EXPECT_NE(Row(3).find("No reply from receiver"), std::string::npos) << Row(3);
}

TEST_F(UploadTest, AKeyEndsTheUploadWithinHalfASecond) {
    rxsim::Options o;
    o.silent = true;
    Connect(535, o);
    OpenLog(Numbered(2));
    ShowList();
    k->link.replyOwedSince = 0;   // it answered until now
    host->Type("0\r199\r");
    const uint64_t keyAt = host->Millis() + 1200;
    host->Key('x', keyAt);
    UploadChannels(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    // No channel is asked for after the key has waited half a second, and the retune at
    // the end takes only its own pauses (3 x radio delay, 200 ms).
    for (const auto& e : sim->Trace())
        if (e.text[0] == 'C') EXPECT_LT(e.ms, keyAt + 500);
    EXPECT_LT(host->Millis(), keyAt + 500 + 3 * RadioDelay(*k) + 200 + 100);
}

TEST_F(UploadTest, AFullLogIsRefusedBeforeAnyChannelIsRead) {
    Connect(535);
    Store(5, 9580.0);
    OpenFullLog();
    ShowList();
    int bells = host->screen.BellCount();
    Run(UploadChannels, "5\r5\r");
    EXPECT_EQ(host->screen.BellCount(), bells + 1);
    EXPECT_NE(Row(1).find("Log is full (7000 entries)"), std::string::npos);
    EXPECT_EQ(SentStarting("C"), Texts{});
    EXPECT_EQ(Live(), kMaxRecords);
}

TEST_F(UploadTest, NothingHappensWithoutAConnectedNrd535) {
    Connect(525);
    OpenLog(Numbered(1));
    ShowList();
    Run(UploadChannels);
    EXPECT_EQ(Sent(), Texts{});
}

// Confirm takes the receiver's setting only from a receiver that is there, and not while
// KIWA reception tunes it beside the station.
TEST_F(ChannelsTest, ConfirmTakesTheSettingOfAConnectedReceiver) {
    for (int type : {535, 525}) {
        TearDown();
        SetUp();
        Connect(type);
        k->link.kiwaMode = type == 525;
        OpenLog({Station("R. Sweden", 6065.0, "0100", "2300")});
        ShowList();
        k->rx.frequency = 9580.0;
        k->rx.mode = 2;
        k->rx.bandwidth = 1;
        Run(ConfirmEntry, "y");
        LogEntry e = ReadLogEntry(*k, 1);
        EXPECT_EQ(e.frequency, type == 535 ? 9580.0 : 6065.0) << type;
        EXPECT_EQ(e.mode, type == 535 ? 2 : 4) << type;
        EXPECT_EQ(FrequencyOf(*k, 1), e.frequency);
    }
}

TEST(ChannelNumberTest, WholeNumbersOnly) {
    EXPECT_EQ(ParseChannelNumber("5"), 5);
    EXPECT_EQ(ParseChannelNumber(" 199 "), 199);
    EXPECT_EQ(ParseChannelNumber("-1"), -1);
    EXPECT_EQ(ParseChannelNumber(""), std::nullopt);
    EXPECT_EQ(ParseChannelNumber("1 2"), std::nullopt);
    EXPECT_EQ(ParseChannelNumber("x"), std::nullopt);
    EXPECT_EQ(ParseChannelNumber("99999"), std::nullopt);
}

}  // namespace
}  // namespace kav
