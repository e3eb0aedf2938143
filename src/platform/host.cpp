#include "platform/host.h"

namespace kav {

GfxWindow& Host::Graphics() {
    if (!headless_) headless_ = std::make_unique<HeadlessWindow>();
    return *headless_;
}

uint8_t Host::ReadKey() {
    {
        KeysOnly keys(*this);
        while (!KeyWaiting()) WaitEvent(1000);
    }
    return NextKey();
}

}  // namespace kav
