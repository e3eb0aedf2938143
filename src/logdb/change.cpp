// The intent journal KAV.JNL and the changes of several files committed through it.
//
// Layout (little-endian): the magic "KAVJNL" 0x1A 0x01; the state (1 intent, 2 commit);
// the kind; the device and inode numbers of the data folder; the import's log number and
// its reused records (record number, hash of the old record); the record files written,
// each with the size it had; in the commit state the tables, each with its name, what is
// done to it (replace, erase, cut) and its new contents or size; last an FNV-1a hash of
// everything before it.
#include "logdb/change.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "console/console.h"
#include "kav.h"
#include "logdb/bytes.h"
#include "logdb/logdb.h"

namespace kav {

namespace {

constexpr char kMagic[8] = {'K', 'A', 'V', 'J', 'N', 'L', 0x1A, 0x01};
constexpr uint8_t kIntent = 1, kCommit = 2;
// More than any change writes: two logs' tables and the small tables.
constexpr size_t kMostTables = 64;

const char* KindText(uint8_t kind) {
    static const char* const texts[] = {"change",      "move",       "write",    "delete of marked entries",
                                        "import",      "log delete", "rename",   "new log",
                                        "index save",  "log list save"};
    return kind < std::size(texts) ? texts[kind] : "change";
}

uint64_t Fnv(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h;
}

// ---- Bytes in and out ---------------------------------------------------------------------

struct Out {
    std::vector<uint8_t> b;
    void U(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Str(const std::string& s) {
        U(s.size(), 1);
        b.insert(b.end(), s.begin(), s.end());
    }
};

struct In {
    const std::vector<uint8_t>& b;
    size_t at = 0;
    bool ok = true;
    uint64_t U(int bytes) {
        if (b.size() - at < static_cast<size_t>(bytes)) { ok = false; at = b.size(); return 0; }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(b[at + i]) << (8 * i);
        at += static_cast<size_t>(bytes);
        return v;
    }
    std::string Str() {
        size_t n = static_cast<size_t>(U(1));
        if (b.size() - at < n) { ok = false; at = b.size(); return {}; }
        std::string s(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        at += n;
        return s;
    }
};

struct FolderId {
    uint64_t dev = 0, ino = 0;
};

FolderId IdOf(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// A journal as read back.
struct Journal {
    uint8_t state = 0, kind = 0;
    FolderId folder;
    int importLog = 0;
    std::vector<std::pair<int16_t, uint64_t>> reuse;
    std::vector<std::pair<std::string, long>> written;
    std::vector<std::pair<std::string, StagedChange::File>> files;
};

std::vector<uint8_t> JournalBytes(Kav& k, uint8_t state) {
    const ChangeState& c = k.db.change;
    FolderId id = IdOf(k.host.files.Dir());
    Out o;
    o.b.assign(kMagic, kMagic + sizeof kMagic);
    o.U(state, 1);
    o.U(c.kind, 1);
    o.U(id.dev, 8);
    o.U(id.ino, 8);
    o.U(static_cast<uint64_t>(c.importLog), 1);
    o.U(c.reuse.size(), 2);
    for (const auto& [r, h] : c.reuse) {
        o.U(static_cast<uint16_t>(r), 2);
        o.U(h, 8);
    }
    o.U(c.staged.written.size(), 2);
    for (const auto& [name, size] : c.staged.written) {
        o.Str(name);
        o.U(static_cast<uint64_t>(size), 8);
    }
    if (state == kCommit) {
        o.U(c.staged.files.size(), 2);
        for (const auto& [name, f] : c.staged.files) {
            o.Str(name);
            o.U(static_cast<uint8_t>(f.op), 1);
            o.U(static_cast<uint64_t>(f.size), 8);
            o.U(f.bytes.size(), 4);
            o.b.insert(o.b.end(), f.bytes.begin(), f.bytes.end());
        }
    }
    o.U(Fnv(o.b.data(), o.b.size()), 8);
    return std::move(o.b);
}

// Only the program's own files in the data folder: capitals, digits, one dot.
bool OwnFileName(const std::string& s) {
    if (s.empty() || s.size() > 12 || std::count(s.begin(), s.end(), '.') != 1) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'; });
}

bool ParseJournal(const std::vector<uint8_t>& b, Journal& j) {
    if (b.size() < sizeof kMagic + 8 || !std::equal(kMagic, kMagic + sizeof kMagic, b.begin())) return false;
    uint64_t sum = 0;
    for (int i = 0; i < 8; ++i) sum |= static_cast<uint64_t>(b[b.size() - 8 + i]) << (8 * i);
    if (Fnv(b.data(), b.size() - 8) != sum) return false;
    In in{b};
    in.at = sizeof kMagic;
    j.state = static_cast<uint8_t>(in.U(1));
    j.kind = static_cast<uint8_t>(in.U(1));
    j.folder.dev = in.U(8);
    j.folder.ino = in.U(8);
    j.importLog = static_cast<int>(in.U(1));
    for (size_t n = in.U(2); in.ok && n > 0; --n) {
        auto r = static_cast<int16_t>(in.U(2));
        j.reuse.emplace_back(r, in.U(8));
    }
    for (size_t n = in.U(2); in.ok && n > 0; --n) {
        std::string name = in.Str();
        j.written.emplace_back(name, static_cast<long>(in.U(8)));
        if (!OwnFileName(name)) return false;
    }
    if (j.state == kCommit) {
        size_t n = in.U(2);
        if (n > kMostTables) return false;
        for (; in.ok && n > 0; --n) {
            std::string name = in.Str();
            StagedChange::File f;
            f.op = static_cast<StagedChange::Op>(in.U(1));
            f.size = static_cast<long>(in.U(8));
            size_t len = static_cast<size_t>(in.U(4));
            if (!in.ok || b.size() - in.at < len || !OwnFileName(name) || f.op > StagedChange::Op::Truncate) return false;
            f.bytes.assign(b.begin() + static_cast<long>(in.at), b.begin() + static_cast<long>(in.at + len));
            in.at += len;
            j.files.emplace_back(name, std::move(f));
        }
    } else if (j.state != kIntent) {
        return false;
    }
    return in.ok && in.at == b.size() - 8 && j.importLog <= kMaxLogs;
}

int WriteJournal(Kav& k, uint8_t state) {
    std::vector<uint8_t> b = JournalBytes(k, state);
    return k.host.files.ReplaceNow(kJournalFile, b.data(), b.size());
}

int ApplyFile(Files& files, const std::string& name, const StagedChange::File& f, bool durable) {
    if (files.inject) {
        if (int c = files.inject(FileOp::Replace, name)) return c;
    }
    switch (f.op) {
        case StagedChange::Op::Replace: return files.ReplaceNow(name, f.bytes.data(), f.bytes.size(), durable);
        case StagedChange::Op::Erase: {
            int c = files.EraseNow(name);
            return c == 2 ? 0 : c;
        }
        case StagedChange::Op::Truncate: {
            if (files.FileSize(name) <= f.size) return 0;
            return files.TruncateNow(name, f.size);
        }
    }
    return 0;
}

// Undoes the in-place writes of a change that was not committed: every record file is cut
// back to the size it had (what was written inside it was behind the index).
void CutBack(Files& files, const std::vector<std::pair<std::string, long>>& written) {
    for (const auto& [name, size] : written)
        if (files.FileSize(name) > size) files.TruncateNow(name, size);
}

uint64_t RecordHash(Files& files, const std::string& dataName, int record) {
    RecordFile f;
    uint8_t buf[kEntrySize] = {};
    long done = 0;
    if (files.Open(f, dataName, kEntrySize) == 0) {
        if (files.Seek(f, record - 1L) == 0) files.Read(f, buf, 1, &done);
        files.Close(f);
    }
    return done == 1 ? Fnv(buf, sizeof buf) : 0;
}

void Show(Kav& k, const std::string& line) {
    k.db.change.recovered = line;
    k.host.screen.WriteLn(line);
    k.host.Present();
    k.host.Delay(1000);
}

// The entries an interrupted import wrote stay: records behind the count come back at
// the log's next opening (the index repair); the deleted records it filled are made live
// here. The live counts are counted again from the indexes.
void KeepImportedEntries(Kav& k, const Journal& j) {
    Files& files = k.host.files;
    if (j.importLog < 1) return;
    std::string data = DataFileName("LOG", j.importLog), rec = DataFileName("REC", j.importLog);
    std::vector<uint8_t> index;
    if (!j.reuse.empty() && files.ReadAll(rec, index) == 0) {
        bool changed = false;
        for (const auto& [r, hash] : j.reuse) {
            size_t flag = static_cast<size_t>(r - 1) * kSlotSize + 2;
            if (r < 1 || flag >= index.size() || RecordHash(files, data, r) == hash) continue;
            index[flag] = 0;
            changed = true;
        }
        if (changed) files.ReplaceNow(rec, index.data(), index.size());
    }
    files.EraseNow("RECCNT.DAT");
}

}  // namespace

FileChange::FileChange(Kav& k, ChangeKind kind) : k_(k) {
    ChangeState& c = k.db.change;
    if (c.depth++ > 0 || !c.journal) return;
    outer_ = true;
    c.kind = static_cast<uint8_t>(kind);
    c.staged = StagedChange{};
    c.importLog = 0;
    c.reuse.clear();
    // Written before anything changes; without it (a full disk the listener gave up on)
    // the change is made as before, file by file.
    if (RetryFileOp(k, [&] { return WriteJournal(k, kIntent); }) != 0) {
        outer_ = false;
        return;
    }
    c.staged.onFirstWrite = [&k] { return WriteJournal(k, kIntent); };
    k.host.files.staged = &c.staged;
}

void FileChange::ImportInto(int log, const std::vector<int>& reuse) {
    ChangeState& c = k_.db.change;
    if (!outer_ && k_.host.files.staged == nullptr) return;
    c.importLog = log;
    c.kind = static_cast<uint8_t>(ChangeKind::Import);
    c.reuse.clear();
    std::string data = DataFileName("LOG", log);
    for (int r : reuse) c.reuse.emplace_back(static_cast<int16_t>(r), RecordHash(k_.host.files, data, r));
    RetryFileOp(k_, [&] { return WriteJournal(k_, kIntent); });
}

FileChange::~FileChange() {
    ChangeState& c = k_.db.change;
    --c.depth;
    if (!outer_) return;
    Files& files = k_.host.files;
    if (std::uncaught_exceptions() > 0) {
        // Left in the middle (a test's script ran out): as after a crash, nothing happened.
        files.staged = nullptr;
        CutBack(files, c.staged.written);
        files.EraseNow(kJournalFile);
        return;
    }
    SaveLiveCounts(k_);   // staged with the rest, so the counts never disagree with the logs
    files.staged = nullptr;
    for (const auto& w : c.staged.written) files.SyncFile(w.first);
    bool journaled = WriteJournal(k_, kCommit) == 0;
    // Without the commit journal the intent one must go before the first table changes:
    // after a crash it would cut off records that the tables already replaced name.
    if (!journaled) files.EraseNow(kJournalFile);
    bool gaveUp = false;
    for (const auto& staged : c.staged.files) {
        // Without the journal each table is made durable on its own, as a save always was.
        // Once the listener gave up on one (a full disk), the others are tried once
        // without asking again. (No structured binding here: the fuzz build's clang
        // cannot capture one in a lambda.)
        auto apply = [&] { return ApplyFile(files, staged.first, staged.second, !journaled); };
        int code = gaveUp ? apply() : RetryFileOp(k_, apply);
        if (code != 0) k_.db.saveFailed = gaveUp = true;
    }
    if (journaled) {
        for (const auto& [name, f] : c.staged.files)
            if (f.op == StagedChange::Op::Replace) files.SyncFile(name);
    }
    files.EraseNow(kJournalFile);
    c.staged = StagedChange{};
}

Recovery RecoverInterruptedChange(Kav& k) {
    Files& files = k.host.files;
    // A journal being written when the program stopped: the one it was to replace (or
    // none) tells what happened.
    files.EraseNow(std::string(kJournalFile) + ".new");
    if (!files.Exists(kJournalFile)) return Recovery::None;
    std::vector<uint8_t> bytes;
    Journal j;
    FolderId here = IdOf(files.Dir());
    bool read = files.ReadAll(kJournalFile, bytes) == 0 && ParseJournal(bytes, j);
    if (!read || j.folder.dev != here.dev || j.folder.ino != here.ino) {
        files.EraseNow(kSetAsideJournal);
        files.Rename(kJournalFile, kSetAsideJournal);
        Show(k, std::string("Damaged journal ") + kJournalFile + " set aside as " + kSetAsideJournal);
        return Recovery::SetAside;
    }
    Recovery result;
    if (j.state == kCommit) {
        bool done = true;
        for (const auto& table : j.files)
            done = RetryFileOp(k, [&] { return ApplyFile(files, table.first, table.second, true); }) == 0 && done;
        // A table given up at its report: the logs then go through the ordinary repairs.
        Show(k, std::string("Interrupted ") + KindText(j.kind) + (done ? " completed" : " not completed"));
        result = Recovery::Completed;
    } else if (j.kind == static_cast<uint8_t>(ChangeKind::Import)) {
        KeepImportedEntries(k, j);
        Show(k, "Interrupted import: the entries read so far are kept");
        result = Recovery::ImportKept;
    } else {
        CutBack(files, j.written);
        Show(k, std::string("Interrupted ") + KindText(j.kind) + " undone");
        result = Recovery::RolledBack;
    }
    files.EraseNow(kJournalFile);
    return result;
}

void RemoveLeftTemporaries(Kav& k) {
    Files& files = k.host.files;
    for (const std::string& name : files.NamesEndingWith(".new")) files.EraseNow(name);
}

}  // namespace kav
