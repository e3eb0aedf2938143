// One running program: the host it runs on and the process-wide records of every
// subsystem. Passed by reference to every operation instead of globals, so each test
// starts from a fresh program.
#pragma once
#include "commands/state.h"
#include "console/state.h"
#include "graphics/state.h"
#include "journal/state.h"
#include "logdb/state.h"
#include "platform/host.h"
#include "receiver/receiver_state.h"
#include "receiver/state.h"
#include "scan/state.h"
#include "screen/state.h"
#include "shell/state.h"

namespace kav {

struct Kav {
    explicit Kav(Host& h) : host(h) {}
    Kav(const Kav&) = delete;
    Kav& operator=(const Kav&) = delete;

    Host& host;
    SystemConfig config;     // CONFIG.DAT
    ShellState shell;        // key loop, GMT clock texts, exit code
    ConsoleState console;    // colour mode, saved list cursor
    LogdbState db;           // catalogue, settings, live counts, the active log's arrays
    ReceiverState rx;        // the current receiver's settings (RECSTAT.DAT)
    ReceiverLinkState link;  // serial port, receiver type traits, readout cache
    ScreenState screen;      // list state, line cache, panels
    ScanState scan;          // scan loop and statistics state
    CommandsState cmd;       // marks, search, channels, menus, carry buffer
    JournalState journal;    // journal, import and export state
    GraphicsState gfx;       // plots, Find, history
};

}  // namespace kav
