// EiBi schedules for the tests and the benchmark: a generated season of any length and
// the sample file in other encodings and line ends. Header-only, so that the benchmarks
// can use it too.
#pragma once
#include <cstdio>
#include <string>

namespace kav::test {

constexpr const char* kEibiHeader =
    "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;";

// A schedule of lines transmissions behind the header, Latin-1, CRLF. They come in pairs
// on one frequency, the second continuing the first (so that crunching merges them), the
// frequencies rising by 1 kHz a pair from 2000 kHz: the first n lines lie below
// 2000 + n / 2 kHz.
inline std::string GeneratedSchedule(int lines) {
    static const char* const stations[] = {"BBC World Service", "Voice of America", "R\xE1" "dio Nacional da Amaz\xF4nia",
                                           "Radio Romania Intl", "China Radio Intl", "Deutsche Welle",
                                           "Radio Habana Cuba", "All India Radio"};
    static const char* const itu[] = {"G", "USA", "B", "ROU", "CHN", "D", "CUB", "IND"};
    static const char* const days[] = {"", "Mo-Fr", "Sa,Su", "1245", "irr", "", "Tu-Th", ""};
    static const char* const languages[] = {"E", "S", "P", "F", "M", "G", "-TS", "Ar"};
    static const char* const targets[] = {"Eu", "NAm", "SAm", "WAf", "As", "Pac", "ME", "CAf"};
    std::string out = std::string(kEibiHeader) + "\r\n";
    for (int i = 0; i < lines; ++i) {
        int pair = i / 2, v = pair % 8, w = (pair / 8) % 8;
        int start = (pair * 7 % 23) * 60 + (i % 2) * 30, end = start + 30;   // minutes
        char line[256];
        std::snprintf(line, sizeof line, "%d;%02d%02d-%02d%02d;%s;%s;%s;%s;%s;/S%02d;1;;\r\n", 2000 + pair,
                      start / 60, start % 60, end / 60, end % 60, days[v], itu[w], stations[w],
                      languages[(v + w) % 8], targets[v], pair % 100);
        out += line;
    }
    return out;
}

// Latin-1 text as UTF-8.
inline std::string Utf8FromLatin1(const std::string& latin1) {
    std::string out;
    for (char ch : latin1) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline std::string WithoutCarriageReturns(std::string s) {
    std::erase(s, '\r');
    return s;
}

}  // namespace kav::test
