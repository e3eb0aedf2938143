// What opening a full log costs: loading the index, marks, times and frequencies of a
// 7000-record log, and rebuilding the times and frequencies from its 7000 entries (the
// conversion after a lost TIMEnn.DAT). Targets on this machine: load under 2 ms,
// rebuild under 30 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"

namespace kav {
namespace {

struct FullLog {
    std::string dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;

    FullLog() {
        char tmpl[] = "/tmp/kav-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        HostSettings s;
        s.dataDir = dir;
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
        k->db.cat.measureStatistics = 0;
        k->db.cat.logs[0].name = "FULL";
        k->db.cat.logsInUse = 1;
        OpenLogData(*k, 1);
        for (int r = 1; r <= kMaxRecords; ++r) {
            LogEntry e;
            e.date = "261222";
            e.start = "0100";
            e.end = "2300";
            e.frequency = 2300.0 + r * 3.5;
            e.stationId = "Station";
            WriteLogEntry(*k, e, r);
        }
        CloseLogData(*k);
        k->db.cat.logs[0].count = kMaxRecords;
        ActivateLog(*k, 1);      // writes the index and orderings once
        CloseLogData(*k);
    }
    ~FullLog() {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_LoadIndexOf7000(benchmark::State& state) {
    FullLog log;
    OpenLogData(*log.k, 1);
    for (auto _ : state) {
        LoadLogIndex(*log.k, 1);
        benchmark::DoNotOptimize(log.k->db.activeCount);
    }
    CloseLogData(*log.k);
}
BENCHMARK(BM_LoadIndexOf7000)->Unit(benchmark::kMillisecond);

void BM_RebuildTimesAndFrequenciesOf7000(benchmark::State& state) {
    FullLog log;
    OpenLogData(*log.k, 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(log.dir + "/TIME01.DAT");
        state.ResumeTiming();
        LoadLogIndex(*log.k, 1);
    }
    CloseLogData(*log.k);
}
BENCHMARK(BM_RebuildTimesAndFrequenciesOf7000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kav

BENCHMARK_MAIN();
