// The printer: a file that is appended to, or a command that reads the text on its
// standard input. The command runs under /bin/sh -c with the text on a pipe; its own
// output and messages go into a memory file instead of the terminal, where they would
// tear up the screen, and the first line of them is kept for the caller.
#include "platform/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/files.h"
#include "platform/host.h"

extern char** environ;

namespace kav {

namespace {

constexpr int kDeviceWriteFault = 160;
constexpr size_t kCaptureLimit = 64 * 1024;

std::string TrimmedCommand(std::string_view dest) {
    dest.remove_prefix(1);   // the "|"
    while (!dest.empty() && (dest.front() == ' ' || dest.front() == '\t')) dest.remove_prefix(1);
    return std::string(dest);
}

// The command's output, read back from the start of the memory file.
std::string ReadCapture(int fd) {
    std::string out;
    if (::lseek(fd, 0, SEEK_SET) < 0) return out;
    char buf[4096];
    while (out.size() < kCaptureLimit) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    if (out.size() > kCaptureLimit) out.resize(kCaptureLimit);
    return out;
}

std::string FirstLine(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int OpenCommand(const std::string& command, Printer& p) {
    if (command.empty()) return 2;
    int capture = ::memfd_create("kav-printer", MFD_CLOEXEC);
    if (capture < 0) return Files::CodeFromErrno(errno, true);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        int code = Files::CodeFromErrno(errno, true);
        ::close(capture);
        return code;
    }

    // The child gets the pipe as its input, the memory file as its output and error
    // output, nothing else of ours (the serial port, the terminal), and the default
    // SIGPIPE handling, whatever this process does with it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_adddup2(&actions, capture, 1);
    posix_spawn_file_actions_adddup2(&actions, capture, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::string sh = "sh", dashC = "-c", cmd = command;
    char* argv[] = {sh.data(), dashC.data(), cmd.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        ::close(capture);
        return Files::CodeFromErrno(rc, true);
    }
    p.out = ::fdopen(fds[1], "w");
    if (!p.out) {
        ::close(fds[1]);
        ::waitpid(pid, nullptr, 0);
        ::close(capture);
        return Files::CodeFromErrno(errno, true);
    }
    p.piped = true;
    p.pid = pid;
    p.captureFd = capture;
    // A command that stops reading early must not take this program down with it: the
    // write then fails with EPIPE and Close reports it.
    p.oldPipeHandler = std::signal(SIGPIPE, SIG_IGN);
    return 0;
}

int OpenFile(const std::string& path, Printer& p) {
    p.out = std::fopen(path.c_str(), "ae");
    if (p.out) return 0;
    // Appending creates the file, so a missing name means a missing folder.
    if (errno == ENOENT) return 3;
    return Files::CodeFromErrno(errno, true);
}

}  // namespace

std::string PrinterName(const HostSettings& settings) {
    if (!settings.printer.empty()) return settings.printer;
    return (settings.dataDir.empty() ? std::string(".") : settings.dataDir) + "/LPT1.PRN";
}

int OpenPrinter(const HostSettings& settings, Printer& p) {
    p = Printer{};
    const std::string& dest = settings.printer;
    if (!dest.empty() && dest.front() == '|') return OpenCommand(TrimmedCommand(dest), p);
    return OpenFile(PrinterName(settings), p);
}

void PrinterWrite(Printer& p, std::string_view text) {
    if (!p.out || p.error || text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), p.out) != text.size())
        p.error = p.piped ? kDeviceWriteFault : Files::CodeFromErrno(errno, true);
}

void PrinterLine(Printer& p, std::string_view text) {
    PrinterWrite(p, text);
    PrinterWrite(p, "\n");
}

int ClosePrinter(Printer& p) {
    if (!p.out) return 0;
    int code = p.error;
    errno = 0;
    if (std::fclose(p.out) != 0 && code == 0)
        code = p.piped ? kDeviceWriteFault : Files::CodeFromErrno(errno, true);
    p.out = nullptr;
    if (p.piped) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(p.pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) code = kDeviceWriteFault;
        if (code != 0 && code != kDeviceWriteFault) code = kDeviceWriteFault;
        p.pid = -1;
        p.capture = ReadCapture(p.captureFd);
        p.message = FirstLine(p.capture);
        ::close(p.captureFd);
        p.captureFd = -1;
        std::signal(SIGPIPE, p.oldPipeHandler ? p.oldPipeHandler : SIG_DFL);
        p.oldPipeHandler = nullptr;
    }
    return code;
}

}  // namespace kav
