// Where the listener's printer ("LPT1") goes. The --printer setting names it: empty
// means the file LPT1.PRN in the data folder, "|command" pipes the text to a command
// (such as lp), anything else is a file path. Files are appended to.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace kav {

struct HostSettings;

struct Printer {
    std::FILE* out = nullptr;
    bool piped = false;
    std::string capture;      // the command's own output and messages go here
    std::string message;      // the first line the command wrote, after Close
    void (*oldPipeHandler)(int) = nullptr;
    int pid = -1;             // the command, while it runs
    int captureFd = -1;       // an unlinked file that takes the command's output
    int error = 0;            // the first write error (result code), kept until Close
    bool IsOpen() const { return out != nullptr; }
};

// The printer as the listener named it: "|command", a file's path, or the data folder's
// LPT1.PRN.
std::string PrinterName(const HostSettings& settings);
// Opens the printer; returns 0 or a result code for the file error report.
int OpenPrinter(const HostSettings& settings, Printer& p);
void PrinterWrite(Printer& p, std::string_view text);
void PrinterLine(Printer& p, std::string_view text);     // text and a line end
// Closes it; a command that failed gives 160 ("Device write fault"), a file the code of
// its first write error.
int ClosePrinter(Printer& p);

}  // namespace kav
