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

std::string ShortenPath(std::string_view path, int width) {
    if (width <= 0) return {};
    if (static_cast<int>(path.size()) <= width) return std::string(path);
    if (width <= 3) return std::string(path.substr(path.size() - static_cast<size_t>(width)));
    return "..." + std::string(path.substr(path.size() - static_cast<size_t>(width - 3)));
}

std::string FitText(std::string_view text, int width) {
    if (width <= 0) return {};
    return std::string(text.substr(0, static_cast<size_t>(width)));
}

std::string FitLine(std::string_view lead, std::string_view reason, int width) {
    const int room = width - static_cast<int>(lead.size());
    if (static_cast<int>(reason.size()) <= room) return std::string(lead) + std::string(reason);
    // A reason that names a file is shortened in the file's path first ("/a/b/c: Permission
    // denied" keeps its last words), anything else at its end.
    std::string r(reason);
    const size_t slash = r.find('/');
    size_t end = slash == std::string::npos ? slash : r.find(':', slash);
    // Without a ':' behind it only a path that starts a word runs to the end; a "/"
    // inside a word ("KMS/DRM could not be used") is no path to shorten.
    if (end == std::string::npos && slash != std::string::npos && (slash == 0 || r[slash - 1] == ' '))
        end = r.size();
    if (end != std::string::npos && room > 0) {
        const int over = static_cast<int>(r.size()) - room;
        const int pathLen = static_cast<int>(end - slash);
        if (pathLen - over >= 8)
            r = r.substr(0, slash) + ShortenPath(r.substr(slash, end - slash), pathLen - over) + r.substr(end);
    }
    return FitText(std::string(lead) + r, width);
}

uint8_t ReportFileError(Kav& k, int code, bool cancelAllowed, std::string_view file) {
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
    // Which file it was, in full where it fits: the message alone does not tell.
    const std::string& last = k.host.files.LastFile();
    const std::string name = !file.empty() ? std::string(file) : last.empty() ? std::string() : k.host.files.PathOf(last);
    SetColour(k, 3, Layer::Fg);
    constexpr std::string_view kFileLabel = "File: ";
    if (!name.empty())
        s.WriteLn(std::string(kFileLabel) + ShortenPath(name, s.WinWidth() - 1 - static_cast<int>(kFileLabel.size())));
    s.WriteLn();
    s.Write("Type <SPACE> to continue");
    if (cancelAllowed) s.Write(" <ESC> to cancel command");
    // Asked to stop: the report has been shown once, and Esc is the answer, so that no
    // retry loop goes on after a stop (a full disk stays full).
    uint8_t c = ReadKeyCode(k.host, key::Esc);
    s.WriteLn();
    return UpperKey(c);
}

}  // namespace kav
