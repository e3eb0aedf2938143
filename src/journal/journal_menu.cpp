// The J command: the journal screen with its two menu pages. It keeps control until the
// listener leaves with S or Q, naming the log to work on.
#include "commands/menus.h"
#include "console/console.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "screen/screen.h"
#include "shell/config.h"

namespace kav {

using namespace journal;

namespace {

const char* MenuText(int page) {
    return page == 1 ? "Journal: S(elect, C(reate, D(el, R(ename, E(xport, I(mport, P(rint, Q(uit [/]"
                     : "Journal: W(rite, M(ove, Q(uit [/]";
}

void ParkCursor(Kav& k) {
    JournalWindow(k);
    k.host.screen.GotoXY(kScreenCols, 1);
}

// Waits for a key with the cursor parked at the end of row 1, keeping the clock going.
uint8_t JournalKey(Kav& k) {
    ParkCursor(k);
    // A report the receiver sent after "I0" waits for the main loop; it must not end
    // this wait at once, again and again.
    Host::KeysOnly keys(k.host);
    while (!k.host.KeyWaiting()) {
        GmtClock(k, false);
        if (k.shell.time != k.shell.shownTime) {
            ShowClock(k);
            k.shell.shownTime = k.shell.time;
            ParkCursor(k);
        }
        k.host.WaitEvent(1000 - k.host.Now().millisecond);
    }
    return UpperKey(ReadKeyCode(k.host, 'Q'));
}

void Redraw(Kav& k) {
    TextScreen& s = k.host.screen;
    JournalWindow(k);
    SetColour(k, 5, Layer::Bg);
    s.ClrScr();
    ShowPrompt(k, MenuText(k.journal.menuPage));
    JournalWindow(k);
    NormalColours(k);
    ShowLogList(k);
}

// Leaving: the log chosen becomes the active one. When the program has been asked to
// end, nothing is asked: the active log stays, so that shut-down stores it as Q does.
void Leave(Kav& k) {
    LogChoice choice;
    if (!k.host.StopRequested()) choice = ChooseLog(k, "to switch to");
    Catalogue& cat = k.db.cat;
    cat.inactiveLog = static_cast<int16_t>(!choice.found || choice.log == cat.activeLog ? 0 : choice.log);
    SaveCatalogue(k);
    RepaintScreen(k);
    ShowMenuLine(k);
    k.console.savedCol = k.journal.listCol;
    k.console.savedRow = k.journal.listRow;
    ListWindow(k);
    SwitchLogs(k);
    // Without any log there is nothing to switch to; the list shows the welcome text.
    if (LogsInUse(k) == 0) PaintList(k, true, true);
    InfoOn(k);
    if (k.config.port == 0) ClearReadoutCache(k);   // the demo readout is painted afresh
}

}  // namespace

void JournalMenu(Kav& k) {
    TextScreen& s = k.host.screen;
    if (s.WinTop() == 6 && s.WinBottom() == 24) SaveListCursor(k);
    k.journal.listCol = k.console.savedCol;
    k.journal.listRow = k.console.savedRow;
    InfoOff(k);
    StoreListPosition(k);
    CloseLogData(k);
    k.journal.menuPage = 1;

    for (;;) {
        Redraw(k);
        switch (JournalKey(k)) {
            case '/': k.journal.menuPage = k.journal.menuPage == 1 ? 2 : 1; break;
            case 'C': CreateLog(k, false); break;
            case 'R': RenameLog(k); break;
            case 'D': DeleteLog(k); break;
            case 'W': WriteEntries(k); break;
            case 'M': MoveEntries(k); break;
            case 'P': PrintLog(k); break;
            case 'I': ImportMenu(k); break;
            case 'E': ExportLog(k); break;
            case 'S':
            case 'Q':
                Leave(k);
                return;
            default: break;
        }
    }
}

}  // namespace kav
