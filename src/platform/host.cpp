#include "platform/host.h"

namespace kav {

uint8_t Host::ReadKey() {
    while (!KeyWaiting()) WaitEvent(1000);
    return NextKey();
}

}  // namespace kav
