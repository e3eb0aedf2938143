// A full disk, on a small tmpfs mounted over the data folder (CI runs as root; elsewhere
// the tests say why they cannot run, and fail under CI): the import stops at the first
// report with Esc and its log counts exactly the entries written, which a restart shows;
// an export leaves the previous file as it was.
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "journal_fixture.h"
#include "logdb/change.h"

namespace kav {
namespace {

class FullDiskTest : public JournalTest {
protected:
    void SetUp() override {
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=192k") != 0) {
            if (std::getenv("CI")) FAIL() << "cannot mount a tmpfs for the full disk: " << std::strerror(errno);
            GTEST_SKIP() << "mounting a small tmpfs needs root (" << std::strerror(errno) << ")";
        }
        mounted = true;
        JournalTest::SetUp();
    }
    void TearDown() override {
        k.reset();
        host.reset();
        if (mounted) ::umount2(dir.path().c_str(), MNT_DETACH);
    }
    // Fills what is left of the disk.
    void Fill() {
        std::ofstream out(Path("FILLER"), std::ios::binary);
        std::string block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
    }
    static std::string Lines(int n) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += AsciiLine(Entry(5000.0 + i, "L" + std::to_string(i))) + "\r\n";
        return text;
    }
    bool mounted = false;
};

TEST_F(FullDiskTest, AnImportStoppedAtTheFirstReportKeepsExactlyWhatWasWritten) {
    // 1000 lines (150 KB) on a disk of 192 KB: the records stop fitting half way.
    Put("SKED.log", Lines(1000));
    host->Type("sked\rNEW\r");
    for (int i = 0; i < 40; ++i) host->Key(key::Esc);   // the first report, then any save's
    ImportAsciiFile(*k);
    std::printf("full disk import: %zu reports answered\n", 40 - host->KeysLeft());
    int log = 1;
    ASSERT_TRUE(InUse(*k, log));
    long written = static_cast<long>(Bytes("LOG01.DAT").size()) / kEntrySize;
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 1000);
    EXPECT_EQ(RecordCount(*k, log), written);
    EXPECT_EQ(LiveCount(*k, log), written);
    EXPECT_TRUE(OnScreen("Error # 101"));
    EXPECT_FALSE(Exists(kJournalFile));

    // The listener makes room and starts again: every entry written is there, in order.
    std::filesystem::remove(Path("SKED.log"));
    HostSettings s;
    s.dataDir = dir.path();
    TestHost again(s);
    Kav k2(again);
    RecoverInterruptedChange(k2);
    LoadCatalogue(k2);
    LoadLiveCounts(k2);
    ASSERT_TRUE(ActivateLog(k2, log));
    ASSERT_EQ(LiveCount(k2, log), written);
    for (int p = 1; p <= written; ++p)
        ASSERT_EQ(ReadLogEntry(k2, RecordAt(k2, p)).stationId.substr(0, 6), ("L" + std::to_string(p) + "     ").substr(0, 6));
    CloseLogData(k2);
}

TEST_F(FullDiskTest, AnExportOntoAFullDiskLeavesThePreviousFile) {
    MakeLog(1, "LOG   ", Numbered(300));
    Activate(1);
    const std::string previous = "the export of last week\r\n";
    Put("OUT.log", previous);
    Fill();
    host->Type("out\ry");
    host->Key(key::Esc);   // the report of the full disk
    ExportLog(*k);
    EXPECT_EQ(Bytes("OUT.log"), previous);
    EXPECT_FALSE(Exists("OUT.log.new"));
    EXPECT_EQ(host->KeysLeft(), 0u);
}

}  // namespace
}  // namespace kav
