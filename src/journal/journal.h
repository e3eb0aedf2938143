// The journal: the screen of logs (choose, create, rename, delete, leave and switch),
// printing the listed entries, writing and moving marked entries to another log, the
// import menu with the ASCII import, and the export.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "logdb/records.h"
#include "platform/files.h"

namespace kav {

struct Kav;

// ---- The journal screen ---------------------------------------------------------------

void JournalMenu(Kav& k);     // J
void ShowLogList(Kav& k);     // the numbered list of logs, four columns from row 3

struct LogChoice {
    bool found = false;       // ChooseLog: a log was chosen; CreateLog: a log was created
    int log = 0;              // its number (ChooseLog: the active log when none was found)
};
// Asks for an existing log by name or list number; purpose completes the prompt
// ("to switch to", "to RENAME", ...).
LogChoice ChooseLog(Kav& k, std::string_view purpose);
// Asks for the name of a new log and registers it. With allowExisting (the import) an
// existing name offers to overwrite or append to that log.
LogChoice CreateLog(Kav& k, bool allowExisting);
void RenameLog(Kav& k);
void DeleteLog(Kav& k);

// The six-character form in which names are stored and compared: upper case, padded
// with blanks to six characters.
std::string LogNameKey(std::string_view name);
// The log that the list shows as number n (1 = the first slot in use), 0 when none.
int NthLog(Kav& k, int n);
int LogsInUse(Kav& k);        // slots with a name

// ---- Printing ---------------------------------------------------------------------------

void PrintLog(Kav& k);        // P
// The 119-column line of one entry at a list position, as printed.
std::string PrintEntryLine(Kav& k, const LogEntry& e, int position);

// ---- Write and move ---------------------------------------------------------------------

void WriteEntries(Kav& k);    // W
void MoveEntries(Kav& k);     // M
// Copies the marked live entries of the source (the active log) into the target, as one
// block at the target's top position; with move they are deleted from the source.
// Entries that stay where they are: they did not fit into a full target, or their
// records could not be read (reported; with M they stay live and marked in the source).
struct TransferResult {
    int notFitted = 0;
    int unreadable = 0;
};
TransferResult TransferMarked(Kav& k, int source, int target, bool move);

// ---- Import -------------------------------------------------------------------------------

void ImportMenu(Kav& k);      // I
void ImportAsciiFile(Kav& k); // A in the import menu

// Cuts the next field of width characters (and the separator behind it) from the front
// of rest; a rest shorter than the field is the field, padded with blanks.
std::string TakeField(std::string& rest, int width);
// The frequency field: a decimal number after leading blanks and nothing behind it, else 0.
double ImportFrequency(std::string_view field);
// The bandwidth an imported entry gets when its line names none: narrow for CW,
// intermediate for the sidebands, wide for the rest.
uint8_t DefaultBandwidth(uint8_t mode);
// Gives the mode for entries whose mode letter is not in the table; asked only when a
// line needs it.
using ModeSource = std::function<uint8_t()>;
LogEntry ParseAsciiLine(std::string_view line, const ModeSource& unspecifiedMode);
// Stores one imported entry in the target log, whose index is loaded in memory: into the
// next deleted record from slotCursor on, else a new record. A record that cannot be
// written is reported with retry or cancel; the entry counts only once it is written.
enum class Stored { Yes, LogFull, Stopped };
Stored StoreImportedEntry(Kav& k, int logNumber, const LogEntry& entry, int& slotCursor);
// The deleted records of the active log in list order: those an import fills first.
std::vector<int> DeletedInListOrder(Kav& k);

// The longest line the import reads; the rest of a longer line is dropped.
constexpr size_t kMaxImportLine = 255;

// ---- Export ---------------------------------------------------------------------------------

void ExportLog(Kav& k);       // E
// The 151 characters of one entry in the ASCII layout, without a line end.
std::string AsciiLine(const LogEntry& e);
// Appends that line and a line end to the text of the export file.
void WriteAsciiLine(const LogEntry& e, std::string& file);

}  // namespace kav
