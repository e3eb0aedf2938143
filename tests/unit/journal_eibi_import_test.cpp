// The whole EiBi schedule import on the test host: the sample file into a log with each
// choice, crunching, the 7000 limit, other encodings and line ends, and files that are
// damaged or no schedule at all.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>

#include "journal/eibi_import.h"
#include "journal_schedule_fixture.h"
#include "logdb/change.h"
#include "support/eibi_fixture.h"

namespace kav {
namespace {

std::string Sample() { return test::ReadFileBytes(std::string(KAV_TEST_FIXTURES) + "/schedule-sample.csv"); }

class EibiImportTest : public ScheduleTest {
protected:
    // What the listener types after E: the file, the log's name (Enter: EIBI), the
    // lowest and highest frequency (empty: the whole file), the day key, the targets,
    // the languages and the crunch answer.
    struct Answers {
        std::string file = "schedule-sample.csv";
        std::string log;
        std::string lowest, highest;
        char day = 'A';
        std::string targets, languages;
        char crunch = 'N';
        bool report = false;   // a closing report waits for a key: the run ends there
    };

    void Import(const Answers& a) {
        host->Type(a.file + "\r");
        host->Type(a.log + "\r");
        host->Type(a.lowest + "\r");
        host->Type(a.highest + "\r");
        host->Key(static_cast<uint8_t>(a.day));
        host->Type(a.targets + "\r");
        host->Type(a.languages + "\r");
        host->Key(static_cast<uint8_t>(a.crunch));
        if (a.report) EXPECT_THROW(ImportEibiSchedule(*k), ScriptExhausted);
        else ImportEibiSchedule(*k);
        EXPECT_EQ(host->KeysLeft(), 0u);
    }

    // A file that gives no log: the screen of its message or report, which a second run
    // leaves with the key leave.
    std::string ImportRefused(const std::string& file, uint8_t leave = key::Space) {
        host->Type(file + "\r");
        EXPECT_THROW(ImportEibiSchedule(*k), ScriptExhausted);
        std::string shown = ScreenText();
        host->Type(file + "\r");
        host->Key(leave);
        ImportEibiSchedule(*k);
        EXPECT_EQ(host->KeysLeft(), 0u);
        EXPECT_EQ(k->db.cat.logsInUse, 0);
        EXPECT_FALSE(std::filesystem::exists(dir.File("LOG01.DAT")));
        return shown;
    }

    std::vector<double> Frequencies() {
        std::vector<double> f;
        for (const LogEntry& e : Live()) f.push_back(e.frequency);
        return f;
    }

    bool OnScreen(const std::string& text) const { return ScreenText().find(text) != std::string::npos; }

    void SetUp() override {
        ScheduleTest::SetUp();
        Put("schedule-sample.csv", Sample());
    }
};

struct Expected {
    double khz;
    const char* start;
    const char* end;
    const char* station;
    const char* location;
    const char* comment;
    int mode;
};

TEST_F(EibiImportTest, TheBandOfTheSampleOnAllDays) {
    Answers a;
    a.lowest = "5900";
    a.highest = "6200";
    Import(a);

    ASSERT_EQ(k->db.cat.activeLog, 1);
    EXPECT_EQ(LogName(*k, 1), "EIBI  ");
    EXPECT_EQ(RecordCount(*k, 1), 14);
    EXPECT_EQ(LiveCount(*k, 1), 14);
    EXPECT_FALSE(k->db.data.IsOpen());

    // In frequency order, then by start time, every field as stored.
    const Expected expected[] = {
        {5905, "1300", "1400", "Radio Mayak", "RUS /SAM", "R to As Mo-Fr", 4},
        {5910, "2100", "2200", "Alpha Lyracom", "CLM", "S to SAm", 2},
        {5950, "0000", "0400", "Voice of Hope", "TWN", "M to CHN", 4},
        {5975, "0500", "0600", "BBC World Service", "G /ASC", "E to WAf", 4},
        {5975, "0600", "0700", "BBC World Service", "G /ASC", "E to WAf Sa,Su", 4},
        {6005, "1700", "1800", "Radio Rwanda", "RRW", "F to CAf", 4},
        {6030, "0000", "2400", "CFVP Calgary", "CAN", "E to NAm", 4},
        {6040, "2300", "0100", "Radio Marti", "USA /GRV", "S to Cu", 4},
        {6070, "0000", "2400", "CFRX Toronto", "CAN", "E to NAm", 4},
        {6095, "0000", "2400", "Radio Kiel Intl", "D", "G to Eu", 4},
        {6155, "0600", "0700", "Radio Austria Intl", "AUT /MOS", "G to Eu Mo,Tu,Th,Fr", 4},
        {6160, "0000", "2400", "CKZN St John's", "CAN", "E to NAm", 4},
        {6180, "0000", "2400", "R\xA0" "dio Nacional da A", "B", "P to SAm", 4},
        {6195, "1900", "2000", "BBC World Service", "G /WOF", "E to Eu", 4},
    };
    std::vector<LogEntry> v = Live();
    ASSERT_EQ(v.size(), std::size(expected));
    for (size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const Expected& x = expected[i];
        EXPECT_EQ(v[i].frequency, x.khz);
        EXPECT_EQ(v[i].start, x.start);
        EXPECT_EQ(v[i].end, x.end);
        EXPECT_EQ(v[i].stationId, x.station);
        EXPECT_EQ(v[i].location, x.location);
        EXPECT_EQ(v[i].comment, x.comment);
        EXPECT_EQ(v[i].mode, x.mode);
        EXPECT_EQ(v[i].bw, x.mode == 2 ? 1 : 2);
        EXPECT_EQ(v[i].agc, 2);
        EXPECT_EQ(v[i].attn, 0);
        EXPECT_EQ(v[i].date, "261222");   // the virtual clock's day
    }
    // The orderings and the catalogue on disk agree.
    EXPECT_EQ(FrequencyOf(*k, RecordAt(*k, 1)), 5905.0);
    EXPECT_EQ(TimesOf(*k, RecordAt(*k, 8)).start, 2300);
    std::string cat = Bytes("LOGLIST.DAT");
    EXPECT_EQ(CatalogueFromBytes(reinterpret_cast<const uint8_t*>(cat.data())).logs[0].count, 14);
}

TEST_F(EibiImportTest, TheChoiceScreens) {
    host->Type("schedule-sample\r\r");   // ".csv" is added
    EXPECT_THROW(ImportEibiSchedule(*k), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 52), "Lowest frequency in kHz, Enter for 2500: [        ] ");
    EXPECT_TRUE(OnScreen("The schedule holds 50 transmissions from 2500 to 21470 kHz."));

    host->Type("schedule-sample\r\r\r\r");
    EXPECT_THROW(ImportEibiSchedule(*k), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 56), "Select the day: A(ll days, T(oday, 1-7 Monday to Sunday:");
    EXPECT_TRUE(OnScreen("Entering \"T\" selects today, Tuesday (GMT)"));

    host->Type("schedule-sample\r\r\r\rA");
    EXPECT_THROW(ImportEibiSchedule(*k), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 15), "Target areas: [");
    EXPECT_TRUE(OnScreen("In this file: NAm Eu As SAm WAf "));

    host->Type("schedule-sample\r\r\r\rA\r");
    EXPECT_THROW(ImportEibiSchedule(*k), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 12), "Languages: [");
    EXPECT_TRUE(OnScreen("In this file: E -TS P S F G -CW "));

    host->Type("schedule-sample\r\r\r\rA\r\r");
    EXPECT_THROW(ImportEibiSchedule(*k), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 25), "Crunch duplicate entries?");
    // Nothing has been made while the questions were asked.
    EXPECT_EQ(k->db.cat.logsInUse, 0);

    // What is not a frequency is asked again; Esc at any question leaves without a log.
    host->Type("schedule-sample\r\r12x\r");
    EXPECT_THROW(ImportEibiSchedule(*k), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 25), "Lowest frequency in kHz, ");
    for (std::string keys : {"\x1b", "\r\x1b", "\r\r\x1b", "\r\rA\x1b", "\r\rA\r\x1b"}) {
        host->Type("schedule-sample\r\r" + keys);
        ImportEibiSchedule(*k);
        EXPECT_EQ(k->db.cat.logsInUse, 0) << keys.size();
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
}

TEST_F(EibiImportTest, TodayAWeekdayTargetsAndLanguages) {
    auto stations = [&] {
        std::vector<std::string> s;
        for (const LogEntry& e : Live()) s.push_back(std::to_string(static_cast<int>(e.frequency)) + " " + e.start);
        return s;
    };
    auto has = [](const std::vector<std::string>& v, const char* s) { return std::find(v.begin(), v.end(), s) != v.end(); };

    // Today, a Saturday by the clock: not the Mo-Fr, 1245, Mo, Tu-Th and Su ones.
    host->SetTime({2026, 12, 26, 12, 0, 0, 0});
    Answers a;
    a.day = 'T';
    Import(a);
    std::vector<std::string> sat = stations();
    EXPECT_EQ(sat.size(), 45u);
    for (const char* gone : {"5905 1300", "6155 0600", "9535 1800", "7550 1000", "12160 1300"}) EXPECT_FALSE(has(sat, gone)) << gone;
    for (const char* kept : {"5975 0600", "13650 1000", "7325 0500", "7285 2000", "9420 0300", "6040 2300"})
        EXPECT_TRUE(has(sat, kept)) << kept;
    EXPECT_EQ(Live().front().date, "261226");

    // Monday: the Sa, Su, Sa,Su and Tu-Th ones go, Mo-Sa and Mo stay.
    a.log = "MONDAY";
    a.day = '1';
    Import(a);
    std::vector<std::string> mon = stations();
    EXPECT_EQ(mon.size(), 46u);
    for (const char* gone : {"5975 0600", "13650 1000", "7550 1000", "12160 1300"}) EXPECT_FALSE(has(mon, gone)) << gone;
    for (const char* kept : {"7325 0500", "9535 1800", "6155 0600", "5905 1300"}) EXPECT_TRUE(has(mon, kept)) << kept;

    // Targets and languages, as typed in any case, blanks or commas between.
    a = Answers();
    a.log = "SIGNAL";
    a.targets = "nam";
    a.languages = "-ts";
    Import(a);
    EXPECT_EQ(Frequencies(), (std::vector<double>{2500, 3330, 5000, 10000, 14670, 15000}));
    a.log = "EUROPE";
    a.targets = "Eu,WAf";
    a.languages = "E  F";
    a.lowest = "7000";
    a.highest = "16000";
    Import(a);
    EXPECT_EQ(Frequencies(), (std::vector<double>{7285, 7325, 9410, 9610, 9650, 15400}));
    EXPECT_EQ(k->db.cat.logsInUse, 4);
}

TEST_F(EibiImportTest, CrunchOnAndOff) {
    Answers a;
    a.lowest = "9500";
    a.highest = "9600";
    Import(a);
    std::vector<LogEntry> off = Live();
    ASSERT_EQ(off.size(), 3u);   // 9535, 9580 0030-0100, 9580 0100-0200
    EXPECT_EQ(off[1].start + off[1].end, "00300100");
    EXPECT_EQ(off[2].start + off[2].end, "01000200");

    host->Type(a.file + "\r\r");
    host->Key(key::Space);   // overwrite EIBI
    host->Type("9500\r9600\rA\r\rY");
    ImportEibiSchedule(*k);
    std::vector<LogEntry> on = Live();
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[1].frequency, 9580.0);
    EXPECT_EQ(on[1].start + on[1].end, "00300200");
    EXPECT_EQ(RecordCount(*k, 1), 3);
    EXPECT_EQ(LiveCount(*k, 1), 2);
    EXPECT_EQ(k->db.cat.logsInUse, 1);
}

TEST_F(EibiImportTest, SevenThousandEntriesAndTheRestCounted) {
    Put("big.csv", test::GeneratedSchedule(12000));
    Answers a;
    a.file = "big.csv";
    a.report = true;
    Import(a);
    EXPECT_TRUE(OnScreen("5000 entries did not fit")) << ScreenText();
    EXPECT_FALSE(OnScreen("could not be read"));
    EXPECT_EQ(RecordCount(*k, 1), kMaxRecords);
    EXPECT_EQ(LiveCount(*k, 1), kMaxRecords);
    std::vector<double> f = Frequencies();
    EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
    EXPECT_EQ(f.front(), 2000.0);
    EXPECT_EQ(f.back(), 2000.0 + 3499);   // the first 7000 lines of the file

    // Chosen to keep 7000 and crunched, the pairs merge.
    host->Type(a.file + "\r\r");
    host->Key(key::Space);   // overwrite EIBI
    host->Type("\r5499\rA\r\rY");
    ImportEibiSchedule(*k);
    EXPECT_EQ(RecordCount(*k, 1), kMaxRecords);
    EXPECT_EQ(LiveCount(*k, 1), kMaxRecords / 2);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(EibiImportTest, Utf8AndLineFeedCopiesGiveTheSameEntries) {
    const std::string latin1 = Sample();
    ASSERT_NE(latin1.find("\r\n"), std::string::npos);
    const std::string copies[] = {test::Utf8FromLatin1(latin1), test::WithoutCarriageReturns(latin1),
                                  test::WithoutCarriageReturns(test::Utf8FromLatin1(latin1))};
    Answers a;
    Import(a);
    const std::vector<LogEntry> original = Live();
    ASSERT_EQ(original.size(), 50u);
    int n = 0;
    for (const std::string& copy : copies) {
        Put("copy.csv", copy);
        a.file = "copy.csv";
        a.log = "COPY" + std::to_string(++n);
        Import(a);
        std::vector<LogEntry> v = Live();
        ASSERT_EQ(v.size(), original.size()) << a.log;
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(EntryToBytes(v[i]), EntryToBytes(original[i])) << a.log << " entry " << i + 1;
        }
    }
    EXPECT_TRUE(std::any_of(original.begin(), original.end(),
                            [](const LogEntry& e) { return e.stationId == "R\xA0" "dio Clube do Par\xA0"; }));
}

TEST_F(EibiImportTest, DamagedLinesAreCountedAndTheRestImports) {
    std::string lines = Sample();
    lines += "5905;1300-1400;Mo-Fr;RUS;Radio Mayak\r\n";          // fewer fields
    lines += ";;;;;;;;;;\r\n";                                     // empty fields
    lines += "59o5;1300-1400;;RUS;Radio Mayak;R;As;;1;;\r\n";      // text in the kHz field
    lines += "5905;25:00;;RUS;Radio Mayak;R;As;;1;;\r\n";          // a time of another form
    lines += "5905;0000-;;RUS;Radio Mayak;R;As;;1;;\r\n";
    lines += std::string("\x01\x02\x00\xFF garbage \x1A\r\n", 16);
    Put("damaged.csv", lines);
    Answers a;
    a.file = "damaged.csv";
    a.report = true;
    Import(a);
    EXPECT_TRUE(OnScreen("6 lines could not be read")) << ScreenText();
    EXPECT_FALSE(OnScreen("did not fit"));
    EXPECT_EQ(LiveCount(*k, 1), 50);

    // Without the header the lines import all the same.
    std::string noHeader = Sample();
    noHeader.erase(0, noHeader.find('\n') + 1);
    Put("noheader.csv", noHeader);
    a = Answers();
    a.file = "noheader.csv";
    a.log = "NOHEAD";
    Import(a);
    EXPECT_EQ(LiveCount(*k, 2), 50);
}

TEST_F(EibiImportTest, FilesThatGiveNoLog) {
    auto has = [](const std::string& screen, const std::string& text) {
        return screen.find(text) != std::string::npos;
    };
    // Not there at all.
    std::string shown = ImportRefused("nothere.csv");
    EXPECT_TRUE(has(shown, "File:NOTHERE.CSV not found")) << shown;

    // A header and nothing behind it.
    Put("header.csv", std::string(test::kEibiHeader) + "\r\n");
    shown = ImportRefused("header.csv");
    EXPECT_TRUE(has(shown, "File:header.csv holds no transmissions")) << shown;

    // Bytes that are no schedule at all.
    std::mt19937 rng(18);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(rng());
    Put("garbage.csv", garbage);
    shown = ImportRefused("garbage.csv");
    EXPECT_TRUE(has(shown, "File:garbage.csv is not an EiBi schedule")) << shown;
    EXPECT_TRUE(has(shown, " lines could not be read")) << shown;

    // A file far larger than any season's schedule is not read: the file error report,
    // left with Esc.
    Put("huge.csv", std::string(10 * 1024 * 1024, 'x'));
    shown = ImportRefused("huge.csv", key::Esc);
    EXPECT_TRUE(has(shown, "file too large")) << shown;

    // A folder, a device and a FIFO that no one writes to: refused at once instead of
    // waited on or read for ever.
    std::filesystem::create_directory(dir.File("folder.csv"));
    ASSERT_EQ(mkfifo(dir.File("fifo.csv").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.csv"));
    for (std::string name : {std::string("folder.csv"), dir.File("fifo.csv"), std::string("zero.csv")}) {
        auto began = std::chrono::steady_clock::now();
        shown = ImportRefused(name, key::Esc);
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1)) << name;
        EXPECT_TRUE(has(shown, "not a regular file")) << name << "\n" << shown;
    }

    // Choices that leave nothing.
    host->Type("schedule-sample.csv\r\r1\r2\rA\r\rN");
    EXPECT_THROW(ImportEibiSchedule(*k), ScriptExhausted);
    EXPECT_TRUE(OnScreen("No transmission of schedule-sample.csv fits these choices")) << ScreenText();
    EXPECT_EQ(k->db.cat.logsInUse, 0);
}

TEST_F(EibiImportTest, AnExistingLogIsOnlyEmptiedWhenTheImportGoesOn) {
    Answers a;
    a.lowest = "5900";
    a.highest = "6000";
    Import(a);
    ASSERT_EQ(LiveCount(*k, 1), 5);
    // Overwriting is asked; Esc at a choice keeps the log as it was.
    host->Type("schedule-sample.csv\r\r");
    host->Key(key::Space);
    host->Type("\r\x1b");
    ImportEibiSchedule(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(RecordCount(*k, 1), 5);
    EXPECT_EQ(LiveCount(*k, 1), 5);
    // Esc at the question keeps it too.
    host->Type("schedule-sample.csv\r\r");
    host->Key(key::Esc);
    ImportEibiSchedule(*k);
    EXPECT_EQ(LiveCount(*k, 1), 5);
    EXPECT_EQ(k->db.cat.logsInUse, 1);
}

// An overwritten log's new entries start without the scan history of the old ones.
TEST_F(EibiImportTest, AnOverwrittenLogKeepsNoScanHistory) {
    Answers a;
    a.lowest = "5900";
    a.highest = "6200";
    Import(a);
    ASSERT_TRUE(k->db.cat.measureStatistics);
    ScanStatistics heard;
    heard.hitCount = 7;
    SetSlot(heard, 3);
    WriteStatistics(*k, heard, 1);
    ASSERT_EQ(ReadStatistics(*k, 1), heard);

    host->Type(a.file + "\r\r");
    host->Key(key::Space);   // overwrite EIBI
    host->Type("5900\r6200\rA\r\rN");
    ImportEibiSchedule(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(LiveCount(*k, 1), 14);
    EXPECT_EQ(ReadStatistics(*k, 1), ScanStatistics{});
}

// Killed while the entries are written: the start keeps the log and the entries written
// so far, through the intent journal the import writes first.
TEST_F(EibiImportTest, AKilledImportKeepsTheEntriesWritten) {
    std::map<std::string, std::string> folder;   // every file as the kill leaves it
    int writes = 0;
    host->files.inject = [&](FileOp op, const std::string& name) {
        if (op == FileOp::Write && name == "LOG01.DAT" && ++writes == 11) {
            for (const auto& f : std::filesystem::directory_iterator(dir.path()))
                folder[f.path().filename()] = Bytes(f.path().filename());
        }
        return 0;
    };
    Answers a;
    Import(a);
    host->files.inject = nullptr;
    ASSERT_TRUE(folder.count(kJournalFile)) << "no journal while the entries were written";
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
        if (!folder.count(f.path().filename())) std::filesystem::remove(f.path());
    for (const auto& [name, bytes] : folder) Put(name, bytes);

    k = std::make_unique<Kav>(*host);
    EXPECT_EQ(RecoverInterruptedChange(*k), Recovery::ImportKept);
    LoadCatalogue(*k);
    LoadLiveCounts(*k);
    EXPECT_EQ(LogName(*k, 1), "EIBI  ");
    EXPECT_EQ(LiveCount(*k, 1), 10);
    EXPECT_FALSE(std::filesystem::exists(dir.File(kJournalFile)));
}

}  // namespace
}  // namespace kav
