// The three screen regions, the saved list cursor, the prompt line, one-key questions
// and the clearing helpers.
#include "console/console.h"
#include "kav.h"

namespace kav {

void TopWindow(Kav& k) { k.host.screen.Window(1, 1, kScreenCols, 5); }

void ListWindow(Kav& k) {
    TextScreen& s = k.host.screen;
    s.Window(1, 6, kScreenCols, 24);
    s.GotoXY(k.console.savedCol, k.console.savedRow);
}

void BottomLine(Kav& k) { k.host.screen.Window(1, kScreenRows, kScreenCols, kScreenRows); }

void SaveListCursor(Kav& k) {
    k.console.savedCol = k.host.screen.WhereX();
    k.console.savedRow = k.host.screen.WhereY();
}

void ShowPrompt(Kav& k, std::string_view text) {
    TextScreen& s = k.host.screen;
    TopWindow(k);
    SetColour(k, 12, Layer::Fg);
    SetColour(k, 5, Layer::Bg);
    s.GotoXY(1, 1);
    s.ClrEol();
    // One row: a longer text would run on into the status panel's frame.
    s.Write(FitText(text, s.WinWidth() - 1));
    SetColour(k, 3, Layer::Fg);
}

uint8_t AskKey(Kav& k, std::string_view text, bool alarm, int number) {
    TextScreen& s = k.host.screen;
    s.GotoXY(1, 1);
    s.ClrEol();
    if (alarm) {
        SetColour(k, 10, Layer::Fg);
        Beep(k.host);
        // Keys typed before the alarm must not answer a question the user has not read.
        k.host.FlushKeys();
    } else {
        SetColour(k, 8, Layer::Fg);
    }
    std::string question(text);
    if (number > 0) question += " [" + std::to_string(number) + "]";
    s.Write(FitText(question, s.WinWidth() - 1));
    uint8_t c = UpperKey(ReadKeyCode(k.host, key::Esc));
    SetColour(k, 3, Layer::Fg);
    return c;
}

void ClearLine(Kav& k) { k.host.screen.ClrEol(); }

void ClearToEnd(Kav& k) {
    TextScreen& s = k.host.screen;
    int x = s.WhereX(), y = s.WhereY();
    s.ClrEol();
    for (int row = y + 1; row <= s.WinHeight(); ++row) {
        s.GotoXY(1, row);
        s.ClrEol();
    }
    s.GotoXY(x, y);
}

void ClearScreen(Kav& k) { k.host.screen.ClrScr(); }

}  // namespace kav
