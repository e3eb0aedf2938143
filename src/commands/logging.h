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
// record's deleted flag and mark are cleared. Returns the record number, or 0 when the
// log already holds 7000 records and none is deleted (nothing changed).
int PlaceNewRecord(Kav& k, int p);

}  // namespace kav
