// The program's own text files (help, station templates, bands): reading them from the
// data folder or the installed copy, tab expansion, and the column rules of a station
// template line.
#include <algorithm>

#include "kav.h"
#include "screen/screen.h"

namespace kav {

std::string ExpandTabs(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c != '\t') {
            out.push_back(c);
            continue;
        }
        // A tab stops at the next column 9, 17, 25, ...: always at least one blank.
        do {
            out.push_back(' ');
        } while (out.size() % 8 != 0);
    }
    return out;
}


int ReadProgramText(Kav& k, const std::string& name, std::vector<std::string>& lines) {
    lines.clear();
    int code = k.host.files.ReadLines(name, lines);
    if (code == 0) return 0;
    // A data folder without its own copy uses the one shipped with the program, so
    // help, templates and bands work in any folder.
    if (name.find('/') == std::string::npos) {
        for (const std::string& share : k.host.settings.shareDirs) {
            std::vector<std::string> shipped;
            if (k.host.files.ReadLines(share + "/" + name, shipped) == 0) {
                lines = std::move(shipped);
                return 0;
            }
        }
    }
    lines.clear();
    return code;
}

namespace {

// Columns first..first+width-1 (1-based) of line, as far as the line reaches.
std::string Columns(const std::string& line, size_t first, size_t width) {
    if (line.size() < first) return {};
    return line.substr(first - 1, width);
}

std::string Padded(std::string s, size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

}  // namespace

void ApplyTemplateLine(LogEntry& e, const std::string& line) {
    // Station ID and location are stored padded to their widths, as the editor stores
    // them, so the columns behind the station ID stay in place.
    e.stationId = Padded(Columns(line, 1, 19), 19);
    e.location = Padded(Columns(line, 40, 27), 27);

    std::string trimmed = line;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    const size_t reach = trimmed.size();
    auto optional = [&](size_t first, size_t width, std::string& field) {
        if (reach < first) return;
        std::string taken = Columns(trimmed, first, width);
        if (!taken.empty()) field = taken;
    };
    optional(70, 69, e.comment);
    optional(140, 4, e.start);
    optional(145, 4, e.end);
    optional(150, 6, e.date);
}

}  // namespace kav
