// kav: the station log and receiver controller. Parses the command line, builds the
// host, runs the program, and restores the terminal before anything is printed.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "kav.h"
#include "platform/data_folder.h"
#include "platform/gfx_terminal.h"
#include "platform/real_host.h"
#include "receiver/hamlib_driver.h"
#include "shell/config.h"
#include "shell/shell.h"

namespace {

// The release the screens, KAV.DOC and the manual page speak of.
const char* const kRelease = "5.9";

const char* kUsage =
    "Usage: kav [OPTION]...\n"
    "Station log and receiver controller for JRC NRD-525 and NRD-535 receivers, and\n"
    "for any radio Hamlib drives.\n"
    "\n"
    "  --dir DIR         the data folder, made when it does not exist (default: the\n"
    "                    current directory)\n"
    "  --com1 DEVICE     serial device used as COM1 (default /dev/ttyS0)\n"
    "  --com2 DEVICE     serial device used as COM2 (default /dev/ttyS1)\n"
    "  --printer DEST    where printed output goes: a file (appended to), or |COMMAND\n"
    "                    to pipe it to a command such as |lp (default: LPT1.PRN in the\n"
    "                    data folder)\n"
    "  --graphics MODE   auto, sdl, terminal or none (default auto: a window, or the\n"
    "                    terminal itself when there is no window system)\n"
    "  --terminal-graphics FORM\n"
    "                    the pictures in the terminal as sixel, kitty or symbols\n"
    "                    (default: as the terminal tells)\n"
    "  --rig MODEL       drive the radio through Hamlib, MODEL as kav --list-rigs lists\n"
    "                    them (2: a rigctld on the network); remembered in RIG.CFG of\n"
    "                    the data folder; --rig none goes back to CONFIG.DAT's receiver\n"
    "  --rig-port PORT   the rig's serial device, or HOST:PORT of a rigctld\n"
    "                    (default localhost:4532 for model 2)\n"
    "  --rig-speed N     the rig's serial bit rate (default: the model's own)\n"
    "  --list-rigs       list Hamlib's rig models and exit\n"
    "  --demo-setup      write a demo configuration (no receiver, NRD-535, colour) into\n"
    "                    the data folder when it has none, then exit\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 normal end, 1 \"Com port failure\" or no terminal, 2 a wrong option\n"
    "or a data folder that cannot be made or written in. KAV_DATA_DIR names a folder\n"
    "with the shipped files (help, templates, bands, sample log).\n"
    "Without a configuration KAV asks the set-up questions on its first start.\n"
    "See KAV.DOC and kav(1) for the manual; kav-rxsim simulates a receiver.\n";

bool WantsValue(const std::string& opt) {
    return opt == "--dir" || opt == "--com1" || opt == "--com2" || opt == "--printer" ||
           opt == "--graphics" || opt == "--terminal-graphics" || opt == "--rig" ||
           opt == "--rig-port" || opt == "--rig-speed";
}

// The demo set-up a ready data folder starts from: no receiver, an NRD-535, colour, and
// the offset between this machine's local time and GMT.
int DemoSetup(kav::Host& host) {
    if (!host.files.Exists("CONFIG.DAT")) {
        std::time_t now = std::time(nullptr);
        std::tm local{}, gmt{};
        localtime_r(&now, &local);
        gmtime_r(&now, &gmt);
        kav::SystemConfig c;
        c.port = 0;
        c.type = 535;
        c.gmtOffset = gmt.tm_hour - local.tm_hour;
        c.compressedSeq = std::string("\x1b\x67", 2);
        c.normalSeq = std::string("\x1b\x50", 2);
        c.port2 = 0;
        c.type2 = 535;
        auto bytes = kav::EncodeConfig(c);
        if (int code = host.files.Replace("CONFIG.DAT", bytes.data(), bytes.size())) {
            std::fprintf(stderr, "kav: cannot write %s (error %d)\n",
                         host.files.PathOf("CONFIG.DAT").c_str(), code);
            return 1;
        }
    }
    if (!host.files.Exists("@MONITOR.DAT")) {
        if (int code = host.files.WriteText("@MONITOR.DAT", "C")) {
            std::fprintf(stderr, "kav: cannot write %s (error %d)\n",
                         host.files.PathOf("@MONITOR.DAT").c_str(), code);
            return 1;
        }
    }
    return 0;
}

// A host with files only, for the options that never draw a screen.
class FileOnlyHost : public kav::Host {
public:
    using Host::Host;
    void Present() override {}
    kav::DateTime Now() override { return {}; }
    uint64_t Millis() override { return 0; }
    void Delay(int) override {}
    void WaitEvent(int) override {}
    std::unique_ptr<kav::SerialPort> OpenSerial(int, const kav::LineSettings&,
                                                std::string*) override { return nullptr; }
    int Random(int) override { return 0; }

protected:
    bool TypedKeyWaiting() override { return false; }
    uint8_t NextTypedKey() override { return 27; }
};

}  // namespace

// The closing text as shut-down left it on the screen (from row 8 to the last row with
// text), one line each, without trailing blanks.
static std::string ClosingLines(const kav::TextScreen& screen) {
    std::vector<std::string> lines;
    for (int r = 8; r <= kav::kScreenRows; ++r) {
        std::string line = screen.RowText(r);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

int main(int argc, char** argv) {
    kav::HostSettings settings;
    bool demoSetup = false;
    kav::RigOptions rigOptions;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        auto eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
        } else if (WantsValue(a)) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kav: %s needs a value\nTry 'kav --help'.\n", a.c_str());
                return 2;
            }
            value = argv[++i];
        }
        if (a == "--help" || a == "-h") { std::fputs(kUsage, stdout); return 0; }
        if (a == "--version") { std::printf("kav %s (build %s)\n", kRelease, KAV_VERSION); return 0; }
        if (a == "--demo-setup") { demoSetup = true; continue; }
        if (a == "--list-rigs") { kav::ListRigs(stdout); return 0; }
        if (a == "--dir") settings.dataDir = value;
        else if (a == "--com1") settings.com1 = value;
        else if (a == "--com2") settings.com2 = value;
        else if (a == "--printer") settings.printer = value;
        else if (a == "--rig") rigOptions.rig = value;
        else if (a == "--rig-port") rigOptions.port = value;
        else if (a == "--rig-speed") rigOptions.speed = value;
        else if (a == "--graphics") {
            if (value != "auto" && value != "sdl" && value != "terminal" && value != "none") {
                std::fprintf(stderr, "kav: --graphics takes auto, sdl, terminal or none\n");
                return 2;
            }
            settings.graphics = value;
        } else if (a == "--terminal-graphics") {
            kav::TermForm form;
            if (!kav::ParseTermForm(value, &form)) {
                std::fprintf(stderr, "kav: --terminal-graphics takes sixel, kitty or symbols\n");
                return 2;
            }
            settings.terminalGraphics = value;
        } else {
            std::fprintf(stderr, "kav: unknown option '%s'\nTry 'kav --help'.\n", a.c_str());
            return 2;
        }
    }
    // The rig first: one that cannot be opened ends the program before the data folder
    // is touched.
    std::shared_ptr<kav::ReceiverDriver> rig;
    kav::RigSettings rigChosen;
    bool rememberRig = false;
    if (!demoSetup || rigOptions.rig == "none") {
        const int rigCode = kav::ChooseRig(settings.dataDir, rigOptions, &rig, &rememberRig, &rigChosen);
        if (rigCode >= 0) return rigCode;
    }
    // Everything typed from here on is saved in the data folder: a folder that cannot
    // hold it ends the program before any screen asks for anything.
    bool created = false;
    std::string folderError;
    if (!kav::PrepareDataFolder(settings.dataDir, &created, &folderError)) {
        std::fprintf(stderr, "kav: %s\n", folderError.c_str());
        return 2;
    }
    if (created) std::fprintf(stderr, "kav: created the data folder %s\n", settings.dataDir.c_str());
    std::string shippedWarning;
    settings.shareDirs = kav::ShippedFileFolders(&shippedWarning);
    if (!shippedWarning.empty()) std::fprintf(stderr, "kav: %s\n", shippedWarning.c_str());

    if (rememberRig) kav::RememberRig(settings.dataDir, rigChosen);
    if (demoSetup) {
        FileOnlyHost host(settings);
        return DemoSetup(host);
    }

    std::string error;
    auto host = kav::MakeRealHost(settings, &error);
    if (!host) {
        std::fprintf(stderr, "kav: %s\n", error.c_str());
        return 1;
    }
    int code;
    std::string fatal;
    std::string goodbye;
    {
        kav::Kav k(*host);
        k.link.rig = rig;
        code = kav::RunProgram(k);
        fatal = k.shell.fatalMessage;
        // The terminal gets its own screen back on the way out, which takes the closing
        // text with it; it is repeated below the shell prompt's lines.
        if (fatal.empty() && k.shell.loaded) goodbye = ClosingLines(host->screen);
    }
    host.reset();   // the terminal is itself again from here on
    if (!fatal.empty()) std::fprintf(stderr, "%s\n", fatal.c_str());
    if (!goodbye.empty()) std::fputs(goodbye.c_str(), stdout);
    return code;
}
