// The current receiver's settings (also the record of RECSTAT.DAT).
#pragma once
#include <cstdint>

namespace kav {

struct ReceiverState {
    uint8_t channel = 0;
    double frequency = 10000.0;   // kHz
    uint8_t mode = 4;             // AM
    uint8_t bandwidth = 0;        // NARR
    uint8_t agc = 1;              // FAST
    uint8_t attenuator = 0;
    uint8_t noiseBlanker = 0;
    int16_t bwc = 5500;
    int16_t pbs = 0;
    int16_t sMeter = 0;
};

}  // namespace kav
