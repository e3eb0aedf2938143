// The journal's P command: the entries the list shows, in list order, as a paged listing
// of 119 columns in compressed print, 54 entries a page under a five-line header, every
// page 62 lines long before its form feed.
#include <cstdio>

#include "console/console.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/printer.h"
#include "screen/screen.h"
#include "shell/config.h"

namespace kav {

using namespace journal;

namespace {

constexpr int kLastEntryLine = 59;   // header 5 lines + 54 entries
constexpr size_t kSequenceLength = 8;

// Texts may hold any byte, NUL included, so they are laid out as strings, not by printf.
std::string Right(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string LeftCut(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

char ModeLetter(int mode) {
    static const char kLetters[] = "RCULAFXul";
    return mode >= 0 && mode <= 8 ? kLetters[mode] : ' ';
}

char BandwidthLetter(int bw) {
    static const char kLetters[] = "NIWA";
    return bw >= 0 && bw <= 3 ? kLetters[bw] : ' ';
}

std::string LastTwo(const std::string& s) { return s.size() > 2 ? s.substr(s.size() - 2) : s; }

void PageHeader(Kav& k, Printer& p, const std::string& headerText) {
    PrinterLine(p, "");
    std::string date = k.shell.month + "/" + k.shell.day + "/" + LastTwo(k.shell.year);
    PrinterLine(p, "Date: " + date + "        Log: " + LogNameKey(LogName(k, k.db.cat.activeLog)) +
                       "        " + headerText);
    PrinterLine(p, "");
    PrinterLine(p, "");
    PrinterLine(p, "Num   Date  Strt End  Freq     Station ID          Location" + Right("Comment", 25) +
                       Right("MB", 35));
}

void PageFoot(Printer& p, int page) {
    PrinterLine(p, "");
    PrinterLine(p, "");
    PrinterLine(p, std::string(55, ' ') + "Page: " + std::to_string(page));
    PrinterWrite(p, "\f");
}

}  // namespace

std::string PrintEntryLine(Kav& k, const LogEntry& e, int position) {
    char number[16];
    std::snprintf(number, sizeof number, "%4d", position);
    char freq[400];
    std::snprintf(freq, sizeof freq, "%8.2f", e.frequency == 0.0 ? 0.0 : e.frequency);
    std::string line = number;
    line += Right(e.date, 7);
    line += Right(e.start, 5);
    line += Right(e.end, 5);
    line += IdTag(k, RecordAt(k, position)) ? '*' : ' ';
    line += freq;
    line += Right(e.stationId, 20);
    line += ' ' + LeftCut(e.location, 25);
    line += ' ' + LeftCut(e.comment, 39);
    line += ' ';
    line += ModeLetter(e.mode);
    line += BandwidthLetter(e.bw);
    return line;
}

void PrintLog(Kav& k) {
    int active = k.db.cat.activeLog;
    if (!active) return;
    WriteRow1(k, "Enter optional text for page header: ");
    std::string headerText;
    EditRow1Field(k, 38, 40, headerText);
    ShowPrompt(k, "Printing...");

    // The log first: a listing is not started for a log that cannot be read.
    if (OpenLogData(k, active) != 0) {
        CloseLogData(k);
        return;
    }
    // A printer that cannot be reached is reported, rather than printed into nothing.
    Printer p;
    if (RetryFileOp(k, PrinterName(k.host.settings), [&] { return OpenPrinter(k.host.settings, p); }) != 0) {
        CloseLogData(k);
        return;
    }
    GmtClock(k, false);
    PrinterWrite(p, k.config.compressedSeq.substr(0, kSequenceLength));
    int page = 0;
    PageHeader(k, p, headerText);
    int line = 5;
    int live = ActiveLiveCount(k);
    int position = 0;
    while (position < live) {
        LogEntry e;
        if (!StepVisible(k, position, 1, &e)) break;
        if (++line > kLastEntryLine) {
            PageFoot(p, ++page);
            PageHeader(k, p, headerText);
            line = 6;
        }
        PrinterLine(p, PrintEntryLine(k, e, position));
    }
    while (line < kLastEntryLine) {
        ++line;
        PrinterLine(p, "");
    }
    PageFoot(p, ++page);
    PrinterWrite(p, k.config.normalSeq.substr(0, kSequenceLength));
    int code = ClosePrinter(p);
    CloseLogData(k);
    if (code == 0) return;
    // A print command that failed has usually said why.
    if (!p.message.empty()) ShowPrompt(k, p.message.substr(0, kScreenCols - 1));
    ReportFileError(k, code, false, PrinterName(k.host.settings));
}

}  // namespace kav
