// What the ASCII exchange of a full log costs: importing a 7000-line file into a new log
// (reading, parsing, storing, the index and the rebuilt orderings) and exporting the 7000
// entries of the active log. Target: each under 100 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "journal/journal.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"

namespace kav {
namespace {

struct Folder {
    std::string dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;

    Folder() {
        char tmpl[] = "/tmp/kav-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        HostSettings s;
        s.dataDir = dir;
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
        Fresh();
        std::ofstream out(dir + "/FULL.log", std::ios::binary);
        for (int i = 1; i <= kMaxRecords; ++i) {
            LogEntry e;
            e.date = "261222";
            e.start = "0100";
            e.end = "2300";
            e.frequency = 2300.0 + i * 3.5;
            e.stationId = "Station " + std::to_string(i);
            e.location = "Somewhere";
            e.comment = "English to Europe";
            e.mode = static_cast<uint8_t>(i % 9);
            e.bw = 2;
            e.agc = 2;
            out << AsciiLine(e) << '\n';
        }
    }
    ~Folder() {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }
    // A program without logs, so that each import makes log 1 anew.
    void Fresh() {
        k->db.cat = CreatedCatalogue(150);
        k->db.cat.measureStatistics = 0;
        k->db.liveCounts.fill(0);
        host->screen.FullWindow();
    }
};

void BM_Import7000Lines(benchmark::State& state) {
    Folder f;
    for (auto _ : state) {
        state.PauseTiming();
        f.Fresh();
        f.host->Type("FULL\rFULL\r");
        state.ResumeTiming();
        ImportAsciiFile(*f.k);
    }
    if (LiveCount(*f.k, 1) != kMaxRecords) state.SkipWithError("the import did not store 7000 entries");
}
BENCHMARK(BM_Import7000Lines)->Unit(benchmark::kMillisecond);

void BM_Export7000Entries(benchmark::State& state) {
    Folder f;
    f.host->Type("FULL\rFULL\r");
    ImportAsciiFile(*f.k);
    ActivateLog(*f.k, 1);
    CloseLogData(*f.k);
    for (auto _ : state) {
        state.PauseTiming();
        f.host->Type("OUT\r");
        state.ResumeTiming();
        ExportLog(*f.k);
    }
    if (std::filesystem::file_size(f.dir + "/OUT.log") != 152u * kMaxRecords)
        state.SkipWithError("the export did not write 7000 lines");
}
BENCHMARK(BM_Export7000Entries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kav

BENCHMARK_MAIN();
