/*
 * Looks on the machine for what a test needs: an executable on PATH, or a display. A display
 * already named in DISPLAY is used as it is; otherwise Xvfb is started as a child process, and its
 * display number comes back through a pipe and is put in DISPLAY until the object goes.
 */
#include "support/needs.h"

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kav::test {

bool ToolOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty part is skipped, not taken as the current folder: "/a::/b" tries only /a and
        // /b.
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

TestDisplay::TestDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        ok_ = true;
        return;
    }
    if (!ToolOnPath("Xvfb")) {
        missing_ = "a display (DISPLAY is not set) and Xvfb to make one";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        missing_ = "a pipe for Xvfb";
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    pid_ = pid;
    // Xvfb writes its display number once it takes connections.
    std::string number;
    struct pollfd p = {fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0) {
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number.push_back(c);
    }
    ::close(fds[0]);
    // Nothing arrives after a failed fork or exec, which ends the pipe, or after ten silent
    // seconds; pid_ is already set, so a started child is still ended.
    if (number.empty()) {
        missing_ = "a display: Xvfb did not start";
        return;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ok_ = true;
}

TestDisplay::~TestDisplay() {
    // A display that was there before leaves pid_ at -1, so its DISPLAY stays set.
    if (pid_ <= 0) return;
    ::unsetenv("DISPLAY");
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

}  // namespace kav::test
