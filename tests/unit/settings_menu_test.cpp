// The overall settings screen (O) against the simulated receiver: the list for both
// receiver types, the letters, the editing of values and the configuration again.
#include "receiver/overall_settings.h"
#include "scan/scan.h"
#include "scan_fixture.h"

namespace kav {
namespace {

// Drives the overall settings menu with scripted keys against a simulated receiver, then checks
// the painted list, the commands sent and the stored values. A test makes a log, starts a
// receiver, queues keys and runs the menu, mostly until the script runs dry, which ends it by an
// exception with the list still on the screen. Settings and sent commands carry over from one run
// to the next within a test, so later expectations include earlier keys. Whether the receiver
// reports its version decides if the list shows values read from it or the last ones stored.
class SettingsTest : public ScanTest {
protected:
    void Keys(const std::string& s) {
        // The time stamp keeps rising across calls, so keys queued for a second run come after
        // those of the first.
        for (char c : s) host->Key(static_cast<uint8_t>(c), ++when);
    }
    void Key(uint8_t c) { host->Key(c, ++when); }
    // Replaces the text of the field being edited.
    void Retype(const std::string& s, int width) {
        // The width must cover the text already in the field, since one Del is sent per character
        // and what remained would mix with the new value.
        for (int i = 0; i < width; ++i) Key(key::Del);
        Keys(s + "\r");
    }
    // Runs the menu until the script ends, so the screen shows the list as it is.
    void RunUntilScriptEnds() {
        host->maxIdleWaits = 1000;
        // Running out of keys is the expected end here. The menu never takes its normal way out,
        // so what happens on leaving needs a script that ends in q.
        EXPECT_THROW(OverallSettingsMenu(*k), ScriptExhausted);
    }
    // The value painted on a row of the list.
    std::string ValueOn(int row) { return Row(row).size() >= 40 ? Row(row).substr(39) : ""; }
    std::vector<std::string> SentAll(char first) {
        std::vector<std::string> v;
        for (const auto& c : Commands()) if (!c.empty() && c[0] == first) v.push_back(c);
        return v;
    }
    // Without a version answer the link keeps "?" as its letter and the menu falls back on stored
    // values.
    rxsim::Options NoVersion() {
        rxsim::Options o;
        o.answersVersion = false;
        return o;
    }
    uint64_t when = 0;
};

TEST_F(SettingsTest, TuneRateCyclesFromNotSet) {
    MakeActiveLog({Entry(9580, "A")});
    StartReceiver(535, NoVersion());
    ASSERT_EQ(k->link.versionLetter, '?');
    Keys("tttt");
    RunUntilScriptEnds();
    // The first press goes from "not set" to index 0, and the fourth wraps from 2 back to 0. Index
    // 0 is displayed as 1 Hz.
    EXPECT_EQ(SentAll('V'), (std::vector<std::string>{"V0", "V1", "V2", "V0"}));
    EXPECT_EQ(k->db.cat.tuneRateIndex, 0);
    EXPECT_EQ(Row(3), "Note: Radio settings cannot be read.  Values reflect last setting");
    EXPECT_EQ(Row(5).substr(9), std::string("Tune rate (Hz):") + std::string(15, ' ') + "1");
    // Each change is framed by remote on and off.
    const std::vector<std::string> sent = Commands();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent[0], "I0");
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.begin() + 4),
              (std::vector<std::string>{"H1", "V0", "H0"}));
}

TEST_F(SettingsTest, FilterBypassAndSsbShiftToggle) {
    MakeActiveLog({Entry(9580, "A")});
    StartReceiver(535, NoVersion());
    Keys("f");
    RunUntilScriptEnds();
    EXPECT_EQ(k->db.cat.filterBypassed, 1);
    EXPECT_EQ(ValueOn(7), "No");
    // The second run goes on from the state the first one left, so f now switches back. The list
    // of U commands below still begins with U11 from the first run.
    Keys("fb");
    RunUntilScriptEnds();
    EXPECT_EQ(SentAll('U'), (std::vector<std::string>{"U11", "U10", "U61"}));
    // Row 7 reads the other way round from the digit sent: U11 left "No" and U10 leaves "Yes".
    EXPECT_EQ(ValueOn(7), "Yes");
    EXPECT_EQ(ValueOn(11), "No");
}

TEST_F(SettingsTest, BfoOffsetOutOfRangeIsIgnored) {
    MakeActiveLog({Entry(9580, "A")});
    StartReceiver(535, NoVersion());
    EXPECT_EQ(k->db.cat.bfoOffset, 9999);
    Keys("o");
    Retype("-5001", 5);
    RunUntilScriptEnds();
    EXPECT_TRUE(SentAll('U').empty());
    EXPECT_EQ(k->db.cat.bfoOffset, 9999);
    EXPECT_EQ(ValueOn(9), "???");
    Keys("o");
    Retype("-120", 5);
    RunUntilScriptEnds();
    // The number goes out as a sign and four digits, so -120 becomes -0120 after the U2.
    EXPECT_EQ(SentAll('U'), (std::vector<std::string>{"U2-0120"}));
    EXPECT_EQ(k->db.cat.bfoOffset, -120);
    EXPECT_EQ(ValueOn(9), "-120");
}

TEST_F(SettingsTest, ProgramSettings) {
    MakeActiveLog({Entry(9580, "A")});
    StartReceiver(535, NoVersion());
    // The starting values are chosen so that each letter has a visible effect: p wraps from 3 to 0
    // ("Never"), l turns 0 into 1, and a switches tracking off.
    k->db.cat.saveBwcPbsMode = 3;
    k->db.cat.logConfirmTags = 0;
    k->db.settings.autoTracking = true;
    Keys("pla");
    Keys("r");
    Retype("-5", 4);
    Keys("i");
    Retype("2.5", 4);
    RunUntilScriptEnds();
    EXPECT_EQ(k->db.cat.saveBwcPbsMode, 0);
    EXPECT_EQ(k->db.cat.logConfirmTags, 1);
    EXPECT_FALSE(k->db.settings.autoTracking);
    // A negative delay is stored as 0, both in the working copy and in the catalogue.
    EXPECT_EQ(k->db.radioDelay, 0);
    EXPECT_EQ(k->db.cat.radioDelay, 0);
    EXPECT_DOUBLE_EQ(k->db.cat.stepIncrement, 2.5);
    EXPECT_EQ(Row(13).substr(9, 28), "Increment for \"+\" & \"-\" cmds");
    EXPECT_EQ(ValueOn(13), "2.5");
    EXPECT_EQ(ValueOn(17), "No");
    EXPECT_EQ(ValueOn(19), "0");
    EXPECT_EQ(ValueOn(23), "Never");
    EXPECT_EQ(ValueOn(25), "Yes");

    // An increment that is not a number keeps the one there was.
    Keys("i");
    Retype("x", 4);
    RunUntilScriptEnds();
    EXPECT_DOUBLE_EQ(k->db.cat.stepIncrement, 2.5);
}

TEST_F(SettingsTest, ReceiverSettingsAreReadWhenTheVersionIsKnown) {
    MakeActiveLog({Entry(9580, "A")});
    StartReceiver(535);
    ASSERT_EQ(k->link.versionLetter, 'F');
    RunUntilScriptEnds();
    EXPECT_EQ(Row(3), "ROM version: F");
    EXPECT_EQ(ValueOn(5), "10");    // the simulator's tune rate
    EXPECT_EQ(ValueOn(7), "No");
    EXPECT_EQ(ValueOn(9), "0");
    EXPECT_EQ(ValueOn(11), "No");
    EXPECT_EQ(Row(1), "Overall: T, F, bf(O, ss(B, I, D(sp, A(ut, R(ad, P(bs, M(sr, S, L, C(fg, Q(uit");
}

TEST_F(SettingsTest, Nrd525ListAndLetters) {
    MakeActiveLog({Entry(9580, "A")});
    StartReceiver(525);
    k->db.cat.saveBwcPbsMode = 1;
    // The o must not open an input field here, or it would swallow the letters that follow.
    Keys("tfob");    // receiver settings of an NRD-535: nothing happens
    Keys("mp");      // not shown, but they still act
    RunUntilScriptEnds();
    EXPECT_TRUE(SentAll('V').empty());
    EXPECT_TRUE(SentAll('U').empty());
    EXPECT_EQ(k->db.cat.tuneRateIndex, 9999);
    EXPECT_EQ(k->db.cat.measureStatistics, 0);
    EXPECT_EQ(k->db.cat.saveBwcPbsMode, 2);
    EXPECT_EQ(Row(1), "Overall: I, D(sp, A(ut, R(ad, L, C(fg, Q(uit");
    EXPECT_EQ(Row(3), "");
    const char* labels[] = {"Increment for \"+\" & \"-\" cmds", "Display mode",
                            "Automatic Frequency Tracking", "Radio delay allowance",
                            "Log/confirm tags entry"};
    // The five rows an NRD-525 keeps move up without gaps, to rows 5, 7, 9, 11 and 13; row 15 is
    // therefore empty.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Row(5 + 2 * i).substr(9, std::string(labels[i]).size()), labels[i]);
    EXPECT_EQ(Row(15), "");
}

TEST_F(SettingsTest, MeasurementSwitchOpensTheStatisticsFile) {
    MakeActiveLog({Entry(9580, "A"), Entry(6000, "B")}, false);
    StartReceiver(535, NoVersion());
    Keys("m");
    RunUntilScriptEnds();
    EXPECT_TRUE(k->db.stats.IsOpen());
    // The new file holds one record for each of the two log entries.
    EXPECT_EQ(Size("STAT01.DAT"), 2 * kStatisticsSize);
    EXPECT_EQ(ValueOn(21), "Yes");
}

TEST_F(SettingsTest, DisplayFilterMenuAndLeaving) {
    std::vector<LogEntry> v;
    for (int i = 0; i < 30; ++i) v.push_back(Entry(5000 + i, "E" + std::to_string(i + 1)));
    MakeActiveLog(v);
    StartReceiver(535, NoVersion());
    // The cursor on row 5 of the list: entry 5.
    k->console.savedRow = 5;
    ListWindow(*k);
    k->db.settings.displayFilter = 2;
    Keys("dxh");
    Keys("q");
    // This script ends in q, so the menu returns normally and the steps of leaving can be checked.
    OverallSettingsMenu(*k);
    EXPECT_EQ(k->db.settings.displayFilter, 1);
    EXPECT_EQ(k->db.settings.alternateFilter, 2);
    // Entry 5 stays under the cursor but moves to the top of the list: top 5 and row 1 give 5 + 1
    // - 1 = 5, as top 1 and row 5 did before.
    EXPECT_EQ(k->db.listTop, 5);
    EXPECT_EQ(k->console.savedRow, 1);
    EXPECT_EQ(EntryUnderCursor(*k, false).position, 5);
    // Back on the log screen with the settings stored.
    EXPECT_NE(ScreenText().find("NRD-535D Status"), std::string::npos);
    Catalogue stored;
    std::string bytes = Bytes("LOGLIST.DAT");
    // The size has to be right before the bytes are decoded, because the decoder gets only a
    // pointer and no length.
    ASSERT_EQ(bytes.size(), size_t{kCatalogueSize});
    stored = CatalogueFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()));
    // The last two digits hold both filters, the alternate one as tens and the current one as
    // units: 2 * 10 + 1 = 21.
    EXPECT_EQ(stored.displayWord % 100, 21);
    EXPECT_EQ(Commands().back(), "I1");
}

TEST_F(SettingsTest, ConfigurationAgainReopensTheLink) {
    MakeActiveLog({Entry(9580, "A")});
    StartDemo(535);
    // The answers must follow the order of the questions, as one too few would shift all later
    // ones. Text fields end with Enter, while yes/no questions take a single letter.
    Keys("c");
    Keys("\r");              // port: 0 as before
    Retype("525", 3);        // receiver type
    Keys("n");               // no KIWA MAP unit
    Keys("14\r");            // GMT hour
    Keys("\r\r");            // printer sequences
    Keys("n");               // no second receiver
    RunUntilScriptEnds();
    EXPECT_EQ(Size("CONFIG.DAT"), 537);
    EXPECT_EQ(k->config.type, 525);
    // The link has to take over the new type as well as the configuration; the menu line below
    // then lists the NRD-525 letters.
    EXPECT_EQ(k->link.currentType, 525);
    EXPECT_EQ(Row(1), "Overall: I, D(sp, A(ut, R(ad, L, C(fg, Q(uit");
}

}  // namespace
}  // namespace kav
