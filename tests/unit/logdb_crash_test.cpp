// A power cut while the catalogue and the index are being saved must leave each file as
// it was before or as it was meant to become, never torn. A child process saves two
// versions of them in turn and is killed at random moments; after every kill each file
// must be exactly one of the two versions.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "logdb_fixture.h"

namespace kav {
namespace {

const char* const kFiles[] = {"LOGLIST.DAT", "REC01.DAT", "TIME01.DAT", "FREQ01.DAT", "MARK01.DAT"};
constexpr int kRecords = 300;

// Puts version v (0 or 1) of the catalogue and the index into k and saves them.
void SaveVersion(Kav& k, int v) {
    k.db.cat.logs[0].name = v ? "SECOND" : "FIRST";
    k.db.cat.logs[0].count = kRecords;
    k.db.cat.logs[0].position = static_cast<int16_t>(v ? 77 : 1);
    k.db.cat.logsInUse = 1;
    k.db.activeCount = kRecords;
    for (int p = 1; p <= kRecords; ++p) {
        int r = v ? kRecords + 1 - p : p;
        k.db.index.slots[p] = {static_cast<int16_t>(r), 0};
        k.db.times[p] = {static_cast<int16_t>(v ? 100 : 200), static_cast<int16_t>(v ? 300 : 400), 0};
        k.db.frequencies[p] = v ? 9000.0 + p : 6000.0 + p;
        k.db.marks[p] = static_cast<uint8_t>((p + v) % 2);
    }
    SaveCatalogue(k);
    SaveLogIndex(k, 1);
}

class CrashTest : public LogdbTest {
protected:
    // The bytes of every file after saving version v in a folder of its own.
    std::vector<std::string> VersionBytes(int v) {
        SaveVersion(*k, v);
        std::vector<std::string> out;
        for (const char* f : kFiles) out.push_back(Bytes(f));
        return out;
    }
};

TEST_F(CrashTest, KilledSavesLeaveOldOrNewFiles) {
    const std::vector<std::string> versions[2] = {VersionBytes(1), VersionBytes(0)};
    ASSERT_NE(versions[0][0], versions[1][0]);
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pause(0, 4000);   // microseconds
    const int kills = 200;
    int torn = 0;
    for (int i = 0; i < kills; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HostSettings s;
            s.dataDir = dir;
            TestHost h(s);
            Kav ck(h);
            for (int v = 0;; v ^= 1) SaveVersion(ck, v);
        }
        usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (size_t f = 0; f < std::size(kFiles); ++f) {
            std::string now = Bytes(kFiles[f]);
            if (now != versions[0][f] && now != versions[1][f]) {
                ++torn;
                ADD_FAILURE() << kFiles[f] << " torn after kill " << i << " (" << now.size() << " bytes)";
            }
        }
        if (torn) break;
    }
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace kav
