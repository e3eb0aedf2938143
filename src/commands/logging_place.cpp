// Finding a record for a new entry and its place in the index.
#include <algorithm>

#include "commands/logging.h"
#include "kav.h"
#include "logdb/logdb.h"

namespace kav {

int PlaceNewRecord(Kav& k, int p) {
    LogdbState& db = k.db;
    const int log = db.cat.activeLog;
    if (log < 1 || log > kMaxLogs || !db.loaded) return 0;
    int n = std::clamp(db.activeCount, 0, kMaxRecords);
    int i = 1;
    while (i < n && !IsDeleted(k, RecordAt(k, i))) ++i;
    if (n == 0 || !IsDeleted(k, RecordAt(k, i))) {
        // The index has 7000 slots: a full log takes no more.
        if (n >= kMaxRecords) return 0;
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
    return r;
}

}  // namespace kav
