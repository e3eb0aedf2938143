// The lines of an EiBi schedule: what each line gives, the entry of a transmission, the
// text in code page 437, and the choices.
#include <gtest/gtest.h>

#include "journal/eibi_import.h"
#include "logdb/logdb.h"

namespace kav {
namespace {

// Three free functions are checked here without a log, a screen or a file: a line goes through
// ParseEibiLine to a transmission, EibiEntry turns that into the log entry, and EibiChosen decides
// whether the listener's choices keep it. The tests are tables of lines with the values expected
// of them, so a new rule of the format mostly means a new row. ReadEibiSchedule is checked on top,
// for splitting and counting. Days are bit masks throughout, made from day numbers 1 for Monday to
// 7 for Sunday, and these constants are or'ed together to write them.
constexpr uint8_t Mo = DayBit(1), Tu = DayBit(2), We = DayBit(3), Th = DayBit(4), Fr = DayBit(5),
                  Sa = DayBit(6), Su = DayBit(7);

// One line and the fields it must give. Rows are filled by position, so the order of the members
// here has to match every row of kLines. Expected texts are written in code page 437, whatever
// encoding the line itself uses: byte E1 of a Latin-1 line is expected as A0.
struct LineCase {
    const char* line;
    double khz;
    // Hours times 100 plus minutes, so 1830 is half past six in the evening. The end may be 2400,
    // and it is below the start when the transmission runs past midnight: 2300-0100 gives 2300 and
    // 100.
    int start, end;
    // Day text that gives no plain set of days, such as irr, alt or "Mo-Fr ex Th", leaves the mask
    // at kEveryDay, so that such a transmission is not lost to a choice of day. A range may wrap
    // round the week: fr-MO is Fr, Sa, Su and Mo.
    uint8_t days;
    // What the entry's comment will say about the days. Digits become names, 1245 giving
    // "Mo,Tu,Th,Fr", while 1234567 gives an empty text because it restricts nothing. Other wording
    // is kept as typed.
    const char* daysText;
    const char* itu;
    const char* station;
    const char* language;
    const char* target;
    // The slash code from the remarks field. A mode word there is taken out first: "LSB /XYZ"
    // gives /XYZ with mode 3, and "USB" alone gives no site with mode 2.
    const char* site;
    // 4 unless the line says otherwise: language -CW gives 1, and USB or LSB in the remarks gives
    // 2 or 3. DRM in the remarks changes nothing.
    int mode;
};

// Latin-1 lines as the sample file has them, UTF-8 and made-up ones for the other rules.
const LineCase kLines[] = {
    {"2500;0000-2400;;USA;WWV;-TS;NAm;;1;;", 2500, 0, 2400, kEveryDay, "", "USA", "WWV", "-TS", "NAm", "", 4},
    {"4885;0000-2400;;B;R\xE1" "dio Clube do Par\xE1;P;SAm;;1;;", 4885, 0, 2400, kEveryDay, "", "B",
     "R\xA0" "dio Clube do Par\xA0", "P", "SAm", "", 4},
    {"5905;1300-1400;Mo-Fr;RUS;Radio Mayak;R;As;/SAM;1;;", 5905, 1300, 1400, Mo | Tu | We | Th | Fr, "Mo-Fr",
     "RUS", "Radio Mayak", "R", "As", "/SAM", 4},
    {"5975;0600-0700;Sa,Su;G;BBC World Service;E;WAf;/ASC;1;;", 5975, 600, 700, Sa | Su, "Sa,Su", "G",
     "BBC World Service", "E", "WAf", "/ASC", 4},
    {"6040;2300-0100;;USA;Radio Marti;S;Cu;/GRV;1;;", 6040, 2300, 100, kEveryDay, "", "USA", "Radio Marti", "S",
     "Cu", "/GRV", 4},
    {"6155;0600-0700;1245;AUT;Radio Austria Intl;G;Eu;/MOS;1;;", 6155, 600, 700, Mo | Tu | Th | Fr,
     "Mo,Tu,Th,Fr", "AUT", "Radio Austria Intl", "G", "Eu", "/MOS", 4},
    {"7285;2000-2100;irr;ALB;Radio Tirana;E;Eu;/SHI;1;;", 7285, 2000, 2100, kEveryDay, "irr", "ALB",
     "Radio Tirana", "E", "Eu", "/SHI", 4},
    {"9420;0300-0400;alt;GRC;ERT Voice of Greece;Gr;Eu;/AVL;1;;", 9420, 300, 400, kEveryDay, "alt", "GRC",
     "ERT Voice of Greece", "Gr", "Eu", "/AVL", 4},
    {"9535;1800-1830;Mo;SUI;Swiss Radio Intl;E;Af;/SOT;1;;", 9535, 1800, 1830, Mo, "Mo", "SUI",
     "Swiss Radio Intl", "E", "Af", "/SOT", 4},
    {"7550;1000-1100;Tu-Th;IND;All India Radio;E;As;/BGL;1;;", 7550, 1000, 1100, Tu | We | Th, "Tu-Th", "IND",
     "All India Radio", "E", "As", "/BGL", 4},
    {"4625;0000-2400;;RUS;UVB-76 The Buzzer;-CW;Eu;;1;;", 4625, 0, 2400, kEveryDay, "", "RUS",
     "UVB-76 The Buzzer", "-CW", "Eu", "", 1},
    {"5910;2100-2200;;CLM;Alpha Lyracom;S;SAm;USB;1;;", 5910, 2100, 2200, kEveryDay, "", "CLM", "Alpha Lyracom",
     "S", "SAm", "", 2},
    // Decimals, digit days, a wrapping range, LSB with a site, blanks around the fields,
    // a line without P, Start and Stop.
    {"5910.5;0000-0100;67;D;Test;E;Eu;LSB /XYZ;;;", 5910.5, 0, 100, Sa | Su, "Sa,Su", "D", "Test", "E", "Eu",
     "/XYZ", 3},
    {"16.4;0000-2400;1234567;NOR;JXN Helgeland;-CW;Eu;;;;", 16.4, 0, 2400, kEveryDay, "", "NOR", "JXN Helgeland",
     "-CW", "Eu", "", 1},
    {"6000;0000-0100;fr-MO;G;X;E;Eu;;;;", 6000, 0, 100, Fr | Sa | Su | Mo, "fr-MO", "G", "X", "E", "Eu", "", 4},
    {" 6070 ; 0000-2400 ;; CAN ; CFRX Toronto ;E;NAm;", 6070, 0, 2400, kEveryDay, "", "CAN", "CFRX Toronto", "E",
     "NAm", "", 4},
    {"6090;0000-0100;Mo-Fr ex Th;;Anon;E,F;Eu;DRM;;;", 6090, 0, 100, kEveryDay, "Mo-Fr ex Th", "", "Anon", "E,F",
     "Eu", "", 4},
    // UTF-8: accented letters the code page has, others as the plain letter.
    {"6180;0000-2400;;B;R\xC3\xA1" "dio S\xC3\xA3o Paulo;P;SAm;;1;;", 6180, 0, 2400, kEveryDay, "", "B",
     "R\xA0" "dio Sao Paulo", "P", "SAm", "", 4},
    {"7000;0000-0100;;POL;\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x80\x9C" "Radio\xE2\x80\x9D;Pl;Eu;;;;", 7000, 0, 100,
     kEveryDay, "", "POL", "L\xA2" "dz \"Radio\"", "Pl", "Eu", "", 4},
    // Latin-1 letters without a code page 437 form, a tab and a no-break space.
    {"7010;0000-0100;;B;S\xE3o\tJo\xE3o\xA0" "FM;P;SAm;;;;", 7010, 0, 100, kEveryDay, "", "B", "Sao Joao FM", "P",
     "SAm", "", 4},
    // Windows-1252 in the bytes Latin-1 leaves to control characters: quotes, S and Z with
    // caron; an unused byte.
    {"7020;0000-0100;;SVK;\x93\x8Atart\x94 \x9Eilina\x81;Sk;Eu;;;;", 7020, 0, 100, kEveryDay, "", "SVK",
     "\"Start\" zilina?", "Sk", "Eu", "", 4},
};

TEST(EibiLine, EachRuleOfTheFields) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.line);
        EibiLine l = ParseEibiLine(c.line);
        // A wrong kind ends the whole test here, so the rows after it are not tried; the trace
        // names the line that failed.
        ASSERT_EQ(l.kind, EibiLineKind::Transmission);
        const EibiTransmission& t = l.t;
        // Compared exactly, without a tolerance. 16.4 has no exact binary form, so the parser must
        // round it to the same double as the compiler does for the literal.
        EXPECT_EQ(t.khz, c.khz);
        EXPECT_EQ(t.start, c.start);
        EXPECT_EQ(t.end, c.end);
        // Mask and text are checked apart because neither follows from the other: an irr line and
        // a daily one share the same mask and differ only in the text.
        EXPECT_EQ(t.days, c.days);
        EXPECT_EQ(t.daysText, c.daysText);
        EXPECT_EQ(t.itu, c.itu);
        EXPECT_EQ(t.station, c.station);
        EXPECT_EQ(t.language, c.language);
        EXPECT_EQ(t.target, c.target);
        EXPECT_EQ(t.site, c.site);
        EXPECT_EQ(t.mode, c.mode);
    }
}

// The limits of what counts as a transmission. The end may be 2400 but the start may not, minutes
// stop at 59, and the frequency must be a plain positive decimal, without sign or exponent. A line
// of seven fields is too short, while the CFRX Toronto row of kLines passes with eight. The row
// without its ITU field still has ten, so the number of fields alone cannot be what refuses it.
TEST(EibiLine, HeaderBlankAndLinesThatCannotBeRead) {
    struct Case {
        // A std::string with a given length, since the last row begins with a zero byte. Made from
        // a plain literal it would end there and be tested as an empty line, which is Blank and
        // not Unreadable.
        std::string line;
        EibiLineKind kind;
    } cases[] = {
        {"kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;P:35;Start:60;Stop:60;",
         EibiLineKind::Header},
        {"\xEF\xBB\xBFkHz:75;Time(UTC):93;", EibiLineKind::Header},
        {"", EibiLineKind::Blank},
        {" \t ", EibiLineKind::Blank},
        {"5905;1300-1400;Mo-Fr;RUS;Radio Mayak;R;As", EibiLineKind::Unreadable},         // fewer fields
        {";1300-1400;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},              // empty kHz
        {"abc;1300-1400;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},           // text for kHz
        {"59o5;1300-1400;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"1e3;1300-1400;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"5905.1.2;1300-1400;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"0;1300-1400;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"-5905;1300-1400;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"123456;1300-1400;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"5905;25:00;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"5905;0000-;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"5905;;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"5905;2400-0100;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"5905;0000-2460;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"5905;2500-2600;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Unreadable},
        {"5905;1300-1400;;RUS;Radio Mayak;R;As;;1;;", EibiLineKind::Transmission},
        // The ITU field missing: every field behind it has moved one to the left.
        {"5905;1300-1400;Mo-Fr;Radio Mayak;R;As;/SAM;1;;", EibiLineKind::Unreadable},
        {std::string("\x00\x01\xFF\xFE;;;;;;;;\x1A", 13), EibiLineKind::Unreadable},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseEibiLine(c.line).kind, c.kind) << c.line;
}

// The entry's texts as the log stores them. Times are back to four digits with leading zeros, so 5
// minutes past midnight is "0005".
struct EntryCase {
    const char* line;
    const char* start;
    const char* end;
    const char* station;
    // ITU code and site with a blank between them, but no stray blank when one is missing: "G
    // /ASC", "CLM", "/XYZ" or nothing.
    const char* location;
    // Language, "to", target, then the days, each part left out when empty: "to Eu Sa" has no
    // language. A language code that starts with a minus sign takes no "to", as in "-TS NAm".
    const char* comment;
    // The bandwidth follows from the mode: 2 for mode 4, 1 for mode 2 and 0 for mode 1.
    int mode, bw;
};

TEST(EibiLine, TheEntryOfATransmission) {
    const EntryCase cases[] = {
        {"2500;0000-2400;;USA;WWV;-TS;NAm;;1;;", "0000", "2400", "WWV", "USA", "-TS NAm", 4, 2},
        {"5975;0600-0700;Sa,Su;G;BBC World Service;E;WAf;/ASC;1;;", "0600", "0700", "BBC World Service", "G /ASC",
         "E to WAf Sa,Su", 4, 2},
        {"6040;2300-0100;;USA;Radio Marti;S;Cu;/GRV;1;;", "2300", "0100", "Radio Marti", "USA /GRV", "S to Cu", 4, 2},
        {"6155;0600-0700;1245;AUT;Radio Austria Intl;G;Eu;/MOS;1;;", "0600", "0700", "Radio Austria Intl",
         "AUT /MOS", "G to Eu Mo,Tu,Th,Fr", 4, 2},
        {"7285;2000-2100;irr;ALB;Radio Tirana;E;Eu;/SHI;1;;", "2000", "2100", "Radio Tirana", "ALB /SHI",
         "E to Eu irr", 4, 2},
        {"4625;0000-2400;;RUS;UVB-76 The Buzzer;-CW;Eu;;1;;", "0000", "2400", "UVB-76 The Buzzer", "RUS", "-CW Eu", 1,
         0},
        {"5910;2100-2200;;CLM;Alpha Lyracom;S;SAm;USB;1;;", "2100", "2200", "Alpha Lyracom", "CLM", "S to SAm", 2, 1},
        {"6180;0000-2400;;B;R\xE1" "dio Nacional da Amaz\xF4nia;P;SAm;;1;;", "0000", "2400", "R\xA0" "dio Nacional da A",
         "B", "P to SAm", 4, 2},
        {"9000;0005-0010;;;Anon;;;/XYZ;;;", "0005", "0010", "Anon", "/XYZ", "", 4, 2},
        {"9000;0005-0010;Sa;;Anon;;Eu;;;;", "0005", "0010", "Anon", "", "to Eu Sa", 4, 2},
        // A language field that would read as the BWC/PBS settings of the tuning.
        {"9000;0005-0010;;G;X;B/P=2000/-0150;Eu;;;;", "0005", "0010", "X", "G", " B/P=2000/-0150 to Eu", 4, 2},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The entry is built from a parsed line rather than a hand-made transmission, so a failure
        // below may come from either step; the kind is checked first to keep the two apart.
        EibiLine l = ParseEibiLine(c.line);
        ASSERT_EQ(l.kind, EibiLineKind::Transmission);
        LogEntry e = EibiEntry(l.t, "261224");
        EXPECT_EQ(e.date, "261224");
        EXPECT_EQ(e.start, c.start);
        EXPECT_EQ(e.end, c.end);
        EXPECT_EQ(e.frequency, l.t.khz);
        EXPECT_EQ(e.stationId, c.station);
        EXPECT_EQ(e.location, c.location);
        EXPECT_EQ(e.comment, c.comment);
        EXPECT_EQ(e.mode, c.mode);
        EXPECT_EQ(e.bw, c.bw);
        EXPECT_EQ(e.agc, 2);
        EXPECT_EQ(e.attn, 0);
        // No comment tunes the receiver's BWC and PBS.
        PbsBwc nominal{e.bw == 2 ? 5500 : 2200, 0};
        // The row with B/P=2000/-0150 as its language is the one that matters here. EibiEntry puts
        // a blank before it, so the comment no longer starts with the prefix and the nominal 5500
        // and 0 must come back. Without that blank, text from a schedule could set the receiver.
        PbsBwc read = ReadPbsBwc(e);
        EXPECT_EQ(read.bwc, nominal.bwc);
        EXPECT_EQ(read.pbs, nominal.pbs);
    }
    // Texts are cut to the widths of the entry.
    EibiLine l = ParseEibiLine("9000;0005-0010;Mo-Fr ex Th and on the holidays of every season;ABC;"
                               "A very long station name indeed;Language-of-the-land;Target-area-far-away;"
                               "/A-very-long-transmitter-site-code;;;");
    ASSERT_EQ(l.kind, EibiLineKind::Transmission);
    LogEntry e = EibiEntry(l.t, "261224");
    EXPECT_EQ(e.stationId, "A very long station");
    EXPECT_EQ(e.location, "ABC /A-very-long-transmitte");
    // Uncut, the comment would be 20 + 4 + 20 + 1 + 47 = 92 characters: language, " to ", target,
    // a blank and the day text. The cut at 69 therefore falls inside the day text.
    EXPECT_EQ(e.comment.size(), 69u);
}

TEST(EibiLine, WholeFileLineEndsAndCounts) {
    // CR LF, LF and CR each end a line, mixed in one file, and the last line has no end at all.
    // The header is known by its start, behind a byte order mark and with only three of its
    // columns.
    std::string file =
        "\xEF\xBB\xBFkHz:75;Time(UTC):93;Days:59;\r\n"
        "2500;0000-2400;;USA;WWV;-TS;NAm;;1;;\r\n"
        "\r\n"
        "3330;0000-2400;;CAN;CHU;-TS;NAm;;1;;\n"
        "garbage\r"
        "5000;0000-2400;;USA;WWV;-TS;NAm;;1;;\r"
        "5905;25:00;;RUS;Radio Mayak;R;As;;1;;\n"
        "10000;0000-2400;;USA;WWV;-TS;NAm;;1;;";
    EibiSchedule s = ReadEibiSchedule(file);
    EXPECT_TRUE(s.header);
    // "garbage" and the line with 25:00. The header and the blank line count neither as unreadable
    // nor as transmissions.
    EXPECT_EQ(s.unreadable, 2);
    // Must stop the test on a wrong count, since the lines below index the first four elements.
    ASSERT_EQ(s.transmissions.size(), 4u);
    EXPECT_EQ(s.transmissions[0].khz, 2500);
    EXPECT_EQ(s.transmissions[1].khz, 3330);
    EXPECT_EQ(s.transmissions[2].khz, 5000);
    EXPECT_EQ(s.transmissions[3].khz, 10000);

    EibiSchedule none = ReadEibiSchedule("");
    EXPECT_FALSE(none.header);
    EXPECT_TRUE(none.transmissions.empty());
    EXPECT_EQ(none.unreadable, 0);
}

TEST(EibiLine, Choices) {
    // The kind is not looked at, so the lines given here must be ones that parse as transmissions.
    auto t = [](const char* line) { return ParseEibiLine(line).t; };
    EibiTransmission weekdays = t("5905;1300-1400;Mo-Fr;RUS;Radio Mayak;R;As;/SAM;1;;");
    EibiTransmission weekend = t("5975;0600-0700;Sa,Su;G;BBC World Service;E;WAf;/ASC;1;;");
    EibiTransmission daily = t("6070;0000-2400;;CAN;CFRX Toronto;E;NAm;;1;;");
    EibiTransmission irregular = t("7285;2000-2100;irr;ALB;Radio Tirana;E;Eu;/SHI;1;;");
    EibiTransmission fridayNight = t("6040;2300-0100;Fr;USA;Radio Marti;S;Cu;/GRV;1;;");
    EibiTransmission sundayNight = t("6041;2300-0100;Su;USA;Radio Marti;S;Cu;/GRV;1;;");
    EibiTransmission bilingual = t("6042;0000-0100;;D;Two;E,F;Eu,ME;;1;;");
    EibiTransmission signal = t("2500;0000-2400;;USA;WWV;-TS;NAm;;1;;");

    // The day: the transmission's own days, or the evening before past midnight.
    struct DayCase {
        // A reference to one of the transmissions above, which outlive the table.
        const EibiTransmission& t;
        uint8_t onAir;   // the days it is on the air
    } days[] = {
        {weekdays, Mo | Tu | We | Th | Fr}, {weekend, Sa | Su}, {daily, kEveryDay}, {irregular, kEveryDay},
        {fridayNight, Fr | Sa}, {sundayNight, Su | Mo},
    };
    // Fr 2300-0100 is on the air on Friday and, after midnight, on Saturday. The Sunday one has to
    // carry over from day 7 to day 1. An irregular transmission counts as on the air on each day.
    for (const DayCase& c : days)
        for (int d = 1; d <= 7; ++d)
            EXPECT_EQ(OnAirOn(c.t, d), (c.onAir & DayBit(d)) != 0) << c.t.station << " day " << d;

    // The base for the choices below. Day, targets and languages keep their defaults, which
    // restrict nothing, and the range takes in each line above. Each group starts again from this
    // copy so that an earlier limit cannot decide its result.
    EibiChoices all;
    all.lowest = 0;
    all.highest = 30000;
    EibiChoices c = all;
    c.lowest = 5905;
    c.highest = 5975;   // both ends included
    EXPECT_TRUE(EibiChosen(weekdays, c));
    EXPECT_TRUE(EibiChosen(weekend, c));
    EXPECT_FALSE(EibiChosen(daily, c));
    EXPECT_FALSE(EibiChosen(signal, c));

    c = all;
    // The Friday night transmission passes only through its hour after midnight; its own day mask
    // holds no Saturday.
    c.day = 6;   // Saturday
    EXPECT_FALSE(EibiChosen(weekdays, c));
    EXPECT_TRUE(EibiChosen(weekend, c));
    EXPECT_TRUE(EibiChosen(irregular, c));
    EXPECT_TRUE(EibiChosen(fridayNight, c));

    c = all;
    // CodeList splits at commas and blanks and gives capitals, so the match with a line's "Eu"
    // must ignore case. One common code is enough: "Eu,ME" passes through EU.
    c.targets = CodeList("eu, nam");
    EXPECT_EQ(c.targets, (std::vector<std::string>{"EU", "NAM"}));
    EXPECT_TRUE(EibiChosen(daily, c));
    EXPECT_TRUE(EibiChosen(bilingual, c));
    EXPECT_FALSE(EibiChosen(weekend, c));
    // Added to the targets, not in place of them, and both must fit. The daily line has the target
    // NAm but the language E, so it is now refused, while "E,F" passes through F.
    c.languages = CodeList(" -ts  F ");
    EXPECT_TRUE(EibiChosen(signal, c));
    EXPECT_TRUE(EibiChosen(bilingual, c));
    EXPECT_FALSE(EibiChosen(daily, c));
}

// Takes a two-digit year, month and day, and numbers the days as DayBit does. The century depends
// on the year: 0 is 2000, but 91 must be 1991, as 10 August 2091 is a Friday.
TEST(EibiLine, WeekdayOfTheClockDate) {
    EXPECT_EQ(WeekdayOf(26, 12, 22), 2);   // Tuesday
    EXPECT_EQ(WeekdayOf(26, 12, 26), 6);   // Saturday
    EXPECT_EQ(WeekdayOf(24, 2, 29), 4);    // Thursday, a leap day
    EXPECT_EQ(WeekdayOf(0, 1, 1), 6);      // Saturday, 1 January 2000
    EXPECT_EQ(WeekdayOf(91, 8, 10), 6);    // Saturday, 10 August 1991
}

}  // namespace
}  // namespace kav
