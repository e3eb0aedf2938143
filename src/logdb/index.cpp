// The index of the active log (which record stands at each list position, which record
// numbers are deleted), its companions (times with ID tags, frequencies, marks), their
// files RECnn/TIMEnn/FREQnn/MARKnn.DAT, and activating, leaving and switching logs.
#include <algorithm>

#include "console/console.h"
#include "kav.h"
#include "logdb/bytes.h"
#include "logdb/change.h"
#include "logdb/logdb.h"

namespace kav {

namespace {

bool ValidLog(int logNumber) { return logNumber >= 1 && logNumber <= kMaxLogs; }
bool ValidSlot(int i) { return i >= 1 && i <= kMaxRecords; }

// The files always hold at least one record: a log without entries keeps a placeholder.
int RecordsToWrite(int n) { return std::max(1, n); }

void ShowLine(Kav& k, std::string_view text) {
    k.host.screen.WriteLn(text);
    k.host.Present();
}

// Reads a whole table; a missing file is not an error here (missing = true).
int ReadOrMissing(Kav& k, const std::string& name, std::vector<uint8_t>& bytes, bool& missing) {
    missing = false;
    return RetryFileOp(k, [&] {
        int c = k.host.files.ReadAll(name, bytes);
        if (c == 2) { missing = true; bytes.clear(); return 0; }
        return c;
    });
}

void SaveIndexFile(Kav& k, int logNumber) {
    int n = RecordsToWrite(k.db.activeCount);
    std::vector<uint8_t> b(static_cast<size_t>(n) * kSlotSize);
    for (int i = 1; i <= n; ++i) {
        uint8_t* s = b.data() + (i - 1) * kSlotSize;
        PutI16(s, k.db.index.slots[i].position);
        s[2] = k.db.index.slots[i].deleted;
    }
    SaveTable(k, DataFileName("REC", logNumber), b.data(), b.size());
}

void SaveTimesAndFrequencies(Kav& k, int logNumber) {
    int n = RecordsToWrite(k.db.activeCount);
    std::vector<uint8_t> t(static_cast<size_t>(n) * kTimeSize);
    std::vector<uint8_t> f(static_cast<size_t>(n) * kFreqSize);
    for (int r = 1; r <= n; ++r) {
        const TimeRecord& tr = k.db.times[r];
        uint8_t* p = t.data() + (r - 1) * kTimeSize;
        PutI16(p, tr.start);
        PutI16(p + 2, tr.end);
        p[4] = tr.tag;
        PutReal6(f.data() + (r - 1) * kFreqSize, k.db.frequencies[r]);
    }
    SaveTable(k, DataFileName("TIME", logNumber), t.data(), t.size());
    SaveTable(k, DataFileName("FREQ", logNumber), f.data(), f.size());
}

void SaveMarkFile(Kav& k, int logNumber) {
    k.db.marks[0] = 0;
    SaveTable(k, DataFileName("MARK", logNumber), k.db.marks.data(), kMarkFileSize);
}

// Positions 1..n in record order, every record live.
void IdentityOrder(Kav& k, int n) {
    for (int i = 1; i <= n; ++i) k.db.index.slots[i] = {static_cast<int16_t>(i), 0};
}

void ShowPointerRepair(Kav& k) {
    ShowLine(k, "Attempting to correct pointer error");
    ShowLine(k, "file may need re-sorting");
    k.host.Delay(1000);
}

void RepairPointers(Kav& k, int n) {
    ShowPointerRepair(k);
    IdentityOrder(k, n);
}

// Rebuilds the times and frequencies of records 1..n from the data file and writes both
// files. ID tags are cleared.
void RebuildTimesAndFrequencies(Kav& k, int logNumber, int n) {
    ShowLine(k, "Automatic data conversion in progress - time/freq");
    std::vector<uint8_t> block(static_cast<size_t>(n) * kEntrySize);
    long done = 0;
    if (n > 0 && k.host.files.Seek(k.db.data, 0) == 0)
        k.host.files.Read(k.db.data, block.data(), n, &done);
    bool reported = false;
    for (int r = 1; r <= n; ++r) {
        LogEntry e;
        if (r <= done) {
            e = EntryFromBytes(block.data() + (r - 1) * kEntrySize);
        } else if (!reported) {
            e = ReadLogEntry(k, r);   // reports why the record cannot be read
            reported = true;
        } else {
            // One report is enough for a short data file; the others read as empty.
            e = LogEntry{};
        }
        EntryTimeValues t = EntryTimes(e);
        k.db.times[r] = {static_cast<int16_t>(t.start), static_cast<int16_t>(t.end), 0};
        k.db.frequencies[r] = e.frequency;
    }
    SaveTimesAndFrequencies(k, logNumber);
}

// The list position of the entry under the cursor, 0 when there is none.
int CursorPosition(Kav& k) {
    if (k.db.cursorPosition) return k.db.cursorPosition(k);
    int live = ActiveLiveCount(k);
    if (live <= 0) return 0;
    return std::clamp(k.db.listTop + k.console.savedRow - 1, 1, live);
}

bool AnyLogExists(Kav& k) {
    if (k.db.cat.logsInUse > 0) return true;
    for (int i = 1; i <= kMaxLogs; ++i)
        if (InUse(k, i)) return true;
    return false;
}

}  // namespace

// ---- Accessors ------------------------------------------------------------------------

int RecordAt(Kav& k, int position) { return ValidSlot(position) ? k.db.index.slots[position].position : 0; }

void SetRecordAt(Kav& k, int position, int recordNumber) {
    if (ValidSlot(position)) k.db.index.slots[position].position = static_cast<int16_t>(recordNumber);
}

bool IsDeleted(Kav& k, int recordNumber) {
    return !ValidSlot(recordNumber) || k.db.index.slots[recordNumber].deleted != 0;
}

void SetDeleted(Kav& k, int recordNumber, bool deleted) {
    if (ValidSlot(recordNumber)) k.db.index.slots[recordNumber].deleted = deleted ? 1 : 0;
}

bool IsMarked(Kav& k, int recordNumber) { return ValidSlot(recordNumber) && k.db.marks[recordNumber] != 0; }

void SetMarked(Kav& k, int recordNumber, bool marked) {
    if (ValidSlot(recordNumber)) k.db.marks[recordNumber] = marked ? 1 : 0;
}

TimeRecord TimesOf(Kav& k, int recordNumber) { return ValidSlot(recordNumber) ? k.db.times[recordNumber] : TimeRecord{}; }

void SetTimes(Kav& k, int recordNumber, int start, int end) {
    if (!ValidSlot(recordNumber)) return;
    k.db.times[recordNumber].start = static_cast<int16_t>(start);
    k.db.times[recordNumber].end = static_cast<int16_t>(end);
}

bool IdTag(Kav& k, int recordNumber) { return ValidSlot(recordNumber) && k.db.times[recordNumber].tag != 0; }

void SetIdTag(Kav& k, int recordNumber, bool tag) {
    if (ValidSlot(recordNumber)) k.db.times[recordNumber].tag = tag ? 1 : 0;
}

double FrequencyOf(Kav& k, int recordNumber) { return ValidSlot(recordNumber) ? k.db.frequencies[recordNumber] : 0.0; }

void SetFrequency(Kav& k, int recordNumber, double f) {
    if (ValidSlot(recordNumber)) k.db.frequencies[recordNumber] = f;
}

bool EntryIsActiveAt(Kav& k, int position) {
    int r = RecordAt(k, position);
    if (!ValidSlot(r)) return false;
    const TimeRecord& t = k.db.times[r];
    return EntryIsActive(t.start, t.end, GmtNow(k));
}

bool IndexIsPermutation(const LogIndex& index, int n) {
    if (n < 0 || n > kMaxRecords) return false;
    std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
    for (int p = 1; p <= n; ++p) {
        int r = index.slots[p].position;
        if (r < 1 || r > n || seen[r]) return false;
        seen[r] = true;
    }
    return true;
}

int ReadIndexSlots(const std::vector<uint8_t>& bytes, int count, int records, LogIndex& index) {
    int slots = static_cast<int>(std::min<size_t>(bytes.size() / kSlotSize, kMaxRecords));
    auto read = [&](int n) {
        for (int i = 1; i <= n; ++i) {
            const uint8_t* s = bytes.data() + (i - 1) * kSlotSize;
            index.slots[i] = {GetI16(s), s[2]};
        }
        return n;
    };
    int whole = std::min(slots, records);
    if (count < whole) {
        read(whole);
        if (IndexIsPermutation(index, whole)) return whole;
    }
    return read(std::clamp(count, 0, slots));
}

void ResetRanges(Kav& k) {
    k.db.markRange = RangeMemory{};
    k.db.unmarkRange = RangeMemory{};
}

void ClearMarks(Kav& k) {
    std::fill(k.db.marks.begin(), k.db.marks.end(), 0);
    ResetRanges(k);
}

// ---- Loading and saving ------------------------------------------------------------------

namespace {

// Records of the data file that the first `named` positions of the index leave out
// (a short RECnn.DAT, a count cut by a crash) become live entries behind the live ones, in
// record order: an entry still in the data file is never lost. The records the index
// names keep their places and flags. False when those positions are no valid index.
bool TakeUnnamedRecords(LogIndex& index, int named, int n) {
    std::vector<bool> seen(static_cast<size_t>(n) + 1, false);
    for (int p = 1; p <= named; ++p) {
        int r = index.slots[p].position;
        if (r < 1 || r > n || seen[r]) return false;
        seen[r] = true;
    }
    for (int r = named + 1; r <= n; ++r) index.slots[r].deleted = 0;
    int p = named;
    for (int r = 1; r <= n; ++r)
        if (!seen[r]) index.slots[++p].position = static_cast<int16_t>(r);
    return true;
}

// True when the live records stand in front of the deleted ones, as the list expects; else
// they are put there, keeping their order, so that every live record is visible again.
bool LiveInFront(LogIndex& index, int n) {
    bool sorted = true, deletedSeen = false;
    for (int p = 1; p <= n && sorted; ++p) {
        bool deleted = index.slots[index.slots[p].position].deleted != 0;
        if (!deleted && deletedSeen) sorted = false;
        deletedSeen = deletedSeen || deleted;
    }
    if (sorted) return true;
    std::vector<int16_t> live, deleted;
    for (int p = 1; p <= n; ++p) {
        int16_t r = index.slots[p].position;
        (index.slots[r].deleted ? deleted : live).push_back(r);
    }
    int p = 1;
    for (int16_t r : live) index.slots[p++].position = r;
    for (int16_t r : deleted) index.slots[p++].position = r;
    return false;
}

int CountLiveSlots(const LogIndex& index, int n) {
    int live = n;
    for (int r = 1; r <= n; ++r)
        if (index.slots[r].deleted) --live;
    return live;
}

// Reads RECnn.DAT into the index and settles n against the data file (open). False when
// the file could not be read and the user gave up.
bool LoadIndexFile(Kav& k, int logNumber, int& n) {
    LogdbState& db = k.db;
    std::vector<uint8_t> bytes;
    bool missing = false;
    if (ReadOrMissing(k, DataFileName("REC", logNumber), bytes, missing) != 0) return false;

    int records = static_cast<int>(std::min<long>(k.host.files.SizeInRecords(db.data), kMaxRecords));
    int named = 0;   // positions the index file gives
    int counted = 0;   // positions the catalogue's count gives
    bool repaired = false;
    if (missing) {
        // A log with entries whose index is gone is shown whole, in record order, rather
        // than cut to nothing; a new log gets its placeholder slot.
        n = std::max(n, records);
        if (n > 0) { IdentityOrder(k, n); repaired = true; }
    } else {
        counted = n;
        named = ReadIndexSlots(bytes, n, records, db.index);
        n = std::max(named, records);
    }
    for (int i = (missing ? n : named) + 1; i <= kMaxRecords; ++i) db.index.slots[i] = IndexSlot{};
    if (!missing) {
        bool whole = named == n;
        if (whole ? !IndexIsPermutation(db.index, n) : !TakeUnnamedRecords(db.index, named, n)) {
            RepairPointers(k, n);
            repaired = true;
        } else if (!whole || !LiveInFront(db.index, n) || named > counted) {
            if (!whole) LiveInFront(db.index, n);
            ShowPointerRepair(k);
            repaired = true;
        }
    }
    db.activeCount = n;
    int16_t& count = db.cat.logs[logNumber - 1].count;
    bool recounted = count != n;
    count = static_cast<int16_t>(n);
    if (missing || repaired) SaveIndexFile(k, logNumber);
    // A count that grew by the records taken back is on disk at once, so that they stay
    // when the program ends without leaving the log.
    if (repaired && recounted) SaveCatalogue(k);
    if (repaired) SetLiveCount(k, logNumber, CountLiveSlots(db.index, n));
    return true;
}

void LoadMarkFile(Kav& k, int logNumber) {
    LogdbState& db = k.db;
    ResetRanges(k);
    std::vector<uint8_t> bytes;
    bool missing = false;
    std::string name = DataFileName("MARK", logNumber);
    std::fill(db.marks.begin(), db.marks.end(), 0);
    if (ReadOrMissing(k, name, bytes, missing) != 0) return;
    if (missing) {
        ClearMarks(k);
        SaveMarkFile(k, logNumber);
        return;
    }
    size_t n = std::min(bytes.size(), static_cast<size_t>(kMarkFileSize));
    std::copy_n(bytes.begin(), n, db.marks.begin());
    if (n < static_cast<size_t>(kMarkFileSize)) ReportFileError(k, 100, false);
}

void LoadTimesAndFrequencies(Kav& k, int logNumber, int n) {
    LogdbState& db = k.db;
    std::fill(db.times.begin(), db.times.end(), TimeRecord{});
    std::fill(db.frequencies.begin(), db.frequencies.end(), 0.0);
    std::vector<uint8_t> t, f;
    bool tMissing = false, fMissing = false;
    int tc = ReadOrMissing(k, DataFileName("TIME", logNumber), t, tMissing);
    int fc = ReadOrMissing(k, DataFileName("FREQ", logNumber), f, fMissing);
    if (tc != 0 || fc != 0) return;   // the user gave up; nothing is rebuilt over them
    bool shortFile = t.size() / kTimeSize < static_cast<size_t>(n) ||
                     f.size() / kFreqSize < static_cast<size_t>(n);
    if (tMissing || fMissing || shortFile) {
        RebuildTimesAndFrequencies(k, logNumber, n);
        return;
    }
    for (int r = 1; r <= n; ++r) {
        const uint8_t* p = t.data() + (r - 1) * kTimeSize;
        db.times[r] = {GetI16(p), GetI16(p + 2), p[4]};
        db.frequencies[r] = DecodeReal6(f.data() + (r - 1) * kFreqSize);
    }
}

}  // namespace

bool LoadLogIndex(Kav& k, int logNumber) {
    if (!ValidLog(logNumber)) return false;
    int n = std::clamp<int>(RecordCount(k, logNumber), 0, kMaxRecords);
    // Without its index the log cannot be shown; every file is then kept as it is.
    if (!LoadIndexFile(k, logNumber, n)) return false;
    LoadMarkFile(k, logNumber);
    LoadTimesAndFrequencies(k, logNumber, n);
    return true;
}

void SaveLogIndex(Kav& k, int logNumber) {
    if (!ValidLog(logNumber)) return;
    FileChange change(k, ChangeKind::Index);   // the index and its orderings agree after a crash
    SaveIndexFile(k, logNumber);
    SaveOrderings(k, logNumber);
}

void SaveOrderings(Kav& k, int logNumber) {
    if (!ValidLog(logNumber)) return;
    SaveMarkFile(k, logNumber);
    SaveTimesAndFrequencies(k, logNumber);
}

void UpdateEntryOrderings(Kav& k, const LogEntry& entry, int position) {
    int r = RecordAt(k, position);
    if (!ValidSlot(r)) return;
    EntryTimeValues t = EntryTimes(entry);
    SetTimes(k, r, t.start, t.end);
    SetFrequency(k, r, entry.frequency);
    int log = k.db.cat.activeLog;
    if (ValidLog(log) && (k.db.stats.IsOpen() || k.host.files.Exists(DataFileName("STAT", log))))
        ClearEntryStatistics(k, r);
}

// ---- Activating, leaving and switching logs ---------------------------------------------

bool ActivateLog(Kav& k, int logNumber) {
    LogdbState& db = k.db;
    db.scan.present = 0;
    db.loaded = false;
    CloseLogData(k);
    if (!ValidLog(logNumber)) {
        db.cat.activeLog = 0;
        db.activeCount = 0;
        db.listTop = 1;
        return logNumber == 0;
    }
    db.cat.activeLog = static_cast<uint8_t>(logNumber);
    bool ok = OpenLogData(k, logNumber) == 0 && LoadLogIndex(k, logNumber);
    if (!ok) {
        // The log cannot be opened: carry on without an active log rather than let the
        // commands work on a log that is not there.
        CloseLogData(k);
        db.cat.activeLog = 0;
        db.activeCount = 0;
        db.listTop = 1;
        return false;
    }
    int n = db.activeCount;
    int live = n;
    for (int r = 1; r <= n; ++r)
        if (db.index.slots[r].deleted) --live;
    SetLiveCount(k, logNumber, live);
    db.listTop = std::max<int>(1, db.cat.logs[logNumber - 1].position);
    db.loaded = true;
    return true;
}

void StoreListPosition(Kav& k) {
    LogdbState& db = k.db;
    int a = db.cat.activeLog;
    if (!ValidLog(a) || !db.loaded) return;
    FileChange change(k, ChangeKind::Catalogue);
    CatalogueEntry& e = db.cat.logs[a - 1];
    e.count = static_cast<int16_t>(db.activeCount);
    e.position = static_cast<int16_t>(std::max(1, CursorPosition(k)));
    SaveCatalogue(k);
    SaveOrderings(k, a);
    if (db.scan.present) SaveScanHeader(k, a);
}

void SwitchLogs(Kav& k) {
    LogdbState& db = k.db;
    if (!AnyLogExists(k)) return;
    int a = db.cat.activeLog;
    // The entry to carry is the one the cursor is on now, in the log being left.
    int position = 0;
    if (ValidLog(a) && db.loaded) {
        position = CursorPosition(k);
        if (!db.data.IsOpen()) OpenLogData(k, a);
        StoreListPosition(k);
        CloseLogData(k);
    }
    if (ValidLog(a)) {
        bool ok = ActivateLog(k, a);
        int r = RecordAt(k, position);
        bool found = ok && position >= 1 && position <= ActiveLiveCount(k) && !IsDeleted(k, r);
        db.carry = found ? ReadLogEntry(k, r) : NewEntryFromReceiver(k);
        CloseLogData(k);
    }
    if (db.cat.inactiveLog != 0) {
        int inactive = db.cat.inactiveLog;
        // The log that was active, even when it would not open again just now: it stays
        // one of the pair the user switches between.
        db.cat.inactiveLog = static_cast<int16_t>(a);
        db.cat.activeLog = static_cast<uint8_t>(inactive);
        SaveCatalogue(k);
    }
    ActivateLog(k, db.cat.activeLog);
    k.console.savedCol = 1;
    k.console.savedRow = 1;
    if (db.onLogsSwitched) db.onLogsSwitched(k);
}

}  // namespace kav
