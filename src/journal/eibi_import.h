// Import of the EiBi broadcast schedule: the free, semicolon-separated file of some
// 10,000 transmissions a season (sked-A26.csv, sked-B26.csv, ...) that listeners use
// today. Each chosen transmission becomes one log entry; the log is then sorted and
// crunched as after a schedule database import.
//
// A line holds kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop, without
// quoting, behind one header line that begins with "kHz". The text is Latin-1 or UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logdb/records.h"

namespace kav {

struct Kav;

// Days of the week as bits: bit 0 Monday .. bit 6 Sunday.
constexpr uint8_t kEveryDay = 0x7F;
constexpr uint8_t DayBit(int day) { return static_cast<uint8_t>(1u << (day - 1)); }   // day 1..7

// One transmission as the schedule gives it, its texts already in code page 437.
struct EibiTransmission {
    double khz = 0.0;
    int start = 0;            // HHMM
    int end = 0;              // HHMM, 2400 for the end of the day
    uint8_t days = kEveryDay;
    // The days as a listener reads them: "Sa,Su", "Mo-Fr", digits as day names ("1245"
    // is "Mo,Tu,Th,Fr"), words such as "irr" as written; empty for every day.
    std::string daysText;
    std::string itu, station, language, target, site;   // site with its "/" ("/ASC")
    uint8_t mode = 4;         // AM; USB or LSB from the remarks, CW for "-CW"
};

enum class EibiLineKind { Transmission, Header, Blank, Unreadable };

struct EibiLine {
    EibiLineKind kind = EibiLineKind::Unreadable;
    EibiTransmission t;       // for a transmission
};

// One line of the file, without its line end. Pure: the same bytes give the same answer.
EibiLine ParseEibiLine(std::string_view line);

// The bytes of a text in Latin-1 or UTF-8 (a line that is valid UTF-8 and holds a
// character beyond ASCII is read as UTF-8; Latin-1's unused 0x80-0x9F as Windows-1252)
// in code page 437: accented letters as the code page has them, others as the nearest
// plain letter, control characters as blanks, anything else as "?".
std::string Cp437FromSchedule(std::string_view bytes);

// The whole file: its lines split at CR LF, LF or CR.
struct EibiSchedule {
    std::vector<EibiTransmission> transmissions;   // in file order
    int unreadable = 0;       // lines that are neither a transmission, a header nor blank
    bool header = false;      // a "kHz" header line was found
};
EibiSchedule ReadEibiSchedule(std::string_view bytes);

// The log entry of one transmission, dated date (YYMMDD).
LogEntry EibiEntry(const EibiTransmission& t, std::string_view date);
// Language, target and days as a listener reads them: "E to WAf Sa,Su", "-TS NAm".
std::string EibiComment(const EibiTransmission& t);

// What the listener chose to import.
struct EibiChoices {
    double lowest = 0.0;      // kHz, both ends included
    double highest = 0.0;
    int day = 0;              // 0 every day, 1 Monday .. 7 Sunday
    std::vector<std::string> targets;     // codes in capitals; empty = every target
    std::vector<std::string> languages;   // codes in capitals; empty = every language
    bool crunch = false;
};

// Codes typed as a list, separated by blanks or commas, in capitals.
std::vector<std::string> CodeList(std::string_view text);
// On the air on day (1..7): its days hold that day, or it began the day before and runs
// past midnight. Days the schedule gives as words ("irr", "alt") count as every day.
bool OnAirOn(const EibiTransmission& t, int day);
bool EibiChosen(const EibiTransmission& t, const EibiChoices& c);

// The day of the week, 1 Monday .. 7 Sunday, of a date whose year is given in two digits
// (as the GMT clock keeps it: 00-79 are 2000-2079).
int WeekdayOf(int yy, int month, int day);

// The import menu's E: the file, the log's name, the choices, the import.
void ImportEibiSchedule(Kav& k);

// Files larger than this are not read: a season's schedule is about 1 MB.
constexpr long kMaxScheduleBytes = 4L * 1024 * 1024;

}  // namespace kav
