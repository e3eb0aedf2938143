// A fresh program on the test host with its own data folder, and key helpers. Every
// key gets its own moment on the virtual clock, so keys typed "later" are not waiting
// yet when the editor throws away keys typed ahead after a message.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "console/console.h"
#include "kav.h"
#include "platform/test_host.h"

namespace kav {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kav-console-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        HostSettings s;
        s.dataDir = dir;
        host = std::make_unique<TestHost>(s);
        k = std::make_unique<Kav>(*host);
    }
    void TearDown() override {
        k.reset();
        host.reset();
        std::filesystem::remove_all(dir);
    }

    void Keys(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) host->Key(c, ++when);
    }
    void Type(const std::string& text) {
        for (char c : text) host->Key(static_cast<uint8_t>(c), ++when);
    }
    // A key that is already waiting together with the one before it.
    void TypeAhead(uint8_t c) { host->Key(c, when); }

    TextScreen& screen() { return host->screen; }
    // An absolute screen row without its trailing blanks.
    std::string Row(int row) {
        std::string s = host->screen.RowText(row);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    std::string dir;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Kav> k;
    uint64_t when = 0;
};

}  // namespace kav
