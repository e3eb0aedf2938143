// Searching the active log for entries whose fields contain given texts: and-groups of
// conditions joined by "or", then either the next matching entry below the cursor or
// marks on every matching entry.
#pragma once
#include <functional>
#include <string>

#include "commands/state.h"
#include "logdb/records.h"

namespace kav {

struct Kav;

// The field letter and the name the dialog shows ("DATE", "FREQUENCY", ...).
char SearchFieldLetter(SearchField f);
const char* SearchFieldName(SearchField f);
bool SearchFieldFromLetter(char letter, SearchField& f);

// The upper-case text of one field of an entry that a condition is tested against.
std::string SearchFieldText(const LogEntry& e, SearchField f);

// (c1 and c2 ...) or (ck ...) or ...: a condition's orAfter ends its group. A condition
// with an empty text is never satisfied; an empty list matches nothing.
bool EntryMatches(const SearchState& s, const LogEntry& e);
bool EntryMatches(Kav& k, const LogEntry& e);

// How one condition is shown under the dialog: "BBC" in <ID>.
std::string ConditionDisplayText(const SearchCondition& c);

// Marks every live record of the active log that matches (display filters do not apply;
// marks already set stay). progress is called once for each record read.
void MarkMatchingRecords(Kav& k, const std::function<void()>& progress = {});

// Empties the search state: class N, no conditions (program start).
void ClearSearch(Kav& k);

// Ctrl-S (again false: the dialog, then the search) and Ctrl-A (again true: the stored
// class and conditions).
void SearchLog(Kav& k, bool again);
void SearchCommand(Kav& k);   // Ctrl-S
void SearchAgain(Kav& k);     // Ctrl-A
// The next visible entry below the cursor that matches goes to the top of the list with
// the cursor on it; without a match the list starts at the last position reached.
void FindNext(Kav& k);
// Marks every matching live entry, whatever the display filters show.
void MarkAllMatches(Kav& k);

}  // namespace kav
