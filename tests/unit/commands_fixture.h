// A program on the test host with one active log made of given entries, and helpers to
// look at its index.
#pragma once
#include <vector>

#include "console/console.h"
#include "logdb_fixture.h"
#include "screen/screen.h"

namespace kav {

class CommandsTest : public LogdbTest {
protected:
    // Log 1 named TEST holds the entries in record order, all live, and is active.
    void OpenLog(const std::vector<LogEntry>& entries) {
        MakeLog(1, "TEST", entries);
        k->db.cat.activeLog = 1;
        ASSERT_TRUE(ActivateLog(*k, 1));
    }
    // Log 1 with 7000 live copies of one entry, written as one file.
    void OpenFullLog() {
        EntryBytes one = EntryToBytes(Station("Full", 1000.0));
        std::string data;
        for (int r = 0; r < kMaxRecords; ++r) data.append(reinterpret_cast<const char*>(one.data()), one.size());
        Put("LOG01.DAT", data);
        k->db.cat.logs[0].name = "TEST";
        k->db.cat.logs[0].count = kMaxRecords;
        k->db.cat.logsInUse = 1;
        k->db.cat.activeLog = 1;
        ASSERT_TRUE(ActivateLog(*k, 1));
        ASSERT_EQ(ActiveLiveCount(*k), kMaxRecords);
    }
    // The record numbers at positions 1..n.
    std::vector<int> Order() {
        std::vector<int> v;
        for (int p = 1; p <= k->db.activeCount; ++p) v.push_back(RecordAt(*k, p));
        return v;
    }
    int Live() { return ActiveLiveCount(*k); }
    std::vector<int> MarkedRecords() {
        std::vector<int> v;
        for (int r = 1; r <= kMaxRecords; ++r)
            if (IsMarked(*k, r)) v.push_back(r);
        return v;
    }
    // The list painted with the cursor on the given row of the list window.
    void ShowList(int row = 1) {
        SetUpScreen(*k);
        k->console.savedCol = 1;
        k->console.savedRow = row;
        ListWindow(*k);
        PaintList(*k, true, true);
    }
    void CursorTo(int row) {
        k->console.savedRow = row;
        ListWindow(*k);
    }
    // Runs a command with the given keys typed for it; all of them must be used.
    template <class F>
    void Run(F command, const std::string& keys = "") {
        host->Type(keys);
        command(*k);
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
    std::string Row(int screenRow) const { return host->screen.RowText(screenRow); }
    static LogEntry Station(const std::string& id, double f, const std::string& start = "0000",
                            const std::string& end = "2359") {
        LogEntry e = Entry(start, end, f, id);
        return e;
    }
};

}  // namespace kav
