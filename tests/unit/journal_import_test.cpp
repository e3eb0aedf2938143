// The ASCII import into a new or an existing log.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "journal_fixture.h"

namespace kav {
namespace {

// Queues the file name, the log name and any further answers, runs ImportAsciiFile, and checks the
// result through the catalogue, the data files and ListOf. The good source lines are built with
// AsciiLine, so they follow the program's own column layout. Tests that should run to the end
// mostly go through Import, which also checks that no key is left over. Those that stop at a
// question or a report type their keys directly and expect ScriptExhausted.
class ImportTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        host->screen.FullWindow();
    }
    // Columns count from 0: the mode letter is at 144 and the bandwidth letter at 146. Overwriting
    // them after AsciiLine lets a test put in a letter the import does not know, such as '?'.
    static std::string Line(double f, const std::string& id, char mode = 'A', char bw = 'W') {
        LogEntry e = Entry(f, id);
        e.mode = 4;
        std::string line = AsciiLine(e);
        line[144] = mode;
        line[146] = bw;
        return line;
    }
    static std::string Lines(int n, const std::string& prefix) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += Line(5000.0 + i, prefix + std::to_string(i)) + "\n";
        return text;
    }
    // Runs the import with the file name and log name typed, and whatever follows.
    void Import(const std::string& file, const std::string& log, const std::string& more = "") {
        host->Type(file + "\r" + log + "\r" + more);
        ImportAsciiFile(*k);
        // A missing key throws ScriptExhausted inside the import; a key too many is caught here.
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
};

TEST_F(ImportTest, ANewLogBecomesTheActiveLog) {
    Put("SKED.log", Lines(3, "E"));
    MakeLog(1, "OLD   ", Numbered(2));
    Activate(1);
    // Set away from 1 so that the reset by the import shows.
    k->journal.listRow = 7;
    Import("sked", "new");
    int log = 2;
    EXPECT_EQ(k->db.cat.logs[log - 1].name, "NEW   ");
    EXPECT_EQ(k->db.cat.activeLog, log);
    EXPECT_EQ(k->db.cat.logs[log - 1].count, 3);
    EXPECT_EQ(k->db.cat.logs[log - 1].position, 1);
    EXPECT_EQ(k->journal.listRow, 1);
    EXPECT_EQ(LiveCount(*k, log), 3);
    EXPECT_EQ(Ids(ListOf(log)), (std::vector<std::string>{"E1                 ", "E2                 ",
                                                           "E3                 "}));
    // The orderings were rebuilt from the entries; no marks.
    EXPECT_EQ(Bytes("TIME02.DAT").size(), 15u);
    // The tables hold one item of fixed size for each record: 3 x 5 bytes of times above, 3 x 6
    // bytes of frequencies here.
    EXPECT_EQ(Bytes("FREQ02.DAT").size(), 18u);
    // The mark table has its full size whatever the count; a log with no entries has 7001 bytes as
    // well.
    EXPECT_EQ(Bytes("MARK02.DAT"), std::string(7001, '\0'));
    ASSERT_TRUE(ActivateLog(*k, log));
    EXPECT_DOUBLE_EQ(FrequencyOf(*k, 3), 5003.0);
    EXPECT_EQ(TimesOf(*k, 1).end, 2359);
    std::string cat = Bytes("LOGLIST.DAT");
    EXPECT_EQ(cat[1], 2);   // the active log, on disk
}

TEST_F(ImportTest, FileNames) {
    Put("SKED.log", Lines(1, "A"));
    Put("SKED.TXT", Lines(2, "B"));
    Put("mixed.txt", Lines(3, "C"));
    struct Case { const char* typed; int entries; };
    int log = 0;
    // The three files differ in their number of lines, so the count tells which one was opened.
    // Small letters find a name in capitals, trailing blanks are dropped, and mixed.txt is found
    // although its name on disk is in small letters.
    for (Case c : {Case{"SKED", 1}, Case{"sked.txt", 2}, Case{"SKED   ", 1}, Case{"mixed.txt", 3}}) {
        ++log;
        Import(c.typed, "L" + std::to_string(log));
        EXPECT_EQ(LiveCount(*k, log), c.entries) << c.typed;
    }
    // A name with a folder is used as typed, the folder's case kept.
    std::filesystem::create_directory(Path("In"));
    Put("In/FEED.log", Lines(4, "D"));
    Import(Path("In") + "/feed", "L5");
    EXPECT_EQ(LiveCount(*k, 5), 4);
}

TEST_F(ImportTest, AMissingFileIsShownAndNoLogIsMade) {
    host->Type("nope\r");
    EXPECT_THROW(ImportAsciiFile(*k), ScriptExhausted);
    EXPECT_EQ(Row(1).substr(0, 23), "File:NOPE.log not found");
    EXPECT_EQ(Row(3).substr(0, 23), "Hit any key to continue");
    // The blank answers the report and ends the import; the name is not asked for again.
    host->Type("nope\r ");
    ImportAsciiFile(*k);
    EXPECT_EQ(LogsInUse(*k), 0);
    EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(ImportTest, TheSampleIsFoundInTheInstalledCopy) {
    test::TempDir share;
    test::WriteFileBytes(share.File("SAMPLE.log"), Lines(5, "S"));
    host->settings.shareDirs = {share.path()};
    Import("SAMPLE", "SAMPLE");
    EXPECT_EQ(LiveCount(*k, 1), 5);
}

TEST_F(ImportTest, AppendFillsTheDeletedRecordsFirst) {
    MakeLog(3, "SKED  ", Numbered(5, "O"), {2, 4});   // list O1 O3 O5, then 2 and 4 deleted
    Put("MORE.TXT", Lines(3, "N"));
    // The a chooses to append. N1 and N2 reuse the two deleted records, so three new entries raise
    // the record count only from 5 to 6.
    Import("more.txt", "sked", "a");
    EXPECT_EQ(k->db.cat.logs[2].count, 6);
    EXPECT_EQ(LiveCount(*k, 3), 6);
    std::vector<std::string> ids = Ids(ListOf(3));
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids[0], "O1");
    EXPECT_EQ(ids[3].substr(0, 2), "N1");   // into record 2, at position 4
    EXPECT_EQ(ids[4].substr(0, 2), "N2");   // into record 4
    EXPECT_EQ(ids[5].substr(0, 2), "N3");   // a new record 6
    ASSERT_TRUE(ActivateLog(*k, 3));
    EXPECT_EQ(RecordAt(*k, 4), 2);
    EXPECT_EQ(RecordAt(*k, 5), 4);
    EXPECT_EQ(RecordAt(*k, 6), 6);
}

TEST_F(ImportTest, OverwriteStartsTheLogAgain) {
    MakeLog(1, "SKED  ", Numbered(5, "O"));
    Put("SKED.log", Lines(2, "N"));
    Import("sked", "sked", "o");
    EXPECT_EQ(k->db.cat.logs[0].count, 2);
    EXPECT_EQ(LiveCount(*k, 1), 2);
    EXPECT_EQ(Ids(ListOf(1))[1].substr(0, 2), "N2");
}

TEST_F(ImportTest, TheLogTakesSevenThousandAndDropsTheRest) {
    // One free record is left: N1 takes it, N2 and N3 are dropped, and no key is asked for about
    // them.
    MakeLog(1, "BIG   ", Numbered(kMaxRecords - 1, "O"));
    Put("MORE.log", Lines(3, "N"));
    Import("more", "big", "a");
    EXPECT_EQ(k->db.cat.logs[0].count, kMaxRecords);
    EXPECT_EQ(LiveCount(*k, 1), kMaxRecords);
    ASSERT_TRUE(ActivateLog(*k, 1));
    EXPECT_EQ(ReadLogEntry(*k, kMaxRecords).stationId.substr(0, 2), "N1");
}

TEST_F(ImportTest, TheModeQuestionComesOnceForTheFirstLineThatNeedsIt) {
    std::string text = Line(100, "A", 'A') + "\n" + Line(200, "B", '?') + "\n" + Line(300, "C", 'z') + "\n";
    Put("M.log", text);
    host->Type("m\rmodes\r");
    EXPECT_THROW(ImportAsciiFile(*k), ScriptExhausted);
    EXPECT_EQ(Row(1).substr(0, 54), "Select receiver mode to save with unspecified entries:");
    EXPECT_EQ(Row(7).substr(0, 13), "Default is AM");
    EXPECT_EQ(Row(14).substr(0, 24), "         \"F\" selects FAX");

    // The first run was cut off at the question. A new program with an empty catalogue starts the
    // import over, and its log takes slot 1.
    k = std::make_unique<Kav>(*host);
    k->db.cat = CreatedCatalogue(150);
    host->Type("m\rmodes\rf");   // F is FAX here
    ImportAsciiFile(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    std::vector<LogEntry> v = ListOf(1);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].mode, 4);
    EXPECT_EQ(v[1].mode, 6);
    // The single f covers both unknown letters, '?' and 'z'; a second question would have run out
    // of keys.
    EXPECT_EQ(v[2].mode, 6);
    EXPECT_EQ(v[2].bw, 2);
}

TEST_F(ImportTest, AnyBytesImportUnderTheLineRules) {
    std::string good = Line(9580, "GOOD", 'U', 'N');
    std::string text;
    text += good + "\r\n";                                  // CR LF
    // The length is given because a C string would end at the first NUL.
    text += std::string("\0\x01\xff garbage \0", 13) + "\n";   // binary, NUL
    text += std::string(10000, 'x') + "\n";                  // far too long
    text += "\n";                                            // empty
    text += good.substr(0, 30);                              // no line end at the end
    Put("ODD.log", text);
    // The u answers the mode question, which the lines without a valid mode letter raise; the
    // first line has its own U.
    Import("odd", "odd", "u");
    std::vector<LogEntry> v = ListOf(1);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_DOUBLE_EQ(v[0].frequency, 9580.0);
    EXPECT_EQ(v[0].mode, 2);
    EXPECT_EQ(v[0].bw, 1);
    EXPECT_EQ(v[0].attn, 0);   // "N" read from column 151, not a CR
    EXPECT_EQ(v[1].date, std::string("\0\x01\xff ga", 6));
    EXPECT_EQ(v[2].comment, std::string(69, 'x'));
    EXPECT_DOUBLE_EQ(v[3].frequency, 0.0);
    // The id starts at column 26, so the 30 characters kept from the line hold exactly its four
    // letters.
    EXPECT_EQ(v[4].stationId.substr(0, 4), "GOOD");
}

TEST_F(ImportTest, ADosEndOfFileMarkEndsTheText) {
    // The mark stands alone after the last line end and must not become a third entry.
    Put("DOS.log", Lines(2, "D") + "\x1A");
    Import("dos", "dos");
    EXPECT_EQ(LiveCount(*k, 1), 2);
}

// A FIFO or a device named at the import is refused at once with its message; the import
// goes no further.
TEST_F(ImportTest, AFifoOrADeviceIsNotRead) {
    // Opening a FIFO to read normally blocks until a writer comes, and /dev/zero never ends, so
    // both have to be refused before any reading.
    ASSERT_EQ(mkfifo(Path("PIPE.log").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", Path("ZERO.log"));
    MakeLog(1, "OLD   ", Numbered(2));
    Activate(1);
    for (const std::string& name : {std::string("pipe"), std::string("zero")}) {
        auto started = std::chrono::steady_clock::now();
        host->Type(name + "\r");
        EXPECT_THROW(ImportAsciiFile(*k), ScriptExhausted);   // at the report
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_TRUE(OnScreen("not a regular file")) << name;
        host->Type(name + "\r\x1b");
        ImportAsciiFile(*k);
        EXPECT_EQ(host->KeysLeft(), 0u);
        EXPECT_EQ(LogsInUse(*k), 1);
    }
    // A file longer than a full log of the longest lines is not read either.
    Put("HUGE.log", "");
    ASSERT_EQ(truncate(Path("HUGE.log").c_str(), 8L * 1024 * 1024), 0);
    host->Type("huge\r");
    EXPECT_THROW(ImportAsciiFile(*k), ScriptExhausted);
    EXPECT_TRUE(OnScreen("file too large"));
    EXPECT_EQ(LogsInUse(*k), 1);
}

}  // namespace
}  // namespace kav
