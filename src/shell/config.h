// The station set-up (CONFIG.DAT), its question-and-answer dialog, and the GMT clock.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/state.h"

namespace kav {

struct Kav;

constexpr int kConfigSize = 537;
using ConfigBytes = std::array<uint8_t, kConfigSize>;

ConfigBytes EncodeConfig(const SystemConfig& c);
// Null when the bytes are not a usable configuration (short, port outside 0-2, type not
// 525/535).
std::optional<SystemConfig> DecodeConfig(const uint8_t* bytes, size_t size);

// Printer control line "27 103" -> the codes; null when the line is invalid.
std::optional<std::string> ParsePrinterSequence(const std::string& line);

// At start (firstStart) reads CONFIG.DAT or runs the dialog with blank answers. From the
// settings screen, runs the dialog with the current values. Returns true when the set-up
// in memory is the one read or answered, false when the dialog was given up.
bool LoadConfig(Kav& k, bool firstStart);
// Runs the dialog until CONFIG.DAT is written and reads back, or Esc at the file error
// report (the answers then hold for this run only). Returns false when the dialog was
// given up (Esc in a reconfiguration, a stop request): nothing changed, on disk or in
// memory.
bool ConfigDialog(Kav& k, bool firstStart);

// Refreshes the GMT texts k.shell.month/day/year/time from the system's UTC and the
// correction. Without force nothing changes while the second is the same.
void GmtClock(Kav& k, bool force);
// The GMT hour the clock shows now.
int GmtHourNow(Kav& k);
// Reads the correction (CLOCK.CFG; 0 without it) into k.shell.gmtCorrection.
void LoadGmtCorrection(Kav& k);
// Shown below the GMT hour field when the hour is not 0 to 23.
constexpr const char* kGmtHourMessage = "The GMT hour is 0 to 23: please enter it again";
// The pure calculation, for a date and time and an offset in hours.
struct GmtTexts { std::string month, day, year, time; };
GmtTexts GmtFromLocal(int year, int month, int day, int hour, int minute, int second, int offset);

// Reads a line of text at the cursor, starting from preset (echoed; BackSpace edits;
// Enter ends). Null after Esc or a stop request.
std::optional<std::string> ReadTextLine(Kav& k, std::string preset = {}, size_t maxLen = 255);
// A printer sequence as the decimal codes it is typed as: "27 103".
std::string PrinterSequenceText(const std::string& seq);

}  // namespace kav
