// The E command on a log: the field chosen by the layout and the cursor column, what is
// stored, Tab and Shift-Tab across fields and pages, Esc, and the station templates.
#include <string>
#include <vector>

#include "console/console.h"
#include "logdb_fixture.h"
#include "screen/screen.h"
#include "support/temp_dir.h"
#include "receiver/receiver.h"

namespace kav {
namespace {

class EditEntryTest : public LogdbTest {
protected:
    void SetUp() override {
        LogdbTest::SetUp();
        UseReceiverType(*k, 535);
        std::vector<LogEntry> entries = Numbered(5);
        for (LogEntry& e : entries) {
            e.location = "Somewhere";
            e.comment = "A comment";
        }
        MakeLog(1, "TEST", entries);
        k->db.cat.activeLog = 1;
        ASSERT_TRUE(ActivateLog(*k, 1));
        SetUpScreen(*k);
        k->db.listTop = 1;
        ListWindow(*k);
        PaintList(*k, true, true);
    }
    // The list cursor on a column of a list row.
    void Cursor(int column, int row) {
        k->console.savedCol = column;
        k->console.savedRow = row;
        ListWindow(*k);
    }
    void Keys(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) host->Key(c);
    }
    void TypeKeys(const std::string& text) {
        for (char c : text) host->Key(static_cast<uint8_t>(c));
    }
    LogEntry Stored(int position) { return ReadLogEntry(*k, RecordAt(*k, position)); }
    // Deletes the field's text first: Home and as many Del as it is wide.
    void Clear(int width) {
        host->Key(key::Home);
        for (int i = 0; i < width; ++i) host->Key(key::Del);
    }
};

TEST_F(EditEntryTest, StationIdStoredPadded) {
    Cursor(40, 2);
    Clear(19);
    TypeKeys("DWX");
    Keys({key::Enter});
    EditEntry(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(Stored(2).stationId, "DWX                ");
    EXPECT_EQ(Stored(1).stationId, "ID1");   // the others untouched
    // The list shows the edited line again, no brackets left.
    EXPECT_EQ(host->screen.Text(31, 7, 21), " DWX                 ");
}

TEST_F(EditEntryTest, StartTimeLeftPadded) {
    Cursor(14, 1);
    Clear(4);
    TypeKeys("930");
    Keys({key::Enter});
    EditEntry(*k);
    EXPECT_EQ(Stored(1).start, "0930");
    EXPECT_EQ(TimesOf(*k, RecordAt(*k, 1)).start, 930);   // the orderings follow
}

TEST_F(EditEntryTest, ModeTypedInLowerCase) {
    k->db.settings.page = 3;
    Cursor(33, 1);
    Clear(4);
    TypeKeys("usb");
    Keys({key::Enter});
    EditEntry(*k);
    EXPECT_EQ(Stored(1).mode, 2);

    Cursor(33, 1);
    Clear(4);
    TypeKeys("ECSS");
    Keys({key::Enter});
    EditEntry(*k);
    EXPECT_EQ(Stored(1).mode, 2);
}

TEST_F(EditEntryTest, RefusedFrequencyIsAskedAgainWithTheReason) {
    Cursor(25, 1);
    Clear(8);
    TypeKeys("1.2.3");
    Keys({key::Enter});
    // Asked again with the text as typed: it is corrected, not retyped.
    Clear(8);
    TypeKeys("99999999");
    Keys({key::Enter});
    Clear(8);
    TypeKeys("9410.5");
    Keys({key::Enter});
    const int bells = host->screen.BellCount();
    EditEntry(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(Stored(1).frequency, 9410.5);
    EXPECT_EQ(FrequencyOf(*k, RecordAt(*k, 1)), 9410.5);
    EXPECT_EQ(host->screen.BellCount(), bells + 2);   // one for each refusal
    // The menu line is back once the field was taken.
    EXPECT_EQ(host->screen.RowText(1).substr(0, 7), "KAV5.9:");
}

TEST_F(EditEntryTest, RefusalIsShownOnThePromptLineAndEscKeepsTheStoredValue) {
    Cursor(14, 1);
    Clear(4);
    TypeKeys("2561");
    Keys({key::Enter});
    // The script ends while the field is asked again.
    EXPECT_THROW(EditEntry(*k), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 32), "Time must be HHMM, 0000 to 2359 ");
    EXPECT_EQ(host->screen.Text(12, 6, 6), "[2561]");   // the typed text, to be corrected
    // Esc after a refusal: the stored time stays.
    Cursor(14, 1);
    Clear(4);
    TypeKeys("2561");
    Keys({key::Enter, key::Esc});
    EditEntry(*k);
    EXPECT_EQ(Stored(1).start, Numbered(5)[0].start);
}

// Typed values each field takes or refuses (the field as the editor returns it: numbers
// without trailing blanks, texts padded to the field).
TEST(EntryFieldChecks, GoodAndBadValuesOfEachField) {
    struct Case { EntryField field; const char* text; bool good; };
    const Case cases[] = {
        {EntryField::Frequency, "9410.5", true},   {EntryField::Frequency, "0.01", true},
        {EntryField::Frequency, "30000.00", true}, {EntryField::Frequency, "0", true},
        {EntryField::Frequency, "0.00", true},     {EntryField::Frequency, "", false},
        {EntryField::Frequency, "-1", false},      {EntryField::Frequency, "99999999", false},
        {EntryField::Frequency, "30000.01", false}, {EntryField::Frequency, "0.004", false},
        {EntryField::Frequency, "1.2.3", false},   {EntryField::Frequency, "12 34", false},
        {EntryField::Frequency, "-", false},       {EntryField::Frequency, ".", false},
        {EntryField::Start, "0000", true},         {EntryField::Start, "2359", true},
        {EntryField::Start, "930 ", true},         {EntryField::Start, "    ", true},
        {EntryField::End, "2400", false},          {EntryField::End, "2561", false},
        {EntryField::End, "1260", false},          {EntryField::Start, "12a0", false},
        {EntryField::Start, " 930", false},        {EntryField::End, "-930", false},
        {EntryField::Date, "910810", true},        {EntryField::Date, "000229", true},
        {EntryField::Date, "991231", true},        {EntryField::Date, "      ", true},
        {EntryField::Date, "ab0810", false},       {EntryField::Date, "911301", false},
        {EntryField::Date, "910001", false},       {EntryField::Date, "910100", false},
        {EntryField::Date, "910431", false},       {EntryField::Date, "010229", false},
        {EntryField::Date, "9108  ", false},       {EntryField::Date, " 10810", false},
        {EntryField::StationId, "anything at all    ", true},
        {EntryField::Mode, "ECSS", true},
    };
    for (const Case& c : cases) {
        const char* problem = EntryFieldProblem(c.field, c.text);
        EXPECT_EQ(problem == nullptr, c.good) << "\"" << c.text << "\": " << (problem ? problem : "taken");
        if (problem) {
            EXPECT_LE(std::string(problem).size(), 80u);
        }
    }
}

TEST_F(EditEntryTest, EscLeavesTheEntryButClearsItsStatistics) {
    k->db.cat.measureStatistics = 1;
    ASSERT_EQ(OpenStatistics(*k, 1), 0);
    ScanStatistics st;
    st.hitCount = 7;
    WriteStatistics(*k, st, RecordAt(*k, 3));
    const std::string before = Bytes("LOG01.DAT");
    Cursor(40, 3);
    TypeKeys("XYZ");
    Keys({key::Esc});
    EditEntry(*k);
    EXPECT_EQ(Bytes("LOG01.DAT"), before);
    EXPECT_EQ(ReadStatistics(*k, RecordAt(*k, 3)).hitCount, 0);
}

TEST_F(EditEntryTest, TabCarriesTheEditAcrossFieldsAndPages) {
    Cursor(40, 2);
    Clear(19);
    TypeKeys("BBC");
    Keys({key::Tab});           // Station ID -> Location
    Clear(27);
    TypeKeys("London");
    Keys({key::Tab});           // Location -> page 2, Comment
    Clear(69);
    TypeKeys("news");
    Keys({key::Enter});
    EditEntry(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    LogEntry e = Stored(2);
    EXPECT_EQ(e.stationId, "BBC                ");
    EXPECT_EQ(e.location, "London                     ");
    EXPECT_EQ(e.comment.substr(0, 5), "news ");
    EXPECT_EQ(k->db.settings.page, 2);
    EXPECT_EQ(k->console.savedRow, 2);
}

TEST_F(EditEntryTest, TabFromTheFrequencyOfPage2GoesToTheComment) {
    k->db.settings.page = 2;
    Cursor(3, 1);
    Clear(8);
    TypeKeys("7300");
    Keys({key::Tab});           // column stop 2 is the same field: on to 11
    Clear(69);
    TypeKeys("Tab");
    Keys({key::Tab});           // from the comment: page 3, the mode
    Clear(4);
    TypeKeys("LSB");
    Keys({key::Enter});
    EditEntry(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    LogEntry e = Stored(1);
    EXPECT_EQ(e.frequency, 7300.0);
    EXPECT_EQ(e.comment.substr(0, 4), "Tab ");
    EXPECT_EQ(e.mode, 3);
    EXPECT_EQ(k->db.settings.page, 3);
    EXPECT_EQ(k->console.savedCol, 32);
}

TEST_F(EditEntryTest, ShiftTabGoesBackAField) {
    Cursor(40, 1);
    Keys({key::ShiftTab});      // Station ID -> Frequency
    Clear(8);
    TypeKeys("6000");
    Keys({key::Enter});
    EditEntry(*k);
    EXPECT_EQ(Stored(1).frequency, 6000.0);
    EXPECT_EQ(Stored(1).stationId, "ID1                ");   // stored as the field gave it
}

std::string TemplateLine(const std::string& id, const std::string& location,
                         const std::string& rest150 = {}) {
    std::string l = id;
    l.resize(39, ' ');
    l += location;
    if (!rest150.empty()) {
        l.resize(69, ' ');
        l += rest150;
    }
    return l;
}

TEST_F(EditEntryTest, TemplateFillsTheEntry) {
    std::string full = TemplateLine("WWV", "Fort Collins", "Time signal");
    full.resize(139, ' ');
    full += "0000 2359 170131";
    Put("TEMPLATE.TXT", TemplateLine("BBC World Service", "Woofferton") + "\n" + full + "\n");
    Cursor(40, 2);
    Keys({key::CtrlS, key::Down, key::Enter});
    EditEntry(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    LogEntry e = Stored(2);
    EXPECT_EQ(e.stationId, "WWV                ");
    EXPECT_EQ(e.location.substr(0, 12), "Fort Collins");
    EXPECT_EQ(e.comment.substr(0, 11), "Time signal");
    EXPECT_EQ(e.start, "0000");
    EXPECT_EQ(e.end, "2359");
    EXPECT_EQ(e.date, "170131");
    EXPECT_EQ(TimesOf(*k, RecordAt(*k, 2)).end, 2359);
    // The whole screen is back: the list shows the entry.
    EXPECT_NE(host->screen.RowText(7).find("WWV"), std::string::npos);

    // Cancelled: the field as typed is stored, the template changes nothing.
    Cursor(40, 3);
    Clear(19);
    TypeKeys("VOA");
    Keys({key::CtrlS, key::Esc});
    EditEntry(*k);
    EXPECT_EQ(Stored(3).stationId, "VOA                ");
    EXPECT_EQ(Stored(3).location, "Somewhere");
    EXPECT_EQ(k->console.savedCol, 32);
}

TEST_F(EditEntryTest, MissingTemplateFileEndsTheField) {
    Cursor(40, 1);
    Clear(19);
    TypeKeys("R");
    Keys({key::CtrlS});
    EditEntry(*k);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(Stored(1).stationId, "R                  ");
}

// A read of the entry fails once (a passing fault of the disk) and is reported: the entry
// is then neither edited nor written, so the stored record survives, whatever comes next.
TEST_F(EditEntryTest, EntryThatCouldNotBeReadIsNotWrittenBack) {
    Put("TEMPLATE.TXT", TemplateLine("WWV", "Fort Collins") + "\n");
    struct Case {
        const char* what;
        bool atTemplate;                // the read that fails is the template's
        std::vector<uint8_t> keys;      // the Space answers the report
    };
    const Case cases[] = {
        {"typed", false, {key::Space, 'D', 'W', 'X', key::Enter}},
        {"escaped", false, {key::Space, key::Esc}},
        {"template", true, {key::CtrlS, key::Enter, key::Space}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cursor(40, 2);
        const std::string before = Bytes("LOG01.DAT");
        bool armed = !c.atTemplate;
        int failed = 0;
        host->files.inject = [&](FileOp op, const std::string& name) {
            if (op == FileOp::ReadText && name == "TEMPLATE.TXT") armed = true;
            if (op != FileOp::Read || name != "LOG01.DAT" || !armed || failed > 0) return 0;
            ++failed;
            return 161;   // "Device read fault"
        };
        for (uint8_t code : c.keys) host->Key(code);
        EditEntry(*k);
        host->files.inject = nullptr;
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(Bytes("LOG01.DAT"), before);
        EXPECT_EQ(Stored(2).stationId, "ID2");
        // The list shows the entry again where the report was.
        EXPECT_NE(host->screen.RowText(7).find("ID2"), std::string::npos);
        while (host->KeysLeft() > 0) host->ReadKey();   // what was typed for the field
    }
}

TEST_F(EditEntryTest, NothingUnderTheCursor) {
    Cursor(40, 9);   // five entries: row 9 is empty
    const std::string before = Bytes("LOG01.DAT");
    EditEntry(*k);   // no key is read
    EXPECT_EQ(Bytes("LOG01.DAT"), before);
    EXPECT_EQ(k->console.savedRow, 9);
}

}  // namespace
}  // namespace kav
