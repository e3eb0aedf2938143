// What a test needs from the machine: a tool, or a display to open windows on. Missing
// under CI (where everything must run), the test fails naming it; elsewhere it is skipped.
#pragma once
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace kav::test {

inline bool UnderCi() { return std::getenv("CI") != nullptr; }

// True when the program is on PATH.
bool ToolOnPath(const std::string& name);

// A display for the test: the one in DISPLAY, or else a virtual one of Xvfb, started
// here and ended with this object (DISPLAY points at it meanwhile). Ok() is false when
// neither is at hand; Missing() then names what is missing.
class TestDisplay {
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;
    bool Ok() const { return ok_; }
    const std::string& Missing() const { return missing_; }

private:
    bool ok_ = false;
    int pid_ = -1;
    std::string missing_;
};

}  // namespace kav::test

// Ends the test when what it needs is not there: a failure under CI, a skip elsewhere.
#define KAV_NEED(available, what)                                                   \
    do {                                                                            \
        if (!(available)) {                                                         \
            if (::kav::test::UnderCi()) FAIL() << "cannot run: missing " << (what); \
            GTEST_SKIP() << "missing " << (what);                                   \
        }                                                                           \
    } while (0)
