// A program on the test host with one or two simulated receivers behind COM1/COM2, or a
// scripted line whose bytes a test writes itself.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "kav.h"
#include "platform/test_host.h"
#include "receiver/receiver.h"
#include "support/sim_serial.h"
#include "support/temp_dir.h"

namespace kav {

// A line whose received bytes are whatever the test puts there, and which keeps what
// the program sent.
class ScriptedSerial : public SerialPort {
public:
    explicit ScriptedSerial(std::deque<uint8_t>& in, std::string& out) : in_(in), out_(out) {}
    int ReadByte() override {
        if (in_.empty()) return -1;
        int b = in_.front();
        in_.pop_front();
        return b;
    }
    bool ByteWaiting() override { return !in_.empty(); }
    bool SendByte(uint8_t b) override {
        out_.push_back(static_cast<char>(b));
        return true;
    }
    void Close() override {}

private:
    std::deque<uint8_t>& in_;
    std::string& out_;
};

// A line at the real bit rate: after each carriage return the next byte is still on
// the wire, so it is not there yet when the line has just been read. The bytes are
// fixed; what the program sends does not change them.
class GappedSerial : public SerialPort {
public:
    explicit GappedSerial(std::string bytes, std::string* sent = nullptr)
        : bytes_(std::move(bytes)), sent_(sent) {}
    int ReadByte() override {
        if (gap_ || pos_ >= bytes_.size()) {
            gap_ = false;
            return -1;
        }
        const uint8_t b = static_cast<uint8_t>(bytes_[pos_++]);
        gap_ = b == 13;
        return b;
    }
    bool ByteWaiting() override {
        if (gap_) {
            gap_ = false;
            return false;
        }
        return pos_ < bytes_.size();
    }
    bool SendByte(uint8_t b) override {
        if (sent_) sent_->push_back(static_cast<char>(b));
        return true;
    }
    void Close() override {}

private:
    std::string bytes_;
    std::string* sent_;   // keeps what the program sent, when given
    size_t pos_ = 0;
    bool gap_ = true;   // nothing has come yet when the program first asks
};

class ReceiverTest : public ::testing::Test {
protected:
    ReceiverTest() {
        HostSettings s;
        s.dataDir = dir.path();
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
    }

    // The receiver of a type on COM1 (and a second one on COM2 when asked), opened.
    void Start(int type, rxsim::Options opt = {}, int type2 = 0, rxsim::Options opt2 = {}) {
        opt.type = type;
        sims[1] = std::make_unique<rxsim::Receiver>(opt);
        if (type2) {
            opt2.type = type2;
            sims[2] = std::make_unique<rxsim::Receiver>(opt2);
        }
        host->serialFactory = [this](int port, const LineSettings& line) -> std::unique_ptr<SerialPort> {
            opened.push_back(port);
            lines.push_back(line);
            if (!sims[port]) return nullptr;
            return MakeSimSerial(*sims[port], *host, &faults);
        };
        k->config.port = 1;
        k->config.type = type;
        k->config.port2 = type2 ? 2 : 1;
        k->config.type2 = type2 ? type2 : type;
        ASSERT_TRUE(OpenLink(*k));
    }

    // A scripted line for a receiver of a type; Feed() puts received bytes on it.
    void StartScripted(int type) {
        host->serialFactory = [this](int, const LineSettings&) -> std::unique_ptr<SerialPort> {
            return std::make_unique<ScriptedSerial>(in, out);
        };
        k->config.port = 1;
        k->config.type = type;
        k->config.port2 = 1;
        k->config.type2 = type;
        ASSERT_TRUE(OpenLink(*k));
    }
    void StartDemo(int type) {
        k->config.port = 0;
        k->config.type = type;
        k->config.port2 = 0;
        k->config.type2 = type;
        ASSERT_TRUE(OpenLink(*k));
    }
    void Feed(const std::string& bytes) {
        for (char c : bytes) in.push_back(static_cast<uint8_t>(c));
    }
    // Parses what the scripted line holds, as the main loop does with its first byte.
    bool ParseFed(bool paint = false) {
        uint8_t b = 0;
        EXPECT_TRUE(ReadByte(*k, b));
        return ParseReceiverReport(*k, b, paint);
    }

    rxsim::Receiver& sim(int port = 1) { return *sims[port]; }
    std::vector<std::string> Sent(int port = 1) { return sims[port]->Commands(); }
    void ClearSent() {
        for (auto& [port, s] : sims)
            if (s) s->ClearTrace();
    }
    // Everything the simulator has for us is taken and parsed, as the main loop would.
    void DrainReports() {
        uint8_t b = 0;
        while (ReadByte(*k, b)) ParseReceiverReport(*k, b, true);
    }
    uint64_t Now() { return host->Millis(); }

    test::TempDir dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
    std::map<int, std::unique_ptr<rxsim::Receiver>> sims;
    SimLineFaults faults;
    std::vector<int> opened;
    std::vector<LineSettings> lines;
    std::deque<uint8_t> in;
    std::string out;
};

using Texts = std::vector<std::string>;

}  // namespace kav
