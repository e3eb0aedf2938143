// The spectral plot: the receiver is prepared for the sweep (CW, NARR, AGC FAST), tuned
// step by step through the range (or left to tune itself upward in auto sweep), and each
// reading goes into its column's running average; between batches of 25 points the
// command keys are served. At the end the receiver gets its own settings back.
#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "graphics/graphics.h"
#include "kav.h"
#include "receiver/receiver.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr int kBatch = 25;            // points measured between looks at the keyboard
constexpr int kSampleWaitMs = 20;     // before each reading
constexpr int kSettleWaitMs = 5;      // after each settle reading
constexpr double kEps = 1e-6;         // kHz: steps summed up may miss the stop by a hair

bool Beyond(double f, double stop) { return f > stop + kEps; }

// The mean of S readings at the tuned frequency; with dots, each reading is plotted.
int SampleMean(Kav& k, double f, bool dots) {
    const int samples = std::max(1, k.gfx.spectral.samplesPerPoint);
    long sum = 0;
    for (int i = 0; i < samples; ++i) {
        k.host.Delay(kSampleWaitMs);
        const int r = ReadSMeter(k, true);
        sum += r;
        if (dots) PlotSample(k, f, r, gfx::LightBlue);
    }
    return static_cast<int>(sum / samples);
}

// A completed sweep: back to the start, and the history may take a frame.
double SweepComplete(Kav& k) {
    const double start = k.gfx.spectral.start;
    SetFrequency(k, start);
    TakeHistorySample(k);
    return start;
}

// Find, and the history viewer each time Find is left with H.
void RunFind(Kav& k, uint8_t& commandKey) {
    FindOnPlot(k, commandKey);
    while (commandKey == 'H' && !k.gfx.windowClosed) {
        HistoryViewer(k);
        FindOnPlot(k, commandKey);
    }
}

}  // namespace

void PrepareReceiverForSweep(Kav& k) {
    k.gfx.savedReceiver = k.rx;
    RemoteOn(k);
    SetMode(k, 1);        // CW
    SetBandwidth(k, 0);   // NARR
    SetTuneRate(k, k.gfx.span > 100 ? 2 : 1);
    SetAgc(k, 1);         // FAST
    SetFrequency(k, k.gfx.spectral.sweepPosition);
    k.host.Delay(200);
    RemoteOff(k, 0);
}

void RestoreReceiverAfterSweep(Kav& k) {
    const ReceiverState& rx = k.rx;
    RemoteOn(k);
    ProgramChannel(k, 199, rx.attenuator, rx.bandwidth, rx.mode, rx.frequency, rx.agc);
    SetTuneRate(k, k.gfx.spectral.savedTuneRate);
    k.host.Delay(100);
    RemoteOff(k, RadioDelay(k));
}

void SteppedSweepPass(Kav& k) {
    SpectralSettings& p = k.gfx.spectral;
    const int settle = k.db.settings.agcSettle;
    double f = p.sweepPosition;
    for (int n = 0; n < kBatch && !Beyond(f, p.stop) && !PlotKeyWaiting(k); ++n) {
        const int mean = SampleMean(k, f, true);
        f += p.step;
        SetFrequency(k, f);
        PlotPointColumn(k, f - p.step, mean);
        for (int i = 0; i < settle; ++i) {
            ReadSMeter(k, true);
            k.host.Delay(kSettleWaitMs);
        }
    }
    // Complete once the last point (the stop itself, where it lies on a step) is measured.
    if (Beyond(f, p.stop)) f = SweepComplete(k);
    p.sweepPosition = f;
}

void AutoSweepPass(Kav& k) {
    GraphicsState& g = k.gfx;
    SpectralSettings& p = g.spectral;
    SendYText(k, "+");
    int n = 0;
    while (n < kBatch && !PlotKeyWaiting(k)) g.batch[++n] = static_cast<int16_t>(SampleMean(k, p.sweepPosition, false));

    // Where has the receiver got to? Its reports tell.
    RemoteOff(k, 200);
    InfoOn(k);
    k.host.Delay(300);
    TakeWaitingReports(k, false);
    InfoOff(k);
    double f = p.sweepPosition;
    if (k.link.currentPort != 0) f = k.rx.frequency;
    RemoteOn(k);

    // The readings spread evenly over the distance moved (only those taken: a key may
    // have cut the batch short).
    if (n > 0) {
        const double step = (f - p.sweepPosition) / n;
        f = p.sweepPosition;
        for (int i = 1; i <= n && f < p.stop; ++i) {
            PlotSample(k, f, g.batch[i], gfx::LightCyan);
            f += step;
        }
    }
    if (f >= p.stop) SweepComplete(k);
    p.sweepPosition = k.rx.frequency >= p.stop ? p.start : k.rx.frequency;
}

void SpectralPlot(Kav& k) {
    GraphicsState& g = k.gfx;
    SpectralSettings& p = g.spectral;
    const bool resuming = g.resumeFind;
    if (!resuming) {
        LeaveGraphicsMode(k);
        TextScreen& s = k.host.screen;
        s.FullWindow();
        SetColour(k, 5, Layer::Bg);
        s.ClrScr();
        SetColour(k, 12, Layer::Fg);
        s.GotoXY(1, 1);
        s.WriteLn(" SPECTRAL PLOT: Enter the frequency range to scan");
        SpectralDialog(k);
        p.historyCounter = 0;
        FreeHistory(k);
    }
    g.span = p.stop - p.start;
    DrawSpectralScreen(k);
    if (!resuming) {
        p.sweepPosition = p.start;
        PrepareReceiverForSweep(k);
        for (int c = 0; c <= g.geometry.plotWidth; ++c) g.columnAverage[c] = g.columnCount[c] = 0;
    }

    uint8_t& command = g.commandKey;
    command = ' ';
    if (resuming) RunFind(k, command);
    if (!g.resumeFind && command != 'Q') {
        InfoOff(k);
        RemoteOn(k);
        // Auto sweep needs a receiver that tunes itself.
        if ((k.link.currentPort == 0 || !k.link.traits->autoSweep) && p.step == 0) p.step = 1.00;
        const bool autoSweep = p.step == 0;
        while (command != 'Q' && !g.resumeFind && !LinkFailed(k)) {
            if (autoSweep) AutoSweepPass(k);
            else SteppedSweepPass(k);
            while (PlotKeyWaiting(k)) {
                RemoteOff(k, 0);
                InfoOn(k);
                command = UpperKey(ReadPlotKey(k));
                switch (command) {
                    case 'F': RunFind(k, command); break;
                    case 'A': ShowAverage(k); break;
                    case 'C': DrawSpectralScreen(k); break;
                    case 'R': ResetAverage(k); break;
                    default: break;
                }
                InfoOff(k);
                RemoteOn(k);
                // Keys typed after Q must not undo it (and a closed window keeps
                // reading as Q).
                if (command == 'Q' || g.resumeFind) break;
            }
        }
    }
    if (!g.resumeFind) {
        k.rx = g.savedReceiver;
        RestoreReceiverAfterSweep(k);
    }
    ShowGraphicsMenuLine(k);
}

}  // namespace kav
