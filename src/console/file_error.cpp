// The one report every file operation's failure goes through.
#include <cstdio>

#include "console/console.h"
#include "kav.h"

namespace kav {

namespace {

struct FileErrorText {
    int code;
    const char* message;
};

constexpr FileErrorText kFileErrors[] = {
    {1, "Invalid function Error"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk Error"},
    {101, "Disk Write Error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {kNotRegularFile, "not a regular file"},
    {kFileTooLarge, "file too large"},
};

}  // namespace

const char* FileErrorMessage(int code) {
    for (const auto& e : kFileErrors)
        if (e.code == code) return e.message;
    return "Undefined error";
}

uint8_t ReportFileError(Kav& k, int code, bool cancelAllowed) {
    if (code == 0) return 0;
    TextScreen& s = k.host.screen;
    ClearToEnd(k);
    s.WriteLn();
    Beep(k.host);
    SetColour(k, 10, Layer::Fg);
    char number[16];
    std::snprintf(number, sizeof number, "%4d", code);
    s.Write("Error #");
    s.Write(number);
    s.Write(" ");
    s.WriteLn(FileErrorMessage(code));
    SetColour(k, 3, Layer::Fg);
    s.WriteLn();
    s.Write("Type <SPACE> to continue");
    if (cancelAllowed) s.Write(" <ESC> to cancel command");
    uint8_t c = ReadKeyCode(k.host);
    s.WriteLn();
    return UpperKey(c);
}

}  // namespace kav
