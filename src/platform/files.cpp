/*
 * Turns POSIX file calls into DOS-style result codes for record files, text files and small files
 * handled whole. A record file goes through Open or Create, then Seek, Read and Write, then Close;
 * its position is kept in the RecordFile and counted in records. While staged is set, Replace of a
 * plain name, Erase and Truncate only note what is to happen, and Exists, FileSize and ReadAll
 * take those notes into account. ReplaceNow, EraseNow and TruncateNow act on the disk whatever is
 * staged.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kav {

Files::~Files() = default;

// With the folder "data", "A.DAT" becomes "data/A.DAT", while "./A.DAT" has a slash and stays
// relative to the working directory.
std::string Files::PathOf(const std::string& name) const {
    if (name.find('/') != std::string::npos || dir_.empty() || dir_ == ".") return name;
    return dir_ + "/" + name;
}

// The writing flag matters only for EIO (160 or 161) and for errors not listed (101 or 100); the
// other errors give the same code both ways.
int Files::CodeFromErrno(int err, bool writing) {
    switch (err) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
        case EMFILE: case ENFILE: return 4;
        case EACCES: case EPERM: case EISDIR: case EBUSY: case ETXTBSY: return 5;
        case EBADF: return 6;
        case EINVAL: return 12;
        case EXDEV: return 17;
        case ENOSPC: case EDQUOT: case EFBIG: return 101;
        case EROFS: return 150;
        case ENXIO: case ENODEV: return 152;
        case EIO: return writing ? 160 : 161;
        default: return writing ? 101 : 100;
    }
}

// ENOENT means "file not found" when the folder exists and "path not found" otherwise.
int Files::PathCode(const std::string& path, int err) const {
    if (err != ENOENT) return CodeFromErrno(err, false);
    auto slash = path.rfind('/');
    // There is no parent to look at: a bare name lies in the working directory and "/x" in the
    // root, so only the file itself can be missing.
    if (slash == std::string::npos || slash == 0) return 2;
    struct stat st {};
    std::string parent = path.substr(0, slash);
    // For "data/A.DAT" this gives 3 when data is missing or is no folder, and 2 when only A.DAT is
    // missing.
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
    return 2;
}

// A file without any write permission is write-protected, as a file with the read-only
// attribute was under DOS: it is read but never written, replaced or erased, even by a
// user the system would let write (root). 5 for such a file, else 0.
int Files::WriteProtectedCode(const std::string& path) {
    struct stat st {};
    // A missing file gives 0, so that the caller's own open or unlink reports the real error, and
    // Create can still make a new file.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // Mode 0444 has none of the three write bits and gives 5; mode 0644 still has the owner's bit
    // and gives 0.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? 5 : 0;
}

// The mode 0644 counts only when flags hold O_CREAT, and the umask is taken off it. O_CLOEXEC
// keeps the descriptor from passing to a program started with exec.
static int OpenFd(const std::string& path, int flags) {
    int fd;
    do { fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644); } while (fd < 0 && errno == EINTR);
    return fd;
}

int Files::Open(RecordFile& f, const std::string& name, int recSize) {
    // Setting f.fd over an open descriptor would leak it, so the old file is closed first; the
    // result of that close is dropped.
    if (f.IsOpen()) Close(f);
    if (int c = Injected(FileOp::Open, name)) return c;
    std::string path = PathOf(name);
    // A file that cannot be written is still read; writing to it is then refused with
    // the code DOS gave for it.
    int readOnly = WriteProtectedCode(path);
    int fd = readOnly ? OpenFd(path, O_RDONLY) : OpenFd(path, O_RDWR);
    // Only a refusal for lack of permission or a read-only file system is worth a second try; a
    // missing file goes straight to PathCode.
    if (fd < 0 && !readOnly && (errno == EACCES || errno == EROFS)) {
        // errno has to be looked at here, because the next OpenFd may change it.
        readOnly = errno == EROFS ? 150 : 5;
        fd = OpenFd(path, O_RDONLY);
    }
    if (fd < 0) return PathCode(path, errno);
    struct stat st {};
    // A folder can be opened with O_RDONLY, so the second try may succeed on one; it gets 5, the
    // code EISDIR has.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) { ::close(fd); return 5; }
    // f is filled in only after every check, so a failed open leaves it closed. A record size
    // below 1 becomes 1, which keeps the divisions by recSize valid.
    f.fd = fd; f.recSize = recSize > 0 ? recSize : 1; f.pos = 0; f.name = name;
    f.readOnly = readOnly;
    return 0;
}

int Files::Create(RecordFile& f, const std::string& name, int recSize) {
    if (f.IsOpen()) Close(f);
    if (int c = Injected(FileOp::Create, name)) return c;
    std::string path = PathOf(name);
    // This has to come before the open: O_TRUNC empties the file at once, and root would be
    // allowed to do it.
    if (int c = WriteProtectedCode(path)) return c;
    int fd = OpenFd(path, O_RDWR | O_CREAT | O_TRUNC);
    if (fd < 0) return PathCode(path, errno);
    f.fd = fd; f.recSize = recSize > 0 ? recSize : 1; f.pos = 0; f.name = name;
    f.readOnly = 0;
    return 0;
}

// Only moves the position in f, without a system call. A record past the end is accepted here; a
// Read there then gives 100 with no records.
int Files::Seek(RecordFile& f, long record) {
    if (!f.IsOpen()) return 103;
    if (int c = Injected(FileOp::Seek, f.name)) return c;
    if (record < 0) return 100;
    f.pos = record;
    return 0;
}

int Files::Read(RecordFile& f, void* buf, long count, long* done) {
    if (done) *done = 0;
    if (!f.IsOpen()) return 103;
    if (int c = Injected(FileOp::Read, f.name)) return c;
    size_t want = static_cast<size_t>(count) * f.recSize;
    size_t got = 0;
    auto* p = static_cast<uint8_t*>(buf);
    // With records of 128 bytes at position 2, a read of 3 asks for 384 bytes from byte 256.
    off_t off = static_cast<off_t>(f.pos) * f.recSize;
    while (got < want) {
        // pread takes its own offset, so the descriptor's offset plays no part. It may return
        // fewer bytes than asked, hence the loop until want is reached or the file ends.
        ssize_t n = ::pread(f.fd, p + got, want - got, off + static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            // On an error the position stays where it was and *done stays 0, even when some bytes
            // have already reached buf.
            return CodeFromErrno(errno, false);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    // Only whole records count: 300 of 384 bytes with records of 128 give 2 records, the position
    // moves on by 2 and the result is 100.
    long records = static_cast<long>(got / f.recSize);
    f.pos += records;
    if (done) *done = records;
    return got < want ? 100 : 0;
}

int Files::Write(RecordFile& f, const void* buf, long count) {
    if (!f.IsOpen()) return 103;
    if (int c = Injected(FileOp::Write, f.name)) return c;
    // Refused before NoteWritten, so a write that cannot happen leaves no trace in the open
    // change.
    if (f.readOnly) return f.readOnly;
    // The old size must be noted before pwrite, which may lengthen the file.
    if (int c = NoteWritten(f)) return c;
    size_t want = static_cast<size_t>(count) * f.recSize;
    size_t put = 0;
    auto* p = static_cast<const uint8_t*>(buf);
    off_t off = static_cast<off_t>(f.pos) * f.recSize;
    while (put < want) {
        ssize_t n = ::pwrite(f.fd, p + put, want - put, off + static_cast<off_t>(put));
        if (n < 0) {
            if (errno == EINTR) continue;
            return CodeFromErrno(errno, true);
        }
        put += static_cast<size_t>(n);
    }
    // Reached only when all bytes are out; after an error the position still points at the first
    // record of the failed write.
    f.pos += count;
    return 0;
}

int Files::Flush(RecordFile& f) {
    if (!f.IsOpen()) return 103;
    // Flush does not go through Injected, which notes the name elsewhere, so it does that itself.
    lastFile_ = f.name;
    return ::fsync(f.fd) == 0 ? 0 : CodeFromErrno(errno, true);
}

int Files::Close(RecordFile& f) {
    if (!f.IsOpen()) return 103;
    // An injected failure is reported only after the real close, so the descriptor is released and
    // f is marked closed in either case.
    int c = Injected(FileOp::Close, f.name);
    int rc = ::close(f.fd);
    f.fd = -1;
    if (c) return c;
    return rc == 0 ? 0 : CodeFromErrno(errno, true);
}

long Files::SizeInRecords(RecordFile& f) {
    if (!f.IsOpen()) return 0;
    struct stat st {};
    if (fstat(f.fd, &st) != 0) return 0;
    // An incomplete record at the end is not counted: 300 bytes in records of 128 make 2. The 0
    // for a closed file or a failed fstat looks the same as an empty file.
    return static_cast<long>(st.st_size / f.recSize);
}

bool Files::Exists(const std::string& name) const {
    // A staged truncation matches neither case, as the file remains, so the disk answers for it.
    if (const auto* f = StagedFile(name)) {
        if (f->op == StagedChange::Op::Erase) return false;
        if (f->op == StagedChange::Op::Replace) return true;
    }
    struct stat st {};
    return stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long Files::FileSize(const std::string& name) const {
    const auto* f = StagedFile(name);
    if (f && f->op == StagedChange::Op::Erase) return -1;
    if (f && f->op == StagedChange::Op::Replace) return static_cast<long>(f->bytes.size());
    struct stat st {};
    if (stat(PathOf(name).c_str(), &st) != 0) return -1;
    long size = static_cast<long>(st.st_size);
    // A staged truncation has not reached the disk yet: a file of 1000 bytes to be cut to 600 is
    // reported as 600.
    return f ? std::min(size, f->size) : size;
}

// Looks up the name exactly as given, so "A" and "./A" are different entries. The pointer leads
// into the map and is good only while that entry exists.
const StagedChange::File* Files::StagedFile(const std::string& name) const {
    if (!staged) return nullptr;
    auto it = staged->files.find(name);
    return it == staged->files.end() ? nullptr : &it->second;
}

// The first write to a record file in a change notes the size it had, so that the change
// can be undone by cutting the file back; the journal learns of it before the write.
int Files::NoteWritten(RecordFile& f) {
    if (!staged) return 0;
    // Only the size before the first write can undo the change, so later writes to the same name
    // add nothing and do not call onFirstWrite again.
    for (const auto& w : staged->written)
        if (w.first == f.name) return 0;
    struct stat st {};
    long size = fstat(f.fd, &st) == 0 ? static_cast<long>(st.st_size) : 0;
    // Added before the callback runs, so that the callback already finds this file in the list.
    staged->written.emplace_back(f.name, size);
    return staged->onFirstWrite ? staged->onFirstWrite() : 0;
}

int Files::Erase(const std::string& name) {
    if (int c = Injected(FileOp::Erase, name)) return c;
    if (staged) {
        // Exists sees the staged state: erasing a name twice in one change gives 2, and a file
        // that so far exists only as a staged Replace can be erased.
        if (!Exists(name)) return 2;
        if (int c = WriteProtectedCode(PathOf(name))) return c;
        // There is one entry for each name, so this takes the place of an earlier one; after
        // Replace and then Erase only the Erase is left.
        staged->files[name] = {StagedChange::Op::Erase, {}, 0};
        return 0;
    }
    return EraseNow(name);
}

int Files::EraseNow(const std::string& name) {
    std::string path = PathOf(name);
    // unlink asks for write permission on the folder, not on the file, so the file's own mode has
    // to be checked here.
    if (int c = WriteProtectedCode(path)) return c;
    return ::unlink(path.c_str()) == 0 ? 0 : PathCode(path, errno);
}

int Files::Truncate(const std::string& name, long bytes) {
    // FileOp has no value for truncation, so the inject hook sees it as a Write.
    if (int c = Injected(FileOp::Write, name)) return c;
    if (staged) {
        if (!Exists(name)) return 2;
        if (int c = WriteProtectedCode(PathOf(name))) return c;
        staged->files[name] = {StagedChange::Op::Truncate, {}, bytes};
        return 0;
    }
    return TruncateNow(name, bytes);
}

int Files::TruncateNow(const std::string& name, long bytes) {
    std::string path = PathOf(name);
    if (int c = WriteProtectedCode(path)) return c;
    int rc;
    do { rc = ::truncate(path.c_str(), bytes); } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : PathCode(path, errno);
}

// Acts on the disk at once, also while a change is open. The inject hook and LastFile get the old
// name only.
int Files::Rename(const std::string& from, const std::string& to) {
    if (int c = Injected(FileOp::Rename, from)) return c;
    std::string a = PathOf(from), b = PathOf(to);
    return ::rename(a.c_str(), b.c_str()) == 0 ? 0 : PathCode(a, errno);
}

// Appends from the descriptor's current offset to the end of the file. It does not clear bytes,
// and what came before an error stays in it.
int Files::ReadFd(int fd, std::vector<uint8_t>& bytes) {
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return CodeFromErrno(errno, false);
        }
        if (n == 0) return 0;
        bytes.insert(bytes.end(), buf, buf + n);
    }
}

int Files::ReadAll(const std::string& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (int c = Injected(FileOp::Open, name)) return c;
    const auto* pending = StagedFile(name);
    if (pending && pending->op == StagedChange::Op::Erase) return 2;
    if (pending && pending->op == StagedChange::Op::Replace) {
        bytes = pending->bytes;
        // The bytes come from memory, yet the hook is still asked, so a test can make this read
        // fail like one from the disk.
        return Injected(FileOp::Read, name);
    }
    std::string path = PathOf(name);
    int fd = OpenFd(path, O_RDONLY);
    if (fd < 0) return PathCode(path, errno);
    if (int c = Injected(FileOp::Read, name)) { ::close(fd); return c; }
    int code = ReadFd(fd, bytes);
    ::close(fd);
    // Shows the file as a staged truncation will leave it; the comparison makes sure that resize
    // only shortens.
    if (pending && bytes.size() > static_cast<size_t>(pending->size)) bytes.resize(static_cast<size_t>(pending->size));
    return code;
}

int Files::OpenListenerFile(RecordFile& f, const std::string& name, long maxBytes) {
    if (f.IsOpen()) Close(f);
    if (int c = Injected(FileOp::Open, name)) return c;
    std::string path = PathOf(name);
    // O_NOCTTY keeps a terminal named here from becoming the controlling one. The type and size
    // are then checked on the open descriptor, so they belong to the very file that is kept.
    int fd = OpenFd(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return PathCode(path, errno);
    struct stat st {};
    int code = 0;
    if (fstat(fd, &st) != 0) code = CodeFromErrno(errno, false);
    else if (!S_ISREG(st.st_mode)) code = kNotRegularFile;
    else if (st.st_size > maxBytes) code = kFileTooLarge;
    if (code != 0) {
        ::close(fd);
        return code;
    }
    // A regular file: reads may block as they always do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    f.fd = fd; f.recSize = 1; f.pos = 0; f.name = name;
    // Makes Write refuse with 5 before it reaches the descriptor, which is open for reading only.
    f.readOnly = 5;
    return 0;
}

void Files::SplitLines(const std::vector<uint8_t>& bytes, std::vector<std::string>& lines) {
    std::string cur;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char ch = static_cast<char>(bytes[i]);
        if (ch == '\x1A') break;   // a DOS text file ends at its first Ctrl-Z
        if (ch == '\n') { lines.push_back(cur); cur.clear(); }
        else if (ch == '\r') {
            lines.push_back(cur); cur.clear();
            // Skips the LF of a CR LF pair, which would otherwise add an empty line: "a\rb\r\nc"
            // gives a, b and c.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else cur.push_back(ch);
    }
    // Keeps a last line without an ending. "a\n" gives one line and "a\n\n" gives two, the second
    // one empty.
    if (!cur.empty()) lines.push_back(cur);
}

int Files::ReadLines(const std::string& name, std::vector<std::string>& lines) {
    lines.clear();
    std::vector<uint8_t> bytes;
    // lines was cleared above, so it is empty after any failure. The hook can step in three times
    // here: as Open, Read and ReadText.
    if (int c = ReadAll(name, bytes)) return c;
    if (int c = Injected(FileOp::ReadText, name)) return c;
    SplitLines(bytes, lines);
    return 0;
}

int Files::ReadListenerLines(const std::string& name, long maxBytes, std::vector<std::string>& lines) {
    lines.clear();
    RecordFile f;
    if (int c = OpenListenerFile(f, name, maxBytes)) return c;
    std::vector<uint8_t> bytes;
    // A failure is held in code until f is closed, because RecordFile does not close its
    // descriptor by itself.
    int code = Injected(FileOp::Read, name);
    if (code == 0) code = ReadFd(f.fd, bytes);
    Close(f);
    if (code == 0) code = Injected(FileOp::ReadText, name);
    if (code != 0) return code;
    // The file may have grown since it was looked at.
    if (bytes.size() > static_cast<size_t>(maxBytes)) return kFileTooLarge;
    SplitLines(bytes, lines);
    return 0;
}

// Writes straight into the file, also while a change is open, so an error midway leaves the part
// already written.
int Files::WriteText(const std::string& name, const std::string& text, bool append) {
    if (int c = Injected(FileOp::WriteText, name)) return c;
    std::string path = PathOf(name);
    if (int c = WriteProtectedCode(path)) return c;
    int fd = OpenFd(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC));
    if (fd < 0) return PathCode(path, errno);
    size_t put = 0;
    while (put < text.size()) {
        ssize_t n = ::write(fd, text.data() + put, text.size() - put);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The code is taken before close, which may change errno.
            int code = CodeFromErrno(errno, true);
            ::close(fd);
            return code;
        }
        put += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 ? 0 : CodeFromErrno(errno, true);
}

int Files::Replace(const std::string& name, const void* data, size_t len) {
    if (int c = Injected(FileOp::Replace, name)) return c;
    // Renaming over a file ignores its permissions; a write-protected table stays.
    if (int c = WriteProtectedCode(PathOf(name))) return c;
    // A name with a slash is not staged: it is replaced on the disk at once, even inside a change.
    if (staged && name.find('/') == std::string::npos) {
        const auto* p = static_cast<const uint8_t*>(data);
        // Takes a copy, so the caller's buffer may go away before the change is committed.
        staged->files[name] = {StagedChange::Op::Replace, std::vector<uint8_t>(p, p + len), 0};
        return 0;
    }
    return ReplaceNow(name, data, len);
}

int Files::ReplaceNow(const std::string& name, const void* data, size_t len, bool durable) {
    std::string path = PathOf(name);
    if (int c = WriteProtectedCode(path)) return c;
    // Beside the target means in the same folder, as rename cannot move a file to another file
    // system. O_TRUNC clears a ".new" left by an interrupted run.
    std::string tmp = path + ".new";
    int fd = OpenFd(tmp, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return PathCode(tmp, errno);
    const auto* p = static_cast<const uint8_t*>(data);
    size_t put = 0;
    while (put < len) {
        ssize_t n = ::write(fd, p + put, len - put);
        if (n < 0) {
            if (errno == EINTR) continue;
            int code = CodeFromErrno(errno, true);
            ::close(fd); ::unlink(tmp.c_str());
            return code;
        }
        put += static_cast<size_t>(n);
    }
    // The data must be on the disk before the rename, or a crash could leave the name on an
    // incomplete file. With durable false neither the file nor the folder is flushed.
    if (durable && ::fsync(fd) != 0) {
        int code = CodeFromErrno(errno, true);
        ::close(fd); ::unlink(tmp.c_str());
        return code;
    }
    // close can still report a failed write, so the old file is replaced only after it succeeds.
    if (::close(fd) != 0) {
        int code = CodeFromErrno(errno, true);
        ::unlink(tmp.c_str());
        return code;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int code = CodeFromErrno(errno, true);
        ::unlink(tmp.c_str());
        return code;
    }
    if (!durable) return 0;
    // Make the rename itself durable.
    auto slash = path.rfind('/');
    // "data/A" gives "data", a bare name gives ".", and "/A" gives "/", where a length of 0 would
    // give an empty path.
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
    int dfd = OpenFd(dir, O_RDONLY | O_DIRECTORY);
    // The new file is already in place, so a failure to flush the folder does not change the
    // result.
    if (dfd >= 0) { ::fsync(dfd); ::close(dfd); }
    return 0;
}

int Files::SyncFile(const std::string& name) {
    int fd = OpenFd(PathOf(name), O_RDONLY);
    // A file that is gone has nothing left to flush, so it counts as success.
    if (fd < 0) return errno == ENOENT ? 0 : CodeFromErrno(errno, true);
    int code = ::fsync(fd) == 0 ? 0 : CodeFromErrno(errno, true);
    ::close(fd);
    return code;
}

std::vector<std::string> Files::NamesEndingWith(const std::string& suffix) const {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir_.empty() ? "." : dir_.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // The name must be longer than the suffix: for ".log", "a.log" is taken and a file named
        // just ".log" is not.
        if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(n);
    }
    ::closedir(d);
    // readdir promises no order; sorting gives callers the same list each time for the same names.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kav
