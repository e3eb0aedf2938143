// The journal's I command: the import menu and its four sources.
#include "console/console.h"
#include "journal/eibi_import.h"
#include "journal/journal.h"
#include "journal/schedule_import.h"
#include "kav.h"

namespace kav {

void ImportMenu(Kav& k) {
    for (;;) {
        ShowPrompt(k, "Import: A(scii, O(ld TRS format, N(ew TRS format, E(iBi schedule (CSV), Q(uit");
        k.host.screen.FullWindow();
        switch (UpperKey(ReadKeyCode(k.host, 'Q'))) {
            case 'A':
                ImportAsciiFile(k);
                return;
            case 'O':   // SWSKED.DBF, suggested log name "SWSKED"; then the menu again
                ImportScheduleDatabase(k, ScheduleFormat::Old);
                break;
            case 'N':   // SW_UPD.DBF, suggested log name "SW_UPD"; then the menu again
                ImportScheduleDatabase(k, ScheduleFormat::New);
                break;
            case 'E':   // an EiBi schedule file, suggested log name "EIBI"; then the menu again
                ImportEibiSchedule(k);
                break;
            case 'Q':
            case 'S':
                return;
            default:
                break;
        }
    }
}

}  // namespace kav
