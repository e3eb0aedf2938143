// The sort keys, the quicksort that carries the index along with them, and the two
// passes of a sort of the active log.
#include "commands/sort.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "commands/entry_block.h"
#include "kav.h"
#include "logdb/logdb.h"

namespace kav {

SortKey SortKey::Of(std::string_view text) {
    SortKey k;
    k.len = static_cast<uint8_t>(std::min<size_t>(text.size(), 8));
    for (int i = 0; i < 8; ++i) {
        k.packed <<= 8;
        if (i < k.len) k.packed |= static_cast<uint8_t>(text[static_cast<size_t>(i)]);
    }
    return k;
}

SortKey SortKey::Deleted() { return Of(std::string_view("\xFF", 1)); }

std::string SortKey::Text() const {
    std::string s;
    for (int i = 0; i < len; ++i) s += static_cast<char>((packed >> (56 - 8 * i)) & 0xFF);
    return s;
}

bool IsSortField(char letter) { return letter != 0 && std::strchr("DTFILCM", letter) != nullptr; }

bool KeyNeedsEntry(char letter) { return letter != 'F' && letter != 'T'; }

std::string TimeKeyText(int start) {
    std::string s = std::to_string(start);
    if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
    return s;
}

std::string FrequencyKeyText(double khz) {
    // "%8.1f", without the cost of printf: a full log makes 7000 of these per sort.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, khz, std::chars_format::fixed, 1);
    if (ec != std::errc{}) return "";
    std::string s(buf, end);
    if (s.size() < 8) s.insert(0, 8 - s.size(), ' ');
    return s;
}

std::string ModeKeyText(int mode) {
    static const char* const names[] = {"RTTY ", " CW  ", "USB  ", "LSB  ", " AM  ",
                                        " FM  ", "FAX  ", "ECSSu", "ECSSl"};
    return mode >= 0 && mode < 9 ? names[mode] : "";
}

SortKey MakeSortKey(char letter, const LogEntry& e, const TimeRecord& t, double frequency) {
    switch (letter) {
        case 'D': return SortKey::Of(e.date);
        case 'T': return SortKey::Of(TimeKeyText(t.start));
        case 'F': return SortKey::Of(FrequencyKeyText(frequency));
        case 'I': return SortKey::Of(e.stationId);
        case 'L': return SortKey::Of(e.location);
        case 'C': return SortKey::Of(e.comment);
        case 'M': return SortKey::Of(ModeKeyText(e.mode));
        default: return SortKey{};
    }
}

void QuickSortKeys(SortKeys& key, LogIndex& index, int first, int count,
                   const std::function<void()>& progress) {
    auto exchange = [&](int a, int b) {
        std::swap(key[a], key[b]);
        std::swap(index.slots[a].position, index.slots[b].position);
    };
    // Equal keys are told apart by their record number, so the order is one and the same
    // however the entries stood, and no two elements compare equal.
    using Item = std::pair<SortKey, int>;
    auto item = [&](int p) { return Item{key[p], index.slots[p].position}; };
    auto less = [](const Item& a, const Item& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    };
    std::vector<std::pair<int, int>> stack;
    int lo = first, hi = first + count - 1;
    for (;;) {
        while (lo < hi) {
            // The median of the first, middle and last element as the pivot, moved to the
            // front: sorted, reversed and all-equal lists split evenly.
            const int mid = lo + (hi - lo) / 2;
            if (less(item(mid), item(lo))) exchange(mid, lo);
            if (less(item(hi), item(lo))) exchange(hi, lo);
            if (less(item(hi), item(mid))) exchange(hi, mid);
            exchange(lo, mid);
            const Item pivot = item(lo);
            int i = lo, j = hi + 1;
            do {
                do --j; while (less(pivot, item(j)));          // stops at lo at the latest
                do ++i; while (i != hi + 1 && less(item(i), pivot));
                if (j > i) exchange(i, j);
            } while (j > i);
            exchange(lo, j);
            // The larger part waits on the stack, so the stack stays about log2 n deep.
            if (j - lo < hi - j) {
                stack.emplace_back(j + 1, hi);
                hi = j - 1;
            } else {
                stack.emplace_back(lo, j - 1);
                lo = j + 1;
            }
        }
        if (progress) progress();
        if (stack.empty()) return;
        std::tie(lo, hi) = stack.back();
        stack.pop_back();
    }
}

void SortActiveIndex(Kav& k, char primary, char secondary, const std::function<void(int)>& onPhase,
                     const std::function<void()>& progress) {
    const int n = std::clamp(k.db.activeCount, 0, kMaxRecords);
    SortKeys first(kMaxRecords + 2), second(kMaxRecords + 2);
    const bool read = KeyNeedsEntry(primary) || KeyNeedsEntry(secondary);
    {
        EntryBlock block(k, read ? n : 0);
        LogEntry none;
        for (int i = 1; i <= n; ++i) {
            if (IsDeleted(k, i)) {
                first[i] = second[i] = SortKey::Deleted();
            } else {
                LogEntry e = read ? block.Get(i) : none;
                TimeRecord t = TimesOf(k, i);
                double f = FrequencyOf(k, i);
                first[i] = MakeSortKey(primary, e, t, f);
                second[i] = MakeSortKey(secondary, e, t, f);
            }
            SetRecordAt(k, i, i);
        }
    }
    if (onPhase) onPhase(1);
    QuickSortKeys(first, k.db.index, 1, n, progress);
    if (onPhase) onPhase(2);
    for (int p = 1; p <= n;) {
        int end = p;
        while (end + 1 <= n && first[end + 1] == first[p]) ++end;
        for (int q = p; q <= end; ++q) first[q] = second[RecordAt(k, q)];
        QuickSortKeys(first, k.db.index, p, end - p + 1, progress);
        p = end + 1;
    }
}

}  // namespace kav
