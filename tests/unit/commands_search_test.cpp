/*
 * Checks the log search from the matching of one entry up to the dialog and its repeat command.
 * The dialog fills k->cmd.search with a class and a list of conditions, and SearchAgain runs on
 * that stored state without asking. Class N moves the list to the next match below the cursor,
 * while class M marks the matches throughout the log. Matching is a case-blind substring test on
 * the text of a field.
 */
#include "commands/marks.h"
#include "commands/search.h"
#include "commands_fixture.h"
#include "receiver/receiver.h"

namespace kav {
namespace {

// orAfter belongs to the condition in front of the OR: it closes the current AND group, and the
// next condition opens a new one.
SearchCondition Cond(const std::string& text, SearchField f, bool orAfter = false) {
    return {text, f, orAfter};
}

LogEntry Heard(const std::string& id, const std::string& location, double f = 9410.0) {
    LogEntry e;
    e.stationId = id;
    e.location = location;
    e.frequency = f;
    e.start = "0930";
    e.end = "1000";
    e.date = "261222";
    e.mode = 7;
    e.comment = "Fine signal";
    return e;
}

TEST(EntryMatchesTest, AndGroupsJoinedByOr) {
    // BBC in ID and LONDON in location, or VOA in ID.
    SearchState s;
    // Reads as (BBC and LONDON) or VOA, so London alone is not enough, and VOA matches whatever
    // the location.
    s.conditions = {Cond("BBC", SearchField::Id), Cond("LONDON", SearchField::Location, true),
                    Cond("VOA", SearchField::Id)};
    EXPECT_TRUE(EntryMatches(s, Heard("BBC WS", "London")));
    EXPECT_FALSE(EntryMatches(s, Heard("BBC WS", "Singapore")));
    EXPECT_FALSE(EntryMatches(s, Heard("Radio Nacional", "London")));
    EXPECT_TRUE(EntryMatches(s, Heard("VOA", "Greenville")));
    EXPECT_TRUE(EntryMatches(s, Heard("voa", "")));   // case-blind
}

TEST(EntryMatchesTest, FieldTexts) {
    LogEntry e = Heard("R. Sweden", "Horby", 9580.0);
    struct Case {
        SearchField f;
        const char* text;
        bool match;
    } cases[] = {
        {SearchField::Frequency, "80", true},   // plain substring of "  9580.0"
        {SearchField::Frequency, "9580.0", true},
        {SearchField::Time, "0930", true},
        {SearchField::Time, "1000", false},     // the end time is not searched
        {SearchField::Mode, "ECSSU", true},
        {SearchField::Date, "2612", true},
        {SearchField::Comment, "FINE", true},
        {SearchField::Location, "HORBY", true},
        {SearchField::Id, "", false},           // an empty text occurs nowhere
    };
    for (const Case& c : cases) {
        SearchState s;
        s.conditions = {Cond(c.text, c.f)};
        EXPECT_EQ(EntryMatches(s, e), c.match) << static_cast<int>(c.f) << " " << c.text;
    }
    EXPECT_FALSE(EntryMatches(SearchState{}, e));   // no conditions: nothing matches
    // The frequency is searched as text, so 80 is found inside 11800.0 too.
    EXPECT_TRUE(EntryMatches(SearchState{{}, {Cond("80", SearchField::Frequency)}}, Heard("", "", 11800.0)));
}

TEST(EntryMatchesTest, ConditionDisplay) {
    EXPECT_EQ(ConditionDisplayText(Cond("BBC", SearchField::Id)), "\"BBC\" in <ID>");
    EXPECT_EQ(ConditionDisplayText(Cond("9580", SearchField::Frequency)), "\"9580\" in <FREQUENCY>");
}

class SearchMarkTest : public CommandsTest {};

TEST_F(SearchMarkTest, MarkAllKeepsMarksAndSkipsDeletedRecords) {
    OpenLog({Station("BBC", 1.0), Station("VOA", 2.0), Station("BBC 2", 3.0), Station("BBC 3", 4.0),
             Station("RAI", 5.0)});
    SetMarked(*k, 5, true);
    DeleteAtPosition(*k, 4);   // BBC 3 is deleted
    k->cmd.search.conditions = {Cond("BBC", SearchField::Id)};
    int dots = 0;
    MarkMatchingRecords(*k, [&] { ++dots; });
    EXPECT_EQ(MarkedRecords(), (std::vector<int>{1, 3, 5}));
    // One dot for each live record tested: five records less the deleted one. Record 5 does not
    // match but keeps the mark it had.
    EXPECT_EQ(dots, 4);
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// Six entries in a fixed order: BBC WS stands at positions 2 and 4, London at 3 and 4, so only
// position 4 meets both conditions.
class SearchCommandTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        OpenLog({Heard("RAI", "Roma"), Heard("BBC WS", "Singapore"), Heard("Radio Sweden", "London"),
                 Heard("BBC WS", "London"), Heard("VOA", "Greenville"), Heard("RNZ", "Rangitaiki")});
        ShowList();
    }
    // The keys of a dialog; the run stops where the keys end.
    void Dialog(const std::string& keys) {
        // The script runs out while the dialog still waits for a key, and the exception ends the
        // call there. The tests can then look at the half-finished dialog on the screen and in the
        // state.
        host->Type(keys);
        try {
            SearchLog(*k, false);
        } catch (const ScriptExhausted&) {
        }
    }
    std::string Screen() const { return ScreenText(); }
};

TEST_F(SearchCommandTest, DialogBuildsAndShowsTheConditions) {
    // N is the class, then each condition is a field letter and a text ended by Return, with A or
    // O joining it to the one before. The texts are stored in upper case.
    Dialog("NIbbc\rALlondon\rOIvoa\r");
    const auto& c = k->cmd.search.conditions;
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].text, "BBC");
    EXPECT_EQ(c[1].text, "LONDON");
    EXPECT_EQ(c[1].field, SearchField::Location);
    EXPECT_FALSE(c[0].orAfter);
    EXPECT_TRUE(c[1].orAfter);
    EXPECT_EQ(Row(5).substr(4, 38), "\"BBC\" in <ID> & \"LONDON\" in <LOCATION>");
    EXPECT_EQ(Row(6).substr(1, 16), "OR \"VOA\" in <ID>");
    EXPECT_NE(Row(1).find("Hit <SPACE BAR> to start search"), std::string::npos);
}

TEST_F(SearchCommandTest, NextFindsTheMatchesBelowTheCursorOneAfterAnother) {
    // The blank at the end starts the search. A match becomes the top line with the cursor on it,
    // so the next run begins one entry further down.
    Run(SearchCommand, "NIbbc\rALlondon\rOIvoa\r ");
    EXPECT_EQ(k->db.listTop, 4);   // BBC WS in London
    EXPECT_EQ(k->console.savedRow, 1);
    EXPECT_NE(Row(6).find("BBC WS"), std::string::npos);
    EXPECT_NE(Row(1).find("KAV5.9"), std::string::npos);
    Run(SearchAgain);
    EXPECT_EQ(k->db.listTop, 5);   // VOA
    Run(SearchAgain);              // nothing more: the list starts at the last entry
    EXPECT_EQ(k->db.listTop, 6);
    Run(SearchAgain);              // the cursor on the last live entry: nothing is tested
    EXPECT_EQ(k->db.listTop, 6);
    EXPECT_NE(Row(6).find("RNZ"), std::string::npos);
}

TEST_F(SearchCommandTest, TrackingDoesNotTakeTheFoundEntryAwayInDemoMode) {
    ASSERT_TRUE(OpenLink(*k));   // demo
    k->db.settings.autoTracking = true;
    // The entries are at 9410.0, so tracking that followed this frequency would have reason to
    // move the list off the match. Both ways of searching are tried, the repeat first and then the
    // dialog.
    k->rx.frequency = 1000.0;    // far from every entry
    PaintReceiverStatus(*k, true);
    k->cmd.search.conditions = {{"VOA", SearchField::Id, false}};
    Run(SearchAgain);
    ASSERT_EQ(k->db.listTop, 5);
    RefreshDemoReadout(*k);      // what the main loop does next
    EXPECT_EQ(k->db.listTop, 5);
    EXPECT_EQ(k->console.savedRow, 1);
    k->db.listTop = 1;
    ShowList();
    Run(SearchCommand, "NIvoa\r ");
    RefreshDemoReadout(*k);
    EXPECT_EQ(k->db.listTop, 5);
    EXPECT_EQ(k->console.savedRow, 1);
}

TEST_F(SearchCommandTest, NextStartsBelowTheCursorRow) {
    k->cmd.search.conditions = {{"BBC", SearchField::Id, false}};
    CursorTo(3);
    Run(SearchAgain);
    EXPECT_EQ(k->db.listTop, 4);   // not the BBC entry on line 2, above the cursor
}

TEST_F(SearchCommandTest, AgainBeforeAnySearchMovesToTheLastLiveEntry) {
    // Without conditions no entry matches, so this ends like any search that finds nothing, on the
    // last entry.
    Run(SearchAgain);
    EXPECT_EQ(k->db.listTop, 6);
    EXPECT_TRUE(MarkedRecords().empty());
}

TEST_F(SearchCommandTest, QuitAtTheClassPromptMakesAgainDoNothing) {
    k->cmd.search.conditions = {{"RAI", SearchField::Id, false}};
    Run(SearchCommand, "xq");
    EXPECT_EQ(k->cmd.search.searchClass, 'Q');
    EXPECT_EQ(k->cmd.search.conditions.size(), 1u);   // kept
    CursorTo(2);
    Run(SearchAgain);
    EXPECT_EQ(k->db.listTop, 1);
    EXPECT_EQ(k->console.savedRow, 2);
    EXPECT_TRUE(MarkedRecords().empty());
}

TEST_F(SearchCommandTest, AnAbandonedDialogKeepsWhatWasEnteredForAgain) {
    // Q comes at the field prompt after A, when the class and the first condition are already
    // stored. The repeat therefore marks the two London entries without a dialog.
    Run(SearchCommand, "MLlondon\rAQ");
    EXPECT_EQ(k->cmd.search.searchClass, 'M');
    EXPECT_TRUE(MarkedRecords().empty());   // nothing ran
    Run(SearchAgain);
    EXPECT_EQ(MarkedRecords(), (std::vector<int>{3, 4}));
}

TEST_F(SearchCommandTest, MarkAllMarksEntriesTheFiltersHide) {
    // At 1234 GMT every entry is off the air: filter 2 hides them all, mark-all does not
    // care.
    k->db.settings.displayFilter = 2;
    // This mark is on an entry that does not match, so it shows that marking all adds to the old
    // marks and does not replace them.
    SetMarked(*k, 1, true);
    ShowList();
    Run(SearchCommand, "MLLONDON\r ");
    EXPECT_EQ(MarkedRecords(), (std::vector<int>{1, 3, 4}));
}

}  // namespace
}  // namespace kav
