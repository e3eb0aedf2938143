// The set of logs: choosing by name or number, creating, renaming, deleting, the list.
#include "journal_fixture.h"

namespace kav {
namespace {

using LogsTest = JournalTest;

// Slots 1, 4 and 9 are listed as 1, 2 and 3, so typing 3 gives log 9: got.log is the slot, not the
// number typed. A name matches in any case, and x2, which is no log's name, still counts as the
// number 2.
TEST_F(LogsTest, NumbersCountTheListedLogsNotTheSlots) {
    MakeLog(1, "ONE   ", {});
    MakeLog(4, "FOUR  ", {});
    MakeLog(9, "NINE  ", {});
    struct Case { const char* typed; int log; };
    for (Case c : {Case{"3\r", 9}, Case{"1\r", 1}, Case{"x2\r", 4}, Case{"nine\r", 9}, Case{"Four\r", 4}}) {
        host->Type(c.typed);
        LogChoice got = ChooseLog(*k, "to switch to");
        EXPECT_TRUE(got.found) << c.typed;
        EXPECT_EQ(got.log, c.log) << c.typed;
    }
}

TEST_F(LogsTest, ZeroOrTooLargeANumberIsNotFoundAndAsksAgain) {
    MakeLog(1, "ONE   ", {});
    MakeLog(2, "TWO   ", {});
    for (const char* typed : {"0\r", "3\r", "zz\r"}) {
        // With two logs listed, 0 and 3 lie just outside the range; zz is neither a number nor a
        // name.
        host->Type(typed);
        EXPECT_THROW(ChooseLog(*k, "to DELETE"), ScriptExhausted) << typed;
        EXPECT_EQ(Row(1).substr(0, 35), "Log not found <SPACE> to continue: ") << typed;
    }
    // Space after the message leads back to the name field inside the same call.
    host->Type("0\r");
    host->Key(key::Space);
    host->Type("2\r");
    LogChoice got = ChooseLog(*k, "to DELETE");
    EXPECT_TRUE(got.found);
    EXPECT_EQ(got.log, 2);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(LogsTest, EnterChoosesTheActiveLog) {
    MakeLog(2, "MAIN  ", Numbered(2));
    MakeLog(5, "OTHER ", {});
    Activate(2);
    // An empty field means the active log, whether it is left with Enter or with Esc.
    for (uint8_t end : {key::Enter, key::Esc}) {
        host->Key(end);
        LogChoice got = ChooseLog(*k, "to write to");
        EXPECT_TRUE(got.found);
        EXPECT_EQ(got.log, 2);
        EXPECT_EQ(Row(1), std::string(80, ' '));
    }
}

TEST_F(LogsTest, PromptText) {
    MakeLog(2, "MAIN  ", {});
    Activate(2);
    // Stop inside the field: the script runs out while the editor waits.
    EXPECT_THROW(ChooseLog(*k, "to RENAME"), ScriptExhausted);
    // The name stands in its stored form, padded to six characters, and the input field opens
    // right behind the colon.
    EXPECT_EQ(Row(1).substr(0, 54), "Enter log name or number to RENAME (Enter for MAIN  ):");
    EXPECT_EQ(Row(1).substr(54, 1), "[");
}

TEST_F(LogsTest, WithNoLogsABlankEntryReturnsAtOnceWithoutAMessage) {
    host->Type("\r");
    LogChoice got = ChooseLog(*k, "to switch to");
    EXPECT_FALSE(got.found);
    EXPECT_EQ(got.log, 0);
    // With no logs nothing typed could match, so asking again would never end; the call uses up
    // the keys and returns.
    host->Type("abc\r");   // whatever is typed
    got = ChooseLog(*k, "to switch to");
    EXPECT_FALSE(got.found);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(LogsTest, WithoutAnActiveLogABlankEntryIsIgnored) {
    MakeLog(1, "ONE   ", {});
    // A log exists but none is active, so the first Enter has nothing to choose and the field
    // waits for the 1.
    host->Type("\r");
    host->Type("1\r");
    LogChoice got = ChooseLog(*k, "to switch to");
    EXPECT_EQ(got.log, 1);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(LogsTest, CreateTakesTheLowestFreeSlotAndWritesItsFiles) {
    for (int i = 1; i <= 5; ++i) MakeLog(i, "LOG" + std::to_string(i) + "  ", {});
    k->db.cat.logs[2] = CatalogueEntry{};   // log 3 deleted
    // Clearing the slot does not touch the counter, so it is set to match by hand.
    k->db.cat.logsInUse = 4;
    host->Type("new\r");
    LogChoice got = CreateLog(*k, false);
    ASSERT_TRUE(got.found);
    EXPECT_EQ(got.log, 3);
    EXPECT_EQ(k->db.cat.logs[2].name, "NEW   ");
    EXPECT_EQ(k->db.cat.logs[2].count, 0);
    EXPECT_EQ(k->db.cat.logs[2].position, 1);
    EXPECT_EQ(k->db.cat.logsInUse, 5);
    // A log without entries still has room for one record in each table: 5 bytes of times, 6 of
    // frequencies.
    EXPECT_EQ(Bytes("TIME03.DAT").size(), 5u);
    EXPECT_EQ(Bytes("FREQ03.DAT").size(), 6u);
    std::string cat = Bytes("LOGLIST.DAT");
    ASSERT_EQ(cat.size(), 1152u);
    EXPECT_EQ(cat[0], 5);
    // Two bytes come first, the number of logs in use and the active log, then 13 bytes for each
    // log. Slot 3 thus starts at 2 + 13 x 2 = 28, with a length byte of 6 before the name.
    EXPECT_EQ(cat.substr(2 + 13 * 2, 7), std::string("\x06NEW   ", 7));
    // Opening it for the first time makes the rest of its files.
    ASSERT_TRUE(ActivateLog(*k, 3));
    // One index item of three bytes: the record number, low byte first, then the deleted flag.
    EXPECT_EQ(Bytes("REC03.DAT").size(), 3u);
    EXPECT_EQ(Bytes("MARK03.DAT").size(), 7001u);
}

TEST_F(LogsTest, ADuplicateNameIsRefusedInAnyCase) {
    MakeLog(1, "SAMPLE", {});
    host->Type("sample\r");
    // Space after the refusal returns to the name field, so one call ends with the second name in
    // slot 2.
    host->Key(key::Space);
    host->Type("other\r");
    LogChoice got = CreateLog(*k, false);
    EXPECT_EQ(got.log, 2);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(LogsTest, TheEightyFifthLogIsRefused) {
    for (int i = 1; i <= kMaxLogs; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "L%02d   ", i);
        // The slots are filled in memory alone, so a LOGLIST.DAT on disk at the end could only
        // come from CreateLog.
        k->db.cat.logs[i - 1].name = name;
    }
    k->db.cat.logsInUse = kMaxLogs;
    Catalogue before = k->db.cat;
    host->Type("extra\r");
    EXPECT_THROW(CreateLog(*k, false), ScriptExhausted);
    EXPECT_EQ(Row(1).substr(0, 45), "Maximum number of logs exist <SPACE> to cont:");
    host->Key(key::Space);
    host->Type("extra\r");
    host->Key(key::Space);
    // With no slot left, Space ends the call with nothing found, whereas after a duplicate name it
    // asks again.
    EXPECT_FALSE(CreateLog(*k, false).found);
    EXPECT_EQ(k->db.cat.logsInUse, kMaxLogs);
    for (int i = 0; i < kMaxLogs; ++i) EXPECT_EQ(k->db.cat.logs[i].name, before.logs[i].name);
    EXPECT_FALSE(Exists("LOGLIST.DAT"));   // nothing was written
}

TEST_F(LogsTest, CreateForTheImportOffersOverwriteAppendOrQuit) {
    MakeLog(2, "SKED  ", Numbered(4));
    // Moved away from 1 so that the reset by the overwrite below can be seen.
    k->db.cat.logs[1].position = 3;
    host->Type("sked\rA");
    EXPECT_EQ(CreateLog(*k, true).log, 2);
    EXPECT_EQ(k->db.cat.logs[1].count, 4);

    host->Type("sked\rq");
    EXPECT_FALSE(CreateLog(*k, true).found);

    host->Type("sked\rxsked\ro");   // another key asks for the name again
    LogChoice got = CreateLog(*k, true);
    EXPECT_EQ(got.log, 2);
    EXPECT_EQ(k->db.cat.logs[1].count, 0);
    EXPECT_EQ(k->db.cat.logs[1].position, 1);
    EXPECT_EQ(LiveCount(*k, 2), 0);
    EXPECT_TRUE(Exists("LOG02.DAT"));   // its records are overwritten as new ones come
    EXPECT_EQ(Bytes("TIME02.DAT").size(), 5u);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(LogsTest, AnEmptyNameCreatesNothing) {
    host->Type("\r");
    EXPECT_FALSE(CreateLog(*k, false).found);
    EXPECT_EQ(LogsInUse(*k), 0);
}

TEST_F(LogsTest, RenamingToItsOwnNameIsADuplicate) {
    MakeLog(1, "ALPHA ", {});
    MakeLog(2, "BETA  ", {});
    host->Type("alpha\r");     // the log
    host->Type("alpha\r");     // its own name: refused
    host->Key(key::Space);
    host->Type("beta\r");      // the other's: refused
    host->Key(key::Space);
    host->Type("gamma\r");
    RenameLog(*k);
    EXPECT_EQ(k->db.cat.logs[0].name, "GAMMA ");
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(Bytes("LOGLIST.DAT").substr(2, 7), std::string("\x06GAMMA ", 7));
}

TEST_F(LogsTest, DeleteErasesTheFiveFilesAndKeepsTheStatistics) {
    MakeLog(1, "KEEP  ", Numbered(2));
    MakeLog(3, "GONE  ", Numbered(3));
    k->db.cat.inactiveLog = 3;
    // MakeLog writes only the LOG and REC files; activating makes the others, so the delete has
    // all five to erase.
    Activate(3);
    Put("STAT03.DAT", "x");
    Put("SCAN03.DAT", "y");
    ASSERT_TRUE(Exists("TIME03.DAT"));
    host->Type("gone\rn");    // anything but Y keeps it
    DeleteLog(*k);
    EXPECT_TRUE(InUse(*k, 3));
    host->Type("2\ry");   // the second log listed
    DeleteLog(*k);
    EXPECT_FALSE(InUse(*k, 3));
    EXPECT_EQ(k->db.cat.logsInUse, 1);
    EXPECT_EQ(k->db.cat.activeLog, 0);
    EXPECT_EQ(k->db.cat.inactiveLog, 0);
    EXPECT_EQ(LiveCount(*k, 3), 0);
    for (const char* f : {"REC03.DAT", "LOG03.DAT", "MARK03.DAT", "TIME03.DAT", "FREQ03.DAT"})
        EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(Exists("STAT03.DAT"));
    EXPECT_TRUE(Exists("SCAN03.DAT"));
    EXPECT_TRUE(Exists("LOG01.DAT"));
    // With the active log gone, a blank entry no longer chooses anything.
    host->Type("\r1\r");
    EXPECT_EQ(ChooseLog(*k, "to switch to").log, 1);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(LogsTest, TheListRunsInFourColumnsOfTwentyOne) {
    for (int i = 1; i <= 30; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "N%02d", i);
        // The names go to slots 3 to 32, so a slot number shown in place of the list number would
        // fail the checks.
        MakeLog(i + 2, name, {});
    }
    // The list shows the live count held in memory; the files of this log hold no entries.
    SetLiveCount(*k, 3, 12);
    host->screen.FullWindow();
    ShowLogList(*k);
    EXPECT_EQ(Row(3).substr(0, 16), "  1  N01    12  ");
    EXPECT_EQ(Row(23).substr(0, 14), " 21  N21    0 ");
    // The first 21 logs fill rows 3 to 23; number 22 starts the next column 19 characters to the
    // right, and number 30 lands in row 3 + 8 = 11.
    EXPECT_EQ(Row(3).substr(19, 13), " 22  N22    0");
    EXPECT_EQ(Row(11).substr(19, 13), " 30  N30    0");
    EXPECT_EQ(Row(2), std::string(80, ' '));
}

}  // namespace
}  // namespace kav
