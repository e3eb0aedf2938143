// Program shell state: the station set-up, the key loop, the GMT clock texts.
#pragma once
#include <cstdint>
#include <string>

namespace kav {

// CONFIG.DAT in memory. The printer sequences are kept in full here; printing uses only
// their first 8 characters.
struct SystemConfig {
    int port = 0;          // 0 demo, 1 COM1, 2 COM2
    int type = 535;        // 525 or 535
    bool kiwa = false;     // KIWA MAP unit fitted (NRD-525)
    int gmtOffset = 0;     // GMT hour minus PC hour, as the dialog measured it
    std::string compressedSeq;
    std::string normalSeq;
    int port2 = 0;
    int type2 = 535;
};

struct ShellState {
    uint8_t currentKey = 0;
    uint8_t lastKey = 0;
    bool quit = false;
    int exitCode = 0;
    bool loaded = false;          // start-up finished: shut-down may save
    std::string fatalMessage;     // shown on the restored terminal after a fatal stop
    // Whole hours added to the system's UTC for a machine whose clock is wrong (CLOCK.CFG).
    int gmtCorrection = 0;
    // GMT clock texts, refreshed by GmtClock.
    std::string month = "01", day = "01", year = "00", time = "000000";
    int32_t rememberedSecond = -1;
    std::string shownTime;        // the time text last painted on the bottom line
};

}  // namespace kav
