// The records of the log database as the program holds them in memory, and their byte
// images in the files. Every file is a plain array of little-endian records without a
// header, readable by the station's existing logs byte for byte.
//
// Records that hold length-prefixed strings keep the bytes they were read from (`image`):
// the bytes behind a string's length carry no meaning but belong to the file, so a record
// written back unchanged comes out byte for byte as it went in.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace kav {

constexpr int kMaxRecords = 7000;   // entries of one log, list positions and record numbers
constexpr int kMaxLogs = 84;        // catalogue slots, log numbers 1..84

// ---- Real6: the six-byte real of every frequency in the files ----------------------
using Real6 = std::array<uint8_t, 6>;
Real6 EncodeReal6(double value);     // to the nearest representable value
double DecodeReal6(const Real6& r);
double DecodeReal6(const uint8_t* p);
void PutReal6(uint8_t* p, double value);

// ---- LogEntry: one 145-byte log record ---------------------------------------------
constexpr int kEntrySize = 145;

struct LogEntry {
    std::string date;        // YYMMDD, up to 6 characters
    std::string start;       // HHMM, up to 4
    std::string end;         // HHMM, up to 4
    double frequency = 0.0;  // kHz
    std::string stationId;   // up to 19
    std::string location;    // up to 27
    std::string comment;     // up to 69, may begin with the "B/P=" prefix
    uint8_t mode = 0;
    uint8_t bw = 0;
    uint8_t agc = 0;
    uint8_t attn = 0;
    std::array<uint8_t, kEntrySize> image{};   // the record as last read
};

using EntryBytes = std::array<uint8_t, kEntrySize>;
EntryBytes EntryToBytes(const LogEntry& e);
LogEntry EntryFromBytes(const uint8_t* bytes);

// ---- LOGLIST.DAT: the catalogue and the stored settings ----------------------------
constexpr int kCatalogueSize = 1152;

struct CatalogueEntry {
    std::string name;        // up to 8 characters; empty = free slot
    int16_t count = 0;       // record count n
    int16_t position = 0;    // saved list position
};

struct Catalogue {
    uint8_t logsInUse = 0;
    uint8_t activeLog = 0;                           // 1..84, 0 = none
    std::array<CatalogueEntry, kMaxLogs> logs{};     // logs[i - 1] is log i
    int16_t threshold = 123;                         // scanning threshold 0..255
    int16_t tuneRateIndex = 9999;                    // 9999 = not set (NRD-535 settings)
    int16_t filterBypassed = 9999;
    int16_t bfoOffset = 9999;
    int16_t ssbDisplayShift = 9999;
    int16_t timeDelay = 0;                           // scan time delay 0..30000
    int16_t displayWord = 0;                         // packed list settings
    int16_t plusMinusWord = 0;                       // packed +/- mode, tracking, agc settle
    double stepIncrement = 5.0;                      // kHz for + and -
    int16_t measureStatistics = 1;
    int16_t radioDelay = 150;                        // ms
    int16_t decimalDisplay = 0;
    int16_t inactiveLog = 0;
    int16_t sMeterOff = 0;
    int16_t saveBwcPbsMode = 0;                      // 0..3
    int16_t logConfirmTags = 0;
    std::array<uint8_t, kCatalogueSize> image{};     // reserved bytes and string tails
};

using CatalogueBytes = std::array<uint8_t, kCatalogueSize>;
CatalogueBytes CatalogueToBytes(const Catalogue& c);
Catalogue CatalogueFromBytes(const uint8_t* bytes);
// The record a new LOGLIST.DAT holds; radioDelay is the allowance in force.
Catalogue CreatedCatalogue(int radioDelay);

// ---- RECSTAT.DAT and RECCNT.DAT ---------------------------------------------------
constexpr int kReceiverStateSize = 18;
constexpr int kLiveCountsSize = 2 * kMaxLogs;

// ---- The index of the active log and its companions ---------------------------------
constexpr int kSlotSize = 3, kTimeSize = 5, kFreqSize = 6, kMarkFileSize = kMaxRecords + 1;

struct IndexSlot {
    int16_t position = 0;    // record number shown at this list position (0 = none)
    uint8_t deleted = 1;     // deletion flag of the record number equal to this slot
};

struct TimeRecord {
    int16_t start = -1;      // HHMM as a number, -1 when not a number
    int16_t end = 9999;      // HHMM as a number, 9999 when not a number
    uint8_t tag = 0;         // ID tag
};

// ---- Scan statistics ---------------------------------------------------------------
constexpr int kScanHeaderSize = 22, kStatisticsSize = 18;

struct ScanHeader {
    uint8_t present = 0;          // in memory: the header is loaded; in the file always 1
    uint8_t statsExist = 0;       // a statistics file exists for the log
    int16_t slotOffset = 0;       // first histogram slot shown
    int16_t maxHitCount = 0;      // highest signal count since the last clear
    int16_t historyStartHour = 0; // GMT hour at which slot 0 begins
    int16_t sampleInterval = 15;  // minutes per slot
    std::array<uint8_t, kScanHeaderSize> image{};   // the reserved words
};

struct ScanStatistics {
    int16_t hitCount = 0;
    std::array<uint16_t, 8> historyBits{};   // slot t is bit t % 16 of word t / 16
    bool operator==(const ScanStatistics&) const = default;
};

}  // namespace kav
