/*
 * Drives the one-line field editor with scripted keys and checks the text it returns, what it
 * draws and where its messages land. Most tests queue keys, call EditField or AskNumber, then look
 * at the screen; when the script runs dry, the editor's next read throws ScriptExhausted, which
 * freezes the screen in the middle of an edit. AskNumber puts a prompt before such a field and
 * repeats the edit until the text is a usable number. PlaceFieldMessage is also tested alone on a
 * blank screen, since its result depends on the field's position and on what already stands
 * nearby.
 */
#include <vector>

#include "console_fixture.h"

namespace kav {
namespace {

// The field of these tests: "[" in column 10 of screen row 5, text from column 11.
constexpr int kCol = 10, kRow = 4, kScreenRow = 5;

struct EditCase {
    const char* name;
    int width;
    bool numeric;
    std::string start;
    // May also lack the closing key or be empty: the test adds Enter when neither Enter nor Esc
    // stands last.
    std::vector<uint8_t> keys;   // Enter or Esc last
    // A plain field comes back padded to its width, a numeric one without trailing blanks, and
    // after Esc the start text comes back exactly as it was.
    std::string result;
    bool accepted;
};

// Each row starts with the cursor on the first character and insert off. In "backspace" two Rights
// put the cursor on c, and BackSpace removes the b before it: "abcd" becomes "acd", padded to
// five. In "right at width refused" the third Right is refused at position 2, so one Left reaches
// position 1 and X gives "aX"; had the refused key moved the cursor, the result would differ.
const std::vector<EditCase> kEditCases = {
    {"padded to width", 6, false, "AB", {key::Enter}, "AB    ", true},
    {"longer text cut to width", 3, false, "ABCDE", {key::Enter}, "ABC", true},
    {"overwrite", 5, false, "abc", {'X', 'Y'}, "XYc  ", true},
    {"full field at width", 3, false, "abc", {key::End, 'x'}, "abc", true},
    {"insert pushes the last out", 4, false, "abcd", {key::Ins, 'X'}, "Xabc", true},
    {"insert in the middle", 6, false, "abcd", {key::Right, key::Ins, 'X', 'Y'}, "aXYbcd", true},
    {"insert off again", 4, false, "abcd", {key::Ins, key::Ins, 'X'}, "Xbcd", true},
    {"del", 5, false, "abcd", {key::Right, key::Del}, "acd  ", true},
    {"del at width", 3, false, "abc", {key::End, key::Del}, "abc", true},
    {"backspace", 5, false, "abcd", {key::Right, key::Right, key::BackSpace}, "acd  ", true},
    {"backspace at 0 deletes", 5, false, "abcd", {key::BackSpace}, "bcd  ", true},
    {"end skips trailing blanks", 5, false, "ab", {key::End, 'c'}, "abc  ", true},
    {"home", 5, false, "ab", {key::End, key::Home, 'X'}, "Xb   ", true},
    {"left and right", 5, false, "abc", {key::Right, key::Right, key::Left, 'X'}, "aXc  ", true},
    {"left at 0 refused", 5, false, "abc", {key::Left, 'X'}, "Xbc  ", true},
    {"right at width refused", 2, false, "ab", {key::Right, key::Right, key::Right, key::Left, 'X'}, "aX", true},
    {"invalid keys refused", 4, false, "ab", {key::Tab, key::F1, key::Up, 'X'}, "Xb  ", true},
    {"esc after edits", 6, false, "AB", {'x', key::Ins, 'y', key::Del, key::Esc}, "AB", false},
    {"numeric loses trailing blanks", 5, true, "", {'1', '2'}, "12", true},
    {"numeric minus first", 5, true, "", {'-', '1', '2'}, "-12", true},
    {"numeric minus later refused", 5, true, "", {'1', '-', '2'}, "12", true},
    {"numeric letter refused", 5, true, "", {'x', '1', ' ', '.', '5'}, "1 .5", true},
    {"numeric minus zero", 5, true, "-0.00", {}, "0.00", true},
    {"numeric esc gives back", 5, true, "7", {'9', key::Esc}, "7", false},
};

TEST_F(ConsoleTest, EditFieldKeys) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        for (uint8_t key : c.keys) Keys({key});
        // The empty check has to come first, because back() on an empty vector is undefined.
        if (c.keys.empty() || (c.keys.back() != key::Esc && c.keys.back() != key::Enter))
            Keys({key::Enter});
        std::string text = c.start;
        // The column counts from 1 but the row from 0, so kRow 4 draws on screen row 5.
        EXPECT_EQ(EditField(*k, kCol, kRow, c.width, c.numeric, text), c.accepted);
        EXPECT_EQ(text, c.result);
        // A refused key must still be used up, and no key may be read after the closing one.
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
}

// Runs the editor until the script ends, leaving the screen as the user sees it then.
void EditUntilScriptEnds(Kav& k, int width, bool numeric, std::string text) {
    // The text is a copy, so a half-finished edit is dropped with the exception; only the screen
    // carries the result.
    EXPECT_THROW(EditField(k, kCol, kRow, width, numeric, text), ScriptExhausted);
}

TEST_F(ConsoleTest, FieldIsDrawnHighlightedInBrackets) {
    k->console.colour = true;
    screen().GotoXY(60, kScreenRow);
    // Old text far right of the field has to vanish, because the row check below covers the whole
    // line.
    screen().Write("old");
    EditUntilScriptEnds(*k, 6, false, "AB");
    EXPECT_EQ(Row(kScreenRow), std::string(9, ' ') + "[AB    ]");
    const Cell& c = screen().At(kCol + 1, kScreenRow);
    EXPECT_EQ(c.fg, 14);   // role 13 on role 14
    EXPECT_EQ(c.bg, 1);
    // The cursor waits on the first text cell, one to the right of the bracket.
    EXPECT_EQ(screen().AbsCursorX(), kCol + 1);
    EXPECT_EQ(screen().AbsCursorY(), kScreenRow);
}

TEST_F(ConsoleTest, FieldAfterEditingIsPlainAndTheBottomRowCleared) {
    k->console.colour = true;
    screen().GotoXY(1, 25);
    screen().Write("status line");
    Type("Z");
    Keys({key::Enter});
    std::string text = "AB";
    EditField(*k, kCol, kRow, 6, false, text);
    // Z overwrote the A, and the text keeps its column 11 although the bracket before it is now a
    // blank.
    EXPECT_EQ(Row(kScreenRow), std::string(10, ' ') + "ZB");
    EXPECT_EQ(screen().At(kCol, kScreenRow).ch, ' ');           // no brackets
    EXPECT_EQ(screen().At(kCol + 7, kScreenRow).ch, ' ');
    EXPECT_EQ(screen().At(kCol + 1, kScreenRow).fg, 7);         // role 3 on role 5
    EXPECT_EQ(screen().At(kCol + 1, kScreenRow).bg, 0);
    EXPECT_EQ(Row(25), "");
    // The plain colours also stay set for whatever the caller writes next.
    EXPECT_EQ(screen().Foreground(), 7);
    EXPECT_EQ(screen().Background(), 0);
}

struct MessageCase {
    int width;
    bool numeric;
    std::string start;
    std::vector<uint8_t> keys;
    const char* message;
};

TEST_F(ConsoleTest, RefusedKeysExplainThemselves) {
    const MessageCase cases[] = {
        {5, false, "", {key::Left}, "Please stay right of '['"},
        {2, false, "ab", {key::Right, key::Right, key::Right}, "Please stay left of ']'"},
        {3, false, "abc", {key::End, 'd'}, "Max characters entered"},
        {5, true, "", {'x'}, "Key not a number"},
        {5, true, "", {'1', '-'}, "Key not a number"},
        {5, false, "", {key::F1}, "Invalid Character"},
    };
    k->console.colour = true;
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.message);
        // The screen lives on from case to case, so the bell is counted as a difference.
        int bells = screen().BellCount();
        for (uint8_t key : c.keys) Keys({key});
        EditUntilScriptEnds(*k, c.width, c.numeric, c.start);
        // The message starts five cells right of "]": with width 5 the bracket is in column 16 and
        // the message in column 21.
        int at = kCol + c.width + 6;
        // Comparing 40 cells with blanks behind the message also catches remains of a longer
        // message from the case before.
        EXPECT_EQ(screen().Text(at, kScreenRow, 40), std::string(c.message) +
                                                        std::string(40 - std::string(c.message).size(), ' '));
        EXPECT_EQ(screen().At(at, kScreenRow).fg, 4);   // role 6
        EXPECT_EQ(screen().BellCount(), bells + 1);
        EXPECT_EQ(screen().AbsCursorY(), kScreenRow);   // the cursor back in the field
        // At the furthest the cursor stands on "]", which is where it rests when the field is
        // full.
        EXPECT_LE(screen().AbsCursorX(), kCol + c.width + 1);
    }
}

TEST_F(ConsoleTest, MessageGoesWithTheNextKeyAndKeysTypedAheadAreLost) {
    k->console.colour = true;
    // Left in the first position is refused and brings up the message that the next key has to
    // remove.
    Keys({key::Left});
    TypeAhead('q');          // typed before the message came up: thrown away
    Type("w");
    std::string text;
    EXPECT_THROW(EditField(*k, kCol, kRow, 5, false, text), ScriptExhausted);
    EXPECT_EQ(Row(kScreenRow), std::string(9, ' ') + "[w    ]");
    // Column 21, where the message began: 10 + 5 + 6.
    EXPECT_EQ(screen().At(kCol + 11, kScreenRow).ch, ' ');
}

TEST_F(ConsoleTest, InsertMarkerOnTheLastRowOfTheWindow) {
    k->console.colour = true;
    Keys({key::Ins});
    EditUntilScriptEnds(*k, 5, false, "");
    EXPECT_EQ(screen().Text(31, 25, 6), "Insert");
    EXPECT_EQ(screen().At(31, 25).fg, 4);

    // Two presses end with insert off only if each edit starts with it off; the run before was cut
    // short with insert on.
    Keys({key::Ins, key::Ins});
    EditUntilScriptEnds(*k, 5, false, "");
    EXPECT_EQ(Row(25), "");

    // In the five-row top window the marker stands on its row 5.
    TopWindow(*k);
    Keys({key::Ins});
    EXPECT_THROW({
        std::string t;
        EditField(*k, kCol, 1, 5, false, t);
    }, ScriptExhausted);
    EXPECT_EQ(screen().Text(31, 5, 6), "Insert");
}

TEST_F(ConsoleTest, FieldOnThePromptLineKeepsTheRowsBelowIt) {
    // The list header on row 5 of the top window must survive a field on row 1, with or
    // without the insert marker shown over it for a while.
    k->console.colour = true;
    const std::string header = " Num  Date  Strt End   Freq    Station ID          Location";
    // Four ways to leave the field: insert never used, switched on and off again, still on at
    // Enter, and still on at Esc. The marker has to give its cells back in each.
    const std::vector<std::vector<uint8_t>> scripts = {
        {'1', key::Enter},
        {key::Ins, '2', key::Ins, key::Enter},
        {key::Ins, '3', key::Enter},
        {key::Ins, key::Esc},
    };
    for (const auto& keys : scripts) {
        TopWindow(*k);
        screen().GotoXY(1, 5);
        screen().Write(header);
        // Column 33 lies under the marker, which covers columns 31 to 36. Comparing the whole cell
        // takes in the colours, which the row text cannot show.
        const Cell before = screen().At(33, 5);
        for (uint8_t c : keys) Keys({c});
        std::string text;
        EditField(*k, 25, 0, 9, false, text);
        EXPECT_EQ(Row(5), header);
        EXPECT_EQ(screen().At(33, 5), before);
    }
}

TEST_F(ConsoleTest, FieldAtTheRightEdgeDoesNotScrollTheWindow) {
    // Writing the last cell of a full window normally scrolls it by one row, which would move this
    // text away from row 24.
    screen().GotoXY(1, 24);
    screen().Write("keep me");
    Type("ab");
    Keys({key::Enter});
    std::string text;
    EXPECT_TRUE(EditField(*k, 76, 24, 3, false, text));   // "]" in column 80 of row 25
    EXPECT_EQ(text, "ab ");
    EXPECT_EQ(Row(24), "keep me");
}

// --- the numeric prompt ----------------------------------------------------------

struct NumberCase {
    const char* name;
    std::vector<uint8_t> keys;
    // Zero whenever the answer was not accepted.
    int value;
    bool accepted;
    // Not the opposite of accepted: Enter on blanks is accepted and empty, while Esc on a second
    // try is neither.
    bool empty;
};

constexpr uint8_t E = key::Enter;
constexpr uint8_t BS = key::BackSpace;

// A text that is no whole number, or one above 32767, is left in the field for correction. "1.5"
// is refused, then End and two BackSpaces leave "1". For 40000, Home and Del leave "0000", hence
// the value 0. "3-5" is built by inserting a 3 before "-5", which gets the minus behind a digit
// although the editor refuses to take it there as a key.
TEST_F(ConsoleTest, AskNumberAnswers) {
    const NumberCase cases[] = {
        {"negative", {'-', '1', '2', E}, -12, true, false},
        {"plain", {'4', '2', E}, 42, true, false},
        {"largest", {'3', '2', '7', '6', '7', E}, 32767, true, false},
        {"smallest typed", {'-', '9', '9', '9', '9', E}, -9999, true, false},
        {"empty", {E}, 0, true, true},
        {"blanks only", {' ', ' ', E}, 0, true, true},
        {"esc", {'1', key::Esc}, 0, false, true},
        {"fraction asked again", {'1', '.', '5', E, key::End, BS, BS, E}, 1, true, false},
        {"blank inside asked again", {'1', ' ', '2', E, key::Home, key::Right, key::Del, E}, 12, true, false},
        {"too large asked again", {'4', '0', '0', '0', '0', E, key::Home, key::Del, E}, 0, true, false},
        {"esc on the second try", {'1', '.', '5', E, '7', key::Esc}, 0, false, false},
        {"minus moved behind a digit", {'-', '5', key::Home, key::Ins, '3', E, key::Home, key::Del, E}, -5, true, false},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint8_t key : c.keys) Keys({key});
        NumberAnswer a = AskNumber(*k, 2, 10, "channel");
        EXPECT_EQ(a.value, c.value);
        EXPECT_EQ(a.accepted, c.accepted);
        EXPECT_EQ(a.empty, c.empty);
        // Also shows that a refused number costs no extra key before the field is open again.
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
}

TEST_F(ConsoleTest, AskNumberPromptAndFieldBehindIt) {
    k->console.colour = true;
    screen().GotoXY(1, 11);
    screen().Write("something old on the row");
    EXPECT_THROW(AskNumber(*k, 2, 10, "channel"), ScriptExhausted);
    const std::string prompt = "Enter channel number <ESC> quits: ";
    // Column argument 2 puts the prompt in column 3, and nothing of the old row is left before or
    // behind it.
    EXPECT_EQ(Row(11), "  " + prompt + "[     ]");
    EXPECT_EQ(screen().At(3, 11).fg, 10);   // role 8
    // The prompt has 34 characters, so "[" stands in column 37 and the cursor in 38.
    EXPECT_EQ(screen().AbsCursorX(), 3 + static_cast<int>(prompt.size()) + 1);
}

TEST(ConsoleText, UpperText) {
    // Only the letters a to z change; digits, punctuation and the byte 0x81 pass through as they
    // are.
    EXPECT_EQ(UpperText("Radio Abc-12 z\x81"), "RADIO ABC-12 Z\x81");
    EXPECT_EQ(UpperText(""), "");
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// Every message of the field editor, for a field anywhere on the screen: it stays inside
// the screen, never on the field, and goes to another row only where nothing stands.
TEST(FieldMessagePlace, EveryMessageFitsWhereverTheFieldStands) {
    TextScreen s;
    s.FullWindow();
    for (std::string_view message : kFieldMessages) {
        const int len = static_cast<int>(message.size());
        for (int width : {1, 2, 3, 5, 8, 9, 19, 35}) {
            // The limit keeps "]" on the screen: for width 35 the last column tried is 44, with
            // the bracket in column 80.
            for (int column = 1; column + width + 1 <= kScreenCols; ++column) {
                // The first and last rows matter because one has no row above it and the other
                // none below.
                for (int row : {1, 9, 25}) {
                    const MessageSpot m = PlaceFieldMessage(s, column, row, width, len);
                    SCOPED_TRACE(std::string(message) + " column " + std::to_string(column) +
                                 " width " + std::to_string(width) + " row " + std::to_string(row));
                    ASSERT_GE(m.x, 1);
                    // The last cell counts as part of the message, hence the minus 1.
                    ASSERT_LE(m.x + m.length - 1, kScreenCols);
                    ASSERT_GE(m.y, 1);
                    ASSERT_LE(m.y, kScreenRows);
                    if (m.y == row) {
                        ASSERT_GT(m.x, column + width + 1);   // right of "]"
                    }
                    // On a blank screen there is always room for the whole message.
                    ASSERT_EQ(m.length, len);
                }
            }
        }
    }
}

TEST(FieldMessagePlace, ThePartsPlaceWhereItFitsAndNothingIsOverwritten) {
    TextScreen s;
    s.FullWindow();
    // Where it fits: column + width + 6, as always.
    EXPECT_EQ(PlaceFieldMessage(s, 10, 5, 6, 24).x, 22);
    // Close to the edge: ending at column 80.
    const MessageSpot edge = PlaceFieldMessage(s, 50, 5, 5, 22);
    // The usual place would be 50 + 5 + 6 = 61, and 22 characters from there would end in column
    // 82. Ending in column 80 means starting in 59, still right of "]" in column 56.
    EXPECT_EQ(edge.x, 59);
    EXPECT_TRUE(edge.fieldRow);
    // No room beside it: the row below, unless something stands there; then above.
    const MessageSpot below = PlaceFieldMessage(s, 73, 9, 2, 16);
    // Here "]" is in column 76, which leaves four cells for a message of 16.
    EXPECT_EQ(below.y, 10);
    EXPECT_FALSE(below.fieldRow);
    s.GotoXY(70, 10);
    s.Write("text");
    EXPECT_EQ(PlaceFieldMessage(s, 73, 9, 2, 16).y, 8);
    s.GotoXY(70, 8);
    s.Write("text");
    // Nowhere free: cut to what fits right of the field, on its own row.
    const MessageSpot cut = PlaceFieldMessage(s, 73, 9, 2, 16);
    EXPECT_EQ(cut.y, 9);
    EXPECT_EQ(cut.x, 78);
    // Columns 78 to 80, with one blank cell kept between "]" and the message.
    EXPECT_EQ(cut.length, 3);
}

// The place that failed: V's channel prompt, whose field ends at column 69 of its row.
TEST_F(ConsoleTest, AMessageWithoutRoomBesideTheFieldIsReadWholeAndGoesAwayClean) {
    // This window begins on screen row 6, so its row 8 is screen row 13, directly below the prompt
    // on row 12.
    ListWindow(*k);
    screen().GotoXY(1, 8);
    screen().Write("a list line that must stay");
    const std::string before = Row(13);
    Type("x");
    // The script ends while the message stands.
    EXPECT_THROW(AskNumber(*k, 2, 6, "starting channel (999 clears all)"), ScriptExhausted);
    EXPECT_NE(Row(12).find("Enter starting channel (999 clears all) number <ESC> quits: ["), std::string::npos);
    // Behind "]" in column 69 only 11 cells remain for 16 characters. The row below is used
    // although it holds text, because that text ends in column 26 and the message starts in column
    // 64.
    EXPECT_EQ(Row(13).substr(63), "Key not a number");
    EXPECT_EQ(Row(13).substr(0, 26), "a list line that must stay");

    // Once more from a clean row: the message is taken away again when the next key comes.
    screen().GotoXY(1, 8);
    // The exception left the first message standing on this row, so it is wiped before the list
    // line is written again.
    screen().ClrEol();
    screen().Write("a list line that must stay");
    Type("x");
    // This key both removes the message and goes into the field.
    Type("7");
    Keys({key::Enter});
    const NumberAnswer a = AskNumber(*k, 2, 6, "starting channel (999 clears all)");
    EXPECT_EQ(a.value, 7);
    EXPECT_EQ(Row(13), before);
}

}  // namespace
}  // namespace kav
