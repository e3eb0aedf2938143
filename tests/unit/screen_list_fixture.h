// The log screen on the test host: a fresh program in its own data folder, in colour,
// with the GMT clock held at 12:34:56 on 12/22/26, and a log of 40 entries made through
// the log database: 37 live and 3 deleted, some marked, some tagged, every fourth one on
// the air now. Positions do not equal record numbers (position p holds record 7p mod 41),
// so a mix-up of the two shows.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "screen/screen.h"
#include "shell/keys.h"
#include "shell/shell.h"

namespace kav {

class ScreenTest : public ::testing::Test {
protected:
    static constexpr int kEntries = 40;
    static constexpr int kLive = 37;

    void SetUp() override {
        char tmpl[] = "/tmp/kav-screen-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        HostSettings s;
        s.dataDir = dir;
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
        k->console.colour = true;
        k->shell.year = "26";
        k->shell.month = "12";
        k->shell.day = "22";
        k->shell.time = "123456";
        k->db.cat.measureStatistics = 0;
        SetUpScreen(*k);
    }
    void TearDown() override {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }

    // ---- The fixture log ------------------------------------------------------------
    static int RecordOf(int position) { return position * 7 % 41; }
    static bool ActiveNow(int position) { return position % 4 == 0; }
    static bool MarkedAt(int position) { return std::set<int>{3, 5, 6, 12, 20}.count(position) > 0; }
    static bool TaggedAt(int position) { return position == 2 || position == 8; }
    static double FreqAt(int position) { return 5900.0 + 5.0 * position; }

    static std::string Padded(std::string s, size_t w) {
        s.resize(w, ' ');
        return s;
    }
    static LogEntry FixtureEntry(int p) {
        LogEntry e;
        e.date = "261201";
        e.start = ActiveNow(p) ? "1200" : "0300";
        e.end = ActiveNow(p) ? "1300" : "0400";
        e.frequency = FreqAt(p);
        e.stationId = Padded("STATION " + std::to_string(p), 19);
        e.location = "LOC " + std::to_string(p);
        e.comment = "Comment " + std::to_string(p);
        e.mode = static_cast<uint8_t>(p % 9);
        e.bw = static_cast<uint8_t>(p % 4);
        e.agc = static_cast<uint8_t>(p % 3);
        e.attn = static_cast<uint8_t>(p % 2);
        return e;
    }

    // Names log number log in the catalogue and activates it empty.
    void NewLog(int log, const std::string& name) {
        k->db.cat.logs[log - 1].name = name;
        k->db.cat.logs[log - 1].count = 0;
        k->db.cat.logsInUse++;
        ASSERT_TRUE(ActivateLog(*k, log));
    }
    // Fills the active log with entries, position p holding record record(p); the last
    // `deleted` positions hold deleted records. Saves everything and activates the log
    // again from its files.
    template <class Make, class Rec>
    void FillLog(int n, int deleted, Make make, Rec record) {
        int log = k->db.cat.activeLog;
        for (int p = 1; p <= n; ++p) {
            int r = record(p);
            WriteLogEntry(*k, make(p), r);
            SetRecordAt(*k, p, r);
            SetDeleted(*k, r, p > n - deleted);
        }
        k->db.activeCount = n;
        k->db.cat.logs[log - 1].count = static_cast<int16_t>(n);
        for (int p = 1; p <= n; ++p) UpdateEntryOrderings(*k, make(p), p);
        SaveLogIndex(*k, log);
        SaveCatalogue(*k);
        CloseLogData(*k);
        ASSERT_TRUE(ActivateLog(*k, log));
        k->db.listTop = 1;
    }
    void MakeFixtureLog() {
        NewLog(1, "TESTLOG");
        FillLog(kEntries, kEntries - kLive, FixtureEntry, RecordOf);
        for (int p = 1; p <= kEntries; ++p) {
            SetMarked(*k, RecordOf(p), MarkedAt(p));
            SetIdTag(*k, RecordOf(p), TaggedAt(p));
        }
    }
    // A log of n live entries in record order, frequencies 1000 + p.
    void MakeSmallLog(int n) {
        NewLog(2, "SMALL");
        FillLog(n, 0, [](int p) {
            LogEntry e = FixtureEntry(p);
            e.frequency = 1000.0 + p;
            return e;
        }, [](int p) { return p; });
    }

    // ---- Looking at the screen -------------------------------------------------------
    TextScreen& screen() { return host->screen; }
    std::string Row(int row) const {
        std::string s = host->screen.RowText(row);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // Line i of the list window.
    std::string Line(int i) const { return Row(5 + i); }
    const Cell& At(int col, int row) const { return host->screen.At(col, row); }
    static int Fg(int role) { return RoleColour(true, role, Layer::Fg); }
    static int Bg(int role) { return RoleColour(true, role, Layer::Bg); }
    // The foreground and background roles of a cell, as a pair of console colours.
    ::testing::AssertionResult Colours(int col, int row, int fgRole, int bgRole) const {
        const Cell& c = At(col, row);
        if (c.fg == Fg(fgRole) && c.bg == Bg(bgRole)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cell " << col << "," << row << " has fg " << int(c.fg)
                                             << " bg " << int(c.bg) << ", expected roles " << fgRole
                                             << "/" << bgRole;
    }

    // The list cursor: column and row inside the list window.
    void Cursor(int col, int row) {
        ListWindow(*k);
        host->screen.GotoXY(col, row);
        SaveListCursor(*k);
    }
    int CursorRow() const { return k->console.savedRow; }
    int CursorCol() const { return k->console.savedCol; }
    void Press(uint8_t code) {
        DispatchKey(*k, code);
        k->shell.lastKey = code;
    }

    // The expected layout 1 line of position p of the fixture log.
    static std::string Layout1(int p) {
        char b[128];
        std::snprintf(b, sizeof b, "%4d 261201 %s %s%s%8.2f %s%s", p, ActiveNow(p) ? "1200" : "0300",
                      ActiveNow(p) ? "1300" : "0400", TaggedAt(p) ? "*" : " ", FreqAt(p),
                      Padded("STATION " + std::to_string(p), 20).c_str(), ("LOC " + std::to_string(p)).c_str());
        return b;
    }

    std::string dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
};

}  // namespace kav
