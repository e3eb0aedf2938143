// The G command: the graphics menu, its keys, the way back to the log screen, a window
// closed by the listener, no window at all, and an NRD-525.
#include <algorithm>
#include <stdexcept>

#include "graphics_sim.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {
namespace {

using Menu = test::GraphicsSim;

TEST_F(Menu, OpensTheScaleAndMenuAndOtherKeysChangeNothing) {
    Demo(9580);
    EXPECT_THROW(GraphicsMenu(*k), ScriptExhausted);   // waiting in the menu
    EXPECT_TRUE(host->window.IsOpen());
    EXPECT_TRUE(test::TextAt(host->framebuffer, 1, 1, kGraphicsMenuLine, gfx::Green));
    EXPECT_TRUE(test::TextAt(host->framebuffer, 5, 152, "+9", gfx::White));
    EXPECT_EQ(k->gfx.spectral.start, 9575);
    EXPECT_EQ(k->gfx.spectral.stop, 9585);
    const std::vector<uint8_t> menu = host->framebuffer.pixels;

    LeaveGraphicsMode(*k);
    host->Type("xZ7 ");
    host->Key(key::Fn(3));
    host->Key(key::Esc);
    EXPECT_THROW(GraphicsMenu(*k), ScriptExhausted);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(host->framebuffer.pixels, menu);

    // C clears the screen and draws the scale and menu again.
    PutPixel(host->framebuffer, 300, 300, gfx::Yellow);
    host->Type("c");
    LeaveGraphicsMode(*k);
    EXPECT_THROW(GraphicsMenu(*k), ScriptExhausted);
    EXPECT_EQ(host->framebuffer.pixels, menu);
}

TEST_F(Menu, QuitReturnsToARepaintedLogScreen) {
    Connect(9580);
    ConnectReceiverHooks(*k);
    host->screen.FullWindow();
    host->screen.ClrScr();
    host->Type("q");
    GraphicsMenu(*k);
    EXPECT_FALSE(host->window.IsOpen());
    EXPECT_NE(host->screen.RowText(2).find("NRD-535D Status"), std::string::npos) << host->screen.RowText(2);
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 2, sent.end()), (std::vector<std::string>{"H0", "I1"}));
}

// The simulated line, counting how often the program looks for a byte; a wait that
// spins on an unread byte would look without end, so the count is capped.
class CountingLine : public SerialPort {
public:
    explicit CountingLine(std::unique_ptr<SerialPort> inner) : inner_(std::move(inner)) {}
    int ReadByte() override { return inner_->ReadByte(); }
    bool ByteWaiting() override {
        if (++looks > 100000) throw std::runtime_error("the wait spins on a waiting byte");
        return inner_->ByteWaiting();
    }
    bool SendByte(uint8_t b) override { return inner_->SendByte(b); }
    void Drain() override { inner_->Drain(); }
    void Close() override { inner_->Close(); }
    int looks = 0;

private:
    std::unique_ptr<SerialPort> inner_;
};

TEST_F(Menu, AWaitingReceiverByteDoesNotMakeTheMenuSpin) {
    Connect(9580);
    CountingLine* line = nullptr;
    host->serialFactory = [&](int, const LineSettings&) {
        auto p = std::make_unique<CountingLine>(MakeSimSerial(*sim, *host));
        line = p.get();
        return std::unique_ptr<SerialPort>(std::move(p));
    };
    ASSERT_TRUE(OpenLink(*k));
    sim->Feed("I1\r", host->Millis());   // a report the menu does not read
    host->Advance(50);
    ASSERT_TRUE(ByteWaiting(*k));
    host->Key('q', host->Millis() + 5000);
    GraphicsMenu(*k);
    ASSERT_NE(line, nullptr);
    EXPECT_LT(line->looks, 1000);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(Menu, ClosingTheWindowLeavesTheGraphicsFromAnyScreen) {
    Connect(6000);
    host->Type("S");
    Dialog("5900", "6200", "5", "10", "1", "1", "0");
    host->Key('F', 2000);
    host->Key('H', 2100);                    // in the history viewer
    host->Key(kWindowClosedKey, 2200);
    GraphicsMenu(*k);
    EXPECT_FALSE(host->window.IsOpen());
    EXPECT_FALSE(k->gfx.resumeFind);
    // The plot ended as on Q: the receiver has its settings back.
    const auto sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), ChannelCommand(199, 0, 0, 4, 6000, 1)), sent.end());
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(Menu, AStopRequestLeavesTheGraphics) {
    Demo(9580);
    host->Type("t");
    host->stopRequested = true;
    GraphicsMenu(*k);
    EXPECT_FALSE(host->window.IsOpen());
}

// A host without a display.
class NoDisplayHost : public TestHost {
public:
    using TestHost::TestHost;
    GfxWindow& Graphics() override { return failing; }
    struct Failing : HeadlessWindow {
        bool Open(Framebuffer&, std::string* error) override {
            *error = "no display";
            return false;
        }
    } failing;
};

TEST(MenuWithoutDisplay, SaysWhyAndStaysOnTheLogScreen) {
    test::TempDir dir;
    HostSettings hs;
    hs.dataDir = dir.path();
    NoDisplayHost host(hs);
    Kav k(host);
    k.config.type = 535;
    ASSERT_TRUE(OpenLink(k));
    host.Type("q");
    GraphicsMenu(k);
    EXPECT_EQ(host.screen.RowText(1).substr(0, 34), "Graphics not available: no display");
    EXPECT_EQ(host.KeysLeft(), 1u);   // back at once: the key is the log screen's
}

TEST_F(Menu, NothingHappensForAnNrd525) {
    k->config.type = 525;
    k->config.type2 = 525;
    ASSERT_TRUE(OpenLink(*k));
    host->screen.FullWindow();
    host->screen.ClrScr();
    host->screen.Write("log screen");
    host->Type("q");
    GraphicsMenu(*k);
    EXPECT_FALSE(host->window.IsOpen());
    EXPECT_EQ(host->screen.RowText(1).substr(0, 10), "log screen");
    EXPECT_EQ(host->KeysLeft(), 1u);
}

}  // namespace
}  // namespace kav
