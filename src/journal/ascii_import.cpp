// The ASCII import: a text file of ASCII log lines into a new log, or into an existing
// one that is emptied or appended to. Lines that do not fit the layout are not refused:
// missing fields are blank, an unreadable frequency is 0.00, unknown letters take the
// defaults.
#include <algorithm>

#include "console/console.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "kav.h"
#include "logdb/change.h"
#include "logdb/logdb.h"

namespace kav {

using namespace journal;

namespace {

// The mode for lines whose mode letter is not in the table, asked once per import. Here
// "F" is FAX, while in the file "F" is FM and "X" is FAX.
uint8_t AskUnspecifiedMode(Kav& k) {
    TextScreen& s = k.host.screen;
    s.ClrScr();
    s.GotoXY(1, 7);
    for (const char* line : {"Default is AM", "", "Entering \"U\" selects USB",
                             "         \"L\" selects LSB", "         \"A\" selects AM",
                             "         \"C\" selects CW", "         \"R\" selects RTTY",
                             "         \"F\" selects FAX"})
        s.WriteLn(line);
    s.GotoXY(1, 1);
    s.Write("Select receiver mode to save with unspecified entries:");
    uint8_t c = UpperKey(ReadKeyCode(k.host));
    s.ClrScr();
    switch (c) {
        case 'U': return 2;
        case 'L': return 3;
        case 'C': return 1;
        case 'R': return 0;
        case 'F': return 6;
        default: return 4;
    }
}

// A file of a full log's lines at the longest line the import reads.
constexpr long kMaxImportBytes = static_cast<long>(kMaxRecords) * (kMaxImportLine + 2);

void ShowNotFound(Kav& k, const std::string& name) {
    TextScreen& s = k.host.screen;
    s.ClrScr();
    s.Write("File:" + name + " not found");
    s.WriteLn();
    s.WriteLn();
    s.Write("Hit any key to continue");
    s.WriteLn();
    ReadKeyCode(k.host);
    s.ClrScr();
}

// Reads the import file into lines. The capitalised name is tried first, then the name
// as typed, then the copy installed with the program (for the sample log). Returns the
// result code: 2 when none was found; other errors have been reported.
int ReadImportFile(Kav& k, const std::string& typed, std::vector<std::string>& lines,
                   std::string& shownName) {
    std::vector<std::string> names = ImportExportNames(typed);
    shownName = names.front();
    if (names.front().find('/') == std::string::npos)
        for (const std::string& share : k.host.settings.shareDirs)
            names.push_back(share + "/" + names.front());
    for (const std::string& name : names) {
        int last = 0;
        int code = RetryFileOp(k, [&] {
            last = k.host.files.ReadListenerLines(name, kMaxImportBytes, lines);
            return last == 2 || last == 3 ? 0 : last;   // not there: the next name is tried
        });
        if (code != 0) return code;
        if (last == 0) return 0;
    }
    return 2;
}

int CountLive(Kav& k, int n) {
    int live = n;
    for (int r = 1; r <= n; ++r)
        if (IsDeleted(k, r)) --live;
    return live;
}

}  // namespace

std::vector<int> DeletedInListOrder(Kav& k) {
    std::vector<int> deleted;
    for (int p = 1; p <= k.db.activeCount; ++p)
        if (IsDeleted(k, RecordAt(k, p))) deleted.push_back(RecordAt(k, p));
    return deleted;
}

Stored StoreImportedEntry(Kav& k, int logNumber, const LogEntry& entry, int& slotCursor) {
    int& n = k.db.activeCount;
    slotCursor = std::max(slotCursor, 1);
    while (slotCursor <= n && !IsDeleted(k, RecordAt(k, slotCursor))) ++slotCursor;
    bool reuse = slotCursor <= n;
    if (!reuse && n >= kMaxRecords) return Stored::LogFull;
    int r = reuse ? RecordAt(k, slotCursor) : n + 1;
    k.host.screen.Write('.');
    if (!WriteLogEntryOrStop(k, entry, r)) return Stored::Stopped;
    if (!reuse) {
        ++n;
        slotCursor = n;
        SetRecordAt(k, n, n);
    }
    SetDeleted(k, r, false);
    // The target's statistics file is open with its data file: a reused or overwritten
    // record must not keep the scan history of the entry it held before.
    if (k.db.stats.IsOpen()) ClearEntryStatistics(k, r);
    k.db.cat.logs[logNumber - 1].count = static_cast<int16_t>(n);
    return Stored::Yes;
}

void ImportAsciiFile(Kav& k) {
    TextScreen& s = k.host.screen;
    LogdbState& db = k.db;

    WriteRow1(k, "Enter filename for Import file: ");
    std::string typed;
    EditRow1Field(k, 34, 35, typed);
    if (typed[0] == ' ') return;

    std::vector<std::string> lines;
    std::string shownName;
    int code = ReadImportFile(k, typed, lines, shownName);
    if (code == 2) {
        ShowNotFound(k, shownName);
        return;
    }
    if (code != 0) {
        s.ClrScr();
        return;
    }

    LogChoice target = CreateLog(k, true);
    if (!target.found) return;
    int log = target.log;
    // The entries written stay if the program is killed before the import ends.
    FileChange change(k, ChangeKind::Import);
    KeepScanHeader keepHeader(k);   // until the imported log is the active one
    CloseLogData(k);
    if (OpenLogData(k, log) != 0) {
        CloseLogData(k);
        return;
    }

    NormalColours(k);
    if (db.cat.activeLog) {
        s.ClrScr();
    } else {
        s.GotoXY(1, 2);
        s.ClrEol();
    }
    s.Write("Importing.");
    if (!LoadLogIndex(k, log)) {
        // The log's index cannot be read (the user gave up at the report): nothing is
        // imported, and memory still holds the log that was active.
        CloseLogData(k);
        return;
    }
    change.ImportInto(log, DeletedInListOrder(k));

    bool asked = false;
    uint8_t unspecified = 4;
    ModeSource mode = [&] {
        if (!asked) {
            unspecified = AskUnspecifiedMode(k);
            asked = true;
        }
        return unspecified;
    };
    int slot = 1, stored = 0;
    for (std::string& line : lines) {
        if (line.size() > kMaxImportLine) line.resize(kMaxImportLine);
        LogEntry e = ParseAsciiLine(line, mode);
        Stored result = StoreImportedEntry(k, log, e, slot);
        if (result == Stored::Stopped) break;   // Esc at the report: what is written stays
        if (result == Stored::Yes && ++stored % 128 == 0) k.host.Present();
    }
    lines.clear();

    // The imported log is the active log, shown from its first entry.
    keepHeader.Dismiss();
    int n = db.activeCount;
    SetLiveCount(k, log, CountLive(k, n));
    db.cat.activeLog = static_cast<uint8_t>(log);
    db.cat.logs[log - 1].count = static_cast<int16_t>(n);
    db.cat.logs[log - 1].position = 1;
    db.listTop = 1;
    k.journal.listRow = 1;
    SaveCatalogue(k);
    SaveLogIndex(k, log);
    // No marks, and times and frequencies rebuilt from the entries as they now are.
    for (const char* prefix : {"MARK", "TIME", "FREQ"}) k.host.files.Erase(DataFileName(prefix, log));
    LoadLogIndex(k, log);
    CloseLogData(k);
    // Memory holds the log's tables, but its data file is closed again: leaving the
    // journal opens it afresh.
    db.loaded = false;
}

}  // namespace kav
