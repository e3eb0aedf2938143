// What the sort and the search cost on a full log of 7000 entries: a sort for each of
// the 7 x 7 pairs of fields (the frequency / start time sort reads no record at all),
// the F/T and I/D sorts of logs already in order, in reverse order and made of a few
// values repeated (the shapes a poor pivot turns quadratic), and a mark-all search with
// three conditions that reads every entry. Targets (in each label): any sort under
// 50 ms, the F/T sort under 5 ms, the search under 20 ms.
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

// How the records of a log stand: random, already in frequency and time order, in the
// reverse of it, or a few values over and over.
enum Shape { kRandom, kSorted, kReversed, kDuplicates };
constexpr const char* kShapeNames[] = {"random", "sorted", "reversed", "duplicates"};

struct FullLog {
    std::string dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;

    explicit FullLog(Shape shape) {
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
            const int order = shape == kReversed ? kMaxRecords - r : r;
            if (shape == kSorted || shape == kReversed) {
                e.frequency = 2300.0 + order * 3.0;
                std::snprintf(t, sizeof t, "%02d%02d", order * 24 / (kMaxRecords + 1), order % 60);
                e.start = t;
                e.stationId = ids[order * static_cast<int>(std::size(ids)) / (kMaxRecords + 1)];
                e.date = "2612" + std::to_string(10 + order * 20 / (kMaxRecords + 1));
            } else if (shape == kDuplicates) {
                e.frequency = 9580.0 + static_cast<double>(rng() % 3) * 5.0;
                e.start = "2100";
                e.stationId = ids[rng() % 2];
                e.date = "261224";
            }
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

FullLog& Log(Shape shape = kRandom) {
    static std::unique_ptr<FullLog> logs[4];
    if (!logs[shape]) logs[shape] = std::make_unique<FullLog>(shape);
    return *logs[shape];
}

std::string SortLabel(char primary, char secondary) {
    const bool ft = primary == 'F' && secondary == 'T';
    return std::string(1, primary) + "/" + secondary + (ft ? " goal<5ms" : " goal<50ms");
}

void BM_Sort(benchmark::State& state) {
    Kav& k = *Log().k;
    const char primary = kFields[state.range(0)], secondary = kFields[state.range(1)];
    state.SetLabel(SortLabel(primary, secondary));
    for (auto _ : state) {
        SortActiveIndex(k, primary, secondary, {}, [&] { k.host.screen.Write('.'); });
        benchmark::DoNotOptimize(k.db.index.slots.data());
    }
}
BENCHMARK(BM_Sort)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}})->Unit(benchmark::kMillisecond);

// Each sort starts from record order, so the keys come in the order of the log's shape.
void BM_SortShape(benchmark::State& state) {
    const Shape shape = static_cast<Shape>(state.range(0));
    Kav& k = *Log(shape).k;
    const char primary = state.range(1) ? 'I' : 'F', secondary = state.range(1) ? 'D' : 'T';
    state.SetLabel(std::string(kShapeNames[shape]) + " " + SortLabel(primary, secondary));
    for (auto _ : state) {
        SortActiveIndex(k, primary, secondary, {}, [&] { k.host.screen.Write('.'); });
        benchmark::DoNotOptimize(k.db.index.slots.data());
    }
}
BENCHMARK(BM_SortShape)->ArgsProduct({{kRandom, kSorted, kReversed, kDuplicates}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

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
    state.SetLabel("goal<20ms");
}
BENCHMARK(BM_SearchThreeConditions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kav

BENCHMARK_MAIN();
