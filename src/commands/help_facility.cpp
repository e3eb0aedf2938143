// The H command: the help facility's own screen, from which the sections of the help
// text are shown or the whole text is printed.
#include "commands/help.h"
#include "commands/menus.h"
#include "console/console.h"
#include "kav.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {

void HelpFacility(Kav& k) {
    TextScreen& s = k.host.screen;
    if (s.WinTop() == 6 && s.WinBottom() == 24) SaveListCursor(k);
    for (bool done = false; !done;) {
        s.Window(1, 2, kScreenCols, kScreenRows);
        SetColour(k, 5, Layer::Bg);
        SetColour(k, 3, Layer::Fg);
        s.ClrScr();
        s.GotoXY(1, 4);
        s.WriteLn("Type the letter for command.  For example, to learn more about commands for");
        s.WriteLn("controlling the radio, type \"r\".  Type \"q\" to leave the help facility.");
        ShowPrompt(k, "Help: A(ll cmds, R(adio cmds, D(atabase cmds, M(ark cmds, P(rint cmds, Q(uit");
        switch (UpperKey(ReadKeyCode(k.host, 'Q'))) {
            case 'A': ShowHelpSection(k, "ALL"); break;
            case 'R': ShowHelpSection(k, "RADIO"); break;
            case 'D': ShowHelpSection(k, "DB"); break;
            case 'M': ShowHelpSection(k, "MARK"); break;
            case 'P': PrintHelpFile(k); break;
            case 'Q': done = true; break;
            default: break;
        }
    }
    RepaintScreen(k);
    ShowMenuLine(k);
    ListWindow(k);
    // Without a receiver the readout is painted afresh from the settings.
    if (k.link.currentPort == 0) k.link.lastPainted.frequency = 0;
    PaintList(k, true, true);
    PaintBottomLine(k);
    ListWindow(k);
}

}  // namespace kav
