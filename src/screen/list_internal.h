// Helpers shared by the list and the status panels: where the list cursor is, a guard
// that puts back the window, cursor and colours a painter found, and the receiver that
// is current.
#pragma once
#include <string>
#include <string_view>

#include "kav.h"

namespace kav {

inline bool InListWindow(const TextScreen& s) {
    return s.WinLeft() == 1 && s.WinTop() == 6 && s.WinRight() == kScreenCols && s.WinBottom() == 24;
}

// Saves the list cursor when the list window is the current one. Elsewhere the cursor
// belongs to whatever is drawn there, and the saved list cursor is left as it is.
inline void NoteListCursor(Kav& k) {
    if (InListWindow(k.host.screen)) {
        k.console.savedCol = k.host.screen.WhereX();
        k.console.savedRow = k.host.screen.WhereY();
    }
}

// Puts back the window, the cursor inside it and the colours when it goes out of scope.
class KeepWindow {
public:
    explicit KeepWindow(TextScreen& s)
        : s_(s), x1_(s.WinLeft()), y1_(s.WinTop()), x2_(s.WinRight()), y2_(s.WinBottom()),
          cx_(s.WhereX()), cy_(s.WhereY()), fg_(s.Foreground()), bg_(s.Background()),
          blink_(s.Blinking()) {}
    ~KeepWindow() {
        s_.Window(x1_, y1_, x2_, y2_);
        s_.GotoXY(cx_, cy_);
        s_.TextColor(fg_);
        s_.TextBackground(bg_);
        s_.SetBlink(blink_);
    }
    KeepWindow(const KeepWindow&) = delete;
    KeepWindow& operator=(const KeepWindow&) = delete;

private:
    TextScreen& s_;
    int x1_, y1_, x2_, y2_, cx_, cy_, fg_, bg_;
    bool blink_;
};

// The receiver whose panel is shown: the current one of the link (525 or 535).
// The receiver has an S-meter: the bar, the threshold and the statistics column.
inline bool HasSMeter(const Kav& k) { return k.link.traits->sMeter; }

// Text as the screen may show it: control bytes in imported or damaged records would
// move the cursor or ring the bell, so they are shown as blanks.
inline std::string Printable(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return s;
}

}  // namespace kav
