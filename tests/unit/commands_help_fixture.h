// A fresh program on the test host with its own data folder, for the menu line and
// help tests: key helpers, screen rows as text, and the printer's output file.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "kav.h"
#include "platform/test_host.h"
#include "support/temp_dir.h"
#include "receiver/receiver.h"

namespace kav {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override { Start(HostSettings{}); }
    // A new program; settings.dataDir is the test's folder.
    void Start(HostSettings s) {
        k.reset();
        host.reset();
        s.dataDir = dir.path();
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
        UseReceiverType(*k, 535);
        k->config.type = 535;
    }
    void Receiver(int type, bool kiwa = false) {
        UseReceiverType(*k, type);
        k->config.type = type;
        k->config.kiwa = kiwa;
    }

    void Keys(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) host->Key(c);
    }
    void WriteSummary(const std::vector<std::string>& lines, const std::string& folder = {}) {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        test::WriteFileBytes((folder.empty() ? dir.path() : folder) + "/SUMMARY.CMD", text);
    }
    std::string Printed() const { return test::ReadFileBytes(dir.File("LPT1.PRN")); }
    bool PrinterUsed() const { return std::filesystem::exists(dir.File("LPT1.PRN")); }

    // An absolute screen row without its trailing blanks.
    std::string Row(int row) const {
        std::string s = host->screen.RowText(row);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    test::TempDir dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
};

// A SUMMARY.CMD line: code, text in columns 2-71, a blank column 72, tags from 73.
inline std::string HelpFileLine(char code, const std::string& text, const std::string& tags) {
    std::string line(1, code);
    line += text;
    if (!tags.empty()) {
        line.resize(72, ' ');
        line += tags;
    }
    return line;
}

}  // namespace kav
