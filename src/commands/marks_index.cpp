// The index side of deleting, undeleting, confirming and tagging.
#include <algorithm>

#include "commands/marks.h"
#include "kav.h"
#include "logdb/logdb.h"

namespace kav {

namespace {

int Count(Kav& k) { return std::clamp(k.db.activeCount, 0, kMaxRecords); }

void AddLive(Kav& k, int delta) {
    int log = k.db.cat.activeLog;
    SetLiveCount(k, log, std::max(0, LiveCount(k, log) + delta));
}

// Takes the record at p out of its place and puts it at the last position.
void MoveToEnd(Kav& k, int p) {
    int n = Count(k);
    int r = RecordAt(k, p);
    for (int i = p; i < n; ++i) SetRecordAt(k, i, RecordAt(k, i + 1));
    SetRecordAt(k, n, r);
}

}  // namespace

bool LogActive(Kav& k) { return k.db.cat.activeLog != 0 && k.db.loaded; }

bool DeleteAtPosition(Kav& k, int p) {
    if (!LogActive(k) || p < 1 || p > Count(k)) return false;
    int r = RecordAt(k, p);
    if (IsDeleted(k, r)) return false;
    SetDeleted(k, r, true);
    MoveToEnd(k, p);
    AddLive(k, -1);
    return true;
}

int DeleteMarkedRecords(Kav& k) {
    if (!LogActive(k)) return 0;
    int deleted = 0;
    // Downward: every record moved to the end has been passed already.
    for (int i = Count(k); i >= 1; --i) {
        int r = RecordAt(k, i);
        if (IsMarked(k, r) && !IsDeleted(k, r)) {
            SetDeleted(k, r, true);
            MoveToEnd(k, i);
            AddLive(k, -1);
            ++deleted;
        }
    }
    return deleted;
}

bool UndeleteAt(Kav& k, int p) {
    if (!LogActive(k)) return false;
    int q = Count(k);
    while (q > 1 && !IsDeleted(k, RecordAt(k, q))) --q;
    int r = RecordAt(k, q);
    if (q < 1 || r < 1 || !IsDeleted(k, r)) return false;
    // The deleted records stand behind the live ones; a place behind the one found would
    // take the record past others, so it comes back at the found place at the latest.
    p = std::clamp(p, 1, q);
    SetDeleted(k, r, false);
    for (int i = q; i > p; --i) SetRecordAt(k, i, RecordAt(k, i - 1));
    SetRecordAt(k, p, r);
    AddLive(k, +1);
    return true;
}

ConfirmedTimes ConfirmTimes(int now, int start, int end) {
    ConfirmedTimes c;
    if (now >= start && now <= end) return c;
    int a = start - now;
    if (a < 0) a += 2400;
    int b = now - end;
    if (b < 0) b += 2400;
    c.newStart = a < b && a < 1200;
    c.newEnd = b < a && b < 1200;
    return c;
}

void ClearAllIdTags(Kav& k) {
    for (int p = 1; p <= Count(k); ++p) SetIdTag(k, RecordAt(k, p), false);
}

void MarkTaggedRecords(Kav& k) {
    for (int p = 1; p <= Count(k); ++p) {
        int r = RecordAt(k, p);
        if (IdTag(k, r)) SetMarked(k, r, true);
    }
}

}  // namespace kav
