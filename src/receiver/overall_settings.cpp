// The overall settings screen (O). It lists the settings with their values, one row each,
// and acts on one letter at a time until Q. On an NRD-535 the list starts with four
// settings of the receiver itself, read back from it whenever it can tell them.
#include "receiver/overall_settings.h"

#include <cstdio>
#include <optional>

#include "commands/menus.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "scan/scan.h"
#include "screen/screen.h"
#include "shell/config.h"

namespace kav {

namespace {

constexpr int kLabelColumn = 10;
constexpr int kValueColumn = 40;
constexpr int kNotSet = 9999;

bool Nrd535(const Kav& k) { return k.link.currentType == 535; }

void Label(Kav& k, int row, const char* text) {
    TextScreen& s = k.host.screen;
    s.GotoXY(kLabelColumn, row);
    SetColour(k, 3, Layer::Fg);
    s.Write(text);
    s.Write(":");
}

void Value(Kav& k, int row, const std::string& text) {
    k.host.screen.GotoXY(kValueColumn, row);
    SetColour(k, 16, Layer::Fg);
    k.host.screen.Write(text);
}

void Setting(Kav& k, int row, const char* label, const std::string& value) {
    Label(k, row, label);
    Value(k, row, value);
}

const char* YesNo(bool on) { return on ? "Yes" : "No"; }

// The rows of the program's own settings start here.
int FirstProgramRow(const Kav& k) { return Nrd535(k) ? 13 : 5; }
int IncrementRow(const Kav& k) { return FirstProgramRow(k); }
int RadioDelayRow(const Kav& k) { return FirstProgramRow(k) + 6; }
constexpr int kBfoOffsetRow = 9;

void PaintReceiverSettings(Kav& k) {
    TextScreen& s = k.host.screen;
    s.GotoXY(1, 3);
    if (k.link.versionLetter == '?') {
        SetColour(k, 16, Layer::Fg);
        s.Write("Note: Radio settings cannot be read.  Values reflect last setting");
    } else {
        ReadReceiverSettings(k);
        s.GotoXY(1, 3);
        SetColour(k, 3, Layer::Fg);
        s.Write("ROM version: ");
        SetColour(k, 16, Layer::Fg);
        s.Write(k.link.versionLetter);
    }
    const Catalogue& c = k.db.cat;
    Setting(k, 5, "Tune rate (Hz)", TuneRateText(c.tuneRateIndex));
    Setting(k, 7, "Filter bypassed", YesNoSettingText(c.filterBypassed));
    Setting(k, kBfoOffsetRow, "bfO offset (Hz)", BfoOffsetText(c.bfoOffset));
    Setting(k, 11, "ssB display shift", YesNoSettingText(c.ssbDisplayShift));
}

void PaintSettings(Kav& k) {
    const bool nrd535 = Nrd535(k);
    if (nrd535) PaintReceiverSettings(k);
    const Catalogue& c = k.db.cat;
    const Settings& st = k.db.settings;
    int row = FirstProgramRow(k);
    auto next = [&](const char* label, const std::string& value) {
        Setting(k, row, label, value);
        row += 2;
    };
    next("Increment for \"+\" & \"-\" cmds", IncrementText(c.stepIncrement));
    next("Display mode", DisplayFilterText(st.displayFilter));
    next("Automatic Frequency Tracking", YesNo(st.autoTracking));
    next("Radio delay allowance", std::to_string(k.db.radioDelay));
    if (nrd535) {
        next("Measure scan statistics", YesNo(c.measureStatistics != 0));
        next("save Pbs/bwc values in db", SaveBwcPbsText(c.saveBwcPbsMode));
    }
    next("Log/confirm tags entry", c.logConfirmTags == 0 ? "No" : "Yes");
}

// Edits a value in place in its own row; none after Esc.
std::optional<std::string> EditValue(Kav& k, int row, int width, std::string text) {
    k.host.screen.FullWindow();
    if (!EditField(k, kValueColumn - 1, row - 1, width, true, text)) return std::nullopt;
    return text;
}

std::string Format(const char* fmt, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// ---- The receiver's own settings (NRD-535) ------------------------------------------

void NextTuneRate(Kav& k) {
    int16_t& index = k.db.cat.tuneRateIndex;
    RemoteOn(k);
    index = static_cast<int16_t>(index >= 0 && index < 2 ? index + 1 : 0);
    SetTuneRate(k, index);
    RemoteOff(k, 0);
}

void ToggleFilterBypass(Kav& k) {
    int16_t& bypassed = k.db.cat.filterBypassed;
    RemoteOn(k);
    bypassed = static_cast<int16_t>(bypassed == 1 ? 0 : 1);
    SetFilterBypass(k, bypassed == 0);
    RemoteOff(k, 0);
}

void ToggleSsbShift(Kav& k) {
    int16_t& shift = k.db.cat.ssbDisplayShift;
    RemoteOn(k);
    shift = static_cast<int16_t>(shift == 1 ? 0 : 1);
    SetSsbShift(k, shift == 0);
    RemoteOff(k, 0);
}

void EditBfoOffset(Kav& k) {
    auto text = EditValue(k, kBfoOffsetRow, 5, std::to_string(k.db.cat.bfoOffset));
    if (!text) return;
    auto hz = ParseWhole(*text);
    if (!hz || *hz < -5000 || *hz > 5000) return;   // out of range: nothing is sent
    k.db.cat.bfoOffset = static_cast<int16_t>(*hz);
    RemoteOn(k);
    SetBfoOffset(k, *hz);
    RemoteOff(k, 0);
}

// ---- The program's settings --------------------------------------------------------------

void EditIncrement(Kav& k) {
    auto text = EditValue(k, IncrementRow(k), 4, Format("%.1f", k.db.cat.stepIncrement));
    if (!text) return;
    // A text that is not a number keeps the increment the listener had.
    if (auto khz = ParseDecimal(*text)) k.db.cat.stepIncrement = *khz;
}

void EditRadioDelay(Kav& k) {
    char start[16];
    std::snprintf(start, sizeof start, "%3d", k.db.radioDelay);
    auto text = EditValue(k, RadioDelayRow(k), 4, start);
    if (!text) return;
    auto ms = ParseWhole(*text);
    if (!ms) return;
    const int delay = std::clamp(*ms, 0, 9999);
    k.db.radioDelay = delay;
    k.db.cat.radioDelay = static_cast<int16_t>(delay);
}

// D: the filter before the choice becomes the alternate one (Z exchanges them), and the
// list starts at the entry the cursor was on.
// Returns true when the list cursor went to the first row.
bool DisplayFilterMenu(Kav& k) {
    Settings& st = k.db.settings;
    const CursorEntry onCursor = EntryUnderCursor(k, false);
    st.alternateFilter = st.displayFilter >= 0 && st.displayFilter <= 2 ? st.displayFilter : 0;
    for (;;) {
        ShowPrompt(k, "Display entries: A(ll, H(ighlight active, O(nly active, Q(uit");
        const uint8_t c = UpperKey(ReadKeyCode(k.host, 'Q'));
        if (c == 'A') st.displayFilter = 0;
        else if (c == 'H') st.displayFilter = 1;
        else if (c == 'O') st.displayFilter = 2;
        else if (c != 'Q') continue;
        if (onCursor.found) k.db.listTop = onCursor.position;
        k.console.savedCol = 1;
        k.console.savedRow = 1;
        return true;
    }
}

// C: the station set-up asked anew, and the link opened again for the receiver it names.
// Returns false when the new port cannot be opened: the program ends.
bool ConfigureAgain(Kav& k) {
    TextScreen& s = k.host.screen;
    s.FullWindow();
    SetColour(k, 5, Layer::Bg);
    s.ClrScr();
    if (!LoadConfig(k, false)) return true;   // given up: the set-up and the link stay
    if (OpenLink(k)) return true;
    k.shell.quit = true;
    return false;
}

void Paint(Kav& k) {
    TextScreen& s = k.host.screen;
    s.FullWindow();
    SetColour(k, 5, Layer::Bg);
    SetColour(k, 16, Layer::Fg);
    s.ClrScr();
    if (!k.db.scan.present && k.db.cat.activeLog) LoadScanHeader(k, k.db.cat.activeLog);
    PaintSettings(k);
    ShowPrompt(k, Nrd535(k) ? "Overall: T, F, bf(O, ss(B, I, D(sp, A(ut, R(ad, P(bs, M(sr, S, L, C(fg, Q(uit"
                            : "Overall: I, D(sp, A(ut, R(ad, L, C(fg, Q(uit");
    s.FullWindow();
}

}  // namespace

std::string TuneRateText(int index) {
    switch (index) {
        case 0: return "1";
        case 1: return "10";
        case 2: return "100";
        default: return "???";
    }
}

std::string YesNoSettingText(int value) {
    return value == 0 ? "Yes" : value == 1 ? "No" : "???";
}

std::string BfoOffsetText(int hz) {
    return hz >= -5000 && hz <= 5000 ? std::to_string(hz) : "???";
}

std::string IncrementText(double khz) { return Format("%3.1f", khz); }

std::string DisplayFilterText(int filter) {
    switch (filter) {
        case 1: return "Highlight active stations";
        case 2: return "Only active stations displayed";
        default: return "All stations";   // other values act as 0
    }
}

std::string SaveBwcPbsText(int mode) {
    switch (mode) {
        case 0: return "Never";
        case 1: return "RTTY only when not nominal";
        case 2: return "Always except AM when not nominal";
        case 3: return "Always when not nominal";
        default: return "???";
    }
}

void OverallSettingsMenu(Kav& k) {
    SaveListCursor(k);
    InfoOff(k);
    bool cursorHome = false;
    for (;;) {
        Paint(k);
        const uint8_t c = UpperKey(ReadKeyCode(k.host, 'Q'));
        const bool nrd535 = Nrd535(k);
        if (c == 'Q') break;
        switch (c) {
            case 'T': if (nrd535) NextTuneRate(k); break;
            case 'F': if (nrd535) ToggleFilterBypass(k); break;
            case 'O': if (nrd535) EditBfoOffset(k); break;
            case 'B': if (nrd535) ToggleSsbShift(k); break;
            case 'I': EditIncrement(k); break;
            case 'D': cursorHome = DisplayFilterMenu(k) || cursorHome; break;
            case 'A': k.db.settings.autoTracking = !k.db.settings.autoTracking; break;
            case 'R': EditRadioDelay(k); break;
            case 'M': SetMeasureStatistics(k, k.db.cat.measureStatistics == 0); break;
            case 'P': {
                int16_t& mode = k.db.cat.saveBwcPbsMode;
                mode = static_cast<int16_t>(mode >= 0 && mode < 3 ? mode + 1 : 0);
                break;
            }
            case 'S': ScanStatisticsMenu(k); break;
            case 'L': k.db.cat.logConfirmTags = static_cast<int16_t>(k.db.cat.logConfirmTags == 0 ? 1 : 0); break;
            case 'C':
                if (!ConfigureAgain(k)) return;   // "Com port failure": the program ends
                break;
            default: break;
        }
        if (k.shell.quit) return;   // the link failed while a setting was sent
    }

    // The settings go to LOGLIST.DAT now rather than only at the end of the run.
    PackSettings(k);
    SaveCatalogue(k);

    RepaintScreen(k);
    ShowMenuLine(k);
    if (cursorHome) {
        k.console.savedCol = 1;
        k.console.savedRow = 1;
    }
    ListWindow(k);
    PaintList(k, k.db.listTop, true, true);
    ShowClock(k);
    ListWindow(k);
    if (k.link.currentPort == 0) k.link.lastPainted.frequency = 0;   // the readout repaints
    InfoOn(k);
}

}  // namespace kav
