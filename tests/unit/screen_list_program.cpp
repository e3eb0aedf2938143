// The list inside the whole program: start-up paints the log at its stored position, the
// movement keys come through the main loop, and Q stores the position under the cursor
// and the list settings for the next start.
#include <fstream>

#include "screen_list_fixture.h"
#include "shell/config.h"

namespace kav {
namespace {

class ScreenProgram : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        MakeFixtureLog();
        // Tracking off, so that the list stays where it is put rather than following the
        // receiver's frequency.
        k->db.settings.autoTracking = false;
        PackSettings(*k);
        SetLiveCount(*k, 1, kLive);
        SaveCatalogue(*k);
        SaveLiveCounts(*k);
        SaveOrderings(*k, 1);
        CloseLogData(*k);
        std::ofstream(Path("@MONITOR.DAT")) << "C";
        SystemConfig c;
        ConfigBytes b = EncodeConfig(c);
        std::ofstream(Path("CONFIG.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Runs the program on its own host with the keys; returns false when it was still
    // waiting for a key after the last one (the screen then shows where it stood).
    bool Run(const std::vector<uint8_t>& keys) {
        HostSettings s;
        s.dataDir = dir;
        run = std::make_unique<TestHost>(s, DateTime{2026, 12, 22, 12, 34, 0, 0});
        run->maxIdleWaits = 20;   // a few idle passes after the last key are enough
        program = std::make_unique<Kav>(*run);
        uint64_t at = 100;
        for (uint8_t c : keys) run->Key(c, at += 100);
        try {
            return RunProgram(*program) == 0;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }
    std::string RunLine(int i) const {
        std::string s = run->screen.RowText(5 + i);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    std::unique_ptr<TestHost> run;
    std::unique_ptr<Kav> program;
};

TEST_F(ScreenProgram, KeysMoveTheListAndQuitStoresItsPlace) {
    const std::vector<uint8_t> keys = {key::Down, key::Down, key::Down, key::Down, key::Down,
                                       'X', key::Down};
    EXPECT_FALSE(Run(keys));
    EXPECT_EQ(RunLine(1), Layout1(6));
    EXPECT_EQ(RunLine(2), Layout1(12));
    EXPECT_EQ(RunLine(3), Layout1(20));
    EXPECT_EQ(RunLine(4), "");
    const Cell& cursor = run->screen.At(10, 7);
    EXPECT_EQ(cursor.bg, Bg(6));   // the marked cursor line on position 12
    EXPECT_EQ(program->console.savedRow, 2);

    std::vector<uint8_t> quit = keys;
    quit.push_back('Q');
    ASSERT_TRUE(Run(quit));
    EXPECT_EQ(program->shell.exitCode, 0);

    // The next start shows the marked view from the entry that was under the cursor.
    EXPECT_FALSE(Run({}));
    EXPECT_TRUE(program->db.settings.markedView);
    EXPECT_EQ(program->db.cat.logs[0].position, 12);
    EXPECT_EQ(RunLine(1), Layout1(12));
    EXPECT_EQ(RunLine(2), Layout1(20));
    EXPECT_EQ(run->screen.RowText(25).substr(0, 18), "Active Log:TESTLOG");
    EXPECT_EQ(run->screen.RowText(2).substr(32, 15), "NRD-535D Status");
}

}  // namespace
}  // namespace kav
