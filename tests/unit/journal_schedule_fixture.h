// A fresh program on the test host with its own data folder, for the schedule database
// import: writes the database files and reads back the log the import made.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "journal/schedule_import.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "shell/keys.h"
#include "support/dbf_fixture.h"
#include "support/temp_dir.h"

namespace kav {

inline std::string Pad(std::string s, size_t w) {
    s.resize(std::max(s.size(), w), ' ');
    return s;
}

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostSettings s;
        s.dataDir = dir.path();
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
        LoadCatalogue(*k);
        LoadLiveCounts(*k);
    }

    void Put(const std::string& name, const std::string& bytes) { test::WriteFileBytes(dir.File(name), bytes); }
    std::string Bytes(const std::string& name) { return test::ReadFileBytes(dir.File(name)); }

    // One whole import with the suggested name: keys typed after the name (an overwrite
    // answer, if any, then the four defaults), then the crunch answer.
    void Import(ScheduleFormat format, const std::string& defaults = "AIxS", char crunch = 'N') {
        host->Key(key::Enter);
        host->Type(defaults);
        host->Key(static_cast<uint8_t>(crunch));
        ImportScheduleDatabase(*k, format);
    }

    // Record r of log n as stored in LOGnn.DAT.
    LogEntry Record(int log, int r) {
        std::string b = Bytes(DataFileName("LOG", log));
        size_t at = static_cast<size_t>(r - 1) * kEntrySize;
        EXPECT_LE(at + kEntrySize, b.size()) << "record " << r;
        if (at + kEntrySize > b.size()) return {};
        return EntryFromBytes(reinterpret_cast<const uint8_t*>(b.data() + at));
    }

    // The live entries of the active log in list order, from one read of its data file.
    std::vector<LogEntry> Live() {
        std::vector<LogEntry> v;
        int log = k->db.cat.activeLog;
        std::string b = Bytes(DataFileName("LOG", log));
        for (int p = 1; p <= LiveCount(*k, log); ++p) {
            size_t at = static_cast<size_t>(RecordAt(*k, p) - 1) * kEntrySize;
            EXPECT_LE(at + kEntrySize, b.size()) << "position " << p;
            if (at + kEntrySize > b.size()) return v;
            v.push_back(EntryFromBytes(reinterpret_cast<const uint8_t*>(b.data() + at)));
        }
        return v;
    }

    std::string ScreenText() const {
        std::string s;
        for (int r = 1; r <= kScreenRows; ++r) s += host->screen.RowText(r) + "\n";
        return s;
    }

    test::TempDir dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
};

}  // namespace kav
