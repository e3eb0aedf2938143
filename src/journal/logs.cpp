// The set of logs as the journal manages it: the numbered list, choosing a log by name or
// number, creating, renaming and deleting logs. Every change is written to LOGLIST.DAT at
// once.
#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "kav.h"
#include "logdb/bytes.h"
#include "logdb/change.h"
#include "logdb/logdb.h"

namespace kav {

using namespace journal;

namespace {

constexpr int kNameWidth = 6;

std::string NameOf(Kav& k, int log) { return LogNameKey(LogName(k, log)); }

// The slot whose name is the same as name, 0 when none.
int FindLogNamed(Kav& k, const std::string& key) {
    for (int i = 1; i <= kMaxLogs; ++i)
        if (InUse(k, i) && NameOf(k, i) == key) return i;
    return 0;
}

// The digits of an entry, in order, as one number; -1 when it holds none. Six digits at
// most fit the field, so the number cannot overflow.
int DigitsOf(const std::string& text) {
    int n = -1;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        n = std::max(n, 0);
        if (n < 100000000) n = n * 10 + (c - '0');
    }
    return n;
}

// A new or emptied log starts with empty time and frequency orderings: one placeholder
// record each, as the files of a log without entries always hold.
void WriteEmptyOrderings(Kav& k, int log) {
    uint8_t time[kTimeSize];
    TimeRecord t;
    PutI16(time, t.start);
    PutI16(time + 2, t.end);
    time[4] = t.tag;
    uint8_t freq[kFreqSize];
    PutReal6(freq, 0.0);
    SaveTable(k, DataFileName("TIME", log), time, sizeof time);
    SaveTable(k, DataFileName("FREQ", log), freq, sizeof freq);
}

void EmptyLog(Kav& k, int log) {
    FileChange change(k, ChangeKind::CreateLog);
    if (log == k.db.cat.activeLog) {
        // What memory holds of the active log must not be stored back over the empty log.
        k.db.activeCount = 0;
        k.db.listTop = 1;
        std::fill(k.db.index.slots.begin(), k.db.index.slots.end(), IndexSlot{});
    }
    CatalogueEntry& e = k.db.cat.logs[log - 1];
    e.count = 0;
    e.position = 1;
    SaveCatalogue(k);
    WriteEmptyOrderings(k, log);
    CutLogData(k, log, 0);
    SetLiveCount(k, log, 0);
}

// Reads a six-character name with the field editor, its "[" at column, in capitals.
std::string AskName(Kav& k, std::string_view prompt, int column) {
    WriteRow1(k, prompt);
    std::string name;
    EditRow1Field(k, column, kNameWidth, name);
    return LogNameKey(name);
}

bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

}  // namespace

std::string LogNameKey(std::string_view name) {
    std::string s = UpperText(name);
    if (s.size() < static_cast<size_t>(kNameWidth)) s.resize(kNameWidth, ' ');
    return s;
}

int LogsInUse(Kav& k) {
    int n = 0;
    for (int i = 1; i <= kMaxLogs; ++i)
        if (InUse(k, i)) ++n;
    return n;
}

int NthLog(Kav& k, int n) {
    if (n < 1) return 0;
    for (int i = 1; i <= kMaxLogs; ++i)
        if (InUse(k, i) && --n == 0) return i;
    return 0;
}

void ShowLogList(Kav& k) {
    TextScreen& s = k.host.screen;
    int n = 0, column = 1, row = 3;
    for (int i = 1; i <= kMaxLogs; ++i) {
        if (!InUse(k, i)) continue;
        ++n;
        if (n == 22 || n == 43 || n == 64) {
            column = n == 22 ? 20 : n == 43 ? 40 : 60;
            row = 3;
        }
        char line[64];
        std::snprintf(line, sizeof line, "%3d  %s %d", n, NameOf(k, i).c_str(), LiveCount(k, i));
        s.GotoXY(column, row++);
        s.Write(line);
    }
}

LogChoice ChooseLog(Kav& k, std::string_view purpose) {
    LogChoice choice;
    int active = k.db.cat.activeLog;
    for (;;) {
        std::string prompt = "Enter log name or number ";
        prompt += purpose;
        if (active) prompt += " (Enter for " + NameOf(k, active) + ")";
        prompt += ":";
        WriteRow1(k, prompt);
        std::string entry;
        EditRow1Field(k, static_cast<int>(prompt.size()) + 1, kNameWidth, entry);
        bool blank = entry[0] == ' ';
        if (blank && active) entry = NameOf(k, active);
        entry = LogNameKey(entry);

        choice.log = FindLogNamed(k, entry);
        if (!choice.log) choice.log = NthLog(k, DigitsOf(entry));
        choice.found = choice.log != 0;
        int logs = LogsInUse(k);
        if (!choice.found && !blank && logs > 0) TellRow1(k, "Log not found <SPACE> to continue:");
        if (choice.found || (blank && active) || logs == 0) break;
        if (k.host.StopRequested()) break;   // the program is ending: nothing is chosen
    }
    ClearRow1(k);
    if (!choice.found) choice.log = active;
    return choice;
}

LogChoice CreateLog(Kav& k, bool allowExisting) {
    for (;;) {
        std::string name = AskName(k, "Enter new log name: ", 22);
        // Six blanks would make a log that no name can choose (a blank entry stands for
        // the active log): an empty name gives up instead.
        if (Blank(name)) {
            ClearRow1(k);
            return {};
        }
        int existing = FindLogNamed(k, name);
        if (existing && !allowExisting) {
            TellRow1(k, name + ": Duplicate log name <SPACE> to continue:");
            continue;
        }
        if (existing) {
            uint8_t c = TellRow1(k, name + " exists:  O(verwrite, A(ppend, Q(uit");
            if (c == 'A') return {true, existing};
            if (c == 'O') {
                EmptyLog(k, existing);
                return {true, existing};
            }
            if (c == 'Q') return {};
            continue;
        }
        int slot = 0;
        for (int i = 1; i <= kMaxLogs && !slot; ++i)
            if (!InUse(k, i)) slot = i;
        if (!slot) {
            TellRow1(k, "Maximum number of logs exist <SPACE> to cont:");
            return {};
        }
        k.db.cat.logs[slot - 1].name = name;
        k.db.cat.logsInUse = static_cast<uint8_t>(LogsInUse(k));
        EmptyLog(k, slot);
        ClearRow1(k);
        return {true, slot};
    }
}

void RenameLog(Kav& k) {
    LogChoice choice = ChooseLog(k, "to RENAME");
    if (!choice.found) return;
    for (;;) {
        std::string name = AskName(k, "Enter new name for log: ", 26);
        if (Blank(name)) break;   // an empty name leaves the log as it was
        if (FindLogNamed(k, name)) {
            TellRow1(k, name + ": Duplicate log name <SPACE> to continue:");
            continue;
        }
        FileChange change(k, ChangeKind::RenameLog);
        k.db.cat.logs[choice.log - 1].name = name;
        SaveCatalogue(k);
        break;
    }
    ClearRow1(k);
}

void DeleteLog(Kav& k) {
    LogChoice choice = ChooseLog(k, "to DELETE");
    if (!choice.found) return;
    int log = choice.log;
    if (TellRow1(k, "DELETE " + NameOf(k, log) + "?") != 'Y') return;

    // The catalogue and the log's files go together: a crash cannot leave a listed log
    // without its files, nor files that the next log in the slot would take for its own.
    FileChange change(k, ChangeKind::DeleteLog);
    Catalogue& cat = k.db.cat;
    cat.logs[log - 1].name.clear();
    cat.logs[log - 1].count = 0;
    cat.logs[log - 1].position = 0;
    cat.logsInUse = static_cast<uint8_t>(LogsInUse(k));
    if (cat.activeLog == log) {
        // The arrays in memory belong to a log that is gone; nothing may store them back.
        cat.activeLog = 0;
        k.db.activeCount = 0;
        k.db.listTop = 1;
        k.db.loaded = false;
    }
    if (cat.inactiveLog == log) cat.inactiveLog = 0;
    SaveCatalogue(k);

    // Files that are not there are passed over; the scan statistics stay.
    for (const char* prefix : {"REC", "LOG", "MARK", "TIME", "FREQ"}) {
        std::string name = DataFileName(prefix, log);
        if (!k.host.files.Exists(name)) continue;
        // A file left behind would come back with the next log in this slot.
        if (int code = k.host.files.Erase(name)) ReportFileError(k, code, false);
    }
    SetLiveCount(k, log, 0);
}

}  // namespace kav
