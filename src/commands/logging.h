// Putting a new entry into the active log at the cursor line: the receiver's current
// setting (L, and the channel upload without the editor) or the entry carried from the
// other log (W).
#pragma once
#include <string_view>

namespace kav {

struct Kav;

// The text shown when a log has no room for another record.
constexpr std::string_view kLogFullText = "Log is full (7000 entries)";

// Finds a record for a new entry and places it at list position p (1 when p < 1): the
// first deleted record of the index is reused, else a record is appended (the record
// count grows and the catalogue is written). The records from p on move down one; the
// record's deleted flag and mark are cleared. Gives record 0 when the log already holds
// 7000 records and none is deleted (nothing changed).
struct NewPlace {
    int record = 0;
    int position = 0;
};
NewPlace PlaceNewRecord(Kav& k, int p);
// Whether one more entry fits: fewer than 7000 records, or a deleted one to reuse.
bool LogHasRoom(Kav& k);

// Logs the receiver's current setting as a new entry at the cursor line; with the
// editor flag the entry editor opens on it. Returns the record used, 0 when nothing was
// logged (no active log, or the log is full: then the listener is told so).
int LogNewEntry(Kav& k, bool openEditor);
void LogCommand(Kav& k);          // L
// Inserts a copy of the entry carried from the other log at the cursor line.
void WriteCarriedEntry(Kav& k);   // W

}  // namespace kav
