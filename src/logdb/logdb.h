// The log database: a log's entries and data file, the catalogue of logs with the stored
// settings and counters, the index of the active log with its time, frequency and mark
// orderings, and the scan statistics files. File errors go to the file error report;
// missing files of our own are created with their default contents.
#pragma once
#include <string>
#include <string_view>

#include "logdb/records.h"
#include "logdb/state.h"
#include "receiver/receiver_state.h"

namespace kav {

struct Kav;

// ---- Log entries and the log data file -------------------------------------------
// "LOG", 7 -> "LOG07.DAT"; the rule for every per-log file.
std::string DataFileName(std::string_view prefix, int logNumber);

// Opens LOGnn.DAT into k.db.data (created empty when missing), and the statistics file
// when "Measure scan statistics" is on. Returns the last result code (0 = open).
int OpenLogData(Kav& k, int logNumber);
void CloseLogData(Kav& k);   // the data file and the statistics file, when open
// Cuts LOGnn.DAT (when it is there) to its first records. Records behind a log's count
// are taken for entries a crash cut off and come back at the next start, so a log that is
// emptied or shortened on purpose loses them here.
void CutLogData(Kav& k, int logNumber, int records);

// A failed read is reported and gives an entry for now with frequency 0 and empty times.
LogEntry ReadLogEntry(Kav& k, RecordFile& file, int recordNumber);
LogEntry ReadLogEntry(Kav& k, int recordNumber);   // from the active log
// The same, telling whether the record could be read. When not, the error has been
// reported and the entry is the stand-in the other forms return, which must not be
// written over the record.
LogEntry ReadLogEntry(Kav& k, int recordNumber, bool& read);
LogEntry ReadLogEntry(Kav& k, RecordFile& file, int recordNumber, bool& read);
void WriteLogEntry(Kav& k, RecordFile& file, const LogEntry& entry, int recordNumber);
void WriteLogEntry(Kav& k, const LogEntry& entry, int recordNumber);

// Writes into the active log with the retry/cancel report: false when the listener gave up
// (Esc), and the record is then not written.
bool WriteLogEntryOrStop(Kav& k, const LogEntry& entry, int recordNumber);

LogEntry NewEntryFromReceiver(Kav& k);

struct EntryTimeValues {
    int start = -1;
    int end = 9999;
};
EntryTimeValues EntryTimes(const LogEntry& e);
// A whole text that is a decimal integer: leading blanks, an optional sign, digits, its
// size at most limit (so a damaged field cannot overflow what it is stored in).
bool ParseInteger(std::string_view s, int& value, long limit = 32767);
bool EntryIsActive(int start, int end, int now);
int GmtNow(Kav& k);          // the GMT clock's HHMM as a number

struct PbsBwc {
    int bwc = 2200;
    int pbs = 0;
};
PbsBwc ReadPbsBwc(const LogEntry& e);
void WritePbsBwc(Kav& k, LogEntry& e);

// Texts of the receiver codes ("" for codes out of range).
const char* ModeText(int mode);
const char* BandwidthText(int bw);
const char* AgcText(int agc);
const char* AttnText(int attn);

// ---- Catalogue, counters and receiver state ----------------------------------------
void LoadCatalogue(Kav& k);
void SaveCatalogue(Kav& k);
void UnpackSettings(Kav& k);
void PackSettings(Kav& k);
void LoadLiveCounts(Kav& k);    // rebuilds RECCNT.DAT from the indexes when missing
void SaveLiveCounts(Kav& k);
void LoadReceiverState(Kav& k);
void SaveReceiverState(Kav& k);

int LiveCount(Kav& k, int logNumber);
void SetLiveCount(Kav& k, int logNumber, int count);
std::string LogName(Kav& k, int logNumber);
bool InUse(Kav& k, int logNumber);
int RecordCount(Kav& k, int logNumber);
int ActiveLiveCount(Kav& k);   // live count of the active log, 0 when none

// Byte images of the two small receiver tables (exposed for the tests and tools).
std::array<uint8_t, kReceiverStateSize> ReceiverStateToBytes(const ReceiverState& rx);
void ReceiverStateFromBytes(const uint8_t* bytes, ReceiverState& rx);

// ---- The index of the active log ----------------------------------------------------
// False when RECnn.DAT could not be read and the user gave up at the report.
bool LoadLogIndex(Kav& k, int logNumber);
void SaveLogIndex(Kav& k, int logNumber);
void SaveOrderings(Kav& k, int logNumber);
void UpdateEntryOrderings(Kav& k, const LogEntry& entry, int position);
void ClearMarks(Kav& k);
void ResetRanges(Kav& k);

// Accessors. Positions and record numbers outside 1..7000 read as "nothing there"
// (record 0, deleted, unmarked, no times, frequency 0) and are ignored by the setters.
int RecordAt(Kav& k, int position);
void SetRecordAt(Kav& k, int position, int recordNumber);
bool IsDeleted(Kav& k, int recordNumber);
void SetDeleted(Kav& k, int recordNumber, bool deleted);
bool IsMarked(Kav& k, int recordNumber);
void SetMarked(Kav& k, int recordNumber, bool marked);
TimeRecord TimesOf(Kav& k, int recordNumber);
void SetTimes(Kav& k, int recordNumber, int start, int end);
bool IdTag(Kav& k, int recordNumber);
void SetIdTag(Kav& k, int recordNumber, bool tag);
double FrequencyOf(Kav& k, int recordNumber);
void SetFrequency(Kav& k, int recordNumber, double f);
bool EntryIsActiveAt(Kav& k, int position);

// True when positions 1..n hold each record number 1..n exactly once.
bool IndexIsPermutation(const LogIndex& index, int n);
// Reads the slots of RECnn.DAT (bytes) that stand for entries into index and returns how
// many: the catalogue's count, or more when the count is lower (cut or negative in a
// damaged catalogue) and the file holds a whole index of the data file's first records,
// whose order and deletion flags then hold.
int ReadIndexSlots(const std::vector<uint8_t>& bytes, int count, int records, LogIndex& index);

bool ActivateLog(Kav& k, int logNumber);   // false when the data file could not be opened
void StoreListPosition(Kav& k);
void SwitchLogs(Kav& k);

// ---- Scan statistics -----------------------------------------------------------------
void LoadScanHeader(Kav& k, int logNumber);
void SaveScanHeader(Kav& k, int logNumber);
int OpenStatistics(Kav& k, int logNumber);
ScanStatistics ReadStatistics(Kav& k, int recordNumber);
void WriteStatistics(Kav& k, const ScanStatistics& s, int recordNumber);
void ClearEntryStatistics(Kav& k, int recordNumber);
// The histogram slot of a GMT time of day given in minutes since midnight; only slots
// 0..127 are noted.
int TimeSlot(const ScanHeader& h, int minutes);
bool SlotIsSet(const ScanStatistics& s, int slot);
void SetSlot(ScanStatistics& s, int slot);

std::array<uint8_t, kScanHeaderSize> ScanHeaderToBytes(const ScanHeader& h);
ScanHeader ScanHeaderFromBytes(const uint8_t* bytes);
std::array<uint8_t, kStatisticsSize> StatisticsToBytes(const ScanStatistics& s);
ScanStatistics StatisticsFromBytes(const uint8_t* bytes);

}  // namespace kav
