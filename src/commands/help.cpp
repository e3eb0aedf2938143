// The help text SUMMARY.CMD: its line format, the help sections shown page by page, and
// the whole text on the printer.
#include "commands/help.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "kav.h"
#include "platform/printer.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr int kPageLines = 23;
constexpr int kPrintedPageLines = 64;
constexpr int kTextColumns = 71;   // columns 2 to 72

std::string WithoutTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Lines tagged 1 describe the receiver's own settings (the NRD-535's), lines tagged 2 the
// KIWA MAP unit.
bool IsNrd535(Kav& k) { return k.link.traits->receiverSettings; }
bool IsKiwa525(Kav& k) { return k.link.traits->kiwaUnit && k.config.kiwa; }

bool Printed(Kav& k, const HelpLine& line) {
    switch (line.code) {
        case '3': return true;
        case '1': return IsNrd535(k);
        case '2': return IsKiwa525(k);
        case ' ': return line.text.find("reserved") == std::string::npos;
        default: return false;
    }
}

// The printer's failure on the prompt line: what the print command said, if anything,
// and the file error report below it.
void ReportPrinterFailure(Kav& k, int code, const Printer& p) {
    if (code == 0) return;
    if (!p.message.empty()) ShowPrompt(k, p.message.substr(0, kScreenCols - 1));
    ReportFileError(k, code, false, PrinterName(k.host.settings));
}

}  // namespace

HelpLine ParseHelpLine(std::string_view raw) {
    std::string line = ExpandTabs(raw);
    HelpLine h;
    if (line.empty()) return h;   // an empty line: shown as an empty line everywhere
    h.code = line[0];
    if (line.size() > 1) h.text = line.substr(1, kTextColumns);
    // Column 72 belongs to both the text and the tags.
    if (line.size() >= 72) h.tags = line.substr(71);
    return h;
}

bool HelpLineAvailable(Kav& k, const HelpLine& line) {
    switch (line.code) {
        case ' ':
        case '3': return true;
        case '1': return IsNrd535(k);
        case '2': return IsKiwa525(k);
        default: return false;
    }
}

bool InHelpSection(const HelpLine& line, std::string_view section) {
    if (line.tags.find('-') != std::string::npos) return false;
    return section == "ALL" || line.tags.find(section) != std::string::npos;
}

void ShowHelpSection(Kav& k, const std::string& section) {
    std::vector<std::string> raw;
    if (ReadProgramText(k, "SUMMARY.CMD", raw) != 0) return;
    std::vector<std::string> texts;
    for (const std::string& r : raw) {
        HelpLine h = ParseHelpLine(r);
        if (HelpLineAvailable(k, h) && InHelpSection(h, section)) texts.push_back(h.text);
    }

    TextScreen& s = k.host.screen;
    const size_t total = texts.size();
    size_t first = 0;   // section lines before this page
    for (;;) {
        ShowPrompt(k, "Help for " + section + " commands: PgUp, PgDn, Q(uit");
        s.Window(1, 2, kScreenCols, kScreenRows);
        s.ClrScr();
        const size_t onPage = std::min<size_t>(kPageLines, total - first);
        for (size_t i = 0; i < onPage; ++i) {
            s.GotoXY(1, static_cast<int>(i) + 2);
            s.Write("  " + texts[first + i]);
        }
        const bool more = first + onPage < total;
        for (;;) {
            uint8_t c = UpperKey(ReadKeyCode(k.host, 'Q'));
            if (c == 'Q') return;
            if (c == key::PgUp) {
                first = first >= kPageLines ? first - kPageLines : 0;
                break;
            }
            if (c == key::PgDn) {
                // On the last page PgDn shows the last page again.
                if (more) first += onPage;
                break;
            }
        }
    }
}

void PrintHelpFile(Kav& k) {
    std::vector<std::string> raw;
    if (ReadProgramText(k, "SUMMARY.CMD", raw) != 0) return;
    Printer p;
    if (int code = OpenPrinter(k.host.settings, p)) {
        ReportPrinterFailure(k, code, p);
        return;
    }
    int printed = 0;
    bool pageOpen = false;   // lines written since the last form feed
    for (const std::string& r : raw) {
        HelpLine h = ParseHelpLine(r);
        if (!Printed(k, h)) continue;
        PrinterLine(p, WithoutTrailingBlanks(h.text));
        pageOpen = true;
        if (++printed % kPrintedPageLines == 0) {
            PrinterLine(p, "\f");
            pageOpen = false;
        }
    }
    // The last page goes out; a page that a form feed has just ended is not ejected
    // a second time as an empty sheet.
    if (pageOpen) PrinterLine(p, "\f");
    ReportPrinterFailure(k, ClosePrinter(p), p);
}

}  // namespace kav
