// The lines of an EiBi schedule: fields, times, days, the text in code page 437, and
// the log entry and choices of one transmission. Nothing here touches the screen or a
// file.
#include <algorithm>
#include <array>
#include <cstdio>

#include "console/console.h"
#include "journal/eibi_import.h"
#include "journal/journal.h"
#include "platform/terminal.h"

namespace kav {

namespace {

constexpr int kFieldsNeeded = 8;   // kHz .. Remarks; P, Start and Stop are often missing
constexpr size_t kStationWidth = 19, kLocationWidth = 27, kCommentWidth = 69;
constexpr double kHighestKhz = 100000.0;   // what the log's lines and listings can show
constexpr const char* kDayNames[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string Cut(std::string s, size_t width) {
    if (s.size() > width) s.resize(width);
    return s;
}

std::vector<std::string_view> Split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

// ---- Characters ------------------------------------------------------------------------

// The plain letters of U+00C0..U+017F: the Latin-1 letters and Latin Extended-A.
constexpr std::string_view kPlainLatin1 = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
constexpr std::string_view kPlainExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(kPlainLatin1.size() == 64 && kPlainExtendedA.size() == 128, "one letter a character");

char PlainLetter(char32_t cp) {
    if (cp >= 0xC0 && cp <= 0xFF) return kPlainLatin1[cp - 0xC0];
    if (cp >= 0x100 && cp <= 0x17F) return kPlainExtendedA[cp - 0x100];
    switch (cp) {
        case 0x218: return 'S';   // Romanian S and T with comma below
        case 0x219: return 's';
        case 0x21A: return 'T';
        case 0x21B: return 't';
        case 0x2018: case 0x2019: case 0x201A: case 0x2032: return '\'';
        case 0x201C: case 0x201D: case 0x201E: case 0x2033: return '"';
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return '-';
        case 0x2039: return '<';
        case 0x203A: return '>';
        case 0x0192: return 'f';
        case 0x20AC: return 'E';
        default: return 0;
    }
}

// The code page 437 code of a Latin-1 character, 0 when the code page lacks it.
uint8_t Cp437OfLatin1(char32_t cp) {
    static const std::array<uint8_t, 96> table = [] {
        std::array<uint8_t, 96> t{};
        for (int c = 128; c < 255; ++c) {   // 255 is the code page's no-break space
            char32_t u = Cp437ToUnicode(static_cast<uint8_t>(c));
            if (u >= 0xA0 && u <= 0xFF) t[u - 0xA0] = static_cast<uint8_t>(c);
        }
        return t;
    }();
    return cp >= 0xA0 && cp <= 0xFF ? table[cp - 0xA0] : 0;
}

// Bytes 0x80-0x9F are control characters in Latin-1 and never text; files saved on
// Windows hold the Windows-1252 characters there (curly quotes, dashes, Š, Ž, Œ), so they
// are read as those. 0: a byte that code page leaves unused.
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t FromLatin1Byte(uint8_t b) {
    if (b < 0x80 || b >= 0xA0) return b;
    return kWindows1252[b - 0x80] ? kWindows1252[b - 0x80] : 0xFFFD;   // U+FFFD: shown as "?"
}

char Cp437Char(char32_t cp) {
    if (cp < 0x20 || cp == 0x7F || cp == 0xA0) return ' ';
    if (cp < 0x7F) return static_cast<char>(cp);
    if (uint8_t c = Cp437OfLatin1(cp)) return static_cast<char>(c);
    if (char c = PlainLetter(cp)) return c;
    return '?';
}

// Decodes one UTF-8 sequence at s[i]; false when it is not a valid one (overlong forms,
// surrogates and values past U+10FFFF included).
bool DecodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    auto b = [&](size_t at) { return static_cast<uint8_t>(s[at]); };
    uint8_t lead = b(i);
    int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (lead >= 0xF5 || more < 0 || i + static_cast<size_t>(more) >= s.size()) return false;
    char32_t v = lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        uint8_t c = b(i + static_cast<size_t>(k));
        if ((c & 0xC0) != 0x80) return false;
        v = (v << 6) | (c & 0x3F);
    }
    if ((more == 2 && v < 0x800) || (more == 3 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF))
        return false;
    cp = v;
    i += static_cast<size_t>(more) + 1;
    return true;
}

bool IsUtf8Text(std::string_view s) {
    bool beyondAscii = false;
    for (size_t i = 0; i < s.size();) {
        if (static_cast<uint8_t>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (!DecodeUtf8(s, i, cp)) return false;
        beyondAscii = true;
    }
    return beyondAscii;
}

// ---- Fields ------------------------------------------------------------------------------

// "HHMM" of 0000-2359, or 2400 where allowed.
bool ParseHhmm(std::string_view s, bool allow2400, int& value) {
    if (s.size() != 4 || !std::all_of(s.begin(), s.end(), IsDigit)) return false;
    int hh = (s[0] - '0') * 10 + (s[1] - '0');
    int mm = (s[2] - '0') * 10 + (s[3] - '0');
    value = hh * 100 + mm;
    if (allow2400 && value == 2400) return true;
    return hh < 24 && mm < 60;
}

bool ParseTimes(std::string_view s, int& start, int& end) {
    return s.size() == 9 && s[4] == '-' && ParseHhmm(s.substr(0, 4), false, start) &&
           ParseHhmm(s.substr(5), true, end);
}

// "Mo".."Su" in any case: 1..7, else 0.
int DayNumber(std::string_view s) {
    if (s.size() != 2) return 0;
    std::string upper = UpperText(s);
    for (int d = 1; d <= 7; ++d)
        if (upper == UpperText(kDayNames[d - 1])) return d;
    return 0;
}

// Day names and ranges joined by commas: "Mo-Fr", "Sa,Su", "Mo-We,Fr", "Fr-Mo".
bool ParseDayNames(std::string_view s, uint8_t& mask) {
    mask = 0;
    for (std::string_view item : Split(s, ',')) {
        item = Trim(item);
        size_t dash = item.find('-');
        int from = DayNumber(item.substr(0, dash));
        int to = dash == std::string_view::npos ? from : DayNumber(item.substr(dash + 1));
        if (from == 0 || to == 0) return false;
        for (int d = from;; d = d % 7 + 1) {
            mask |= DayBit(d);
            if (d == to) break;
        }
    }
    return mask != 0;
}

// The days of a mask in names, runs of three or more as a range: "Mo-Fr", "Mo,Tu,Th,Fr".
std::string DayNamesText(uint8_t mask) {
    std::string text;
    for (int d = 1; d <= 7;) {
        if (!(mask & DayBit(d))) {
            ++d;
            continue;
        }
        int last = d;
        while (last < 7 && (mask & DayBit(last + 1))) ++last;
        if (!text.empty()) text += ',';
        text += kDayNames[d - 1];
        if (last - d >= 2) {
            text += '-';
            text += kDayNames[last - 1];
        } else {
            for (int e = d + 1; e <= last; ++e) text += std::string(",") + kDayNames[e - 1];
        }
        d = last + 1;
    }
    return text;
}

void ParseDays(std::string_view s, uint8_t& mask, std::string& text) {
    mask = kEveryDay;
    text.assign(s);
    if (s.empty()) return;
    if (std::all_of(s.begin(), s.end(), [](char c) { return c >= '1' && c <= '7'; })) {
        mask = 0;
        for (char c : s) mask |= DayBit(c - '0');
        text = mask == kEveryDay ? "" : DayNamesText(mask);
        return;
    }
    // Words such as "irr" or "alt" count as every day; the listener reads them as written.
    uint8_t named = 0;
    if (ParseDayNames(s, named)) mask = named;
}

bool ValidItu(std::string_view s) { return s.size() <= 3 && std::all_of(s.begin(), s.end(), IsLetter); }

void ReadRemarks(std::string_view remarks, EibiTransmission& t) {
    for (std::string_view word : Split(remarks, ' ')) {
        std::string upper = UpperText(word);
        if (upper == "USB") t.mode = 2;
        else if (upper == "LSB") t.mode = 3;
        else if (t.site.empty() && word.size() > 1 && word[0] == '/') t.site.assign(word.substr(0, word.find(',')));
    }
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool AnyCode(std::string_view field, const std::vector<std::string>& wanted) {
    for (const std::string& code : CodeList(field))
        if (std::find(wanted.begin(), wanted.end(), code) != wanted.end()) return true;
    return false;
}

}  // namespace

// ---- Lines -------------------------------------------------------------------------------

std::string Cp437FromSchedule(std::string_view bytes) {
    // Most lines are plain ASCII and stay as they are.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    if (IsUtf8Text(bytes)) {
        for (size_t i = 0; i < bytes.size();) {
            char32_t cp = static_cast<uint8_t>(bytes[i]);
            if (cp < 0x80) ++i;
            else DecodeUtf8(bytes, i, cp);
            out.push_back(Cp437Char(cp));
        }
    } else {
        for (char c : bytes) out.push_back(Cp437Char(FromLatin1Byte(static_cast<uint8_t>(c))));
    }
    return out;
}

EibiLine ParseEibiLine(std::string_view raw) {
    EibiLine result;
    if (StartsWith(raw, kUtf8Bom)) raw.remove_prefix(kUtf8Bom.size());
    std::string line = Cp437FromSchedule(raw);
    std::string_view text = Trim(line);
    if (text.empty()) {
        result.kind = EibiLineKind::Blank;
        return result;
    }
    if (UpperText(text.substr(0, 3)) == "KHZ") {
        result.kind = EibiLineKind::Header;
        return result;
    }
    std::vector<std::string_view> f = Split(text, ';');
    if (f.size() < static_cast<size_t>(kFieldsNeeded)) return result;
    for (std::string_view& field : f) field = Trim(field);

    EibiTransmission& t = result.t;
    if (f[0].empty() || !std::all_of(f[0].begin(), f[0].end(), [](char c) { return IsDigit(c) || c == '.'; }))
        return result;
    t.khz = ImportFrequency(f[0]);
    if (!(t.khz > 0.0 && t.khz < kHighestKhz)) return result;
    if (!ParseTimes(f[1], t.start, t.end)) return result;
    ParseDays(f[2], t.days, t.daysText);
    // A country code that is not one means the fields have shifted: a field is missing.
    if (!ValidItu(f[3])) return result;
    t.itu.assign(f[3]);
    t.station.assign(f[4]);
    t.language.assign(f[5]);
    t.target.assign(f[6]);
    ReadRemarks(f[7], t);
    if (UpperText(t.language) == "-CW") t.mode = 1;
    result.kind = EibiLineKind::Transmission;
    return result;
}

EibiSchedule ReadEibiSchedule(std::string_view bytes) {
    EibiSchedule s;
    if (StartsWith(bytes, kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = bytes.size();
        EibiLine line = ParseEibiLine(bytes.substr(at, end - at));
        switch (line.kind) {
            case EibiLineKind::Transmission: s.transmissions.push_back(std::move(line.t)); break;
            case EibiLineKind::Header: s.header = true; break;
            case EibiLineKind::Blank: break;
            case EibiLineKind::Unreadable: ++s.unreadable; break;
        }
        at = end;
        if (at < bytes.size() && bytes[at] == '\r') ++at;
        if (at < bytes.size() && bytes[at] == '\n') ++at;
    }
    return s;
}

// ---- Entries -------------------------------------------------------------------------------

std::string EibiComment(const EibiTransmission& t) {
    std::string c = t.language;
    // A service such as "-TS" (a time signal) is not a language spoken to an area.
    bool service = !t.language.empty() && t.language[0] == '-';
    auto add = [&](std::string_view word) {
        if (word.empty()) return;
        if (!c.empty()) c += ' ';
        c += word;
    };
    if (!t.target.empty() && !service) add("to");
    add(t.target);
    add(t.daysText);
    c = Cut(std::move(c), kCommentWidth);
    // The tuning reads a comment that begins so as its BWC and PBS settings.
    if (StartsWith(c, "B/P=")) c = Cut(" " + c, kCommentWidth);
    return c;
}

LogEntry EibiEntry(const EibiTransmission& t, std::string_view date) {
    LogEntry e;
    char hhmm[8];
    e.date.assign(date);
    std::snprintf(hhmm, sizeof hhmm, "%04d", t.start);
    e.start = hhmm;
    std::snprintf(hhmm, sizeof hhmm, "%04d", t.end);
    e.end = hhmm;
    e.frequency = t.khz;
    e.stationId = Cut(t.station, kStationWidth);
    std::string location = t.itu;
    if (!location.empty() && !t.site.empty()) location += ' ';
    e.location = Cut(location + t.site, kLocationWidth);
    e.comment = EibiComment(t);
    e.mode = t.mode;
    e.bw = DefaultBandwidth(t.mode);
    e.agc = 2;   // SLOW
    e.attn = 0;
    return e;
}

// ---- Choices -------------------------------------------------------------------------------

std::vector<std::string> CodeList(std::string_view text) {
    std::vector<std::string> codes;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(" ,\t", at);
        if (end == std::string_view::npos) end = text.size();
        if (end > at) codes.push_back(UpperText(text.substr(at, end - at)));
        at = end + 1;
    }
    return codes;
}

bool OnAirOn(const EibiTransmission& t, int day) {
    int dayBefore = day == 1 ? 7 : day - 1;
    bool pastMidnight = t.end < t.start;
    return (t.days & DayBit(day)) || (pastMidnight && (t.days & DayBit(dayBefore)));
}

bool EibiChosen(const EibiTransmission& t, const EibiChoices& c) {
    if (t.khz < c.lowest || t.khz > c.highest) return false;
    if (c.day != 0 && !OnAirOn(t, c.day)) return false;
    if (!c.targets.empty() && !AnyCode(t.target, c.targets)) return false;
    if (!c.languages.empty() && !AnyCode(t.language, c.languages)) return false;
    return true;
}

int WeekdayOf(int yy, int month, int day) {
    static const int offset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    month = std::clamp(month, 1, 12);
    int y = (yy < 80 ? 2000 : 1900) + yy;
    if (month < 3) --y;
    int sunday0 = (y + y / 4 - y / 100 + y / 400 + offset[month - 1] + day) % 7;
    return sunday0 == 0 ? 7 : sunday0;
}

}  // namespace kav
