// Colour roles and the one-time colour choice stored in @MONITOR.DAT.
#include <array>
#include <vector>

#include "console/console.h"
#include "kav.h"

namespace kav {

namespace {

constexpr int kNoChange = -1;
constexpr int kBlink = -2;   // role 1: keep the foreground, start blinking

struct RoleColours {
    int fgColour;
    int bgColour;
    int fgMono;
};

// Index 0 is unused so the table reads by role number.
constexpr std::array<RoleColours, 18> kRoles{{
    {kNoChange, kNoChange, kNoChange},
    {kBlink, kNoChange, kBlink},   // 1
    {6, kNoChange, 7},             // 2
    {7, kNoChange, 15},            // 3
    {8, kNoChange, 15},            // 4
    {0, 0, 0},                     // 5
    {4, 4, 15},                    // 6
    {9, kNoChange, 15},            // 7
    {10, kNoChange, 15},           // 8
    {11, kNoChange, 15},           // 9
    {12, kNoChange, 15},           // 10
    {13, kNoChange, 15},           // 11
    {2, 2, 15},                    // 12
    {14, 6, 15},                   // 13
    {1, 1, 15},                    // 14
    {5, 5, 15},                    // 15
    {3, 3, 7},                     // 16
    {15, 7, 15},                   // 17
}};

const char* const kColourFile = "@MONITOR.DAT";

}  // namespace

int RoleColour(bool colour, int role, Layer layer) {
    if (role < 1 || role > 17) return kNoChange;
    const RoleColours& r = kRoles[static_cast<size_t>(role)];
    if (layer == Layer::Fg) {
        int c = colour ? r.fgColour : r.fgMono;
        return c == kBlink ? kNoChange : c;   // blinking is not a colour of its own
    }
    // A monochrome screen knows only black and light grey behind the text.
    if (!colour) return role == 5 ? 0 : 7;
    return r.bgColour;
}

void SetColour(Kav& k, int role, Layer layer) {
    TextScreen& s = k.host.screen;
    if (role == 1 && layer == Layer::Fg) {
        s.SetBlink(true);
        return;
    }
    int c = RoleColour(k.console.colour, role, layer);
    if (c < 0) return;
    if (layer == Layer::Fg) s.TextColor(c);
    else s.TextBackground(c);
}

void ChooseColours(Kav& k) {
    k.console.colour = false;
    uint8_t answer = 0;
    std::vector<uint8_t> bytes;
    int code = k.host.files.ReadAll(kColourFile, bytes);
    if (code == 0) {
        // An empty file holds no "C", so it means monochrome like any other content.
        if (!bytes.empty()) answer = bytes[0];
    } else {
        // No choice stored yet: ask once and remember the answer for every later start.
        ClearScreen(k);
        answer = AskKey(k, "To use color in this program, type 'C' otherwise hit ENTER");
        char c = static_cast<char>(answer);
        // Asked to stop before answering: there is no answer to remember.
        if (!k.host.StopRequested())
            ReportFileError(k, k.host.files.Replace(kColourFile, &c, 1), false);
    }
    if (answer == 'C') k.console.colour = true;
}

}  // namespace kav
