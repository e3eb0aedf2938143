// What an EiBi schedule import costs: a generated season of 12,000 lines is read, the
// choices keep 7000 transmissions (the most a log holds), which are stored, sorted by
// frequency and start time (and, in the second run, crunched), on the test host with the
// answers typed from a script. Goal: below 100 ms; each run prints its time beside the
// goal_ms counter. The data folder is made under $TMPDIR (default /tmp): on a disk the
// flushes of the index and catalogue saves count too, on /dev/shm only the program.
//   cmake -B build -DKAV_BENCH=ON && cmake --build build && build/journal_eibi_import
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "journal/eibi_import.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "shell/keys.h"
#include "support/eibi_fixture.h"

namespace kav {
namespace {

constexpr int kLines = 12000;
constexpr double kGoalMs = 100.0;
// The generated pairs rise by 1 kHz from 2000 kHz: up to 5499 kHz are 7000 lines.
constexpr const char* kHighestKept = "5499";

struct Folder {
    std::string dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;

    Folder() {
        // TMPDIR=/dev/shm measures the program without the disk's flushes.
        const char* tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kav-bench-XXXXXX";
        dir = mkdtemp(tmpl.data());
        HostSettings s;
        s.dataDir = dir;
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
        LoadCatalogue(*k);
        LoadLiveCounts(*k);
        std::string sked = test::GeneratedSchedule(kLines);
        host->files.Replace("SKED.CSV", sked.data(), sked.size());
    }
    ~Folder() {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }
};

void Import(benchmark::State& state, char crunch) {
    Folder f;
    for (auto _ : state) {
        f.host->Type("sked.csv\r\r");
        if (InUse(*f.k, 1)) f.host->Key(key::Space);   // overwrite the log of the last run
        f.host->Type(std::string("\r") + kHighestKept + "\rA\r\r");
        f.host->Key(static_cast<uint8_t>(crunch));
        ImportEibiSchedule(*f.k);
    }
    state.counters["entries"] = RecordCount(*f.k, 1);
    state.counters["live"] = LiveCount(*f.k, 1);
    state.counters["goal_ms"] = kGoalMs;
    if (RecordCount(*f.k, 1) != 7000) state.SkipWithError("the choices did not keep 7000 entries");
}

void BM_EibiImport12000Keep7000(benchmark::State& state) { Import(state, 'N'); }
BENCHMARK(BM_EibiImport12000Keep7000)->Unit(benchmark::kMillisecond);

void BM_EibiImport12000Keep7000Crunched(benchmark::State& state) { Import(state, 'Y'); }
BENCHMARK(BM_EibiImport12000Keep7000Crunched)->Unit(benchmark::kMillisecond);

// The reading alone, from memory: the lines, the fields, the text in code page 437.
void BM_EibiReadLines(benchmark::State& state) {
    std::string sked = test::GeneratedSchedule(kLines);
    for (auto _ : state) {
        EibiSchedule s = ReadEibiSchedule(sked);
        benchmark::DoNotOptimize(s.transmissions.data());
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_EibiReadLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kav

BENCHMARK_MAIN();
