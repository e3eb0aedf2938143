// The log database in memory: the catalogue with its stored settings, the settings
// unpacked from it, the live counts, the active log (its open data and statistics files,
// the index, times, frequencies and marks), the scan header and the carry buffer.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "logdb/records.h"
#include "platform/files.h"

namespace kav {

struct Kav;

// The working settings that live packed in the catalogue's two words and its flags.
struct Settings {
    int displayFilter = 0;        // 0 all, 1 highlight active, 2 only active; others act as 0
    int alternateFilter = 0;      // exchanged with the filter by Z
    int page = 1;                 // layout of the whole list, 1..3
    int markedPage = 1;           // layout of the marked view, 1..5
    bool markedView = false;
    int stepMode = 0;             // +/- mode: 0 Freq, 1 Next, 2 Mark, 3 Scan, 4 Timer
    bool autoTracking = true;     // "Automatic Frequency Tracking"
    int agcSettle = 20;           // spectral plot's dummy readings per step
    int scanThreshold = 123;
    bool sMeterDisplayOn = true;
};

// One of the two range memories of mark range (M) and unmark range (Ctrl-R).
struct RangeMemory {
    int low = kMaxRecords + 1;    // 7001 = none
    int high = 0;
    bool pending = false;
};

struct LogIndex {
    // Slot k (1..7000): the record at list position k and the deletion flag of record
    // number k. Slot 0 is never used.
    std::vector<IndexSlot> slots = std::vector<IndexSlot>(kMaxRecords + 1);
};

// The change of several files in progress (logdb/change.h).
struct ChangeState {
    int depth = 0;                  // nested FileChange scopes; 0 = none open
    uint8_t kind = 0;               // ChangeKind of the outermost
    StagedChange staged;
    int importLog = 0;              // an import: the log it fills
    std::vector<std::pair<int16_t, uint64_t>> reuse;   // its reused records, old contents' hash
    bool journal = true;            // off only to measure what the journal costs
    std::string recovered;          // the line the start showed for a journal left behind
};

struct LogdbState {
    Catalogue cat;                           // LOGLIST.DAT
    Settings settings;                       // unpacked from cat
    std::array<int, kMaxLogs> liveCounts{};  // RECCNT.DAT; liveCounts[i - 1] is log i

    // The radio delay allowance in force (ms). 150 until the receiver probe or the stored
    // setting gives another value.
    int radioDelay = 150;

    // The active log (its number is cat.activeLog).
    int activeCount = 0;       // its record count n
    int listTop = 1;           // list position painted first
    bool loaded = false;       // its data file opened and index read by ActivateLog
    RecordFile data;           // LOGnn.DAT, 145-byte records
    RecordFile stats;          // STATnn.DAT, open while "Measure scan statistics" is on

    // The arrays of the active log, allocated once for the largest log and reused.
    LogIndex index;
    std::vector<TimeRecord> times = std::vector<TimeRecord>(kMaxRecords + 1);  // by record number
    std::vector<double> frequencies = std::vector<double>(kMaxRecords + 1);    // by record number
    std::vector<uint8_t> marks = std::vector<uint8_t>(kMaxRecords + 1);        // by record number

    RangeMemory markRange, unmarkRange;
    ScanHeader scan;           // SCANnn.DAT of the active log; scan.present = loaded
    LogEntry carry;            // the entry W writes, taken by SwitchLogs

    // Whole-file tables that exist but could not be read this run; they are not
    // written over (see LoadTable).
    std::vector<std::string> unreadTables;

    ChangeState change;
    bool saveFailed = false;   // a table's save was given up at its report this run

    // Set by the log screen. cursorPosition gives the list position of the entry under
    // the cursor (0 when there is none); without it the line under the saved list cursor
    // counted over live positions from the top is taken. onLogsSwitched repaints the
    // status line and the list after SwitchLogs has done its data steps.
    std::function<int(Kav&)> cursorPosition;
    std::function<void(Kav&)> onLogsSwitched;
};

}  // namespace kav
