// A fresh program on the test host with its own data folder and an active log made from
// a list of entries, for the scan and settings tests.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "platform/test_host.h"
#include "receiver/receiver.h"
#include "rxsim/receiver.h"
#include "screen/screen.h"
#include "support/sim_serial.h"
#include "shell/keys.h"

namespace kav {

// The test host, waiting no longer than until the simulated receiver's next reply byte
// is due, so a reply costs the virtual clock its time on the line and no more.
class SimHost : public TestHost {
public:
    using TestHost::TestHost;
    void WaitEvent(int timeoutMs) override {
        if (sim) {
            const uint64_t now = Millis();
            const uint64_t next = sim->NextEventMs(now);
            if (next < now + static_cast<uint64_t>(std::max(timeoutMs, 0)))
                timeoutMs = static_cast<int>(next > now ? next - now : 0);
        }
        if (onWait) onWait();
        TestHost::WaitEvent(timeoutMs);
    }
    rxsim::Receiver* sim = nullptr;
    std::function<void()> onWait;   // lets a test look at the program while it waits
};

class ScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kav-scan-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        HostSettings s;
        s.dataDir = dir;
        host = std::make_unique<SimHost>(s, DateTime{2026, 12, 22, 14, 37, 0, 0});
        k = std::make_unique<Kav>(*host);
    }
    void TearDown() override {
        k.reset();
        host->sim = nullptr;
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

    // The receiver on COM1: the simulator without noise, so levels are what the band
    // says, and with its replies taking their time on the line, as a receiver's do. Then
    // the screen as start-up paints it; the trace starts empty.
    void StartReceiver(int type, rxsim::Options o = {}) {
        o.type = type;
        o.band.noise = 0;
        o.lineSpeed = true;
        sim = std::make_unique<rxsim::Receiver>(o);
        host->sim = sim.get();
        host->serialFactory = [this](int, const LineSettings&) { return MakeSimSerial(*sim, *host); };
        k->config.port = k->config.port2 = 1;
        k->config.type = k->config.type2 = type;
        ASSERT_TRUE(OpenLink(*k));
        DrainAndGreet(*k);
        ProbeVersion(*k);
        StartScreen();
        // The report the status panel's "I1" asked for: taken as the main loop would
        // take it, so that no test starts with a reply still on the line.
        host->Delay(100);
        for (uint8_t b = 0; ReadByte(*k, b);) ParseReceiverReport(*k, b, false);
        sim->ClearTrace();
    }
    void StartDemo(int type) {
        k->config.port = k->config.port2 = 0;
        k->config.type = k->config.type2 = type;
        ASSERT_TRUE(OpenLink(*k));
        ProbeVersion(*k);
        StartScreen();
    }
    void StartScreen() {
        ConnectReceiverHooks(*k);
        SetUpScreen(*k);
        RepaintScreen(*k);
        k->console.savedCol = 1;
        k->console.savedRow = 1;
        ListWindow(*k);
        PaintList(*k, k->db.listTop, true, true);
    }

    std::vector<std::string> Commands() const { return sim->Commands(); }
    bool Sent(const std::string& text) const {
        for (const auto& c : sim->Commands()) if (c == text) return true;
        return false;
    }
    bool SentStartingWith(const std::string& prefix) const {
        for (const auto& c : sim->Commands()) if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // The frequencies (kHz) an NRD-535 was tuned to through channel 199, in order.
    std::vector<double> Tuned199() const {
        std::vector<double> v;
        for (const auto& c : sim->Commands())
            if (c.rfind("S199", 0) == 0 && c.size() == 16) v.push_back(std::stod(c.substr(7, 8)) / 1000.0);
        return v;
    }
    // The "F" commands, in kHz (Hz on an NRD-535, 10 Hz on an NRD-525).
    std::vector<double> TunedF() const {
        std::vector<double> v;
        const double unit = sim->options().type == 525 ? 100.0 : 1000.0;
        for (const auto& c : sim->Commands())
            if (c.size() == 9 && c[0] == 'F') v.push_back(std::stod(c.substr(1)) / unit);
        return v;
    }

    std::string dir;
    std::unique_ptr<SimHost> host;
    std::unique_ptr<Kav> k;
    std::unique_ptr<rxsim::Receiver> sim;
};

}  // namespace kav
