// The host the tests run the program on: keys from a script (optionally due at a given
// virtual time), a virtual clock whose delays return at once and advance time, serial
// ports made by a factory (the in-process receiver simulator), and the screen model.
#pragma once
#include <deque>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host.h"

namespace kav {

// Thrown when the program waits for a key and the script has none left: the test has
// seen what it wanted and the run ends there.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class TestHost : public Host {
public:
    explicit TestHost(HostSettings s = {}, DateTime start = {2026, 12, 22, 12, 0, 0, 0});

    // Key script. Text is typed character by character; Key() adds one key code.
    void Type(const std::string& text, uint64_t atMs = 0);
    void Key(uint8_t code, uint64_t atMs = 0);
    // A stop request (SIGTERM, a hang-up) at this place of the script: raised afterMs of
    // virtual time after the key before it was taken, when the program next looks for a
    // key (or waits).
    void StopAfter(uint64_t afterMs = 0);
    size_t KeysLeft() const { return keys_.size(); }
    // The virtual time at which the scripted stop was raised, and what the test wants
    // done then (a look at the screen).
    uint64_t stopRaisedAtMs = 0;
    std::function<void()> onStop;
    void Present() override { ++presents; }
    DateTime Now() override;
    DateTime UtcNow() override;
    uint64_t Millis() override { return nowMs_; }
    // As the real host's: the watched line drains (on the virtual clock) before a pause.
    void Delay(int ms) override;
    // Every pause asked for, when it began (after the drain) and how long, while a test
    // wants them.
    struct DelayCall { uint64_t atMs; int ms; };
    std::vector<DelayCall> delays;
    bool logDelays = false;
    void WaitEvent(int timeoutMs) override;
    std::unique_ptr<SerialPort> OpenSerial(int port, const LineSettings& line,
                                           std::string* error) override;
    int Random(int n) override;
    // The graphics window is headless; a test pushes keys into it as if typed there
    // (window.PushKey), kWindowClosedKey among them. They come before the script's keys.
    GfxWindow& Graphics() override { return window; }
    HeadlessWindow window;

    bool stopRequested = false;   // a test sets it to play SIGTERM at once

    void SetTime(DateTime t);      // moves the virtual clock to local time t
    void SetUtcTime(DateTime t);   // moves it to UTC t
    // The zone local time is kept in (a TZ name such as "Europe/Berlin"); empty: UTC.
    // Set it before the time.
    std::string timeZone;
    void Advance(uint64_t ms) { nowMs_ += ms; }

    // Makes the port for COM1/COM2; null means the port cannot be opened.
    std::function<std::unique_ptr<SerialPort>(int port, const LineSettings&)> serialFactory;
    int presents = 0;
    int maxIdleWaits = 100000;   // guards a test against a program that never asks for keys

protected:
    bool TypedKeyWaiting() override;
    uint8_t NextTypedKey() override;
    void WaitForKey() override;
    bool StopSignalled() override { return stopRequested; }

private:
    struct ScriptKey {
        uint8_t code;
        uint64_t at;
        bool stop = false;
        int64_t afterMs = -1;   // a stop's time, counted once the key before it is taken
    };
    bool WindowKeyWaiting();
    void RaiseDueStop();
    void PopKey();

    std::deque<ScriptKey> keys_;
    std::deque<uint8_t> windowKeys_;
    int64_t epochSec_ = 0;      // UTC of nowMs_ = 0, as seconds since 1970
    uint64_t nowMs_ = 0;
    std::mt19937 rng_{12345};
    int idleWaits_ = 0;
};

// Civil date <-> days since 1970-01-01 (proleptic Gregorian), used by the virtual clock.
int64_t DaysFromCivil(int y, int m, int d);
void CivilFromDays(int64_t z, int& y, int& m, int& d);

}  // namespace kav
