// ASCII log lines of any content: the parse must stay inside the line, fill every field
// to its width, give codes the receiver knows, and an entry that once read goes out and
// comes back as itself (its frequency rounded to the two decimals of the layout).
//
// A fixed number of random lines keeps the suite quick; KAV_FUZZ_SECONDS runs the parse
// on random lines for that many seconds instead (the CI fuzz run).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

#include "journal/journal.h"

namespace kav {
namespace {

std::string RandomLine(std::mt19937& rng) {
    static const std::string lineish = "0123456789 .-+eERCULAFXulNIWSYa\t";
    size_t n = rng() % 4 == 0 ? rng() % 400 : 140 + rng() % 20;
    std::string line(n, ' ');
    bool bytes = rng() % 2 == 0;
    for (char& c : line) {
        c = bytes ? static_cast<char>(rng() & 0xFF) : lineish[rng() % lineish.size()];
        // The reader splits lines at CR and LF and ends the file at Ctrl-Z, so no line
        // holds one.
        if (c == '\r' || c == '\n' || c == '\x1A') c = ' ';
    }
    return line;
}

void Check(const std::string& raw) {
    std::string line = raw.substr(0, kMaxImportLine);
    int asked = 0;
    ModeSource ask = [&] { ++asked; return uint8_t{6}; };
    LogEntry e = ParseAsciiLine(line, ask);
    ASSERT_LE(asked, 1);
    ASSERT_EQ(e.date.size(), 6u);
    ASSERT_EQ(e.start.size(), 4u);
    ASSERT_EQ(e.end.size(), 4u);
    ASSERT_EQ(e.stationId.size(), 19u);
    ASSERT_EQ(e.location.size(), 27u);
    ASSERT_EQ(e.comment.size(), 69u);
    ASSERT_LE(e.mode, 8);
    ASSERT_LE(e.bw, 3);
    ASSERT_TRUE(e.agc == 1 || e.agc == 2);
    ASSERT_LE(e.attn, 1);
    ASSERT_TRUE(std::isfinite(e.frequency));

    std::string out = AsciiLine(e);
    if (e.frequency >= 99999.995 || e.frequency <= -9999.995) return;   // wider than 8 columns
    ASSERT_EQ(out.size(), 151u);
    LogEntry back = ParseAsciiLine(out, ask);
    ASSERT_EQ(back.date, e.date);
    ASSERT_EQ(back.start, e.start);
    ASSERT_EQ(back.end, e.end);
    ASSERT_NEAR(back.frequency, e.frequency, 0.005 + 1e-9);
    ASSERT_EQ(back.stationId, e.stationId);
    ASSERT_EQ(back.location, e.location);
    ASSERT_EQ(back.comment, e.comment);
    ASSERT_EQ(back.mode, e.mode);
    ASSERT_EQ(back.bw, e.bw);
    ASSERT_EQ(back.agc, e.agc);
    ASSERT_EQ(back.attn, e.attn);
}

TEST(AsciiLineFuzz, RandomLines) {
    std::mt19937 rng(20261222);
    const char* seconds = std::getenv("KAV_FUZZ_SECONDS");
    if (seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
        long lines = 0;
        while (std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 1000; ++i, ++lines) {
                std::string line = RandomLine(rng);
                Check(line);
                if (HasFatalFailure()) {
                    ADD_FAILURE() << "line " << lines << ": \"" << line << "\"";
                    return;
                }
            }
        }
        std::printf("%ld random lines parsed\n", lines);
        return;
    }
    for (int i = 0; i < 3000; ++i) {
        std::string line = RandomLine(rng);
        Check(line);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "line " << i << ": \"" << line << "\"";
            return;
        }
    }
}

}  // namespace
}  // namespace kav
