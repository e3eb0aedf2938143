// Schedule databases of any content: random bytes behind a valid header, fields of NUL
// bytes, letters in the frequency fields, files of every length. The reader must end,
// stay inside the data and give entries that fit the log record.
//
// The number of random files is fixed so that the suite stays quick; KAV_FUZZ_SECONDS
// runs the reader on random files for that many seconds instead (the CI fuzz job).
#include <chrono>
#include <cstdlib>
#include <random>

#include "journal_schedule_fixture.h"

namespace kav {
namespace {

using test::OldSchedule;

std::string RandomBytes(std::mt19937& rng, size_t n, const std::string& alphabet = {}) {
    std::string s(n, '\0');
    for (char& c : s) {
        c = alphabet.empty() ? static_cast<char>(rng() & 0xFF)
                             : alphabet[rng() % alphabet.size()];
    }
    return s;
}

// A random database: a valid header of either layout followed by records made of
// random bytes, of random characters that look like the fields, or of NULs.
std::string RandomDatabase(std::mt19937& rng, ScheduleFormat format) {
    const ScheduleLayout& layout = LayoutOf(format);
    std::string header = format == ScheduleFormat::Old ? test::OldScheduleFile({}, false)
                                                       : test::NewScheduleFile({}, false);
    header += ' ';   // the first record's deletion mark
    std::string body;
    size_t records = rng() % 40;
    const std::string fieldish = "0123456789 #-,&abcXYZ\x1A*";
    for (size_t i = 0; i < records; ++i) {
        switch (rng() % 4) {
            case 0: body += RandomBytes(rng, static_cast<size_t>(layout.recordBytes)); break;
            case 1: body += RandomBytes(rng, static_cast<size_t>(layout.recordBytes), fieldish); break;
            case 2: body += std::string(static_cast<size_t>(layout.recordBytes), '\0'); break;
            default: body += RandomBytes(rng, static_cast<size_t>(layout.recordBytes), "0123456789"); break;
        }
    }
    std::string file = header + body;
    switch (rng() % 4) {
        case 0: file.resize(rng() % (file.size() + 1)); break;   // cut anywhere, the header too
        case 1: file += RandomBytes(rng, rng() % 500); break;
        default: break;
    }
    return file;
}

void CheckRecord(const ScheduleRecord& r) {
    EXPECT_EQ(r.entry.location.size(), 27u);
    EXPECT_LE(r.entry.stationId.size(), 19u);
    EXPECT_LE(r.entry.start.size(), 4u);
    EXPECT_LE(r.entry.end.size(), 4u);
    EXPECT_LE(r.entry.date.size(), 6u);
    for (int i = 1; i <= kFrequencySlots; ++i) {
        EXPECT_EQ(r.text.slot[static_cast<size_t>(i)].size(), 69u);
        EXPECT_GE(r.frequency[static_cast<size_t>(i)], 0.0);
        EXPECT_LE(r.frequency[static_cast<size_t>(i)], 9999999.0);
    }
}

void ReadWhole(const std::string& file, ScheduleFormat format, bool caps) {
    DbfInput in(std::vector<uint8_t>(file.begin(), file.end()));
    in.Skip(LayoutOf(format).skipBytes);
    ScheduleDefaults d;
    d.allCaps = caps;
    size_t records = 0;
    ReadScheduleRecords(in, format, d, [&](const ScheduleRecord& r) {
        CheckRecord(r);
        ++records;
        return true;
    });
    EXPECT_LE(records, file.size() / 20 + 1);
}

TEST(ScheduleFuzz, RandomDatabasesReadToTheirEnd) {
    std::mt19937 rng(20261222);
    const char* seconds = std::getenv("KAV_FUZZ_SECONDS");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
    int runs = 0;
    for (;;) {
        ScheduleFormat format = rng() & 1 ? ScheduleFormat::Old : ScheduleFormat::New;
        ReadWhole(RandomDatabase(rng, format), format, rng() & 1);
        ReadWhole(RandomBytes(rng, rng() % 4000), format, false);   // no header at all
        ++runs;
        if (::testing::Test::HasFailure()) break;
        if (seconds ? std::chrono::steady_clock::now() >= until : runs >= 400) break;
    }
}

TEST(ScheduleFuzz, RandomTargetTexts) {
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        SlotText t;
        ParseTargetText(t, RandomBytes(rng, rng() % 120, "#0123456789 -,&&xy"));
        for (const std::string& s : t.slot) ASSERT_LE(s.size(), 69u);
    }
}

// A few whole imports of random files: the log stays a sound log.
class ScheduleFuzzImport : public ScheduleTest {};

TEST_F(ScheduleFuzzImport, RandomFilesImportIntoASoundLog) {
    std::mt19937 rng(99);
    for (int i = 0; i < 12; ++i) {
        ScheduleFormat format = i & 1 ? ScheduleFormat::New : ScheduleFormat::Old;
        Put(LayoutOf(format).fileName, RandomDatabase(rng, format));
        host->Key(key::Enter);
        if (InUse(*k, 1) && format == ScheduleFormat::Old) host->Key(key::Space);
        if (InUse(*k, 2) && format == ScheduleFormat::New) host->Key(key::Space);
        host->Type("AIxS");
        host->Key('Y');
        ImportScheduleDatabase(*k, format);
        int log = k->db.cat.activeLog;
        ASSERT_GE(log, 1);
        int n = RecordCount(*k, log);
        EXPECT_LE(n, kMaxRecords);
        EXPECT_TRUE(IndexIsPermutation(k->db.index, n));
        EXPECT_GE(Bytes(DataFileName("LOG", log)).size(), static_cast<size_t>(n) * kEntrySize);
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
}

}  // namespace
}  // namespace kav
