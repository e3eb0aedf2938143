// A fresh program on the test host with its own data folder, and helpers to make and
// look at the files of the log database byte by byte.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "shell/keys.h"

namespace kav {

class LogdbTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kav-logdb-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        HostSettings s;
        s.dataDir = dir;
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
        k->shell.year = "26";
        k->shell.month = "12";
        k->shell.day = "22";
        k->shell.time = "123456";
    }
    void TearDown() override {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    long Size(const std::string& name) const {
        return Exists(name) ? static_cast<long>(std::filesystem::file_size(Path(name))) : -1;
    }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void Erase(const std::string& name) const { std::filesystem::remove(Path(name)); }

    // Answers the next file error reports with Space (go on / retry).
    void AnswerReports(int n) {
        for (int i = 0; i < n; ++i) host->Key(key::Space);
    }
    // Everything on the screen, rows joined by newlines.
    std::string ScreenText() const {
        std::string s;
        for (int r = 1; r <= kScreenRows; ++r) s += host->screen.RowText(r) + "\n";
        return s;
    }

    static LogEntry Entry(const std::string& start, const std::string& end, double f,
                          const std::string& id = "") {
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
    // Writes LOGnn.DAT with the given entries and names the log in the catalogue with
    // count n = the number of entries. No index files are written.
    void MakeLog(int log, const std::string& name, const std::vector<LogEntry>& entries) {
        std::string data;
        for (const LogEntry& e : entries) {
            EntryBytes b = EntryToBytes(e);
            data.append(reinterpret_cast<const char*>(b.data()), b.size());
        }
        Put(DataFileName("LOG", log), data);
        k->db.cat.logs[log - 1].name = name;
        k->db.cat.logs[log - 1].count = static_cast<int16_t>(entries.size());
        k->db.cat.logsInUse++;
    }
    // n entries whose frequencies are 1000 + r kHz and start times r (record number r).
    static std::vector<LogEntry> Numbered(int n) {
        std::vector<LogEntry> v;
        for (int r = 1; r <= n; ++r) {
            char t[8];
            snprintf(t, sizeof t, "%04d", r % 2400);
            v.push_back(Entry(t, "2359", 1000.0 + r, "ID" + std::to_string(r)));
        }
        return v;
    }
    // A RECnn.DAT holding the given record numbers at positions 1.. with the given
    // deletion flags (live when not given).
    static std::string IndexBytes(const std::vector<int>& records, const std::vector<int>& deleted = {}) {
        std::string s;
        for (size_t i = 0; i < records.size(); ++i) {
            auto v = static_cast<uint16_t>(records[i]);
            s += static_cast<char>(v & 0xFF);
            s += static_cast<char>(v >> 8);
            s += static_cast<char>(i < deleted.size() ? deleted[i] : 0);
        }
        return s;
    }

    std::string dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
};

}  // namespace kav
