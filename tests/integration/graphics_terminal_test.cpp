// The graphics shown in the terminal, on the test host: the real terminal output (its
// pacing, without its thread) on the virtual clock, while the spectral plot sweeps the
// simulated NRD-535. Frames are recorded as the framebuffer they showed.
#include <algorithm>

#include "graphics_sim.h"
#include "platform/gfx_terminal.h"

namespace kav {
namespace {

struct ShownFrame {
    uint64_t at;
    std::vector<uint8_t> pixels;
};

// Records what it is asked to draw instead of drawing it.
class RecordingEncoder : public PictureEncoder {
public:
    RecordingEncoder(std::vector<ShownFrame>* frames, std::function<uint64_t()> clock)
        : frames_(frames), clock_(std::move(clock)) {}
    std::string Frame(const std::vector<uint8_t>& pixels, int, int, const TermSize&,
                      const std::vector<TextRun>&) override {
        frames_->push_back({clock_(), pixels});
        return "frame";
    }
    void Reset() override {}

private:
    std::vector<ShownFrame>* frames_;
    std::function<uint64_t()> clock_;
};

// The test host with the terminal output: the framebuffer is handed over where the real
// host hands it over (every Present, Delay and wait), and a frame that falls due goes out
// then.
class TerminalTestHost : public TestHost {
public:
    TerminalTestHost(HostSettings hs, TermForm form, std::vector<ShownFrame>* frames) : TestHost(std::move(hs)) {
        TerminalLink link;
        link.term = "xterm-256color";
        link.forced = true;
        link.form = form;
        link.probed = true;
        link.clock = [this] { return Millis(); };
        link.sink = [this](const std::string& bytes) { bytesSent += static_cast<long>(bytes.size()); };
        link.size = [] { return TermSize{100, 30, 0, 0}; };
        link.encoder = std::make_unique<RecordingEncoder>(frames, [this] { return Millis(); });
        output = MakeTerminalGraphics(std::move(link));
    }
    GfxWindow& Graphics() override { return *output; }
    void Present() override {
        TestHost::Present();
        output->Present();
    }
    void Delay(int ms) override {
        Present();
        TestHost::Delay(ms);
        output->Pump();
    }
    void WaitEvent(int ms) override {
        Present();
        TestHost::WaitEvent(ms);
        output->Pump();
    }

    std::unique_ptr<GfxWindow> output;
    long bytesSent = 0;
};

struct TerminalPacing : test::GraphicsSim, ::testing::WithParamInterface<TermForm> {
    std::vector<ShownFrame> frames;
    void SetUp() override {
        HostSettings hs;
        hs.dataDir = dir.path();
        host = std::make_unique<TerminalTestHost>(hs, GetParam(), &frames);
        k = std::make_unique<Kav>(*host);
        InitGraphics(*k);
    }
};

TEST_P(TerminalPacing, ASweepOf200StepsSendsFramesOnlyAfterAChangeAndNoOftenerThanAllowed) {
    const int interval = FrameIntervalMs(GetParam());
    Connect(6000);
    k->gfx.geometry = GeometryFor(MaxX(host->framebuffer), MaxY(host->framebuffer));
    const uint64_t start = host->Millis();
    StartPlot(5900, 6895, 5);   // 200 points
    Sweeps(1);
    host->Delay(interval);      // the last change's frame falls due
    const uint64_t took = host->Millis() - start;

    ASSERT_GE(frames.size(), 2u) << took;
    EXPECT_LE(frames.size(), took / static_cast<uint64_t>(interval) + 1) << "in " << took << " ms";
    // The sweep took seconds: the plot was shown as it grew, not only at the end.
    EXPECT_GE(frames.size(), took / static_cast<uint64_t>(interval) / 3) << "in " << took << " ms";
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_GE(frames[i].at - frames[i - 1].at, static_cast<uint64_t>(interval)) << "frame " << i;
        EXPECT_NE(frames[i].pixels, frames[i - 1].pixels) << "frame " << i << " showed no change";
    }
    // The last frame is the picture as the sweep left it.
    EXPECT_EQ(frames.back().pixels, host->framebuffer.pixels);

    // Nothing changes: nothing is sent.
    const size_t before = frames.size();
    for (int i = 0; i < 20; ++i) host->WaitEvent(1000);
    EXPECT_EQ(frames.size(), before);
    LeaveGraphicsMode(*k);
}

INSTANTIATE_TEST_SUITE_P(Forms, TerminalPacing, ::testing::Values(TermForm::Symbols, TermForm::Sixel),
                         [](const auto& info) { return std::string(TermFormName(info.param)); });

}  // namespace
}  // namespace kav
