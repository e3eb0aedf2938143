// Files of the data folder as the program sees them: record files opened for reading
// and writing, block reads and writes, seek, close, erase, rename, text files by lines,
// and whole small files replaced atomically. Every operation returns the result code
// the program's file error report understands (0 success, 2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 100 read past the end, 101 disk write
// error, 150 read-only file system, ...). Names without a slash are taken in the data
// folder; names with one are used as given (import and export files).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kav {

enum class FileOp { Open, Create, Read, Write, Seek, Close, Erase, Rename, ReadText, WriteText, Replace };

// Codes of our own, beside the DOS ones, for a file the listener named that is no file
// to read: a FIFO, a device or a folder, and a file larger than its format allows.
constexpr int kNotRegularFile = 200;   // "not a regular file"
constexpr int kFileTooLarge = 201;     // "file too large"

struct RecordFile {
    int fd = -1;
    int recSize = 1;
    long pos = 0;          // current record number, 0-based
    int readOnly = 0;      // opened for reading only: the code a write gives (5 or 150)
    std::string name;
    bool IsOpen() const { return fd >= 0; }
};

// The files of one change of several files that must happen all at once (a move of
// entries, an import, deleting a log). While a change is open the whole-file writes
// (Replace, Erase, Truncate) wait here, and reads see them as if done; record files written
// in place (log data, statistics) are written at once, each noted with the size it had
// before. The change itself is committed through the intent journal (logdb/change).
struct StagedChange {
    enum class Op : uint8_t { Replace = 0, Erase = 1, Truncate = 2 };
    struct File {
        Op op = Op::Replace;
        std::vector<uint8_t> bytes;   // Replace: the new contents
        long size = 0;                // Truncate: the new size in bytes
    };
    std::map<std::string, File> files;                   // by name, in the order of the names
    std::vector<std::pair<std::string, long>> written;   // record files and their size before
    // Called when a record file is first written, after it was noted; a non-zero result
    // stops the write with that code.
    std::function<int()> onFirstWrite;
};

class Files {
public:
    explicit Files(std::string dir = ".") : dir_(std::move(dir)) {}
    ~Files();
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    const std::string& Dir() const { return dir_; }
    void SetDir(std::string dir) { dir_ = std::move(dir); }
    std::string PathOf(const std::string& name) const;

    // Fault injection for tests: called before each operation; a non-zero result makes
    // the operation fail with that code without touching the disk.
    std::function<int(FileOp, const std::string& name)> inject;

    int Open(RecordFile& f, const std::string& name, int recSize);    // existing file
    int Create(RecordFile& f, const std::string& name, int recSize);  // new or truncated
    int Seek(RecordFile& f, long record);                              // 0-based record
    // Reads count records at the current position; *done gets the number read. A read
    // that ends early at the end of the file gives 100.
    int Read(RecordFile& f, void* buf, long count, long* done = nullptr);
    int Write(RecordFile& f, const void* buf, long count);
    int Close(RecordFile& f);
    long SizeInRecords(RecordFile& f);
    int Flush(RecordFile& f);    // to the disk

    // Opens a file the listener named (an import, a schedule database, an export target)
    // for reading. A FIFO would block open() and a device such as /dev/zero never ends,
    // so the open does not block and only a regular file of at most maxBytes is kept
    // open: else kNotRegularFile or kFileTooLarge (2 or 3 when it is not there).
    int OpenListenerFile(RecordFile& f, const std::string& name, long maxBytes);

    bool Exists(const std::string& name) const;
    long FileSize(const std::string& name) const;   // -1 when missing
    int Erase(const std::string& name);
    int Truncate(const std::string& name, long bytes);   // an existing file, cut to bytes
    int Rename(const std::string& from, const std::string& to);

    // Text files. Lines come without their CR/LF (CR, LF or CR LF); a file ends at its
    // first Ctrl-Z, as DOS text files do.
    int ReadLines(const std::string& name, std::vector<std::string>& out);
    // The same for a file the listener named, through OpenListenerFile.
    int ReadListenerLines(const std::string& name, long maxBytes, std::vector<std::string>& out);
    int WriteText(const std::string& name, const std::string& text, bool append = false);

    // Whole-file helpers for the small tables: read all bytes; replace the file by
    // writing a temporary file beside it, flushing it and renaming it over the old one,
    // so a crash leaves either the old or the new file.
    int ReadAll(const std::string& name, std::vector<uint8_t>& bytes);
    int Replace(const std::string& name, const void* data, size_t len);

    // The open change, or null. Only the change machinery sets it.
    StagedChange* staged = nullptr;
    // The same operations on the disk itself, whatever is staged: what a commit and the
    // recovery of a journal do.
    int ReplaceNow(const std::string& name, const void* data, size_t len, bool durable = true);
    int EraseNow(const std::string& name);
    int TruncateNow(const std::string& name, long bytes);
    // Flushes what was written to a file to the disk (0 when it is not there).
    int SyncFile(const std::string& name);
    // The names of the data folder's files that end with suffix.
    std::vector<std::string> NamesEndingWith(const std::string& suffix) const;

    static int CodeFromErrno(int err, bool writing);

    // The file of the last operation (as named to it; a record file by the name it was
    // opened with), so that a report of its result can name it.
    const std::string& LastFile() const { return lastFile_; }

private:
    int Injected(FileOp op, const std::string& name) const {
        lastFile_ = name;
        return inject ? inject(op, name) : 0;
    }
    int PathCode(const std::string& path, int err) const;
    static int WriteProtectedCode(const std::string& path);
    const StagedChange::File* StagedFile(const std::string& name) const;
    int NoteWritten(RecordFile& f);
    static int ReadFd(int fd, std::vector<uint8_t>& bytes);
    static void SplitLines(const std::vector<uint8_t>& bytes, std::vector<std::string>& lines);
    std::string dir_;
    mutable std::string lastFile_;
};

}  // namespace kav
