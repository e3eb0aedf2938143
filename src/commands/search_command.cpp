// The search dialog of Ctrl-S, the repeat of Ctrl-A and the two search classes.
#include <algorithm>

#include "commands/common.h"
#include "commands/marks.h"
#include "commands/menus.h"
#include "commands/search.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr size_t kSearchTextWidth = 8;
constexpr int kDisplayRight = 75;      // a condition that would pass this goes to the next row
constexpr int kDisplayLastRow = 24;    // the bottom row stays free

// Where the next piece of the condition display goes (screen coordinates).
struct ConditionDisplay {
    int col = 5;
    int row = 5;

    void NewRow(Kav& k, int startCol) {
        col = startCol;
        if (row < kDisplayLastRow) {
            ++row;
        } else {
            // No room below: the last row is used again.
            TextScreen& s = k.host.screen;
            s.FullWindow();
            s.GotoXY(1, row);
            s.ClrEol();
        }
    }
    void Put(Kav& k, std::string_view text) {
        TextScreen& s = k.host.screen;
        s.FullWindow();
        SetColour(k, 3, Layer::Fg);
        SetColour(k, 5, Layer::Bg);
        s.GotoXY(col, row);
        s.Write(text);
        col += static_cast<int>(text.size());
    }
};

// The receiver readout painted afresh, and remembered as painted. Forgetting the shown
// frequency instead would repaint it too, but with Automatic Frequency Tracking on the
// list would then jump to the receiver's frequency and the entry just found would be
// gone from the screen.
void RepaintReadout(Kav& k) { PaintReceiverStatus(k, true); }

// Every question of the dialog has Q(uit), which is also the answer to a stop request.
uint8_t AskOneOf(Kav& k, std::string_view prompt, std::string_view allowed) {
    ShowPrompt(k, prompt);
    for (;;) {
        uint8_t c = UpperKey(ReadKeyCode(k.host, 'Q'));
        if (allowed.find(static_cast<char>(c)) != std::string_view::npos) return c;
    }
}

std::string EnterSearchText(Kav& k) {
    ShowPrompt(k, "Enter search string:");
    std::string text;
    EditEntryField(k, 21, 0, static_cast<int>(kSearchTextWidth), false, text);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text = UpperText(text);
    if (text.size() > kSearchTextWidth) text.resize(kSearchTextWidth);
    return text;
}

// The dialog; true when it was completed (the search runs), false when abandoned. The
// class and the conditions entered before an abandonment stay for Ctrl-A.
bool SearchDialog(Kav& k) {
    SearchState& st = k.cmd.search;
    RememberCursor(k);
    InfoOff(k);
    TextScreen& s = k.host.screen;
    s.FullWindow();
    SetColour(k, 5, Layer::Bg);
    s.ClrScr();

    bool completed = false;
    st.searchClass = static_cast<char>(AskOneOf(k, "Search: select class:  N(ext, M(ark all, Q(uit", "NMQ"));
    if (st.searchClass != 'Q') {
        st.conditions.clear();
        ConditionDisplay display;
        for (;;) {
            uint8_t f = AskOneOf(
                k, "Select search field: D(ate, T(ime, F(req, I(d, L(oc, C(omment, M(ode, Q(uit", "DTFILCMQ");
            if (f == 'Q') break;
            SearchCondition c;
            SearchFieldFromLetter(static_cast<char>(f), c.field);
            c.text = EnterSearchText(k);
            st.conditions.push_back(c);
            std::string shown = ConditionDisplayText(c);
            if (display.col + static_cast<int>(shown.size()) > kDisplayRight) display.NewRow(k, 10);
            display.Put(k, shown);

            ShowPrompt(k, "Hit <SPACE BAR> to start search: A(nd conditional, O(r conditional, Q(uit");
            uint8_t join = UpperKey(ReadKeyCode(k.host, 'Q'));
            if (join == 'A') {
                st.conditions.back().orAfter = false;
                display.Put(k, " & ");
            } else if (join == 'O') {
                st.conditions.back().orAfter = true;
                display.NewRow(k, 2);
                display.Put(k, "OR ");
            } else if (join == 'Q') {
                break;
            } else {
                completed = true;
                break;
            }
        }
    }
    RepaintScreen(k);
    PaintList(k, true, true);
    RepaintReadout(k);
    return completed;
}

}  // namespace

void FindNext(Kav& k) {
    TextScreen& s = k.host.screen;
    ListWindow(k);
    // The entry under the cursor before the window is cleared, which sends the cursor home.
    int p = EntryUnderCursor(k, false).position;
    s.ClrScr();
    const int e = ActiveLiveCount(k);
    ProgressDots dot(k);
    bool matched = false;
    while (p < e && !matched) {
        LogEntry entry;
        if (!StepVisible(k, p, 1, &entry)) break;   // no visible entry is left below
        matched = EntryMatches(k, entry);
        dot();
    }
    k.db.listTop = std::max(1, p);
    k.console.savedRow = 1;
    RepaintList(k);
}

void MarkAllMatches(Kav& k) {
    ListWindow(k);
    k.host.screen.ClrScr();
    ProgressDots dot(k);
    MarkMatchingRecords(k, [&] { dot(); });
    RepaintList(k);
}

void SearchLog(Kav& k, bool again) {
    if (!again && !SearchDialog(k)) return;
    RememberCursor(k);
    ShowPrompt(k, "Searching...");
    if (k.cmd.search.searchClass == 'N') FindNext(k);
    if (k.cmd.search.searchClass == 'M') MarkAllMatches(k);
    BackToList(k);
    if (k.link.currentPort == 0) RepaintReadout(k);
}

void SearchCommand(Kav& k) { SearchLog(k, false); }

void SearchAgain(Kav& k) { SearchLog(k, true); }

}  // namespace kav
