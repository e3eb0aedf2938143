// The ASCII log line: cutting fields, the strict frequency, the letter tables, and the
// line the export writes read back by the import.
#include <gtest/gtest.h>

#include "journal/journal.h"

namespace kav {
namespace {

// A mode source that counts how often it was asked.
struct Asker {
    // The count adds up over all parses that share one Asker, so a test that expects a single
    // question checks it before parsing again.
    int asked = 0;
    uint8_t answer = 4;
    ModeSource source() {
        // The lambda holds a pointer to this Asker, which must therefore outlive the source. The
        // answer is read when the question comes, so it can be set after source() is called.
        return [this] { ++asked; return answer; };
    }
};

// The field is removed from the front of the string together with one character after it, whatever
// that character is: x and y go as a blank would. A string that is too short gives a field filled
// up with blanks, so the result has the full width even when nothing is left.
TEST(AsciiLine, TakeFieldCutsTheFieldAndItsSeparator) {
    std::string rest = "910810x0000y0030";
    EXPECT_EQ(TakeField(rest, 6), "910810");
    EXPECT_EQ(rest, "0000y0030");
    EXPECT_EQ(TakeField(rest, 4), "0000");
    EXPECT_EQ(TakeField(rest, 4), "0030");   // exactly the width: no separator to take
    EXPECT_EQ(rest, "");
    EXPECT_EQ(TakeField(rest, 4), "    ");
    rest = "ab";
    EXPECT_EQ(TakeField(rest, 5), "ab   ");
    EXPECT_EQ(rest, "");
}

// The number must reach the end of the field, so a trailing blank makes it 0: "9580.00 " fails
// while " 9580.0", one character short, is read. Blanks inside the number, infinity and an
// exponent too large for a double also give 0. A sign, a bare decimal point and a complete
// exponent are accepted.
TEST(AsciiLine, FrequencyMustBeRightAlignedAndWhole) {
    struct Case { const char* field; double khz; };
    for (Case c : {Case{" 9580.00", 9580.0}, Case{"    9580", 9580.0}, Case{"  -12.50", -12.5},
                   Case{"   .5   ", 0.0}, Case{"    .500", 0.5}, Case{"9580.00 ", 0.0},
                   Case{" 9580.0", 9580.0}, Case{" 9 80.00", 0.0}, Case{"        ", 0.0},
                   Case{"  1.5e3 ", 0.0}, Case{"   1.5e3", 1500.0}, Case{"1e999999", 0.0},
                   Case{"     inf", 0.0}, Case{"  0x10  ", 0.0}, Case{"    +5.2", 5.2},
                   Case{"    9580.", 9580.0}, Case{"   --5  ", 0.0}, Case{"  12e   ", 0.0}})
        EXPECT_DOUBLE_EQ(ImportFrequency(c.field), c.khz) << '"' << c.field << '"';
}

TEST(AsciiLine, AShortLineLeavesBlankFieldsAndAsksForTheMode) {
    Asker ask;
    ask.answer = 2;   // USB
    // The text ends with the frequency, so the mode letter is missing and the source is asked. The
    // other settings fall back to defaults, the bandwidth according to the mode just given.
    LogEntry e = ParseAsciiLine("910810 0000 0030  9580.00", ask.source());
    EXPECT_EQ(e.date, "910810");
    EXPECT_EQ(e.start, "0000");
    EXPECT_EQ(e.end, "0030");
    EXPECT_DOUBLE_EQ(e.frequency, 9580.0);
    EXPECT_EQ(e.stationId, std::string(19, ' '));
    EXPECT_EQ(e.location, std::string(27, ' '));
    EXPECT_EQ(e.comment, std::string(69, ' '));
    EXPECT_EQ(ask.asked, 1);
    EXPECT_EQ(e.mode, 2);
    EXPECT_EQ(e.bw, 1);    // the default for USB
    EXPECT_EQ(e.agc, 2);   // SLOW
    EXPECT_EQ(e.attn, 0);

    // Cut short inside the frequency: it reads as 0.
    EXPECT_DOUBLE_EQ(ParseAsciiLine("910810 0000 0030  958", ask.source()).frequency, 0.0);
    // An empty line is an entry with blank texts.
    LogEntry empty = ParseAsciiLine("", ask.source());
    EXPECT_EQ(empty.date, "      ");
    EXPECT_DOUBLE_EQ(empty.frequency, 0.0);
}

// The line has the full 151 characters, with the four letters at 144, 146, 148 and 150. The 25
// characters put in at the front replace exactly 25, as another length would shift the letters out
// of their columns.
std::string LineWith(char mode, char bw, char agc = 'S', char attn = 'N') {
    std::string line(151, ' ');
    line.replace(0, 25, "250301 0000 2359  9580.00");
    line[144] = mode;
    line[146] = bw;
    line[148] = agc;
    line[150] = attn;
    return line;
}

TEST(AsciiLine, ModeAndBandwidthLetters) {
    struct Case { char mode, bw; int wantMode, wantBw; bool asks; };
    const Case cases[] = {
        {'R', 'N', 0, 2, false}, {'C', 'N', 1, 0, false}, {'C', 'W', 1, 2, false},
        {'U', 'x', 2, 1, false}, {'L', ' ', 3, 1, false}, {'A', 'I', 4, 1, false},
        {'F', 'A', 5, 3, false}, {'X', 'N', 6, 2, false}, {'u', 'N', 7, 2, false},
        {'l', 'W', 8, 2, false}, {'a', 'N', 1, 0, true},  {'c', 'N', 1, 0, true},
        {'x', 'I', 1, 1, true},  {'f', 'i', 1, 0, true},  {'r', 'w', 1, 0, true},
        {'\0', 'N', 1, 0, true},
    };
    for (const Case& c : cases) {
        Asker ask;
        ask.answer = 1;   // CW for the unspecified ones
        LogEntry e = ParseAsciiLine(LineWith(c.mode, c.bw), ask.source());
        EXPECT_EQ(e.mode, c.wantMode) << c.mode << c.bw;
        EXPECT_EQ(e.bw, c.wantBw) << c.mode << c.bw;
        EXPECT_EQ(ask.asked, c.asks ? 1 : 0) << c.mode << c.bw;
    }
}

// Only a capital F gives 1 and only a capital Y turns the attenuator on. The other letters tried,
// O among them, read as AGC 2 and attenuator 0.
TEST(AsciiLine, AgcAndAttenuatorLetters) {
    Asker ask;
    EXPECT_EQ(ParseAsciiLine(LineWith('A', 'W', 'F', 'Y'), ask.source()).agc, 1);
    EXPECT_EQ(ParseAsciiLine(LineWith('A', 'W', 'F', 'Y'), ask.source()).attn, 1);
    EXPECT_EQ(ParseAsciiLine(LineWith('A', 'W', 'f', 'y'), ask.source()).agc, 2);
    EXPECT_EQ(ParseAsciiLine(LineWith('A', 'W', 'f', 'y'), ask.source()).attn, 0);
    EXPECT_EQ(ParseAsciiLine(LineWith('A', 'W', 'O', 'N'), ask.source()).agc, 2);
}

// Bandwidth 0 and AGC 0 are chosen because neither survives an export and import in this mode. The
// texts are shorter than their fields, so the padding is tested too.
LogEntry Sample() {
    LogEntry e;
    e.date = "250301";
    e.start = "0700";
    e.end = "0757";
    e.frequency = 15400.0;
    e.stationId = "Radio Exterior";
    e.location = "Noblejas, Spain";
    e.comment = "Spanish to Europe";
    e.mode = 3;
    e.bw = 0;
    e.agc = 0;
    e.attn = 1;
    return e;
}

TEST(AsciiLine, TheExportLayout) {
    std::string line = AsciiLine(Sample());
    ASSERT_EQ(line.size(), 151u);
    EXPECT_EQ(line.substr(0, 26), "250301 0700 0757 15400.00 ");
    // Each text is cut out with its separator: 19 + 1 characters from 26, then 27 + 1 from 46. The
    // comment starts at 74 and its 69 characters end at 142, just before the blank that precedes
    // the mode letter.
    EXPECT_EQ(line.substr(26, 20), "Radio Exterior      ");
    EXPECT_EQ(line.substr(46, 28), "Noblejas, Spain             ");
    EXPECT_EQ(line.substr(74, 17), "Spanish to Europe");
    EXPECT_EQ(line.substr(142, 9), "  L N S Y");   // AGC OFF goes out as SLOW

    LogEntry bare;
    bare.frequency = 9580.0;
    bare.mode = 7;
    bare.bw = 9;   // no letter: a blank
    bare.agc = 1;
    line = AsciiLine(bare);
    ASSERT_EQ(line.size(), 151u);
    EXPECT_EQ(line.substr(17, 8), " 9580.00");
    EXPECT_EQ(line.substr(142, 9), "  u   F N");
    EXPECT_EQ(AsciiLine(LogEntry{}).substr(17, 8), "    0.00");

    std::string file;
    WriteAsciiLine(bare, file);
    WriteAsciiLine(Sample(), file);
    // Each call appends to the string without clearing it, and a line takes 151 characters plus
    // one line feed.
    EXPECT_EQ(file.size(), 2u * 152u);
    EXPECT_EQ(file[151], '\n');
}

TEST(AsciiLine, AnExportedLineReadsBack) {
    Asker ask;
    LogEntry back = ParseAsciiLine(AsciiLine(Sample()), ask.source());
    // The exported mode letter is one the import knows, so no question is needed.
    EXPECT_EQ(ask.asked, 0);
    EXPECT_EQ(back.date, "250301");
    EXPECT_EQ(back.start, "0700");
    EXPECT_EQ(back.end, "0757");
    EXPECT_DOUBLE_EQ(back.frequency, 15400.0);
    EXPECT_EQ(back.stationId, "Radio Exterior     ");
    EXPECT_EQ(back.location, std::string("Noblejas, Spain") + std::string(12, ' '));
    EXPECT_EQ(back.comment, std::string("Spanish to Europe") + std::string(52, ' '));
    EXPECT_EQ(back.mode, 3);
    EXPECT_EQ(back.bw, 1);    // narrow comes back as the mode's default
    EXPECT_EQ(back.agc, 2);   // OFF comes back as SLOW
    EXPECT_EQ(back.attn, 1);
    // What came back writes the same line again.
    EXPECT_EQ(AsciiLine(back).substr(0, 146), AsciiLine(Sample()).substr(0, 146));
}

}  // namespace
}  // namespace kav
