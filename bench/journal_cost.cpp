// What the intent journal adds to the operations that change several files: a move of
// 1000 marked entries from a log of 3000 into a log of 500, and an ASCII import of 7000
// lines into a new log, each run with the journal and without it (every table then made
// durable on its own, as before the journal), on a folder of the real disk (fsync and all).
// The median of the runs is printed side by side with the goal: at most 10% added.
//   cmake -DKAV_BENCH=ON ... && build/journal_cost [runs] [folder]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

struct Program {
    explicit Program(const std::string& dir) : host(Settings(dir)), k(host) {
        k.shell.year = "26";
        k.shell.month = "12";
        k.shell.day = "24";
        k.shell.time = "230000";
    }
    static HostSettings Settings(const std::string& dir) {
        HostSettings s;
        s.dataDir = dir;
        return s;
    }
    TestHost host;
    Kav k;
};

LogEntry Entry(char letter, int i) {
    LogEntry e;
    e.date = "261224";
    e.start = "0100";
    e.end = "0200";
    e.frequency = 3000.0 + i;
    e.stationId = letter + std::to_string(i);
    e.mode = 4;
    e.bw = 1;
    e.agc = 2;
    return e;
}

void MakeFolder(const std::string& dir) {
    Program p(dir);
    Kav& k = p.k;
    LoadCatalogue(k);
    auto makeLog = [&](int log, const char* name, char letter, int n) {
        std::string data;
        for (int i = 1; i <= n; ++i) {
            EntryBytes b = EntryToBytes(Entry(letter, i));
            data.append(reinterpret_cast<const char*>(b.data()), b.size());
        }
        p.host.files.WriteText(DataFileName("LOG", log), data);
        k.db.cat.logs[log - 1] = {name, static_cast<int16_t>(n), 1};
    };
    makeLog(1, "SOURCE", 'S', 3000);
    makeLog(2, "TARGET", 'T', 500);
    k.db.cat.logsInUse = 2;
    SaveCatalogue(k);
    for (int log : {2, 1}) {
        ActivateLog(k, log);
        if (log == 1)
            for (int r = 1; r <= 3000; ++r) SetMarked(k, r, r % 3 == 1);
        SaveLogIndex(k, log);
        CloseLogData(k);
    }
    k.db.cat.activeLog = 1;
    SaveCatalogue(k);
    SaveLiveCounts(k);
    std::string lines;
    for (int i = 1; i <= 7000; ++i) lines += AsciiLine(Entry('I', i)) + "\r\n";
    p.host.files.WriteText("IMPORT.log", lines);
}

void Refill(const std::string& from, const std::string& to) {
    for (const auto& e : fs::directory_iterator(to)) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), to + "/" + e.path().filename().string());
}

// Milliseconds of one run of the operation on a fresh copy of the folder.
double TimeOnce(const std::string& base, bool journal, const std::function<void(Program&)>& op) {
    Refill(base + "/template", base + "/work");
    Program p(base + "/work");
    p.k.db.change.journal = journal;
    LoadCatalogue(p.k);
    LoadLiveCounts(p.k);
    ActivateLog(p.k, 1);
    auto t0 = std::chrono::steady_clock::now();
    op(p);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Compare(const std::string& base, int runs, const char* what, const std::function<void(Program&)>& op) {
    std::vector<double> with, without;
    for (int i = 0; i < runs; ++i) {   // interleaved, so that a busy moment hits both
        with.push_back(TimeOnce(base, true, op));
        without.push_back(TimeOnce(base, false, op));
    }
    double a = Median(with), b = Median(without);
    std::printf("%-34s with journal %8.1f ms   without %8.1f ms   added %+6.1f%%   (goal: at most +10%%)\n", what, a, b,
                100.0 * (a - b) / b);
}

}  // namespace
}  // namespace kav

int main(int argc, char** argv) {
    using namespace kav;
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::string base = (argc > 2 ? std::string(argv[2]) : fs::temp_directory_path().string()) + "/kav-journal-cost-" +
                       std::to_string(getpid());
    fs::create_directories(base + "/template");
    fs::create_directories(base + "/work");
    MakeFolder(base + "/template");
    std::printf("median of %d runs each, folder %s\n", runs, base.c_str());
    Compare(base, runs, "move 1000 of 3000 entries to 500:", [](Program& p) { TransferMarked(p.k, 1, 2, true); });
    Compare(base, runs, "ASCII import of 7000 lines:", [](Program& p) {
        CloseLogData(p.k);
        p.host.Type("import\rNEW\r");
        ImportAsciiFile(p.k);
    });
    fs::remove_all(base);
    return 0;
}
