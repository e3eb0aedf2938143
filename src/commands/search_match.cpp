// The condition test of the search and marking every match.
#include <cstdio>

#include "commands/entry_block.h"
#include "commands/search.h"
#include "commands/sort.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"

namespace kav {

namespace {

struct FieldInfo {
    char letter;
    const char* name;
};
// The order must follow the enumerators of SearchField, because a field's value is used as the
// index here and an index is cast back to a field.
constexpr FieldInfo kFields[] = {{'D', "DATE"}, {'T', "TIME"},     {'F', "FREQUENCY"}, {'I', "ID"},
                                 {'L', "LOCATION"}, {'C', "COMMENT"}, {'M', "MODE"}};

// A value past the end of the table falls back to entry 3, ID, which is also the field a new
// SearchCondition starts with.
const FieldInfo& Info(SearchField f) {
    size_t i = static_cast<size_t>(f);
    return kFields[i < std::size(kFields) ? i : 3];
}

// The empty test is needed because find would locate an empty text in every string, and such a
// condition would then match every entry.
bool Contains(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

char SearchFieldLetter(SearchField f) { return Info(f).letter; }
const char* SearchFieldName(SearchField f) { return Info(f).name; }

// Only capital letters are known; for any other letter f keeps the value it had.
bool SearchFieldFromLetter(char letter, SearchField& f) {
    for (size_t i = 0; i < std::size(kFields); ++i) {
        if (kFields[i].letter == letter) {
            f = static_cast<SearchField>(i);
            return true;
        }
    }
    return false;
}

std::string SearchFieldText(const LogEntry& e, SearchField f) {
    switch (f) {
        case SearchField::Date: return UpperText(e.date);
        case SearchField::Time: return UpperText(e.start);   // the end time is not searched
        // Eight columns with one decimal: 9580 becomes "  9580.0", so "9580", "580.0" and "80" are
        // all found in it.
        case SearchField::Frequency: return FrequencyKeyText(e.frequency);
        case SearchField::Id: return UpperText(e.stationId);
        case SearchField::Location: return UpperText(e.location);
        case SearchField::Comment: return UpperText(e.comment);
        // Upper-casing matters for "ECSSu" and "ECSSl", since the condition texts are upper case.
        case SearchField::Mode: return UpperText(ModeKeyText(e.mode));
    }
    return {};
}

// With conditions A and B or C, the first round tests A and B, and C is tested only if that group
// failed. An empty list skips the loop and gives false.
bool EntryMatches(const SearchState& s, const LogEntry& e) {
    const auto& c = s.conditions;
    size_t k = 0;
    bool matched = false;
    while (!matched && k < c.size()) {
        bool group = true;
        bool ended = false;
        // The loop runs to the group's end even after a failure, so that k stands on the first
        // condition of the next group.
        do {
            // Once the group has failed its remaining conditions need no test.
            if (group && !Contains(SearchFieldText(e, c[k].field), c[k].text)) group = false;
            ended = c[k].orAfter;
            ++k;
        } while (!ended && k < c.size());
        matched = group;
    }
    return matched;
}

bool EntryMatches(Kav& k, const LogEntry& e) { return EntryMatches(k.cmd.search, e); }

std::string ConditionDisplayText(const SearchCondition& c) {
    return "\"" + c.text + "\" in <" + SearchFieldName(c.field) + ">";
}

void MarkMatchingRecords(Kav& k, const std::function<void()>& progress) {
    const int n = k.db.cat.activeLog != 0 && k.db.loaded ? k.db.activeCount : 0;
    EntryBlock block(k, n);
    for (int p = 1; p <= n; ++p) {
        // p is a list position and r the record standing there; the deleted test, the entry read
        // and the mark all go by r.
        int r = RecordAt(k, p);
        if (IsDeleted(k, r)) continue;
        if (EntryMatches(k, block.Get(r))) SetMarked(k, r, true);
        if (progress) progress();
    }
}

void ClearSearch(Kav& k) { k.cmd.search = SearchState{}; }

}  // namespace kav
