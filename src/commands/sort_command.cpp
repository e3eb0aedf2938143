// The S command: choosing the two fields and sorting with progress on the list window.
#include "commands/common.h"
#include "commands/marks.h"
#include "commands/menus.h"
#include "commands/sort.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "screen/screen.h"
#include "shell/keys.h"
#include "shell/shell.h"

namespace kav {

namespace {

// Both key tables of a 7000-entry log.
constexpr long kSortMemory = 126000;

// Small letters count as capitals, and any key that is neither a sort field nor Q brings the
// prompt up again.
char AskField(Kav& k, std::string_view prompt) {
    for (;;) {
        ShowPrompt(k, prompt);
        uint8_t c = UpperKey(ReadKeyCode(k.host, 'Q'));
        if (c == 'Q' || IsSortField(static_cast<char>(c))) return static_cast<char>(c);
    }
}

}  // namespace

SortChoice ChooseSortKeys(Kav& k, bool automatic) {
    SortChoice choice;
    // The defaults of SortChoice, F then T with go true, are the automatic sort, so no question is
    // shown.
    if (automatic) return choice;
    choice.primary = AskField(k, "Sort - Primary field: D(ate, T(ime, F(req, I(d, L(oc, C(omment, M(ode, Q(uit");
    // Quitting at the first question skips the second one, and this Q stays as the secondary
    // answer.
    choice.secondary = 'Q';
    if (choice.primary != 'Q')
        choice.secondary =
            AskField(k, "Sort - Secondary field: D(ate, T(ime, F(req, I(d, L(oc, C(omment, M(ode, Q(uit");
    BackToList(k);
    choice.go = choice.primary != 'Q' && choice.secondary != 'Q';
    return choice;
}

void SortLog(Kav& k, bool automatic) {
    TextScreen& s = k.host.screen;
    // This test comes before the one for an active log, so the message can appear even when there
    // is nothing to sort.
    if (!MemoryAvailable(kSortMemory)) {
        ListWindow(k);
        s.ClrScr();
        s.Write("Insufficent memory to perform sort");
        s.WriteLn();
        s.WriteLn();
        s.Write("Hit any key to cancel command");
        s.WriteLn();
        ReadKeyCode(k.host);
        RepaintList(k);
        return;
    }
    if (!LogActive(k)) return;
    RememberCursor(k);
    SortChoice choice = ChooseSortKeys(k, automatic);
    if (choice.go) {
        ListWindow(k);
        s.ClrScr();
        ProgressDots dot(k);
        // Only the index in memory is reordered here, starting again from record order, so an
        // earlier sort has no influence on the result.
        SortActiveIndex(
            k, choice.primary, choice.secondary,
            [&](int phase) {
                // Phase 2 starts on a cleared window, without the heading and dots of the primary
                // pass.
                if (phase == 2) s.ClrScr();
                s.WriteLn(phase == 1 ? "Primary sort" : "Secondary sort");
                k.host.Present();
            },
            [&] { dot(); });
    }
    // A quit at either question also comes through here: the cursor row is reset and the index is
    // saved with its order unchanged.
    k.console.savedRow = 1;
    RepaintList(k);
    SaveLogIndex(k, k.db.cat.activeLog);
}

void SortCommand(Kav& k) { SortLog(k, false); }

}  // namespace kav
