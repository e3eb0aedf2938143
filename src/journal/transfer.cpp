// W and M on the journal's second page: the marked entries of the active log are copied
// into another log, as one block at the position the target showed at its top, reusing
// the target's deleted records first. M then deletes them from the active log, where
// undelete can still bring them back.
//
// The program keeps one set of in-memory tables, the active log's. While entries move,
// those tables hold the target; the source's tables are kept aside and put back at the
// end, so that the active log is what memory holds when the journal closes.
#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "kav.h"
#include "logdb/change.h"
#include "logdb/logdb.h"
#include "shell/shell.h"

namespace kav {

using namespace journal;

namespace {

// A copy of the active log's tables.
struct LogTables {
    LogIndex index;
    std::vector<TimeRecord> times;
    std::vector<double> frequencies;
    std::vector<uint8_t> marks;
    int count = 0;
};

LogTables TakeTables(Kav& k) {
    return {k.db.index, k.db.times, k.db.frequencies, k.db.marks, k.db.activeCount};
}

void PutTables(Kav& k, const LogTables& t) {
    k.db.index = t.index;
    k.db.times = t.times;
    k.db.frequencies = t.frequencies;
    k.db.marks = t.marks;
    k.db.activeCount = t.count;
}

int CountLive(const LogIndex& index, int n) {
    int live = n;
    for (int r = 1; r <= n; ++r)
        if (index.slots[r].deleted) --live;
    return live;
}

// The state of the insertion into the target, whose tables are the program's own.
struct Insertion {
    int position = 1;   // where the next entry goes in the target's list
    int scan = 1;       // the reuse scan over the target's positions
};

// Puts entry e into the target (tables in memory, data file k.db.data). False when the
// target has no room.
bool InsertEntry(Kav& k, int target, Insertion& at, const LogEntry& e) {
    LogdbState& db = k.db;
    int& n = db.activeCount;
    if (at.scan >= kMaxRecords) return false;
    while (at.scan < n && !IsDeleted(k, RecordAt(k, at.scan))) ++at.scan;
    bool reuse = at.scan <= n && IsDeleted(k, RecordAt(k, at.scan));
    if (!reuse) {
        if (n >= kMaxRecords) return false;   // the scan started in a full target
        ++n;
        at.scan = n;
        SetRecordAt(k, n, n);
    }
    // The block stays together and in front of every deleted record.
    at.position = std::clamp(at.position, 1, at.scan);
    int r = RecordAt(k, at.scan);
    for (int p = at.scan; p > at.position; --p) SetRecordAt(k, p, RecordAt(k, p - 1));
    SetRecordAt(k, at.position, r);

    SetDeleted(k, r, false);
    EntryTimeValues t = EntryTimes(e);
    SetTimes(k, r, t.start, t.end);
    SetIdTag(k, r, false);
    SetFrequency(k, r, e.frequency);
    WriteLogEntry(k, db.data, e, r);
    // A reused record must not show the scan history of the entry it held before.
    if (db.stats.IsOpen()) ClearEntryStatistics(k, r);
    db.cat.logs[target - 1].count = static_cast<int16_t>(n);
    ++at.position;
    return true;
}

// Live records first in their order, the deleted ones behind them.
void PackDeletedBehind(LogIndex& index, int n) {
    std::vector<int16_t> live, deleted;
    for (int p = 1; p <= n; ++p) {
        int16_t r = index.slots[p].position;
        bool gone = r < 1 || r > kMaxRecords || index.slots[r].deleted;
        (gone ? deleted : live).push_back(r);
    }
    int p = 1;
    for (int16_t r : live) index.slots[p++].position = r;
    for (int16_t r : deleted) index.slots[p++].position = r;
}

void TellCount(Kav& k, int count, const char* what) {
    if (count <= 0) return;
    char text[96];
    std::snprintf(text, sizeof text, "%d entries %s <SPACE> to continue:", count, what);
    TellRow1(k, text);
}

void TransferTo(Kav& k, std::string_view purpose, bool move) {
    int source = k.db.cat.activeLog;
    LogChoice choice = ChooseLog(k, purpose);
    if (!source || !choice.found || choice.log == source) return;
    TransferResult result = TransferMarked(k, source, choice.log, move);
    TellCount(k, result.notFitted, "did not fit");
    TellCount(k, result.unreadable, move ? "could not be read and were not moved" : "could not be read and were not written");
}

}  // namespace

TransferResult TransferMarked(Kav& k, int source, int target, bool move) {
    if (!MemoryAvailable(119000)) {
        TextScreen& s = k.host.screen;
        s.ClrScr();
        s.Write("Insufficent memory for operation");
        s.WriteLn();
        s.WriteLn();
        s.Write("Hit any key to cancel command");
        s.WriteLn();
        ReadKeyCode(k.host);
        return {};
    }
    LogdbState& db = k.db;
    if (!InUse(k, source) || !InUse(k, target) || source == target) return {};

    // Both logs and the catalogue change together, or (after a crash) not at all.
    FileChange change(k, move ? ChangeKind::Move : ChangeKind::Write);
    KeepScanHeader keepHeader(k);
    // The source's tables, read from its files with its data file open (a missing time
    // file is rebuilt from it).
    CloseLogData(k);
    if (OpenLogData(k, source) != 0) {
        CloseLogData(k);
        return {};
    }
    LogTables saved = TakeTables(k);
    if (!LoadLogIndex(k, source)) {
        CloseLogData(k);
        PutTables(k, saved);
        return {};
    }
    LogTables src = TakeTables(k);
    RecordFile sourceFile = db.data;
    db.data = RecordFile{};
    CloseLogData(k);   // the statistics file, when it was opened

    auto giveUp = [&] {
        CloseLogData(k);
        k.host.files.Close(sourceFile);
        PutTables(k, src);
        return TransferResult{};
    };
    if (OpenLogData(k, target) != 0) return giveUp();
    if (!LoadLogIndex(k, target)) return giveUp();

    Insertion at;
    at.position = std::max<int>(1, db.cat.logs[target - 1].position);
    TransferResult result;
    for (int i = 1; i <= src.count; ++i) {
        int r = src.index.slots[i].position;
        if (r < 1 || r > kMaxRecords || !src.marks[r] || src.index.slots[r].deleted) continue;
        bool read = false;
        LogEntry e = ReadLogEntry(k, sourceFile, r, read);
        if (!read) {
            // A record that cannot be read is neither copied as a blank stand-in nor
            // deleted from the source: it stays there, live and marked.
            ++result.unreadable;
            continue;
        }
        if (!InsertEntry(k, target, at, e)) {
            ++result.notFitted;   // a full target: with M the entry stays where it is
            continue;
        }
        if (move) {
            src.index.slots[r].deleted = 1;
            src.marks[r] = 0;
        }
    }
    if (move) {
        PackDeletedBehind(src.index, src.count);
        // What could not be moved stays marked, so that it can be seen and tried again.
        if (result.notFitted == 0 && result.unreadable == 0) std::fill(src.marks.begin(), src.marks.end(), 0);
    }
    CloseLogData(k);
    k.host.files.Close(sourceFile);

    // The target: its index and orderings, with every mark cleared.
    ClearMarks(k);
    SaveLogIndex(k, target);
    SetLiveCount(k, target, CountLive(db.index, db.activeCount));

    // The source is the active log again.
    PutTables(k, src);
    ResetRanges(k);
    db.cat.logs[source - 1].count = static_cast<int16_t>(src.count);
    SaveLogIndex(k, source);
    SetLiveCount(k, source, CountLive(db.index, db.activeCount));
    SaveCatalogue(k);
    return result;
}

void WriteEntries(Kav& k) { TransferTo(k, "to write to", false); }
void MoveEntries(Kav& k) { TransferTo(k, "to move to", true); }

}  // namespace kav
