// The G command: the graphics screen with its menu, from which the time plot and the
// spectral plot start, and the way back to the log screen.
#include "console/console.h"
#include "graphics/graphics.h"
#include "kav.h"
#include "receiver/receiver.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {

namespace {

void NotAvailable(Kav& k) {
    ShowPrompt(k, FitLine("Graphics not available: ", k.gfx.unavailable, kScreenCols - 1));
    ListWindow(k);
}

// Every way out of the graphics ends here: text mode, the whole text screen repainted,
// the receiver back to local control and reporting, the list where it was (or at the
// receiver's frequency after "*" or "8" in Find).
void BackToTextScreen(Kav& k) {
    GraphicsState& g = k.gfx;
    LeaveGraphicsMode(k);
    g.keyAhead = false;
    RepaintScreen(k);
    RemoteOff(k, 0);
    if (ByteWaiting(k)) ReadReplyLine(k);
    InfoOn(k);
    ListWindow(k);
    PaintList(k, true, true);
    if (g.showLogAtFrequency) GoToReceiverFrequency(k);
    if (!g.unavailable.empty()) NotAvailable(k);
}

}  // namespace

void GraphicsMenu(Kav& k) {
    if (!k.link.traits->graphics) return;
    GraphicsState& g = k.gfx;
    g.unavailable.clear();
    g.windowClosed = false;
    g.keyAhead = false;
    const Framebuffer& fb = k.host.framebuffer;
    g.geometry = GeometryFor(MaxX(fb), MaxY(fb));
    // A sweep changes the receiver's tune rate and must put it back. When the rate is not
    // known (never read from the receiver nor set from here), the receiver is asked now;
    // otherwise the knob would be left at the sweep's 10 or 100 Hz.
    const int rate = k.db.cat.tuneRateIndex;
    if ((rate < 0 || rate > 2) && k.link.versionLetter != '?') ReadReceiverSettings(k);
    g.spectral.savedTuneRate = k.db.cat.tuneRateIndex;

    if (!SetGraphicsMode(k)) {
        // Nothing has been drawn or sent yet: the log screen stays as it is.
        NotAvailable(k);
        return;
    }
    if (g.resumeFind) {
        SpectralPlot(k);
    } else {
        DrawLevelScale(k);
        ShowGraphicsMenuLine(k);
        g.spectral.start = k.rx.frequency - 5;
        g.spectral.stop = k.rx.frequency + 5;
    }
    while (!g.resumeFind) {
        if (!PlotKeyWaiting(k)) {
            WaitForPlotEvent(k, 1000);
            continue;
        }
        const uint8_t c = UpperKey(ReadPlotKey(k));
        if (c == 'Q') break;
        switch (c) {
            case 'C':
                SetGraphicsMode(k);
                DrawLevelScale(k);
                ShowGraphicsMenuLine(k);
                break;
            case 'T': TimePlot(k); break;
            case 'S': SpectralPlot(k); break;
            default: break;
        }
    }
    BackToTextScreen(k);
}

}  // namespace kav
