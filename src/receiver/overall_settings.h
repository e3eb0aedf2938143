// The O screen: every setting of the program (and on an NRD-535 the receiver's own
// settings) with its value, and the letters that change them.
#pragma once
#include <string>

namespace kav {

struct Kav;

void OverallSettingsMenu(Kav& k);   // O

// The values as the screen shows them.
std::string TuneRateText(int index);         // "1", "10", "100", else "???"
std::string YesNoSettingText(int value);     // 0 "Yes", 1 "No", else "???" (receiver settings)
std::string BfoOffsetText(int hz);           // the number, "???" outside -5000..5000
std::string IncrementText(double khz);       // one decimal, at least 3 columns
std::string DisplayFilterText(int filter);
std::string SaveBwcPbsText(int mode);

}  // namespace kav
