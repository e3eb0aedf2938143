// The graphics screens on the test host against the in-process receiver simulator (or in
// demo mode): a program with an NRD-535 on COM1, the commands the simulator received,
// and PNG pictures kept beside the test program for a person to look at.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "kav.h"
#include "platform/png.h"
#include "platform/test_host.h"
#include "receiver/receiver.h"
#include "support/sim_serial.h"
#include "support/temp_dir.h"

namespace kav::test {

struct GraphicsSim : ::testing::Test {
    TempDir dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
    std::unique_ptr<rxsim::Receiver> sim;

    void SetUp() override {
        HostSettings hs;
        hs.dataDir = dir.path();
        host = std::make_unique<TestHost>(hs);
        k = std::make_unique<Kav>(*host);
        InitGraphics(*k);
    }

    // An NRD-535 on COM1 at a frequency; reporting by itself unless told otherwise.
    void Connect(double khz = 6000, char version = 'F') {
        rxsim::Options o;
        o.type = 535;
        o.versionLetter = version;
        sim = std::make_unique<rxsim::Receiver>(o);
        sim->state().hz = static_cast<int64_t>(khz * 1000);
        host->serialFactory = [this](int, const LineSettings&) { return MakeSimSerial(*sim, *host); };
        k->config.port = 1;
        k->config.type = 535;
        k->config.port2 = 1;
        k->config.type2 = 535;
        ASSERT_TRUE(OpenLink(*k));
        k->link.versionLetter = version;
        k->rx.frequency = khz;
        sim->ClearTrace();
    }

    void Demo(double khz = 6000) {
        k->config.port = 0;
        k->config.type = 535;
        k->config.port2 = 0;
        k->config.type2 = 535;
        ASSERT_TRUE(OpenLink(*k));
        k->rx.frequency = khz;
    }

    // The answers of the spectral dialog: range, step, N, S, H, settle.
    void Dialog(const std::string& start, const std::string& stop, const std::string& step,
                const std::string& n = "", const std::string& s = "", const std::string& h = "",
                const std::string& settle = "0") {
        host->Type(start + "\r" + stop + "\r" + step + "\r" + n + "\r");
        if (std::stod(step.empty() ? "1" : step) != 0) host->Type(s + "\r" + h + "\r" + settle + "\r");
    }

    std::vector<std::string> Sent() { return sim ? sim->Commands() : std::vector<std::string>{}; }
    int Count(const std::string& command) {
        int n = 0;
        for (const auto& c : Sent()) n += c == command;
        return n;
    }
    int A(double f) { return k->gfx.columnAverage[FreqToColumn(*k, f)]; }
    int At(int x, int y) { return GetPixel(host->framebuffer, x, y); }
    int Y(int level) { return LevelToY(*k, level); }

    // Saves the screen as a picture beside the test program.
    void KeepPicture(const std::string& name) {
        std::error_code ec;
        const auto folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "graphics_pictures";
        std::filesystem::create_directories(folder, ec);
        std::string why;
        EXPECT_TRUE(SavePng(host->framebuffer, (folder / name).string(), &why)) << why;
    }
};

}  // namespace kav::test
