// What a whole schedule database import costs: a SWSKED.DBF of 5000 distinct records of
// one frequency each (so every record becomes an entry and none is cut at the log's 7000)
// is read, stored, sorted by frequency and start time and crunched, on the test host with
// the answers typed from a script. Target: under 200 ms (printed in the label).
//   build/journal_schedule_import
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "journal/schedule_import.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "shell/keys.h"
#include "support/dbf_fixture.h"

namespace kav {
namespace {

// 5000 distinct records, one frequency each: every second one continues the one before it
// on the same frequency at the next hours, so crunching has pieces to merge.
std::string Database() {
    std::mt19937 rng(5000);
    const char* stations[] = {"BBC World Service", "Voice of America", "Radio Australia",
                              "Radio Canada International", "Deutsche Welle", "Radio Habana Cuba"};
    const char* places[] = {"London", "Greenville", "Shepparton", "Sackville", "Nauen", "Bauta"};
    std::vector<test::OldSchedule> records;
    for (int i = 0; i < 5000; ++i) {
        test::OldSchedule o;
        if (i % 2 == 1) {
            o = records.back();
            o.start = o.end;
            o.end = std::to_string(2000 + rng() % 300).substr(0, 4);
        } else {
            o.station = stations[rng() % std::size(stations)];
            o.location = places[rng() % std::size(places)];
            char t[8];
            std::snprintf(t, sizeof t, "%02d%02d", static_cast<int>(rng() % 12), static_cast<int>(rng() % 4) * 15);
            o.start = t;
            std::snprintf(t, sizeof t, "%02d%02d", 12 + static_cast<int>(rng() % 8), static_cast<int>(rng() % 4) * 15);
            o.end = t;
            o.freq = {};
            o.freq[0] = std::to_string(2300 + i / 2 * 5);   // a frequency of its own
            o.target = "#1-3 Europe #4,5 Africa #6&8 Asia #9-10 Pacific";
        }
        records.push_back(o);
    }
    return test::OldScheduleFile(records);
}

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
        LoadCatalogue(*k);
        LoadLiveCounts(*k);
        std::string db = Database();
        host->files.Replace("SWSKED.DBF", db.data(), db.size());
    }
    ~Folder() {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_ImportSortCrunch(benchmark::State& state) {
    Folder f;
    for (auto _ : state) {
        f.host->Key(key::Enter);
        if (InUse(*f.k, 1)) f.host->Key(key::Space);   // overwrite the log of the last run
        f.host->Type("AIxS");
        f.host->Key('Y');
        ImportScheduleDatabase(*f.k, ScheduleFormat::Old);
    }
    state.counters["entries"] = RecordCount(*f.k, 1);
    state.counters["live"] = LiveCount(*f.k, 1);
    state.SetLabel("goal<200ms");
}
BENCHMARK(BM_ImportSortCrunch)->Unit(benchmark::kMillisecond);

// The reading alone, from memory: the field cutting and the target text.
void BM_ReadRecords(benchmark::State& state) {
    std::string db = Database();
    for (auto _ : state) {
        DbfInput in(std::vector<uint8_t>(db.begin(), db.end()));
        in.Skip(LayoutOf(ScheduleFormat::Old).skipBytes);
        int records = 0;
        ReadScheduleRecords(in, ScheduleFormat::Old, {}, [&](const ScheduleRecord&) {
            ++records;
            return true;
        });
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kav

BENCHMARK_MAIN();
