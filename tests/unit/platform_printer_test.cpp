/*
 * Prints short texts to files and shell commands, then checks the bytes that arrive, the code
 * returned and the message left in the Printer. Most tests go through PrintText, which opens,
 * writes, adds an "end" line and closes; the open-failure checks call OpenPrinter directly. Each
 * test works in its own TempDir, so no output carries over between them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/host.h"
#include "platform/printer.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using test::ReadFileBytes;
using test::TempDir;

HostSettings Settings(const TempDir& dir, const std::string& printer) {
    HostSettings s;
    s.dataDir = dir.path();
    s.printer = printer;
    return s;
}

// A failed open returns its code at once and leaves *out untouched. The copy is taken after
// ClosePrinter, so the caller sees the message as it stands once the command has ended.
int PrintText(const HostSettings& s, const std::string& text, Printer* out = nullptr) {
    Printer p;
    int code = OpenPrinter(s, p);
    if (code) return code;
    PrinterWrite(p, text);
    PrinterLine(p, "end");
    code = ClosePrinter(p);
    if (out) *out = p;
    return code;
}

TEST(Printer, FileDestinationsAreAppendedTo) {
    TempDir dir;
    // Empty: LPT1.PRN in the data folder. Anything else not starting with "|": a path.
    for (std::string dest : {std::string(), dir.File("listing.txt")}) {
        SCOPED_TRACE(dest);
        HostSettings s = Settings(dir, dest);
        EXPECT_EQ(PrintText(s, "one\f"), 0);
        EXPECT_EQ(PrintText(s, "two "), 0);
        std::string file = dest.empty() ? dir.File("LPT1.PRN") : dest;
        // PrinterWrite adds no newline and PrinterLine adds one, so the first job leaves
        // "one\fend\n" and the second adds "two end\n" behind it.
        EXPECT_EQ(ReadFileBytes(file), "one\fend\ntwo end\n");
    }
}

TEST(Printer, FileThatCannotBeOpenedGivesItsCode) {
    TempDir dir;
    Printer p;
    EXPECT_EQ(OpenPrinter(Settings(dir, dir.File("no/such/folder.prn")), p), 3);
    EXPECT_FALSE(p.IsOpen());
    EXPECT_EQ(OpenPrinter(Settings(dir, dir.path()), p), 5);   // a folder
    EXPECT_EQ(ClosePrinter(p), 0);                              // closing nothing is harmless
}

TEST(Printer, CommandReadsTheTextOnItsInput) {
    TempDir dir;
    std::string out = dir.File("spool");
    Printer p;
    EXPECT_EQ(PrintText(Settings(dir, "|  cat > '" + out + "'; echo queued"), "page\f", &p), 0);
    EXPECT_EQ(ReadFileBytes(out), "page\fend\n");
    // What the command says goes to the caller, not onto the terminal.
    EXPECT_EQ(p.message, "queued");
}

TEST(Printer, FailingCommandIsADeviceWriteFault) {
    TempDir dir;
    Printer p;
    EXPECT_EQ(PrintText(Settings(dir, "|cat >/dev/null; echo 'lp: no default destination' >&2; exit 1"),
                        "x", &p),
              160);
    EXPECT_EQ(p.message, "lp: no default destination");
    EXPECT_EQ(PrintText(Settings(dir, "|no-such-command-kav-test"), "x", &p), 160);
    EXPECT_NE(p.message.find("not found"), std::string::npos);
    EXPECT_EQ(OpenPrinter(Settings(dir, "|   "), p), 2);   // no command at all
}

TEST(Printer, CommandThatStopsReadingDoesNotKillTheProgram) {
    TempDir dir;
    // With the default action, a SIGPIPE that reached this process would end the whole test run.
    void (*before)(int) = std::signal(SIGPIPE, SIG_DFL);
    // 1 MiB is more than a pipe normally holds, so the write cannot simply vanish into its buffer.
    std::string big(1 << 20, 'x');
    EXPECT_EQ(PrintText(Settings(dir, "|exit 0"), big), 160);
    // The program's own SIGPIPE handling is back as it was.
    EXPECT_EQ(std::signal(SIGPIPE, before), SIG_DFL);
}

TEST(Printer, CommandDoesNotInheritOurFiles) {
    TempDir dir;
    int fd = ::open(dir.path().c_str(), O_RDONLY);   // without close-on-exec, like a port
    // 0 to 2 are the standard streams, which the command has open anyway and which would spoil the
    // check.
    ASSERT_GE(fd, 3);
    // cat first takes all the input; then the shell looks up the number among its own descriptors,
    // and the result of test becomes its exit status.
    std::string check = "|cat >/dev/null; test ! -e /proc/$$/fd/" + std::to_string(fd);
    EXPECT_EQ(PrintText(Settings(dir, check), "x"), 0);
    ::close(fd);
}

}  // namespace
}  // namespace kav
