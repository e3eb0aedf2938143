// The entry editor's parts that stand on their own: the field table of the layouts, the
// field texts and how edited texts are stored, the quiet field editor, the line picker,
// the band lookup and the template column rules.
#include <string>
#include <vector>

#include "commands_help_fixture.h"
#include "console/console.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {
namespace {

using F = EntryField;

// The table rows sit mostly on the edges of the fields, where a wrong limit would show: in layout
// 1 column 22 still belongs to End, and column 23 is the first one of Frequency.
TEST(EditorFields, FieldUnderTheCursorByLayout) {
    struct Case {
        int layout, column;
        EntryField field;
        // editorColumn is where the opening bracket goes, so the text starts one column further
        // right. Station ID in layout 1 has its bracket in 31, text in 32 to 50 and the closing
        // bracket in 51, the same column in which the bracket of Location opens.
        int editorColumn, width;
        bool numeric;
        Lookup lookup;
    };
    // The same field can differ by layout: Station ID offers the template lookup in layout 1 but
    // none in layouts 4 and 5. Low columns differ too: layout 1 takes column 1 as Date, while
    // layout 3 has no field at column 5.
    const Case cases[] = {
        {1, 1, F::Date, 5, 6, false, Lookup::None},   // columns below 6 count as 6
        {1, 12, F::Date, 5, 6, false, Lookup::None},
        {1, 13, F::Start, 12, 4, false, Lookup::None},
        {1, 22, F::End, 17, 4, false, Lookup::None},
        {1, 23, F::Frequency, 22, 8, true, Lookup::None},
        {1, 31, F::Frequency, 22, 8, true, Lookup::None},
        {1, 40, F::StationId, 31, 19, false, Lookup::Template},
        {1, 52, F::Location, 51, 27, false, Lookup::Template},
        {1, 80, F::Location, 51, 27, false, Lookup::Template},
        {2, 1, F::Frequency, 1, 8, true, Lookup::None},
        {2, 10, F::Frequency, 1, 8, true, Lookup::None},
        {2, 11, F::Comment, 10, 69, false, Lookup::Template},
        {3, 5, F::None, 0, 0, false, Lookup::None},
        {3, 6, F::Date, 5, 6, false, Lookup::None},
        {3, 25, F::Frequency, 22, 8, true, Lookup::None},
        {3, 32, F::Mode, 31, 4, false, Lookup::None},
        {3, 37, F::Bandwidth, 36, 5, false, Lookup::None},
        {3, 43, F::Agc, 42, 4, false, Lookup::None},
        {3, 51, F::Attenuator, 48, 3, false, Lookup::None},
        {3, 52, F::None, 0, 0, false, Lookup::None},
        {4, 10, F::Frequency, 1, 8, true, Lookup::None},
        {4, 11, F::StationId, 10, 19, false, Lookup::None},
        {5, 30, F::StationId, 10, 19, false, Lookup::None},
        {5, 31, F::None, 0, 0, false, Lookup::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " column " + std::to_string(c.column));
        EditorField f = EntryFieldAt(c.layout, c.column);
        EXPECT_EQ(f.field, c.field);
        // Without a field the remaining members are not compared, so the zeros in those table rows
        // are fillers and promise nothing about what EntryFieldAt leaves there.
        if (c.field == F::None) continue;
        EXPECT_EQ(f.column, c.editorColumn);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.numeric, c.numeric);
        EXPECT_EQ(f.lookup, c.lookup);
    }
}

// The common starting entry. Tests that expect a field to stay as it was compare with the literal
// values set here, such as mode 4, 9410.0, "0930" and "261201", so a change here has to be carried
// into those expectations.
LogEntry SampleEntry() {
    LogEntry e;
    e.date = "261201";
    e.start = "0930";
    e.end = "1000";
    e.frequency = 9410.0;
    e.stationId = "BBC";
    e.location = "Woofferton";
    e.comment = "English";
    e.mode = 4;
    e.bw = 2;
    e.agc = 2;
    e.attn = 0;
    return e;
}

// Some of the short names carry a leading blank, as in " AM" and " OFF". The blank is part of the
// text handed to the field editor, so the comparisons are exact.
TEST(EditorFields, StartingTexts) {
    LogEntry e = SampleEntry();
    EXPECT_EQ(EntryFieldText(e, F::Frequency), "9410.00");
    EXPECT_EQ(EntryFieldText(e, F::Mode), " AM");
    EXPECT_EQ(EntryFieldText(e, F::Bandwidth), " WIDE");
    EXPECT_EQ(EntryFieldText(e, F::Agc), "SLOW");
    EXPECT_EQ(EntryFieldText(e, F::Attenuator), "OFF");
    e.mode = 7;   // ECSSu has no text in the field
    e.agc = 0;
    e.attn = 1;
    e.bw = 3;
    EXPECT_EQ(EntryFieldText(e, F::Mode), "");
    EXPECT_EQ(EntryFieldText(e, F::Agc), " OFF");
    EXPECT_EQ(EntryFieldText(e, F::Attenuator), "ON");
    EXPECT_EQ(EntryFieldText(e, F::Bandwidth), " AUX");
    // Rounded to two decimals this is zero, but the sign survives the formatting. The field editor
    // is what turns such a text into "0.00", see the case "numeric minus zero" in FieldKeys.
    e.frequency = -0.001;
    EXPECT_EQ(EntryFieldText(e, F::Frequency), "-0.00");
}

// Texts arrive as the field editor leaves them, with trailing blanks and in either letter case.
// One that cannot be read as a value for its field must leave the entry alone instead of storing
// zero or a default.
TEST(EditorFields, StoringEditedTexts) {
    struct Case {
        EntryField field;
        const char* text;
        // A function per row, because the rows look at members of different types.
        std::function<bool(const LogEntry&)> check;
        const char* what;
    };
    // Times lose their trailing blanks and are then filled with zeros on the left: "930 " becomes
    // "0930" and "5   " becomes "0005", while four blanks become an empty time and not "0000". A
    // frequency may have blanks in front but not between the digits. Station ID keeps its padding.
    const Case cases[] = {
        {F::Start, "930 ", [](const LogEntry& e) { return e.start == "0930"; }, "start left-padded"},
        {F::End, "5   ", [](const LogEntry& e) { return e.end == "0005"; }, "end left-padded"},
        {F::End, "    ", [](const LogEntry& e) { return e.end.empty(); }, "emptied time stays empty"},
        {F::Mode, "usb ", [](const LogEntry& e) { return e.mode == 2; }, "lower-case usb"},
        {F::Mode, "ECSS", [](const LogEntry& e) { return e.mode == 4; }, "ECSS names nothing"},
        {F::Mode, "CW", [](const LogEntry& e) { return e.mode == 1; }, "cw"},
        {F::Bandwidth, "inter", [](const LogEntry& e) { return e.bw == 1; }, "inter"},
        {F::Bandwidth, "xx", [](const LogEntry& e) { return e.bw == 2; }, "bandwidth unchanged"},
        {F::Agc, " off", [](const LogEntry& e) { return e.agc == 0; }, "agc off"},
        {F::Attenuator, "on ", [](const LogEntry& e) { return e.attn == 1; }, "attenuator on"},
        {F::Frequency, "9410.5", [](const LogEntry& e) { return e.frequency == 9410.5; }, "frequency"},
        {F::Frequency, " 15400", [](const LogEntry& e) { return e.frequency == 15400; }, "leading blank"},
        {F::Frequency, "1.2.3", [](const LogEntry& e) { return e.frequency == 9410.0; }, "two points"},
        {F::Frequency, "94 10", [](const LogEntry& e) { return e.frequency == 9410.0; }, "inner blank"},
        {F::Frequency, "", [](const LogEntry& e) { return e.frequency == 9410.0; }, "empty"},
        {F::Frequency, "-", [](const LogEntry& e) { return e.frequency == 9410.0; }, "no digits"},
        {F::StationId, "DW                 ",
         [](const LogEntry& e) { return e.stationId == "DW                 "; }, "id as edited"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh entry for each case, so that a refused text shows as the sample's own value and
        // not as what an earlier case stored.
        LogEntry e = SampleEntry();
        StoreEntryField(e, c.field, c.text);
        EXPECT_TRUE(c.check(e));
    }
}

// ---- The field editor ----------------------------------------------------------------

class EditorTest : public HelpTest {
protected:
    // The field of these tests: "[" in column 10 of screen row 5, text from column 11.
    FieldResult Edit(int width, bool numeric, std::string& text,
                     std::initializer_list<uint8_t> keys, Lookup lookup = Lookup::None) {
        // The keys have to be waiting before the call, because the editor reads until it meets a
        // key that ends the field.
        for (uint8_t c : keys) host->Key(c);
        // The row argument counts from 0 inside the current window, so 4 is row 5; the column
        // argument counts from 1.
        return EditEntryField(*k, 10, 4, width, numeric, text, lookup);
    }
};

// The text goes in as the starting value and comes back as the result through the same string. The
// flags tell how the field was left; Enter sets none of them.
TEST_F(EditorTest, FieldKeys) {
    struct Case {
        const char* name;
        int width;
        bool numeric;
        std::string start;
        std::vector<uint8_t> keys;
        std::string result;
        bool next, previous, cancelled;
    };
    // Typing overwrites until Ins is pressed. In "insert" the cursor moves to the second
    // character, X makes "aXbcd", and the width of 4 cuts it to "aXbc". Plain fields come back
    // padded to the width, numeric ones without padding, as in "12.5", where x and the minus after
    // the first digit were ignored. Esc gives back the starting text, but padded like the others.
    const Case cases[] = {
        {"typed over, padded", 19, false, "", {'B', 'B', 'C', key::Enter},
         "BBC                ", false, false, false},
        {"cut to the width", 3, false, "ABCDE", {key::Enter}, "ABC", false, false, false},
        {"full field ignores more", 2, false, "", {'a', 'b', 'c', key::Enter}, "ab", false, false, false},
        {"insert", 4, false, "abcd", {key::Right, key::Ins, 'X', key::Enter}, "aXbc", false, false, false},
        {"del and backspace", 5, false, "abcde", {key::Del, key::End, key::BackSpace, key::Enter},
         "bcd  ", false, false, false},
        {"home and end", 6, false, "ab", {key::End, 'c', key::Home, 'X', key::Enter}, "Xbc   ",
         false, false, false},
        {"left at 0, right at width", 2, false, "ab",
         {key::Left, key::Right, key::Right, key::Right, key::Left, 'X', key::Enter}, "aX",
         false, false, false},
        {"tab", 4, false, "ab", {'x', key::Tab}, "xb  ", true, false, false},
        {"shift-tab", 4, false, "ab", {key::ShiftTab}, "ab  ", false, true, false},
        {"esc", 4, false, "ab", {'x', 'y', key::Esc}, "ab  ", false, false, true},
        {"ctrl-s without lookup ignored", 4, false, "", {key::CtrlS, 'z', key::Enter}, "z   ",
         false, false, false},
        {"other keys ignored", 4, false, "", {key::F1, key::Up, key::PgDn, 'q', key::Enter},
         "q   ", false, false, false},
        {"numeric keys", 8, true, "", {'x', '1', '-', '2', '.', '5', key::Enter}, "12.5",
         false, false, false},
        {"numeric minus first", 8, true, "", {'-', '3', key::Enter}, "-3", false, false, false},
        {"numeric minus zero", 8, true, "-0.00", {key::Enter}, "0.00", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.start;
        for (uint8_t key : c.keys) host->Key(key);
        FieldResult r = EditEntryField(*k, 10, 4, c.width, c.numeric, text);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(r.nextField, c.next);
        EXPECT_EQ(r.previousField, c.previous);
        EXPECT_EQ(r.cancelled, c.cancelled);
        // A key left in the queue would mean that the editor ended too early, and it would also be
        // read by the next case.
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
}

TEST_F(EditorTest, FieldLooks) {
    k->console.colour = true;
    // With the window starting at screen row 6, the row argument 2 below lands on screen row 6 + 2
    // = 8.
    host->screen.Window(1, 6, 80, 24);   // the list window
    std::string text = "BBC";
    host->Key(key::Enter);
    EditEntryField(*k, 31, 2, 19, false, text);
    // "[" in column 31 of window row 3 (screen row 8), the text, "]" behind it; black on
    // red; nothing else written, no bell.
    EXPECT_EQ(host->screen.Text(31, 8, 22), "[BBC                ] ");
    // Colour 0 is black and 4 is red in the numbering of the console.
    EXPECT_EQ(host->screen.At(32, 8).fg, 0);
    EXPECT_EQ(host->screen.At(32, 8).bg, 4);
    EXPECT_EQ(Row(7), "");
    EXPECT_EQ(host->screen.BellCount(), 0);

    // A comment field on the last list rows would put "]" in column 80: it is left out.
    for (int row : {17, 18}) {
        // The bracket in column 10 plus 69 characters of text fills up to column 79, which leaves
        // column 80 for the closing bracket. Row 17 is screen row 23 and still gets it; row 18 is
        // screen row 24, where column 80 is the last cell of the window.
        SCOPED_TRACE(row);
        host->screen.Window(1, 6, 80, 24);
        // Clearing removes the brackets of the round before, which could otherwise satisfy the
        // checks below.
        host->screen.ClrScr();
        std::string comment = "x";
        host->Key(key::Enter);
        EditEntryField(*k, 10, row, 69, false, comment);
        EXPECT_EQ(host->screen.At(80, 6 + row).ch, row == 17 ? ']' : ' ');
        EXPECT_EQ(host->screen.At(10, 6 + row).ch, '[');
    }
}

// ---- The picker ------------------------------------------------------------------------

std::vector<std::string> NumberedLines(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("line " + std::to_string(i));
    return v;
}

TEST_F(EditorTest, PickerMovesAndPages) {
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;   // Enter last
        const char* chosen;
    };
    const Case cases[] = {
        {"first line", {key::Enter}, "line 1"},
        {"down", {key::Down, key::Down, key::Enter}, "line 3"},
        {"up at the top stays", {key::Up, key::Enter}, "line 1"},
        {"down past row 24 scrolls", std::vector<uint8_t>(25, key::Down), "line 26"},
        {"pgdn", {key::PgDn, key::Enter}, "line 24"},
        {"pgdn near the end shows the last 23", {key::PgDn, key::PgDn, key::PgDn, key::Enter}, "line 28"},
        {"pgup not before the first", {key::PgDn, key::PgUp, key::PgUp, key::Enter}, "line 1"},
        {"end", {key::End, key::Enter}, "line 50"},
        {"end then up scrolls back", {key::End, key::Home, key::Enter}, "line 1"},
        {"tab and arrows do nothing", {key::Tab, key::Right, key::Left, key::ShiftTab, key::Enter}, "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint8_t key : c.keys) host->Key(key);
        // The case with 25 times Down is built by the repeat constructor and has no Enter of its
        // own, so it is added here.
        if (c.keys.back() != key::Enter) host->Key(key::Enter);
        auto line = PickLine(*k, NumberedLines(50));
        // The assertion ends the test before an empty result would be dereferenced.
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(*line, c.chosen);
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
    host->Key(key::Esc);
    EXPECT_FALSE(PickLine(*k, NumberedLines(50)).has_value());
    // A short file: the chosen line stays on the lines there are.
    for (int i = 0; i < 5; ++i) host->Key(key::Down);
    host->Key(key::Enter);
    EXPECT_EQ(PickLine(*k, NumberedLines(3)).value_or(""), "line 3");
    host->Key(key::Enter);
    // With no lines there is nothing to accept, so the result is empty although Enter is waiting,
    // just as after Esc.
    EXPECT_FALSE(PickLine(*k, {}).has_value());
}

TEST_F(EditorTest, PickerScreen) {
    k->console.colour = true;
    std::vector<std::string> lines = NumberedLines(30);
    lines[1] = "\ttabbed " + std::string(100, 'x');
    // Down makes the second line, the one with the tab, the chosen one in row 4. Esc then ends the
    // picker with its screen still standing, so the rows can be checked afterwards.
    host->Key(key::Down);
    host->Key(key::Esc);
    PickLine(*k, lines);
    EXPECT_EQ(Row(1), "Place cursor on desired entry: <ESC> cancels, <ENTER> accepts");
    EXPECT_EQ(Row(2), "");
    EXPECT_EQ(Row(3), "  line 1");
    // Tabs expanded, two blanks in front, cut to 79 columns.
    EXPECT_EQ(Row(4), "          tabbed " + std::string(62, 'x'));
    // The tabbed line is longer than the row: 2 blanks, 8 from the tab, 7 for "tabbed " and 62 of
    // the 100 x make up 79, and the last column stays free.
    EXPECT_EQ(host->screen.At(80, 4).ch, ' ');
    EXPECT_EQ(Row(25), "  line 23");
    // The chosen row black on cyan, the others cyan on black, the whole 79 columns.
    EXPECT_EQ(host->screen.At(79, 4).bg, 3);
    EXPECT_EQ(host->screen.At(79, 4).fg, 0);
    EXPECT_EQ(host->screen.At(50, 3).bg, 0);
    EXPECT_EQ(host->screen.At(3, 3).fg, 3);
}

TEST_F(EditorTest, PickerTypingSearch) {
    // Band lines: right-aligned numbers whose leading blanks read as zeros.
    const std::vector<std::string> bands = {"  148   284  LW", "  522  1611  MW", " 2300  2495  120 m",
                                            " 9400  9900  31 m", "11600 12100  25 m",
                                            "15100 15800  19 m", "17480 17900  16 m",
                                            "abc", "Bcd"};
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;
        const char* chosen;
    };
    // The search goes to the first line that does not sort before the typed text. With blanks read
    // as zeros the lines begin 00148, 00522, 02300, 09400, 11600 and so on, so "16" passes 15100
    // and stops at 17480, and "9" passes all the numbers and stops at the letters. This relies on
    // the list being sorted.
    const Case cases[] = {
        {"1 and 5", {'1', '5'}, "15100 15800  19 m"},
        {"sorts after: 16 finds 17480", {'1', '6'}, "17480 17900  16 m"},
        {"a leading zero typed", {'0', '2'}, " 2300  2495  120 m"},
        {"a blank first is dropped", {' ', '0', '9'}, " 9400  9900  31 m"},
        {"9 sorts after 09400", {'9'}, "abc"},
        {"backspace", {'1', '7', key::BackSpace, '5'}, "15100 15800  19 m"},
        {"letters compare upper-cased", {'B'}, "Bcd"},
        {"nothing after it: stays", {'Z'}, "  148   284  LW"},
        {"then down", {'1', '1', key::Down}, "15100 15800  19 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint8_t key : c.keys) host->Key(key);
        host->Key(key::Enter);
        // The substitute text makes a pick that returned nothing fail as a readable mismatch.
        EXPECT_EQ(PickLine(*k, bands).value_or("(none)"), c.chosen);
    }
}

TEST_F(EditorTest, Lookups) {
    // A template field hands Ctrl-S to the entry editor, with the text as typed.
    std::string id = "B";
    // The field editor does not open the template list itself; it ends the field and reports the
    // wish in templateWanted. The typed text must be in the string by then, padded to the width of
    // 6.
    FieldResult t = Edit(6, false, id, {key::End, 'X', key::CtrlS}, Lookup::Template);
    EXPECT_TRUE(t.templateWanted);
    EXPECT_FALSE(t.nextField || t.previousField || t.cancelled);
    EXPECT_EQ(id, "BX    ");

    // Missing BAND.TXT: Ctrl-S ends the field, the text as typed.
    std::string text = "5";
    // The typed 7 overwrites the 5. Since no flag is set, the caller sees the same result as after
    // Enter.
    FieldResult r = Edit(8, true, text, {'7', key::CtrlS}, Lookup::Band);
    EXPECT_EQ(text, "7");
    EXPECT_FALSE(r.nextField || r.previousField || r.cancelled);

    test::WriteFileBytes(dir.File("BAND.TXT"), " 5900  6200  49 m\n 7200  7450  41 m\n");
    text = "5";
    // Down and Enter are read by the picker, not by the field. The chosen line comes back whole
    // with a "b" in front, which tells the caller that this is a band line and not a typed
    // frequency.
    Edit(8, true, text, {key::CtrlS, key::Down, key::Enter}, Lookup::Band);
    EXPECT_EQ(text, "b 7200  7450  41 m");   // longer than the field, not cut
    // The picker must leave the full screen as the current window, since later output is placed
    // relative to it.
    EXPECT_EQ(host->screen.WinTop(), 1);
    EXPECT_EQ(host->screen.WinBottom(), 25);
    EXPECT_EQ(Row(3), "");   // the picker is cleared away

    text = "5";
    // Esc here cancels the picker and not the field, and is reported by a "c" as the text. This
    // field is not numeric, so the "c" is padded to 8 characters.
    Edit(8, false, text, {key::CtrlS, key::Esc}, Lookup::Band);
    EXPECT_EQ(text, "c       ");
    EXPECT_EQ(host->KeysLeft(), 0u);
}

// ---- Station templates ----------------------------------------------------------------

std::string TemplateLine(const std::string& id, const std::string& location,
                         const std::string& comment = {}, const std::string& start = {},
                         const std::string& end = {}, const std::string& date = {}) {
    std::string l = id;
    // Resizing to a fixed length both pads and cuts, so the next part starts in its column
    // whatever the length of the one before. Counted from 1, Location starts in column 40, Comment
    // in 70, Start in 140, End in 145 and Date in 150.
    l.resize(39, ' ');
    l += location;
    // The line stops after the last part given, because its length decides which fields
    // ApplyTemplateLine takes over. An empty comment with a start time still goes on, so that the
    // later columns are right.
    if (comment.empty() && start.empty()) return l;
    l.resize(69, ' ');
    l += comment;
    if (start.empty()) return l;
    l.resize(139, ' ');
    l += start;
    l.resize(144, ' ');
    l += end;
    if (date.empty()) return l;
    l.resize(149, ' ');
    l += date;
    return l;
}

TEST(TemplateLines, ColumnRules) {
    LogEntry e = SampleEntry();
    // 60 characters: Station ID and Location only.
    std::string shortLine = TemplateLine("Radio Thailand", "Udon Thani, Thailand");
    // The text itself ends at column 39 + 20 = 59; one more blank brings the line to the 60
    // characters wanted.
    shortLine.resize(60, ' ');
    ApplyTemplateLine(e, shortLine);
    EXPECT_EQ(e.stationId, "Radio Thailand     ");
    EXPECT_EQ(e.location, "Udon Thani, Thailand       ");
    EXPECT_EQ(e.comment, "English");
    EXPECT_EQ(e.start, "0930");
    EXPECT_EQ(e.date, "261201");

    // 155 characters: also Comment, Start, End and Date.
    e = SampleEntry();
    ApplyTemplateLine(e, TemplateLine("WWV", "Fort Collins", "Time signal", "0000", "2359", "170131"));
    EXPECT_EQ(e.stationId, "WWV                ");
    EXPECT_EQ(e.comment.substr(0, 11), "Time signal");
    // When the line runs on past the comment, all 69 columns are taken with their blanks. The last
    // case below shows the opposite for a line that ends inside the comment.
    EXPECT_EQ(e.comment.size(), 69u);
    EXPECT_EQ(e.start, "0000");
    EXPECT_EQ(e.end, "2359");
    EXPECT_EQ(e.date, "170131");

    // Reaching column 148: Start and End, no Date; blanks where the start stands are
    // applied as blanks.
    e = SampleEntry();
    // Four blanks are not an empty string, so the helper carries on to the end time and the line
    // comes to 148 characters.
    ApplyTemplateLine(e, TemplateLine("CHU", "Ottawa", "Time", "    ", "2359"));
    EXPECT_EQ(e.start, "    ");
    EXPECT_EQ(e.end, "2359");
    EXPECT_EQ(e.date, "261201");

    // A line that ends in the comment: only the comment is taken, trailing blanks off.
    e = SampleEntry();
    ApplyTemplateLine(e, TemplateLine("BBC", "London", "World Service") + "      ");
    EXPECT_EQ(e.comment, "World Service");
    EXPECT_EQ(e.start, "0930");
}

TEST_F(EditorTest, ProgramTextFromTheInstalledCopy) {
    test::TempDir share;
    test::WriteFileBytes(share.File("TEMPLATE.TXT"), "installed\n");
    std::vector<std::string> lines;
    // The file exists, but the running program has not been told of the folder it lies in, so the
    // read fails with a code other than 0 and gives no lines.
    EXPECT_EQ(ReadProgramText(*k, "TEMPLATE.TXT", lines), 2);
    EXPECT_TRUE(lines.empty());
    HostSettings s;
    s.shareDirs = {share.path()};
    // Started again with the folder among its shared ones, the program finds the same file, while
    // its own data folder still has none.
    Start(s);
    EXPECT_EQ(ReadProgramText(*k, "TEMPLATE.TXT", lines), 0);
    EXPECT_EQ(lines, std::vector<std::string>{"installed"});
}

TEST_F(EditorTest, ProgramTextEndsAtTheDosEndOfFileMark) {
    // A TEMPLATE.TXT brought over from DOS may end in Ctrl-Z and junk behind it; the
    // picker must not offer that as a station line.
    test::WriteFileBytes(dir.File("TEMPLATE.TXT"), "one\r\ntwo\r\n\x1A\r\njunk\r\n");
    std::vector<std::string> lines;
    EXPECT_EQ(ReadProgramText(*k, "TEMPLATE.TXT", lines), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
    // Here the mark follows the text directly, without a line end, and "two" must still count as a
    // line.
    test::WriteFileBytes(dir.File("TEMPLATE.TXT"), "one\r\ntwo\x1A");
    EXPECT_EQ(ReadProgramText(*k, "TEMPLATE.TXT", lines), 0);
    // The vector still held the two lines of the first read, so this also shows that a read
    // replaces the old contents and does not append to them.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace kav
