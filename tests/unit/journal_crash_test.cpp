// Operations that change several files, killed with SIGKILL at random moments and right
// after the renames of their files (found by watching the folder): after each kill and a
// restart, every entry of the logs is present exactly once, either where it was before the
// operation or where the operation puts it, every index is a permutation and the counts
// agree with the indexes. Prints kills, recovered forward, rolled back, lost.
//
// KAV_CRASH_KILLS sets the kills per operation (30 here; tools/crash-journal runs 200+).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "commands/marks.h"
#include "journal/journal.h"
#include "kav.h"
#include "logdb/change.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

constexpr int kSourceEntries = 3000, kTargetEntries = 500, kImportLines = 3000;

enum class Op { Move, Write, DeleteMarked, Import, DeleteLog };
const char* OpName(Op op) {
    switch (op) {
        case Op::Move: return "move";
        case Op::Write: return "write";
        case Op::DeleteMarked: return "delete marked";
        case Op::Import: return "ASCII import";
        case Op::DeleteLog: return "log delete";
    }
    return "";
}

std::string Id(char log, int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%c%04d", log, i);
    return b;
}
bool Marked(int i) { return i % 3 == 1; }   // 1000 of the 3000

std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

LogEntry Entry(char log, int i) {
    LogEntry e;
    e.date = "261224";
    e.start = "0100";
    e.end = "0200";
    e.frequency = 3000.0 + i;
    e.stationId = Id(log, i);
    e.mode = 4;
    e.bw = 1;
    e.agc = 2;
    return e;
}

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

// Log 1 SOURCE (3000 entries, every third marked), log 2 TARGET (500 entries) and an
// import file of 3000 lines, as the program itself leaves them.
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
    makeLog(1, "SOURCE", 'S', kSourceEntries);
    makeLog(2, "TARGET", 'T', kTargetEntries);
    k.db.cat.logsInUse = 2;
    SaveCatalogue(k);
    for (int log : {2, 1}) {
        ASSERT_TRUE(ActivateLog(k, log));
        if (log == 1)
            for (int r = 1; r <= kSourceEntries; ++r) SetMarked(k, r, Marked(r));
        SaveLogIndex(k, log);
        CloseLogData(k);
    }
    k.db.cat.activeLog = 1;
    SaveCatalogue(k);
    SaveLiveCounts(k);
    std::string lines;
    for (int i = 1; i <= kImportLines; ++i) lines += AsciiLine(Entry('I', i)) + "\r\n";
    p.host.files.WriteText("IMPORT.log", lines);
}

void RunOperation(Op op, const std::string& dir) {
    Program p(dir);
    Kav& k = p.k;
    LoadCatalogue(k);
    LoadLiveCounts(k);
    if (!ActivateLog(k, 1)) return;
    switch (op) {
        case Op::Move: TransferMarked(k, 1, 2, true); break;
        case Op::Write: TransferMarked(k, 1, 2, false); break;
        case Op::DeleteMarked: {
            // What Ctrl-D does between its question and the repaint.
            FileChange change(k, ChangeKind::DeleteMarked);
            DeleteMarkedRecords(k);
            SaveLogIndex(k, 1);
            break;
        }
        case Op::Import:
            CloseLogData(k);
            p.host.Type("import\rNEW\r");
            ImportAsciiFile(k);
            break;
        case Op::DeleteLog:
            CloseLogData(k);
            p.host.Type("SOURCE\rY");   // the log of 3000 entries, the active one
            DeleteLog(k);
            break;
    }
}

enum class Outcome { Forward, Back, Lost };

using Logs = std::map<std::string, std::set<std::string>>;   // log name -> entry IDs

Logs Expected(Op op, bool forward) {
    Logs logs;
    bool sourceGone = forward && op == Op::DeleteLog;
    for (int i = 1; i <= kSourceEntries && !sourceGone; ++i) {
        bool leaves = forward && Marked(i) && (op == Op::Move || op == Op::DeleteMarked);
        if (!leaves) logs["SOURCE"].insert(Id('S', i));
        if (forward && Marked(i) && (op == Op::Move || op == Op::Write)) logs["TARGET"].insert(Id('S', i));
    }
    for (int i = 1; i <= kTargetEntries; ++i) logs["TARGET"].insert(Id('T', i));
    if (forward && op == Op::Import)
        for (int i = 1; i <= kImportLines; ++i) logs["NEW   "].insert(Id('I', i));
    return logs;
}

// Restarts on the folder as the program does and reads every log. Fails (lost) on any
// broken index, count or doubled entry.
Outcome Restart(Op op, const std::string& dir, Recovery& recovery, std::string& why) {
    Program p(dir);
    Kav& k = p.k;
    recovery = RecoverInterruptedChange(k);
    RemoveLeftTemporaries(k);
    LoadCatalogue(k);
    LoadLiveCounts(k);
    Logs logs;
    int doubled = 0;
    for (int log = 1; log <= kMaxLogs; ++log) {
        if (!InUse(k, log)) continue;
        int stored = LiveCount(k, log);
        if (!ActivateLog(k, log)) { why = "cannot open " + LogName(k, log); return Outcome::Lost; }
        int n = k.db.activeCount;
        if (!IndexIsPermutation(k.db.index, n) || n != RecordCount(k, log)) {
            why = "index of " + LogName(k, log) + " broken";
            return Outcome::Lost;
        }
        int live = LiveCount(k, log);
        if (live != stored) {
            why = "live count of " + LogName(k, log) + " " + std::to_string(stored) + ", index " + std::to_string(live);
            return Outcome::Lost;
        }
        std::set<std::string>& ids = logs[LogName(k, log)];
        for (int pos = 1; pos <= live; ++pos)
            if (!ids.insert(Trim(ReadLogEntry(k, RecordAt(k, pos)).stationId)).second) ++doubled;
        CloseLogData(k);
    }
    for (auto it = logs.begin(); it != logs.end();) it = it->second.empty() ? logs.erase(it) : std::next(it);
    if (doubled) { why = std::to_string(doubled) + " entries doubled"; return Outcome::Lost; }
    if (logs == Expected(op, false)) return Outcome::Back;
    if (logs == Expected(op, true)) return Outcome::Forward;
    if (op == Op::Import && logs.count("NEW   ")) {
        // A killed import keeps the lines it had written: the first j lines of the file.
        Logs kept = logs;
        const std::set<std::string>& got = kept["NEW   "];
        int j = static_cast<int>(got.size());
        bool prefix = j <= kImportLines && (j == 0 || (got.count(Id('I', 1)) && got.count(Id('I', j))));
        kept.erase("NEW   ");
        if (prefix && kept == Expected(op, false)) return Outcome::Forward;
    }
    why = "entries not where they belong";
    for (const auto& [name, ids] : logs) why += " " + name + ":" + std::to_string(ids.size());
    return Outcome::Lost;
}

class CrashJournalTest : public ::testing::TestWithParam<Op> {
protected:
    void SetUp() override {
        std::string base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        root = base + "/kav-crash-" + std::to_string(getpid()) + "-" + std::to_string(static_cast<int>(GetParam()));
        fs::remove_all(root);
        fs::create_directories(root + "/template");
        fs::create_directories(root + "/work");
        MakeFolder(root + "/template");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Work() const { return root + "/work"; }
    // The template's files into the work folder (the folder itself stays, as the journal
    // knows it by its identity).
    void Refill() {
        for (const auto& e : fs::directory_iterator(Work())) fs::remove_all(e.path());
        for (const auto& e : fs::directory_iterator(root + "/template"))
            fs::copy_file(e.path(), Work() + "/" + e.path().filename().string());
    }

    // Runs the operation in a child. With renameToKill > 0 the child is killed right after
    // that rename in the folder, else after delay (negative: never). Returns the renames
    // seen.
    int RunChild(Op op, int renameToKill, std::chrono::microseconds delay) {
        int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(watch, 0);
        inotify_add_watch(watch, Work().c_str(), IN_MOVED_TO);
        pid_t child = fork();
        if (child == 0) {
            try {
                RunOperation(op, Work());
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        auto until = std::chrono::steady_clock::now() + delay;
        int renames = 0;
        bool exited = false, killed = false;
        auto readEvents = [&](int timeout) {
            pollfd pfd{watch, POLLIN, 0};
            if (poll(&pfd, 1, timeout) <= 0) return;
            alignas(inotify_event) char buf[4096];
            ssize_t len = read(watch, buf, sizeof buf);
            for (ssize_t at = 0; at < len;) {
                auto* ev = reinterpret_cast<inotify_event*>(buf + at);
                ++renames;
                if (renames == renameToKill && !killed) { kill(child, SIGKILL); killed = true; }
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            }
        };
        while (!exited) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) { exited = true; break; }
            int timeout = 1;
            if (renameToKill <= 0 && delay.count() >= 0) {
                auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
                if (left.count() <= 0 && !killed) { kill(child, SIGKILL); killed = true; }
                timeout = 0;
            }
            readEvents(timeout);
        }
        // The events of a child that ended before they were read.
        for (int before = -1; before != renames;) {
            before = renames;
            readEvents(0);
        }
        close(watch);
        return renames;
    }

    std::string root;
};

TEST_P(CrashJournalTest, NoEntryLostOrDoubled) {
    const Op op = GetParam();
    const char* env = std::getenv("KAV_CRASH_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : 30;

    // One run to the end: how long it takes and how many renames it makes.
    Refill();
    auto started = std::chrono::steady_clock::now();
    int renames = RunChild(op, 0, std::chrono::microseconds(-1));
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    Recovery rec;
    std::string why;
    ASSERT_EQ(Restart(op, Work(), rec, why), Outcome::Forward) << why;
    ASSERT_GT(renames, 0);

    std::mt19937 rng(1234 + static_cast<unsigned>(op));
    int forward = 0, back = 0, lost = 0, journals = 0;
    for (int i = 0; i < kills; ++i) {
        Refill();
        if (i % 2 == 0) RunChild(op, 1 + static_cast<int>(rng() % static_cast<unsigned>(renames)), {});
        else RunChild(op, 0, std::chrono::microseconds(rng() % static_cast<unsigned>(took.count() + 1)));
        Outcome o = Restart(op, Work(), rec, why);
        if (rec != Recovery::None) ++journals;
        if (o == Outcome::Forward) ++forward;
        else if (o == Outcome::Back) ++back;
        else {
            ++lost;
            ADD_FAILURE() << OpName(op) << ", kill " << i << ": " << why;
        }
        // A second start finds nothing more to do.
        EXPECT_FALSE(fs::exists(Work() + "/" + kJournalFile));
    }
    std::printf("%s: kills %d, recovered forward %d, rolled back %d, lost %d (journals found %d, %d renames, %lld ms a run)\n",
                OpName(op), kills, forward, back, lost, journals, renames,
                static_cast<long long>(took.count() / 1000));
    EXPECT_EQ(lost, 0);
}

std::string TestName(const ::testing::TestParamInfo<Op>& info) {
    static const char* const names[] = {"Move", "Write", "DeleteMarked", "Import", "DeleteLog"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashJournalTest,
                         ::testing::Values(Op::Move, Op::Write, Op::DeleteMarked, Op::Import, Op::DeleteLog),
                         TestName);

}  // namespace
}  // namespace kav
