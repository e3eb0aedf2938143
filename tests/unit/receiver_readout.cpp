// The report parser of both types and demo mode, the painting of row 3 with its change
// counters, the S-meter reads, and the idle poll's pacing.
#include <random>

#include "receiver_fixture.h"
#include "screen/screen.h"

namespace kav {
namespace {

TEST_F(ReceiverTest, Nrd535ReportLine) {
    StartScripted(535);
    Feed("I124095800001\r");
    EXPECT_TRUE(ParseFed());
    EXPECT_EQ(k->rx.attenuator, 1);
    EXPECT_EQ(k->rx.bandwidth, 0);   // NARR
    EXPECT_EQ(k->rx.mode, 4);        // AM
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9580.0);
    EXPECT_EQ(k->rx.agc, 1);         // FAST
}

TEST_F(ReceiverTest, Nrd535FrequencyResolutionFollowsDecimalDisplay) {
    StartScripted(535);
    // The frequency field is 09580005, 5 Hz above 9580 kHz. Without the decimal display the last
    // digit is dropped and not rounded up; with it, all of it is kept.
    Feed("I124095800051\r");
    ParseFed();
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9580.0);
    k->db.cat.decimalDisplay = 1;
    Feed("I124095800051\r");
    ParseFed();
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9580.005);
}

TEST_F(ReceiverTest, Nrd535OtherLinesAndSeveralInOnePass) {
    StartScripted(535);
    // The first letter tells what a line holds, so the lines may come in any order. One call works
    // through all that are waiting, and the version reply among them does no harm.
    Feed("W3100\rP-0250\rN2\rM075\r?NRD535F\r");
    EXPECT_TRUE(ParseFed());
    EXPECT_EQ(k->rx.bwc, 3100);
    EXPECT_EQ(k->rx.pbs, -250);
    EXPECT_EQ(k->rx.noiseBlanker, 2);
    EXPECT_EQ(k->rx.sMeter, 75);
    EXPECT_FALSE(ByteWaiting(*k));
    // N7, W-200 and W99999 have the right form, but their values are refused and the earlier ones
    // stay.
    Feed("N7\rW-200\rW99999\rM300\r");   // out of range, and a reading out of scale
    ParseFed();
    EXPECT_EQ(k->rx.noiseBlanker, 2);
    EXPECT_EQ(k->rx.bwc, 3100);
    EXPECT_EQ(k->rx.sMeter, 300);   // stored as reported; ReadSMeter clamps
}

TEST_F(ReceiverTest, Nrd535BadFieldCharacters) {
    StartScripted(535);
    Feed("I124095800001\r");
    ParseFed();
    Feed("I194095800001\r");   // bandwidth digit 9
    // The result and the state are separate matters: a bad bandwidth digit makes the line count as
    // failed, yet the mode behind it is still stored.
    EXPECT_FALSE(ParseFed());
    EXPECT_EQ(k->rx.bandwidth, 0);
    EXPECT_EQ(k->rx.mode, 4);   // the good fields of the line are taken
    Feed("I12409x800002\r");    // frequency not a number: the rest still counts
    EXPECT_TRUE(ParseFed());
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9580.0);
    // The last digit was 2, which is OFF on the wire and 0 in the state.
    EXPECT_EQ(k->rx.agc, 0);
    // Cut and overlong lines change nothing.
    const ReceiverState before = k->rx;
    // The length is judged before any field is, because in a cut or overlong line the digits would
    // be read from the wrong places.
    for (const char* line : {"I1240958\r", "I12409580000111\r", "I\r", "C005V\r"}) {
        Feed(line);
        EXPECT_FALSE(ParseFed()) << line;
        EXPECT_EQ(k->rx.frequency, before.frequency) << line;
        EXPECT_EQ(k->rx.mode, before.mode) << line;
        EXPECT_EQ(k->rx.attenuator, before.attenuator) << line;
    }
}

TEST_F(ReceiverTest, Nrd525Lines) {
    StartScripted(525);
    // The NRD-525 sends one line per setting. Its frequency counts in 10 Hz, so 00958000 is 9580
    // kHz, and B0 and G0 turn into 2 and 2, WIDE and SLOW.
    Feed("F00958000\rD4\rB0\rG0\rC012\rA1\r");
    EXPECT_TRUE(ParseFed());
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9580.0);
    EXPECT_EQ(k->rx.mode, 4);
    EXPECT_EQ(k->rx.bandwidth, 2);   // WIDE
    EXPECT_EQ(k->rx.agc, 2);         // SLOW
    EXPECT_EQ(k->rx.channel, 12);
    EXPECT_EQ(k->rx.attenuator, 1);
    // Each line fails in its own way: a digit out of range, an unknown letter, a letter among
    // digits, nothing after the letter, or too much. F12202385 is well formed but would mean
    // 122023.85 kHz, so it is refused for its value.
    for (const char* line : {"B9\r", "Z1\r", "F0095x000\r", "F12202385\r", "C1x2\r", "D\r", "G12\r"}) {
        Feed(line);
        EXPECT_FALSE(ParseFed()) << line;
    }
    EXPECT_DOUBLE_EQ(k->rx.frequency, 9580.0);
    EXPECT_EQ(k->rx.bandwidth, 2);
    EXPECT_EQ(k->rx.channel, 12);
    EXPECT_EQ(k->rx.agc, 2);
}

TEST_F(ReceiverTest, DemoParseReadsNothingAndPaints) {
    StartDemo(535);
    k->rx.mode = 3;
    // In demo mode the byte handed in is ignored; the call just paints the state as it stands and
    // reports success. The mode name is padded to five places so that it wipes a longer one such
    // as ECSSu.
    EXPECT_TRUE(ParseReceiverReport(*k, 'Z', true));
    EXPECT_EQ(host->screen.Text(8, 3, 5), "LSB  ");
    EXPECT_EQ(k->link.lastPainted.mode, 3);
}

TEST_F(ReceiverTest, AChangeIsPaintedHighlightedThenNormalThenNotAtAll) {
    StartDemo(535);
    k->console.colour = true;
    const int hi = RoleColour(true, 6, Layer::Fg);
    const int normal = RoleColour(true, 16, Layer::Fg);
    // If the two roles had the same colour, the checks below would pass without showing anything.
    ASSERT_NE(hi, normal);
    // Each field counts down its own repaints after a change. Three rounds run those counters out,
    // so the new mode below is the one change left to paint.
    PaintReceiverStatus(*k, true);   // settle every field
    PaintReceiverStatus(*k, true);
    PaintReceiverStatus(*k, true);
    k->rx.mode = 1;
    // Reads the screen again at each call, since the cell changes with every painting.
    auto cell = [&] { return host->screen.At(8, 3); };
    PaintReceiverStatus(*k, true);
    EXPECT_EQ(host->screen.Text(8, 3, 5), "CW   ");
    EXPECT_EQ(cell().fg, hi);
    PaintReceiverStatus(*k, true);
    EXPECT_EQ(cell().fg, normal);
    // From now on the field is left alone: a scribble there stays.
    host->screen.Put(8, 3, Cell{'#', 1, 0, false});
    PaintReceiverStatus(*k, true);
    PaintReceiverStatus(*k, true);
    EXPECT_EQ(cell().ch, '#');
    // Without remembering nothing is painted by the rule.
    k->rx.mode = 2;
    // The new mode is neither painted nor remembered, so lastPainted still holds 1 and a later
    // call with true will see the change.
    PaintReceiverStatus(*k, false);
    EXPECT_EQ(cell().ch, '#');
    EXPECT_EQ(k->link.lastPainted.mode, 1);
}

TEST_F(ReceiverTest, Row3FieldsOfBothTypes) {
    StartDemo(535);
    k->db.cat.decimalDisplay = 1;
    k->link.versionLetter = 'F';
    k->rx = ReceiverState{};
    k->rx.frequency = 9580.005;
    k->rx.mode = 7;
    k->rx.bandwidth = 1;
    k->rx.agc = 2;
    k->rx.bwc = 2100;
    k->rx.pbs = -250;
    k->rx.noiseBlanker = 1;
    k->rx.attenuator = 1;
    // Every field must be painted here, even one whose new value happens to equal what was last
    // painted.
    ClearReadoutCache(*k);
    PaintReceiverStatus(*k, true);
    std::string row = host->screen.RowText(3);
    // RowText gives a string counted from 0 while screen columns count from 1, so position 7 here
    // is column 8 in the Text calls.
    EXPECT_EQ(row.substr(7, 5), "ECSSu");
    EXPECT_EQ(row.substr(17, 5), "INTER");
    EXPECT_EQ(row.substr(28, 4), "SLOW");
    EXPECT_EQ(row.substr(39, 9), " 9580.005");
    EXPECT_EQ(row.substr(49, 9), "BWC:2100 ");
    EXPECT_EQ(row.substr(59, 9), "PBS:-0250");
    EXPECT_EQ(row.substr(70, 2), "AT");
    EXPECT_EQ(row.substr(74, 3), "NB1");
    k->rx.bandwidth = 0;   // NARR: BWC does not apply
    PaintReceiverStatus(*k, true);
    EXPECT_EQ(host->screen.Text(50, 3, 9), "BWC:N/A  ");

    StartDemo(525);
    host->screen.FullWindow();
    // Wipes what the NRD-535 left in row 3, so the text found below comes from the NRD-525's
    // painting, which uses other columns and two decimals.
    host->screen.ClrScr();
    k->config.kiwa = true;
    k->link.kiwaMode = true;
    k->rx.channel = 7;
    k->rx.mode = 4;
    k->rx.frequency = 600;
    k->rx.attenuator = 1;
    ClearReadoutCache(*k);
    PaintReceiverStatus(*k, true);
    row = host->screen.RowText(3);
    EXPECT_EQ(row.substr(8, 5), "AM   ");
    EXPECT_EQ(row.substr(45, 8), "  600.00");
    EXPECT_EQ(row.substr(65, 3), "  7");
    EXPECT_EQ(row.substr(71, 3), "ATT");
    EXPECT_EQ(row.substr(76, 1), "K");
}

TEST_F(ReceiverTest, PaintingKeepsTheListCursor) {
    StartDemo(535);
    ListWindow(*k);
    // Row 3 lies above the list's window, which begins at row 6. Painting it must leave that
    // window first and then put back both the window and the cursor, whose position counts from
    // the window's corner.
    host->screen.GotoXY(12, 7);
    k->rx.mode = 2;
    ParseReceiverReport(*k, 0, true);
    EXPECT_EQ(host->screen.WinTop(), 6);
    EXPECT_EQ(host->screen.WhereX(), 12);
    EXPECT_EQ(host->screen.WhereY(), 7);
}

TEST_F(ReceiverTest, ReadSMeterWaitsForTheMLineAndClamps) {
    StartScripted(535);
    Feed("I124095800001\rM300\r");
    EXPECT_EQ(ReadSMeter(*k, true), 255);
    Feed("M-5\r");
    EXPECT_EQ(ReadSMeter(*k, true), 0);
    Feed("Mxx\r");
    // An unreadable value gives 255. Low readings mean a strong signal, as the last two checks
    // show, so this stands for no signal.
    EXPECT_EQ(ReadSMeter(*k, true), 255);
    Feed("M075\r");
    EXPECT_EQ(ReadSMeter(*k, false), 75);
    EXPECT_EQ(out, "M\rM\rM\rM\r");

    Start(535);
    RemoteOn(*k);
    SetFrequency(*k, 9580);
    const int on = ReadSMeter(*k, true);
    SetFrequency(*k, 9600);
    const int off = ReadSMeter(*k, true);
    EXPECT_LT(on, 90);    // a station: strong
    EXPECT_GT(off, 190);  // the noise floor
}

TEST_F(ReceiverTest, DemoSMeterFollowsItsFormula) {
    StartDemo(535);
    // The first reading builds on a memory of 130: at least (75 + 910) / 8 = 123 and at most (109
    // + 75 + 910 + 7) / 8 = 137. The added 7 leaves room for rounding up.
    int memory = 130;
    for (int i = 0; i < 200; ++i) {
        const int r = DemoSMeterReading(*k);
        // (0..109 + 75 + 7 x memory) / 8, rounded
        EXPECT_GE(r, (75 + 7 * memory) / 8);
        EXPECT_LE(r, (109 + 75 + 7 * memory + 7) / 8);
        // Each reading becomes the memory of the next, so the test has to follow along or its
        // bounds would drift away from the real ones.
        memory = r;
    }
    const int16_t before = k->rx.sMeter;
    ReadSMeter(*k, true);
    EXPECT_EQ(k->rx.sMeter, before);   // the read returns it, without storing
    SendCommand(*k, "M");              // the query stores a fresh reading
    // The stored reading and the memory have to be the same number, or the next reading would
    // start from a value never shown.
    EXPECT_EQ(k->link.demoMemory, k->rx.sMeter);
}

TEST_F(ReceiverTest, RandomBytesNeverCrashOrHang) {
    for (int type : {525, 535}) {
        StartScripted(type);
        // The seed is the receiver type, so a failing run can be repeated exactly.
        std::mt19937 rng(type);
        for (int round = 0; round < 300; ++round) {
            std::string bytes;
            const int n = static_cast<int>(rng() % 80);
            for (int i = 0; i < n; ++i) {
                // Mostly report-like characters, so the parser gets deep into its lines.
                const char* alphabet = "IMWPNCFDBGAQ?0123456789+-\r\r ";
                // Three bytes in four come from the alphabet and the fourth may be anything. The
                // 28 is the alphabet's length and must change with it; the carriage return is in
                // there twice so that lines end more often.
                bytes.push_back(rng() % 4 ? alphabet[rng() % 28] : static_cast<char>(rng() % 256));
            }
            in.clear();
            Feed(bytes);
            uint8_t b;
            const uint64_t t0 = Now();
            while (ReadByte(*k, b)) ParseReceiverReport(*k, b, true);
            // Now is the simulated clock, so this catches a parser that keeps waiting for bytes
            // which don't come.
            EXPECT_LT(Now() - t0, 100000u);
            // Whatever arrives, the fields have to stay within their code ranges, because a bad
            // line may change a field to another valid value but not to one outside the tables.
            EXPECT_LE(k->rx.mode, 8);
            EXPECT_LE(k->rx.bandwidth, 3);
            EXPECT_LE(k->rx.agc, 2);
            EXPECT_LE(k->rx.attenuator, 1);
            EXPECT_LE(k->rx.noiseBlanker, 2);
            EXPECT_GE(k->rx.frequency, 0.0);
            EXPECT_LT(k->rx.frequency, 100000.0);
        }
    }
}

TEST_F(ReceiverTest, AFloodingLineDoesNotHoldTheParser) {
    StartScripted(535);
    std::string flood;
    // 500 lines of 5 bytes make 2500, more than one pass of the parser takes. Without such a limit
    // a receiver that never pauses would keep the keys from being read.
    for (int i = 0; i < 500; ++i) flood += "M075\r";
    Feed(flood);
    ParseFed();
    EXPECT_TRUE(ByteWaiting(*k));   // the rest waits for the main loop's next pass
}

TEST_F(ReceiverTest, IdlePollRotatesAndWaitsForEachReply) {
    rxsim::Options o;
    // Makes the bytes take their time on the line, since the pacing can't be seen when replies
    // arrive at once.
    o.lineSpeed = true;
    Start(535, o);
    k->link.versionLetter = 'F';
    k->db.settings.sMeterDisplayOn = true;
    // Stands in for the main loop, and the order matters: waiting bytes are parsed first, then the
    // delay is waited out, and a query goes out when both are done. The limit of 4000 passes ends
    // the test if the poll stalls.
    for (int pass = 0; pass < 4000 && Sent().size() < 8; ++pass) {
        uint8_t b;
        if (ReadByte(*k, b)) {
            ParseReceiverReport(*k, b, true);
            continue;
        }
        const int wait = IdlePollDelay(*k);
        if (wait > 0) {
            host->WaitEvent(wait);
            continue;
        }
        PollReceiverIdle(*k);
        // Nothing new goes out until the reply came or its wait ran out.
        EXPECT_GT(IdlePollDelay(*k), 0);
    }
    // The queries take turns as N, W, P, M, and the second round shows the order starting over.
    EXPECT_EQ(Sent(), (Texts{"N", "W", "P", "M", "N", "W", "P", "M"}));
    // Every query went out only after the previous reply was on our side of the line.
    const auto& trace = sim().Trace();
    for (size_t i = 1; i < trace.size(); ++i)
        EXPECT_GE(trace[i].ms - trace[i - 1].ms, 25u) << i;
}

TEST_F(ReceiverTest, IdlePollOfAnOlderReceiverFramesTheSMeterQuery) {
    rxsim::Options o;
    o.answersVersion = false;
    Start(535, o);
    k->link.versionLetter = '?';
    k->db.radioDelay = 150;
    k->db.settings.sMeterDisplayOn = true;
    const uint64_t t0 = Now();
    for (int i = 0; i < 40 && Sent().size() < 4; ++i) {
        DrainReports();
        // The clock is moved by hand to the end of each wait, and at a delay of zero the next step
        // of the poll is taken.
        if (int w = IdlePollDelay(*k)) host->Advance(static_cast<uint64_t>(w));
        else PollReceiverIdle(*k);
    }
    // Without a version letter the S-meter is the one thing asked for. The query needs remote
    // control around it, so I1 has to follow to turn the reports on again.
    EXPECT_EQ(Sent(), (Texts{"H1", "M", "H0", "I1"}));
    EXPECT_GE(Now() - t0, 300u);   // radio delay after M and after H0
    // An NRD-525 is never polled.
    Start(525);
    ClearSent();
    // For a receiver that isn't polled, the delay is simply a long wait for the main loop, not a
    // sign that a query is due.
    EXPECT_EQ(IdlePollDelay(*k), 60000);
    PollReceiverIdle(*k);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ReceiverTest, ReadReceiverSettingsFillsTheFour) {
    Start(535);
    sim().state().tuneRate = 2;
    sim().state().filterBypass = 0;
    sim().state().ssbShift = 1;
    sim().state().bfoOffset = -1200;
    ReadReceiverSettings(*k);
    EXPECT_EQ(k->db.cat.tuneRateIndex, 2);
    EXPECT_EQ(k->db.cat.filterBypassed, 0);
    EXPECT_EQ(k->db.cat.ssbDisplayShift, 1);
    EXPECT_EQ(k->db.cat.bfoOffset, -1200);
    // The replies are told apart by the command they repeat: U2 carries the BFO offset, V the tune
    // rate, U6 the SSB shift and U1 the filter bypass.
    EXPECT_EQ(Sent(), (Texts{"U2", "V", "U6", "U1"}));
}

// A reply to something asked before (an idle query still on its way) comes first: all
// four settings are still read.
TEST_F(ReceiverTest, ReadReceiverSettingsWithAnEarlierReplyInFront) {
    host->serialFactory = [](int, const LineSettings&) -> std::unique_ptr<SerialPort> {
        return std::make_unique<GappedSerial>("M123\rU2-1200\rV2\rU61\rU10\r");
    };
    k->config.port = k->config.port2 = 1;
    k->config.type = k->config.type2 = 535;
    ASSERT_TRUE(OpenLink(*k));
    k->link.versionLetter = 'F';
    // None of the replies carries 9999, so a setting that was never read would show up in the
    // checks.
    k->db.cat.tuneRateIndex = k->db.cat.filterBypassed = 9999;
    k->db.cat.ssbDisplayShift = k->db.cat.bfoOffset = 9999;
    // The M123 in front answers none of the four queries. It has to be skipped; if it were taken
    // as the answer to U2, every later setting would be matched with the reply before its own.
    ReadReceiverSettings(*k);
    EXPECT_EQ(k->db.cat.bfoOffset, -1200);
    EXPECT_EQ(k->db.cat.tuneRateIndex, 2);
    EXPECT_EQ(k->db.cat.ssbDisplayShift, 1);
    EXPECT_EQ(k->db.cat.filterBypassed, 0);
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

TEST_F(ReceiverTest, ASilentReceiverIsShownInPlaceOfTheReadoutUntilItAnswers) {
    rxsim::Options o;
    o.silent = true;
    Start(535, o);
    SetUpScreen(*k);
    ConnectReceiverHooks(*k);
    PaintStatusPanel(*k);
    k->link.versionLetter = 'F';
    // The idle poll asks and asks; nothing comes.
    const uint64_t start = Now();
    while (Now() < start + kSilenceMs - 100) {
        PollReceiverIdle(*k);
        // The delay can be 0, and then the clock has to move by at least 1 ms or the loop would
        // never reach its end.
        host->Advance(static_cast<uint64_t>(std::max(IdlePollDelay(*k), 1)));
        ShowReceiverSilence(*k);
    }
    EXPECT_EQ(host->screen.RowText(3).find("No reply"), std::string::npos);   // not yet
    // The loop stopped about 100 ms short of the limit, so another 200 carries the clock past it.
    host->Advance(200);
    ShowReceiverSilence(*k);
    const std::string row = host->screen.RowText(3);
    EXPECT_NE(row.find("No reply from receiver"), std::string::npos) << row;
    EXPECT_EQ(row.find("Freq:"), std::string::npos);   // in the readout's place
    // The receiver speaks again: the notice goes with its first reply.
    sim().options().silent = false;
    PollReceiverIdle(*k);
    host->Advance(100);
    // The notice goes once a reply has been taken in, so the order is query, time for the answer,
    // reading it, and then the check that brings the readout back.
    TakeWaitingReports(*k, true);
    ShowReceiverSilence(*k);
    EXPECT_EQ(host->screen.RowText(3).find("No reply"), std::string::npos);
    EXPECT_NE(host->screen.RowText(3).find("Freq:"), std::string::npos);
}

}  // namespace
}  // namespace kav
