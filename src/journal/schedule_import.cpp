// Import of the broadcast schedule databases SWSKED.DBF and SW_UPD.DBF.
#include "journal/schedule_import.h"

#include <algorithm>

#include "commands/sort.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/change.h"
#include "logdb/logdb.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr ScheduleLayout kOldLayout{"SWSKED.DBF", "SWSKED", 610, 159, 5, 1.0};
constexpr ScheduleLayout kNewLayout{"SW_UPD.DBF", "SW_UPD", 1795, 359, 7, 10.0};

constexpr int kNameWidth = 6;
constexpr int kLocationWidth = 27;
constexpr int kStationWidth = 19;
constexpr long kReadBlock = 64 * 1024;

std::string PadTo(std::string s, size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

std::string CutPad(std::string s, size_t width) {
    if (s.size() > width) s.resize(width);
    return PadTo(std::move(s), width);
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void AppendCut(std::string& slot, std::string_view piece) {
    if (slot.size() >= static_cast<size_t>(kSlotTextWidth)) return;
    slot.append(piece.substr(0, kSlotTextWidth - slot.size()));
}

void NormalColours(Kav& k) {
    SetColour(k, 3, Layer::Fg);
    SetColour(k, 5, Layer::Bg);
}

void WritePromptLine(Kav& k, std::string_view text) {
    TextScreen& s = k.host.screen;
    s.GotoXY(1, 1);
    s.ClrEol();
    s.Write(text);
}

// One question screen: help lines from row 7, the question at the top, one key.
uint8_t AskOnClearScreen(Kav& k, std::initializer_list<std::string_view> help, std::string_view question) {
    TextScreen& s = k.host.screen;
    ClearScreen(k);
    s.GotoXY(1, 7);
    for (std::string_view line : help) s.WriteLn(line);
    s.GotoXY(1, 1);
    s.Write(question);
    return UpperKey(ReadKeyCode(k.host));
}

// The label of one slot list, taken from the text the first time a slot receives it.
class Label {
public:
    explicit Label(std::string& rest) : rest_(rest) {}
    const std::string& Get() {
        if (!taken_) {
            size_t hash = rest_.find('#');
            if (hash == std::string::npos || hash == 0) {
                text_ = rest_;
                rest_.clear();
            } else {
                text_ = rest_.substr(0, hash);
                rest_.erase(0, hash);
            }
            taken_ = true;
        }
        return text_;
    }
    void Renew() { taken_ = false; }

private:
    std::string& rest_;
    std::string text_;
    bool taken_ = false;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsJoin(char c) { return c == '-' || c == ',' || c == '&'; }

// Places the label that follows a slot list ("1-3", "2,5&7", ...) into the slots it
// names. A number above 10 names the scratch slot 0.
void PlaceSlotList(SlotText& slots, std::string_view list, std::string& rest) {
    Label label(rest);
    size_t i = 0;
    auto number = [&] {
        long v = 0;
        while (i < list.size() && IsDigit(list[i])) {
            v = std::min<long>(v * 10 + (list[i] - '0'), 1000);
            ++i;
        }
        return v > kFrequencySlots ? 0 : static_cast<int>(v);
    };
    auto place = [&](int slot) { AppendCut(slots.slot[static_cast<size_t>(slot)], label.Get()); };
    auto placeRange = [&](int from, int to) {
        for (int s = from; s <= to; ++s) place(s);
    };

    while (i < list.size()) {
        if (!IsDigit(list[i])) {
            // Not the start of a number: nothing is addressed by it.
            ++i;
            continue;
        }
        int a = number();
        if (i < list.size() && IsJoin(list[i])) {
            char join = list[i++];
            int b = number();
            if (join == '-') {
                placeRange(a, b);
            } else {
                place(a);
                place(b);
            }
            int previous = b;
            while (i < list.size() && IsJoin(list[i])) {
                join = list[i++];
                int c = number();
                if (join == '-') placeRange(previous + 1, c);
                else place(c);
                previous = c;
            }
        } else {
            place(a);
        }
        if (i < list.size()) {
            // Any other character ends the item; what follows takes a label of its own.
            ++i;
            label.Renew();
        }
    }
}

void StoreRecordEntries(Kav& k, int logNumber, const ScheduleRecord& rec) {
    for (int i = 1; i <= kFrequencySlots; ++i) {
        if (rec.frequency[static_cast<size_t>(i)] == 0.0) continue;
        LogEntry e = rec.entry;
        e.comment = rec.text.slot[static_cast<size_t>(i)];
        e.frequency = rec.frequency[static_cast<size_t>(i)];
        if (!StoreScheduleEntry(k, logNumber, e)) return;   // a full log drops the rest silently
    }
}

// The catalogue slot whose name is name (six characters, capitals), 0 when none.
int FindLog(Kav& k, const std::string& name) {
    for (int i = 1; i <= kMaxLogs; ++i)
        if (InUse(k, i) && PadTo(UpperText(LogName(k, i)), kNameWidth) == name) return i;
    return 0;
}

int FirstFreeSlot(Kav& k) {
    for (int i = 1; i <= kMaxLogs; ++i)
        if (!InUse(k, i)) return i;
    return 0;
}

}  // namespace

ScheduleLogChoice AskScheduleLogName(Kav& k, std::string_view suggestedName) {
    TextScreen& s = k.host.screen;
    ScheduleLogChoice c;
    WritePromptLine(k, "Enter the name for this log: ");
    std::string name(suggestedName);
    bool accepted = EditField(k, 31, 0, kNameWidth, false, name);
    NormalColours(k);
    name = CutPad(UpperText(name), kNameWidth);
    // Esc leaves the dialog; the editor would otherwise hand back the suggested name.
    if (!accepted || name[0] == ' ') return c;

    ClearScreen(k);
    c.name = name;
    c.log = FindLog(k, name);
    if (c.log != 0) {
        WritePromptLine(k, name + " exists. Press <ESC> to quit, Any other key overwrites");
        if (ReadKeyCode(k.host, key::Esc) == key::Esc) return {};
        c.exists = true;
    } else {
        c.log = FirstFreeSlot(k);
        if (c.log == 0) {
            WritePromptLine(k, "Maximum number of logs exist <SPACE> to cont:");
            ReadKeyCode(k.host);
            s.GotoXY(1, 1);
            s.ClrEol();
            return {};
        }
    }
    return c;
}

int TakeScheduleLog(Kav& k, const ScheduleLogChoice& c) {
    if (c.log == 0) return 0;
    FileChange change(k, ChangeKind::CreateLog);
    CatalogueEntry& e = k.db.cat.logs[static_cast<size_t>(c.log - 1)];
    if (!c.exists) {
        e.name = c.name;
        ++k.db.cat.logsInUse;
    }
    e.count = 0;
    e.position = 1;
    SetLiveCount(k, c.log, 0);
    // Saved now, so that a log left empty by a missing database is still on disk as such.
    SaveCatalogue(k);
    CutLogData(k, c.log, 0);
    return c.log;
}

void BecomeActiveEmpty(Kav& k, int logNumber) {
    LogdbState& db = k.db;
    CloseLogData(k);
    db.cat.activeLog = static_cast<uint8_t>(logNumber);
    db.scan.present = 0;
    db.loaded = false;
    db.activeCount = 0;
    db.listTop = 1;
    std::fill(db.index.slots.begin(), db.index.slots.end(), IndexSlot{});
    std::fill(db.times.begin(), db.times.end(), TimeRecord{});
    std::fill(db.frequencies.begin(), db.frequencies.end(), 0.0);
    ClearMarks(k);
}


const ScheduleLayout& LayoutOf(ScheduleFormat format) {
    return format == ScheduleFormat::Old ? kOldLayout : kNewLayout;
}

// ---- Reading the database ----------------------------------------------------------------

DbfInput::DbfInput(Kav& k, RecordFile& file) : k_(&k), file_(&file) {
    size_ = std::max(0L, k.host.files.SizeInRecords(file));
}

DbfInput::DbfInput(std::vector<uint8_t> bytes)
    : size_(static_cast<long>(bytes.size())), buffer_(std::move(bytes)) {}

void DbfInput::Skip(long count) {
    if (failed_) return;
    if (count < 0 || count > size_ - pos_) {
        failed_ = true;
        pos_ = size_;
        return;
    }
    pos_ += count;
}

bool DbfInput::Fill(long at, long count) {
    long have = static_cast<long>(buffer_.size());
    if (at >= bufferAt_ && at + count <= bufferAt_ + have) return true;
    if (file_ == nullptr) return false;
    long want = std::min(std::max(count, kReadBlock), size_ - at);
    buffer_.resize(static_cast<size_t>(want));
    long done = 0;
    Files& files = k_->host.files;
    if (files.Seek(*file_, at) != 0 || files.Read(*file_, buffer_.data(), want, &done) != 0) {
        // A short read (the file shrank) keeps what came; an error gives nothing.
        done = std::clamp(done, 0L, want);
    }
    buffer_.resize(static_cast<size_t>(done));
    bufferAt_ = at;
    return done >= count;
}

std::string DbfInput::TakeDbfField(int width, bool allCaps) {
    if (failed_ || width < 0 || width > size_ - pos_ || !Fill(pos_, width)) {
        failed_ = true;
        pos_ = size_;
        return " ";
    }
    std::string s(reinterpret_cast<const char*>(buffer_.data() + (pos_ - bufferAt_)),
                  static_cast<size_t>(width));
    pos_ += width;
    return allCaps ? UpperText(s) : s;
}

long FieldDigits(std::string_view field) {
    long v = 0;
    for (char c : field)
        if (IsDigit(c)) v = std::min<long>(v * 10 + (c - '0'), 999999999L);
    return v;
}

void ParseTargetText(SlotText& slots, std::string_view text) {
    std::string rest(text);
    while (!rest.empty()) {
        size_t hash = rest.find('#');
        std::string_view before = std::string_view(rest).substr(0, hash);
        for (int i = 1; i <= kFrequencySlots; ++i) AppendCut(slots.slot[static_cast<size_t>(i)], before);
        if (hash == std::string::npos) return;
        rest.erase(0, hash + 1);
        size_t end = rest.find_first_of(" #");
        std::string list = rest.substr(0, end);
        rest.erase(0, list.size());
        PlaceSlotList(slots, list, rest);
    }
}

ScheduleRecord ReadScheduleRecord(DbfInput& in, ScheduleFormat format, const ScheduleDefaults& d) {
    ScheduleRecord r;
    LogEntry& e = r.entry;
    e.mode = d.mode;
    e.bw = d.bw;
    e.agc = d.agcFast ? 1 : 2;
    e.attn = 0;
    const bool caps = d.allCaps;
    auto take = [&](int width) { return in.TakeDbfField(width, caps); };
    const ScheduleLayout& layout = LayoutOf(format);

    std::string location = take(20);
    if (location.find(static_cast<char>(kDbfEndOfData)) != std::string::npos) {
        r.endOfData = true;
        return r;
    }
    e.location = PadTo(location, kLocationWidth);

    std::string tail;   // the unused last field, which ends with the next deletion mark
    if (format == ScheduleFormat::Old) {
        e.stationId = take(24).substr(0, kStationWidth);
        e.start = take(4);
        e.end = take(4);
        for (int i = 1; i <= kFrequencySlots; ++i)
            r.frequency[static_cast<size_t>(i)] = static_cast<double>(FieldDigits(take(layout.frequencyWidth)));
        std::string target = take(40);
        take(2);
        e.date = take(6);
        r.complete = !in.Failed();
        tail = take(9);

        ParseTargetText(r.text, "TARGET:" + target);
        for (int i = 1; i <= kFrequencySlots; ++i) {
            std::string& s = r.text.slot[static_cast<size_t>(i)];
            s = PadTo(s, kSlotTextWidth);
        }
    } else {
        take(6);
        e.stationId = take(24).substr(0, kStationWidth);
        take(2);
        e.start = take(4);
        e.end = take(4);
        std::string firstPrefix = TrimRight(take(13));
        for (int i = 1; i <= kFrequencySlots; ++i)
            r.frequency[static_cast<size_t>(i)] =
                static_cast<double>(FieldDigits(take(layout.frequencyWidth))) / layout.frequencyDivisor;
        take(140);
        std::string targetName = TrimRight(take(24));
        take(4);
        std::string target = TrimRight(take(30));
        take(2);
        e.date = take(6);
        r.complete = !in.Failed();
        tail = take(10);

        ParseTargetText(r.text, target);
        std::string prefix;
        if (!firstPrefix.empty()) prefix = firstPrefix + " ";
        if (!targetName.empty()) prefix += "TARGET:" + targetName + " ";
        for (int i = 1; i <= kFrequencySlots; ++i) {
            std::string& s = r.text.slot[static_cast<size_t>(i)];
            s = CutPad(prefix + s, kSlotTextWidth);
        }
    }
    // The byte where the next record's deletion mark belongs holds the dBase end-of-file
    // mark after the last record: whatever follows it is not data.
    if (!in.Failed() && !tail.empty() && static_cast<uint8_t>(tail.back()) == kDbfEndOfData) {
        in.End();
    }
    return r;
}

void ReadScheduleRecords(DbfInput& in, ScheduleFormat format, const ScheduleDefaults& d,
                         const std::function<bool(const ScheduleRecord&)>& take) {
    // Every record reads at least its first field or fails the input, and the input never
    // goes past its end: this ends.
    while (!in.Failed()) {
        ScheduleRecord rec = ReadScheduleRecord(in, format, d);
        if (rec.endOfData) return;
        if (rec.complete && !take(rec)) return;
    }
}

namespace {

// Far more than the 7000 entries of a log can come from; only a bound on what is read.
constexpr long kMaxDatabaseBytes = 64L * 1024 * 1024;

// A dBase file is as long as its header says: the header, the records and the end mark,
// with at most a sector of padding behind. Anything longer (or a device that never
// ends) is not read.
int OpenScheduleFile(Kav& k, RecordFile& file, const std::string& name) {
    Files& files = k.host.files;
    int code = files.OpenListenerFile(file, name, kMaxDatabaseBytes);
    if (code != 0) return code;
    uint8_t header[12];
    long done = 0;
    files.Read(file, header, sizeof header, &done);
    if (done == static_cast<long>(sizeof header)) {
        long records = static_cast<long>(header[4] | header[5] << 8 | header[6] << 16) |
                       static_cast<long>(header[7]) << 24;
        long headerBytes = header[8] | header[9] << 8;
        long recordBytes = header[10] | header[11] << 8;
        long declared = headerBytes + records * recordBytes + 1 + 512;
        if (files.SizeInRecords(file) > declared) code = kFileTooLarge;
    }
    if (code == 0) code = files.Seek(file, 0);
    if (code != 0) files.Close(file);
    return code;
}

}  // namespace

bool ReadScheduleDatabase(Kav& k, ScheduleFormat format, int logNumber, const ScheduleDefaults& d) {
    TextScreen& s = k.host.screen;
    Files& files = k.host.files;
    const ScheduleLayout& layout = LayoutOf(format);

    RecordFile file;
    int code = OpenScheduleFile(k, file, layout.fileName);
    if (code != 0) {
        ClearScreen(k);
        s.WriteLn(std::string("Must have ") + layout.fileName + " in directory to import");
        ReportFileError(k, code, false);
        return false;
    }
    DbfInput in(k, file);
    in.Skip(layout.skipBytes);
    ClearScreen(k);
    s.Write("Reading / parsing database");

    BeginScheduleLog(k, logNumber);
    CatalogueEntry& cat = k.db.cat.logs[static_cast<size_t>(logNumber - 1)];
    // Once the log is full the rest of the file could only be dropped.
    ReadScheduleRecords(in, format, d, [&](const ScheduleRecord& rec) {
        StoreRecordEntries(k, logNumber, rec);
        return cat.count < kMaxRecords;
    });
    files.Close(file);
    FinishScheduleLog(k, logNumber);
    return true;
}

// ---- Filling the log -----------------------------------------------------------------------

void BeginScheduleLog(Kav& k, int logNumber) {
    LogdbState& db = k.db;
    for (int i = 1; i <= kMaxRecords; ++i) db.index.slots[static_cast<size_t>(i)] = {static_cast<int16_t>(i), 0};
    ClearMarks(k);
    db.cat.logs[static_cast<size_t>(logNumber - 1)].count = 0;
}

bool StoreScheduleEntry(Kav& k, int logNumber, const LogEntry& e) {
    CatalogueEntry& cat = k.db.cat.logs[static_cast<size_t>(logNumber - 1)];
    if (cat.count >= kMaxRecords) return false;
    int n = ++cat.count;
    k.host.screen.Write(".");
    SetIdTag(k, n, false);
    UpdateEntryOrderings(k, e, n);
    WriteLogEntry(k, e, n);
    return true;
}

void FinishScheduleLog(Kav& k, int logNumber) {
    LogdbState& db = k.db;
    CatalogueEntry& cat = db.cat.logs[static_cast<size_t>(logNumber - 1)];
    db.activeCount = cat.count;
    // Every position was set up for the read; those above the count hold no record.
    for (int i = cat.count + 1; i <= kMaxRecords; ++i) db.index.slots[static_cast<size_t>(i)] = IndexSlot{};
    cat.position = 1;
    db.listTop = 1;
    k.journal.listRow = 1;   // the journal shows the log from its first line when it closes
    SaveLogIndex(k, logNumber);
    SaveCatalogue(k);
    SetLiveCount(k, logNumber, cat.count);
}

void SortScheduleLog(Kav& k) {
    ClearScreen(k);
    SortLog(k, true);
    k.host.screen.FullWindow();   // the sort leaves the list window set
}

// ---- The defaults ----------------------------------------------------------------------------

ScheduleDefaults AskScheduleDefaults(Kav& k) {
    ScheduleDefaults d;
    switch (AskOnClearScreen(k,
                             {"Default is AM", "", "Entering \"U\" selects USB",
                              "         \"L\" selects LSB", "         \"A\" selects AM",
                              "         \"C\" selects CW", "         \"R\" selects RTTY",
                              "         \"F\" selects FAX"},
                             "Select receiver mode to save with each entry:")) {
        case 'U': d.mode = 2; break;
        case 'L': d.mode = 3; break;
        case 'C': d.mode = 1; break;
        case 'R': d.mode = 0; break;
        case 'F': d.mode = 6; break;
        default: d.mode = 4; break;
    }
    switch (AskOnClearScreen(k,
                             {"Default is Intermediate", "", "Entering \"I\" selects Intermediate",
                              "         \"W\" selects Wide", "         \"A\" selects Auxillary",
                              "         \"N\" selects Narrow"},
                             "Select receiver bandwidth to save with each entry:")) {
        case 'A': d.bw = 3; break;
        case 'W': d.bw = 2; break;
        case 'N': d.bw = 0; break;
        default: d.bw = 1; break;
    }
    d.allCaps = AskOnClearScreen(k,
                                 {"\"Y\" converts the file to all caps",
                                  "any other key leaves the original case intact"},
                                 "Convert to all caps?") == 'Y';
    d.agcFast = AskOnClearScreen(k,
                                 {"\"F\" assigns the AGC mode to FAST", "any other key defaults to SLOW"},
                                 "Select AGC mode:") == 'F';
    return d;
}

// ---- Crunching -----------------------------------------------------------------------------

bool AskCrunchDuplicates(Kav& k) {
    uint8_t answer = AskOnClearScreen(
        k,
        {"Entering \"Y\" minimizes entries by combining identical entries with",
         "adjacent times.  For example, the following would be changed from:", "",
         "1011 910810 0000 0030  9580.00 R. Australia  Australia",
         "1012 910810 0030 0100  9580.00 R. Australia  Australia", "", "to:", "",
         "1011 910810 0000 0100  9580.00 R. Australia  Australia"},
        "Crunch duplicate entries?");
    return answer == 'Y';
}

void CrunchDuplicates(Kav& k, int logNumber) {
    if (AskCrunchDuplicates(k)) MergeContinuedEntries(k, logNumber);
}

void MergeContinuedEntries(Kav& k, int logNumber) {
    TextScreen& s = k.host.screen;
    ClearScreen(k);
    s.Write("Crunching duplicate entries");

    int n = std::clamp(RecordCount(k, logNumber), 0, kMaxRecords);
    if (n < 1 || IsDeleted(k, RecordAt(k, 1))) return;
    int firstDeleted = n + 1;
    for (int p = 1; p <= n; ++p) {
        if (IsDeleted(k, RecordAt(k, p))) {
            firstDeleted = p;
            break;
        }
    }

    // Deleting an entry moves the entries behind it up and puts its record last; done in
    // one pass, the order comes out as: the kept entries, the records that were already
    // deleted, then the merged ones in the order they were merged.
    std::vector<int> kept{RecordAt(k, 1)};
    std::vector<int> merged;
    int keptPosition = 1;   // P's list position before the moves: its record is the same
    LogEntry keptEntry = ReadLogEntry(k, kept.back());
    for (int i = 2; i < firstDeleted; ++i) {
        int r = RecordAt(k, i);
        LogEntry e = ReadLogEntry(k, r);
        s.Write(".");
        bool continues = e.frequency == keptEntry.frequency && e.stationId == keptEntry.stationId &&
                         e.location == keptEntry.location && e.comment == keptEntry.comment &&
                         e.start == keptEntry.end;
        if (continues) {
            keptEntry.end = e.end;
            WriteLogEntry(k, keptEntry, kept.back());
            UpdateEntryOrderings(k, keptEntry, keptPosition);
            SetDeleted(k, r, true);
            merged.push_back(r);
        } else {
            keptEntry = e;
            keptPosition = i;
            kept.push_back(r);
        }
    }
    if (merged.empty()) return;
    std::vector<int> order = kept;
    for (int p = firstDeleted; p <= n; ++p) order.push_back(RecordAt(k, p));
    order.insert(order.end(), merged.begin(), merged.end());
    for (int p = 1; p <= n; ++p) SetRecordAt(k, p, order[static_cast<size_t>(p - 1)]);
    SetLiveCount(k, logNumber, LiveCount(k, logNumber) - static_cast<int>(merged.size()));
}

// ---- The import ------------------------------------------------------------------------------

void ImportScheduleDatabase(Kav& k, ScheduleFormat format) {
    const ScheduleLayout& layout = LayoutOf(format);
    int log = TakeScheduleLog(k, AskScheduleLogName(k, layout.suggestedName));
    if (log == 0) return;

    BecomeActiveEmpty(k, log);
    ScheduleDefaults d = AskScheduleDefaults(k);
    if (OpenLogData(k, log) != 0) {
        CloseLogData(k);   // reported by the open; the log stays, empty
        return;
    }
    k.db.loaded = true;
    {
        // The entries read stay if the program is killed before the import ends.
        FileChange change(k, ChangeKind::Import);
        change.ImportInto(log, {});
        if (ReadScheduleDatabase(k, format, log, d)) {
            SortScheduleLog(k);
            CrunchDuplicates(k, log);
            SaveLogIndex(k, log);
        }
    }
    CloseLogData(k);
    // Everything is on disk; leaving the journal opens the log afresh.
    k.db.loaded = false;
}

}  // namespace kav
