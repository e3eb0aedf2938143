// The rig options and RIG.CFG: which rig, on which port, at which speed.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "receiver/hamlib_driver.h"

namespace kav {

namespace {

constexpr const char* kFileName = "RIG.CFG";
// Longest RIG.CFG accepted, in bytes; ChooseRig reads one byte past it to tell a file that just
// fits from one that is too long.
constexpr size_t kMaxFileBytes = 4096;

// An empty dir gives the bare name, relative to the working directory; joining it with "/" would
// point at the root.
std::string PathIn(const std::string& dir, const char* name) {
    return dir.empty() ? std::string(name) : dir + "/" + name;
}

// A whole decimal number within 1..limit.
bool ParseCount(const std::string& text, long limit, int& out) {
    // Nine digits at most keep v below 1,000,000,000, so the sum cannot overflow even a 32-bit
    // long. Signs and blanks are refused too, and out changes only on success.
    if (text.empty() || text.size() > 9) return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < 1 || v > limit) return false;
    out = static_cast<int>(v);
    return true;
}

std::string Trimmed(std::string s) {
    const char* blanks = " \t\r";
    // On an all-blank string the search gives npos and this erases everything; the second search
    // then finds nothing and erases from 0, which is valid on an empty string. The "\r" among the
    // blanks lets files with CRLF line ends parse.
    s.erase(0, s.find_first_not_of(blanks));
    const size_t end = s.find_last_not_of(blanks);
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

constexpr long kMaxModel = 999999;
constexpr long kMaxSpeed = 4000000;

}  // namespace

// Works on a local copy, so out keeps its old value when any line is refused. A repeated key
// overrides the earlier one, and every false return sets *error when error is given.
bool ParseRigConfig(const std::string& text, RigSettings& out, std::string* error) {
    RigSettings s;
    bool model = false;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        auto fail = [&](const std::string& why) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (eq == std::string::npos) return fail("not key=value");
        // Splits at the first '=' only, so a value may contain more: "port = a=b" gives key "port"
        // and value "a=b".
        const std::string key = Trimmed(line.substr(0, eq)), value = Trimmed(line.substr(eq + 1));
        if (key == "model") {
            if (!ParseCount(value, kMaxModel, s.model)) return fail("model must be a Hamlib model number");
            model = true;
        } else if (key == "port") {
            if (value.size() >= 512) return fail("port is too long");
            s.port = value;
        } else if (key == "speed") {
            if (!ParseCount(value, kMaxSpeed, s.speed)) return fail("speed must be a bit rate");
        } else {
            return fail("unknown key '" + key.substr(0, 40) + "'");
        }
    }
    if (!model) {
        if (error) *error = "no model= line";
        return false;
    }
    out = s;
    return true;
}

std::string FormatRigConfig(const RigSettings& s) {
    std::string text = "# The rig KAV drives through Hamlib (kav --rig none forgets it)\n";
    text += "model=" + std::to_string(s.model) + "\n";
    // Unset fields are left out: "speed=0" would be refused on reading, as ParseCount starts at 1.
    if (!s.port.empty()) text += "port=" + s.port + "\n";
    if (s.speed > 0) text += "speed=" + std::to_string(s.speed) + "\n";
    return text;
}

// Returns -1 to carry on with start-up, 2 for a bad option or RIG.CFG, 1 when the rig cannot be
// opened. *remember may already be true on a failure while *chosen is untouched, so both count
// only after -1.
int ChooseRig(const std::string& dataDir, const RigOptions& o, std::shared_ptr<ReceiverDriver>* rig,
              bool* remember, RigSettings* chosen) {
    *remember = false;
    rig->reset();
    RigSettings s;
    if (o.rig == "none") {
        *remember = true;
        *chosen = RigSettings{};
        return -1;
    }
    // With --rig the saved file is not read at all: its port and speed do not carry over, and a
    // damaged file does not stop the start.
    if (!o.rig.empty()) {
        if (!ParseCount(o.rig, kMaxModel, s.model)) {
            std::fprintf(stderr, "kav: --rig takes a Hamlib model number (kav --list-rigs) or none\n");
            return 2;
        }
        *remember = true;
    } else {
        const std::string path = PathIn(dataDir, kFileName);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // Without a saved model there is nothing these two options could apply to.
            if (!o.port.empty() || !o.speed.empty()) {
                std::fprintf(stderr, "kav: --rig-port and --rig-speed need --rig MODEL\n");
                return 2;
            }
            return -1;   // no rig: CONFIG.DAT's receiver
        }
        // A 4096-byte file passes; one of 4097 or more fills the buffer and is refused below. A
        // shorter file ends the read early, and gcount gives its true length.
        std::string text(kMaxFileBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        std::string why;
        if (text.size() > kMaxFileBytes) why = "longer than a rig's settings can be";
        else if (text.find('\0') != std::string::npos) why = "not a text file";
        // The result can be ignored because each failure leaves a message in why.
        if (why.empty()) ParseRigConfig(text, s, &why);
        if (!why.empty()) {
            std::fprintf(stderr, "kav: %s: %s\nkav: mend it, or start with --rig MODEL or --rig none\n",
                         path.c_str(), why.c_str());
            return 2;
        }
        *remember = !o.port.empty() || !o.speed.empty();
    }
    // Applied after the file, so the command line wins: a saved speed of 9600 with --rig-speed
    // 4800 opens at 4800, and *remember is set so the caller can keep it.
    if (!o.port.empty()) s.port = o.port;
    if (!o.speed.empty() && !ParseCount(o.speed, kMaxSpeed, s.speed)) {
        std::fprintf(stderr, "kav: --rig-speed takes a bit rate such as 4800\n");
        return 2;
    }
    // ParseCount checked only the range; this covers models from the option and the file alike,
    // before a port is touched.
    if (!RigModelKnown(s.model)) {
        std::fprintf(stderr, "kav: Hamlib has no rig model %d (kav --list-rigs lists them)\n", s.model);
        return 2;
    }
    std::string error;
    *rig = OpenRig(s, &error);
    if (!*rig) {
        std::fprintf(stderr, "Com port failure\n%s\n", error.c_str());
        return 1;
    }
    *chosen = s;
    return -1;
}

bool RememberRig(const std::string& dataDir, const RigSettings& s) {
    const std::string path = PathIn(dataDir, kFileName);
    if (s.model == 0) {
        // A file that is already absent counts as forgotten, so repeating --rig none succeeds.
        if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
            std::fprintf(stderr, "kav: cannot remove %s: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
        return true;
    }
    // A new file beside the old one, then in its place: a full disk leaves the old one.
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << FormatRigConfig(s);
        // Pushes buffered text out before the test below; otherwise a full disk would show only
        // when the stream closes, unnoticed. The enclosing block closes the file before the
        // rename.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "kav: cannot write %s\n", temp.c_str());
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "kav: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace kav
