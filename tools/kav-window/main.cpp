// kav-window: the graphics window of KAV in a process of its own (started by KAV, not by
// hand): kav-window SOCKET-FD PICTURE-FD WIDTH HEIGHT.
#include <cstdlib>

#include "platform/gfx_window.h"

int main(int argc, char** argv) {
#ifdef KAV_HAVE_SDL2
    if (argc != 5) return 2;
    return kav::RunWindowProcess(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                                 std::atoi(argv[4]));
#else
    (void)argc;
    (void)argv;
    return 2;
#endif
}
