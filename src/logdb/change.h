// Changes of several files that happen all at once with respect to a crash: moving and
// writing entries to another log, deleting marked entries, imports, creating, renaming and
// deleting logs. An intent journal, KAV.JNL in the data folder, is written and flushed
// before the first file changes and removed after the last:
//
//   - while the change runs, the whole-file tables (catalogue, indexes, orderings, live
//     counts) wait in memory and only record files are written in place, behind what the
//     index shows (new or deleted records); the journal names each such file with the size
//     it had, so that cutting it back undoes the change;
//   - the commit writes the journal anew with every table's new contents, then replaces the
//     tables one by one and removes the journal.
//
// At start, before anything reads a log, a journal left behind is completed (it holds the
// tables) or rolled back (it holds only the intent), with one line on the screen. An
// interrupted import is completed with the entries it had written. A damaged journal, or
// one from another folder, is set aside as KAV.BAD and never applied.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kav {

struct Kav;

enum class ChangeKind : uint8_t {
    Other = 0, Move, Write, DeleteMarked, Import, DeleteLog, RenameLog, CreateLog, Index, Catalogue,
};

// Opens a change (or joins the one already open) and commits it when the outermost one
// goes out of scope.
class FileChange {
public:
    FileChange(Kav& k, ChangeKind kind);
    ~FileChange();
    FileChange(const FileChange&) = delete;
    FileChange& operator=(const FileChange&) = delete;

    // An import into log: a crash before the commit keeps the entries written so far.
    // reuse lists the deleted record numbers it will fill first, in order.
    void ImportInto(int log, const std::vector<int>& reuse);

private:
    Kav& k_;
    bool outer_ = false;
};

// What RecoverInterruptedChange found and did.
enum class Recovery { None, Completed, RolledBack, ImportKept, SetAside };

// Run at start before the catalogue is read. Shows one line when there was something.
Recovery RecoverInterruptedChange(Kav& k);

// Removes the temporary files ("*.new") a killed save left in the data folder.
void RemoveLeftTemporaries(Kav& k);

constexpr const char* kJournalFile = "KAV.JNL";
constexpr const char* kSetAsideJournal = "KAV.BAD";

}  // namespace kav
