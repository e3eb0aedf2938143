// The help facility: sections of SUMMARY.CMD page by page, or the whole file printed.
#pragma once
#include <string>
#include <string_view>

namespace kav {

struct Kav;

// One prepared line of SUMMARY.CMD (tabs expanded).
struct HelpLine {
    char code = ' ';       // column 1: availability
    std::string text;      // columns 2 to 72
    std::string tags;      // columns 72 to the end
};
HelpLine ParseHelpLine(std::string_view raw);
// Shown for the current receiver: blank or "3" always, "1" on an NRD-535, "2" on an
// NRD-525 with a KIWA MAP unit.
bool HelpLineAvailable(Kav& k, const HelpLine& line);
// Belongs to section ("ALL", "RADIO", "DB", "MARK"); a "-" in the tags hides it.
bool InHelpSection(const HelpLine& line, std::string_view section);

void HelpFacility(Kav& k);        // H
void ShowHelpSection(Kav& k, const std::string& section);
void PrintHelpFile(Kav& k);

}  // namespace kav
