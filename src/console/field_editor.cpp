// The bracketed one-line field editor, the numeric prompt built on it, and UpperText.
#include <algorithm>
#include <vector>

#include "console/console.h"
#include "kav.h"

namespace kav {

namespace {

// One call of the editor: where the field stands and what is being typed into it.
struct Field {
    Kav& k;
    int column;      // the "[" column; the text starts one to the right
    int screenRow;   // row inside the current window
    int width;
    bool numeric;
    std::string text;   // always exactly width characters while editing
    int cursor = 0;     // characters before the cursor, 0..width
    bool insert = false;
    bool messageShown = false;
    std::vector<Cell> markerRow;   // the marker row as it was, in a window without row 25
    MessageSpot message;           // where the message stands while it is shown
    std::vector<Cell> underMessage;   // what it covers on another row than the field's
};

enum FieldMessage { kStayRight, kStayLeft, kInvalidCharacter, kMaxCharacters, kNotANumber };

// Writes text from column x of window row y without moving the cursor and without the
// wrap a console would do at the right edge: a field near column 80 must not scroll
// the window.
void PutText(TextScreen& s, int x, int y, std::string_view text) {
    if (y < 1 || y > s.WinHeight()) return;
    Cell cell{' ', static_cast<uint8_t>(s.Foreground()), static_cast<uint8_t>(s.Background()),
              s.Blinking()};
    for (char c : text) {
        if (x >= 1 && x <= s.WinWidth()) {
            cell.ch = static_cast<uint8_t>(c);
            s.Put(s.WinLeft() + x - 1, s.WinTop() + y - 1, cell);
        }
        ++x;
    }
}

// Clears window row y from column x to the right edge in the current colours.
void ClearFrom(TextScreen& s, int x, int y) {
    if (y < 1 || y > s.WinHeight() || x > s.WinWidth()) return;
    PutText(s, std::max(x, 1), y, std::string(static_cast<size_t>(s.WinWidth() - std::max(x, 1) + 1), ' '));
}

void FieldColours(Kav& k) {
    SetColour(k, 14, Layer::Bg);
    SetColour(k, 13, Layer::Fg);
}

void PlainColours(Kav& k) {
    SetColour(k, 3, Layer::Fg);
    SetColour(k, 5, Layer::Bg);
}

void PlaceCursor(Field& f) { f.k.host.screen.GotoXY(f.column + 1 + f.cursor, f.screenRow); }

void DrawHighlighted(Field& f) {
    TextScreen& s = f.k.host.screen;
    FieldColours(f.k);
    PutText(s, f.column, f.screenRow, "[" + f.text);
    PutText(s, f.column + f.width + 1, f.screenRow, "]");
}

// The characters from the cursor to the end of the field, after a change there.
void DrawRest(Field& f) {
    PutText(f.k.host.screen, f.column + 1 + f.cursor, f.screenRow,
            std::string_view(f.text).substr(static_cast<size_t>(f.cursor)));
}

// Absolute cells of window row y from column x on, n of them.
std::vector<Cell> SaveCells(const TextScreen& s, int x, int y, int n) {
    std::vector<Cell> cells;
    for (int i = 0; i < n; ++i) cells.push_back(s.At(s.WinLeft() + x - 1 + i, s.WinTop() + y - 1));
    return cells;
}

void ShowMessage(Field& f, FieldMessage which) {
    TextScreen& s = f.k.host.screen;
    const std::string_view text = kFieldMessages[which];
    Beep(f.k.host);
    // Keys typed ahead were meant for a field state the user did not get.
    f.k.host.FlushKeys();
    DrawHighlighted(f);
    f.message = PlaceFieldMessage(s, f.column, f.screenRow, f.width, static_cast<int>(text.size()));
    if (!f.message.fieldRow) f.underMessage = SaveCells(s, f.message.x, f.message.y, f.message.length);
    SetColour(f.k, 6, Layer::Fg);
    PutText(s, f.message.x, f.message.y, text.substr(0, static_cast<size_t>(f.message.length)));
    FieldColours(f.k);
    f.messageShown = true;
}

void RemoveMessage(Field& f) {
    TextScreen& s = f.k.host.screen;
    if (f.message.fieldRow) {
        PlainColours(f.k);
        ClearFrom(s, f.column + f.width + 5, f.screenRow);
    } else {
        for (size_t i = 0; i < f.underMessage.size(); ++i)
            s.Put(s.WinLeft() + f.message.x - 1 + static_cast<int>(i), s.WinTop() + f.message.y - 1, f.underMessage[i]);
    }
    FieldColours(f.k);
    f.messageShown = false;
}

// The "Insert" marker stands on row 25 of the current window. A smaller window (the
// five rows of the prompt line's top window) has no such row; the marker then goes to
// its last row, where something of the caller's stands (the list header), and that row
// is put back as it was instead of being cleared.
int MarkerRow(Kav& k) { return std::min(k.host.screen.WinHeight(), kScreenRows); }
bool WindowHasRow25(Kav& k) { return k.host.screen.WinHeight() >= kScreenRows; }

std::vector<Cell> SaveMarkerRow(Kav& k, int fieldRow) {
    TextScreen& s = k.host.screen;
    std::vector<Cell> cells;
    if (WindowHasRow25(k) || MarkerRow(k) == fieldRow) return cells;
    int row = s.WinTop() + MarkerRow(k) - 1;
    for (int col = s.WinLeft(); col <= s.WinRight(); ++col) cells.push_back(s.At(col, row));
    return cells;
}

// Clears the marker row from column x, or puts back what stood there before the field.
void ClearMarkerRow(Field& f, int x) {
    TextScreen& s = f.k.host.screen;
    if (f.markerRow.empty()) {
        ClearFrom(s, x, MarkerRow(f.k));
        return;
    }
    int row = s.WinTop() + MarkerRow(f.k) - 1;
    for (int col = s.WinLeft() + x - 1; col <= s.WinRight(); ++col)
        s.Put(col, row, f.markerRow[static_cast<size_t>(col - s.WinLeft())]);
}

void ToggleInsert(Field& f) {
    TextScreen& s = f.k.host.screen;
    f.insert = !f.insert;
    if (f.insert) {
        SetColour(f.k, 6, Layer::Fg);
        PutText(s, 31, MarkerRow(f.k), "Insert");
    } else {
        PlainColours(f.k);
        ClearMarkerRow(f, 31);
    }
    FieldColours(f.k);
}

void DeleteAtCursor(Field& f) {
    if (f.cursor >= f.width) return;
    f.text.erase(static_cast<size_t>(f.cursor), 1);
    f.text.push_back(' ');
    DrawRest(f);
}

bool NumericKey(uint8_t ch, int cursor) {
    return ch == ' ' || ch == '.' || (ch >= '0' && ch <= '9') || (ch == '-' && cursor == 0);
}

void TypeChar(Field& f, uint8_t ch) {
    if (f.cursor == f.width) {
        ShowMessage(f, kMaxCharacters);
        return;
    }
    if (f.numeric && !NumericKey(ch, f.cursor)) {
        ShowMessage(f, kNotANumber);
        return;
    }
    size_t at = static_cast<size_t>(f.cursor);
    if (f.insert) {
        f.text.insert(at, 1, static_cast<char>(ch));
        f.text.pop_back();   // the last character of the field is pushed out
        DrawRest(f);
    } else {
        f.text[at] = static_cast<char>(ch);
        PutText(f.k.host.screen, f.column + 1 + f.cursor, f.screenRow, f.text.substr(at, 1));
    }
    ++f.cursor;
}

void GoToEnd(Field& f) {
    f.cursor = f.width;
    while (f.cursor > 0 && f.text[static_cast<size_t>(f.cursor - 1)] == ' ') --f.cursor;
}

std::string PadTo(std::string_view text, int width) {
    std::string s(text.substr(0, static_cast<size_t>(width)));
    s.resize(static_cast<size_t>(width), ' ');
    return s;
}

void TrimTrailingBlanks(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

const std::string_view kFieldMessages[5] = {
    "Please stay right of '['", "Please stay left of ']'", "Invalid Character",
    "Max characters entered", "Key not a number",
};

namespace {

bool BlankCells(const TextScreen& s, int x, int y, int n) {
    for (int i = 0; i < n; ++i)
        if (s.At(s.WinLeft() + x - 1 + i, s.WinTop() + y - 1).ch != ' ') return false;
    return true;
}

}  // namespace

MessageSpot PlaceFieldMessage(const TextScreen& s, int column, int fieldRow, int width, int length) {
    const int right = s.WinWidth();
    const int afterField = column + width + 1;   // the "]"
    MessageSpot spot{column + width + 6, fieldRow, length, true};
    if (spot.x + length - 1 <= right) return spot;
    spot.x = std::max(afterField + 3, right - length + 1);
    if (spot.x + length - 1 <= right) return spot;
    // No room beside the field: under it or over it, where nothing stands.
    const int x = std::clamp(column + 1, 1, std::max(1, right - length + 1));
    const int n = std::min(length, right - x + 1);
    for (int y : {fieldRow + 1, fieldRow - 1}) {
        if (y < 1 || y > s.WinHeight() || n < length) continue;
        if (BlankCells(s, x, y, n)) return {x, y, n, false};
    }
    spot.x = std::min(afterField + 2, right + 1);
    spot.length = std::max(0, right - spot.x + 1);
    return spot;
}

bool EditField(Kav& k, int column, int row, int width, bool numeric, std::string& text) {
    TextScreen& s = k.host.screen;
    width = std::clamp(width, 1, 255);
    if (numeric && text == "-0.00") text = "0.00";
    const std::string saved = text;
    Field f{k, column, row + 1, width, numeric, PadTo(text, width), 0, false, false,
            SaveMarkerRow(k, row + 1), {}, {}};
    bool accepted = true;

    s.GotoXY(column, f.screenRow);
    ClearFrom(s, column, f.screenRow);
    DrawHighlighted(f);
    PlaceCursor(f);

    for (bool done = false; !done;) {
        uint8_t c = ReadKeyCode(k.host, key::Esc);
        if (f.messageShown) RemoveMessage(f);
        if (c >= 32 && c <= 199) {
            TypeChar(f, c);
        } else {
            switch (c) {
                case key::Left:
                    if (f.cursor == 0) ShowMessage(f, kStayRight);
                    else --f.cursor;
                    break;
                case key::Right:
                    if (f.cursor == f.width) ShowMessage(f, kStayLeft);
                    else ++f.cursor;
                    break;
                case key::Del: DeleteAtCursor(f); break;
                case key::BackSpace:
                    if (f.cursor > 0) --f.cursor;
                    DeleteAtCursor(f);
                    break;
                case key::Ins: ToggleInsert(f); break;
                case key::Esc:
                    accepted = false;
                    done = true;
                    break;
                case key::Home: f.cursor = 0; break;
                case key::End: GoToEnd(f); break;
                case key::Enter: done = true; break;
                default: ShowMessage(f, kInvalidCharacter); break;
            }
        }
        PlaceCursor(f);
    }

    if (accepted) {
        text = f.text;
        // Numbers come back bare; texts keep their padding to the field width.
        if (numeric) TrimTrailingBlanks(text);
    } else {
        text = saved;
    }
    PlainColours(k);
    ClearMarkerRow(f, 1);
    PutText(s, column, f.screenRow, " " + PadTo(text, width) + " ");
    s.GotoXY(column + width + 2, f.screenRow);
    return accepted;
}

namespace {

// Reads a typed whole number; false when it is not one (a "." or a blank inside it, a
// "-" anywhere but in front, or a value outside the 16-bit range the callers keep).
bool ParseWholeNumber(const std::string& text, int& value) {
    long v = 0;
    long multiplier = 1;
    for (size_t i = text.size(); i-- > 0;) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            v += (c - '0') * multiplier;
            multiplier *= 10;
        } else if (c == '-' && i == 0) {
            v = -v;
        } else {
            return false;
        }
    }
    if (v < -32768 || v > 32767) return false;
    value = static_cast<int>(v);
    return true;
}

bool BlankText(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

}  // namespace

NumberAnswer AskNumber(Kav& k, int column, int row, std::string_view label) {
    TextScreen& s = k.host.screen;
    std::string prompt = "Enter ";
    prompt += label;
    prompt += " number <ESC> quits: ";
    s.GotoXY(1, row + 1);
    s.ClrEol();
    SetColour(k, 8, Layer::Fg);
    PutText(s, column + 1, row + 1, prompt);

    NumberAnswer answer;
    const int fieldColumn = column + 1 + static_cast<int>(prompt.size());
    std::string text;
    for (;;) {
        answer.accepted = EditField(k, fieldColumn, row, 5, true, text);
        answer.value = 0;
        answer.empty = BlankText(text);
        if (answer.empty || !answer.accepted) return answer;
        if (ParseWholeNumber(text, answer.value)) return answer;
        // Not a whole number: the user corrects what was typed.
    }
}

std::string UpperText(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

}  // namespace kav
