// The EiBi schedule import: the file, the log's name, the choices, then the chosen
// transmissions stored, sorted and crunched as after a schedule database import.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "console/console.h"
#include "journal/eibi_import.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "journal/schedule_import.h"
#include "kav.h"
#include "logdb/change.h"
#include "logdb/logdb.h"
#include "shell/config.h"

namespace kav {

using namespace journal;

namespace {

constexpr const char* kSuggestedName = "EIBI";
constexpr int kFrequencyWidth = 8;
constexpr int kCodesWidth = 40;
constexpr int kCodeLines = 3;   // lines of the codes found in the file

// Reads the whole named file through the open for files the listener names: a FIFO or
// a device named by mistake is refused without waiting, and no more is read than the
// file held when it was opened, at most kMaxScheduleBytes.
int ReadScheduleFile(Kav& k, const std::string& name, std::string& bytes) {
    Files& files = k.host.files;
    bytes.clear();
    RecordFile f;
    if (int code = files.OpenListenerFile(f, name, kMaxScheduleBytes)) return code;
    bytes.resize(static_cast<size_t>(std::clamp(files.SizeInRecords(f), 0L, kMaxScheduleBytes)));
    long done = 0;
    int code = files.Read(f, bytes.data(), static_cast<long>(bytes.size()), &done);
    files.Close(f);
    bytes.resize(static_cast<size_t>(std::clamp(done, 0L, static_cast<long>(bytes.size()))));
    return code == 100 ? 0 : code;   // a file that shrank meanwhile gives what it still had
}

// A message about the file, as the ASCII import tells of a missing one.
void TellAboutFile(Kav& k, std::initializer_list<std::string> lines) {
    TextScreen& s = k.host.screen;
    ClearScreen(k);
    for (const std::string& line : lines)
        if (!line.empty()) s.WriteLn(line);
    s.WriteLn();
    s.Write("Hit any key to continue");
    s.WriteLn();
    ReadKeyCode(k.host);
    ClearScreen(k);
}

std::string CountText(int n, const char* what) { return n > 0 ? std::to_string(n) + what : ""; }

// The schedule's bytes: the name in capitals first, then as typed; ".csv" when it has no
// extension; without a folder, in the data folder. False when there is nothing to read
// (told or reported).
bool ReadNamedSchedule(Kav& k, const std::string& typed, std::string& bytes, std::string& shownName) {
    std::vector<std::string> names = ImportExportNames(typed, ".csv");
    shownName = names.front();
    for (const std::string& name : names) {
        int last = 0;
        int code = RetryFileOp(k, [&] {
            last = ReadScheduleFile(k, name, bytes);
            return last == 2 || last == 3 ? 0 : last;   // not there: the next name is tried
        });
        if (code != 0) {
            ClearScreen(k);
            return false;
        }
        if (last == 0) {
            shownName = name;
            return true;
        }
    }
    TellAboutFile(k, {"File:" + shownName + " not found"});
    return false;
}

// ---- The choices -------------------------------------------------------------------------

// A frequency as a listener writes it: 2500, 5910.5, 16.4.
std::string KhzText(double khz) {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", khz);
    std::string s = t;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

bool ReadKhz(std::string_view text, double& khz) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return false;
    if (std::count(text.begin(), text.end(), '.') > 1 || text == ".") return false;
    khz = ImportFrequency(text);
    return true;
}

void HelpAndQuestion(Kav& k, const std::vector<std::string>& help, std::string_view question) {
    TextScreen& s = k.host.screen;
    ClearScreen(k);
    s.GotoXY(1, 7);
    for (const std::string& line : help) s.WriteLn(line);
    s.GotoXY(1, 1);
    s.Write(question);
}

// A text answered in the field behind the question; false on Esc.
bool AskText(Kav& k, const std::vector<std::string>& help, std::string_view question, int width,
             bool numeric, std::string& text) {
    HelpAndQuestion(k, help, question);
    bool accepted = EditField(k, static_cast<int>(question.size()) + 1, 0, width, numeric, text);
    NormalColours(k);
    return accepted && !k.host.StopRequested();
}

// The field starts empty, so that a number typed over a longer one cannot keep its
// last digits; Enter on the empty field keeps khz.
bool AskKhz(Kav& k, const std::vector<std::string>& help, const std::string& what, double& khz) {
    std::string question = what + " in kHz, Enter for " + KhzText(khz) + ": ";
    std::string text;
    for (;;) {
        if (!AskText(k, help, question, kFrequencyWidth, true, text)) return false;
        if (text.find_first_not_of(' ') == std::string::npos) return true;
        if (ReadKhz(text, khz)) return true;
        Beep(k.host);   // not a frequency: the listener corrects it
    }
}

// The codes of one field found in the schedule, the most frequent first, as lines.
std::vector<std::string> CodesInFile(const EibiSchedule& sked, std::string EibiTransmission::*field) {
    std::map<std::string, int> count;
    for (const EibiTransmission& t : sked.transmissions) {
        std::string_view text = t.*field;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = std::min(text.find(',', at), text.size());
            if (end > at) ++count[std::string(text.substr(at, end - at))];
            at = end + 1;
        }
    }
    std::vector<std::pair<std::string, int>> codes(count.begin(), count.end());
    std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> lines{"In this file: "};
    for (const auto& [code, n] : codes) {
        if (lines.back().size() + code.size() + 1 > static_cast<size_t>(kScreenCols - 1)) {
            if (lines.size() == kCodeLines) {
                lines.back() += "...";
                break;
            }
            lines.push_back("  ");
        }
        lines.back() += code + " ";
    }
    return lines;
}

bool AskCodes(Kav& k, std::vector<std::string> help, const std::vector<std::string>& found,
              std::string_view question, std::vector<std::string>& codes) {
    help.insert(help.end(), {"separated by blanks or commas.  Empty imports them all.", ""});
    help.insert(help.end(), found.begin(), found.end());
    std::string text;
    if (!AskText(k, help, question, kCodesWidth, false, text)) return false;
    codes = CodeList(text);
    return true;
}

const char* DayName(int day) {
    static const char* const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return names[std::clamp(day, 1, 7) - 1];
}

int TodayGmt(Kav& k) {
    GmtClock(k, true);
    auto number = [](const std::string& s) { return std::atoi(s.c_str()); };
    return WeekdayOf(number(k.shell.year) % 100, number(k.shell.month), number(k.shell.day));
}

// The day: 0 all days, 1..7; -1 when the listener left.
int AskDay(Kav& k) {
    int today = TodayGmt(k);
    HelpAndQuestion(k,
                    {"Default is A(ll days", "", std::string("Entering \"T\" selects today, ") + DayName(today) + " (GMT)",
                     "         \"1\" to \"7\" select Monday to Sunday", "",
                     "Only the transmissions on the air that day are imported."},
                    "Select the day: A(ll days, T(oday, 1-7 Monday to Sunday:");
    uint8_t c = UpperKey(ReadKeyCode(k.host));
    if (c == key::Esc || k.host.StopRequested()) return -1;
    if (c == 'T') return today;
    if (c >= '1' && c <= '7') return c - '0';
    return 0;
}

std::optional<EibiChoices> AskEibiChoices(Kav& k, const EibiSchedule& sked) {
    EibiChoices c;
    auto [low, high] = std::minmax_element(sked.transmissions.begin(), sked.transmissions.end(),
                                           [](const auto& a, const auto& b) { return a.khz < b.khz; });
    c.lowest = low->khz;
    c.highest = high->khz;
    const std::vector<std::string> rangeHelp{
        "The schedule holds " + std::to_string(sked.transmissions.size()) + " transmissions from " +
            KhzText(c.lowest) + " to " + KhzText(c.highest) + " kHz.",
        "", "Only the transmissions from the lowest to the highest frequency are",
        "imported."};
    if (!AskKhz(k, rangeHelp, "Lowest frequency", c.lowest)) return std::nullopt;
    if (!AskKhz(k, rangeHelp, "Highest frequency", c.highest)) return std::nullopt;
    if (c.highest < c.lowest) std::swap(c.lowest, c.highest);

    c.day = AskDay(k);
    if (c.day < 0) return std::nullopt;
    if (!AskCodes(k, {"Target areas as the schedule writes them (Eu NAm SAm WAf As Pac ME ...),"},
                  CodesInFile(sked, &EibiTransmission::target), "Target areas: ", c.targets))
        return std::nullopt;
    if (!AskCodes(k, {"Languages as the schedule writes them (E F G S -TS -CW ...),"},
                  CodesInFile(sked, &EibiTransmission::language), "Languages: ", c.languages))
        return std::nullopt;
    c.crunch = AskCrunchDuplicates(k);
    return c;
}

std::string TodaysDate(Kav& k) {
    GmtClock(k, true);
    const std::string& y = k.shell.year;
    return (y.size() > 2 ? y.substr(y.size() - 2) : y) + k.shell.month + k.shell.day;
}

}  // namespace

void ImportEibiSchedule(Kav& k) {
    TextScreen& s = k.host.screen;
    WriteRow1(k, "Enter filename for Import file: ");
    std::string typed;
    EditRow1Field(k, 34, 35, typed);
    if (typed[0] == ' ') return;

    std::string bytes, name;
    if (!ReadNamedSchedule(k, typed, bytes, name)) return;
    EibiSchedule sked = ReadEibiSchedule(bytes);
    bytes = std::string();
    const std::string unreadable = CountText(sked.unreadable, " lines could not be read");
    if (sked.transmissions.empty()) {
        // Nothing to import: no log is made.
        TellAboutFile(k, {"File:" + name + (sked.header ? " holds no transmissions" : " is not an EiBi schedule"),
                          unreadable});
        return;
    }

    ScheduleLogChoice logChoice = AskScheduleLogName(k, kSuggestedName);
    if (logChoice.log == 0) return;
    std::optional<EibiChoices> choices = AskEibiChoices(k, sked);
    if (!choices) {
        ClearScreen(k);
        return;
    }
    std::vector<const EibiTransmission*> chosen;
    for (const EibiTransmission& t : sked.transmissions)
        if (EibiChosen(t, *choices)) chosen.push_back(&t);
    if (chosen.empty()) {
        TellAboutFile(k, {"No transmission of " + name + " fits these choices"});
        return;
    }

    int log = TakeScheduleLog(k, logChoice);
    BecomeActiveEmpty(k, log);
    if (OpenLogData(k, log) != 0) {
        CloseLogData(k);   // reported by the open; the log stays, empty
        return;
    }
    k.db.loaded = true;
    ClearScreen(k);
    s.Write("Importing.");
    int stored = 0, dropped = 0;
    {
        FileChange change(k, ChangeKind::Import);   // a crash keeps the entries written
        change.ImportInto(log, {});
        BeginScheduleLog(k, log);
        const std::string date = TodaysDate(k);
        for (const EibiTransmission* t : chosen) {
            if (!StoreScheduleEntry(k, log, EibiEntry(*t, date))) ++dropped;
            else if (++stored % 128 == 0) k.host.Present();
        }
        FinishScheduleLog(k, log);
        SortScheduleLog(k);   // saves the sorted index
        if (choices->crunch) {
            MergeContinuedEntries(k, log);
            SaveLogIndex(k, log);
        }
    }
    CloseLogData(k);
    // Everything is on disk; leaving the journal opens the log afresh.
    k.db.loaded = false;

    if (sked.unreadable > 0 || dropped > 0)
        TellAboutFile(k, {unreadable, CountText(dropped, " entries did not fit")});
    else
        ClearScreen(k);
}

}  // namespace kav
