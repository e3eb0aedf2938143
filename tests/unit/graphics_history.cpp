// The history of sweeps: which sweeps are stored, the ring and its memory reserve, the
// frames drawn over the plot with the grid mended behind them, and the viewer's keys.
#include "graphics_fixture.h"
#include "shell/keys.h"

namespace kav {
namespace {

using test::CountColour;
using test::TextAt;

struct History : test::GraphicsFixture {
    // One completed sweep, a second later each, with every column at level.
    void Sweep(int level) {
        k->gfx.columnAverage.fill(static_cast<int16_t>(level));
        host->Advance(1000);
        TakeHistorySample(*k);
    }
    // The frames from the oldest to the newest, by their stamps, walking next.
    std::vector<std::string> Ring() {
        std::vector<std::string> out;
        const HistoryRing& r = k->gfx.history;
        if (r.newest < 0) return out;
        int f = r.frames[r.newest].next;
        for (size_t i = 0; i < r.frames.size(); ++i) {
            out.push_back(r.frames[f].stamp);
            EXPECT_EQ(r.frames[r.frames[f].next].previous, f);
            f = r.frames[f].next;
        }
        EXPECT_EQ(r.frames[r.newest].next, f);   // round again to the oldest
        return out;
    }
};

TEST_F(History, AFrameEveryHthSweepWithItsGmtStamp) {
    k->gfx.spectral.sweepsPerHistory = 3;
    for (int i = 1; i <= 9; ++i) Sweep(100 + i);
    ASSERT_EQ(HistoryFrameCount(*k), 3);
    // The clock started at 12:00:00 on 22 December 2026.
    EXPECT_EQ(Ring(), (std::vector<std::string>{"122226120003", "122226120006", "122226120009"}));
    EXPECT_EQ(k->gfx.history.frames[k->gfx.history.newest].levels[300], 109);
    EXPECT_EQ(k->gfx.spectral.historyCounter, 0);
    FreeHistory(*k);
    EXPECT_EQ(HistoryFrameCount(*k), 0);
    EXPECT_TRUE(Ring().empty());
}

TEST_F(History, AtTheReserveTheOldestFrameIsWrittenOver) {
    k->gfx.historyCap = 1;
    Sweep(100);
    Sweep(120);
    Sweep(140);
    ASSERT_EQ(HistoryFrameCount(*k), 1);
    EXPECT_EQ(Ring(), (std::vector<std::string>{"122226120003"}));
    EXPECT_EQ(k->gfx.history.frames[0].levels[0], 140);

    k->gfx.historyCap = 3;
    FreeHistory(*k);
    for (int i = 1; i <= 5; ++i) Sweep(i);
    EXPECT_EQ(Ring(), (std::vector<std::string>{"122226120006", "122226120007", "122226120008"}));
}

TEST_F(History, WithNoRoomAndNoFrameNothingIsKeptOrCounted) {
    k->gfx.historyCap = 0;
    k->gfx.spectral.sweepsPerHistory = 2;
    Sweep(100);
    Sweep(100);
    EXPECT_EQ(HistoryFrameCount(*k), 0);
    EXPECT_EQ(k->gfx.spectral.historyCounter, 0);
}

TEST_F(History, FramesGrowAgainAfterTheyWereWrittenOver) {
    // Frames written over leave the newest in the middle of the circle; a frame made
    // then goes in between the newest and the oldest.
    k->gfx.historyCap = 3;
    for (int i = 1; i <= 4; ++i) Sweep(i);
    k->gfx.historyCap = 4;
    Sweep(5);
    EXPECT_EQ(Ring(), (std::vector<std::string>{"122226120002", "122226120003", "122226120004",
                                                 "122226120005"}));
}

TEST(HistoryLabel, SeparatesTheStamp) {
    EXPECT_EQ(HistoryLabel("081091003015"), "08/10/91  00:30:15");
}

// The plot behind the history: scale, axis and grid as the viewer draws them.
void ViewerScreen(Kav& k) {
    SetGraphicsMode(k);
    DrawLevelScale(k);
    DrawFrequencyAxis(k);
    SetColor(k.host.framebuffer, gfx::White);
    DrawPlotTitle(k, "SPECTRAL PLOT HISTORY");
}

HistoryFrame Wave(int phase, const char* stamp) {
    HistoryFrame f;
    for (int c = 0; c < kPlotColumns; ++c)
        f.levels[c] = static_cast<int16_t>(c % 3 == 1 ? 0 : 150 + ((c * 7 + phase) % 140) - 70);
    f.stamp = stamp;
    return f;
}

TEST_F(History, ANewFrameErasesTheLastAndMendsTheGrid) {
    Range(5900, 6200);
    const HistoryFrame a = Wave(0, "122226120001"), b = Wave(33, "122226120002");
    ViewerScreen(*k);
    HistoryView view;
    DrawHistoryFrame(*k, view, a);
    EXPECT_TRUE(TextAt(fb(), 35, Y(60) - 10, "12/22/26  12:00:01", gfx::White));
    EXPECT_GT(CountColour(fb(), 36, Y(60), 609, Y(240), gfx::Yellow), 500);
    DrawHistoryFrame(*k, view, b);

    // The same as b drawn on a fresh screen.
    test::TempDir other;
    HostSettings hs;
    hs.dataDir = other.path();
    TestHost freshHost(hs);
    Kav fresh(freshHost);
    fresh.gfx = k->gfx;
    fresh.gfx.history = {};
    ViewerScreen(fresh);
    HistoryView freshView;
    DrawHistoryFrame(fresh, freshView, b);
    int differences = 0;
    for (size_t i = 0; i < fb().pixels.size(); ++i) differences += fb().pixels[i] != freshHost.framebuffer.pixels[i];
    EXPECT_EQ(differences, 0);

    // Without the grid what the erased line covered stays black.
    view.grid = false;
    DrawHistoryFrame(*k, view, a);
    DrawHistoryFrame(*k, view, b);
    EXPECT_LT(CountColour(fb(), 36, Y(60) + 1, 609, Y(240) - 1, gfx::DarkGray),
              CountColour(freshHost.framebuffer, 36, Y(60) + 1, 609, Y(240) - 1, gfx::DarkGray));
}

TEST_F(History, ViewerWithOneFrameShowsItAgainAndAgain) {
    Range(5900, 6200);
    Sweep(150);
    host->Key('Q', host->Millis() + 1000);
    HistoryViewer(*k);
    EXPECT_GE(k->gfx.viewerFramesDrawn, 20);
    EXPECT_LE(k->gfx.viewerFramesDrawn, 30);
    // Leaving clears the replay away: the plot's scale and axis are left.
    EXPECT_EQ(CountColour(fb(), 36, Y(60), 609, Y(240), gfx::Yellow), 0);
    EXPECT_TRUE(TextAt(fb(), 5, 152, "+9", gfx::White));
}

TEST_F(History, ViewerKeysStopStepAndSwitchTheGrid) {
    Range(5900, 6200);
    Sweep(150);
    Sweep(160);
    host->Type("s+-GQ");
    HistoryViewer(*k);
    // One frame running, then stopped: + and - step once each, G draws nothing.
    EXPECT_EQ(k->gfx.viewerFramesDrawn, 3);
}

TEST_F(History, ViewerDoesNothingWithAnEmptyRing) {
    const std::vector<uint8_t> before = fb().pixels;
    HistoryViewer(*k);
    EXPECT_EQ(fb().pixels, before);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

}  // namespace
}  // namespace kav
