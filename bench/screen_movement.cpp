// What each movement key of the list costs on the largest log: 7000 entries with the
// filter "Only active stations displayed" and only 3 stations on the air, the case where
// stepping to the next visible entry walks furthest. Besides the time per key, every
// benchmark shows how many entries the key read from the data file and how many screen
// rows it changed, measured once on the key's first press:
//   build/screen_movement
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "screen/screen.h"
#include "shell/keys.h"
#include "shell/shell.h"

namespace kav {
namespace {

constexpr int kEntries = 7000;
constexpr int kActive[] = {100, 3500, 6900};

struct Program {
    std::string dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
    int reads = 0;

    Program() {
        char tmpl[] = "/tmp/kav-bench-screen-XXXXXX";
        dir = mkdtemp(tmpl);
        HostSettings s;
        s.dataDir = dir;
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
        k->shell.time = "123456";
        k->db.cat.measureStatistics = 0;
        k->db.cat.logs[0].name = "BIG";
        k->db.cat.logsInUse = 1;
        ActivateLog(*k, 1);
        for (int p = 1; p <= kEntries; ++p) {
            LogEntry e;
            e.date = "261201";
            bool active = p == kActive[0] || p == kActive[1] || p == kActive[2];
            e.start = active ? "1200" : "0100";
            e.end = active ? "1300" : "0200";
            e.frequency = 1000.0 + p;
            e.stationId = "STATION " + std::to_string(p);
            WriteLogEntry(*k, e, p);
            SetRecordAt(*k, p, p);
            SetDeleted(*k, p, false);
            SetTimes(*k, p, active ? 1200 : 100, active ? 1300 : 200);
            SetFrequency(*k, p, e.frequency);
        }
        k->db.activeCount = kEntries;
        k->db.cat.logs[0].count = kEntries;
        SetLiveCount(*k, 1, kEntries);
        k->db.settings.displayFilter = 2;
        k->db.listTop = 1;
        SetUpScreen(*k);
        host->files.inject = [this](FileOp op, const std::string& name) {
            if (op == FileOp::Read && name == "LOG01.DAT") ++reads;
            return 0;
        };
        RepaintScreen(*k);
        PaintList(*k, true, true);
    }
    ~Program() {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }
    void Press(uint8_t code) {
        DispatchKey(*k, code);
        k->shell.lastKey = code;
    }
    std::array<std::string, kScreenRows> Rows() const {
        std::array<std::string, kScreenRows> r;
        for (int i = 0; i < kScreenRows; ++i) {
            for (int c = 1; c <= kScreenCols; ++c) {
                const Cell& cell = host->screen.At(c, i + 1);
                r[static_cast<size_t>(i)] += static_cast<char>(cell.ch);
                r[static_cast<size_t>(i)] += static_cast<char>(cell.fg | cell.bg << 4);
            }
        }
        return r;
    }
};

Program& TheProgram() {
    static Program p;
    return p;
}

// Times `key`, pressed alternately with `back` (which undoes it) so that the list stays
// where it was; the figures are those of `key` alone.
void RunKey(benchmark::State& state, uint8_t key, uint8_t back, int startTop, int startRow,
            int startCol = 1) {
    Program& p = TheProgram();
    Kav& k = *p.k;
    auto reset = [&] {
        k.db.listTop = startTop;
        ListWindow(k);
        p.host->screen.GotoXY(startCol, startRow);
        SaveListCursor(k);
        PaintList(k, true, true);
    };
    reset();
    auto before = p.Rows();
    p.reads = 0;
    p.Press(key);
    int reads = p.reads;
    auto after = p.Rows();
    int changed = 0;
    for (int i = 0; i < kScreenRows; ++i) changed += before[static_cast<size_t>(i)] != after[static_cast<size_t>(i)];
    reset();
    for (auto _ : state) {
        p.Press(key);
        if (back) p.Press(back);
    }
    state.counters["entries_read"] = reads;
    state.counters["rows_changed"] = changed;
    if (back) state.SetLabel("with its inverse key");
}

// The three stations on the air show as lines 1 to 3 from the top of the log.
void BM_Down(benchmark::State& s) { RunKey(s, key::Down, key::Up, 1, 1); }
void BM_Up(benchmark::State& s) { RunKey(s, key::Up, key::Down, 1, 2); }
void BM_UpScroll(benchmark::State& s) { RunKey(s, key::Up, key::Down, kActive[1], 1); }
void BM_PgDn(benchmark::State& s) { RunKey(s, key::PgDn, key::PgUp, 1, 1); }
void BM_PgUp(benchmark::State& s) { RunKey(s, key::PgUp, key::PgDn, kActive[2], 1); }
void BM_CtrlPgDn(benchmark::State& s) { RunKey(s, key::CtrlPgDn, key::CtrlPgUp, 1, 1); }
void BM_CtrlPgUp(benchmark::State& s) { RunKey(s, key::CtrlPgUp, key::CtrlPgDn, kActive[2], 1); }
void BM_Home(benchmark::State& s) { RunKey(s, key::Home, key::End, kActive[2], 1); }
void BM_End(benchmark::State& s) { RunKey(s, key::End, key::Home, 1, 1); }
// Both at the column where they change the layout and repaint.
void BM_Right(benchmark::State& s) { RunKey(s, key::Right, key::Left, 1, 1, 80); }
void BM_Tab(benchmark::State& s) { RunKey(s, key::Tab, key::ShiftTab, 1, 1, 52); }
void BM_P(benchmark::State& s) { RunKey(s, 'P', 25, 1, 1); }
void BM_X(benchmark::State& s) { RunKey(s, 'X', 'X', 1, 2); }
void BM_Z(benchmark::State& s) { RunKey(s, 'Z', 'Z', 1, 2); }
void BM_StepVisibleAcrossTheLog(benchmark::State& s) {
    Program& p = TheProgram();
    for (auto _ : s) {
        int pos = kActive[0];
        benchmark::DoNotOptimize(StepVisible(*p.k, pos, 1));
    }
}

BENCHMARK(BM_Down);
BENCHMARK(BM_Up);
BENCHMARK(BM_UpScroll);
BENCHMARK(BM_PgDn);
BENCHMARK(BM_PgUp);
BENCHMARK(BM_CtrlPgDn);
BENCHMARK(BM_CtrlPgUp);
BENCHMARK(BM_Home);
BENCHMARK(BM_End);
BENCHMARK(BM_Right);
BENCHMARK(BM_Tab);
BENCHMARK(BM_P);
BENCHMARK(BM_X);
BENCHMARK(BM_Z);
BENCHMARK(BM_StepVisibleAcrossTheLog);

}  // namespace
}  // namespace kav

BENCHMARK_MAIN();
