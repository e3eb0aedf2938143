#include "platform/host.h"

#include "shell/keys.h"

namespace kav {

namespace {
// Prompts leave at the first key::Stop and menus at the next few; this many without
// getting back to the main loop means a loop that ignores it.
constexpr int kStopReadsBeforeUnwind = 64;
}  // namespace

GfxWindow& Host::Graphics() {
    if (!headless_) headless_ = std::make_unique<HeadlessWindow>();
    return *headless_;
}

bool Host::StopRequested() {
    if (!stop_ && StopSignalled()) stop_ = true;
    return stop_;
}

bool Host::KeyWaiting() {
    const bool typed = TypedKeyWaiting();   // may be what raises the stop
    return StopRequested() || typed;
}

uint8_t Host::NextKey() {
    if (!StopRequested()) return NextTypedKey();
    if (!shuttingDown_ && ++stopReads_ > kStopReadsBeforeUnwind) {
        unwound_ = true;
        throw StopUnwind{};
    }
    return key::Stop;
}

void Host::WaitForKey() {
    KeysOnly keys(*this);
    while (!KeyWaiting()) WaitEvent(1000);
}

uint8_t Host::ReadKey() {
    if (!StopRequested()) WaitForKey();
    return NextKey();
}

}  // namespace kav
