/*
 * Checks what confirming a log entry changes, one entry at a time. Confirm() makes a log of that
 * single entry, sets the clock, answers the prompt and reads the record back into stored, which
 * the tests compare; receiver and category settings must therefore be made before it is called.
 */
#include "commands/marks.h"
#include "commands_fixture.h"

namespace kav {
namespace {

class ConfirmTest : public CommandsTest {
protected:
    void Confirm(const std::string& now, LogEntry e, const std::string& answer = "y") {
        OpenLog({e});
        ShowList();
        // The shell's time has seconds too: "2330" becomes "233000".
        k->shell.time = now + "00";
        Run(ConfirmEntry, answer);
        stored = ReadLogEntry(*k, 1);
    }
    LogEntry stored;
};

TEST_F(ConfirmTest, TheNearerEndOfTheScheduleMovesToNow) {
    struct Case {
        const char* now;
        const char* start;
        // Distance runs round midnight: from 2330, 0100 is 90 minutes away and 0200 is 150, so the
        // start moves. From 1500 it is 10 hours against 11.
        const char* end;
    } cases[] = {{"2330", "2330", "0200"}, {"0300", "0100", "0300"}, {"1500", "1500", "0200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        TearDown();
        SetUp();
        Confirm(c.now, Station("R. Ukraine", 6020.0, "0100", "0200"));
        EXPECT_EQ(stored.start, c.start);
        EXPECT_EQ(stored.end, c.end);
        EXPECT_EQ(stored.date, "261222");
        // The times held beside the log must follow the stored record; "0200" compares as 200.
        TimeRecord t = TimesOf(*k, 1);
        EXPECT_EQ(t.start, std::stoi(c.start));
        EXPECT_EQ(t.end, std::stoi(c.end));
    }
}

TEST_F(ConfirmTest, AnyKeyButYChangesNothing) {
    Confirm("2330", Station("R. Ukraine", 6020.0, "0100", "0200"), "n");
    EXPECT_EQ(stored.start, "0100");
    EXPECT_EQ(stored.date, "261201");
}

TEST_F(ConfirmTest, TagSettingTagsTheConfirmedEntry) {
    k->db.cat.logConfirmTags = 1;
    Confirm("1200", Station("R. Ukraine", 6020.0, "0100", "2300"));
    EXPECT_TRUE(IdTag(*k, 1));
}

TEST_F(ConfirmTest, PbsBwcPrefixFollowsTheReceiver) {
    k->config.type = 535;
    k->db.cat.saveBwcPbsMode = 3;   // always when not nominal
    // Nominal on WIDE: an old prefix goes and none comes.
    k->rx.bwc = 5500;
    k->rx.pbs = 0;
    LogEntry e = Station("DW", 9545.0, "0100", "2300");
    e.bw = 2;
    e.comment = "B/P=3100/+0250 good";
    Confirm("1200", e);
    EXPECT_EQ(stored.comment, "good");

    TearDown();
    SetUp();
    k->config.type = 535;
    k->db.cat.saveBwcPbsMode = 3;
    k->rx.bwc = 3400;
    k->rx.pbs = -150;
    e.comment = std::string(60, 'c');
    Confirm("1200", e);
    // The prefix takes 15 characters and 54 of the 60 remain, so the comment is cut at 69.
    EXPECT_EQ(stored.comment, "B/P=3400/-0150 " + std::string(54, 'c'));
}

TEST_F(ConfirmTest, BelowTheLastLineNothingIsAsked) {
    OpenLog({Station("R. Ukraine", 6020.0, "0100", "0200")});
    ShowList(5);
    k->shell.time = "233000";
    // Run() types nothing, so a prompt here would run out of keys and throw.
    Run(ConfirmEntry);   // no key is read
    EXPECT_EQ(ReadLogEntry(*k, 1).start, "0100");
}

}  // namespace
}  // namespace kav
