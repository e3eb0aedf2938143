// EiBi schedules of any content: random bytes, lines of field-like characters, and the
// sample's lines with bytes changed, dropped or repeated. The reader must end, count
// every line it could not read, and give entries that fit the log record and never read
// as the tuning's BWC/PBS prefix.
//
// The number of random files is fixed so that the suite stays quick; KAV_FUZZ_SECONDS
// runs the reader on random files for that many seconds instead (the CI fuzz job).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "journal/eibi_import.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

std::string RandomBytes(std::mt19937& rng, size_t n, const std::string& alphabet = {}) {
    std::string s(n, '\0');
    for (char& c : s) c = alphabet.empty() ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
    return s;
}

// The sample's bytes with a few random changes: a byte replaced, a run removed, a run
// repeated.
std::string Mutated(std::mt19937& rng, std::string s) {
    for (int changes = 1 + static_cast<int>(rng() % 8); changes > 0 && !s.empty(); --changes) {
        size_t at = rng() % s.size();
        size_t len = std::min<size_t>(1 + rng() % 40, s.size() - at);
        switch (rng() % 3) {
            case 0: s[at] = static_cast<char>(rng() & 0xFF); break;
            case 1: s.erase(at, len); break;
            default: s.insert(at, s.substr(at, len)); break;
        }
    }
    return s;
}

void CheckSchedule(const std::string& file) {
    EibiSchedule s = ReadEibiSchedule(file);
    size_t lineEnds = static_cast<size_t>(std::count_if(file.begin(), file.end(), [](char c) { return c == '\n' || c == '\r'; }));
    ASSERT_LE(s.transmissions.size() + static_cast<size_t>(s.unreadable), lineEnds + 1);
    for (const EibiTransmission& t : s.transmissions) {
        ASSERT_GT(t.khz, 0.0);
        ASSERT_LT(t.khz, 100000.0);
        ASSERT_TRUE(t.start >= 0 && t.start < 2400 && t.start % 100 < 60) << t.start;
        ASSERT_TRUE(t.end >= 0 && t.end <= 2400 && t.end % 100 < 60) << t.end;
        ASSERT_NE(t.days, 0);
        LogEntry e = EibiEntry(t, "261224");
        ASSERT_EQ(e.start.size(), 4u);
        ASSERT_EQ(e.end.size(), 4u);
        ASSERT_LE(e.stationId.size(), 19u);
        ASSERT_LE(e.location.size(), 27u);
        ASSERT_LE(e.comment.size(), 69u);
        ASSERT_NE(e.comment.substr(0, 4), "B/P=");
        for (const std::string* text : {&e.stationId, &e.location, &e.comment})
            for (char c : *text) ASSERT_GE(static_cast<uint8_t>(c), 0x20) << *text;
    }
}

TEST(EibiFuzz, RandomSchedulesReadToTheirEnd) {
    const std::string sample = test::ReadFileBytes(std::string(KAV_TEST_FIXTURES) + "/schedule-sample.csv");
    const std::string fieldish = "0123456789;;;;--::.  MoTuSaSu/ABCxyz\r\n\xE1\xC3\xA1\xFF";
    std::mt19937 rng(18);
    const char* seconds = std::getenv("KAV_FUZZ_SECONDS");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
    for (int runs = 0;; ++runs) {
        CheckSchedule(Mutated(rng, sample));
        CheckSchedule(RandomBytes(rng, rng() % 2000, fieldish));
        CheckSchedule(RandomBytes(rng, rng() % 2000));
        if (::testing::Test::HasFailure()) break;
        if (seconds ? std::chrono::steady_clock::now() >= until : runs >= 300) break;
    }
}

}  // namespace
}  // namespace kav
