// The services the program needs from the machine it runs on. Two hosts exist: the real
// one (terminal, wall clock, serial devices, graphics window) and the test host (scripted
// keys, a virtual clock, an in-process receiver, a headless framebuffer). Nothing above
// platform/ talks to the OS except through a Host.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/framebuffer.h"
#include "platform/gfx_window.h"
#include "platform/serial.h"
#include "platform/textscreen.h"

namespace kav {

// Thrown by a key read when the program goes on reading past a stop request: some loop
// does not take key::Stop as its way out. Caught by RunProgram, which then shuts down.
struct StopUnwind {};

struct DateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Where the listener's printer output goes: a file (appended to) or a command.
struct HostSettings {
    std::string dataDir = ".";
    std::string com1 = "/dev/ttyS0";
    std::string com2 = "/dev/ttyS1";
    std::string printer;          // empty: LPT1.PRN in the data folder; "|cmd" pipes
    std::string graphics = "auto";  // auto, sdl, terminal, none
    std::string terminalGraphics;   // sixel, kitty, symbols; empty: as the terminal tells
    // Folders holding the shipped text files, for a data folder without its own copy.
    std::vector<std::string> shareDirs;
};

class Host {
public:
    explicit Host(HostSettings s) : settings(std::move(s)), files(settings.dataDir) {}
    virtual ~Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HostSettings settings;
    TextScreen screen;
    Files files;

    // Keys: one-byte key codes, extended keys already mapped through the key table.
    // Once a stop has been requested (a termination signal, the terminal gone) a key is
    // always waiting and every read gives key::Stop: that is how a stop reaches whatever
    // prompt, menu or loop holds the program. The console toolkit's prompts take it as
    // their way out; a loop that keeps reading past it is unwound (StopUnwind) to the
    // main loop, which shuts down as Q does.
    bool KeyWaiting();
    uint8_t ReadKey();    // waits; shows the screen first
    uint8_t NextKey();    // the waiting key (only after KeyWaiting)
    // Drops the keys typed ahead; a stop request stays.
    void FlushKeys() { while (!StopRequested() && TypedKeyWaiting()) NextTypedKey(); }

    // The program has been asked to end (SIGTERM, SIGHUP, SIGINT, the terminal closed).
    bool StopRequested();
    void RequestStop() { stop_ = true; }
    // Shut-down has begun: the stop has been taken, delays last their full time again
    // (the receiver needs its pauses) and reading on is no fault.
    void BeginShutDown() { shuttingDown_ = true; }
    bool ShuttingDown() const { return shuttingDown_; }
    // A loop read on past the stop and was unwound (a fault of that loop; for the tests).
    bool StopUnwound() const { return unwound_; }

    // Draws what changed in the screen model.
    virtual void Present() = 0;

    // Local PC time, a monotonic millisecond count and delays.
    virtual DateTime Now() = 0;
    // The system's UTC. A host that knows no time zone has its PC clock on UTC.
    virtual DateTime UtcNow() { return Now(); }
    virtual uint64_t Millis() = 0;
    virtual void Delay(int ms) = 0;

    // Waits until a key or a serial byte is waiting or timeoutMs has passed. Shows the
    // screen before waiting. Never spins.
    virtual void WaitEvent(int timeoutMs) = 0;

    // Opens COM port 1 or 2 with the given line settings; on failure returns null and
    // puts the device and the system's reason into *error.
    virtual std::unique_ptr<SerialPort> OpenSerial(int port, const LineSettings& line,
                                                   std::string* error) = 0;
    // The port whose received bytes WaitEvent watches (null: none).
    void WatchSerial(SerialPort* p) { watched_ = p; }
    SerialPort* Watched() const { return watched_; }

    // Uniform pseudo-random integer 0 .. n-1 (demo S-meter).
    virtual int Random(int n) = 0;

    // The graphics screen: the plots draw into framebuffer, and Graphics() is the window
    // that shows it while they are up (Open on entering graphics, Close on going back to
    // text mode). While it is open, KeyWaiting, ReadKey, NextKey, WaitEvent and Delay
    // also serve the window: its keys come with the terminal's, and it is kept drawn.
    // This base gives a headless window (nothing shown).
    Framebuffer framebuffer;
    virtual GfxWindow& Graphics();

    // While one lives, the waits of the host do not wake for received bytes: a screen that
    // does not read the receiver would otherwise find every wait ended at once by a
    // byte that stays unread, and spin.
    class KeysOnly {
    public:
        explicit KeysOnly(Host& h) : h_(h), port_(h.watched_) { h_.watched_ = nullptr; }
        ~KeysOnly() { h_.watched_ = port_; }
        KeysOnly(const KeysOnly&) = delete;
        KeysOnly& operator=(const KeysOnly&) = delete;

    private:
        Host& h_;
        SerialPort* port_;
    };

protected:
    // The keys typed at this host (terminal, window, script).
    virtual bool TypedKeyWaiting() = 0;
    virtual uint8_t NextTypedKey() = 0;
    // Waits until a key is waiting; the default waits in WaitEvent.
    virtual void WaitForKey();
    // The machine's own ways of asking for a stop (signals, the terminal closing).
    virtual bool StopSignalled() { return false; }

private:
    SerialPort* watched_ = nullptr;
    bool stop_ = false;
    bool shuttingDown_ = false;
    bool unwound_ = false;
    int stopReads_ = 0;   // key::Stop handed out before shut-down
    std::unique_ptr<GfxWindow> headless_;
};

}  // namespace kav
