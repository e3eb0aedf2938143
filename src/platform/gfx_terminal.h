// Showing the graphics screen in the terminal itself, for a listener who reaches KAV over
// ssh or sits at a console without a window system: the 640 x 480 framebuffer becomes a
// picture in one of three forms:
//   - sixel (xterm -ti vt340, foot, WezTerm, mlterm, Konsole, Windows Terminal), made
//     by libchafa,
//   - the kitty graphics protocol (kitty, WezTerm, Ghostty), a PNG of the framebuffer,
//   - Unicode block and braille symbols in colour (any UTF-8 terminal), chosen by
//     libchafa cell by cell.
//
// While it is open the picture fills the terminal and the text screen steps aside: the
// host stops drawing the text screen model (DrawsOnTerminal) and repaints it whole when
// the output closes. Keys keep coming from the terminal, decoded as on the log screen, so
// this output has none of its own.
//
// Frames go out only after the framebuffer changed, at most 10 a second as symbols and 5
// a second as pixels. They are made and written on a thread of the output's own: a
// terminal that does not take its bytes (a stalled ssh link) holds up that thread only;
// the changes pile up in one copy of the picture, so the next frame shows the latest
// state and nothing queues.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx_window.h"

namespace kav {

enum class TermForm { Symbols, Sixel, Kitty };

// "sixel", "kitty", "symbols"; false for any other name.
bool ParseTermForm(std::string_view name, TermForm* form);
const char* TermFormName(TermForm form);

// The terminal's size in characters and, when it tells, in pixels (0: not known).
struct TermSize {
    int cols = 0, rows = 0;
    int pxW = 0, pxH = 0;
};

// Where the picture goes: its top left cell (0-based), its size in cells, and for the
// pixel forms its size in pixels. Symbols take the whole terminal at its cell shape;
// pixels are scaled to the terminal's pixels like the window's picture, or shown at
// 640 x 480 when the terminal does not tell its size in pixels. The last row stays free,
// so that the terminal never scrolls under a picture that reaches it.
struct PictureLayout {
    int col = 0, row = 0;
    int cellsW = 0, cellsH = 0;
    int pxW = 0, pxH = 0;
    int cellW = 0, cellH = 0;   // a cell in pixels; 0 when the terminal does not tell
};
PictureLayout LayoutPicture(TermForm form, const TermSize& t);

// Sending frames no oftener than every intervalMs, and only after a change.
class FramePacer {
public:
    explicit FramePacer(int intervalMs) : interval_(intervalMs) {}
    void Changed() { changed_ = true; }
    bool Pending() const { return changed_; }
    // Milliseconds until the pending change may go out (0: now); -1 when none is pending.
    int WaitMs(uint64_t now) const;
    void Sent(uint64_t now) {
        changed_ = false;
        last_ = now;
        sentOnce_ = true;
    }
    void Reset() {
        changed_ = false;
        sentOnce_ = false;
    }
    int IntervalMs() const { return interval_; }

private:
    int interval_;
    bool changed_ = false;
    bool sentOnce_ = false;
    uint64_t last_ = 0;
};

// The shortest time between two frames of a form.
int FrameIntervalMs(TermForm form);

// What the terminal answered to the probe (device attributes, the window's size in
// pixels). A reply to the device attributes query ends the answers.
struct ProbeAnswer {
    bool attributes = false;   // the terminal answered the device attributes query
    bool sixel = false;        // ... and listed sixel graphics (attribute 4)
    int pxW = 0, pxH = 0;      // from the text area size report, 0 when none came
};
// Takes the replies out of the bytes read from the terminal while waiting for them, and
// leaves everything else (keys typed meanwhile) in *rest. True once the device
// attributes reply has come.
bool ParseProbeReplies(std::string_view bytes, ProbeAnswer* answer, std::string* rest);

// The form to take when none is asked for: the terminal database's word over the
// environment, then the device attributes, which tell reliably whether sixel is there.
// env holds "NAME=value" strings.
TermForm DetectTermForm(const std::vector<std::string>& env, const ProbeAnswer& answer);
// Null when the terminal can show pictures in some form; otherwise why not (TERM=dumb,
// TERM unset, a build without libchafa).
const char* TermGraphicsUnavailable(const char* term);

// The bytes that draw one frame, from the framebuffer's palette numbers (and the texts
// drawn into it, which symbols write as text): for symbols only the cells that differ
// from the previous frame, for sixel the cells around a change, for kitty the picture
// (everything after Reset).
class PictureEncoder {
public:
    virtual ~PictureEncoder() = default;
    virtual std::string Frame(const std::vector<uint8_t>& pixels, int w, int h, const TermSize& size,
                              const std::vector<TextRun>& texts) = 0;
    // The next frame is drawn on a cleared terminal.
    virtual void Reset() = 0;
};
// The characters symbols may use: block and braille (a UTF-8 terminal), the blocks of
// the PC's code page (the Linux console's font), or ASCII (a terminal without UTF-8).
enum class SymbolSet { Unicode, Console, Ascii };
SymbolSet SymbolSetFor(const std::string& term, bool utf8);

// The encoder of a form (null in a build without libchafa). colours: the terminal's
// colour depth for symbols: 16, 256 or 0 for direct colour.
std::unique_ptr<PictureEncoder> MakePictureEncoder(TermForm form, int colours,
                                                   SymbolSet set = SymbolSet::Unicode);
// The colour depth a terminal database entry gives for the environment.
int DetectTermColours(const std::vector<std::string>& env);

// What the terminal output needs of the host.
struct TerminalLink {
    int inFd = 0, outFd = 1;
    std::string term;                    // $TERM ("" when unset)
    std::vector<std::string> env;        // the environment, for the terminal database
    bool forced = false;                 // --terminal-graphics was given
    TermForm form = TermForm::Symbols;   // ... and asked for this form
    // Keys typed while the probe waited for the terminal's replies, for the key decoder.
    std::function<void(std::string_view)> typedAhead;
    // Whether the terminal is written in UTF-8 (asked at each opening).
    std::function<bool()> utf8;
    // Tests: no thread (frames go out from Present and Pump, timed by clock), and the
    // bytes go to sink instead of outFd. The probe is skipped when probe is set.
    std::function<uint64_t()> clock;
    std::function<void(const std::string&)> sink;
    std::function<TermSize()> size;
    std::unique_ptr<PictureEncoder> encoder;
    bool probed = false;
    ProbeAnswer probe;
};

// The output "terminal".
std::unique_ptr<GfxWindow> MakeTerminalGraphics(TerminalLink link);

// "auto": the first output when it opens, else the second (the reason given when
// neither opens is the first's).
std::unique_ptr<GfxWindow> MakeFallbackOutput(std::unique_ptr<GfxWindow> first,
                                              std::unique_ptr<GfxWindow> second);

// The output --graphics names: "terminal" (in the form termForm names, or as the
// terminal tells when it is empty), "auto" (the window, else the terminal), or one of
// MakeGfxWindow's. Keys the terminal's probe meets go to typedAhead; utf8 tells whether
// the terminal is written in UTF-8.
std::unique_ptr<GfxWindow> MakeGraphicsOutput(const std::string& kind, const std::string& termForm,
                                              std::function<void(std::string_view)> typedAhead,
                                              std::function<bool()> utf8);

// True when this build has libchafa.
bool HaveChafa();

}  // namespace kav
