#include "platform/font8x8.h"

namespace kav {

uint8_t Cp437FromUnicode(uint32_t u) {
    if (u >= 32 && u < 127) return static_cast<uint8_t>(u);
    if (u == 0) return 0;
    // Typed characters outside ASCII are rare enough that a walk over the table does.
    for (int c = 1; c < 256; ++c)
        if (kCp437Unicode[c] == u) return static_cast<uint8_t>(c);
    return 0;
}

}  // namespace kav
