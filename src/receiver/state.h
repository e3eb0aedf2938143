// Process-wide state of this subsystem, one member of the program context.
#pragma once

namespace kav {

struct ReceiverLinkState {};

}  // namespace kav
