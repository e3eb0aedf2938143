// The file layer reports DOS result codes, honours injected faults without touching the
// disk, and Replace never leaves a half-written file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kav_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        files.SetDir(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Content(const std::string& name) {
        std::vector<uint8_t> b;
        EXPECT_EQ(files.ReadAll(name, b), 0);
        return std::string(b.begin(), b.end());
    }
    std::string dir;
    Files files;
};

TEST_F(FilesTest, MissingFileAndMissingFolderGiveTwoAndThree) {
    RecordFile f;
    EXPECT_EQ(files.Open(f, "LOG01.DAT", 145), 2);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(files.Open(f, dir + "/NOSUCH/LOG01.DAT", 145), 3);
    EXPECT_EQ(files.Create(f, dir + "/NOSUCH/OUT.TXT", 1), 3);
    std::vector<std::string> lines;
    EXPECT_EQ(files.ReadLines("TEMPLATE.TXT", lines), 2);
    EXPECT_EQ(files.Erase("GONE.DAT"), 2);
    EXPECT_EQ(files.Rename("GONE.DAT", "NEW.DAT"), 2);
}

TEST_F(FilesTest, RecordsReadBackAndReadingPastTheEndGivesHundred) {
    RecordFile f;
    ASSERT_EQ(files.Create(f, "REC.DAT", 3), 0);
    ASSERT_EQ(files.Write(f, "abcdefghi", 3), 0);
    EXPECT_EQ(files.SizeInRecords(f), 3);
    ASSERT_EQ(files.Seek(f, 1), 0);
    char buf[7] = {};
    long done = -1;
    EXPECT_EQ(files.Read(f, buf, 1, &done), 0);
    EXPECT_EQ(std::string(buf, 3), "def");
    EXPECT_EQ(done, 1);
    // Two records wanted, one left: the one is read and the result is 100.
    EXPECT_EQ(files.Read(f, buf, 2, &done), 100);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(std::string(buf, 3), "ghi");
    EXPECT_EQ(files.Read(f, buf, 1, &done), 100);
    EXPECT_EQ(done, 0);
    // Writing past the end extends the file.
    ASSERT_EQ(files.Seek(f, 5), 0);
    EXPECT_EQ(files.Write(f, "xyz", 1), 0);
    EXPECT_EQ(files.SizeInRecords(f), 6);
    EXPECT_EQ(files.Close(f), 0);
    EXPECT_EQ(files.Close(f), 103) << "closing twice is 'file not open'";
    EXPECT_EQ(files.Read(f, buf, 1), 103);
}

TEST_F(FilesTest, InjectedFaultsFailWithoutTouchingTheDisk) {
    RecordFile f;
    ASSERT_EQ(files.Create(f, "LOG01.DAT", 1), 0);
    ASSERT_EQ(files.Write(f, "A", 1), 0);
    std::vector<FileOp> seen;
    files.inject = [&](FileOp op, const std::string& name) {
        seen.push_back(op);
        return (op == FileOp::Write && name == "LOG01.DAT") ? 101 : 0;
    };
    ASSERT_EQ(files.Seek(f, 0), 0);
    EXPECT_EQ(files.Write(f, "B", 1), 101);
    EXPECT_EQ(f.pos, 0) << "a failed write does not move the record pointer";
    EXPECT_EQ(files.Close(f), 0);
    EXPECT_EQ(Content("LOG01.DAT"), "A");

    files.inject = [](FileOp op, const std::string&) { return op == FileOp::Close ? 160 : 0; };
    ASSERT_EQ(files.Open(f, "LOG01.DAT", 1), 0);
    EXPECT_EQ(files.Close(f), 160);
    EXPECT_FALSE(f.IsOpen()) << "the handle is released even when the close reports a fault";

    files.inject = [](FileOp op, const std::string&) { return op == FileOp::Erase ? 5 : 0; };
    EXPECT_EQ(files.Erase("LOG01.DAT"), 5);
    EXPECT_TRUE(files.Exists("LOG01.DAT"));
    files.inject = nullptr;
    EXPECT_EQ(files.Erase("LOG01.DAT"), 0);
    EXPECT_FALSE(files.Exists("LOG01.DAT"));
}

TEST_F(FilesTest, ReplaceSwapsTheWholeFileOrLeavesTheOldOne) {
    ASSERT_EQ(files.WriteText("LOGLIST.DAT", "old contents"), 0);
    ASSERT_EQ(files.Replace("LOGLIST.DAT", "new", 3), 0);
    EXPECT_EQ(Content("LOGLIST.DAT"), "new");
    EXPECT_FALSE(fs::exists(dir + "/LOGLIST.DAT.new"));

    files.inject = [](FileOp op, const std::string&) { return op == FileOp::Replace ? 101 : 0; };
    EXPECT_EQ(files.Replace("LOGLIST.DAT", "lost", 4), 101);
    files.inject = nullptr;
    EXPECT_EQ(Content("LOGLIST.DAT"), "new");

    // The folder has gone: path not found, nothing left behind.
    EXPECT_EQ(files.Replace(dir + "/GONE/RECCNT.DAT", "x", 1), 3);
}

TEST_F(FilesTest, WriteProtectedFilesAreReadOnlyForEveryone) {
    // A file without write permission is what a read-only file was under DOS: it can be
    // read, but writing, replacing, truncating or erasing it is "File access denied"
    // (whoever runs the program, root included), and the file stays as it was.
    ASSERT_EQ(files.WriteText("LOG01.DAT", std::string(145, 'a')), 0);
    ASSERT_EQ(files.WriteText("LOGLIST.DAT", "catalogue"), 0);
    ASSERT_EQ(files.WriteText("EXPORT.TXT", "exported"), 0);
    for (const char* name : {"LOG01.DAT", "LOGLIST.DAT", "EXPORT.TXT"})
        fs::permissions(dir + "/" + name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    RecordFile f;
    ASSERT_EQ(files.Open(f, "LOG01.DAT", 145), 0);
    std::vector<uint8_t> rec(145);
    EXPECT_EQ(files.Read(f, rec.data(), 1), 0);
    ASSERT_EQ(files.Seek(f, 0), 0);
    EXPECT_EQ(files.Write(f, std::string(145, 'b').data(), 1), 5);
    files.Close(f);
    EXPECT_EQ(files.Create(f, "LOG01.DAT", 145), 5);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(files.Replace("LOGLIST.DAT", "lost", 4), 5);
    EXPECT_EQ(files.WriteText("EXPORT.TXT", "lost"), 5);
    EXPECT_EQ(files.Erase("LOG01.DAT"), 5);

    EXPECT_EQ(Content("LOG01.DAT"), std::string(145, 'a'));
    EXPECT_EQ(Content("LOGLIST.DAT"), "catalogue");
    EXPECT_EQ(Content("EXPORT.TXT"), "exported");
    EXPECT_FALSE(fs::exists(dir + "/LOGLIST.DAT.new"));
}

TEST_F(FilesTest, TextLinesWithAnyLineEnd) {
    ASSERT_EQ(files.WriteText("BAND.TXT", "one\r\ntwo\nthree\rfour"), 0);
    ASSERT_EQ(files.WriteText("BAND.TXT", "\r\nfive\r\n", true), 0);
    std::vector<std::string> lines;
    ASSERT_EQ(files.ReadLines("BAND.TXT", lines), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "five"}));

    // A DOS end-of-file mark ends the text, inside a line or on a line of its own.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"one\r\ntwo\x1A junk\r\nmore", {"one", "two"}},
        {"one\r\n\x1A\r\njunk", {"one"}},
        {"\x1A", {}},
    };
    for (const auto& [text, want] : cases) {
        ASSERT_EQ(files.WriteText("BAND.TXT", text), 0);
        ASSERT_EQ(files.ReadLines("BAND.TXT", lines), 0);
        EXPECT_EQ(lines, want) << text;
    }
}

// Files the listener names: only a regular file within its format's size is opened, and
// nothing else can hang the open or fill the memory.
TEST_F(FilesTest, ListenerFilesAreRegularFilesWithinTheirLimit) {
    ASSERT_EQ(mkfifo((dir + "/PIPE.LOG").c_str(), 0644), 0);
    fs::create_directory(dir + "/FOLDER");
    ASSERT_EQ(files.WriteText("SMALL.LOG", "line 1\r\nline 2\r\n"), 0);
    struct Case {
        std::string name;
        long limit;
        int code;
    } cases[] = {
        {dir + "/PIPE.LOG", 1000, kNotRegularFile},   // no writer: a blocking open would hang
        {"/dev/zero", 1000, kNotRegularFile},
        {dir + "/FOLDER", 1000, kNotRegularFile},
        {"SMALL.LOG", 15, kFileTooLarge},
        {"SMALL.LOG", 16, 0},
        {"NONE.LOG", 1000, 2},
    };
    auto started = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        RecordFile f;
        EXPECT_EQ(files.OpenListenerFile(f, c.name, c.limit), c.code) << c.name;
        EXPECT_EQ(f.IsOpen(), c.code == 0) << c.name;
        if (f.IsOpen()) files.Close(f);
        std::vector<std::string> lines;
        EXPECT_EQ(files.ReadListenerLines(c.name, c.limit, lines), c.code) << c.name;
        EXPECT_EQ(lines.size(), c.code == 0 ? 2u : 0u) << c.name;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // What is opened is read as it always was, and never written.
    RecordFile f;
    ASSERT_EQ(files.OpenListenerFile(f, "SMALL.LOG", 100), 0);
    char buf[6] = {};
    EXPECT_EQ(files.Read(f, buf, 6), 0);
    EXPECT_EQ(std::string(buf, 6), "line 1");
    EXPECT_NE(files.Write(f, "x", 1), 0);
    files.Close(f);
}

}  // namespace
}  // namespace kav
