/*
 * Runs the program against a simulated clock, so a wait costs no real time: the clock is a base in
 * seconds plus a millisecond counter that delays, event waits and key reads move forward. Scripted
 * keys and stops share one queue, of which only the front entry is ever looked at; keys from an
 * open window are taken ahead of it. A read or wait that finds the script used up ends in
 * ScriptExhausted instead of hanging. Calendar time is worked out from the same counter, through
 * the C library when a time zone is set.
 */
#include "platform/test_host.h"

#include <cstdlib>
#include <ctime>

namespace kav {

// Counts days from 1970-01-01 in years that begin in March, so the leap day falls at the year's
// end. For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
// 135080 - 719468 gives 0.
int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

TestHost::TestHost(HostSettings s, DateTime start) : Host(std::move(s)) { SetTime(start); }

namespace {

int64_t CivilSeconds(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime FromCivilSeconds(int64_t total, int millisecond) {
    DateTime t;
    int64_t days = total / 86400;
    int64_t rem = total % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 becomes day -1 with
    // 86399 seconds left, 1969-12-31 23:59:59.
    if (rem < 0) { rem += 86400; --days; }
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    t.millisecond = millisecond;
    return t;
}

// The C library's zone rules for one conversion: TZ set for as long as this lives.
class ZoneScope {
public:
    explicit ZoneScope(const std::string& zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // Copied because the setenv below may invalidate the pointer getenv returned.
        if (had_) old_ = old;
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
    }
    ~ZoneScope() {
        if (had_) ::setenv("TZ", old_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

}  // namespace

void TestHost::SetTime(DateTime t) {
    if (timeZone.empty()) {
        epochSec_ = CivilSeconds(t);
    } else {
        ZoneScope zone(timeZone);
        std::tm tm{};
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day;
        tm.tm_hour = t.hour;
        tm.tm_min = t.minute;
        tm.tm_sec = t.second;
        // Lets mktime decide whether daylight saving time applies on that date.
        tm.tm_isdst = -1;
        epochSec_ = static_cast<int64_t>(std::mktime(&tm));
    }
    nowMs_ = static_cast<uint64_t>(t.millisecond);
    // keep scripted key times meaningful: they are relative to the new zero
}

void TestHost::SetUtcTime(DateTime t) {
    epochSec_ = CivilSeconds(t);
    nowMs_ = static_cast<uint64_t>(t.millisecond);
}

DateTime TestHost::UtcNow() {
    // The counter starts at the set time's milliseconds, so they carry properly: a start at .999
    // plus 1 ms gives the next second.
    return FromCivilSeconds(epochSec_ + static_cast<int64_t>(nowMs_ / 1000), static_cast<int>(nowMs_ % 1000));
}

DateTime TestHost::Now() {
    if (timeZone.empty()) return UtcNow();
    ZoneScope zone(timeZone);
    const std::time_t secs = static_cast<std::time_t>(epochSec_ + static_cast<int64_t>(nowMs_ / 1000));
    std::tm tm{};
    localtime_r(&secs, &tm);
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = static_cast<int>(nowMs_ % 1000);
    return t;
}

void TestHost::Type(const std::string& text, uint64_t atMs) {
    for (char c : text) keys_.push_back({static_cast<uint8_t>(c), atMs});
}

void TestHost::Key(uint8_t code, uint64_t atMs) { keys_.push_back({code, atMs}); }

void TestHost::Delay(int ms) {
    if (ms <= 0) return;
    if (SerialPort* port = Watched()) port->Drain();
    if (logDelays) delays.push_back({nowMs_, ms});
    nowMs_ += static_cast<uint64_t>(ms);
}

// The delay counts from the moment the entry before it is consumed. With a key taken at 500 and
// afterMs 200, PopKey sets the stop to 700; with nothing queued ahead it counts from now. An
// afterMs of -1 marks a time already fixed.
void TestHost::StopAfter(uint64_t afterMs) {
    keys_.push_back({0, 0, true, static_cast<int64_t>(afterMs)});
    if (keys_.size() == 1) {
        keys_.front().at = nowMs_ + afterMs;
        keys_.front().afterMs = -1;
    }
}

void TestHost::PopKey() {
    keys_.pop_front();
    if (!keys_.empty() && keys_.front().afterMs >= 0) {
        keys_.front().at = nowMs_ + static_cast<uint64_t>(keys_.front().afterMs);
        keys_.front().afterMs = -1;
    }
}

void TestHost::RaiseDueStop() {
    if (keys_.empty() || !keys_.front().stop || keys_.front().at > nowMs_) return;
    // Removed before the callbacks run, so a call back into the key methods cannot raise the same
    // stop twice.
    PopKey();
    stopRaisedAtMs = nowMs_;
    RequestStop();
    if (onStop) onStop();
}

bool TestHost::WindowKeyWaiting() {
    uint8_t c;
    while (window.IsOpen() && window.PollKey(&c)) windowKeys_.push_back(c);
    return !windowKeys_.empty();
}

bool TestHost::TypedKeyWaiting() {
    // A stop that is due goes first, and once one is requested no key is reported.
    RaiseDueStop();
    if (StopRequested()) return false;
    return WindowKeyWaiting() ||
           (!keys_.empty() && !keys_.front().stop && keys_.front().at <= nowMs_);
}

uint8_t TestHost::NextTypedKey() {
    if (WindowKeyWaiting()) {
        uint8_t c = windowKeys_.front();
        windowKeys_.pop_front();
        idleWaits_ = 0;
        return c;
    }
    if (keys_.empty()) throw ScriptExhausted();
    if (keys_.front().at > nowMs_) nowMs_ = keys_.front().at;
    if (keys_.front().stop) {
        RaiseDueStop();
        // A stop carries no key, so the read starts over through NextKey.
        return NextKey();
    }
    uint8_t c = keys_.front().code;
    PopKey();
    idleWaits_ = 0;
    return c;
}

void TestHost::WaitForKey() {
    if (keys_.empty() && !WindowKeyWaiting()) throw ScriptExhausted();
    // A key due later: the clock runs on to it.
    if (!KeyWaiting() && !keys_.empty() && keys_.front().at > nowMs_) nowMs_ = keys_.front().at;
    RaiseDueStop();
}

void TestHost::WaitEvent(int timeoutMs) {
    if (window.IsOpen()) window.Present();
    if (KeyWaiting()) return;
    if (Watched() && Watched()->ByteWaiting()) return;
    // Only waits with an empty script count, and a key read resets the count: with maxIdleWaits 3
    // the fourth idle wait throws.
    if (keys_.empty() && ++idleWaits_ > maxIdleWaits) throw ScriptExhausted();
    uint64_t until = nowMs_ + static_cast<uint64_t>(timeoutMs > 0 ? timeoutMs : 0);
    // The wait ends early at the next entry: at 1000 with timeout 50 and a key at 1020, the clock
    // stops at 1020. An entry already past leaves the clock alone.
    if (!keys_.empty() && keys_.front().at < until) until = keys_.front().at;
    if (until > nowMs_) nowMs_ = until;
}

std::unique_ptr<SerialPort> TestHost::OpenSerial(int port, const LineSettings& line,
                                                 std::string* error) {
    std::unique_ptr<SerialPort> p;
    if (serialFactory) p = serialFactory(port, line);
    if (!p && error) *error = (port == 2 ? settings.com2 : settings.com1) + ": No such file or directory";
    return p;
}

int TestHost::Random(int n) {
    // Returns without drawing a number, so the random sequence does not advance.
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

}  // namespace kav
