// Find on the spectral plot against the simulated NRD-535: the next and previous hit, the
// cursor keys, + and -, the typed frequency, and leaving for the log screen and back.
#include <algorithm>

#include "graphics_sim.h"
#include "shell/keys.h"

namespace kav {
namespace {

std::string F(double khz) { return FrequencyCommand(TraitsFor(535), khz); }

struct Find : test::GraphicsSim {
    // A plot with three sweeps behind it; the receiver at f, reporting.
    void Plot(double start, double stop, double step, double f) {
        Connect(f);
        sim->options().band.noise = 0;
        StartPlot(start, stop, step);
        Sweeps(3);
        RemoteOff(*k, 0);
        InfoOn(*k);
        sim->ClearTrace();
    }
    uint8_t Run(const std::string& keys) {
        host->Type(keys);
        uint8_t command = ' ';
        FindOnPlot(*k, command);
        return command;
    }
    std::vector<std::string> Tuned() {
        std::vector<std::string> f;
        for (const auto& c : Sent())
            if (!c.empty() && c[0] == 'F') f.push_back(c);
        return f;
    }
    double Tuning() { return static_cast<double>(sim->state().hz) / 1000; }
};

TEST_F(Find, NextHitWithAWideSpanStartsTwoKilohertzOnAndTunesToAMultipleOfFive) {
    Plot(5900, 6200, 5, 6000);
    EXPECT_EQ(Run("NQ"), 'Q');
    EXPECT_EQ(Tuned(), std::vector<std::string>{F(6155)});
    // The previous hit from there is 6000 again.
    Run("PQ");
    EXPECT_EQ(Tuning(), 6000);
}

TEST_F(Find, NextHitWithANarrowSpanTunesWholeKilohertz) {
    Plot(5975, 6025, 1, 5980);
    Run("NQ");
    EXPECT_EQ(Tuned(), std::vector<std::string>{F(6000)});
}

TEST_F(Find, NextHitAKilohertzBelowTheStopTunesToTheStart) {
    Plot(5975, 6025, 1, 6024);
    Run("NQ");
    EXPECT_EQ(Tuned(), std::vector<std::string>{F(5975)});
    Run("PQ");   // and back from the start to the stop
    EXPECT_EQ(Tuning(), 6025);
}

TEST_F(Find, NoHitTunesToTheEndOfTheWalk) {
    Plot(6100, 6140, 1, 6110);   // no station in the range
    Run("NQ");
    EXPECT_EQ(Tuning(), 6140);
}

TEST_F(Find, CursorKeysTypedQuicklyMoveInOneStep) {
    Plot(5900, 6200, 5, 6000);
    host->Key(key::Tab);
    host->Key(key::Tab);
    host->Key(key::Right);
    Run("Q");
    EXPECT_EQ(Tuned(), std::vector<std::string>{F(6000 + 51 * 300.0 / 574)});
    sim->ClearTrace();
    host->Key(key::ShiftTab);
    host->Key(key::Left);
    host->Key(key::ShiftTab);
    Run("Q");
    EXPECT_EQ(Tuned(), std::vector<std::string>{F(6000 + 51 * 300.0 / 574 - 51 * 300.0 / 574)});
}

TEST_F(Find, CursorKeysStopAtTheEndsOfThePlot) {
    Plot(5900, 6200, 5, 6190);
    host->Key(key::Tab);
    Run("Q");
    EXPECT_EQ(Tuning(), 6200);
}

TEST_F(Find, PlusAndMinusStepToMultiplesOfFive) {
    Plot(9570, 9600, 1, 9582);
    Run("+--Q");
    EXPECT_EQ(Tuned(), (std::vector<std::string>{F(9585), F(9580), F(9575)}));
}

TEST_F(Find, TypedFrequencyWithTheEditingKeys) {
    Plot(9570, 9600, 1, 9582);
    Run("F9580\x07\x07\rQ");
    EXPECT_EQ(Tuned(), std::vector<std::string>{F(9580)});
    sim->ClearTrace();
    Run("F95\x07\x07\x15" "7\x06" "0\rQ");   // 9 ^ 5 -> 97 ^ 5 -> 975 then 0 at the end
    EXPECT_EQ(Tuned(), std::vector<std::string>{F(9750)});
}

TEST_F(Find, EscInTheFrequencySendsOnlyTheRemoteFraming) {
    Plot(9570, 9600, 1, 9582);
    const auto before = Sent();
    host->Type("F9580");
    host->Key(key::Esc);
    Run("Q");
    auto sent = Sent();
    EXPECT_TRUE(Tuned().empty());
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sent.end() - 2, sent.end()), (std::vector<std::string>{"H1", "H0"}));
}

TEST_F(Find, ReceiverKeysOfTheLogScreenWork) {
    Plot(5900, 6200, 5, 6000);
    host->Key(key::Fn(3));       // USB
    host->Key(key::CtrlFn(3));   // WIDE
    Run("Q");
    EXPECT_EQ(sim->state().mode, 2);
    EXPECT_EQ(sim->state().bandwidth, 0);   // the receiver's digit for WIDE
}

// The line to the simulator, where at a given time the listener turns the knob.
class KnobTurned : public SerialPort {
public:
    KnobTurned(std::unique_ptr<SerialPort> line, rxsim::Receiver& sim, TestHost& host, uint64_t at, int64_t hz)
        : line_(std::move(line)), sim_(sim), host_(host), at_(at), hz_(hz) {}
    int ReadByte() override { Turn(); return line_->ReadByte(); }
    bool ByteWaiting() override { Turn(); return line_->ByteWaiting(); }
    bool SendByte(uint8_t b) override { return line_->SendByte(b); }
    void Close() override { line_->Close(); }

private:
    void Turn() {
        if (at_ == 0 || host_.Millis() < at_) return;
        at_ = 0;
        const bool remote = sim_.state().remote;
        sim_.state().remote = true;
        sim_.Feed("F" + std::to_string(100000000 + hz_).substr(1) + "\r", host_.Millis());
        sim_.state().remote = remote;
    }
    std::unique_ptr<SerialPort> line_;
    rxsim::Receiver& sim_;
    TestHost& host_;
    uint64_t at_;
    int64_t hz_;
};

TEST_F(Find, CursorFollowsTheReceiverTunedByHand) {
    Plot(5900, 6200, 5, 6000);
    const uint64_t turn = host->Millis() + 1000;
    k->link.port = std::make_unique<KnobTurned>(std::move(k->link.port), *sim, *host, turn, 6100000);
    host->WatchSerial(k->link.port.get());
    host->Key('Q', turn + 1000);
    uint8_t command = ' ';
    FindOnPlot(*k, command);
    EXPECT_EQ(k->rx.frequency, 6100);
    EXPECT_EQ(k->gfx.savedReceiver.frequency, 6100);   // what the sweep will restore
    // The cursor stood at 6100 when Find ended: the column is clean again.
    EXPECT_NE(At(35 + FreqToColumn(*k, 6100), Y(200)), gfx::LightGreen);
}

TEST_F(Find, LeavingForTheLogScreenAndBackResumesFind) {
    Connect(6000);
    sim->options().band.noise = 0;
    host->Type("S");
    Dialog("5900", "6200", "5", "10", "1", "1", "0");
    host->Key('F', 5000);
    host->Key('L', 5100);
    GraphicsMenu(*k);
    EXPECT_TRUE(k->gfx.resumeFind);
    EXPECT_FALSE(k->gfx.showLogAtFrequency);
    EXPECT_FALSE(host->window.IsOpen());
    const auto averages = k->gfx.columnAverage;
    EXPECT_LT(A(6155), 110);

    // G again: straight into Find on the same plot, the receiver left alone.
    sim->ClearTrace();
    EXPECT_THROW(GraphicsMenu(*k), ScriptExhausted);
    EXPECT_TRUE(host->window.IsOpen());
    EXPECT_EQ(k->gfx.columnAverage, averages);
    EXPECT_TRUE(test::TextAt(host->framebuffer, 1, 1, kFindMenuLine, gfx::Green));
    const int cursor = 35 + FreqToColumn(*k, 6000);
    EXPECT_EQ(At(cursor, Y(200)), gfx::LightGreen);
    EXPECT_EQ(At(35 + FreqToColumn(*k, 6155), Y(A(6155))), gfx::Yellow);   // the kept averages
    const auto sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("D1")), 0);

    // Q ends the plot, the receiver gets the settings chosen in Find, Q leaves.
    host->Type("QQ");
    GraphicsMenu(*k);
    EXPECT_FALSE(k->gfx.resumeFind);
    EXPECT_EQ(sim->state().mode, 4);
}

TEST_F(Find, StarLeavesAndMovesTheListToTheReceiver) {
    Connect(6000);
    host->Type("S");
    Dialog("5900", "6200", "5", "10", "1", "1", "0");
    host->Key('F', 3000);
    host->Key('*', 3100);
    GraphicsMenu(*k);
    EXPECT_TRUE(k->gfx.resumeFind);
    EXPECT_TRUE(k->gfx.showLogAtFrequency);
}

TEST_F(Find, PicturesOfThePlotWithItsCursorAndHistory) {
    Connect(6000);
    host->Type("S");
    Dialog("5900", "6200", "5", "10", "1", "1", "0");
    host->Key('A', 6000);
    host->Key('F', 6000);
    host->Key(key::F12Scan, 6100);   // the plot with the cursor
    host->Key('H', 6200);
    host->Key(key::F12Scan, 6300);   // the history viewer
    host->Key('Q', 6400);
    host->Key('Q', 6500);
    host->Key('Q', 6500);
    GraphicsMenu(*k);
    KeepSnapshot("KAV0001.PNG", "spectral_plot_find.png");
    KeepSnapshot("KAV0002.PNG", "spectral_plot_history.png");
}

}  // namespace
}  // namespace kav
