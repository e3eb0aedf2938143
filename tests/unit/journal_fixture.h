// A fresh program on the test host with its own data folder, logs made on disk the way
// the program stores them, and a look at the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "shell/keys.h"
#include "support/temp_dir.h"

namespace kav {

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostSettings s;
        s.dataDir = dir.path();
        host = std::make_unique<TestHost>(s);
        host->maxIdleWaits = 20;
        k = std::make_unique<Kav>(*host);
        k->shell.year = "26";
        k->shell.month = "12";
        k->shell.day = "22";
        k->shell.time = "120000";
        k->db.cat = CreatedCatalogue(150);
    }

    std::string Path(const std::string& name) const { return dir.File(name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    std::string Bytes(const std::string& name) const { return test::ReadFileBytes(Path(name)); }
    void Put(const std::string& name, const std::string& bytes) const { test::WriteFileBytes(Path(name), bytes); }

    std::string Row(int row) const { return host->screen.RowText(row); }
    std::string ScreenText() const {
        std::string s;
        for (int r = 1; r <= kScreenRows; ++r) s += host->screen.RowText(r) + "\n";
        return s;
    }
    bool OnScreen(const std::string& text) const { return ScreenText().find(text) != std::string::npos; }

    static LogEntry Entry(double f, const std::string& id, const std::string& start = "0000",
                          const std::string& end = "2359") {
        LogEntry e;
        e.date = "261201";
        e.start = start;
        e.end = end;
        e.frequency = f;
        e.stationId = id;
        e.mode = 4;
        e.bw = 2;
        e.agc = 2;
        return e;
    }
    static std::vector<LogEntry> Numbered(int n, const std::string& prefix = "ID") {
        std::vector<LogEntry> v;
        for (int r = 1; r <= n; ++r) v.push_back(Entry(1000.0 + r, prefix + std::to_string(r)));
        return v;
    }

    // Names log `log` in the catalogue and writes its data file; the index follows the
    // record order, with the given records deleted (and moved behind the live ones).
    void MakeLog(int log, const std::string& name, const std::vector<LogEntry>& entries,
                 const std::vector<int>& deleted = {}) {
        std::string data;
        for (const LogEntry& e : entries) {
            EntryBytes b = EntryToBytes(e);
            data.append(reinterpret_cast<const char*>(b.data()), b.size());
        }
        Put(DataFileName("LOG", log), data);
        int n = static_cast<int>(entries.size());
        std::vector<int> order;
        std::vector<bool> gone(n + 1, false);
        for (int r : deleted) gone[r] = true;
        for (int r = 1; r <= n; ++r)
            if (!gone[r]) order.push_back(r);
        for (int r : deleted) order.push_back(r);
        std::string index;
        for (int p = 1; p <= std::max(n, 1); ++p) {
            int r = p <= n ? order[p - 1] : 0;
            index += static_cast<char>(r & 0xFF);
            index += static_cast<char>(r >> 8);
            index += static_cast<char>(p <= n && gone[p] ? 1 : 0);
        }
        Put(DataFileName("REC", log), index);
        CatalogueEntry& c = k->db.cat.logs[log - 1];
        c.name = name;
        c.count = static_cast<int16_t>(n);
        c.position = 1;
        k->db.cat.logsInUse = static_cast<uint8_t>(LogsInUse(*k));
        SetLiveCount(*k, log, n - static_cast<int>(deleted.size()));
    }
    // Makes log the active log with its tables in memory and its data file closed, as
    // the journal holds it.
    void Activate(int log) {
        ASSERT_TRUE(ActivateLog(*k, log));
        CloseLogData(*k);
    }

    // The entries of a log in its list order (live ones only), read from its files.
    std::vector<LogEntry> ListOf(int log) {
        int keep = k->db.cat.activeLog;
        std::vector<LogEntry> out;
        EXPECT_TRUE(ActivateLog(*k, log));
        for (int p = 1; p <= LiveCount(*k, log); ++p) out.push_back(ReadLogEntry(*k, RecordAt(*k, p)));
        CloseLogData(*k);
        k->db.cat.activeLog = static_cast<uint8_t>(keep);
        if (keep) Activate(keep);
        return out;
    }
    static std::vector<std::string> Ids(const std::vector<LogEntry>& v) {
        std::vector<std::string> ids;
        for (const LogEntry& e : v) ids.push_back(e.stationId);
        return ids;
    }

    test::TempDir dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
};

}  // namespace kav
