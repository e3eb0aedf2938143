// The ASCII log line shared by the import and the export: eleven fixed-width fields,
// each followed by one separator column, 151 characters in all.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "journal/journal.h"

namespace kav {

namespace {

constexpr int kDateW = 6, kTimeW = 4, kFreqW = 8, kIdW = 19, kLocW = 27, kCommentW = 69;

constexpr char kModeLetters[] = "RCULAFXul";   // mode codes 0..8
constexpr char kBandwidthLetters[] = "NIWA";   // bandwidth codes 0..3

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A text field as written: padded to its width, never cut; a line end inside a text
// would split the line, and a Ctrl-Z would end the file for the import, so each goes out
// as a blank.
void PutText(std::string& out, const std::string& text, size_t width) {
    size_t start = out.size();
    out += text;
    for (size_t i = start; i < out.size(); ++i)
        if (out[i] == '\r' || out[i] == '\n' || out[i] == '\x1A') out[i] = ' ';
    if (text.size() < width) out.append(width - text.size(), ' ');
}

}  // namespace

uint8_t DefaultBandwidth(uint8_t mode) {
    if (mode == 1) return 0;
    if (mode == 2 || mode == 3) return 1;
    return 2;
}

std::string TakeField(std::string& rest, int width) {
    auto w = static_cast<size_t>(width);
    if (rest.size() >= w) {
        std::string field = rest.substr(0, w);
        rest.erase(0, std::min(rest.size(), w + 1));
        return field;
    }
    std::string field = rest;
    field.resize(w, ' ');
    rest.clear();
    return field;
}

double ImportFrequency(std::string_view field) {
    size_t i = 0, n = field.size();
    while (i < n && field[i] == ' ') ++i;
    size_t start = i;
    if (i < n && (field[i] == '+' || field[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && Digit(field[i])) { ++i; ++digits; }
    if (i < n && field[i] == '.') {
        ++i;
        while (i < n && Digit(field[i])) { ++i; ++digits; }
    }
    if (digits == 0) return 0.0;
    if (i < n && (field[i] == 'e' || field[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (field[j] == '+' || field[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < n && Digit(field[j])) { ++j; ++expDigits; }
        if (expDigits == 0) return 0.0;
        i = j;
    }
    // Anything behind the number, a trailing blank included, makes it unreadable.
    if (i != n) return 0.0;
    std::string number(field.substr(start, i - start));
    double v = std::strtod(number.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

LogEntry ParseAsciiLine(std::string_view line, const ModeSource& unspecifiedMode) {
    std::string rest(line);
    LogEntry e;
    e.date = TakeField(rest, kDateW);
    e.start = TakeField(rest, kTimeW);
    e.end = TakeField(rest, kTimeW);
    e.frequency = ImportFrequency(TakeField(rest, kFreqW));
    e.stationId = TakeField(rest, kIdW);
    e.location = TakeField(rest, kLocW);
    e.comment = TakeField(rest, kCommentW);

    char mode = TakeField(rest, 1)[0];
    const char* m = mode ? std::strchr(kModeLetters, mode) : nullptr;
    e.mode = m ? static_cast<uint8_t>(m - kModeLetters) : unspecifiedMode();

    char bw = TakeField(rest, 1)[0];
    if (bw == 'I') e.bw = 1;
    else if (bw == 'W') e.bw = 2;
    else if (bw == 'A') e.bw = 3;
    else e.bw = DefaultBandwidth(e.mode);   // "N" too: narrow comes from the mode

    e.agc = TakeField(rest, 1)[0] == 'F' ? 1 : 2;
    e.attn = TakeField(rest, 1)[0] == 'Y' ? 1 : 0;
    return e;
}

std::string AsciiLine(const LogEntry& e) {
    std::string out;
    out.reserve(160);
    PutText(out, e.date, kDateW);
    out += ' ';
    PutText(out, e.start, kTimeW);
    out += ' ';
    PutText(out, e.end, kTimeW);
    out += ' ';
    char freq[400];
    double f = e.frequency == 0.0 ? 0.0 : e.frequency;   // never "-0.00"
    std::snprintf(freq, sizeof freq, "%*.2f", kFreqW, f);
    out += freq;
    out += ' ';
    PutText(out, e.stationId, kIdW);
    out += ' ';
    PutText(out, e.location, kLocW);
    out += ' ';
    PutText(out, e.comment, kCommentW);
    out += ' ';
    // Codes the layout has no letter for go out as a blank, which the import reads as
    // "not given".
    out += e.mode <= 8 ? kModeLetters[e.mode] : ' ';
    out += ' ';
    out += e.bw <= 3 ? kBandwidthLetters[e.bw] : ' ';
    out += ' ';
    // The layout knows FAST and SLOW only; OFF is written as SLOW, as it reads back.
    out += e.agc == 1 ? 'F' : 'S';
    out += ' ';
    out += e.attn == 1 ? 'Y' : 'N';
    return out;
}

void WriteAsciiLine(const LogEntry& e, std::string& file) {
    file += AsciiLine(e);
    file += '\n';
}

}  // namespace kav
