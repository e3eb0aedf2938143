// The frame the plots share: geometry, level scale, title and menu bands, and the key
// reader of the graphics screens (F12 snapshots, a closed window).
#include "graphics_fixture.h"
#include "platform/png.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {
namespace {

using test::CountColour;
using test::GraphicsFixture;
using test::TextAt;

TEST(GraphicsGeometry, ComesFromTheScreenSize) {
    const PlotGeometry g = GeometryFor(639, 479);
    EXPECT_EQ(g.plotRight, 609);
    EXPECT_EQ(g.screenBottom, 479);
    EXPECT_EQ(g.plotWidth, 574);
    // A screen wider than the plot's arrays keeps the plot inside them.
    EXPECT_EQ(GeometryFor(1279, 1023).plotWidth, 1023);
}

using GraphicsFrame = GraphicsFixture;

TEST_F(GraphicsFrame, LevelsMapToRows) {
    EXPECT_EQ(Y(99), 155);
    EXPECT_EQ(Y(60), 77);
    EXPECT_EQ(Y(240), 436);
    EXPECT_EQ(Y(30), 17);    // not limited to the scale
}

TEST_F(GraphicsFrame, LevelScaleHasTicksGreyLinesAndWhiteLabels) {
    DrawLevelScale(*k);
    EXPECT_EQ(At(35, 100), gfx::White);          // the left axis
    for (const LevelMark& m : kLevelMarks) {
        const int y = Y(m.level);
        EXPECT_EQ(At(33, y), gfx::White) << m.level;
        EXPECT_EQ(At(200, y), gfx::DarkGray) << m.level;
        EXPECT_EQ(At(609, y), gfx::DarkGray) << m.level;
        EXPECT_EQ(At(610, y), gfx::Black) << m.level;
        EXPECT_TRUE(TextAt(fb(), 5, y - 3, m.label, gfx::White)) << m.level;
    }
    EXPECT_TRUE(TextAt(fb(), 5, 152, "+9", gfx::White));
    EXPECT_EQ(At(200, 154), gfx::Black);
}

TEST_F(GraphicsFrame, TitleIsCentredByItsLetterCountInTheCurrentColour) {
    SetSolidFill(fb(), gfx::Red);
    Bar(fb(), 0, 30, 639, 45);
    SetColor(fb(), gfx::White);
    DrawPlotTitle(*k, "S P E C T R A L  P L O T");
    EXPECT_TRUE(TextAt(fb(), 232, 33, "S P E C T R A L  P L O T", gfx::White));
    // The band behind it is cleared from x 100 to 634, rows 33 to 40.
    EXPECT_EQ(CountColour(fb(), 100, 33, 634, 40, gfx::Red), 0);
    EXPECT_EQ(At(99, 35), gfx::Red);
    EXPECT_EQ(At(635, 35), gfx::Red);
    EXPECT_EQ(At(300, 32), gfx::Red);
    EXPECT_EQ(At(300, 41), gfx::Red);
}

TEST_F(GraphicsFrame, MenuBandIsGreenOnBlackAndLeavesWhite) {
    SetSolidFill(fb(), gfx::Blue);
    Bar(fb(), 0, 0, 639, 20);
    ShowPlotPrompt(*k, kGraphicsMenuLine);
    EXPECT_TRUE(TextAt(fb(), 1, 1, kGraphicsMenuLine, gfx::Green));
    EXPECT_EQ(CountColour(fb(), 1, 1, 609, 8, gfx::Blue), 0);
    EXPECT_EQ(At(610, 4), gfx::Blue);
    EXPECT_EQ(At(0, 4), gfx::Blue);
    EXPECT_EQ(fb().color, gfx::White);
}

TEST_F(GraphicsFrame, F12SavesASnapshotAndNotesItForAMoment) {
    DrawLevelScale(*k);
    ShowGraphicsMenuLine(*k);
    const std::vector<uint8_t> before = fb().pixels;
    SetColor(fb(), gfx::LightCyan);
    MoveTo(fb(), 100, 200);   // a plot in the middle of its line
    host->Key(key::F12Scan);
    host->Key(key::F12Scan);
    EXPECT_FALSE(PlotKeyWaiting(*k));   // F12 is never handed on
    // Both pictures show the screen as it was, without a note.
    Framebuffer plain;
    plain.pixels = before;
    const std::vector<uint8_t> png = EncodePng(plain);
    for (const char* name : {"KAV0001.PNG", "KAV0002.PNG"}) {
        const std::string bytes = test::ReadFileBytes(dir.File(name));
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), png) << name;
    }
    EXPECT_TRUE(TextAt(fb(), 1, 1, "Saved KAV0002.PNG", gfx::Green));
    // The pen is where the plot left it.
    EXPECT_EQ(fb().color, gfx::LightCyan);
    EXPECT_EQ(fb().x, 100);
    EXPECT_EQ(fb().y, 200);
    host->Advance(1999);
    EXPECT_FALSE(PlotKeyWaiting(*k));
    EXPECT_TRUE(TextAt(fb(), 1, 1, "Saved KAV0002.PNG", gfx::Green));
    host->Advance(1);
    EXPECT_FALSE(PlotKeyWaiting(*k));
    EXPECT_EQ(fb().pixels, before);
}

// A failed save with a long reason (the folder's path in it): the note is shortened to
// the menu band, so a new menu line clears all of it.
TEST_F(GraphicsFrame, ALongSnapshotNoteStaysInsideTheMenuBand) {
    host->settings.dataDir = "/nonexistent/" + std::string(150, 'd') + "/log";
    ShowGraphicsMenuLine(*k);
    host->Key(key::F12Scan);
    EXPECT_FALSE(PlotKeyWaiting(*k));
    EXPECT_TRUE(TextAt(fb(), 1, 1, "Snapshot not saved: ", gfx::Green));
    const int right = k->gfx.geometry.plotRight;
    EXPECT_GT(CountColour(fb(), 1, 1, right, 8, gfx::Green), 0);
    EXPECT_EQ(CountColour(fb(), right + 1, 0, 639, 9, gfx::Green), 0);
    ShowPlotPrompt(*k, "Hit <SPACE BAR> to stop");
    EXPECT_EQ(CountColour(fb(), 200, 0, 639, 9, gfx::Green), 0);
}

TEST_F(GraphicsFrame, SnapshotNoteGivesWayToANewMenuLine) {
    ShowGraphicsMenuLine(*k);
    host->Key(key::F12Scan);
    EXPECT_FALSE(PlotKeyWaiting(*k));
    ShowPlotPrompt(*k, "Hit <SPACE BAR> to stop");
    const std::vector<uint8_t> withPrompt = fb().pixels;
    host->Advance(5000);
    EXPECT_FALSE(PlotKeyWaiting(*k));
    EXPECT_EQ(fb().pixels, withPrompt);
}

TEST_F(GraphicsFrame, ClosedWindowReadsAsQuitUntilTheGraphicsEnd) {
    host->Type("a");
    host->Key(kWindowClosedKey);
    EXPECT_EQ(ReadPlotKey(*k), 'a');
    EXPECT_EQ(ReadPlotKey(*k), 'Q');
    EXPECT_TRUE(PlotKeyWaiting(*k));
    EXPECT_EQ(ReadPlotKey(*k), 'Q');
    EXPECT_EQ(ReadPlotKey(*k, true), key::Esc);
    // Keys typed into the window itself come before the script's.
    LeaveGraphicsMode(*k);
    ASSERT_TRUE(SetGraphicsMode(*k));
    EXPECT_FALSE(k->gfx.windowClosed);
    host->Type("b");
    host->window.PushKey('w');
    EXPECT_EQ(ReadPlotKey(*k), 'w');
    EXPECT_EQ(ReadPlotKey(*k), 'b');
}

// A host whose window cannot be opened, as without a display.
class NoDisplayHost : public TestHost {
public:
    using TestHost::TestHost;
    GfxWindow& Graphics() override { return failing; }
    struct Failing : HeadlessWindow {
        bool Open(Framebuffer&, std::string* error) override {
            *error = reason;
            return false;
        }
        std::string reason = "No available video device";
    } failing;
};

TEST(GraphicsMode, WithoutAWindowSaysWhyAndEveryScreenLeaves) {
    NoDisplayHost host;
    Kav k(host);
    EXPECT_FALSE(SetGraphicsMode(k));
    EXPECT_EQ(k.gfx.unavailable, "No available video device");
    EXPECT_FALSE(k.gfx.screenOpen);
    EXPECT_EQ(ReadPlotKey(k), 'Q');
}

// G without a display: the reason, however long, stays on the prompt line and leaves the
// status panel's frame below it alone.
TEST(GraphicsMode, ALongReasonStaysOnThePromptLine) {
    NoDisplayHost host;
    host.failing.reason = "SDL could not open a window: x11 not available (DISPLAY is not set); "
                          "wayland not available; kmsdrm: no device";
    Kav k(host);
    k.link.currentType = 535;
    SetUpScreen(k);
    const std::string frame = host.screen.RowText(2);
    GraphicsMenu(k);
    const std::string prompt = host.screen.RowText(1);
    EXPECT_EQ(prompt.substr(0, 24), "Graphics not available: ");
    EXPECT_EQ(prompt.back(), ' ');   // column 80 stays free: the cursor stays on the row
    EXPECT_EQ(host.screen.RowText(2), frame);
}

}  // namespace
}  // namespace kav
