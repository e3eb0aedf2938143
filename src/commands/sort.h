// Sorting the list of the active log on two fields. Records never move in the data file:
// only the index (which record stands at which list position) is rewritten.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logdb/records.h"
#include "logdb/state.h"

namespace kav {

struct Kav;

// A key of at most 8 bytes, compared byte by byte by code; a key that is a prefix of
// another is the smaller. No case folding, no numbers. The bytes are kept packed
// big-endian in one word, so that one comparison of (word, length) is the byte order.
struct SortKey {
    uint64_t packed = 0;
    uint8_t len = 0;

    static SortKey Of(std::string_view text);
    static SortKey Deleted();              // the one character 255: after every live key
    std::string Text() const;
    friend bool operator<(const SortKey& a, const SortKey& b) {
        return a.packed != b.packed ? a.packed < b.packed : a.len < b.len;
    }
    friend bool operator==(const SortKey& a, const SortKey& b) {
        return a.packed == b.packed && a.len == b.len;
    }
    friend bool operator<=(const SortKey& a, const SortKey& b) { return !(b < a); }
    friend bool operator>(const SortKey& a, const SortKey& b) { return b < a; }
    friend bool operator>=(const SortKey& a, const SortKey& b) { return !(a < b); }
};

// The sort fields by letter: D date, T start time, F frequency, I station ID, L location,
// C comment, M mode.
bool IsSortField(char letter);
// F and T come from the in-memory orderings, the others from the entry.
bool KeyNeedsEntry(char letter);
// The key text of one field: T "0930" from 930, F "  9580.0", M " AM  " and so on.
std::string TimeKeyText(int start);
std::string FrequencyKeyText(double khz);
std::string ModeKeyText(int mode);
SortKey MakeSortKey(char letter, const LogEntry& e, const TimeRecord& t, double frequency);

// One key table: slots 1..7000 (slot 0 unused).
using SortKeys = std::vector<SortKey>;

// Sorts positions first .. first + count - 1 of keys and index together (an iterative
// quicksort with a median-of-three pivot, smaller part first). Equal keys come out in
// the order of their record numbers. progress is called once each time a part is
// finished (the "." of the screen); it may be empty.
void QuickSortKeys(SortKeys& keys, LogIndex& index, int first, int count,
                   const std::function<void()>& progress = {});

// The data steps of a sort, without the screen: the key tables are filled from records
// 1..n (reading the data file only when a letter needs it), the index starts from record
// order, the primary pass sorts all positions and the secondary pass each run of equal
// primary keys. onPhase is told 1 before the primary and 2 before the secondary pass.
void SortActiveIndex(Kav& k, char primary, char secondary, const std::function<void(int)>& onPhase,
                     const std::function<void()>& progress);

// The S command (automatic false) and the sort after a schedule import (automatic true:
// frequency, then start time, without asking). Rewrites and saves the index of the
// active log; the cursor goes to the first row of the list.
void SortLog(Kav& k, bool automatic);
void SortCommand(Kav& k);   // S

struct SortChoice {
    char primary = 'F';
    char secondary = 'T';
    bool go = true;
};
SortChoice ChooseSortKeys(Kav& k, bool automatic);

}  // namespace kav
