// Log entries: the 145-byte record, the log data file, fresh entries from the receiver,
// the active test and the PBS/BWC prefix of the comment.
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "kav.h"
#include "logdb/bytes.h"
#include "logdb/logdb.h"

namespace kav {

namespace {

// Field offsets and widths of the record.
constexpr int kDateAt = 0, kDateW = 7;
constexpr int kStartAt = 7, kStartW = 5;
constexpr int kEndAt = 12, kEndW = 5;
// The frequency is a six-byte real, bytes 17 to 22, so the station field starts at 23.
constexpr int kFreqAt = 17;
constexpr int kIdAt = 23, kIdW = 20;
constexpr int kLocAt = 43, kLocW = 28;
constexpr int kCommentAt = 71, kCommentW = 70;
constexpr int kModeAt = 141, kBwAt = 142, kAgcAt = 143, kAttnAt = 144;

constexpr const char* kPrefixTag = "B/P=";
// "B/P=", four digits, a slash, a sign, four digits and a space: 4 + 4 + 1 + 1 + 4 + 1 = 15.
constexpr size_t kPrefixLen = 15;
// 15 + 54 = 69 characters, one less than the 70 bytes of the comment field.
constexpr size_t kCommentBehindPrefix = 54;

std::string LastChars(const std::string& s, size_t n) {
    return s.size() > n ? s.substr(s.size() - n) : s;
}

}  // namespace

// Takes leading spaces and one sign, but nothing behind the digits: " 12" gives 12, "12 " fails.
// The limit applies to the size without the sign and is tested at each digit, so a long run of
// digits stops early. On failure value is left untouched, which callers must allow for.
bool ParseInteger(std::string_view s, int& value, long limit) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return false;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        if (v > limit) return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

EntryBytes EntryToBytes(const LogEntry& e) {
    // Begins with the bytes the entry was read from; the frequency test below compares against
    // them.
    EntryBytes b = e.image;
    uint8_t* p = b.data();
    PutString(p + kDateAt, kDateW, e.date);
    PutString(p + kStartAt, kStartW, e.start);
    PutString(p + kEndAt, kEndW, e.end);
    // The stored bytes stay when they already stand for this frequency.
    if (DecodeReal6(p + kFreqAt) != e.frequency) PutReal6(p + kFreqAt, e.frequency);
    PutString(p + kIdAt, kIdW, e.stationId);
    PutString(p + kLocAt, kLocW, e.location);
    PutString(p + kCommentAt, kCommentW, e.comment);
    p[kModeAt] = e.mode;
    p[kBwAt] = e.bw;
    p[kAgcAt] = e.agc;
    p[kAttnAt] = e.attn;
    return b;
}

LogEntry EntryFromBytes(const uint8_t* p) {
    LogEntry e;
    std::memcpy(e.image.data(), p, kEntrySize);
    e.date = GetString(p + kDateAt, kDateW);
    e.start = GetString(p + kStartAt, kStartW);
    e.end = GetString(p + kEndAt, kEndW);
    e.frequency = DecodeReal6(p + kFreqAt);
    e.stationId = GetString(p + kIdAt, kIdW);
    e.location = GetString(p + kLocAt, kLocW);
    e.comment = GetString(p + kCommentAt, kCommentW);
    e.mode = p[kModeAt];
    e.bw = p[kBwAt];
    e.agc = p[kAgcAt];
    e.attn = p[kAttnAt];
    return e;
}

std::string DataFileName(std::string_view prefix, int logNumber) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", logNumber);
    return std::string(prefix) + digits + ".DAT";
}

int OpenLogData(Kav& k, int logNumber) {
    Files& files = k.host.files;
    std::string name = DataFileName("LOG", logNumber);
    // Code 2 means there is no such file, so a log opened for the first time gets an empty one.
    // Open and create sit in one step, so a retry begins again with the open.
    int code = RetryFileOp(k, [&] {
        int c = files.Open(k.db.data, name, kEntrySize);
        if (c == 2) c = files.Create(k.db.data, name, kEntrySize);
        return c;
    });
    if (code == 0 && k.db.cat.measureStatistics) OpenStatistics(k, logNumber);
    return code;
}

void CutLogData(Kav& k, int logNumber, int records) {
    std::string name = DataFileName("LOG", logNumber);
    Files& files = k.host.files;
    // Only ever shortens: 40 records are 5800 bytes, and a file of that size or less is left as it
    // is.
    if (!files.Exists(name) || files.FileSize(name) <= static_cast<long>(records) * kEntrySize) return;
    if (int code = files.Truncate(name, static_cast<long>(records) * kEntrySize)) ReportFileError(k, code, false);
}

void CloseLogData(Kav& k) {
    if (k.db.data.IsOpen()) k.host.files.Close(k.db.data);
    if (k.db.stats.IsOpen()) k.host.files.Close(k.db.stats);
}

namespace {

LogEntry ReadEntry(Kav& k, RecordFile& file, int recordNumber, bool& read) {
    uint8_t buf[kEntrySize];
    // Record numbers start at 1, file positions at 0.
    int code = k.host.files.Seek(file, recordNumber - 1L);
    if (code == 0) code = k.host.files.Read(file, buf, 1);
    read = code == 0;
    if (read) return EntryFromBytes(buf);
    ReportFileError(k, code, false);
    // The caller still gets a usable entry, with today's date and the receiver's modes but no
    // frequency or times. Only read tells it apart from a stored one, so an overload without that
    // flag hides the difference.
    LogEntry e = NewEntryFromReceiver(k);
    e.frequency = 0.0;
    e.start.clear();
    e.end.clear();
    return e;
}

}  // namespace

LogEntry ReadLogEntry(Kav& k, RecordFile& file, int recordNumber, bool& read) {
    return ReadEntry(k, file, recordNumber, read);
}

LogEntry ReadLogEntry(Kav& k, RecordFile& file, int recordNumber) {
    bool read = false;
    return ReadEntry(k, file, recordNumber, read);
}

LogEntry ReadLogEntry(Kav& k, int recordNumber) { return ReadLogEntry(k, k.db.data, recordNumber); }

LogEntry ReadLogEntry(Kav& k, int recordNumber, bool& read) {
    return ReadEntry(k, k.db.data, recordNumber, read);
}

// A failure is reported but not returned; a caller that must stop on it needs WriteLogEntryOrStop.
void WriteLogEntry(Kav& k, RecordFile& file, const LogEntry& entry, int recordNumber) {
    EntryBytes b = EntryToBytes(entry);
    int code = k.host.files.Seek(file, recordNumber - 1L);
    if (code == 0) code = k.host.files.Write(file, b.data(), 1);
    if (code != 0) ReportFileError(k, code, false);
}

void WriteLogEntry(Kav& k, const LogEntry& entry, int recordNumber) {
    WriteLogEntry(k, k.db.data, entry, recordNumber);
}

bool WriteLogEntryOrStop(Kav& k, const LogEntry& entry, int recordNumber) {
    EntryBytes b = EntryToBytes(entry);
    Files& files = k.host.files;
    // The seek is repeated with each try, so a retry writes at the right record wherever the
    // failed one left the file.
    return RetryFileOp(k, [&] {
               int code = files.Seek(k.db.data, recordNumber - 1L);
               return code == 0 ? files.Write(k.db.data, b.data(), 1) : code;
           }) == 0;
}

LogEntry NewEntryFromReceiver(Kav& k) {
    LogEntry e;
    e.date = LastChars(k.shell.year, 2) + k.shell.month + k.shell.day;
    e.start = k.shell.time.substr(0, 4);
    e.end = e.start;
    e.frequency = k.rx.frequency;
    e.mode = k.rx.mode;
    e.bw = k.rx.bandwidth;
    e.agc = k.rx.agc;
    e.attn = k.rx.attenuator;
    return e;
}

// Times that cannot be read become the widest limits, -1 and 9999, so an entry with neither time
// passes EntryIsActive at every hour.
EntryTimeValues EntryTimes(const LogEntry& e) {
    EntryTimeValues t;
    if (!ParseInteger(e.start, t.start)) t.start = -1;
    if (!ParseInteger(e.end, t.end)) t.end = 9999;
    return t;
}

// Times are plain hhmm numbers, and adding 2400 moves one to the next day. For 2300 to 0100 at
// 0030, end becomes 2500 and now 2430, so the entry is active; at 1200 now becomes 3600 and it is
// not.
bool EntryIsActive(int start, int end, int now) {
    if (end < start) end += 2400;   // runs past midnight
    if (now < start) now += 2400;
    return start <= now && now <= end;
}

int GmtNow(Kav& k) {
    int now = 0;
    return ParseInteger(k.shell.time.substr(0, 4), now) ? now : 0;
}

PbsBwc ReadPbsBwc(const LogEntry& e) {
    PbsBwc nominal{e.bw == 2 ? 5500 : 2200, 0};
    const std::string& c = e.comment;
    if (c.compare(0, 4, kPrefixTag) != 0) return nominal;
    // In "B/P=2200/-0150" the width is at 4 to 7 and the signed shift at 9 to 13, hence the least
    // length of 14. Parsing into a second value keeps a half-read prefix from altering the nominal
    // one.
    PbsBwc v;
    // A prefix whose numbers cannot be read tunes as if it were not there.
    if (c.size() < 14 || !ParseInteger(c.substr(4, 4), v.bwc) || !ParseInteger(c.substr(9, 5), v.pbs))
        return nominal;
    return v;
}

void WritePbsBwc(Kav& k, LogEntry& e) {
    // Only a receiver with BWC and PBS has them to keep (not a rig through Hamlib).
    if (k.config.type != 535 || !k.link.traits->bwcPbs) return;
    int setting = k.db.cat.saveBwcPbsMode;
    int mode = k.rx.mode;
    // Setting 0 saves nothing, 1 saves in RTTY only, 2 in every mode but AM, and other values in
    // all modes.
    if (setting == 0 || (setting == 1 && mode != 0) || (setting == 2 && mode == 4)) return;
    // The old prefix goes before the nominal test, so an entry back at nominal values loses it and
    // a new one is not stacked on it.
    if (e.comment.compare(0, 4, kPrefixTag) == 0) e.comment.erase(0, kPrefixLen);
    int bwc = k.rx.bwc, pbs = k.rx.pbs;
    bool nominal = pbs == 0 && ((e.bw == 2 && bwc == 5500) || (e.bw == 1 && bwc == 2200));
    if (nominal) return;
    // Keep the prefix 15 characters wide whatever the receiver reported.
    bwc = std::clamp(bwc, 0, 9999);
    // The sign is printed apart from the digits, so -150 becomes "-0150" and keeps its five
    // places.
    int absPbs = std::min(std::abs(pbs), 9999);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "B/P=%04d/%c%04d ", bwc, pbs < 0 ? '-' : '+', absPbs);
    // Text past the first 54 characters of the comment is dropped to make room.
    e.comment = std::string(prefix) + e.comment.substr(0, kCommentBehindPrefix);
}

// The index is the mode byte stored in the records, so the order must stay. A byte outside the
// table, as a damaged record may hold, gives an empty text.
const char* ModeText(int mode) {
    static const char* const t[] = {"RTTY", "CW", "USB", "LSB", "AM", "FM", "FAX", "ECSSu", "ECSSl"};
    return mode >= 0 && mode < 9 ? t[mode] : "";
}
// WritePbsBwc and ReadPbsBwc rely on these numbers too: 2, WIDE, goes with a nominal 5500.
const char* BandwidthText(int bw) {
    static const char* const t[] = {"NARR", "INTER", "WIDE", "AUX"};
    return bw >= 0 && bw < 4 ? t[bw] : "";
}
const char* AgcText(int agc) {
    static const char* const t[] = {"OFF", "FAST", "SLOW"};
    return agc >= 0 && agc < 3 ? t[agc] : "";
}
const char* AttnText(int attn) {
    static const char* const t[] = {"OFF", "ON"};
    return attn >= 0 && attn < 2 ? t[attn] : "";
}

}  // namespace kav
