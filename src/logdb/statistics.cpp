// Scan statistics: SCANnn.DAT, the header that fixes the time base of the histograms, and
// STATnn.DAT, one 18-byte record per record number of the log.
#include <algorithm>
#include <cstdlib>

#include "console/console.h"
#include "kav.h"
#include "logdb/bytes.h"
#include "logdb/logdb.h"

namespace kav {

namespace {

constexpr int kSlots = 128;

bool ValidLog(int logNumber) { return logNumber >= 1 && logNumber <= kMaxLogs; }

ScanHeader CreatedHeader(Kav& k) {
    ScanHeader h;
    h.present = 1;
    int hour = std::atoi(k.shell.time.substr(0, 2).c_str());
    h.historyStartHour = static_cast<int16_t>(hour >= 0 && hour <= 23 ? hour : 0);
    h.sampleInterval = 15;
    return h;
}

// Makes STATnn.DAT anew with a zero record for every record number 1..n, and notes in
// the header that the log has statistics. Returns the result of creating the file.
int CreateStatistics(Kav& k, int logNumber, int n) {
    Files& files = k.host.files;
    int code = files.Create(k.db.stats, DataFileName("STAT", logNumber), kStatisticsSize);
    if (code != 0) return code;
    if (n > 0) {
        std::vector<uint8_t> zeros(static_cast<size_t>(n) * kStatisticsSize, 0);
        if (int w = files.Write(k.db.stats, zeros.data(), n)) ReportFileError(k, w, false);
    }
    k.db.scan.statsExist = 1;
    SaveScanHeader(k, logNumber);
    return 0;
}

// The statistics file to use for one record: the open one, or STATnn.DAT of the active
// log opened for this access alone (when measuring is off). Null when there is none.
RecordFile* StatisticsFile(Kav& k, RecordFile& temp) {
    if (k.db.stats.IsOpen()) return &k.db.stats;
    int log = k.db.cat.activeLog;
    std::string name = DataFileName("STAT", log);
    if (!ValidLog(log) || !k.host.files.Exists(name)) return nullptr;
    if (int c = k.host.files.Open(temp, name, kStatisticsSize)) {
        ReportFileError(k, c, false);
        return nullptr;
    }
    return &temp;
}

}  // namespace

std::array<uint8_t, kScanHeaderSize> ScanHeaderToBytes(const ScanHeader& h) {
    std::array<uint8_t, kScanHeaderSize> b = h.image;
    b[0] = 1;
    b[1] = h.statsExist;
    PutI16(b.data() + 14, h.slotOffset);
    PutI16(b.data() + 16, h.maxHitCount);
    PutI16(b.data() + 18, h.historyStartHour);
    PutI16(b.data() + 20, h.sampleInterval);
    return b;
}

ScanHeader ScanHeaderFromBytes(const uint8_t* p) {
    ScanHeader h;
    std::memcpy(h.image.data(), p, kScanHeaderSize);
    h.present = p[0];
    h.statsExist = p[1];
    h.slotOffset = GetI16(p + 14);
    h.maxHitCount = GetI16(p + 16);
    h.historyStartHour = GetI16(p + 18);
    h.sampleInterval = GetI16(p + 20);
    return h;
}

std::array<uint8_t, kStatisticsSize> StatisticsToBytes(const ScanStatistics& s) {
    std::array<uint8_t, kStatisticsSize> b{};
    PutI16(b.data(), s.hitCount);
    for (int i = 0; i < 8; ++i) PutI16(b.data() + 2 + 2 * i, s.historyBits[i]);
    return b;
}

ScanStatistics StatisticsFromBytes(const uint8_t* p) {
    ScanStatistics s;
    s.hitCount = GetI16(p);
    for (int i = 0; i < 8; ++i) s.historyBits[i] = static_cast<uint16_t>(GetI16(p + 2 + 2 * i));
    return s;
}

void LoadScanHeader(Kav& k, int logNumber) {
    if (!ValidLog(logNumber)) return;
    ScanHeader created = CreatedHeader(k);
    auto defaults = ScanHeaderToBytes(created);
    std::vector<uint8_t> def(defaults.begin(), defaults.end()), bytes;
    if (LoadTable(k, DataFileName("SCAN", logNumber), &def, bytes) != 0) {
        k.db.scan = created;
        return;
    }
    size_t n = std::min(bytes.size(), defaults.size());
    std::copy_n(bytes.begin(), n, defaults.begin());
    k.db.scan = ScanHeaderFromBytes(defaults.data());
    k.db.scan.present = 1;
    if (n < defaults.size()) ReportFileError(k, 100, false);
}

void SaveScanHeader(Kav& k, int logNumber) {
    if (!ValidLog(logNumber)) return;
    auto b = ScanHeaderToBytes(k.db.scan);
    SaveTable(k, DataFileName("SCAN", logNumber), b.data(), b.size());
}

int OpenStatistics(Kav& k, int logNumber) {
    if (!ValidLog(logNumber)) return 0;
    Files& files = k.host.files;
    LoadScanHeader(k, logNumber);
    // The log holds no more entries than its data file has records, whatever a damaged
    // catalogue says: the statistics file is sized for those.
    int n = std::clamp(RecordCount(k, logNumber), 0, kMaxRecords);
    if (k.db.data.IsOpen()) n = std::min<long>(n, files.SizeInRecords(k.db.data));
    std::string name = DataFileName("STAT", logNumber);
    int code = RetryFileOp(k, [&] {
        int c = files.Open(k.db.stats, name, kStatisticsSize);
        if (c == 2) c = CreateStatistics(k, logNumber, n);
        return c;
    });
    if (code != 0 || n == 0) return code;
    uint8_t rec[kStatisticsSize];
    code = files.Seek(k.db.stats, n - 1);
    if (code == 0) code = files.Read(k.db.stats, rec, 1);
    if (code == 100) {
        // Fewer records than the log has entries: start the statistics afresh.
        code = CreateStatistics(k, logNumber, n);
    } else if (code != 0) {
        ReportFileError(k, code, false);
    }
    return code;
}

ScanStatistics ReadStatistics(Kav& k, int recordNumber) {
    RecordFile temp;
    RecordFile* f = StatisticsFile(k, temp);
    ScanStatistics s;
    if (!f) return s;
    uint8_t rec[kStatisticsSize];
    int code = k.host.files.Seek(*f, recordNumber - 1L);
    if (code == 0) code = k.host.files.Read(*f, rec, 1);
    if (code == 0) s = StatisticsFromBytes(rec);
    else ReportFileError(k, code, false);
    if (temp.IsOpen()) k.host.files.Close(temp);
    return s;
}

void WriteStatistics(Kav& k, const ScanStatistics& s, int recordNumber) {
    RecordFile temp;
    RecordFile* f = StatisticsFile(k, temp);
    if (!f) return;
    auto b = StatisticsToBytes(s);
    int code = k.host.files.Seek(*f, recordNumber - 1L);
    if (code == 0) code = k.host.files.Write(*f, b.data(), 1);
    if (code != 0) ReportFileError(k, code, false);
    if (temp.IsOpen()) k.host.files.Close(temp);
}

void ClearEntryStatistics(Kav& k, int recordNumber) { WriteStatistics(k, ScanStatistics{}, recordNumber); }

int TimeSlot(const ScanHeader& h, int minutes) {
    // A damaged header with no interval counts one minute per slot instead of dividing
    // by zero.
    int interval = h.sampleInterval >= 1 ? h.sampleInterval : 1;
    return std::abs(minutes - h.historyStartHour * 60) / interval - h.slotOffset;
}

bool SlotIsSet(const ScanStatistics& s, int slot) {
    if (slot < 0 || slot >= kSlots) return false;
    return (s.historyBits[slot / 16] >> (slot % 16)) & 1;
}

void SetSlot(ScanStatistics& s, int slot) {
    if (slot < 0 || slot >= kSlots) return;
    s.historyBits[slot / 16] = static_cast<uint16_t>(s.historyBits[slot / 16] | (1u << (slot % 16)));
}

}  // namespace kav
