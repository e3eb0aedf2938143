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
#include "platform/font8x8.h"
#include "platform/png.h"
#include "platform/test_host.h"
#include "receiver/receiver.h"
#include "support/sim_serial.h"
#include "support/temp_dir.h"

namespace kav::test {

// True when text in colour stands at (x, y) in the 8 x 8 font.
inline bool TextAt(const Framebuffer& fb, int x, int y, const std::string& text, int colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = kFont8x8[static_cast<unsigned char>(text[i])];
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if ((glyph[row] >> (7 - col)) & 1)
                    if (GetPixel(fb, x + 8 * static_cast<int>(i) + col, y + row) != colour) return false;
    }
    return true;
}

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

    // A plot set up as the dialog leaves it, the receiver prepared, sweeping.
    void StartPlot(double start, double stop, double step) {
        SpectralSettings& p = k->gfx.spectral;
        p.start = start;
        p.stop = stop;
        p.step = step;
        p.samplesPerPoint = 1;
        p.sweepsInAverage = 10;
        k->db.settings.agcSettle = 0;
        k->gfx.span = stop - start;
        DrawSpectralScreen(*k);
        p.sweepPosition = start;
        PrepareReceiverForSweep(*k);
        InfoOff(*k);
        RemoteOn(*k);
    }
    void Sweeps(int n) {
        for (int i = 0; i < n; ++i) {
            do SteppedSweepPass(*k);
            while (k->gfx.spectral.sweepPosition != k->gfx.spectral.start);
        }
    }

    static std::filesystem::path PictureFolder() {
        std::error_code ec;
        auto folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "graphics_pictures";
        std::filesystem::create_directories(folder, ec);
        return folder;
    }
    // Saves the screen as a picture beside the test program.
    void KeepPicture(const std::string& name) {
        std::string why;
        EXPECT_TRUE(SavePng(host->framebuffer, (PictureFolder() / name).string(), &why)) << why;
    }
    // Keeps a snapshot the program saved in the data folder.
    void KeepSnapshot(const std::string& snapshot, const std::string& name) {
        std::error_code ec;
        std::filesystem::copy_file(dir.File(snapshot), PictureFolder() / name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        EXPECT_FALSE(ec) << snapshot << ": " << ec.message();
    }
};

}  // namespace kav::test
