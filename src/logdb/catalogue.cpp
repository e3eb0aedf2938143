// LOGLIST.DAT (the catalogue of logs and the stored settings), RECCNT.DAT (live counts)
// and RECSTAT.DAT (the receiver state of the last run).
#include <algorithm>

#include "console/console.h"
#include "kav.h"
#include "logdb/bytes.h"
#include "logdb/logdb.h"

namespace kav {

namespace {

constexpr const char* kCatalogueFile = "LOGLIST.DAT";
constexpr const char* kLiveCountsFile = "RECCNT.DAT";
constexpr const char* kReceiverFile = "RECSTAT.DAT";

constexpr int kLogsAt = 2, kLogSize = 13, kNameW = 9, kCountAt = 9, kPositionAt = 11;
constexpr int kThresholdAt = 1094, kTuneRateAt = 1096, kFilterBypassAt = 1098,
              kBfoAt = 1100, kSsbShiftAt = 1102, kTimeDelayAt = 1104, kDisplayWordAt = 1108,
              kPlusMinusAt = 1110, kIncrementAt = 1112, kMeasureAt = 1118,
              kRadioDelayAt = 1120, kDecimalAt = 1122, kInactiveAt = 1124,
              kSMeterOffAt = 1126, kSavePbsAt = 1128, kLogTagsAt = 1130;
// An older, shorter LOGLIST.DAT knows nothing from here on.
constexpr int kUpgradeFrom = 1122;

bool ValidLog(int logNumber) { return logNumber >= 1 && logNumber <= kMaxLogs; }

std::vector<uint8_t> ToVector(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

}  // namespace

// ---- LOGLIST.DAT ----------------------------------------------------------------------

CatalogueBytes CatalogueToBytes(const Catalogue& c) {
    CatalogueBytes b = c.image;
    uint8_t* p = b.data();
    p[0] = c.logsInUse;
    p[1] = c.activeLog;
    for (int i = 0; i < kMaxLogs; ++i) {
        uint8_t* e = p + kLogsAt + kLogSize * i;
        PutString(e, kNameW, c.logs[i].name);
        PutI16(e + kCountAt, c.logs[i].count);
        PutI16(e + kPositionAt, c.logs[i].position);
    }
    PutI16(p + kThresholdAt, c.threshold);
    PutI16(p + kTuneRateAt, c.tuneRateIndex);
    PutI16(p + kFilterBypassAt, c.filterBypassed);
    PutI16(p + kBfoAt, c.bfoOffset);
    PutI16(p + kSsbShiftAt, c.ssbDisplayShift);
    PutI16(p + kTimeDelayAt, c.timeDelay);
    PutI16(p + kDisplayWordAt, c.displayWord);
    PutI16(p + kPlusMinusAt, c.plusMinusWord);
    if (DecodeReal6(p + kIncrementAt) != c.stepIncrement) PutReal6(p + kIncrementAt, c.stepIncrement);
    PutI16(p + kMeasureAt, c.measureStatistics);
    PutI16(p + kRadioDelayAt, c.radioDelay);
    PutI16(p + kDecimalAt, c.decimalDisplay);
    PutI16(p + kInactiveAt, c.inactiveLog);
    PutI16(p + kSMeterOffAt, c.sMeterOff);
    PutI16(p + kSavePbsAt, c.saveBwcPbsMode);
    PutI16(p + kLogTagsAt, c.logConfirmTags);
    return b;
}

Catalogue CatalogueFromBytes(const uint8_t* p) {
    Catalogue c;
    std::memcpy(c.image.data(), p, kCatalogueSize);
    c.logsInUse = p[0];
    c.activeLog = p[1];
    for (int i = 0; i < kMaxLogs; ++i) {
        const uint8_t* e = p + kLogsAt + kLogSize * i;
        c.logs[i].name = GetString(e, kNameW);
        c.logs[i].count = GetI16(e + kCountAt);
        c.logs[i].position = GetI16(e + kPositionAt);
    }
    c.threshold = GetI16(p + kThresholdAt);
    c.tuneRateIndex = GetI16(p + kTuneRateAt);
    c.filterBypassed = GetI16(p + kFilterBypassAt);
    c.bfoOffset = GetI16(p + kBfoAt);
    c.ssbDisplayShift = GetI16(p + kSsbShiftAt);
    c.timeDelay = GetI16(p + kTimeDelayAt);
    c.displayWord = GetI16(p + kDisplayWordAt);
    c.plusMinusWord = GetI16(p + kPlusMinusAt);
    c.stepIncrement = DecodeReal6(p + kIncrementAt);
    c.measureStatistics = GetI16(p + kMeasureAt);
    c.radioDelay = GetI16(p + kRadioDelayAt);
    c.decimalDisplay = GetI16(p + kDecimalAt);
    c.inactiveLog = GetI16(p + kInactiveAt);
    c.sMeterOff = GetI16(p + kSMeterOffAt);
    c.saveBwcPbsMode = GetI16(p + kSavePbsAt);
    c.logConfirmTags = GetI16(p + kLogTagsAt);
    return c;
}

Catalogue CreatedCatalogue(int radioDelay) {
    Catalogue c;   // the members start at the created values
    c.radioDelay = static_cast<int16_t>(radioDelay);
    return c;
}

namespace {

// Too short to hold the list of logs: the catalogue is lost, not merely old.
constexpr size_t kLeastCatalogue = kLogsAt + kLogSize * kMaxLogs;

// A catalogue made from the data files present, for a LOGLIST.DAT that is gone or cannot
// be read: every LOGnn.DAT is a log named "LOGnn" with as many records as the file holds,
// the settings at their defaults, the first log found active.
Catalogue RebuiltCatalogue(Kav& k) {
    Catalogue c = CreatedCatalogue(k.db.radioDelay);
    for (int i = 1; i <= kMaxLogs; ++i) {
        long size = k.host.files.FileSize(DataFileName("LOG", i));
        if (size < 0) continue;
        CatalogueEntry& e = c.logs[i - 1];
        e.name = DataFileName("LOG", i).substr(0, 5);
        e.count = static_cast<int16_t>(std::min<long>(size / kEntrySize, kMaxRecords));
        e.position = 1;
        ++c.logsInUse;
        if (!c.activeLog) c.activeLog = static_cast<uint8_t>(i);
    }
    return c;
}

bool AnyDataFile(Kav& k) {
    for (int i = 1; i <= kMaxLogs; ++i)
        if (k.host.files.Exists(DataFileName("LOG", i))) return true;
    return false;
}

void ShowRebuilt(Kav& k) {
    k.host.screen.WriteLn("Log list rebuilt from the log files present");
    k.host.Present();
    k.host.Delay(1000);
}

}  // namespace

void LoadCatalogue(Kav& k) {
    LogdbState& db = k.db;
    CatalogueBytes created = CatalogueToBytes(CreatedCatalogue(db.radioDelay));
    std::vector<uint8_t> defaults = ToVector(created.data(), created.size());
    std::vector<uint8_t> bytes;
    // A missing or unreadable catalogue must not lose the logs whose files are all there.
    bool lost = !k.host.files.Exists(kCatalogueFile) ||
                k.host.files.FileSize(kCatalogueFile) < static_cast<long>(kLeastCatalogue);
    int code = lost ? 0 : LoadTable(k, kCatalogueFile, nullptr, bytes);
    if ((lost || code != 0) && AnyDataFile(k)) {
        db.cat = RebuiltCatalogue(k);
        ShowRebuilt(k);
        // A file that is there but unreadable is left alone (LoadTable noted it).
        if (code == 0) SaveCatalogue(k);
    } else if (lost && LoadTable(k, kCatalogueFile, &defaults, bytes) == 0) {
        db.cat = CatalogueFromBytes(bytes.size() >= created.size() ? bytes.data() : created.data());
    } else if (code == 0 && !lost) {
        // What the file holds replaces the record in memory; a shorter file leaves the
        // rest as it was, and then takes today's settings for what it cannot know.
        CatalogueBytes image = CatalogueToBytes(db.cat);
        size_t n = std::min(bytes.size(), static_cast<size_t>(kCatalogueSize));
        std::copy_n(bytes.begin(), n, image.begin());   // an empty file has no bytes at all
        if (n < static_cast<size_t>(kCatalogueSize)) {
            std::fill(image.begin() + kUpgradeFrom, image.end(), 0);
            PutI16(image.data() + kRadioDelayAt, db.radioDelay);
            PutI16(image.data() + kMeasureAt, 1);
        }
        db.cat = CatalogueFromBytes(image.data());
    }
    // A damaged catalogue must not point outside the logs or the arrays.
    Catalogue& c = db.cat;
    for (CatalogueEntry& e : c.logs) e.count = static_cast<int16_t>(std::clamp<int>(e.count, 0, kMaxRecords));
    // A log number that names a free slot is no log: opening it would write the files of
    // a log that does not exist.
    if (!InUse(k, c.activeLog)) c.activeLog = 0;
    if (!InUse(k, c.inactiveLog)) c.inactiveLog = 0;
    if (c.activeLog) {
        const CatalogueEntry& e = c.logs[c.activeLog - 1];
        db.activeCount = e.count;
        db.listTop = std::max<int>(1, e.position);
    } else {
        db.activeCount = 0;
        db.listTop = 1;
    }
    db.radioDelay = c.radioDelay;
}

void SaveCatalogue(Kav& k) {
    CatalogueBytes b = CatalogueToBytes(k.db.cat);
    SaveTable(k, kCatalogueFile, b.data(), b.size());
}

void UnpackSettings(Kav& k) {
    Settings& s = k.db.settings;
    const Catalogue& c = k.db.cat;
    int rest = c.displayWord;
    int markedView = rest / 10000; rest %= 10000;
    int markedPage = rest / 1000; rest %= 1000;
    int page = rest / 100; rest %= 100;
    int alternate = rest / 10; rest %= 10;
    s.markedView = markedView == 1;
    s.markedPage = markedPage >= 1 && markedPage <= 5 ? markedPage : 1;
    s.page = page >= 1 && page <= 3 ? page : 1;
    s.alternateFilter = alternate >= 0 && alternate <= 2 ? alternate : 0;
    s.displayFilter = rest;

    int word = c.plusMinusWord;
    int allowance = word / 100 - 1;
    s.agcSettle = allowance < 0 ? 20 : allowance;
    int r = word % 100;
    s.autoTracking = r < 10;
    int mode = r % 10;
    s.stepMode = mode >= 0 && mode <= 4 ? mode : 0;

    s.scanThreshold = c.threshold;
    s.sMeterDisplayOn = c.sMeterOff == 0;
    k.db.radioDelay = c.radioDelay;
}

void PackSettings(Kav& k) {
    const Settings& s = k.db.settings;
    Catalogue& c = k.db.cat;
    c.displayWord = static_cast<int16_t>(s.displayFilter + 10 * s.alternateFilter + 100 * s.page +
                                         1000 * s.markedPage + 10000 * (s.markedView ? 1 : 0));
    c.plusMinusWord = static_cast<int16_t>(s.stepMode + (s.autoTracking ? 0 : 10) + 100 * (s.agcSettle + 1));
    c.sMeterOff = s.sMeterDisplayOn ? 0 : 1;
}

// ---- Accessors --------------------------------------------------------------------------

int LiveCount(Kav& k, int logNumber) { return ValidLog(logNumber) ? k.db.liveCounts[logNumber - 1] : 0; }

void SetLiveCount(Kav& k, int logNumber, int count) {
    if (ValidLog(logNumber)) k.db.liveCounts[logNumber - 1] = std::clamp(count, 0, kMaxRecords);
}

std::string LogName(Kav& k, int logNumber) {
    return ValidLog(logNumber) ? k.db.cat.logs[logNumber - 1].name.substr(0, 8) : std::string();
}

bool InUse(Kav& k, int logNumber) { return ValidLog(logNumber) && !k.db.cat.logs[logNumber - 1].name.empty(); }

int RecordCount(Kav& k, int logNumber) { return ValidLog(logNumber) ? k.db.cat.logs[logNumber - 1].count : 0; }

int ActiveLiveCount(Kav& k) { return k.db.cat.activeLog ? LiveCount(k, k.db.cat.activeLog) : 0; }

// ---- RECCNT.DAT ----------------------------------------------------------------------------

namespace {

// The live count LoadLogIndex will arrive at for a log, from its RECnn.DAT alone.
int CountLiveFromIndexFile(Kav& k, int logNumber) {
    int n = RecordCount(k, logNumber);
    // Records of the data file behind the index come back as live entries when the log
    // is opened.
    long size = k.host.files.FileSize(DataFileName("LOG", logNumber));
    int records = static_cast<int>(std::clamp<long>(size / kEntrySize, 0, kMaxRecords));
    std::vector<uint8_t> bytes;
    int code = k.host.files.ReadAll(DataFileName("REC", logNumber), bytes);
    if (code == 2) return std::max(n, records);   // recovered as the identity order, every record live
    if (code != 0) { ReportFileError(k, code, false); return n; }
    LogIndex index;
    n = ReadIndexSlots(bytes, n, records, index);
    int behind = std::max(records, n) - n;
    if (!IndexIsPermutation(index, n)) return n + behind;   // the pointer repair makes all live
    int live = n;
    for (int r = 1; r <= n; ++r)
        if (index.slots[r].deleted) --live;
    return live + behind;
}

}  // namespace

void LoadLiveCounts(Kav& k) {
    std::vector<uint8_t> rebuilt;
    bool missing = !k.host.files.Exists(kLiveCountsFile);
    if (missing) {
        rebuilt.assign(kLiveCountsSize, 0);
        for (int i = 1; i <= kMaxLogs; ++i)
            if (InUse(k, i)) PutI16(rebuilt.data() + 2 * (i - 1), CountLiveFromIndexFile(k, i));
    }
    std::vector<uint8_t> bytes;
    if (LoadTable(k, kLiveCountsFile, missing ? &rebuilt : nullptr, bytes) != 0) return;
    size_t n = std::min(bytes.size(), static_cast<size_t>(kLiveCountsSize));
    for (size_t i = 0; i + 1 < n; i += 2) SetLiveCount(k, static_cast<int>(i / 2) + 1, GetI16(bytes.data() + i));
    if (n < static_cast<size_t>(kLiveCountsSize)) ReportFileError(k, 100, false);
}

void SaveLiveCounts(Kav& k) {
    uint8_t b[kLiveCountsSize];
    for (int i = 0; i < kMaxLogs; ++i) PutI16(b + 2 * i, k.db.liveCounts[i]);
    SaveTable(k, kLiveCountsFile, b, sizeof b);
}

// ---- RECSTAT.DAT ----------------------------------------------------------------------------

std::array<uint8_t, kReceiverStateSize> ReceiverStateToBytes(const ReceiverState& rx) {
    std::array<uint8_t, kReceiverStateSize> b{};
    b[0] = rx.channel;
    PutReal6(b.data() + 1, rx.frequency);
    b[7] = rx.mode;
    b[8] = rx.bandwidth;
    b[9] = rx.agc;
    b[10] = rx.attenuator;
    b[11] = rx.noiseBlanker;
    PutI16(b.data() + 12, rx.bwc);
    PutI16(b.data() + 14, rx.pbs);
    PutI16(b.data() + 16, rx.sMeter);
    return b;
}

void ReceiverStateFromBytes(const uint8_t* b, ReceiverState& rx) {
    rx.channel = b[0];
    rx.frequency = DecodeReal6(b + 1);
    rx.mode = b[7];
    rx.bandwidth = b[8];
    rx.agc = b[9];
    rx.attenuator = b[10];
    rx.noiseBlanker = b[11];
    rx.bwc = GetI16(b + 12);
    rx.pbs = GetI16(b + 14);
    rx.sMeter = GetI16(b + 16);
}

void LoadReceiverState(Kav& k) {
    auto created = ReceiverStateToBytes(ReceiverState{});
    std::vector<uint8_t> defaults = ToVector(created.data(), created.size());
    std::vector<uint8_t> bytes;
    if (LoadTable(k, kReceiverFile, &defaults, bytes) != 0) return;
    auto image = ReceiverStateToBytes(k.rx);
    size_t n = std::min(bytes.size(), image.size());
    std::copy_n(bytes.begin(), n, image.begin());
    ReceiverStateFromBytes(image.data(), k.rx);
    if (n < image.size()) ReportFileError(k, 100, false);
}

void SaveReceiverState(Kav& k) {
    auto b = ReceiverStateToBytes(k.rx);
    SaveTable(k, kReceiverFile, b.data(), b.size());
}

}  // namespace kav
