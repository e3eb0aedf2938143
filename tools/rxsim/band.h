// The simulated band: stations on known frequencies over a noise floor. The receiver
// model asks it for the S-meter level at its tuned frequency, so scans stop on stations
// and spectral plots show peaks. Levels use the receivers' 0..255 scale, lower is
// stronger.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rxsim {

struct Station {
    double kHz = 0;          // carrier
    int strength = 100;      // S-meter level on the carrier
    double width = 5.0;      // kHz either side where the signal fades into the floor
    std::string name;
};

struct Band {
    std::vector<Station> stations;
    int floor = 210;         // level with no station
    int noise = 4;           // readings vary by up to this much either way

    // Level at a frequency without noise: the strongest station that reaches it.
    int LevelAt(double kHz) const;
};

// A dozen broadcasters the way a listener finds them on an evening in Europe.
Band DefaultBand();

// Reads "freq strength width name" lines ('#' starts a comment, blank lines are skipped).
// False with *error set ("FILE:LINE: reason") when the file cannot be read or a line is
// not of that form.
bool LoadBandFile(const std::string& path, Band& band, std::string* error);
// The same from text already in memory (name is used in the messages).
bool ParseBandText(const std::string& text, const std::string& name, Band& band,
                   std::string* error);

// A small deterministic generator (the same numbers for the same seed on every machine).
class Noise {
public:
    explicit Noise(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull; }
    uint32_t Next();
    // Uniform integer in -amp..amp.
    int Spread(int amp);
    // True with the given probability (0..1).
    bool Chance(double p);

private:
    uint64_t state_ = 0;
};

}  // namespace rxsim
