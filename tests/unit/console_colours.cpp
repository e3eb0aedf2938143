/*
 * Tests the console's colours in two halves: the table that turns a mode, a role and a layer into
 * a colour number, and the start-up question that decides the mode. The table is checked directly
 * through RoleColour, then through SetColour on the fixture's screen. The choice tests run
 * ChooseColours against scripted keys and @MONITOR.DAT, whose stored byte settles the mode on a
 * later start, so a second call in a test depends on what the first left in the file.
 */
#include <vector>

#include "console_fixture.h"

namespace kav {
namespace {

struct RoleRow {
    int role;
    // Colour mode comes first, then monochrome: {13, 14, 6, 15, 7} reads as role 13 being 14 on 6
    // in colour and 15 on 7 in monochrome.
    int fgColour, bgColour, fgMono, bgMono;   // -1: nothing changes
};

// Every role in both layers and both modes.
const RoleRow kRoleTable[] = {
    {1, -1, -1, -1, 7},  {2, 6, -1, 7, 7},    {3, 7, -1, 15, 7},   {4, 8, -1, 15, 7},
    {5, 0, 0, 0, 0},     {6, 4, 4, 15, 7},    {7, 9, -1, 15, 7},   {8, 10, -1, 15, 7},
    {9, 11, -1, 15, 7},  {10, 12, -1, 15, 7}, {11, 13, -1, 15, 7}, {12, 2, 2, 15, 7},
    {13, 14, 6, 15, 7},  {14, 1, 1, 15, 7},   {15, 5, 5, 15, 7},   {16, 3, 3, 7, 7},
    {17, 15, 7, 15, 7},
};

TEST(ConsoleRoles, TableInBothModes) {
    for (const RoleRow& r : kRoleTable) {
        SCOPED_TRACE(r.role);
        EXPECT_EQ(RoleColour(true, r.role, Layer::Fg), r.fgColour);
        EXPECT_EQ(RoleColour(true, r.role, Layer::Bg), r.bgColour);
        EXPECT_EQ(RoleColour(false, r.role, Layer::Fg), r.fgMono);
        EXPECT_EQ(RoleColour(false, r.role, Layer::Bg), r.bgMono);
    }
    // The numbers just outside the table, 0 and 18, answer -1 like a dash.
    EXPECT_EQ(RoleColour(true, 0, Layer::Fg), -1);
    EXPECT_EQ(RoleColour(false, 18, Layer::Bg), -1);
}

TEST_F(ConsoleTest, SetColourAppliesRolesAndLeavesDashesAlone) {
    k->console.colour = true;
    screen().TextColor(3);
    screen().TextBackground(5);
    SetColour(*k, 2, Layer::Bg);   // a dash: nothing changes
    EXPECT_EQ(screen().Background(), 5);
    SetColour(*k, 13, Layer::Bg);
    EXPECT_EQ(screen().Background(), 6);
    SetColour(*k, 10, Layer::Fg);
    EXPECT_EQ(screen().Foreground(), 12);

    // Foreground 12 and background 6 still stand here, so each monochrome step below has to change
    // something to pass.
    k->console.colour = false;
    SetColour(*k, 16, Layer::Fg);
    EXPECT_EQ(screen().Foreground(), 7);
    SetColour(*k, 6, Layer::Fg);
    EXPECT_EQ(screen().Foreground(), 15);
    SetColour(*k, 12, Layer::Bg);
    EXPECT_EQ(screen().Background(), 7);
}

TEST_F(ConsoleTest, RoleOneBlinksInTheCurrentForegroundUntilTheNextColour) {
    for (bool colour : {true, false}) {
        k->console.colour = colour;
        // Role 10 sets a known foreground first, 12 in colour and 15 in monochrome, since role 1
        // has none of its own in either mode.
        SetColour(*k, 10, Layer::Fg);
        int fg = screen().Foreground();
        SetColour(*k, 1, Layer::Fg);
        EXPECT_TRUE(screen().Blinking());
        EXPECT_EQ(screen().Foreground(), fg);
        SetColour(*k, 3, Layer::Fg);
        EXPECT_FALSE(screen().Blinking());
    }
}

// --- the colour choice -----------------------------------------------------------

std::vector<uint8_t> FileBytes(Kav& k, const char* name) {
    std::vector<uint8_t> b;
    // A failed read is recorded but does not stop the test; the vector still goes back and the
    // caller's comparison runs too.
    EXPECT_EQ(k.host.files.ReadAll(name, b), 0);
    return b;
}

const char* const kQuestion = "To use color in this program, type 'C' otherwise hit ENTER";

TEST_F(ConsoleTest, ColourQuestionOnFirstRunStoresTheUpperCaseAnswer) {
    Type("c");
    ChooseColours(*k);
    EXPECT_TRUE(k->console.colour);
    EXPECT_EQ(Row(1), kQuestion);
    // The key was a small c, the stored byte is a capital. The difference counts, because a stored
    // small c means monochrome.
    EXPECT_EQ(FileBytes(*k, "@MONITOR.DAT"), std::vector<uint8_t>{'C'});

    // The next start reads the file and asks nothing (no key is scripted).
    k->console.colour = false;
    ChooseColours(*k);
    EXPECT_TRUE(k->console.colour);
}

TEST_F(ConsoleTest, EnterStoresCarriageReturnAndGivesMonochrome) {
    Keys({key::Enter});
    ChooseColours(*k);
    EXPECT_FALSE(k->console.colour);
    EXPECT_EQ(FileBytes(*k, "@MONITOR.DAT"), std::vector<uint8_t>{'\r'});
}

TEST_F(ConsoleTest, StoredCharacterDecidesWithoutAsking) {
    struct Case { std::string content; bool colour; };
    // Of these contents only the capital C gives colour. An empty file also counts as an answer,
    // so it is not asked about again.
    for (const Case& c : {Case{"C", true}, Case{"c", false}, Case{"x", false},
                          Case{"\r", false}, Case{"", false}}) {
        SCOPED_TRACE(c.content);
        ASSERT_EQ(host->files.WriteText("@MONITOR.DAT", c.content), 0);
        // Starting from the opposite value proves that ChooseColours set the mode itself.
        k->console.colour = !c.colour;
        ChooseColours(*k);   // would throw ScriptExhausted if it asked
        EXPECT_EQ(k->console.colour, c.colour);
    }
}

TEST_F(ConsoleTest, DeletedChoiceFileAsksAgain) {
    Type("C");
    ChooseColours(*k);
    ASSERT_EQ(host->files.Erase("@MONITOR.DAT"), 0);
    Keys({key::Enter});
    ChooseColours(*k);
    // No key left over shows that the question really came up again and took the Enter.
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_FALSE(k->console.colour);
}

TEST_F(ConsoleTest, FailedWriteOfTheChoiceIsReportedWithoutCancel) {
    // Only the Replace step fails, with code 150; 0 lets every other operation go ahead.
    host->files.inject = [](FileOp op, const std::string&) { return op == FileOp::Replace ? 150 : 0; };
    Type("C");
    // This key answers the error report, not the colour question.
    Keys({key::Space});
    ChooseColours(*k);
    EXPECT_TRUE(k->console.colour);   // the answer holds for this run
    EXPECT_FALSE(host->files.Exists("@MONITOR.DAT"));
    bool sawPrompt = false;
    for (int r = 1; r <= kScreenRows; ++r) {
        if (Row(r).find("Error # 150 Disk is write protected") != std::string::npos) sawPrompt = true;
        EXPECT_EQ(Row(r).find("<ESC>"), std::string::npos);
    }
    EXPECT_TRUE(sawPrompt);
}

}  // namespace
}  // namespace kav
