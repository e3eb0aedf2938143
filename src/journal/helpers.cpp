// The journal's window, its first-row questions, its field editor and file names.
#include <algorithm>

#include "console/console.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "screen/screen.h"

namespace kav::journal {

void JournalWindow(Kav& k) {
    // With no log at all the list below shows the welcome text, which must stay
    // readable; as soon as a log exists the list of logs needs all its rows.
    bool anyLog = k.db.cat.activeLog != 0 || LogsInUse(k) > 0;
    k.host.screen.Window(1, 1, kScreenCols, anyLog ? 24 : 10);
}

void NormalColours(Kav& k) {
    SetColour(k, 3, Layer::Fg);
    SetColour(k, 5, Layer::Bg);
}

void ClearRow1(Kav& k) {
    TextScreen& s = k.host.screen;
    s.GotoXY(1, 1);
    s.ClrEol();
}

void WriteRow1(Kav& k, std::string_view text) {
    ClearRow1(k);
    k.host.screen.Write(text);
}

uint8_t TellRow1(Kav& k, std::string_view text) {
    WriteRow1(k, text);
    uint8_t c = UpperKey(ReadKeyCode(k.host, key::Esc));
    ClearRow1(k);
    return c;
}

void EditRow1Field(Kav& k, int column, int width, std::string& text) {
    EditEntryField(k, column, 0, width, false, text);
    text.resize(static_cast<size_t>(width), ' ');
    NormalColours(k);
}

KeepScanHeader::KeepScanHeader(Kav& k) : k_(k), header_(k.db.scan) {}

KeepScanHeader::~KeepScanHeader() {
    if (kept_) k_.db.scan = header_;
}

void ProgressDot(Kav& k, int count) {
    k.host.screen.Write('.');
    if (count % 128 == 0) k.host.Present();
}

std::vector<std::string> ImportExportNames(std::string_view typed, std::string_view extension) {
    std::string name(typed);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    size_t slash = name.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    bool hasDot = name.find('.', base) != std::string::npos;
    std::string suffix(hasDot ? "" : extension);
    std::vector<std::string> names;
    names.push_back(name.substr(0, base) + UpperText(name.substr(base)) + suffix);
    std::string asTyped = name + suffix;
    if (asTyped != names.front()) names.push_back(asTyped);
    return names;
}

}  // namespace kav::journal
