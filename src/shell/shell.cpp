#include "shell/shell.h"

#include <algorithm>
#include <array>
#include <new>

#include "commands/channels.h"
#include "commands/help.h"
#include "commands/logging.h"
#include "commands/marks.h"
#include "commands/search.h"
#include "commands/sort.h"
#include "commands/menus.h"
#include "commands/search.h"
#include "console/console.h"
#include "graphics/graphics.h"
#include "journal/journal.h"
#include "logdb/change.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "screen/screen.h"
#include "graphics/graphics.h"
#include "kav.h"
#include "receiver/overall_settings.h"
#include "scan/scan.h"
#include "receiver/receiver.h"
#include "screen/screen.h"
#include "shell/config.h"
#include "shell/keys.h"

namespace kav {

namespace {

// The key dispatch table. A row whose command is null belongs to a part of the program
// that this build does not have yet: the key is taken and nothing happens.
const CommandRow kCommands[] = {
    {key::CtrlA, SearchAgain, Avail::Any},          // search again
    {key::CtrlC, MarkTagged, Avail::Any},          // mark tagged entries
    {key::CtrlD, DeleteMarked, Avail::Any},          // delete marked entries
    {key::Tab, NextColumn, Avail::Any},            // next column
    {key::CtrlJ, JackKey, Avail::ReceiverSettings},       // receiver O setting
    {key::CtrlL, UnmarkLine, Avail::Any},          // unmark line
    {key::Enter, MarkLine, Avail::Any},          // mark line
    {key::CtrlN, NapKey, Avail::ReceiverSettings},       // receiver T setting
    {key::CtrlP, ToggleIdTag, Avail::Any},          // toggle ID tag
    {key::CtrlR, UnmarkRange, Avail::Any},          // unmark range
    {key::CtrlS, SearchCommand, Avail::Any},          // search
    {key::CtrlT, AdjustScanControl, Avail::Any},          // threshold / time delay
    {22, UploadChannels, Avail::Any},      // Alt-U, Ctrl-V: read memory channels
    {23, ToggleIdTag, Avail::Any},                  // Alt-I, Ctrl-W: toggle ID tag
    {25, PreviousPage, Avail::Any},                  // Alt-P, Ctrl-Y: previous page
    {30, ToggleAgc, Avail::Any},                  // Alt-A: AGC fast/slow
    {'!', ToggleEcss, Avail::Any},                 // ECSS / AM switch
    {'%', ClearIdTags, Avail::Any},                 // Alt-K: clear ID tags
    {'&', ReturnToLastSetting, Avail::Any},                 // Alt-L: last setting
    {'*', GoToReceiverFrequency, Avail::Any},                 // list to receiver frequency
    {'8', GoToReceiverFrequency, Avail::Any},
    {'+', StepUp, Avail::Any},                 // step up
    {'=', StepUp, Avail::Any},
    {',', PreviousMode, Avail::Any},                 // previous mode
    {'<', PreviousMode, Avail::Any},
    {'-', StepDown, Avail::Any},                 // step down (also Alt-X)
    {'.', NextMode, Avail::Any},                 // next mode
    {'>', NextMode, Avail::Any},
    {'/', NextMenu, Avail::Any},                // next menu line
    {'0', SwitchRadiosKey, Avail::SecondReceiver},                 // Alt-B: switch radios
    {'2', CopySettingsKey, Avail::SecondReceiver},                 // Alt-M: copy setting to the other radio
    {'5', TuneToCursorEntry, Avail::Any},                 // tune to the entry
    {'T', TuneToCursorEntry, Avail::Any},
    {'@', nullptr, Avail::Any},                 // nothing at all
    {'A', SwitchLogs, Avail::Any},              // switch logs
    {'C', ConfirmEntry, Avail::Any},                 // confirm
    {'D', DeleteEntry, Avail::Any},                 // delete
    {'E', EditEntry, Avail::Any},               // edit
    {'F', EnterFrequency, Avail::Any},                 // enter frequency
    {'G', GraphicsMenu, Avail::Graphics},         // graphics
    {'H', HelpFacility, Avail::Any},            // help
    {'I', SelectStepMode, Avail::Any},                 // +/- mode
    {'J', JournalMenu, Avail::Any},             // journal
    {'K', ToggleKiwa, Avail::Kiwa},             // KIWA ECSS
    {'L', LogCommand, Avail::Any},                 // log receiver setting
    {'M', MarkRange, Avail::Any},                 // mark range
    {'N', UndeleteEntry, Avail::Any},                 // undelete
    {'O', OverallSettingsMenu, Avail::Any},                 // overall settings
    {'P', NextPage, Avail::Any},                 // next page
    {'R', ToggleSMeterDisplay, Avail::Any},                 // S-meter display
    {'S', SortCommand, Avail::Any},                 // sort
    {'U', UnmarkAll, Avail::Any},                 // unmark all
    {'V', WriteMarkedToChannels, Avail::Any},                 // marked to memory channels
    {'W', WriteCarriedEntry, Avail::Any},                 // write carried entry
    {'X', ToggleMarkedView, Avail::Any},                 // marked view
    {'Z', ExchangeFilters, Avail::Any},                 // alternate filter
    {'[', PreviousBandwidth, Avail::Any},                 // previous bandwidth
    {'\\', AdjustPbs, Avail::BwcPbs},             // PBS
    {']', NextBandwidth, Avail::Any},                 // next bandwidth
    {'|', AdjustBwc, Avail::BwcPbs},              // BWC
    {key::AltMinus, FineTuneDown, Avail::Any},       // frequency -0.05 kHz
    {key::AltEquals, FineTuneUp, Avail::Any},      // frequency +0.05 kHz
    {key::Up, CursorUp, Avail::Any},
    {key::Down, CursorDown, Avail::Any},
    {key::Right, CursorRight, Avail::Any},
    {key::Left, CursorLeft, Avail::Any},
    {key::PgUp, PageUp, Avail::Any},
    {key::PgDn, PageDown, Avail::Any},
    {key::Home, FirstEntry, Avail::Any},
    {key::End, LastEntry, Avail::Any},
    {key::ShiftTab, PreviousColumn, Avail::Any},
    {key::CtrlPgUp, TenPagesUp, Avail::Any},
    {key::CtrlPgDn, TenPagesDown, Avail::Any},
    {key::AltD, ToggleDecimalDisplay, Avail::Any},           // decimal readout
    {key::Fn(1), SetModeKey<0>, Avail::Any},          // modes RTTY .. FAX
    {key::Fn(2), SetModeKey<1>, Avail::Any},
    {key::Fn(3), SetModeKey<2>, Avail::Any},
    {key::Fn(4), SetModeKey<3>, Avail::Any},
    {key::Fn(5), SetModeKey<4>, Avail::Any},
    {key::Fn(6), SetModeKey<5>, Avail::Any},
    {key::Fn(7), SetModeKey<6>, Avail::Any},
    {key::Fn(8), SetModeKey<7>, Avail::Ecss},       // ECSSu
    {key::Fn(9), SetModeKey<8>, Avail::Ecss},       // ECSSl
    {key::CtrlFn(1), SetBandwidthKey<0>, Avail::Any},      // bandwidths NARR .. AUX
    {key::CtrlFn(2), SetBandwidthKey<1>, Avail::Any},
    {key::CtrlFn(3), SetBandwidthKey<2>, Avail::Any},
    {key::CtrlFn(4), SetBandwidthKey<3>, Avail::Any},
};

const std::array<const CommandRow*, 256> kByCode = [] {
    std::array<const CommandRow*, 256> t{};
    for (const auto& row : kCommands) t[row.code] = &row;
    return t;
}();

bool Available(const Kav& k, Avail a) {
    const ReceiverTraits& t = *k.link.traits;
    switch (a) {
        case Avail::Any: return true;
        case Avail::ReceiverSettings: return t.receiverSettings;
        case Avail::BwcPbs: return t.bwcPbs;
        case Avail::Ecss: return t.highestMode >= 8;
        case Avail::Graphics: return t.graphics;
        case Avail::Kiwa: return t.kiwaUnit && k.config.kiwa;
        case Avail::SecondReceiver: return t.secondReceiver;
    }
    return false;
}

// Milliseconds until the PC clock reaches its next second: the longest the loop may
// sleep without letting the clock display fall behind.
int MsToNextSecond(Kav& k) {
    DateTime now = k.host.Now();
    return 1000 - now.millisecond;
}

void DispatchTypedKeys(Kav& k) {
    do {
        uint8_t code = UpperKey(ReadKeyCode(k.host));
        if (code == key::Stop) {   // asked to end: shut down as Q does
            k.shell.quit = true;
            return;
        }
        k.shell.currentKey = code;
        DispatchKey(k, code);
        k.shell.lastKey = code;
        if (code == 'Q') {
            k.shell.quit = true;
            return;
        }
    } while (k.host.KeyWaiting());
}

void ClosingText(Kav& k) {
    auto& s = k.host.screen;
    s.FullWindow();
    s.TextBackground(0);
    s.TextColor(7);
    s.ClrScr();
    s.GotoXY(1, 8);
    s.WriteLn("Thank you for using KAV. Comments and suggestions are always welcome:");
    s.WriteLn();
    s.WriteLn("   the KAV developers");
    s.WriteLn("   see KAV.DOC in the data folder");
    s.WriteLn("   for where to send reports and ideas");
}

}  // namespace

const CommandRow* FindCommand(uint8_t code) { return kByCode[code]; }

void DispatchKey(Kav& k, uint8_t code) {
    if (code == '@') return;   // not even the report toggle
    const CommandRow* row = FindCommand(code);
    if (!row) {
        // Any key without a command (Q among them) makes the receiver send its status
        // again: a cheap way for the listener to refresh the readout.
        SendReportToggle(k);
        return;
    }
    if (!Available(k, row->avail)) return;
    if (row->run) row->run(k);
}

bool MemoryAvailable(long n) {
    // Linux overcommits, so the only honest test is the allocation itself.
    char* p = new (std::nothrow) char[static_cast<size_t>(n) + 4096];
    if (!p) return false;
    delete[] p;
    return true;
}

namespace {

bool Nrd535(const Kav& k) { return k.config.type == 535; }

// The receiver and the files the link needs, up to the memory check.
bool StartReceiverLayer(Kav& k) {
    k.link.versionLetter = '?';
    k.db.settings.sMeterDisplayOn = false;
    k.console.savedCol = 1;
    k.console.savedRow = 1;
    LoadReceiverState(k);
    LoadConfig(k, true);
    if (!OpenLink(k)) return false;
    k.shell.rememberedSecond = -1;
    k.shell.shownTime.clear();
    DrainAndGreet(k);
    if (!MemoryAvailable(98000)) {
        auto& s = k.host.screen;
        s.FullWindow();
        s.ClrScr();
        s.Write("Insufficient memory to continue - <Hit any key to halt>");
        ReadKeyCode(k.host);
        ClosePort(k);
        k.shell.fatalMessage = "Insufficient memory to continue";
        k.shell.exitCode = 1;
        return false;
    }
    if (Nrd535(k)) {
        ProbeVersion(k);
        NoteXSetting(k);
    }
    return !LinkFailed(k);
}

// The log database and the log screen.
void StartCommandLayer(Kav& k) {
    // What a crash left half done is finished or undone before any log is read.
    RecoverInterruptedChange(k);
    RemoveLeftTemporaries(k);
    LoadCatalogue(k);
    LoadLiveCounts(k);
    UnpackSettings(k);
    SetUpScreen(k);
    ConnectReceiverHooks(k);
    // The clock is read before the log is opened: a scan header made now starts its
    // history at the current GMT hour.
    GmtClock(k, true);
    ActivateLog(k, k.db.cat.activeLog);
    if (k.link.traits->graphics) InitGraphics(k);
    else ProbeNarrowFilter(k);
    RepaintScreen(k);
    ShowMenuLine(k);
    InitKiwaMode(k);
    ClearSearch(k);
    ResetBwcPbs(k);
    ClearReadoutCache(k);
    if (k.db.settings.autoTracking) {
        k.db.listTop = 1;
        k.link.lastPainted.frequency = 0;
    }
    PaintList(k, true, true);
    TakeReport(k, true);
    RememberLastSetting(k);
    FreeHistory(k);
}

// One pass of the main loop without keys: a receiver byte first, else the clock, else
// an idle step; then the demo readout. Returns false when nothing at all happened, so
// that the loop may sleep.
bool ServiceReceiverAndClock(Kav& k) {
    if (TakeReport(k, true)) return true;
    bool busy = false;
    GmtClock(k, false);
    if (k.shell.time != k.shell.shownTime) {
        ShowClock(k);
        k.shell.shownTime = k.shell.time;
        busy = true;
    } else if (!k.host.KeyWaiting() && IdlePollDelay(k) == 0) {
        PollReceiverIdle(k);
        busy = true;
    }
    if (k.config.port == 0) RefreshDemoReadout(k);
    ShowReceiverSilence(k);
    return busy;
}

}  // namespace

bool StartUp(Kav& k) {
    ChooseColours(k);
    if (!StartReceiverLayer(k)) return false;
    StartCommandLayer(k);
    k.shell.loaded = true;
    return true;
}

void MainLoop(Kav& k) {
    while (!k.shell.quit) {
        if (k.host.StopRequested()) break;
        bool busy = ServiceReceiverAndClock(k);
        if (k.shell.quit) break;
        if (k.host.KeyWaiting()) {
            DispatchTypedKeys(k);
            continue;
        }
        if (busy) continue;
        int wait = MsToNextSecond(k);
        wait = std::min(wait, IdlePollDelay(k));
        if (const int hold = IdleReplyHoldMs(k); hold > 0 && hold <= wait) {
            // The idle query's reply is read when the next query is due: keys still wake
            // the loop at once, the receiver's bytes wait the few milliseconds.
            Host::KeysOnly keys(k.host);
            k.host.WaitEvent(hold);
        } else {
            k.host.WaitEvent(wait);
        }
    }
}

void ShutDown(Kav& k) {
    k.db.saveFailed = false;
    k.host.BeginShutDown();
    // A stop unwound from inside the graphics leaves the window to close here.
    if (k.host.Graphics().IsOpen()) LeaveGraphicsMode(k);
    PackSettings(k);
    InfoOff(k);
    if (k.db.cat.activeLog != 0 && k.db.loaded) StoreListPosition(k);
    CloseLogData(k);
    SaveLiveCounts(k);
    SaveReceiverState(k);
    // A save given up at its report: a script or a service manager must see it.
    if (k.db.saveFailed) k.shell.exitCode = 1;
    ClosingText(k);
    k.host.Present();
    RestoreXSettingAtEnd(k);
    ClosePort(k);
}

int RunProgram(Kav& k) {
    try {
        if (!StartUp(k)) {
            ClosePort(k);
            return k.shell.exitCode;
        }
        MainLoop(k);
    } catch (const StopUnwind&) {
        // Some loop read on past a stop request; what it was doing is left as it stands.
    }
    if (!k.shell.loaded) {
        ClosePort(k);
        return k.shell.exitCode;
    }
    ShutDown(k);
    return k.shell.exitCode;
}

}  // namespace kav
