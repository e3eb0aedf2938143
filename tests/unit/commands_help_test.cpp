#include "commands/help.h"
#include "commands/menus.h"

#include <string>
#include <vector>

#include "commands_help_fixture.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {
namespace {

TEST(HelpLine, ColumnsAndTabs) {
    HelpLine h = ParseHelpLine(HelpFileLine('1', "F8, F9      Mode ECSSu", "RADIO"));
    EXPECT_EQ(h.code, '1');
    EXPECT_EQ(h.text.substr(0, 22), "F8, F9      Mode ECSSu");
    EXPECT_EQ(h.text.size(), 71u);
    EXPECT_EQ(h.tags, " RADIO");

    // A tab in column 1 becomes eight blanks: a blank code, the text from column 9.
    h = ParseHelpLine("\tabc");
    EXPECT_EQ(h.code, ' ');
    EXPECT_EQ(h.text, "       abc");
    // Tab stops at 9, 17, 25: a tab in column 8 is one blank.
    EXPECT_EQ(ExpandTabs("1234567\tx\ty"), "1234567 x       y");

    h = ParseHelpLine("");
    EXPECT_EQ(h.code, ' ');
    EXPECT_EQ(h.text, "");
}

TEST_F(HelpTest, AvailabilityByReceiver) {
    struct Case {
        int type;
        bool kiwa;
        const char* shown;   // which of the codes " 3 1 2 x" are shown
    };
    const Case cases[] = {{535, false, " 31"}, {525, false, " 3"}, {525, true, " 32"},
                          {535, true, " 31"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.kiwa ? " kiwa" : ""));
        Receiver(c.type, c.kiwa);
        for (char code : std::string(" 312x#")) {
            HelpLine h = ParseHelpLine(std::string(1, code) + "text");
            EXPECT_EQ(HelpLineAvailable(*k, h), std::string(c.shown).find(code) != std::string::npos)
                << "code '" << code << "'";
        }
    }
}

TEST(HelpLine, SectionMembership) {
    HelpLine both = ParseHelpLine(HelpFileLine(' ', "T  Tune", "RADIO DB"));
    HelpLine hidden = ParseHelpLine(HelpFileLine('3', "Title", "RADIO -"));
    HelpLine untagged = ParseHelpLine(" @  nothing");
    for (const char* s : {"ALL", "RADIO", "DB"}) EXPECT_TRUE(InHelpSection(both, s)) << s;
    EXPECT_FALSE(InHelpSection(both, "MARK"));
    for (const char* s : {"ALL", "RADIO", "DB", "MARK"}) EXPECT_FALSE(InHelpSection(hidden, s)) << s;
    EXPECT_TRUE(InHelpSection(untagged, "ALL"));
    EXPECT_FALSE(InHelpSection(untagged, "RADIO"));
}

// 50 RADIO lines numbered R01..R50, with lines of other sections, a hidden line and an
// NRD-535 line in between.
std::vector<std::string> PagedSummary() {
    std::vector<std::string> lines;
    for (int i = 1; i <= 50; ++i) {
        char text[16];
        snprintf(text, sizeof text, "R%02d", i);
        lines.push_back(HelpFileLine(' ', text, "RADIO"));
        if (i % 10 == 0) lines.push_back(HelpFileLine(' ', "a database line", "DB"));
        if (i == 5) lines.push_back(HelpFileLine('3', "hidden", "RADIO -"));
        if (i == 7) lines.push_back(HelpFileLine('1', "R07b", "RADIO"));
    }
    return lines;
}

TEST_F(HelpTest, SectionPaging) {
    Receiver(525);
    WriteSummary(PagedSummary());
    struct Step {
        uint8_t key;
        const char* first;   // the line on screen row 3 after the key
        const char* last;    // the last line shown and its row
        int lastRow;
    };
    const Step steps[] = {{key::PgUp, "R01", "R23", 25}, {key::PgDn, "R24", "R46", 25},
                          {key::PgDn, "R47", "R50", 6},  {key::PgDn, "R47", "R50", 6},
                          {key::PgUp, "R24", "R46", 25}, {key::PgUp, "R01", "R23", 25}};
    // One run per prefix of the steps, each ending with Q: the screen of the last step.
    for (size_t n = 0; n < std::size(steps); ++n) {
        SCOPED_TRACE(n);
        for (size_t i = 0; i <= n; ++i) host->Key(steps[i].key);
        host->Key('Q');
        ShowHelpSection(*k, "RADIO");
        EXPECT_EQ(Row(3), std::string("  ") + steps[n].first);
        EXPECT_EQ(Row(steps[n].lastRow), std::string("  ") + steps[n].last);
        if (steps[n].lastRow < 25) {
            EXPECT_EQ(Row(steps[n].lastRow + 1), "");
        }
    }
}

TEST_F(HelpTest, SectionsFilterByTagAndReceiver) {
    Receiver(535);
    WriteSummary(PagedSummary());
    Keys({'Q'});
    ShowHelpSection(*k, "RADIO");
    EXPECT_EQ(Row(9), "  R07");
    EXPECT_EQ(Row(10), "  R07b");   // NRD-535 line shown; the hidden line is not
    EXPECT_EQ(Row(7), "  R05");
    EXPECT_EQ(Row(8), "  R06");

    Keys({'Q'});
    ShowHelpSection(*k, "ALL");
    EXPECT_EQ(Row(13), "  R10");
    EXPECT_EQ(Row(14), "  a database line");

    Keys({'Q'});
    ShowHelpSection(*k, "MARK");
    for (int r = 3; r <= 25; ++r) EXPECT_EQ(Row(r), "") << r;
}

TEST_F(HelpTest, MissingSummaryDoesNothing) {
    Keys({'Q'});
    ShowHelpSection(*k, "ALL");
    EXPECT_EQ(host->KeysLeft(), 1u);   // returned at once, without a key
    PrintHelpFile(*k);
    EXPECT_FALSE(PrinterUsed());
}

TEST_F(HelpTest, InstalledCopyWhenTheFolderHasNone) {
    test::TempDir share;
    WriteSummary({HelpFileLine(' ', "installed help", "DB")}, share.path());
    HostSettings s;
    s.shareDirs = {share.path()};
    Start(s);
    Keys({'Q'});
    ShowHelpSection(*k, "DB");
    EXPECT_EQ(Row(3), "  installed help");
    // The folder's own copy wins.
    WriteSummary({HelpFileLine(' ', "own help", "DB")});
    Keys({'Q'});
    ShowHelpSection(*k, "DB");
    EXPECT_EQ(Row(3), "  own help");
}

TEST_F(HelpTest, PrintedLines) {
    Receiver(525, true);
    WriteSummary({
        HelpFileLine('3', "Title", "-"),                    // hidden, but printed
        HelpFileLine(' ', "F10  reserved key", ""),         // shown, not printed
        HelpFileLine('3', "F11  reserved too", ""),         // code 3: printed anyway
        HelpFileLine('1', "535 only", "RADIO"),
        HelpFileLine('2', "K  Kiwa", "RADIO"),
        HelpFileLine('#', "a note", ""),
        "\tindented",
    });
    PrintHelpFile(*k);
    EXPECT_EQ(Printed(), "Title\nF11  reserved too\nK  Kiwa\n       indented\n\f\n");

    Receiver(535);
    std::filesystem::remove(dir.File("LPT1.PRN"));
    PrintHelpFile(*k);
    EXPECT_EQ(Printed(), "Title\nF11  reserved too\n535 only\n       indented\n\f\n");
}

TEST_F(HelpTest, PrintedPagesOf64Lines) {
    for (int n : {130, 64}) {
        SCOPED_TRACE(n);
        std::vector<std::string> lines;
        std::string expected;
        for (int i = 1; i <= n; ++i) {
            lines.push_back(HelpFileLine(' ', "line " + std::to_string(i), "DB"));
            expected += "line " + std::to_string(i) + "\n";
            if (i % 64 == 0) expected += "\f\n";
        }
        if (n % 64 != 0) expected += "\f\n";   // no empty sheet after a full page
        WriteSummary(lines);
        std::filesystem::remove(dir.File("LPT1.PRN"));
        PrintHelpFile(*k);
        EXPECT_EQ(Printed(), expected);
    }
}

TEST_F(HelpTest, PrinterFailureIsReported) {
    HostSettings s;
    s.printer = "|cat >/dev/null; echo 'lp: no default destination' >&2; exit 1";
    Start(s);
    WriteSummary({HelpFileLine(' ', "line", "DB")});
    // As the report waits for its key: the command's words, the error and the printer,
    // not the help file read before.
    EXPECT_THROW(PrintHelpFile(*k), ScriptExhausted);
    EXPECT_EQ(Row(1), "lp: no default destination");
    EXPECT_EQ(Row(2), "Error # 160 Device write fault");
    EXPECT_EQ(Row(3), ("File: " + s.printer).substr(0, 79));
    EXPECT_EQ(Row(5), "Type <SPACE> to continue");
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

TEST_F(HelpTest, HelpFacilityScreens) {
    WriteSummary({HelpFileLine(' ', "T or 5      Tune", "RADIO"), HelpFileLine(' ', "D  Delete", "DB")});
    k->console.savedCol = 9;
    k->console.savedRow = 4;
    // The facility's own screen, with a key that does nothing.
    Keys({'x'});
    EXPECT_THROW(HelpFacility(*k), ScriptExhausted);
    EXPECT_EQ(Row(1), "Help: A(ll cmds, R(adio cmds, D(atabase cmds, M(ark cmds, P(rint cmds, Q(uit");
    EXPECT_EQ(Row(5), "Type the letter for command.  For example, to learn more about commands for");
    EXPECT_EQ(Row(6), "controlling the radio, type \"r\".  Type \"q\" to leave the help facility.");

    // A section from it, and back.
    Keys({'r'});
    EXPECT_THROW(HelpFacility(*k), ScriptExhausted);
    EXPECT_EQ(Row(1), "Help for RADIO commands: PgUp, PgDn, Q(uit");
    EXPECT_EQ(Row(3), "  T or 5      Tune");
    EXPECT_EQ(Row(4), "");

    // Leaving repaints the main screen: the menu line, the status panel, the list
    // window with the cursor where it was.
    Keys({'d', 'q', 'q'});
    HelpFacility(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(Row(1), MenuLineText(535, false, 0));
    EXPECT_NE(Row(2).find("NRD-535D Status"), std::string::npos);
    EXPECT_EQ(host->screen.WinTop(), 6);
    EXPECT_EQ(host->screen.AbsCursorX(), 9);
    EXPECT_EQ(host->screen.AbsCursorY(), 9);
}

}  // namespace
}  // namespace kav
