// A fresh program on the test host with its own data folder and an active log made from
// a list of entries, for the scan and settings tests.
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

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kav-scan-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        HostSettings s;
        s.dataDir = dir;
        host = std::make_unique<TestHost>(s, DateTime{2026, 12, 22, 14, 37, 0, 0});
        k = std::make_unique<Kav>(*host);
    }
    void TearDown() override {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    long Size(const std::string& name) const {
        std::error_code ec;
        auto n = std::filesystem::file_size(Path(name), ec);
        return ec ? -1 : static_cast<long>(n);
    }
    std::string Bytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static LogEntry Entry(double f, const std::string& id, int mode = 4, int bw = 2, int agc = 1) {
        LogEntry e;
        e.date = "261201";
        e.start = "0000";
        e.end = "2359";
        e.frequency = f;
        e.stationId = id;
        e.mode = static_cast<uint8_t>(mode);
        e.bw = static_cast<uint8_t>(bw);
        e.agc = static_cast<uint8_t>(agc);
        return e;
    }

    // Log 1 with these entries (list order = record order), activated.
    void MakeActiveLog(const std::vector<LogEntry>& entries, bool measure = true) {
        std::string data;
        for (const LogEntry& e : entries) {
            EntryBytes b = EntryToBytes(e);
            data.append(reinterpret_cast<const char*>(b.data()), b.size());
        }
        std::ofstream(Path("LOG01.DAT"), std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
        k->db.cat.logs[0].name = "SAMPLE";
        k->db.cat.logs[0].count = static_cast<int16_t>(entries.size());
        k->db.cat.logs[0].position = 1;
        k->db.cat.logsInUse = 1;
        k->db.cat.measureStatistics = measure ? 1 : 0;
        ASSERT_TRUE(ActivateLog(*k, 1));
    }

    void Mark(std::initializer_list<int> records) {
        for (int r : records) SetMarked(*k, r, true);
    }

    std::string ScreenText() const {
        std::string s;
        for (int r = 1; r <= kScreenRows; ++r) s += host->screen.RowText(r) + "\n";
        return s;
    }
    std::string Row(int row) const {
        std::string s = host->screen.RowText(row);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    std::string dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
};

}  // namespace kav
