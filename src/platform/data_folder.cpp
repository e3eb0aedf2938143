/*
 * Gets a writable data folder ready and finds the folders that hold the shipped files. Preparation
 * looks at the path, makes what is missing, then proves it by creating and removing a scratch
 * file; failures come back as text in the caller's string. The search for shipped files returns a
 * list, possibly empty, and treats a bad environment setting as a warning. No state is kept
 * between calls.
 */
#include "platform/data_folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kav {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p: each missing folder on the way is made in turn.
int MakeFolders(const std::string& dir) {
    // Starting at 1 keeps a leading slash from yielding an empty first part. For "a/b" the parts
    // are "a" at i = 1 and "a/b" at i = 3, where the end of the string counts as a separator.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        std::string part = dir.substr(0, i);
        if (::mkdir(part.c_str(), 0777) == 0 || errno == EEXIST) continue;
        return errno;
    }
    return 0;
}

// Whether a file can really be made in dir: the permission bits do not tell about a
// read-only mount, nor about root.
int WriteProbe(const std::string& dir) {
    std::string probe = dir + "/.kav-write-test-XXXXXX";
    // mkstemp overwrites the X's in place, so it needs a writable, zero-terminated copy.
    std::vector<char> name(probe.begin(), probe.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(name.data());
    return 0;
}

std::string ProgramFolder() {
    char buf[PATH_MAX];
    // readlink adds no terminating zero; the string is built from the returned length instead.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string exe(buf, static_cast<size_t>(n));
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string{} : exe.substr(0, slash);
}

std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string{};
}

}  // namespace

bool PrepareDataFolder(const std::string& dir, bool* created, std::string* error) {
    *created = false;
    const std::string shown = "the data folder " + dir;
    if (dir.empty()) {
        *error = "the data folder has no name";
        return false;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        // Only a missing path leads to creation; other errors, such as a denied search permission,
        // are reported as they are.
        if (errno != ENOENT) {
            *error = "cannot use " + shown + ": " + std::strerror(errno);
            return false;
        }
        if (int e = MakeFolders(dir)) {
            *error = "cannot create " + shown + ": " + std::strerror(e);
            return false;
        }
        *created = true;
    } else if (!S_ISDIR(st.st_mode)) {
        *error = "cannot use " + shown + ": it is a file, not a folder";
        return false;
    }
    // Runs for new and existing folders alike. When it fails on a new one, the folder stays and
    // *created is already true.
    if (int e = WriteProbe(dir)) {
        *error = "cannot write in " + shown + ": " + std::strerror(e);
        return false;
    }
    return true;
}

std::vector<std::string> ShippedFileFolders(std::string* warning) {
    std::vector<std::string> out;
    // An empty variable counts as unset and gives no warning.
    if (const char* env = std::getenv("KAV_DATA_DIR"); env && *env) {
        if (IsFolder(env)) out.emplace_back(env);
        else if (warning) *warning = std::string("KAV_DATA_DIR names ") + env + ", which is not a folder; it is not used";
    }
    const std::string program = ProgramFolder();
    if (!program.empty()) {
        const std::string installed = program + "/../" KAV_INSTALL_DATADIR "/kav";
        if (IsFolder(installed)) out.push_back(installed);
        // A program that runs from the folder it was built in takes the source tree's.
        if (RealPath(program) == RealPath(KAV_BUILD_DIR) && IsFolder(KAV_SOURCE_DATA_DIR))
            out.push_back(KAV_SOURCE_DATA_DIR);
    }
    // The order is fixed: the environment's folder, the installed one, then the source tree's.
    return out;
}

}  // namespace kav
