// Helpers shared by the journal's commands: its text window, the questions on its first
// row, the one-line field editor, and the rules for the names of import and export files.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "logdb/records.h"

namespace kav {

struct Kav;

namespace journal {

// The journal's text window: rows 1 to 24, or rows 1 to 10 while no log exists, so that
// the welcome text below stays readable.
void JournalWindow(Kav& k);
void NormalColours(Kav& k);

// Clears row 1 of the current window and writes text there.
void WriteRow1(Kav& k, std::string_view text);
void ClearRow1(Kav& k);
// Clears row 1, writes text, waits for a key, clears row 1 again. Returns the key,
// upper-cased.
uint8_t TellRow1(Kav& k, std::string_view text);

// The field editor on row 1 of the current window with its "[" at column; text comes
// back padded with blanks to width.
void EditRow1Field(Kav& k, int column, int width, std::string& text);

// Opening another log's data file loads that log's scan statistics header in place of
// the active log's, which would be stored over the active log's own when it is left. This
// puts the active log's header back when it goes out of scope, unless dismissed.
class KeepScanHeader {
public:
    explicit KeepScanHeader(Kav& k);
    ~KeepScanHeader();
    KeepScanHeader(const KeepScanHeader&) = delete;
    KeepScanHeader& operator=(const KeepScanHeader&) = delete;
    void Dismiss() { kept_ = false; }

private:
    Kav& k_;
    ScanHeader header_;
    bool kept_ = true;
};

// Dots of progress: one per item, the screen shown now and then.
void ProgressDot(Kav& k, int count);

// File names typed for an import or an export, as the listener expects them on this
// system: the name part in capitals (as the program always took it), the folder part as
// typed, trailing blanks dropped, the extension (".log") added when the name holds no
// ".". The typed form follows when it differs (a file whose name has small letters).
std::vector<std::string> ImportExportNames(std::string_view typed, std::string_view extension = ".log");

}  // namespace journal
}  // namespace kav
