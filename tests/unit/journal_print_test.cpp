// Printing the listed entries: pages of 62 lines, 54 entries a page, the header, the
// foot, the 119-column entry line and the printer sequences.
#include "journal_fixture.h"

namespace kav {
namespace {

// Prints a small log to LPT1.PRN, a file in place of a printer, and compares its bytes. Keys are
// queued before PrintLog runs, because the host plays them as a script and throws ScriptExhausted
// when a key is asked for and none is left. Print returns the raw output and Pages cuts it into
// lines by page. Lines of a page are indexed from 0: the heading takes 0 to 4, the entries 5 to
// 58, and the page number stands at 61.
class PrintTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        host->screen.Window(1, 1, 80, 24);
        k->config.compressedSeq = "\x1bg";
        k->config.normalSeq = "\x1bP";
    }
    std::string Print(const std::string& header = "") {
        host->Type(header + "\r");
        PrintLog(*k);
        EXPECT_EQ(host->KeysLeft(), 0u);
        return Bytes("LPT1.PRN");
    }
    // The pages between the two sequences, each without its form feed.
    static std::vector<std::vector<std::string>> Pages(const std::string& out) {
        std::vector<std::vector<std::string>> pages;
        EXPECT_EQ(out.substr(0, 2), "\x1bg");
        EXPECT_EQ(out.substr(out.size() - 3), "\f\x1bP");
        // Drops the two-byte opening sequence and the two-byte closing one, hence size - 4, but
        // keeps the last form feed, so that the search below finds one behind the last page too.
        std::string body = out.substr(2, out.size() - 4);
        size_t at = 0;
        while (at < body.size()) {
            size_t ff = body.find('\f', at);
            std::string page = body.substr(at, ff - at);
            std::vector<std::string> lines;
            std::string line;
            for (char c : page) {
                if (c == '\n') { lines.push_back(line); line.clear(); }
                else line += c;
            }
            EXPECT_EQ(line, "") << "a page ends with a line end before its form feed";
            pages.push_back(lines);
            at = ff + 1;
        }
        return pages;
    }
};

TEST_F(PrintTest, FiftyFourEntriesFillOnePageAndTheFiftyFifthStartsASecond) {
    MakeLog(1, "LOG   ", Numbered(54));
    Activate(1);
    std::vector<std::vector<std::string>> pages = Pages(Print());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size(), 62u);
    EXPECT_EQ(pages[0][58].substr(0, 4), "  54");
    EXPECT_EQ(pages[0][61], std::string(55, ' ') + "Page: 1");

    // With the first output gone, a second print that wrote nothing can't pass on the old bytes.
    std::filesystem::remove(Path("LPT1.PRN"));
    MakeLog(1, "LOG   ", Numbered(55));
    Activate(1);
    pages = Pages(Print());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].size(), 62u);
    EXPECT_EQ(pages[1][1], pages[0][1]);   // the header again
    EXPECT_EQ(pages[1][5].substr(0, 4), "  55");
    for (int i = 6; i <= 58; ++i) EXPECT_EQ(pages[1][i], "") << i;   // 53 empty lines
    EXPECT_EQ(pages[1][61], std::string(55, ' ') + "Page: 2");
}

TEST_F(PrintTest, AnEmptyListPrintsOnePage) {
    MakeLog(1, "EMPTY ", {});
    Activate(1);
    std::vector<std::vector<std::string>> pages = Pages(Print());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 62u);
    // The 54 entry lines are still sent, empty, so that the foot stays at the same height as on a
    // full page.
    for (int i = 5; i <= 58; ++i) EXPECT_EQ(pages[0][i], "");
    EXPECT_EQ(pages[0][61], std::string(55, ' ') + "Page: 1");
}

// Filter 2 keeps the active entries alone, numbered by their list positions; a tag
// prints "*", a short station stands flush against column 50, a long location is cut.
TEST_F(PrintTest, TheListingAsTheListShowsIt) {
    // At 12:00 the first, third and fifth entries are active. The third ends at 1200 exactly, so
    // the end minute still counts. The printed numbers 1, 3 and 5 keep the gaps of the two entries
    // left out.
    std::vector<LogEntry> v = {
        Entry(9580, "Radio Australia", "1100", "1300"),
        Entry(6000, "Off air", "0100", "0200"),
        Entry(15400, "BBC", "1130", "1200"),
        Entry(7100, "Later", "1800", "1900"),
        Entry(11735.5, "Zanzibar BC Corp.", "0000", "2359"),
    };
    v[0].location = "Shepparton";
    // The line has room for 39 characters of this. The cut falls just behind "comment" and its
    // blank, which is why two blanks stand before AW in the expected line.
    v[0].comment = "English to the Pacific, with a comment longer than thirty-nine";
    v[2].location = "Woofferton";
    v[2].mode = 2;
    v[2].bw = 1;
    // 27 characters long, of which 25 are printed, so the closing "27" is lost.
    v[4].location = "Dole, Zanzibar, Tanzania 27";
    v[4].mode = 8;
    v[4].bw = 3;
    MakeLog(3, "PACIF ", v);
    Activate(3);
    SetIdTag(*k, 1, true);
    k->db.settings.displayFilter = 2;
    k->shell.time = "120000";
    k->config.compressedSeq = "\x1b\x0f 123456789";   // only 8 characters are sent
    host->SetTime({2026, 12, 22, 12, 0, 0, 0});
    std::string out = Print("Winter schedule");
    const std::string golden =
        "\x1b\x0f 12345"
        "\n"
        "Date: 12/22/26        Log: PACIF         Winter schedule                         \n"
        "\n"
        "\n"
        "Num   Date  Strt End  Freq     Station ID          Location                  Comment"
        "                                 MB\n"
        "   1 261201 1100 1300* 9580.00     Radio Australia Shepparton                English to the "
        "Pacific, with a comment  AW\n"
        "   3 261201 1130 1200 15400.00                 BBC Woofferton                "
        "                                        UI\n"
        "   5 261201 0000 2359 11735.50   Zanzibar BC Corp. Dole, Zanzibar, Tanzania "
        "                                         lA\n";
    // Has to stop the test on short output, since the substr from golden.size() further down would
    // throw.
    ASSERT_GE(out.size(), golden.size());
    EXPECT_EQ(out.substr(0, golden.size()), golden);
    std::vector<std::string> page;
    std::string line;
    for (char c : out.substr(golden.size())) {
        if (c == '\n') { page.push_back(line); line.clear(); }
        else line += c;
    }
    ASSERT_EQ(page.size(), 51u + 3u);   // the rest of 54 entry lines, then the foot
    EXPECT_EQ(page.back(), std::string(55, ' ') + "Page: 1");
    EXPECT_EQ(line, "\f\x1bP");

    // The columns the layout promises.
    std::string first = "   1 261201 1100 1300* 9580.00     Radio Australia Shepparton                English to the "
                        "Pacific, with a comment  AW";
    // Ties the first entry line of golden to column numbers counted from 0: the tag at 21, the
    // station right-aligned in 30 to 49, the mode and bandwidth letters at 117 and 118.
    EXPECT_EQ(first.size(), 119u);
    EXPECT_EQ(first[21], '*');
    EXPECT_EQ(first.substr(30, 20), "     Radio Australia");
    EXPECT_EQ(first.substr(117, 2), "AW");
    std::string header = "Num   Date  Strt End  Freq     Station ID          Location                  Comment"
                         "                                 MB";
    EXPECT_EQ(header.size(), 119u);
    EXPECT_EQ(header.substr(77, 7), "Comment");   // ends in column 84
}

TEST_F(PrintTest, NoActiveLogPrintsNothing) {
    MakeLog(1, "LOG   ", Numbered(2));
    // No key is queued, so a question for the header text would throw: PrintLog has to return
    // before it asks.
    PrintLog(*k);
    EXPECT_FALSE(Exists("LPT1.PRN"));
}

TEST_F(PrintTest, APrinterThatCannotBeOpenedIsReported) {
    MakeLog(1, "LOG   ", Numbered(2));
    Activate(1);
    host->settings.printer = Path("no/such/printer");
    host->Type("\r");
    // The return answers the header question. The error report then waits for a key, and the empty
    // script ends the run with the report still on the screen.
    EXPECT_THROW(PrintLog(*k), ScriptExhausted);
    EXPECT_TRUE(OnScreen("Error #   3 Path not found"));
    // The same failure with Esc to leave the report, so that PrintLog returns by itself and must
    // have closed the log's data file.
    host->Type("\r\x1b");
    PrintLog(*k);
    EXPECT_FALSE(k->db.data.IsOpen());

    // The bar makes the rest a command instead of a file name. It ends with status 3, which is
    // reported as a write fault; the blank behind the return leaves that report.
    host->settings.printer = "|exit 3";
    host->Type("\r ");
    PrintLog(*k);
    EXPECT_TRUE(OnScreen("Error # 160 Device write fault"));
    EXPECT_EQ(host->KeysLeft(), 0u);
}

}  // namespace
}  // namespace kav
