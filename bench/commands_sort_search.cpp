// What the sort and the search cost on a full log of 7000 entries: a sort for each of
// the 7 x 7 pairs of fields (the frequency / start time sort reads no record at all),
// and a mark-all search with three conditions that reads every entry. Targets: any sort
// under 50 ms, the F/T sort under 5 ms, the search under 20 ms.
//   build/commands_sort_search
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "commands/search.h"
#include "commands/sort.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"

namespace kav {
namespace {

constexpr const char* kFields = "DTFILCM";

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
        k->db.cat.activeLog = 1;
        OpenLogData(*k, 1);
        std::mt19937 rng(42);
        const char* ids[] = {"BBC World Service", "VOA", "Radio Sweden", "RAI", "Deutsche Welle",
                             "Radio Habana Cuba", "R. Nacional", "HCJB"};
        const char* places[] = {"London", "Greenville", "Horby", "Roma", "Nauen", "Bauta", "Madrid"};
        for (int r = 1; r <= kMaxRecords; ++r) {
            LogEntry e;
            e.date = "26" + std::to_string(10 + rng() % 3) + std::to_string(10 + rng() % 20);
            char t[8];
            std::snprintf(t, sizeof t, "%02d%02d", static_cast<int>(rng() % 24), static_cast<int>(rng() % 12) * 5);
            e.start = t;
            e.end = "2359";
            e.frequency = 2300.0 + static_cast<double>(rng() % 5000) * 5.0;
            e.stationId = ids[rng() % std::size(ids)];
            e.location = places[rng() % std::size(places)];
            e.comment = "Comment " + std::to_string(rng() % 1000);
            e.mode = static_cast<uint8_t>(rng() % 9);
            WriteLogEntry(*k, e, r);
        }
        k->db.cat.logs[0].count = kMaxRecords;
        ActivateLog(*k, 1);
    }
    ~FullLog() {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }
};

FullLog& Log() {
    static FullLog log;
    return log;
}

void BM_Sort(benchmark::State& state) {
    Kav& k = *Log().k;
    const char primary = kFields[state.range(0)], secondary = kFields[state.range(1)];
    state.SetLabel(std::string(1, primary) + "/" + secondary);
    for (auto _ : state) {
        SortActiveIndex(k, primary, secondary, {}, [&] { k.host.screen.Write('.'); });
        benchmark::DoNotOptimize(k.db.index.slots.data());
    }
}
BENCHMARK(BM_Sort)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}})->Unit(benchmark::kMillisecond);

void BM_SearchThreeConditions(benchmark::State& state) {
    Kav& k = *Log().k;
    k.cmd.search.conditions = {{"BBC", SearchField::Id, false},
                               {"LONDON", SearchField::Location, true},
                               {"95", SearchField::Frequency, false}};
    for (auto _ : state) {
        ClearMarks(k);
        MarkMatchingRecords(k, [&] { k.host.screen.Write('.'); });
        benchmark::DoNotOptimize(k.db.marks.data());
    }
}
BENCHMARK(BM_SearchThreeConditions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kav

BENCHMARK_MAIN();
