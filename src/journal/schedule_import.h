// Import of the two broadcast schedule databases in dBase form: SWSKED.DBF (the old TRS
// format) and SW_UPD.DBF (the new TRS format). Each database record gives one log entry
// per frequency slot, with a comment built from the record's target text; the log is then
// sorted by frequency and start time and, when asked, pieces of one transmission that
// follow each other in time are merged.
//
// The header of the database is not interpreted: a fixed number of bytes is skipped and
// every record is read as a fixed sequence of fields.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logdb/records.h"
#include "platform/files.h"

namespace kav {

struct Kav;

enum class ScheduleFormat { Old, New };   // SWSKED.DBF, SW_UPD.DBF

// The facts of one database variant.
struct ScheduleLayout {
    const char* fileName;        // looked for in the data folder
    const char* suggestedName;   // the log name offered
    long skipBytes;              // header and the first record's deletion mark
    int recordBytes;             // bytes read per record, the next deletion mark included
    int frequencyWidth;          // characters of each of the ten frequency fields
    double frequencyDivisor;     // 1: whole kHz, 10: tenths of kHz
};
const ScheduleLayout& LayoutOf(ScheduleFormat format);

constexpr int kFrequencySlots = 10;
constexpr int kSlotTextWidth = 69;
constexpr uint8_t kDbfEndOfData = 26;   // Ctrl-Z, the dBase end-of-file mark

// The four answers the databases do not carry, asked once per import.
struct ScheduleDefaults {
    uint8_t mode = 4;        // AM
    uint8_t bw = 1;          // INTER
    bool allCaps = false;
    bool agcFast = false;    // false: SLOW
};

// The comment texts of one record, one per frequency slot. Slot 0 is the scratch slot:
// it takes what a target text addresses to no valid slot and is never stored.
struct SlotText {
    std::array<std::string, kFrequencySlots + 1> slot;
};

// The bytes of a database, read field by field. A read that would go past the end of the
// data fails; from then on every read fails. The file form reads in blocks and never past
// the size the file had when it was opened, so a file that grows or never ends (a device)
// cannot keep the import going.
class DbfInput {
public:
    DbfInput(Kav& k, RecordFile& file);           // the file, opened with record size 1
    explicit DbfInput(std::vector<uint8_t> bytes);   // bytes in memory

    void Skip(long count);                        // a skip past the end fails the input
    // The next width bytes as characters (a-z in capitals when allCaps). When they cannot
    // all be read the result is a single blank and the input has failed.
    std::string TakeDbfField(int width, bool allCaps);
    bool Failed() const { return failed_; }
    void End() { failed_ = true; }                // nothing more is read

private:
    bool Fill(long at, long count);

    Kav* k_ = nullptr;
    RecordFile* file_ = nullptr;
    long size_ = 0;                 // bytes that may be read
    long pos_ = 0;                  // next byte to read
    std::vector<uint8_t> buffer_;   // bytes bufferAt_ .. bufferAt_ + buffer_.size() - 1
    long bufferAt_ = 0;
    bool failed_ = false;
};

// The digits of a frequency field read as one whole number, every other character
// skipped (" 9580" and "09580" are both 9580).
long FieldDigits(std::string_view field);

// Fills the slot texts from a target text such as "TARGET:#1-3 Europe #4 Africa": the
// text before a "#" goes to every slot, a list of slot numbers after a "#" gives the
// label that follows to those slots. Every append is cut at 69 characters.
void ParseTargetText(SlotText& slots, std::string_view text);

// One database record as read: the entry every frequency slot shares, and per slot its
// frequency (0 = empty) and comment, already padded to 69 characters.
struct ScheduleRecord {
    bool endOfData = false;   // the end-of-data mark stood in the first field
    bool complete = false;    // every field that carries data was read
    LogEntry entry;           // date, times, station, location, codes from the defaults
    std::array<double, kFrequencySlots + 1> frequency{};   // index 1..10
    SlotText text;
};
ScheduleRecord ReadScheduleRecord(DbfInput& in, ScheduleFormat format, const ScheduleDefaults& d);

// Reads records from where the input stands until the data ends (a failed read or the
// end-of-data mark); each complete record goes to take, which returns false to stop.
void ReadScheduleRecords(DbfInput& in, ScheduleFormat format, const ScheduleDefaults& d,
                         const std::function<bool(const ScheduleRecord&)>& take);

// The whole import: the I(mport menu's O and N. Asks for the log (new, or an existing one
// that is emptied), the four defaults, reads the database into the log, sorts it by
// frequency and start time and offers to merge continued transmissions.
void ImportScheduleDatabase(Kav& k, ScheduleFormat format);

// The four questions; each on a cleared screen.
ScheduleDefaults AskScheduleDefaults(Kav& k);

// Reads the variant's database into the active log logNumber, whose data file is open and
// whose record count is 0. False when the database could not be opened (reported).
bool ReadScheduleDatabase(Kav& k, ScheduleFormat format, int logNumber, const ScheduleDefaults& d);

// Asks, then merges neighbouring entries of the active log that continue each other.
void CrunchDuplicates(Kav& k, int logNumber);
// The question alone: the example screen, true for "Y".
bool AskCrunchDuplicates(Kav& k);
// The merging alone: neighbouring entries with equal frequency, station, location and
// comment, the second starting where the first ends, become one; the second is deleted.
void MergeContinuedEntries(Kav& k, int logNumber);

// ---- The steps every schedule import shares ---------------------------------------------

// The log to fill, as the name dialog chose it; log 0 when the listener stopped.
struct ScheduleLogChoice {
    int log = 0;
    bool exists = false;   // an existing log, to be emptied
    std::string name;      // six characters, capitals
};
// The name dialog, offering suggestedName; an existing log is overwritten only after a
// question. Nothing changes yet.
ScheduleLogChoice AskScheduleLogName(Kav& k, std::string_view suggestedName);
// Empties or registers the chosen log and saves the catalogue; 0 for no choice.
int TakeScheduleLog(Kav& k, const ScheduleLogChoice& choice);
// The log becomes the active log, empty in memory: nothing of the log active before may
// be stored under its number.
void BecomeActiveEmpty(Kav& k, int logNumber);
// With the active log's data file open: every position holds its own record, no marks,
// no entries yet.
void BeginScheduleLog(Kav& k, int logNumber);
// The next record, with its "." of progress; false when the log holds 7000 already.
bool StoreScheduleEntry(Kav& k, int logNumber, const LogEntry& e);
// The count, the list position and the index saved, the log shown from its first entry.
void FinishScheduleLog(Kav& k, int logNumber);
// On a cleared screen: by frequency, then start time, without asking.
void SortScheduleLog(Kav& k);

}  // namespace kav
