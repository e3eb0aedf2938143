// The entry fields of the in-place editor: which field stands under the cursor in each
// layout, the text a field starts from, and how the edited text goes back into the entry.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "screen/screen.h"

namespace kav {

namespace {

// Maps a cursor column to an entry field, supplies the text the field starts with, checks edited
// text and writes it into the LogEntry. EntryFieldAt gives the field and its geometry,
// EntryFieldText the starting text, EntryFieldProblem an error message or null, and
// StoreEntryField puts the value back. Storing does not repeat the check, so a caller that wants
// bad input refused has to ask EntryFieldProblem first. Coded fields are shown as fixed words and
// read back by searching the typed text for a name from the tables here.
struct CodeName {
    const char* name;
    uint8_t code;
};

// Searched in this order: the first name found anywhere in the typed text wins, so
// "INTER" is looked for before anything it could contain.
constexpr CodeName kModeNames[] = {{"RTTY", 0}, {"CW", 1}, {"USB", 2}, {"LSB", 3},
                                   {"AM", 4},   {"FM", 5}, {"FAX", 6}};
// The codes are indexes into the texts of BandwidthFieldText, so the two must change together; the
// array order only sets which name is tried first.
constexpr CodeName kBandwidthNames[] = {{"INTER", 1}, {"NARR", 0}, {"WIDE", 2}, {"AUX", 3}};
constexpr CodeName kAgcNames[] = {{"FAST", 1}, {"SLOW", 2}, {"OFF", 0}};
constexpr CodeName kAttnNames[] = {{"OFF", 0}, {"ON", 1}};

// Text holding none of the names leaves code as it was, so emptying a mode field keeps the old
// mode. Typing "narrow" matches "NARR" and stores 0.
template <size_t N>
void SearchCode(const std::string& text, const CodeName (&names)[N], uint8_t& code) {
    std::string upper = UpperText(text);
    for (const CodeName& n : names) {
        if (upper.find(n.name) != std::string::npos) {
            code = n.code;
            return;
        }
    }
}

const char* ModeFieldText(int mode) {
    static const char* const texts[] = {"RTTY", " CW", "USB", "LSB", " AM", " FM", "FAX"};
    return mode >= 0 && mode < 7 ? texts[mode] : "";
}
const char* BandwidthFieldText(int bw) {
    static const char* const texts[] = {" NARR", "INTER", " WIDE", " AUX"};
    return bw >= 0 && bw < 4 ? texts[bw] : "";
}
const char* AgcFieldText(int agc) {
    static const char* const texts[] = {" OFF", "FAST", "SLOW"};
    return agc >= 0 && agc < 3 ? texts[agc] : "";
}
const char* AttnFieldText(int attn) {
    static const char* const texts[] = {"OFF", "ON"};
    return attn >= 0 && attn < 2 ? texts[attn] : "";
}

std::string WithoutTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Times are kept as four digits: "930" becomes "0930". An emptied time stays empty
// rather than becoming "0000", which would make the station end at midnight.
std::string TimeText(const std::string& text) {
    std::string t = WithoutTrailingBlanks(text);
    if (t.empty()) return t;
    if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
    return t;
}

}  // namespace

// The two numbers are the column of the opening bracket and the text width. Neighbours share a
// bracket: Date at 5 with width 6 fills columns 6 to 11 and closes at 12, where Start opens. The
// shared column selects the field on its left, hence the tests with <=. Columns, widths and limits
// have to move together.
EditorField EntryFieldAt(int layout, int column) {
    using F = EntryField;
    auto timesAndFrequency = [](int c) -> EditorField {
        if (c <= 12) return {F::Date, 5, 6, false, Lookup::None};
        if (c <= 17) return {F::Start, 12, 4, false, Lookup::None};
        if (c <= 22) return {F::End, 17, 4, false, Lookup::None};
        return {F::Frequency, 22, 8, true, Lookup::None};
    };
    switch (layout) {
        case 1:
            if (column <= 31) return timesAndFrequency(column);   // below 6 counts as 6
            if (column <= 51) return {F::StationId, 31, 19, false, Lookup::Template};
            return {F::Location, 51, 27, false, Lookup::Template};
        case 2:
            if (column <= 10) return {F::Frequency, 1, 8, true, Lookup::None};
            return {F::Comment, 10, 69, false, Lookup::Template};
        case 3:
            // Unlike in layout 1, columns left of the date select no field here.
            if (column < 6 || column > 51) return {};
            if (column <= 31) return timesAndFrequency(column);
            if (column <= 36) return {F::Mode, 31, 4, false, Lookup::None};
            if (column <= 42) return {F::Bandwidth, 36, 5, false, Lookup::None};
            if (column <= 48) return {F::Agc, 42, 4, false, Lookup::None};
            return {F::Attenuator, 48, 3, false, Lookup::None};
        case 4:
        case 5:
            if (column <= 10) return {F::Frequency, 1, 8, true, Lookup::None};
            if (column <= 30) return {F::StationId, 10, 19, false, Lookup::None};
            return {};
        default:
            return {};
    }
}

std::string EntryFieldText(const LogEntry& e, EntryField field) {
    switch (field) {
        case EntryField::Date: return e.date;
        case EntryField::Start: return e.start;
        case EntryField::End: return e.end;
        case EntryField::Frequency: {
            char buf[32];
            // Two decimals also limit what can be stored back: 1234.567 is shown as "1234.57", and
            // storing that text makes it the new frequency.
            std::snprintf(buf, sizeof buf, "%.2f", e.frequency);
            return buf;
        }
        case EntryField::StationId: return e.stationId;
        case EntryField::Location: return e.location;
        case EntryField::Comment: return e.comment;
        case EntryField::Mode: return ModeFieldText(e.mode);
        case EntryField::Bandwidth: return BandwidthFieldText(e.bw);
        case EntryField::Agc: return AgcFieldText(e.agc);
        case EntryField::Attenuator: return AttnFieldText(e.attn);
        case EntryField::None: break;
    }
    return {};
}

// Accepts an optional minus, digits and at most one point, with blanks around them. "5." and ".5"
// pass; "1 2", "1e3" and a lone "-" do not. On failure value is left untouched.
bool ParseFrequencyText(const std::string& text, double& value) {
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    size_t e = text.find_last_not_of(' ');
    std::string t = text.substr(b, e - b + 1);
    size_t i = t[0] == '-' ? 1 : 0;
    int digits = 0, points = 0;
    for (size_t j = i; j < t.size(); ++j) {
        if (t[j] >= '0' && t[j] <= '9') ++digits;
        else if (t[j] == '.' && points == 0) ++points;
        else return false;
    }
    if (digits == 0) return false;
    value = std::strtod(t.c_str(), nullptr);
    return true;
}

namespace {

constexpr double kLowestFrequency = 0.01;      // kHz: what the receivers tune
constexpr double kHighestFrequency = 30000.0;

// True for empty text too, so the callers test the length as well.
bool Digits(const std::string& t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Needs digits at both positions; "0930" gives 9 at position 0 and 30 at position 2.
int TwoDigits(const std::string& t, size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); }

// month must be 1 to 12, as it indexes the table. year is the two-digit year, so 00 has a 29
// February.
int DaysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // As the clock counts them: every fourth year has a 29 February.
    return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

// Returns null for acceptable text. Blank text is a problem because it does not parse, while a
// typed 0 stands for no frequency. A negative number parses but falls below the lower limit.
const char* FrequencyProblem(const std::string& text) {
    double f = 0;
    if (!ParseFrequencyText(text, f)) return "Frequency is not a number";
    if (f == 0) return nullptr;   // no frequency
    // Rounded as it is shown, so 0.005 is not let through as 0.01.
    const double shown = std::round(f * 100) / 100;
    if (shown < kLowestFrequency || shown > kHighestFrequency)
        return "Frequency must be 0.01 to 30000.00 kHz";
    return nullptr;
}

const char* TimeProblem(const std::string& text) {
    const std::string t = TimeText(text);
    if (t.empty()) return nullptr;
    // Length and digits are tested first, because TwoDigits reads fixed positions. "930" arrives
    // here as "0930" and passes; "2400" fails on the hour.
    if (t.size() != 4 || !Digits(t) || TwoDigits(t, 0) > 23 || TwoDigits(t, 2) > 59)
        return "Time must be HHMM, 0000 to 2359";
    return nullptr;
}

const char* DateProblem(const std::string& text) {
    const std::string t = WithoutTrailingBlanks(text);
    if (t.empty()) return nullptr;
    const char* message = "Date must be YYMMDD with a real month and day";
    if (t.size() != 6 || !Digits(t)) return message;
    const int month = TwoDigits(t, 2), day = TwoDigits(t, 4);
    // The month is tested before DaysInMonth uses it as an index. "240229" passes since 24 is
    // divisible by 4; "230229" fails with day 29 over 28.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, TwoDigits(t, 0))) return message;
    return nullptr;
}

}  // namespace

// The message is a string literal, so the caller must not free it. Coded fields are not checked,
// as an unknown name leaves their code unchanged.
const char* EntryFieldProblem(EntryField field, const std::string& text) {
    switch (field) {
        case EntryField::Frequency: return FrequencyProblem(text);
        case EntryField::Start:
        case EntryField::End: return TimeProblem(text);
        case EntryField::Date: return DateProblem(text);
        default: return nullptr;
    }
}

void StoreEntryField(LogEntry& e, EntryField field, const std::string& text) {
    switch (field) {
        case EntryField::Date: e.date = text; break;
        case EntryField::Start: e.start = TimeText(text); break;
        case EntryField::End: e.end = TimeText(text); break;
        case EntryField::Frequency: {
            double f;
            // Blank or malformed text keeps the previous frequency.
            if (ParseFrequencyText(text, f)) e.frequency = f;
            break;
        }
        // Stored with the padding the editor gives it, which keeps the columns behind the station
        // ID in place.
        case EntryField::StationId: e.stationId = text; break;
        case EntryField::Location: e.location = text; break;
        case EntryField::Comment: e.comment = text; break;
        case EntryField::Mode: SearchCode(text, kModeNames, e.mode); break;
        case EntryField::Bandwidth: SearchCode(text, kBandwidthNames, e.bw); break;
        case EntryField::Agc: SearchCode(text, kAgcNames, e.agc); break;
        case EntryField::Attenuator: SearchCode(text, kAttnNames, e.attn); break;
        case EntryField::None: break;
    }
}

}  // namespace kav
