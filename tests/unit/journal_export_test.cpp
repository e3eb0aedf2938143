// The export of the listed entries, and the file names it makes.
#include <sys/stat.h>

#include "journal_fixture.h"

namespace kav {
namespace {

// Runs ExportLog on logs made on disk and checks the file it writes and the messages on the
// screen. Each test queues its keys on the test host before the call, because the file name and
// the answers are read from that queue. When the queue runs dry while the program waits,
// ScriptExhausted leaves the call, and a test can then look at the question still on the screen.
// Two tests feed the exported file to ImportAsciiFile and compare what comes back.
class ExportTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        host->screen.Window(1, 1, 80, 24);
    }
    // Splits at '\n' alone, so a '\r' before it stays in the line and counts in its size. Text
    // after the last '\n' fails the check and is not returned.
    std::vector<std::string> FileLines(const std::string& name) {
        std::vector<std::string> lines;
        std::string text = Bytes(name), line;
        for (char c : text) {
            if (c == '\n') { lines.push_back(line); line.clear(); }
            else line += c;
        }
        EXPECT_TRUE(line.empty()) << "no line end at the end";
        return lines;
    }
};

TEST_F(ExportTest, TheListedEntriesInListOrder) {
    // Record 2 is deleted, so the index runs 1, 3, 2 with two live entries: A and C are exported,
    // B is not.
    MakeLog(1, "LOG   ", {Entry(9580, "A"), Entry(6000, "B"), Entry(7100, "C")}, {2});
    Activate(1);
    host->Type("out\r");
    ExportLog(*k);
    std::vector<std::string> lines = FileLines("OUT.log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 151u);
    EXPECT_EQ(lines[0].substr(17, 8), " 9580.00");
    EXPECT_EQ(lines[0].substr(26, 1), "A");
    EXPECT_EQ(lines[1].substr(26, 1), "C");
    EXPECT_FALSE(k->db.data.IsOpen());
    EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(ExportTest, TheMarkedViewExportsTheMarkedEntriesAlone) {
    MakeLog(1, "LOG   ", Numbered(5));
    Activate(1);
    SetMarked(*k, 2, true);
    SetMarked(*k, 5, true);
    k->db.settings.markedView = true;
    // A typed extension is kept, so no .log is added; the whole name is put in capitals.
    host->Type("marked.txt\r");
    ExportLog(*k);
    std::vector<std::string> lines = FileLines("MARKED.TXT");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(26, 3), "ID2");
    EXPECT_EQ(lines[1].substr(26, 3), "ID5");
}

TEST_F(ExportTest, WithoutAnActiveLogTheFileIsEmpty) {
    MakeLog(1, "LOG   ", Numbered(2));
    Put("OUT.log", "old contents\n");
    // The y answers the overwrite question, which comes even though there is nothing to export.
    host->Type("OUT\ry");
    ExportLog(*k);
    EXPECT_TRUE(Exists("OUT.log"));
    EXPECT_EQ(Bytes("OUT.log"), "");
    EXPECT_FALSE(Exists("LOG00.DAT"));
}

TEST_F(ExportTest, NothingTypedNothingWritten) {
    MakeLog(1, "LOG   ", Numbered(2));
    Activate(1);
    host->Type("\r");
    ExportLog(*k);
    EXPECT_FALSE(Exists("OUT.log"));
    EXPECT_FALSE(Exists(".log"));
}

TEST_F(ExportTest, AFolderThatIsNotThereIsReported) {
    // A name with a folder is taken from the current directory, as a shell user types it.
    std::filesystem::path cwd = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back at the end for the
    // tests that run after this one.
    std::filesystem::current_path(dir.path());
    MakeLog(1, "LOG   ", Numbered(2));
    Activate(1);
    host->Type("nodir/out\r");
    EXPECT_THROW(ExportLog(*k), ScriptExhausted);
    EXPECT_TRUE(OnScreen("Error #   3 Path not found"));
    EXPECT_TRUE(OnScreen("Type <SPACE> to continue <ESC> to cancel command"));
    // Space tries again, and once the folder is there the file is made.
    host->Type("nodir/out\r");
    host->Key(key::Space);
    EXPECT_THROW(ExportLog(*k), ScriptExhausted);
    std::filesystem::create_directory(Path("nodir"));
    host->Type("nodir/out\r");
    ExportLog(*k);
    EXPECT_EQ(FileLines("nodir/OUT.log").size(), 2u);
    // Esc at the error ends the export, where Space left it waiting for more keys.
    host->Type("gone/x\r\x1b");
    ExportLog(*k);
    EXPECT_FALSE(k->db.data.IsOpen());
    EXPECT_EQ(host->KeysLeft(), 0u);
    std::filesystem::current_path(cwd);
}

TEST_F(ExportTest, AnExportImportsAgainAsTheSameEntries) {
    std::vector<LogEntry> v = Numbered(4);
    v[1].comment = "B/P=2200/+0100 German";
    v[2].mode = 1;
    v[2].bw = 0;
    v[3].attn = 1;
    v[3].agc = 1;
    MakeLog(1, "LOG   ", v);
    Activate(1);
    host->Type("round\r");
    ExportLog(*k);
    host->screen.FullWindow();
    // The first answer names the file, the second the new log, which takes slot 2 because log 1 is
    // in use.
    host->Type("round\rcopy\r");
    ImportAsciiFile(*k);
    std::vector<LogEntry> back = ListOf(2);
    ASSERT_EQ(back.size(), 4u);
    for (size_t i = 0; i < v.size(); ++i) {
        // Compared as export lines, since the import pads the station ids with blanks.
        EXPECT_EQ(AsciiLine(back[i]), AsciiLine(v[i])) << i;
        EXPECT_EQ(back[i].mode, v[i].mode);
        EXPECT_EQ(back[i].bw, v[i].bw);
    }
}

// An existing file is replaced only when the listener says so; a FIFO under the name is
// never opened for writing.
TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
    MakeLog(1, "LOG   ", Numbered(2));
    Activate(1);
    Put("OUT.log", "keep me\n");
    host->Type("out\r");
    EXPECT_THROW(ExportLog(*k), ScriptExhausted);
    EXPECT_EQ(Row(1).substr(0, 29), "File exists. Overwrite? (y/N)");
    for (const char* answer : {"n", "\r"}) {
        host->Type(std::string("out\r") + answer);
        ExportLog(*k);
        EXPECT_EQ(Bytes("OUT.log"), "keep me\n") << answer;
    }
    host->Type("out\rY");
    ExportLog(*k);
    EXPECT_EQ(FileLines("OUT.log").size(), 2u);
    EXPECT_FALSE(Exists("OUT.log.new"));

    // Opening a FIFO for writing blocks until a reader opens it, so an export that tried would
    // hang here.
    ASSERT_EQ(mkfifo(Path("PIPE.log").c_str(), 0644), 0);
    host->Type("pipe\r ");
    ExportLog(*k);
    EXPECT_TRUE(OnScreen("not a regular file"));
    EXPECT_EQ(host->KeysLeft(), 0u);
}

// A Ctrl-Z in a text would end the file for the import: it goes out as a blank, and every
// entry behind it comes back.
TEST_F(ExportTest, ACtrlZInATextSurvivesExportAndImport) {
    std::vector<LogEntry> entries = Numbered(3);
    // The literal is split because the a and f of "after" are hex digits and would be read as part
    // of the escape.
    entries[0].comment = "before\x1A" "after";
    MakeLog(1, "LOG   ", entries);
    Activate(1);
    host->Type("round\r");
    ExportLog(*k);
    EXPECT_EQ(Bytes("ROUND.log").find('\x1A'), std::string::npos);
    host->screen.FullWindow();
    host->Type("round\rBACK\r");
    ImportAsciiFile(*k);
    std::vector<LogEntry> back = ListOf(2);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].comment.substr(0, 12), "before after");
    // The import fills the station id to 19 characters: ID3 comes back with 16 blanks.
    EXPECT_EQ(back[2].stationId, entries[2].stationId + std::string(19 - entries[2].stationId.size(), ' '));
}

}  // namespace
}  // namespace kav
