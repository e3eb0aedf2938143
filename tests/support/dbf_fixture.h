// Writes broadcast schedule databases for the tests: real dBase III files (version byte,
// date, record count, header length, record length, field descriptors, the 0x0D
// terminator) in the two layouts the import reads, the old one (SWSKED.DBF, a 609-byte
// header and 159-byte records) and the new one (SW_UPD.DBF, its header padded to 1794
// bytes, 359-byte records). Header-only, so that the benchmarks can use it too.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kav::test {

struct DbfField {
    std::string name;   // up to 10 characters
    char type;          // 'C' text, 'N' number
    int length;
};

struct DbfRecord {
    std::vector<std::string> values;   // one per field: cut or padded to its length
    bool deleted = false;
};

// Text fields are padded on the right, numbers on the left, as dBase stores them.
inline std::string DbfValue(const DbfField& f, const std::string& v) {
    std::string s = v.substr(0, static_cast<size_t>(f.length));
    size_t pad = static_cast<size_t>(f.length) - s.size();
    return f.type == 'N' ? std::string(pad, ' ') + s : s + std::string(pad, ' ');
}

inline void PutLe(std::string& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// headerLength 0: just the descriptors and the terminator. endMark: the closing 0x1A.
inline std::string DbfFile(const std::vector<DbfField>& fields, const std::vector<DbfRecord>& records,
                           size_t headerLength = 0, bool endMark = true) {
    size_t minimal = 32 + 32 * fields.size() + 1;
    if (headerLength < minimal) headerLength = minimal;
    int recordLength = 1;
    for (const DbfField& f : fields) recordLength += f.length;

    std::string b(32, '\0');
    b[0] = 0x03;                                   // dBase III without memo
    b[1] = 91; b[2] = 8; b[3] = 10;                // last update 1991-08-10
    PutLe(b, 4, static_cast<uint32_t>(records.size()), 4);
    PutLe(b, 8, static_cast<uint32_t>(headerLength), 2);
    PutLe(b, 10, static_cast<uint32_t>(recordLength), 2);
    for (const DbfField& f : fields) {
        std::string d(32, '\0');
        for (size_t i = 0; i < f.name.size() && i < 10; ++i) d[i] = f.name[i];
        d[11] = f.type;
        d[16] = static_cast<char>(f.length);
        b += d;
    }
    b += '\x0D';
    b.resize(headerLength, '\0');
    for (const DbfRecord& r : records) {
        b += r.deleted ? '*' : ' ';
        for (size_t i = 0; i < fields.size(); ++i)
            b += DbfValue(fields[i], i < r.values.size() ? r.values[i] : std::string());
    }
    if (endMark) b += '\x1A';
    return b;
}

// ---- The old layout: SWSKED.DBF ------------------------------------------------------

inline std::vector<DbfField> OldScheduleFields() {
    std::vector<DbfField> f{{"LOCATION", 'C', 20}, {"STATION", 'C', 24}, {"START", 'C', 4}, {"END", 'C', 4}};
    for (int i = 1; i <= 10; ++i) f.push_back({"FREQ" + std::to_string(i), 'N', 5});
    f.push_back({"TARGET", 'C', 40});
    f.push_back({"LANG", 'C', 2});
    f.push_back({"DATE", 'C', 6});
    f.push_back({"REMARKS", 'C', 8});
    return f;
}

struct OldSchedule {
    std::string location, station, start = "0000", end = "0100";
    std::array<std::string, 10> freq{};   // as stored: "9580", "09580", ...
    std::string target, date = "910810";
    bool deleted = false;
};

inline DbfRecord ToRecord(const OldSchedule& s) {
    DbfRecord r;
    r.deleted = s.deleted;
    r.values = {s.location, s.station, s.start, s.end};
    for (const std::string& f : s.freq) r.values.push_back(f);
    r.values.insert(r.values.end(), {s.target, "EN", s.date, "remarks"});
    return r;
}

inline std::string OldScheduleFile(const std::vector<OldSchedule>& records, bool endMark = true) {
    std::vector<DbfRecord> r;
    for (const OldSchedule& s : records) r.push_back(ToRecord(s));
    return DbfFile(OldScheduleFields(), r, 0, endMark);
}

// ---- The new layout: SW_UPD.DBF --------------------------------------------------------

constexpr size_t kNewScheduleHeader = 1794;

inline std::vector<DbfField> NewScheduleFields() {
    std::vector<DbfField> f{{"LOCATION", 'C', 20}, {"COUNTRY", 'C', 6},  {"STATION", 'C', 24},
                            {"POWER", 'C', 2},     {"START", 'C', 4},    {"END", 'C', 4},
                            {"PREFIX", 'C', 13}};
    for (int i = 1; i <= 10; ++i) f.push_back({"FREQ" + std::to_string(i), 'N', 7});
    f.push_back({"NOTES", 'C', 140});
    f.push_back({"TARGETNAME", 'C', 24});
    f.push_back({"DAYS", 'C', 4});
    f.push_back({"TARGET", 'C', 30});
    f.push_back({"LANG", 'C', 2});
    f.push_back({"DATE", 'C', 6});
    f.push_back({"SOURCE", 'C', 9});
    return f;
}

struct NewSchedule {
    std::string location, station, start = "0000", end = "0100", prefix;
    std::array<std::string, 10> freq{};   // tenths of kHz: "95805" is 9580.5 kHz
    std::string targetName, target, date = "910810";
    bool deleted = false;
};

inline DbfRecord ToRecord(const NewSchedule& s) {
    DbfRecord r;
    r.deleted = s.deleted;
    r.values = {s.location, "CTRY", s.station, "50", s.start, s.end, s.prefix};
    for (const std::string& f : s.freq) r.values.push_back(f);
    r.values.insert(r.values.end(), {"notes", s.targetName, "1234", s.target, "EN", s.date, "source"});
    return r;
}

inline std::string NewScheduleFile(const std::vector<NewSchedule>& records, bool endMark = true) {
    std::vector<DbfRecord> r;
    for (const NewSchedule& s : records) r.push_back(ToRecord(s));
    return DbfFile(NewScheduleFields(), r, kNewScheduleHeader, endMark);
}

}  // namespace kav::test
