// The entry editor's field and the full-screen line picker of its two lookups (station
// templates and bands). The field is quiet: no messages, no bells, so that it can stand
// over a list line without disturbing anything around it.
#include <algorithm>

#include "console/console.h"
#include "kav.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {

namespace {

// Edits one bracketed text field in place and lets the user pick a line from a full-screen list.
// EditEntryField pads the text to the field width, runs the key loop over an EntryFieldEditor
// working on that copy, and hands the text back with flags telling how the field was left. A band
// lookup goes through PickBand to PickLine, while a template lookup just ends the field with a
// flag for the caller. The pickers clear the screen and leave it to the caller to repaint.
constexpr int kPickerRows = 23;       // window rows 2..24 of the picker
constexpr int kPickerWidth = 79;

// Writes text from column x of window row y without moving the cursor and without the
// wrap a console does at the right edge.
void PutText(TextScreen& s, int x, int y, std::string_view text) {
    if (y < 1 || y > s.WinHeight()) return;
    Cell cell{' ', static_cast<uint8_t>(s.Foreground()), static_cast<uint8_t>(s.Background()),
              s.Blinking()};
    for (char c : text) {
        // Columns outside the window are skipped but still counted, so text starting at column -1
        // shows its third character in column 1.
        if (x >= 1 && x <= s.WinWidth()) {
            cell.ch = static_cast<uint8_t>(c);
            s.Put(s.WinLeft() + x - 1, s.WinTop() + y - 1, cell);
        }
        ++x;
    }
}

std::string PadTo(std::string_view text, size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

// The character at index cursor is shown in window column column + 1 + cursor. The cursor runs
// from 0 to width; at width it stands on the closing bracket, and typing or deleting does nothing
// there. Partial redraws use the colours Draw has set.
struct EntryFieldEditor {
    Kav& k;
    int column;   // the "[" column
    int y;        // window row
    int width;
    bool numeric;
    std::string text;   // exactly width characters while editing
    int cursor = 0;
    bool insert = false;

    TextScreen& screen() { return k.host.screen; }

    void Draw() {
        SetColour(k, 6, Layer::Bg);
        SetColour(k, 5, Layer::Fg);
        PutText(screen(), column, y, "[" + text);
        // A "]" in column 80 of the list's last rows is left out.
        if (!(column + width + 1 >= kScreenCols && y - 1 >= 18))
            PutText(screen(), column + width + 1, y, "]");
    }
    void DrawFromCursor() {
        PutText(screen(), column + 1 + cursor, y, std::string_view(text).substr(static_cast<size_t>(cursor)));
    }
    void PlaceCursor() { screen().GotoXY(column + 1 + cursor, y); }

    void Type(uint8_t c) {
        if (cursor >= width) return;
        // Characters are checked one at a time: "1.2.3" can be typed, and ParseFrequencyText is
        // what refuses it.
        if (numeric && !(c == ' ' || c == '.' || (c >= '0' && c <= '9') || (c == '-' && cursor == 0)))
            return;
        size_t at = static_cast<size_t>(cursor);
        if (insert) {
            // With width 4, inserting X at index 1 of "ABCD" gives "AXBC": the last character
            // falls off so that the length stays the width.
            text.insert(at, 1, static_cast<char>(c));
            text.pop_back();
        } else {
            text[at] = static_cast<char>(c);
        }
        DrawFromCursor();
        ++cursor;
    }
    void Delete() {
        if (cursor >= width) return;
        text.erase(static_cast<size_t>(cursor), 1);
        text.push_back(' ');
        DrawFromCursor();
    }
    void End() {
        cursor = width;
        while (cursor > 0 && text[static_cast<size_t>(cursor - 1)] == ' ') --cursor;
    }
};

}  // namespace

// text is replaced however the field is left; after Esc it is the starting text, padded or cut to
// the width. Numeric text comes back without trailing blanks, other text at least w characters
// long.
FieldResult EditEntryField(Kav& k, int column, int row, int w, bool numeric, std::string& text,
                           Lookup lookup) {
    FieldResult result;
    w = std::clamp(w, 1, 255);
    // A small negative value such as -0.001 prints as "-0.00" with two decimals, which would show
    // a sign on a zero.
    if (numeric && text == "-0.00") text = "0.00";
    EntryFieldEditor f{k, column, row + 1, w, numeric, PadTo(text, static_cast<size_t>(w))};
    const std::string saved = f.text;
    f.Draw();
    f.PlaceCursor();

    for (bool done = false; !done;) {
        uint8_t c = ReadKeyCode(k.host, key::Esc);
        if (c >= 32 && c <= 199) {
            f.Type(c);
        } else {
            switch (c) {
                case key::Left: if (f.cursor > 0) --f.cursor; break;
                case key::Right: if (f.cursor < f.width) ++f.cursor; break;
                case key::Del: f.Delete(); break;
                case key::BackSpace:
                    if (f.cursor > 0) --f.cursor;
                    f.Delete();
                    break;
                case key::Ins: f.insert = !f.insert; break;
                case key::Home: f.cursor = 0; break;
                case key::End: f.End(); break;
                case key::Tab:
                    result.nextField = true;
                    done = true;
                    break;
                case key::ShiftTab:
                    result.previousField = true;
                    done = true;
                    break;
                case key::Esc:
                    f.text = saved;
                    result.cancelled = true;
                    done = true;
                    break;
                case key::CtrlS:
                    if (lookup == Lookup::Template) {
                        result.templateWanted = true;
                        done = true;
                    } else if (lookup == Lookup::Band) {
                        // The chosen band line is longer than the field; it is the
                        // caller's to read, so it is not cut.
                        if (auto band = PickBand(k)) f.text = *band;
                        done = true;
                    }
                    break;
                case key::Enter: done = true; break;
                default: break;
            }
        }
        if (!done) f.PlaceCursor();
    }

    text = f.text;
    if (numeric) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
    } else if (text.size() < static_cast<size_t>(w)) {
        // Needed for a short lookup result such as "c"; edited text already has exactly w
        // characters.
        text.resize(static_cast<size_t>(w), ' ');
    }
    return result;
}

// The chosen line is returned with its tabs expanded, so its columns are those shown. Esc, or
// Enter on an empty list, gives no value.
std::optional<std::string> PickLine(Kav& k, const std::vector<std::string>& rawLines) {
    std::vector<std::string> lines;
    lines.reserve(rawLines.size());
    for (const auto& l : rawLines) lines.push_back(ExpandTabs(l));
    const int n = static_cast<int>(lines.size());

    TextScreen& s = k.host.screen;
    ShowPrompt(k, "Place cursor on desired entry: <ESC> cancels, <ENTER> accepts");
    s.Window(1, 2, kScreenCols, kScreenRows);
    SetColour(k, 5, Layer::Bg);
    s.ClrScr();

    int first = 0;     // index of the line on window row 2
    int chosen = 2;    // window row of the chosen line, 2..24
    std::string typed;
    // With 5 lines and first at 0 the last used row is 6. An empty list still gives 2, which keeps
    // the bounds of the clamp below in order.
    auto lastRow = [&] { return std::max(2, std::min(kPickerRows, n - first) + 1); };

    for (;;) {
        // Keys may leave the choice on a row without a line: End sets row 24, which becomes 6 when
        // there are 5 lines.
        chosen = std::clamp(chosen, 2, lastRow());
        for (int row = 2; row <= kPickerRows + 1; ++row) {
            int i = first + row - 2;
            std::string shown = i < n ? "  " + lines[static_cast<size_t>(i)] : std::string();
            bool isChosen = row == chosen && i < n;
            SetColour(k, isChosen ? 5 : 16, Layer::Fg);
            SetColour(k, isChosen ? 16 : 5, Layer::Bg);
            s.GotoXY(1, row);
            s.Write(PadTo(shown, kPickerWidth));
        }
        SetColour(k, 16, Layer::Fg);
        SetColour(k, 5, Layer::Bg);
        s.GotoXY(1, chosen);

        uint8_t c = UpperKey(ReadKeyCode(k.host, key::Esc));
        switch (c) {
            case key::Up:
                if (chosen > 2) --chosen;
                else if (first > 0) --first;
                break;
            case key::Down:
                if (chosen < lastRow()) ++chosen;
                else if (chosen == kPickerRows + 1 && first + kPickerRows < n) ++first;
                break;
            case key::PgUp: first = std::max(0, first - kPickerRows); break;
            // With 30 lines the first page down moves first from 0 to 7, not 23, so the last page
            // stays full. The outer max stops the key from moving backwards when a typed search
            // has already gone past that point.
            case key::PgDn: first = std::max(first, std::min(first + kPickerRows, n - kPickerRows)); break;
            case key::Home:
                first = 0;
                chosen = 2;
                break;
            case key::End:
                first = std::max(0, n - kPickerRows);
                chosen = kPickerRows + 1;
                break;
            case key::Tab:
            case key::Right:
            case key::Left:
            case key::ShiftTab:
                break;
            case key::Enter: {
                int i = first + chosen - 2;
                if (i < n) return lines[static_cast<size_t>(i)];
                return std::nullopt;
            }
            case key::Esc: return std::nullopt;
            default: {
                if (c == key::BackSpace) {
                    if (!typed.empty()) typed.pop_back();
                } else if (c >= 32 && c < 200) {
                    if (!(typed.empty() && c == ' ')) typed.push_back(static_cast<char>(c));
                } else {
                    break;
                }
                if (typed.empty()) break;
                // Leading blanks read as zeros, so right-aligned numbers sort as numbers.
                for (int i = 0; i < n; ++i) {
                    const std::string& l = lines[static_cast<size_t>(i)];
                    // For a blank line the search gives npos, on which substr would throw; min
                    // turns it into the line's length.
                    size_t blanks = std::min(l.find_first_not_of(' '), l.size());
                    std::string key = UpperText(std::string(blanks, '0') + l.substr(blanks));
                    // Cut to the typed length, so a line that begins with the typed text ends the
                    // search. For "10", the line " 9 MHz" gives "09" and is passed over, while "10
                    // MHz" is taken. If no line qualifies, the view stays as it was.
                    key.resize(std::min(key.size(), typed.size()));
                    // Compared unsigned, so characters above 127 sort behind the letters even
                    // where char is signed.
                    auto u = [](char ch) { return static_cast<unsigned char>(ch); };
                    bool less = std::lexicographical_compare(
                        key.begin(), key.end(), typed.begin(), typed.end(),
                        [&](char a, char b) { return u(a) < u(b); });
                    if (!less) {
                        first = i;
                        chosen = 2;
                        break;
                    }
                }
                break;
            }
        }
    }
}

// No value means the text could not be read, and the screen is then untouched. The leading "b" or
// "c" tells a chosen line from a cancelled pick.
std::optional<std::string> PickBand(Kav& k) {
    std::vector<std::string> lines;
    if (ReadProgramText(k, "BAND.TXT", lines) != 0) return std::nullopt;
    TextScreen& s = k.host.screen;
    s.FullWindow();
    SetColour(k, 5, Layer::Bg);
    s.ClrScr();
    std::optional<std::string> line = PickLine(k, lines);
    s.FullWindow();
    SetColour(k, 5, Layer::Bg);
    s.ClrScr();
    return line ? "b" + *line : std::string("c");
}

}  // namespace kav
