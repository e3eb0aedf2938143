/*
 * Models the radio band and supplies the random numbers for the simulation. Band text is parsed
 * into stations, and a level query turns those into one S-meter value on a scale where lower is
 * stronger. Noise stays out of the level query, so the same frequency gives the same level each
 * time.
 */
#include "rxsim/band.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rxsim {

int Band::LevelAt(double kHz) const {
    int level = floor;
    for (const Station& s : stations) {
        const double d = std::fabs(kHz - s.kHz);
        if (s.width <= 0 || d >= s.width) continue;
        // A rounded peak: full strength on the carrier, the floor at the edge.
        const double x = d / s.width;
        // With strength 95, width 5 and floor 210, tuning 2.5 kHz off gives x = 0.5 and 95 + 115 *
        // 0.25 = 123.75, which rounds to 124.
        const double v = s.strength + (floor - s.strength) * x * x;
        const int l = static_cast<int>(std::lround(v));
        // Overlapping stations do not add up: the smallest level wins, and a station weaker than
        // the floor has no effect.
        if (l < level) level = l;
    }
    return level;
}

Band DefaultBand() {
    Band b;
    b.stations = {
        {5975, 85, 5.0, "BBC World Service"},
        {6000, 95, 5.0, "Radio Habana Cuba"},
        {6155, 100, 5.0, "Radio Austria International"},
        {6195, 80, 5.0, "BBC World Service"},
        {7325, 90, 5.0, "BBC World Service"},
        {9410, 75, 5.0, "BBC World Service"},
        {9535, 110, 5.0, "Swiss Radio International"},
        {9580, 70, 5.0, "Radio Australia"},
        {9650, 105, 5.0, "Radio Korea International"},
        {11750, 90, 5.0, "BBC World Service"},
        {13650, 115, 5.0, "Radio Netherlands"},
        {15400, 100, 5.0, "BBC World Service"},
    };
    return b;
}

bool ParseBandText(const std::string& text, const std::string& name, Band& band,
                   std::string* error) {
    std::istringstream in(text);
    std::string line;
    // Collected apart from band, so a bad line leaves the caller's stations as they were; floor
    // and noise are not touched either way.
    std::vector<Station> stations;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        Station s;
        if (!(fields >> s.kHz)) {
            // A failed read means either an empty line or a word that is no number, and only the
            // second is an error.
            std::istringstream probe(line);
            std::string word;
            if (!(probe >> word)) continue;   // blank or comment
            if (error) *error = name + ":" + std::to_string(lineNo) + ": not a frequency";
            return false;
        }
        if (!(fields >> s.strength >> s.width) || s.kHz <= 0 || s.strength < 0 ||
            s.strength > 255 || s.width <= 0) {
            if (error)
                *error = name + ":" + std::to_string(lineNo) +
                         ": expected \"freq strength width name\" (strength 0..255, width > 0)";
            return false;
        }
        // The rest of the line is the name, inner spaces included; it may be absent and then stays
        // empty.
        std::getline(fields >> std::ws, s.name);
        stations.push_back(s);
    }
    band.stations = std::move(stations);
    return true;
}

bool LoadBandFile(const std::string& path, Band& band, std::string* error) {
    std::ifstream f(path);
    if (!f) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    std::stringstream all;
    all << f.rdbuf();
    return ParseBandText(all.str(), path, band, error);
}

uint32_t Noise::Next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

int Noise::Spread(int amp) {
    if (amp <= 0) return 0;
    // With amp 4 the remainder of 9 is 0..8, shifted to -4..4.
    return static_cast<int>(Next() % static_cast<uint32_t>(2 * amp + 1)) - amp;
}

// The two fixed answers draw no number, so a chance of 0 leaves the sequence unchanged for later
// draws. For 0.25 the draw must be below 1073741824, a quarter of 2^32.
bool Noise::Chance(double p) {
    if (p <= 0) return false;
    if (p >= 1) return true;
    return Next() < p * 4294967296.0;
}

}  // namespace rxsim
