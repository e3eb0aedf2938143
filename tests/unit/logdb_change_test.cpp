// The intent journal: a journal left behind is completed (it holds the tables) or undone
// (it holds only the intent) at start, a damaged one or one from another folder is set
// aside and never applied, and the temporary files of a killed save are removed.
#include "logdb/change.h"

#include <map>

#include "logdb_fixture.h"

namespace kav {
namespace {

class ChangeTest : public LogdbTest {
protected:
    void SetUp() override {
        LogdbTest::SetUp();
        MakeLog(1, "FIRST ", Numbered(5));
        SaveCatalogue(*k);
        before = Bytes("LOGLIST.DAT");
    }
    // Renames log 1 through a change and keeps the journal as it stood when the commit
    // began to replace the tables: what a crash at that moment leaves.
    std::string CommitJournal() {
        std::string journal;
        host->files.inject = [&](FileOp op, const std::string& name) {
            // The tables are replaced once the journal is in its commit state (byte 8 = 2).
            std::string now = Bytes(kJournalFile);
            if (op == FileOp::Replace && name == "LOGLIST.DAT" && now.size() > 8 && now[8] == 2) journal = now;
            return 0;
        };
        {
            FileChange change(*k, ChangeKind::RenameLog);
            k->db.cat.logs[0].name = "SECOND";
            SaveCatalogue(*k);
            EXPECT_EQ(Bytes("LOGLIST.DAT"), before);   // nothing on disk before the commit
        }
        host->files.inject = nullptr;
        after = Bytes("LOGLIST.DAT");
        EXPECT_NE(after, before);
        EXPECT_FALSE(Exists(kJournalFile));
        return journal;
    }
    Recovery Recover() {
        host->screen.ClrScr();
        return RecoverInterruptedChange(*k);
    }
    std::string before, after;
};

TEST_F(ChangeTest, ACommittedChangeIsCompleted) {
    std::string journal = CommitJournal();
    ASSERT_FALSE(journal.empty());
    Put("LOGLIST.DAT", before);
    Put(kJournalFile, journal);
    EXPECT_EQ(Recover(), Recovery::Completed);
    EXPECT_EQ(Bytes("LOGLIST.DAT"), after);
    EXPECT_NE(ScreenText().find("Interrupted rename completed"), std::string::npos);
    EXPECT_FALSE(Exists(kJournalFile));
    EXPECT_EQ(Recover(), Recovery::None);
}

// A table that cannot be written at start (the listener gives up at its report) means the
// change was not completed, and the line must not say it was.
TEST_F(ChangeTest, ACompletionThatFailsIsNotReportedAsDone) {
    std::string journal = CommitJournal();
    ASSERT_FALSE(journal.empty());
    Put("LOGLIST.DAT", before);
    Put(kJournalFile, journal);
    host->files.inject = [](FileOp op, const std::string& name) { return op == FileOp::Replace && name == "LOGLIST.DAT" ? 101 : 0; };
    host->Key(key::Esc);
    Recover();
    host->files.inject = nullptr;
    EXPECT_EQ(ScreenText().find("Interrupted rename completed"), std::string::npos);
    EXPECT_NE(ScreenText().find("Interrupted rename not completed"), std::string::npos);
}

TEST_F(ChangeTest, AnIntentAloneIsUndone) {
    std::string intent;
    long size = Size("LOG01.DAT");
    {
        FileChange change(*k, ChangeKind::Move);
        RecordFile f;
        ASSERT_EQ(host->files.Open(f, "LOG01.DAT", kEntrySize), 0);
        host->files.Seek(f, 5);
        EntryBytes b = EntryToBytes(Entry("0000", "0100", 9999.0, "NEW"));
        ASSERT_EQ(host->files.Write(f, b.data(), 1), 0);   // noted in the journal first
        host->files.Close(f);
        intent = Bytes(kJournalFile);
        k->db.cat.logs[0].count = 6;
        SaveCatalogue(*k);
    }
    // The crash came before the commit: the tables are the old ones, the record written
    // behind the count is still there.
    Put("LOGLIST.DAT", before);
    Put(kJournalFile, intent);
    EXPECT_EQ(Recover(), Recovery::RolledBack);
    EXPECT_EQ(Size("LOG01.DAT"), size);
    EXPECT_EQ(Bytes("LOGLIST.DAT"), before);
    EXPECT_NE(ScreenText().find("Interrupted move undone"), std::string::npos);
    EXPECT_FALSE(Exists(kJournalFile));
}

// When the commit journal cannot be written (no room for it), the tables are replaced one
// by one as without a journal. The intent journal must not stay behind meanwhile: a crash
// between two tables would then cut off records that the tables already written name.
TEST_F(ChangeTest, WithoutItsCommitJournalAChangeLeavesNoIntentBehind) {
    std::string left;
    {
        FileChange change(*k, ChangeKind::Move);
        RecordFile f;
        ASSERT_EQ(host->files.Open(f, "LOG01.DAT", kEntrySize), 0);
        host->files.Seek(f, 5);
        EntryBytes b = EntryToBytes(Entry("0000", "0100", 9999.0, "NEW"));
        ASSERT_EQ(host->files.Write(f, b.data(), 1), 0);
        host->files.Close(f);
        k->db.cat.logs[0].count = 6;
        SaveCatalogue(*k);
        // The journal's temporary file cannot be made: the commit journal fails.
        std::filesystem::create_directory(Path("KAV.JNL.new"));
        // The moment after the catalogue (count 6) was replaced, before the live counts.
        host->files.inject = [&](FileOp op, const std::string& name) {
            if (op == FileOp::Replace && name == "RECCNT.DAT") left = Exists(kJournalFile) ? Bytes(kJournalFile) : "";
            return 0;
        };
    }
    host->files.inject = nullptr;
    std::filesystem::remove(Path("KAV.JNL.new"));
    ASSERT_EQ(RecordCount(*k, 1), 6);
    // A crash at that moment, and the next start.
    if (!left.empty()) Put(kJournalFile, left);
    Recover();
    EXPECT_EQ(Size("LOG01.DAT"), 6L * kEntrySize);   // the entry the catalogue counts is there
}

// A journal cut short, garbage, or one copied from another folder is never applied: it
// is renamed, reported, and the files stay as they are.
TEST_F(ChangeTest, ADamagedJournalIsSetAside) {
    std::string journal = CommitJournal();
    std::string foreign = journal;
    for (size_t i = 24; i < 32; ++i) foreign[i] = static_cast<char>(foreign[i] ^ 0x5A);   // another folder's inode
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut", journal.substr(0, journal.size() / 2)},
        {"garbage", std::string(300, '\x7F')},
        {"empty", ""},
        {"one byte changed", journal.substr(0, 40) + static_cast<char>(journal[40] ^ 1) + journal.substr(41)},
        {"another folder", foreign},
    };
    for (const Case& c : cases) {
        Put("LOGLIST.DAT", before);
        Put(kJournalFile, c.bytes);
        EXPECT_EQ(Recover(), Recovery::SetAside) << c.what;
        EXPECT_EQ(Bytes("LOGLIST.DAT"), before) << c.what;
        EXPECT_EQ(Bytes(kSetAsideJournal), c.bytes) << c.what;
        EXPECT_FALSE(Exists(kJournalFile)) << c.what;
        EXPECT_NE(ScreenText().find("Damaged journal KAV.JNL set aside as KAV.BAD"), std::string::npos) << c.what;
    }
}

TEST_F(ChangeTest, TemporaryFilesOfAKilledSaveAreRemoved) {
    Put("LOGLIST.DAT.new", "half");
    Put("REC01.DAT.new", "");
    Put("KAV.JNL.new", "x");
    RecoverInterruptedChange(*k);
    RemoveLeftTemporaries(*k);
    for (const char* f : {"LOGLIST.DAT.new", "REC01.DAT.new", "KAV.JNL.new"}) EXPECT_FALSE(Exists(f)) << f;
    EXPECT_EQ(Bytes("LOGLIST.DAT"), before);
    EXPECT_TRUE(Exists("LOG01.DAT"));
}

// An import killed before its commit keeps what it wrote: the deleted records it filled
// (told by their changed contents) and the records behind the count.
TEST_F(ChangeTest, AnInterruptedImportKeepsTheEntriesItWrote) {
    Put("REC01.DAT", IndexBytes({1, 3, 5, 2, 4}, {0, 1, 0, 1, 0}));   // records 2 and 4 deleted
    ASSERT_TRUE(ActivateLog(*k, 1));
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(dir)) before[e.path().filename()] = Bytes(e.path().filename());
    std::string intent;
    {
        FileChange change(*k, ChangeKind::Import);
        change.ImportInto(1, {2, 4});
        WriteLogEntry(*k, Entry("0000", "0100", 7000.0, "NEW2"), 2);   // the first deleted record
        WriteLogEntry(*k, Entry("0000", "0100", 7001.0, "NEW6"), 6);   // then behind the count
        intent = Bytes(kJournalFile);
        SetDeleted(*k, 2, false);
    }
    CloseLogData(*k);
    for (const auto& [name, bytes] : before)
        if (name != "LOG01.DAT") Put(name, bytes);
    Put(kJournalFile, intent);
    EXPECT_EQ(Recover(), Recovery::ImportKept);
    LoadLiveCounts(*k);
    EXPECT_EQ(LiveCount(*k, 1), 5);   // counted again from the index and the data file
    ASSERT_TRUE(ActivateLog(*k, 1));
    EXPECT_EQ(k->db.activeCount, 6);
    EXPECT_FALSE(IsDeleted(*k, 2));
    EXPECT_TRUE(IsDeleted(*k, 4));
    EXPECT_FALSE(IsDeleted(*k, 6));
    EXPECT_EQ(LiveCount(*k, 1), 5);
}

}  // namespace
}  // namespace kav
