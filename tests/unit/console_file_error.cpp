/*
 * Checks how failed file operations are shown and repeated. FileErrorMessage turns a code into
 * text, ReportFileError writes it below the cursor and waits for a key, and RetryFileOp runs an
 * operation again until it succeeds or that key is Esc. The layout tests use the list window,
 * whose first row is screen row 6, and the retry tests make Open fail on demand through the file
 * layer's inject hook. The shortening helpers are tested on their own.
 */
#include "console_fixture.h"

namespace kav {
namespace {

TEST(ConsoleFileErrors, MessageTable) {
    struct Case { int code; const char* text; };
    // The last four codes have no message of their own, two of them just past 106 and 162, and
    // share the fallback text.
    for (const Case& c : {Case{1, "Invalid function Error"}, Case{2, "File not found"},
                          Case{5, "File access denied"}, Case{17, "Cannot rename across drives"},
                          Case{100, "Disk Error"}, Case{106, "Invalid numeric format"},
                          Case{150, "Disk is write protected"}, Case{162, "Hardware failure"},
                          Case{7, "Undefined error"}, Case{107, "Undefined error"},
                          Case{163, "Undefined error"}, Case{-1, "Undefined error"}}) {
        EXPECT_STREQ(FileErrorMessage(c.code), c.text) << c.code;
    }
}

TEST_F(ConsoleTest, ReportWithCancelShowsCodeMessageAndBothChoices) {
    k->console.colour = true;
    ListWindow(*k);
    screen().Write("Opening LOG01.DAT");
    Keys({key::Esc});
    EXPECT_EQ(ReportFileError(*k, 2, true), key::Esc);
    EXPECT_EQ(Row(6), "Opening LOG01.DAT");
    // The code is set right in three places, so 2 gets two blanks before it and 107 none.
    EXPECT_EQ(Row(7), "Error #   2 File not found");
    EXPECT_EQ(screen().At(1, 7).fg, 12);   // role 10
    EXPECT_EQ(Row(8), "");
    EXPECT_EQ(Row(9), "Type <SPACE> to continue <ESC> to cancel command");
    EXPECT_EQ(screen().At(1, 9).fg, 7);    // role 3
    EXPECT_EQ(screen().BellCount(), 1);
    EXPECT_EQ(screen().AbsCursorY(), 10);  // a new line after the key
    EXPECT_EQ(screen().AbsCursorX(), 1);
}

TEST_F(ConsoleTest, ReportWithoutCancelAndUnknownCode) {
    ListWindow(*k);
    Type("r");
    // The key comes back in upper case, and any key ends the wait, not just the two that are
    // offered.
    EXPECT_EQ(ReportFileError(*k, 107, false), 'R');
    EXPECT_EQ(Row(7), "Error # 107 Undefined error");
    EXPECT_EQ(Row(9), "Type <SPACE> to continue");
}

TEST_F(ConsoleTest, ReportNamesTheFileOfTheFailedOperation) {
    ListWindow(*k);
    RecordFile f;
    // No path is handed to the report below; it names the file from this failed Open alone.
    const int code = host->files.Open(f, "LOG07.DAT", 145);
    ASSERT_EQ(code, 2);
    Keys({key::Space});
    ReportFileError(*k, code, true);
    EXPECT_EQ(Row(7), "Error #   2 File not found");
    EXPECT_EQ(Row(8), "File: " + host->files.PathOf("LOG07.DAT"));
    EXPECT_EQ(Row(9), "");
    // The extra file line moves the prompt one row down, from 9 to 10.
    EXPECT_EQ(Row(10), "Type <SPACE> to continue <ESC> to cancel command");

    // A long path keeps its end, the file's own name, and stays on its row.
    const std::string deep = "/" + std::string(120, 'd') + "/import/SKED.TXT";
    ListWindow(*k);
    Keys({key::Space});
    ReportFileError(*k, 2, false, deep);
    const std::string shown = Row(8);
    // Of the 137 characters of the path, "File: " leaves room for 73: three dots and the last 70.
    EXPECT_EQ(shown.size(), 79u);
    EXPECT_EQ(shown.substr(0, 9), "File: ...");
    EXPECT_EQ(shown.substr(shown.size() - 16), "/import/SKED.TXT");
    EXPECT_EQ(Row(9), "");
}

TEST(ConsoleFit, ShorteningKeepsWhatMattersAndNeverPassesTheWidth) {
    EXPECT_EQ(ShortenPath("/a/b/LOG01.DAT", 80), "/a/b/LOG01.DAT");
    // Three dots and the last 17 characters make exactly 20.
    EXPECT_EQ(ShortenPath("/home/listener/kav/logs/LOG01.DAT", 20), "...av/logs/LOG01.DAT");
    // The path gives way, the reason at the end stays whole.
    EXPECT_EQ(FitLine("Snapshot not saved: ", "cannot write /home/listener/kav/KAV0001.PNG: Permission denied", 66),
              "Snapshot not saved: cannot write ...KAV0001.PNG: Permission denied");
    // A "/" inside a word of a plain reason is no path: the reason is cut at its end, no
    // words taken out of its middle.
    const std::string plain = "no display (X11, Wayland and the console's KMS/DRM could not be used)";
    EXPECT_EQ(FitLine("Graphics not available: ", plain, 79), ("Graphics not available: " + plain).substr(0, 79));
    // A blank inside a folder name does not end the path; otherwise its tail of k's could not
    // follow the dots.
    EXPECT_EQ(FitLine("Saved ", "to /tmp/a b/" + std::string(80, 'k') + ".PNG", 40).substr(0, 15), "Saved to ...kkk");
    // Widths 0 and 1 are smaller than the three dots themselves, and 3 is smaller than the lead,
    // so even those parts have to give way.
    for (int width : {0, 1, 3, 10, 40, 76, 79}) {
        EXPECT_LE(static_cast<int>(ShortenPath(std::string(300, 'x'), width).size()), width);
        EXPECT_LE(static_cast<int>(FitText(std::string(300, 'x'), width).size()), width);
        EXPECT_LE(static_cast<int>(FitLine("Lead: ", "/" + std::string(300, 'p') + ": reason", width).size()), width);
    }
}

TEST_F(ConsoleTest, CodeZeroShowsNothingAndReadsNoKey) {
    Type("x");
    std::string before = Row(1);
    EXPECT_EQ(ReportFileError(*k, 0, true), 0);
    // The scripted key is still waiting, so code 0 returns without touching the keyboard.
    EXPECT_EQ(host->KeysLeft(), 1u);
    EXPECT_EQ(screen().BellCount(), 0);
    EXPECT_EQ(Row(1), before);
}

TEST_F(ConsoleTest, ReportClearsWhatStoodBelowTheCursor) {
    ListWindow(*k);
    for (int r = 1; r <= 19; ++r) {
        screen().GotoXY(1, r);
        screen().Write("old text");
    }
    // Window row 2 is screen row 7. Clearing starts at column 4, which is why "old" survives there
    // and the report begins on row 8.
    screen().GotoXY(4, 2);
    Keys({key::Space});
    ReportFileError(*k, 101, true);
    EXPECT_EQ(Row(7), "old");
    EXPECT_EQ(Row(8), "Error # 101 Disk Write Error");
    for (int r = 11; r <= 24; ++r) EXPECT_EQ(Row(r), "") << r;
}

// The open loop: every key but Esc tries again.
struct RetryRun {
    // The code of the last attempt, 0 after a success.
    int result;
    int attempts;
};

RetryRun OpenWithFailures(Kav& k, int failures, int code) {
    int attempts = 0;
    k.host.files.inject = [&](FileOp op, const std::string&) {
        // Other operations pass and are not counted, so attempts holds the number of opens alone.
        if (op != FileOp::Open) return 0;
        ++attempts;
        // With failures at 3, attempts 1 to 3 return the code and the fourth reaches the real
        // file.
        return attempts <= failures ? code : 0;
    };
    RecordFile f;
    int result = RetryFileOp(k, [&] { return k.host.files.Open(f, "LOGLIST.DAT", 4); });
    if (f.IsOpen()) k.host.files.Close(f);
    // The hook refers to this function's local variables and must be gone before they are.
    k.host.files.inject = nullptr;
    return {result, attempts};
}

TEST_F(ConsoleTest, RetryLoopTriesAgainUntilSuccess) {
    RecordFile f;
    // The file has to exist, because the fourth open is a real one and would otherwise fail with
    // code 2.
    ASSERT_EQ(host->files.Create(f, "LOGLIST.DAT", 4), 0);
    host->files.Close(f);
    // One key for each of the three failures, none of them Esc.
    Keys({key::Space, key::Enter, 'y'});
    RetryRun r = OpenWithFailures(*k, 3, 152);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.attempts, 4);
    EXPECT_EQ(screen().BellCount(), 3);
}

TEST_F(ConsoleTest, RetryLoopGivesUpOnEsc) {
    Keys({key::Space, key::Esc});
    // The limit of 100 is never reached: Space after the first failure tries again, Esc after the
    // second ends the loop with its code.
    RetryRun r = OpenWithFailures(*k, 100, 5);
    EXPECT_EQ(r.result, 5);
    EXPECT_EQ(r.attempts, 2);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(ConsoleTest, RetryLoopSeesTheRealMissingFile) {
    Keys({key::Esc});
    RecordFile f;
    // No hook is set here, so code 2 comes from the file layer itself.
    EXPECT_EQ(RetryFileOp(*k, [&] { return host->files.Open(f, "NOSUCH.DAT", 1); }), 2);
    bool shown = false;
    for (int r = 1; r <= kScreenRows; ++r)
        if (Row(r) == "Error #   2 File not found") shown = true;
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace kav
