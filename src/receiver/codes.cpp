// The two receiver models as data, the digits the receivers use for the program's codes,
// the status texts, and the command texts that need formatting.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "receiver/receiver.h"

namespace kav {

namespace {

constexpr ReceiverTraits kNrd525{
    525, "NRD-525", 1200, "", 10, 150, 6,
    /*oneCommandChannel*/ false, /*bwcPbs*/ false, /*noiseBlanker*/ false,
    /*receiverSettings*/ false, /*sMeter*/ false, /*idlePoll*/ false, /*lineReports*/ false,
    /*columns*/ 9, 19, 32, 46,
    /*channelReadout*/ true, /*kiwaUnit*/ true, /*narrowProbe*/ true, /*graphics*/ false,
    /*channelWrite*/ true, /*channelRead*/ false, /*clearChannels*/ false, /*autoSweep*/ false,
    /*agc*/ true, /*attenuator*/ true, /*squelch*/ true};

constexpr ReceiverTraits kNrd535{
    535, "NRD-535D", 4800, "\r", 1, 0, 8,
    /*oneCommandChannel*/ true, /*bwcPbs*/ true, /*noiseBlanker*/ true,
    /*receiverSettings*/ true, /*sMeter*/ true, /*idlePoll*/ true, /*lineReports*/ true,
    /*columns*/ 8, 18, 29, 40,
    /*channelReadout*/ false, /*kiwaUnit*/ false, /*narrowProbe*/ false, /*graphics*/ true,
    /*channelWrite*/ true, /*channelRead*/ true, /*clearChannels*/ true, /*autoSweep*/ true,
    /*agc*/ true, /*attenuator*/ true, /*squelch*/ true};

// Program code -> receiver digit, and the status form painted on row 3.
constexpr char kBandwidthDigits[] = {'2', '1', '0', '3'};
constexpr char kAgcDigits[] = {'2', '1', '0'};
constexpr const char* kModeStatus[] = {"RTTY ", "CW   ", "USB  ", "LSB  ", "AM   ",
                                       "FM   ", "FAX  ", "ECSSu", "ECSSl"};
constexpr const char* kBandwidthStatus[] = {"NARR ", "INTER", "WIDE ", "AUX  "};
constexpr const char* kAgcStatus[] = {"OFF ", "FAST", "SLOW"};

std::string ZeroPadded(long value, size_t width) {
    std::string s = std::to_string(value);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

std::string Signed4(int hz) {
    return std::string(hz < 0 ? "-" : "+") + ZeroPadded(std::labs(hz), 4);
}

// The frequency with two decimals ("9580.00"). Anything below 0 or from 100000 kHz on
// would not fit the receivers' 8 digits and would come out as a malformed command, so the
// text is kept inside the range the digits can carry.
std::string TwoDecimals(double khz) {
    if (!(khz > 0.0)) khz = 0.0;
    if (khz > 99999.99) khz = 99999.99;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", khz);
    return buf;
}

}  // namespace

const ReceiverTraits& TraitsFor(int type) { return type == 525 ? kNrd525 : kNrd535; }

// A code outside the tables can only come from a damaged record; the receiver gets its
// ordinary setting (AM, WIDE, FAST) rather than a character it does not know.
char ModeDigit(int mode) { return mode >= 0 && mode <= 8 ? static_cast<char>('0' + mode) : '4'; }
char BandwidthDigit(int bw) { return bw >= 0 && bw <= 3 ? kBandwidthDigits[bw] : '0'; }
char AgcDigit(int agc) { return agc >= 0 && agc <= 2 ? kAgcDigits[agc] : '1'; }

int DecodeMode(char c) { return c >= '0' && c <= '8' ? c - '0' : -1; }
int DecodeBandwidth(char c) {
    for (int code = 0; code < 4; ++code)
        if (kBandwidthDigits[code] == c) return code;
    return -1;
}
int DecodeAgc(char c) {
    for (int code = 0; code < 3; ++code)
        if (kAgcDigits[code] == c) return code;
    return -1;
}
int DecodeAttenuator(char c) { return c == '0' ? 0 : c == '1' ? 1 : -1; }

const char* ModeStatusText(int mode) { return mode >= 0 && mode <= 8 ? kModeStatus[mode] : "----"; }
const char* BandwidthStatusText(int bw) { return bw >= 0 && bw <= 3 ? kBandwidthStatus[bw] : "-----"; }
const char* AgcStatusText(int agc) { return agc >= 0 && agc <= 2 ? kAgcStatus[agc] : "----"; }

std::string FrequencyCommand(const ReceiverTraits& t, double khz) {
    // "009580.00" without its point holds the frequency in 10 Hz; the NRD-535 counts Hz,
    // so it drops the leading zero and takes one more digit.
    std::string s = TwoDecimals(khz);
    if (s.size() < 9) s.insert(0, 9 - s.size(), '0');
    s.erase(6, 1);
    if (t.hzPerUnit == 1) s = s.substr(1) + "0";
    return "F" + s;
}

std::string ChannelCommand(int channel, int attenuator, int bw, int mode, double khz, int agc) {
    std::string f = TwoDecimals(khz);
    if (f.size() < 8) f.insert(0, 8 - f.size(), '0');
    f.erase(5, 1);
    f += "0";
    std::string s = "S" + ZeroPadded(channel, 3);
    if (attenuator == 0 || attenuator == 1) s += static_cast<char>('0' + attenuator);
    s += BandwidthDigit(bw);
    s += ModeDigit(mode);
    s += f;
    s += AgcDigit(agc);
    return s;
}

std::string PbsCommand(int hz) { return "P" + Signed4(hz); }
std::string BwcCommand(int hz) { return "W" + ZeroPadded(hz, 4); }
std::string BfoOffsetCommand(int hz) { return "U2" + Signed4(hz); }

}  // namespace kav
