// The spectral plot's questions: typed answers and their limits, kept defaults, the
// range check, and the band choice from BAND.TXT.
#include "graphics_fixture.h"
#include "shell/keys.h"

namespace kav {
namespace {

// Sets up one dialog run per test: a plot range of 9575 to 9585 as the defaults and a small band
// list on disk. The tests queue every key first, then call SpectralDialog, which reads them in
// order; results are checked in the settings, on the text screen and in the count of unread keys.
struct Dialog : test::GraphicsFixture {
    void SetUp() override {
        // Must come first: the base creates k, which the lines below use.
        GraphicsFixture::SetUp();
        SpectralSettings& p = k->gfx.spectral;
        p.start = 9575;
        p.stop = 9585;
        // Two lines with a range and one without, so a test can choose either kind.
        test::WriteFileBytes(dir.File("BAND.TXT"), "   5900  6200  49 m\n   7100  7300  41 m\nno range here\n");
    }
    SpectralSettings& p() { return k->gfx.spectral; }
    std::string Row(int r) { return host->screen.RowText(r); }
    bool Shows(const std::string& text) {  // anywhere on the screen
        for (int r = 1; r <= 25; ++r)
            if (Row(r).find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Dialog, TypedAnswersWithTheirLimits) {
    // Seven answers, in the order of the checks below: 300 is cut to 255, 0 raised to 1, 999 cut
    // to 256 and -3 raised to 0.
    host->Type("5900\r6200\r5\r300\r0\r999\r-3\r");
    SpectralDialog(*k);
    EXPECT_EQ(p().start, 5900);
    EXPECT_EQ(p().stop, 6200);
    EXPECT_EQ(p().step, 5);
    EXPECT_EQ(p().sweepsInAverage, 255);
    EXPECT_EQ(p().samplesPerPoint, 1);
    EXPECT_EQ(p().sweepsPerHistory, 256);
    EXPECT_EQ(k->db.settings.agcSettle, 0);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_NE(Row(4).find(" Enter starting frequency [default= 9575]: [5900"), std::string::npos) << Row(4);
    EXPECT_NE(Row(6).find(" Enter stopping frequency [default= 9585]: [6200"), std::string::npos) << Row(6);
    EXPECT_NE(Row(16).find(" Enter agc settle allowance [default=20] number <ESC> quits: "), std::string::npos)
        << Row(16);
}

TEST_F(Dialog, EmptyAnswersAndEscKeepTheDefaults) {
    p().sweepsInAverage = 300;   // a kept default is limited too
    p().samplesPerPoint = 0;
    k->db.settings.agcSettle = 7;
    // Enter and Esc are mixed over the seven questions, since both must keep the default.
    host->Type("\r");
    host->Key(key::Esc);
    host->Type("\r\r");
    host->Key(key::Esc);
    host->Type("\r\r");
    SpectralDialog(*k);
    EXPECT_EQ(p().start, 9575);
    EXPECT_EQ(p().stop, 9585);
    EXPECT_EQ(p().step, 1.00);
    EXPECT_EQ(p().sweepsInAverage, 255);
    EXPECT_EQ(p().samplesPerPoint, 1);
    EXPECT_EQ(p().sweepsPerHistory, 1);
    EXPECT_EQ(k->db.settings.agcSettle, 7);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(Dialog, StopMustBeAboveStart) {
    host->Type("6200\r5900\r");   // refused
    // After the refusal the dialog asks again and finds no key left, hence the exception. The
    // refused 6200 is already stored and shows as the new default.
    EXPECT_THROW(SpectralDialog(*k), ScriptExhausted);
    EXPECT_NE(Row(10).find("Stopping Frequency must be higher than Starting Frequency"), std::string::npos);
    EXPECT_NE(Row(4).find("[default= 6200]"), std::string::npos) << Row(4);
    host->Type("5800\r\r");       // the stop's default is now 5900
    host->Type("0\r\r");          // auto sweep: no more questions
    SpectralDialog(*k);
    EXPECT_EQ(p().start, 5800);
    EXPECT_EQ(p().stop, 5900);
    EXPECT_EQ(p().step, 0);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(Dialog, TextThatIsNoNumberGivesZero) {
    // The zero start still passes the range check, as 0 is below 100. Unread keys are not counted
    // here, so spare Enters do no harm.
    host->Type("59.0.1\r100\r1..5\r\r\r\r\r");
    SpectralDialog(*k);
    EXPECT_EQ(p().start, 0);
    EXPECT_EQ(p().stop, 100);
    EXPECT_EQ(p().step, 0);
}

TEST_F(Dialog, ABandFromTheListSetsStartAndStop) {
    host->Key(key::CtrlS);
    host->Key(key::Down);
    host->Type("\r");             // the 41 m band; the stopping question is left out
    // Step 2, then four Enters for the remaining questions.
    host->Type("2\r\r\r\r\r");
    SpectralDialog(*k);
    EXPECT_EQ(p().start, 7100);
    EXPECT_EQ(p().stop, 7300);
    EXPECT_EQ(p().step, 2);
    EXPECT_NE(Row(4).find(" Starting frequency:  7100.00"), std::string::npos) << Row(4);
    EXPECT_NE(Row(6).find(" Stopping frequency:  7300.00"), std::string::npos) << Row(6);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(Dialog, LeavingTheListAsksAgainAndALineWithoutARangeToo) {
    host->Key(key::CtrlS);
    host->Key(key::Esc);          // no choice: the starting question again
    host->Key(key::CtrlS);
    host->Key(key::End);
    host->Type("\r");             // "no range here": the range stays, asked again
    // Seven Enters answer the whole dialog from the starting question on, so neither visit to the
    // list has used up a question.
    host->Type("\r\r\r\r\r\r\r");
    SpectralDialog(*k);
    EXPECT_TRUE(Shows("Enter stopping frequency [default= 9585]"));
    EXPECT_EQ(p().start, 9575);
    EXPECT_EQ(p().stop, 9585);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

}  // namespace
}  // namespace kav
