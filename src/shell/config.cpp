/*
 * Takes the station set-up from stored bytes to a running GMT clock. A start decodes and checks
 * CONFIG.DAT and falls back on the question dialog, while a reconfiguration goes straight to the
 * dialog. The dialog gathers its answers in a copy of the set-up, which replaces k.config only
 * once the files are written, or when Esc answers a file error. The GMT correction travels apart
 * from that: it lives in CLOCK.CFG, is loaded before the first question and is added to the
 * system's UTC whenever the clock texts are rebuilt.
 */
#include "shell/config.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "kav.h"

namespace kav {

namespace {

// Stores the low byte first, so 535 (0x0217) becomes 17 02. A negative value goes in as two's
// complement: -5 becomes FB FF.
void PutInt16(uint8_t* p, int v) {
    auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

int GetInt16(const uint8_t* p) {
    // The cast to int16_t brings the sign back: FB FF is 65531 unsigned but -5 here. Without it a
    // negative GMT offset would read as a large positive one.
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Writes a length byte and then the characters, cut at maxLen. maxLen must not exceed 255, or the
// length would not fit its byte, and p needs room for maxLen + 1 bytes. The bytes after the text
// are left as they are; they are zero in CONFIG.DAT because EncodeConfig starts from a zeroed
// array.
void PutString(uint8_t* p, const std::string& s, size_t maxLen) {
    size_t n = std::min(s.size(), maxLen);
    p[0] = static_cast<uint8_t>(n);
    std::memcpy(p + 1, s.data(), n);
}

std::string GetString(const uint8_t* p, size_t maxLen) {
    size_t n = std::min<size_t>(p[0], maxLen);
    return std::string(reinterpret_cast<const char*>(p + 1), n);
}

bool ValidPort(int p) { return p >= 0 && p <= 2; }
bool ValidType(int t) { return t == 525 || t == 535; }

}  // namespace

// DecodeConfig reads the same positions, so the two must change together. Each printer sequence
// takes 256 bytes, one for its length and 255 for its codes: 6 to 261 and 262 to 517, which puts
// port2 at 518.
ConfigBytes EncodeConfig(const SystemConfig& c) {
    ConfigBytes b{};
    b[0] = static_cast<uint8_t>(c.port);
    PutInt16(&b[1], c.type);
    b[3] = c.kiwa ? 1 : 0;
    PutInt16(&b[4], c.gmtOffset);
    PutString(&b[6], c.compressedSeq, 255);
    PutString(&b[262], c.normalSeq, 255);
    b[518] = static_cast<uint8_t>(c.port2);
    PutInt16(&b[519], c.type2);
    return b;   // 521..536 reserved, zero
}

std::optional<SystemConfig> DecodeConfig(const uint8_t* b, size_t size) {
    // This has to come before the first byte is read. Bytes past the 537th are ignored, so a
    // longer file still decodes.
    if (size < static_cast<size_t>(kConfigSize)) return std::nullopt;
    SystemConfig c;
    c.port = b[0];
    c.type = GetInt16(&b[1]);
    c.kiwa = b[3] != 0;
    c.gmtOffset = GetInt16(&b[4]);
    c.compressedSeq = GetString(&b[6], 255);
    c.normalSeq = GetString(&b[262], 255);
    c.port2 = b[518];
    c.type2 = GetInt16(&b[519]);
    // The second radio's values are checked even when there is only one radio; the dialog then
    // stores copies of the first radio's values, which pass.
    if (!ValidPort(c.port) || !ValidType(c.type) || !ValidPort(c.port2) || !ValidType(c.type2))
        return std::nullopt;
    return c;
}

// A blank closes a value and the end of the line closes the last one: in "27 103" the 27 is stored
// at the blank and the 103 after the loop. A bad character does not stop the scan but makes the
// whole line invalid. An empty line gives an empty sequence, which counts as valid.
std::optional<std::string> ParsePrinterSequence(const std::string& line) {
    std::string seq;
    int number = 0;
    bool valid = true;
    for (char ch : line) {
        if (ch >= '0' && ch <= '9') {
            number = number * 10 + (ch - '0');
            // A code must fit in one byte, so 255 passes and 256 does not. Going back to 0 also
            // keeps a long run of digits from overflowing the int.
            if (number >= 256) { valid = false; number = 0; }
        } else if (ch == ' ') {
            seq.push_back(static_cast<char>(number));
            number = 0;
        } else {
            valid = false;
        }
    }
    if (number > 0) seq.push_back(static_cast<char>(number));
    if (!valid) return std::nullopt;
    return seq;
}

std::optional<std::string> ReadTextLine(Kav& k, std::string preset, size_t maxLen) {
    auto& s = k.host.screen;
    std::string text = preset.substr(0, maxLen);
    s.Write(text);
    for (;;) {
        uint8_t c = ReadKeyCode(k.host, key::Esc);
        if (c == key::Enter) break;
        if (c == key::Esc) {
            s.WriteLn();
            return std::nullopt;
        }
        if (c == key::BackSpace) {
            if (!text.empty()) {
                text.pop_back();
                // Steps back, blanks the character and steps back again, so that the screen keeps
                // matching text.
                s.Write("\b \b");
            }
        } else if (c >= 32 && c < 200 && text.size() < maxLen) {
            // Codes from 200 up are mapped extended keys such as the arrows, so they never enter
            // the text. At maxLen further characters are dropped without an echo.
            text.push_back(static_cast<char>(c));
            s.Write(static_cast<char>(c));
        }
    }
    s.WriteLn();
    return text;
}

std::string PrinterSequenceText(const std::string& seq) {
    std::string text;
    for (char c : seq) {
        if (!text.empty()) text += ' ';
        // Without the cast a code above 127 would print as a negative number where char is signed,
        // 200 as -56, and the line could not be parsed again.
        text += std::to_string(static_cast<unsigned char>(c));
    }
    return text;
}

namespace {

void At(Kav& k, int col, int row, std::string_view text) {
    k.host.screen.GotoXY(col, row);
    k.host.screen.Write(text);
}

// Numeric text of a field as a number; nullopt when it is not one (blank included).
std::optional<int> FieldNumber(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != ' ') t.push_back(c);
    // The limit of six characters keeps v within 999999, so the loop below needs no overflow
    // check. Blanks are already gone, so " 7" and "7 " both give 7.
    if (t.empty() || t.size() > 6) return std::nullopt;
    size_t i = 0;
    bool neg = false;
    if (t[0] == '-') { neg = true; i = 1; }
    if (i >= t.size()) return std::nullopt;
    int v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    return neg ? -v : v;
}

std::string Trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// One run of the dialog. A question that is given up (Esc in a reconfiguration, or a stop
// request at any time) gives up the whole dialog: nothing is written and the set-up stays
// as it was. On the first start there is no set-up to fall back on, so Esc asks again.
struct Dialog {
    Kav& k;
    // True when there is no earlier set-up: fields start blank or with a suggestion, and Esc alone
    // cannot end the dialog.
    bool firstStart;

    // An answer that was not accepted: true when the dialog ends here.
    bool GivesUp() { return k.host.StopRequested() || !firstStart; }

    // A numeric field; nullopt when the dialog is given up.
    std::optional<std::string> Field(int col, int fieldRow, int width, std::string preset) {
        for (;;) {
            // Each attempt starts from the preset again, whatever was typed before Esc.
            std::string text = preset;
            if (EditField(k, col, fieldRow, width, true, text)) return text;
            if (GivesUp()) return std::nullopt;
        }
    }

    std::optional<int> AskPort(int col, int fieldRow, std::string_view prompt, std::string preset,
                               bool clearScreen) {
        for (;;) {
            // Set for the first question only. The second port question comes further down the
            // same screen and must leave the earlier answers standing.
            if (clearScreen) {
                ClearScreen(k);
                SetColour(k, 8, Layer::Fg);
                k.host.screen.WriteLn(
                    "System configuration:  Please answer these questions about your system:");
            }
            SetColour(k, 8, Layer::Fg);
            // At counts rows from 1 and Field from 0, hence the + 1 to put the prompt on the
            // field's row.
            At(k, 1, fieldRow + 1, prompt);
            auto text = Field(col, fieldRow, 1, preset);
            if (!text) return std::nullopt;
            // A blank or non-numeric field gives no number and is asked again, just like a port
            // above 2.
            if (auto v = FieldNumber(*text); v && ValidPort(*v)) return *v;
        }
    }

    std::optional<int> AskType(int col, int fieldRow, std::string_view prompt, std::string preset) {
        for (;;) {
            SetColour(k, 8, Layer::Fg);
            At(k, 1, fieldRow + 1, prompt);
            auto text = Field(col, fieldRow, 3, preset);
            if (!text) return std::nullopt;
            std::string t = Trimmed(*text);
            if (t == "525") return 525;
            if (t == "535") return 535;
        }
    }

    // A yes/no question answered by one key, the current answer shown after it and kept
    // by Enter (a reconfiguration); nullopt when the dialog is given up.
    std::optional<bool> AskYes(bool current) {
        auto& s = k.host.screen;
        const int x = s.WhereX(), y = s.WhereY();
        if (!firstStart) {
            s.Write(current ? "Y" : "N");
            s.GotoXY(x, y);
        }
        const uint8_t c = UpperKey(ReadKeyCode(k.host, key::Esc));
        if (c == key::Esc && GivesUp()) return std::nullopt;
        // Enter keeps the current answer only in a reconfiguration, where that answer is on
        // display; on the first start it means no. Other keys that reach this line mean no unless
        // they are Y.
        const bool yes = c == key::Enter && !firstStart ? current : c == 'Y';
        s.GotoXY(x, y);
        s.Write(yes ? "Y" : "N");
        return yes;
    }

    std::optional<bool> AskKiwa(int row, bool current) {
        SetColour(k, 8, Layer::Fg);
        At(k, 1, row, "Do you have a KIWA MAP unit? (y=yes): ");
        return AskYes(current);
    }

    // The GMT hour, preset to the present one, until it is 0 to 23. The field stands at
    // the end of its row, so the message goes on the row below.
    std::optional<int> AskGmtHour(int gmtRow) {
        auto& s = k.host.screen;
        SetColour(k, 8, Layer::Fg);
        At(k, 1, gmtRow, "Now we will create a time offset so time is referenced to GMT.");
        At(k, 1, gmtRow + 1, "Enter the hour only (not minutes) in GMT (eg if GMT = 16:47, enter 16):");
        char preset[8];
        std::snprintf(preset, sizeof preset, "%02d", GmtHourNow(k));
        for (;;) {
            auto text = Field(73, gmtRow, 2, preset);
            if (!text) return std::nullopt;
            // Clears the message of an earlier attempt before the new answer is judged, so it does
            // not stay below a valid hour.
            s.GotoXY(1, gmtRow + 2);
            s.ClrEol();
            if (auto v = FieldNumber(*text); v && *v >= 0 && *v <= 23) return *v;
            Beep(k.host);
            SetColour(k, 6, Layer::Fg);
            At(k, 1, gmtRow + 2, kGmtHourMessage);
            SetColour(k, 8, Layer::Fg);
        }
    }

    std::optional<std::string> AskPrinterSequence(std::string_view firstLine, std::string_view example,
                                                  const std::string& current) {
        auto& s = k.host.screen;
        for (;;) {
            // Both printer questions use the rows from 13 down, so each attempt first clears what
            // the previous one left there.
            s.GotoXY(1, 13);
            ClearToEnd(k);
            s.GotoXY(1, 13);
            SetColour(k, 8, Layer::Fg);
            s.WriteLn(firstLine);
            s.WriteLn("Separate each value with a space.  For example, Epson LQ-500 printers");
            s.Write("use: 27 ");
            s.WriteLn(example);
            s.Write("Enter the appropriate values for your printer: ");
            // In a reconfiguration the present codes are put on the line as typed text, so Enter
            // alone keeps them.
            auto line = ReadTextLine(k, firstStart ? std::string() : PrinterSequenceText(current));
            if (!line) {
                if (GivesUp()) return std::nullopt;
                continue;
            }
            if (auto seq = ParsePrinterSequence(*line)) return *seq;
            SetColour(k, 10, Layer::Fg);
            s.WriteLn("Invalid ascii sequence detected");
            s.Write("Hit any key to try again...");
            // After a stop request this returns at once; the next ReadTextLine then gives null and
            // GivesUp ends the loop.
            ReadKeyCode(k.host, key::Esc);
        }
    }
};

std::string PortPreset(bool firstStart, int value) {
    return firstStart ? std::string(" ") : std::to_string(value);
}

std::string TypePreset(bool firstStart, int value) {
    return firstStart ? std::string("   ") : std::to_string(value);
}

constexpr const char* kClockFile = "CLOCK.CFG";
constexpr const char* kCorrectionKey = "gmt-correction-hours=";

// Only a correction that is there is kept; without the file the correction is 0.
int SaveGmtCorrection(Kav& k, int correction) {
    // A correction of 0 is still written when the file exists, since otherwise the old correction
    // would come back at the next start.
    if (correction == 0 && !k.host.files.Exists(kClockFile)) return 0;
    return k.host.files.WriteText(kClockFile, std::string(kCorrectionKey) + std::to_string(correction) + "\n");
}

int WriteConfigFile(Kav& k, const SystemConfig& c) {
    ConfigBytes bytes = EncodeConfig(c);
    if (int code = k.host.files.Replace("CONFIG.DAT", bytes.data(), bytes.size())) return code;
    std::vector<uint8_t> back;
    if (int code = k.host.files.ReadAll("CONFIG.DAT", back)) return code;
    // The sizes are compared first because std::equal would run past the end of bytes if the file
    // read back were longer. The 100 only has to differ from 0 for ConfigDialog to treat it as a
    // failure.
    if (back.size() != bytes.size() || !std::equal(back.begin(), back.end(), bytes.begin()))
        return 100;
    return 0;
}

// The correction that makes the system's UTC hour the hour the listener gave, in
// whole hours from -12 to +11.
int CorrectionFor(int gmtHour, int utcHour) {
    // Takes the shorter way round the clock. With GMT hour 1 and UTC hour 23 the difference is
    // -22; adding 36 gives 14, and 14 - 12 is a correction of 2. A difference of exactly 12 hours
    // comes out as -12.
    return ((gmtHour - utcHour) % 24 + 24 + 12) % 24 - 12;
}

// The questions; nullopt when the dialog was given up.
std::optional<SystemConfig> AskConfig(Kav& k, bool firstStart, int* correction) {
    Dialog d{k, firstStart};
    // Work on a copy: every early return below then leaves k.config untouched.
    SystemConfig c = k.config;
    auto port = d.AskPort(51, 3, "Enter com port number (0=demo, 1=COM1:, 2=COM2:):",
                          PortPreset(firstStart, k.config.port), true);
    if (!port) return std::nullopt;
    c.port = *port;
    auto type = d.AskType(35, 5, "Enter receiver type (525 or 535):", TypePreset(firstStart, k.config.type));
    if (!type) return std::nullopt;
    c.type = *type;
    c.kiwa = false;
    int gmtRow = 8;
    if (c.type == 525) {
        auto kiwa = d.AskKiwa(7, k.config.kiwa);
        if (!kiwa) return std::nullopt;
        c.kiwa = *kiwa;
        // The KIWA question took row 7, so the GMT text moves down one row.
        gmtRow = 9;
    }
    auto hour = d.AskGmtHour(gmtRow);
    if (!hour) return std::nullopt;
    // CONFIG.DAT keeps the offset as it always has; the clock itself follows the
    // system's UTC, with the answer's difference from it as a correction.
    c.gmtOffset = *hour - k.host.Now().hour;
    *correction = CorrectionFor(*hour, k.host.UtcNow().hour);

    auto compressed = d.AskPrinterSequence(
        "Enter ascii character string to enable compressed print on your printer.",
        "103.  Some Epson printers use: 15", k.config.compressedSeq);
    if (!compressed) return std::nullopt;
    c.compressedSeq = *compressed;
    auto normal = d.AskPrinterSequence(
        "Enter ascii character string to restore normal print on your printer.", "80.",
        k.config.normalSeq);
    if (!normal) return std::nullopt;
    c.normalSeq = *normal;

    k.host.screen.GotoXY(1, 19);
    SetColour(k, 8, Layer::Fg);
    k.host.screen.Write("Do you have a 2nd NRD radio you wish to control? ");
    // There is no flag for a second radio. Answering no stores the first radio's port and type
    // again, so any difference between the pairs means that a second one was set up.
    const bool hasSecond = k.config.port2 != k.config.port || k.config.type2 != k.config.type;
    auto second = d.AskYes(hasSecond);
    if (!second) return std::nullopt;
    if (*second) {
        auto port2 = d.AskPort(55, 20, "Enter 2nd com port number (0=demo, 1=COM1:, 2=COM2:):",
                               firstStart ? std::to_string(c.port) : std::to_string(k.config.port2), false);
        if (!port2) return std::nullopt;
        c.port2 = *port2;
        auto type2 = d.AskType(39, 22, "Enter 2nd receiver type (525 or 535):", TypePreset(firstStart, k.config.type2));
        if (!type2) return std::nullopt;
        c.type2 = *type2;
        // One flag serves both radios, so the question comes up here only if the first radio did
        // not already give a yes.
        if (!c.kiwa && c.type2 == 525) {
            auto kiwa = d.AskKiwa(24, k.config.kiwa);
            if (!kiwa) return std::nullopt;
            c.kiwa = *kiwa;
        }
    } else {
        c.port2 = c.port;
        c.type2 = c.type;
    }
    return c;
}

}  // namespace

bool ConfigDialog(Kav& k, bool firstStart) {
    auto& s = k.host.screen;
    s.FullWindow();
    for (;;) {
        int correction = 0;
        std::optional<SystemConfig> c = AskConfig(k, firstStart, &correction);
        if (!c) return false;   // CONFIG.DAT and the set-up in memory stay as they were
        int code = WriteConfigFile(k, *c);
        // The correction is saved only after CONFIG.DAT was written and read back intact. A
        // failure in either file leads to the same error report.
        if (code == 0) code = SaveGmtCorrection(k, correction);
        if (code == 0) {
            k.config = *c;
            k.shell.gmtCorrection = correction;
            return true;
        }
        s.GotoXY(1, 24);
        // Any key but Esc asks all the questions again, with presets from the unchanged k.config
        // rather than from the answers just given.
        if (ReportFileError(k, code, true) == key::Esc) {
            k.config = *c;   // the answers still hold for this run
            k.shell.gmtCorrection = correction;
            return true;
        }
    }
}

bool LoadConfig(Kav& k, bool firstStart) {
    if (firstStart) {
        // Must come before the dialog can run, because the GMT hour question is preset from this
        // correction.
        LoadGmtCorrection(k);
        std::vector<uint8_t> bytes;
        if (k.host.files.ReadAll("CONFIG.DAT", bytes) == 0) {
            // An unreadable, short or invalid file is handled like a missing one: the first-start
            // dialog runs.
            if (auto c = DecodeConfig(bytes.data(), bytes.size())) {
                k.config = *c;
                return true;
            }
        }
        k.host.screen.FullWindow();
        return ConfigDialog(k, true);
    }
    // CONFIG.DAT is replaced whole when the dialog completes; until then it stays.
    return ConfigDialog(k, false);
}

namespace {

int MonthLength(int month, int year) {
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        // The rule of four is enough for the years 1901 to 2099; 2000 was a leap year too.
        case 2: return year % 4 == 0 ? 29 : 28;
        default: return 31;
    }
}

std::string Two(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

}  // namespace

GmtTexts GmtFromLocal(int year, int month, int day, int hour, int minute, int second, int offset) {
    // The offset is a whole number of hours; a GMT time past midnight in either direction
    // moves the date with it.
    int gmt = hour + offset;
    // Counts the midnights crossed. 22:00 on 31 December 2023 with offset 3 gives hour 25, so hour
    // 1 and one day forward; the loop below turns day 32 into 1 January 2024.
    int dayShift = 0;
    while (gmt < 0) { gmt += 24; --dayShift; }
    while (gmt > 23) { gmt -= 24; ++dayShift; }
    for (; dayShift > 0; --dayShift) {
        if (++day > MonthLength(month, year)) {
            day = 1;
            if (++month > 12) { month = 1; ++year; }
        }
    }
    for (; dayShift < 0; ++dayShift) {
        if (--day < 1) {
            // The month, and the year if need be, must step back before MonthLength is asked,
            // since the new day is the last of the earlier month: 1 March 2024 becomes 29
            // February.
            if (--month < 1) { month = 12; --year; }
            day = MonthLength(month, year);
        }
    }
    GmtTexts t;
    t.year = Two(year % 100);
    t.month = Two(month);
    t.day = Two(day);
    t.time = Two(gmt) + Two(minute) + Two(second);
    return t;
}

int GmtHourNow(Kav& k) {
    // Adding 24 before the last remainder keeps the hour from going negative: UTC hour 3 with
    // correction -5 gives 22.
    return (k.host.UtcNow().hour + k.shell.gmtCorrection % 24 + 24) % 24;
}

void LoadGmtCorrection(Kav& k) {
    // Set first, so that a missing file or one without a valid line leaves 0 and not an older
    // value.
    k.shell.gmtCorrection = 0;
    std::vector<std::string> lines;
    if (k.host.files.ReadLines(kClockFile, lines) != 0) return;
    const std::string key = kCorrectionKey;
    for (const std::string& line : lines) {
        if (line.rfind(key, 0) != 0) continue;
        // Out-of-range or unreadable values are skipped, and of several valid lines the last one
        // counts.
        if (auto v = FieldNumber(line.substr(key.size())); v && *v >= -23 && *v <= 23)
            k.shell.gmtCorrection = *v;
    }
}

// The clock follows the system's UTC, so a change to or from summer time needs no new
// set-up; CONFIG.DAT's offset (from the local clock) is left to the file.
void GmtClock(Kav& k, bool force) {
    DateTime now = k.host.UtcNow();
    // Seconds since midnight folded into 16 bits: 18:12:16 is second 65536 and becomes 0. The
    // value serves only to notice a change, not to tell the time.
    int32_t count = (now.hour * 3600 + now.minute * 60 + now.second) % 65536;
    // A newly set correction therefore shows from the next second on, or at once with force.
    if (!force && count == k.shell.rememberedSecond) return;
    k.shell.rememberedSecond = count;
    GmtTexts t = GmtFromLocal(now.year, now.month, now.day, now.hour, now.minute, now.second,
                              k.shell.gmtCorrection);
    k.shell.month = t.month;
    k.shell.day = t.day;
    k.shell.year = t.year;
    k.shell.time = t.time;
}

}  // namespace kav
