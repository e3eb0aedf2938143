// The spectral plot's questions on the text screen: the range (typed, or a band from
// BAND.TXT with Ctrl-S), the step, and the averaging, sampling, history and AGC settle
// numbers. An empty answer or Esc keeps the value shown as the default.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "graphics/graphics.h"
#include "kav.h"
#include "screen/screen.h"

namespace kav {

namespace {

std::string Fixed(double v, int width, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    return buf;
}

void PromptColours(Kav& k) {
    SetColour(k, 12, Layer::Fg);
    SetColour(k, 5, Layer::Bg);
}

void WriteAt(Kav& k, int column, int row, const std::string& text) {
    TextScreen& s = k.host.screen;
    PromptColours(k);
    s.GotoXY(column, row);
    s.ClrEol();
    s.Write(text);
}

bool Blank(const std::string& t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c == ' '; });
}

// A typed real; text that is not a number gives 0.
double ReadReal(const std::string& text) {
    size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return 0;
    const std::string t = text.substr(a, text.find_last_not_of(' ') - a + 1);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return 0;
    return v;
}

// "Enter " + question + ": " at column 2 of a screen row, answered in an 8-character
// numeric field right after it. The text typed, or "b..."/"c" from the band list.
std::string AskReal(Kav& k, int row, const std::string& question, Lookup lookup = Lookup::None) {
    const std::string prompt = "Enter " + question + ": ";
    WriteAt(k, 2, row, prompt);
    std::string text;
    EditEntryField(k, 2 + static_cast<int>(prompt.size()), row - 1, 8, true, text, lookup);
    return text;
}

// A whole number; the default kept on an empty answer or Esc.
int AskWhole(Kav& k, int row, const std::string& question, int value) {
    NumberAnswer a = AskNumber(k, 1, row - 1, question + " [default=" + std::to_string(value) + "]");
    return (a.empty || !a.accepted) ? value : a.value;
}

// A digit run after leading blanks: "  5900  6200" gives 5900, then 6200.
double DigitRun(const std::string& s, size_t& at) {
    while (at < s.size() && s[at] == ' ') ++at;
    double v = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) v = v * 10 + (s[at++] - '0');
    return v;
}

}  // namespace

void SpectralDialog(Kav& k) {
    SpectralSettings& p = k.gfx.spectral;
    TextScreen& s = k.host.screen;
    for (;;) {
        bool fromBand = false;
        for (;;) {
            const std::string t = AskReal(k, 4, "starting frequency [default=" + Fixed(p.start, 5, 0) + "]",
                                          Lookup::Band);
            if (!t.empty() && t[0] == 'b') {
                size_t at = 1;
                const double start = DigitRun(t, at);
                const double stop = DigitRun(t, at);
                // A line that gives no range leaves the range as it was.
                if (start < stop) {
                    p.start = start;
                    p.stop = stop;
                }
                s.FullWindow();
                s.ClrScr();
                if (!(start < stop)) {
                    // The listener sees why the question comes again.
                    WriteAt(k, 1, 10, "Stopping Frequency must be higher than Starting Frequency");
                    continue;
                }
                WriteAt(k, 2, 4, "Starting frequency: " + Fixed(p.start, 8, 2));
                WriteAt(k, 2, 6, "Stopping frequency: " + Fixed(p.stop, 8, 2));
                fromBand = true;
                break;
            }
            if (t == "c") continue;   // the list was left without a choice
            if (!Blank(t)) p.start = ReadReal(t);
            break;
        }
        if (!fromBand) {
            const std::string t = AskReal(k, 6, "stopping frequency [default=" + Fixed(p.stop, 5, 0) + "]");
            if (!Blank(t)) p.stop = ReadReal(t);
        }
        if (p.start < p.stop) break;
        WriteAt(k, 1, 10, "Stopping Frequency must be higher than Starting Frequency");
    }

    const std::string t = AskReal(k, 8, "freq step (0 = Auto Sweep) [default=" + Fixed(p.step, 5, 2) + "]");
    // A step downward would never reach the stop: the size is what counts.
    if (!Blank(t)) p.step = std::fabs(ReadReal(t));

    p.sweepsInAverage = std::min(255, AskWhole(k, 10, "# of sweeps in running average", p.sweepsInAverage));
    if (p.step == 0) return;
    p.samplesPerPoint = std::clamp(AskWhole(k, 12, "# of samples per point plotted", p.samplesPerPoint), 1, 256);
    p.sweepsPerHistory = std::clamp(AskWhole(k, 14, "# of sweeps per history sample", p.sweepsPerHistory), 1, 256);
    int& settle = k.db.settings.agcSettle;
    NumberAnswer a = AskNumber(k, 1, 15, "agc settle allowance [default=" + std::to_string(settle) + "]");
    if (!a.empty && a.accepted) settle = std::clamp(a.value, 0, 255);
}

}  // namespace kav
