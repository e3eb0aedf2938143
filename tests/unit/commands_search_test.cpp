#include "commands/marks.h"
#include "commands/search.h"
#include "commands_fixture.h"

namespace kav {
namespace {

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
    EXPECT_EQ(dots, 4);
}

}  // namespace
}  // namespace kav
