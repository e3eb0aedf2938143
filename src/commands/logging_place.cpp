// Finding a record for a new entry and its place in the index.
#include <algorithm>

#include "commands/logging.h"
#include "kav.h"
#include "logdb/logdb.h"

namespace kav {

NewPlace PlaceNewRecord(Kav& k, int p) {
    LogdbState& db = k.db;
    const int log = db.cat.activeLog;
    if (log < 1 || log > kMaxLogs || !db.loaded) return {};
    int n = std::clamp(db.activeCount, 0, kMaxRecords);
    int i = 1;
    while (i < n && !IsDeleted(k, RecordAt(k, i))) ++i;
    if (n == 0 || !IsDeleted(k, RecordAt(k, i))) {
        // The index has 7000 slots: a full log takes no more.
        if (n >= kMaxRecords) return {};
        ++n;
        i = n;
        db.activeCount = n;
        SetRecordAt(k, i, n);
        db.cat.logs[log - 1].count = static_cast<int16_t>(n);
        SaveCatalogue(k);
    }
    int r = RecordAt(k, i);
    p = std::clamp(p, 1, i);
    for (int q = i; q > p; --q) SetRecordAt(k, q, RecordAt(k, q - 1));
    SetRecordAt(k, p, r);
    SetDeleted(k, r, false);
    SetMarked(k, r, false);
    return {r, p};
}

bool LogHasRoom(Kav& k) {
    const int n = std::clamp(k.db.activeCount, 0, kMaxRecords);
    if (n < kMaxRecords) return true;
    for (int p = 1; p <= n; ++p)
        if (IsDeleted(k, RecordAt(k, p))) return true;
    return false;
}

}  // namespace kav
