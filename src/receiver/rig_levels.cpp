#include "receiver/rig_levels.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "screen/screen.h"

namespace kav {

namespace {

struct Mark {
    int db;      // relative to S9
    int level;   // the bar's level (1..24) where the scale shows the mark
};
// The scale's marks: "1", "3", "5", "7", "9", "10", "30", "50" (screen/panels).
constexpr std::array<Mark, 8> kMarks{{
    {-48, 1}, {-36, 5}, {-24, 9}, {-12, 12}, {0, 14}, {10, 16}, {30, 19}, {50, 22}}};
constexpr int kWeakest = 255, kStrongest = 0;

// The reading that stands for a level: the middle of the readings the bar shows at that
// level; level 1 (everything from S1 down) its strongest edge, so that S1 is S1 and not
// the floor.
int ReadingOfLevel(int level) {
    int low = -1, high = -1;
    for (int r = 0; r <= 255; ++r) {
        if (SMeterLevel(r) != level) continue;
        if (low < 0) low = r;
        high = r;
    }
    if (low < 0) return kWeakest;
    return level == 1 ? low : (low + high) / 2;
}

struct Anchor {
    int db, reading;
};

const std::array<Anchor, kMarks.size()>& Anchors() {
    static const auto anchors = [] {
        std::array<Anchor, kMarks.size()> a{};
        for (size_t i = 0; i < kMarks.size(); ++i) a[i] = {kMarks[i].db, ReadingOfLevel(kMarks[i].level)};
        return a;
    }();
    return anchors;
}

// Below S1 the readings run on to the weakest at S0 (6 dB on), above S9+50 to the
// strongest at S9+60.
constexpr Anchor kFloor{-54, kWeakest};
constexpr Anchor kCeiling{60, 70};

double Between(double x, double x0, double x1, double y0, double y1) {
    return x1 == x0 ? y0 : y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

}  // namespace

int ReadingFromStrength(int db) {
    const auto& a = Anchors();
    if (db <= kFloor.db) return kWeakest;
    if (db >= kCeiling.db) return kCeiling.reading;
    Anchor lo = kFloor;
    for (const Anchor& hi : a) {
        if (db <= hi.db) return static_cast<int>(std::lround(Between(db, lo.db, hi.db, lo.reading, hi.reading)));
        lo = hi;
    }
    return static_cast<int>(std::lround(Between(db, lo.db, kCeiling.db, lo.reading, kCeiling.reading)));
}

int StrengthFromReading(int reading) {
    const auto& a = Anchors();
    reading = std::clamp(reading, kStrongest, kWeakest);
    if (reading >= kFloor.reading) return kFloor.db;
    if (reading <= kCeiling.reading) return kCeiling.db;
    Anchor lo = kFloor;
    for (const Anchor& hi : a) {
        if (reading >= hi.reading)
            return static_cast<int>(std::lround(Between(reading, lo.reading, hi.reading, lo.db, hi.db)));
        lo = hi;
    }
    return static_cast<int>(std::lround(Between(reading, lo.reading, kCeiling.reading, lo.db, kCeiling.db)));
}

int BandwidthCodeOf(long hz, const Passbands& p) {
    constexpr int kNarrow = 0, kInter = 1, kWide = 2, kAux = 3;
    if (hz <= 0) return kAux;
    const long widths[] = {p.narrow, p.normal, p.wide};
    const int codes[] = {kNarrow, kInter, kWide};
    int best = kAux;
    double bestDistance = std::log(1.5);   // farther than half as wide again: AUX
    for (int i = 0; i < 3; ++i) {
        if (widths[i] <= 0) continue;
        const double d = std::fabs(std::log(static_cast<double>(hz) / static_cast<double>(widths[i])));
        if (d < bestDistance || (d == bestDistance && best == kAux)) {
            best = codes[i];
            bestDistance = d;
        }
    }
    return best;
}

long PassbandOf(int code, const Passbands& p) {
    switch (code) {
        case 0: return p.narrow > 0 ? p.narrow : p.normal;
        case 1: return p.normal;
        case 2: return p.wide > 0 ? p.wide : p.normal;
        default: return 0;
    }
}

}  // namespace kav
