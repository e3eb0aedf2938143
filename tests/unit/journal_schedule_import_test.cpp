// The whole schedule database import: the name dialog, the defaults, the entries stored
// in the log, the limits, damaged files and the crunching of continued transmissions.
#include <cstdio>

#include <filesystem>
#include <functional>

#include "journal_schedule_fixture.h"

namespace kav {
namespace {

using test::NewSchedule;
using test::OldSchedule;

// Builds one database record from the fields the tests vary. Slots are numbered from 1 as in the
// target texts, so {5, "11750"} fills freq[4]; a slot of 0 would wrap to a huge index. Slots that
// aren't listed keep the default of OldSchedule and give no entry.
OldSchedule Old(const std::string& station, const std::string& start, const std::string& end,
                std::initializer_list<std::pair<int, std::string>> freqs, const std::string& target = "") {
    OldSchedule o;
    o.location = "Sackville";
    o.station = station;
    o.start = start;
    o.end = end;
    for (const auto& [slot, f] : freqs) o.freq[static_cast<size_t>(slot - 1)] = f;
    o.target = target;
    return o;
}

// The tests queue their keys first and then run the import, which takes them in a fixed order: the
// log name, an overwrite answer if that name exists, four defaults, and the crunch answer or the
// key that leaves an error report. Too few keys throw ScriptExhausted, which some tests use to
// stop at a question and look at the screen. Keys left over show that a question was not asked.
class ScheduleImportTest : public ScheduleTest {};

// Follows one import from the file to the catalogue, the entries in memory and the files on disk.
// The target text names slots 1 to 3 and 4: slot 2 gets Europe, slot 5 lies outside both and gets
// a bare "TARGET:", and Africa is not used because slot 4 has no frequency.
TEST_F(ScheduleImportTest, OldDatabaseBecomesTheActiveLog) {
    // Frequencies only in slots 2 and 5 give two entries, in slot order; a deleted
    // database record is imported like the others.
    OldSchedule a = Old("Radio Canada International", "0030", "0100", {{2, "09580"}, {5, "11750"}},
                        "#1-3 Europe #4 Africa");
    OldSchedule b = Old("RCI", "0100", "0130", {{1, "13650"}});
    b.deleted = true;
    Put("SWSKED.DBF", test::OldScheduleFile({a, b}));
    // The keys select mode U, bandwidth W, no capitals (x is not a yes) and fast AGC; the entry
    // checks below look for 2, 2 and 1.
    Import(ScheduleFormat::Old, "UWxF");

    int log = k->db.cat.activeLog;
    ASSERT_EQ(log, 1);
    EXPECT_EQ(LogName(*k, 1), "SWSKED");
    EXPECT_EQ(k->db.cat.logsInUse, 1);
    EXPECT_EQ(RecordCount(*k, 1), 3);
    EXPECT_EQ(LiveCount(*k, 1), 3);
    EXPECT_EQ(k->db.activeCount, 3);
    EXPECT_EQ(k->db.cat.logs[0].position, 1);

    std::vector<LogEntry> v = Live();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].frequency, 9580.0);
    // The blank between "Europe" and the next "#" belongs to the target text and stays, ahead of
    // the padding to 69 characters.
    EXPECT_EQ(v[0].comment, Pad("TARGET: Europe ", 69));
    // The station is cut to 19 characters, while the location is filled up to its full 27.
    EXPECT_EQ(v[0].stationId, "Radio Canada Intern");
    EXPECT_EQ(v[0].location, Pad("Sackville", 27));
    EXPECT_EQ(v[0].start, "0030");
    EXPECT_EQ(v[0].end, "0100");
    EXPECT_EQ(v[0].date, "910810");
    EXPECT_EQ(v[0].mode, 2);    // U: USB
    EXPECT_EQ(v[0].bw, 2);      // W: WIDE
    EXPECT_EQ(v[0].agc, 1);     // F: FAST
    EXPECT_EQ(v[0].attn, 0);
    EXPECT_EQ(v[1].frequency, 11750.0);
    EXPECT_EQ(v[1].comment, Pad("TARGET:", 69));
    EXPECT_EQ(v[2].frequency, 13650.0);

    // The orderings and the files on disk agree with the entries.
    EXPECT_EQ(FrequencyOf(*k, RecordAt(*k, 1)), 9580.0);
    // Times are held as plain numbers made of the hour and minute digits, so "0030" is 30 and
    // "0130" is 130, not a count of minutes.
    EXPECT_EQ(TimesOf(*k, RecordAt(*k, 1)).start, 30);
    std::string cat = Bytes("LOGLIST.DAT");
    Catalogue onDisk = CatalogueFromBytes(reinterpret_cast<const uint8_t*>(cat.data()));
    EXPECT_EQ(onDisk.logs[0].count, 3);
    // The index and data files hold just the three records in use, not room for the maximum.
    EXPECT_EQ(Bytes("REC01.DAT").size(), 3u * kSlotSize);
    EXPECT_EQ(Bytes("LOG01.DAT").size(), 3u * kEntrySize);
    EXPECT_FALSE(k->db.data.IsOpen());
    // Memory holds the log as its files do: no position above the count holds a record.
    for (int p = 4; p <= kMaxRecords; ++p) ASSERT_EQ(RecordAt(*k, p), 0) << "position " << p;
}

// A case has one key for each of four screens: mode, bandwidth, capitals, AGC. An x matches no
// choice and takes the default, so "xxxx" gives 4, 1, false, false. Lower case counts like upper
// case: "uayf" gives 2, 3, true, true.
TEST_F(ScheduleImportTest, DefaultsScreensAndTheirAnswers) {
    struct Case {
        std::string keys;
        int mode, bw;
        bool caps, fast;
    } cases[] = {
        {"xxxx", 4, 1, false, false}, {"uayf", 2, 3, true, true}, {"LNxx", 3, 0, false, false},
        {"CIxx", 1, 1, false, false}, {"Rwxx", 0, 2, false, false}, {"FWxS", 6, 2, false, false},
    };
    for (const Case& c : cases) {
        host->Type(c.keys);
        ScheduleDefaults d = AskScheduleDefaults(*k);
        EXPECT_EQ(d.mode, c.mode) << c.keys;
        EXPECT_EQ(d.bw, c.bw) << c.keys;
        EXPECT_EQ(d.allCaps, c.caps) << c.keys;
        EXPECT_EQ(d.agcFast, c.fast) << c.keys;
    }
    // The bandwidth screen, as the user sees it.
    host->Type("U");
    // The one key answers the mode screen. The bandwidth screen then finds the script empty and is
    // left standing for the checks.
    EXPECT_THROW(AskScheduleDefaults(*k), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 50), "Select receiver bandwidth to save with each entry:");
    EXPECT_EQ(host->screen.RowText(7).substr(0, 23), "Default is Intermediate");
    EXPECT_EQ(host->screen.RowText(11).substr(0, 34), "         \"A\" selects Auxillary    ");
}

TEST_F(ScheduleImportTest, NameDialogOffersTheSuggestedName) {
    Put("SW_UPD.DBF", test::NewScheduleFile({}));
    // With no key queued the run stops at the name question, before a log is made.
    EXPECT_THROW(ImportScheduleDatabase(*k, ScheduleFormat::New), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 38), "Enter the name for this log:  [SW_UPD]");

    // A name typed in lower case is stored in capitals; a blank name stops at once.
    host->Type("abc   \r");
    host->Type("xxxx");
    host->Key('N');
    ImportScheduleDatabase(*k, ScheduleFormat::New);
    EXPECT_EQ(LogName(*k, 1), "ABC   ");
    host->Type(" \r");
    // Nothing is queued behind the blank name, so going on to the defaults would throw. The same
    // holds for Esc below, and the count of logs stays at the one made above.
    ImportScheduleDatabase(*k, ScheduleFormat::New);
    host->Key(key::Esc);
    ImportScheduleDatabase(*k, ScheduleFormat::New);
    EXPECT_EQ(k->db.cat.logsInUse, 1);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

// The first import makes the log under the suggested name, so the later ones meet the overwrite
// question between the name and the defaults.
TEST_F(ScheduleImportTest, OverwritingAnExistingLog) {
    Put("SWSKED.DBF", test::OldScheduleFile({Old("A", "0000", "0100", {{1, "9580"}, {2, "9590"}, {3, "9600"}})}));
    Import(ScheduleFormat::Old);
    ASSERT_EQ(RecordCount(*k, 1), 3);

    // Esc at the question keeps the log as it is.
    host->Key(key::Enter);
    host->Key(key::Esc);
    ImportScheduleDatabase(*k, ScheduleFormat::Old);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 60), "SWSKED exists. Press <ESC> to quit, Any other key overwrites");
    EXPECT_EQ(RecordCount(*k, 1), 3);

    // Any other key replaces its entries; the old records behind the new count are gone.
    Put("SWSKED.DBF", test::OldScheduleFile({Old("B", "0000", "0100", {{1, "6000"}})}));
    // The leading blank is the "any other key" that overwrites; the rest are the four defaults.
    Import(ScheduleFormat::Old, " AIxS");
    EXPECT_EQ(k->db.cat.logsInUse, 1);
    EXPECT_EQ(RecordCount(*k, 1), 1);
    EXPECT_EQ(LiveCount(*k, 1), 1);
    std::vector<LogEntry> v = Live();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].frequency, 6000.0);
    // The index file has to shrink from three slots to one, or the old records would still stand
    // behind the new count.
    EXPECT_EQ(Bytes("REC01.DAT").size(), 1u * kSlotSize);
}

TEST_F(ScheduleImportTest, FullCatalogue) {
    // Fills the catalogue in memory only. None of these names is SWSKED, so the import needs a
    // free place and finds none.
    for (int i = 1; i <= kMaxLogs; ++i) k->db.cat.logs[static_cast<size_t>(i - 1)].name = "L" + std::to_string(i);
    k->db.cat.logsInUse = kMaxLogs;
    host->Key(key::Enter);
    // Leaves the message about the full catalogue. No defaults are queued, so the import must give
    // up before it asks for them, with no log active and the first name untouched.
    host->Key(key::Space);
    ImportScheduleDatabase(*k, ScheduleFormat::Old);
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(k->db.cat.activeLog, 0);
    EXPECT_EQ(LogName(*k, 1), "L1");
}

TEST_F(ScheduleImportTest, MissingDatabaseLeavesTheLogEmpty) {
    host->Key(key::Enter);
    host->Type("xxxx");
    // The log is made before the database is opened, so the missing file is noticed only after the
    // defaults. The report then waits for a key, and the script is empty.
    EXPECT_THROW(ImportScheduleDatabase(*k, ScheduleFormat::Old), ScriptExhausted);
    std::string screen = ScreenText();
    EXPECT_NE(screen.find("Must have SWSKED.DBF in directory to import"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Error #   2 File not found"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Type <SPACE> to continue"), std::string::npos);
    // Space is the only way on from this report, as there is nothing to cancel.
    EXPECT_EQ(screen.find("<ESC> to cancel command"), std::string::npos);

    host->Key(key::Enter);
    host->Key(key::Space);
    host->Type("xxxx");
    host->Key(key::Space);
    ImportScheduleDatabase(*k, ScheduleFormat::Old);   // overwrites the empty log, again missing
    EXPECT_EQ(host->KeysLeft(), 0u);
    EXPECT_EQ(k->db.cat.activeLog, 1);
    EXPECT_EQ(LogName(*k, 1), "SWSKED");
    EXPECT_EQ(RecordCount(*k, 1), 0);
    EXPECT_EQ(LiveCount(*k, 1), 0);
    EXPECT_EQ(k->db.activeCount, 0);
    std::string cat = Bytes("LOGLIST.DAT");
    EXPECT_EQ(CatalogueFromBytes(reinterpret_cast<const uint8_t*>(cat.data())).logs[0].name, "SWSKED");
}

TEST_F(ScheduleImportTest, EmptyAndHeaderOnlyFilesImportNothing) {
    // An empty file, a database without records in two forms, and 300 NUL bytes, which is less
    // than the 610 that stand before the first record. They count as no data, not as errors.
    for (const std::string& file : {std::string(), test::OldScheduleFile({}, false), test::OldScheduleFile({}),
                                    std::string(300, '\0')}) {
        Put("SWSKED.DBF", file);
        // The first pass makes the log, so from the second pass on a blank has to answer the
        // overwrite question.
        Import(ScheduleFormat::Old, InUse(*k, 1) ? " AIxS" : "AIxS");
        EXPECT_TRUE(InUse(*k, 1));
        EXPECT_EQ(RecordCount(*k, 1), 0);
        EXPECT_EQ(LiveCount(*k, 1), 0);
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
}

// Both cases are refused with a report before a record is stored. The 4096 blanks go far beyond
// the size the header gives; a short tail of end marks is accepted, as DamagedTailsEndTheData
// shows.
TEST_F(ScheduleImportTest, ADatabaseLongerThanItsHeaderSaysOrNoFileIsNotRead) {
    std::string whole = test::OldScheduleFile({Old("S", "0000", "0100", {{1, "6000"}})});
    struct Case {
        std::string message;
        std::function<void()> make;
    } cases[] = {
        {"file too large", [&] { Put("SWSKED.DBF", whole + std::string(4096, ' ')); }},
        {"not a regular file", [&] {
             // The file of the first case has to go first, since a directory can't be created
             // under a name already taken.
             std::filesystem::remove(dir.File("SWSKED.DBF"));
             std::filesystem::create_directory(dir.File("SWSKED.DBF"));
         }},
    };
    for (const Case& c : cases) {
        c.make();
        host->Key(key::Enter);
        host->Type(InUse(*k, 1) ? " AIxS " : "AIxS ");   // the last blank answers the report
        ImportScheduleDatabase(*k, ScheduleFormat::Old);
        EXPECT_NE(ScreenText().find(c.message), std::string::npos) << c.message;
        EXPECT_EQ(RecordCount(*k, 1), 0) << c.message;
        EXPECT_EQ(host->KeysLeft(), 0u);
    }
}

// Records start at byte 610 and take 159 bytes each, so the third begins at 928. A record counts
// once its target has been read whole: a cut in the unused field behind it loses nothing, while a
// cut at 928 + 130 or 928 + 60 drops the third record although its frequency was there.
TEST_F(ScheduleImportTest, DamagedTailsEndTheData) {
    std::vector<OldSchedule> records;
    // The frequencies run from 6000 to 6003.
    for (int i = 0; i < 4; ++i) records.push_back(Old("S" + std::to_string(i), "0000", "0100", {{1, std::to_string(6000 + i)}}));
    std::string whole = test::OldScheduleFile(records);
    struct Case {
        std::string file;
        int entries;
    } cases[] = {
        {whole, 4},
        {whole.substr(0, whole.size() - 1), 4},        // without the closing 0x1A
        {whole.substr(0, whole.size() - 2), 4},        // cut in the unused last field
        {whole.substr(0, 610 + 2 * 159 + 130), 2},     // cut inside the third record's target
        {whole.substr(0, 610 + 2 * 159 + 60), 2},      // cut behind its first frequency
        {whole + std::string(40, '\x1A'), 4},          // padded with end marks
    };
    for (const Case& c : cases) {
        Put("SWSKED.DBF", c.file);
        Import(ScheduleFormat::Old, InUse(*k, 1) ? " AIxS" : "AIxS");
        EXPECT_EQ(RecordCount(*k, 1), c.entries) << c.file.size();
    }
}

TEST_F(ScheduleImportTest, EndOfDataMarkInALocation) {
    OldSchedule end = Old("X", "0000", "0100", {{1, "7000"}});
    // The h behind \x1A is no hex digit, so the escape ends there and the string holds a single
    // 0x1A. That byte ends the data even inside a field: its own record and the one behind it are
    // lost, and only the first is stored.
    end.location = "Ctrl-Z\x1Ahere";
    Put("SWSKED.DBF", test::OldScheduleFile({Old("A", "0000", "0100", {{1, "6000"}}), end,
                                             Old("B", "0000", "0100", {{1, "8000"}})}));
    Import(ScheduleFormat::Old);
    EXPECT_EQ(RecordCount(*k, 1), 1);
}

TEST_F(ScheduleImportTest, LogFillsTo7000AndDropsTheRest) {
    std::vector<OldSchedule> records;
    // 701 records of ten frequencies make 7010 entries, ten more than a log holds. The frequencies
    // rise by 1 from 3000, so the value of an entry tells its place in the file.
    for (int i = 0; i < 701; ++i) {
        OldSchedule o = Old("S", "0000", "0100", {});
        for (int s = 0; s < 10; ++s) o.freq[static_cast<size_t>(s)] = std::to_string(3000 + i * 10 + s);
        records.push_back(o);
    }
    Put("SWSKED.DBF", test::OldScheduleFile(records));
    Import(ScheduleFormat::Old);
    EXPECT_EQ(RecordCount(*k, 1), kMaxRecords);
    EXPECT_EQ(LiveCount(*k, 1), kMaxRecords);
    EXPECT_EQ(Bytes("LOG01.DAT").size(), static_cast<size_t>(kMaxRecords) * kEntrySize);
    // Entry 7000 comes from i = 699 and s = 9, which is 3000 + 6990 + 9 = 9999. The whole last
    // database record is dropped, without a report.
    EXPECT_EQ(Record(1, kMaxRecords).frequency, 3000.0 + 6999);
    EXPECT_EQ(ScreenText().find("Error"), std::string::npos);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(ScheduleImportTest, NewDatabaseWithTenthsOfKilohertz) {
    NewSchedule n;
    n.location = "Greenville";
    n.station = "VOA";
    n.start = "0400";
    n.end = "0430";
    n.prefix = "Daily";
    n.targetName = "Africa";
    // The new layout gives tenths of a kilohertz, so 0095805 is 9580.5.
    n.freq[0] = "0095805";
    n.target = "english";
    Put("SW_UPD.DBF", test::NewScheduleFile({n}));
    // The y turns on capitals, which reach the location and the whole comment. The comment is put
    // together from the prefix, "TARGET:" with the target name, and the target text.
    Import(ScheduleFormat::New, "xxyx");
    EXPECT_EQ(LogName(*k, 1), "SW_UPD");
    std::vector<LogEntry> v = Live();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].frequency, 9580.5);
    EXPECT_EQ(v[0].comment, Pad("DAILY TARGET:AFRICA ENGLISH", 69));
    EXPECT_EQ(v[0].location, Pad("GREENVILLE", 27));
    EXPECT_EQ(v[0].mode, 4);
    EXPECT_EQ(v[0].bw, 1);
    EXPECT_EQ(v[0].agc, 2);
}

// Leaving the journal stores the active log from memory and loads it again: what the
// import left there must be the imported log, also when the database was missing.
TEST_F(ScheduleImportTest, LeavingTheJournalKeepsBothLogsSound) {
    Put("SWSKED.DBF", test::OldScheduleFile({Old("RA", "0000", "0030", {{1, "9580"}}),
                                             Old("RA", "0030", "0100", {{1, "9580"}}),
                                             Old("RA", "0000", "0030", {{1, "9590"}})}));
    host->Type("FIRST\r");
    host->Type("AIxS");
    host->Key('Y');
    ImportScheduleDatabase(*k, ScheduleFormat::Old);
    ASSERT_EQ(k->db.cat.activeLog, 1);
    SwitchLogs(*k);
    EXPECT_EQ(k->db.cat.activeLog, 1);
    // activeCount includes the record that the crunch deleted, LiveCount does not: three records
    // are stored and two are live. The 9590 entry has no piece to merge with.
    EXPECT_EQ(k->db.activeCount, 3);
    EXPECT_EQ(LiveCount(*k, 1), 2);
    EXPECT_EQ(Live().size(), 2u);
    EXPECT_EQ(Live()[0].end, "0100");
    // Taken after SwitchLogs has stored the first log, as the state that the second import must
    // leave alone.
    std::string firstIndex = Bytes("REC01.DAT"), firstTimes = Bytes("TIME01.DAT");

    std::remove(dir.File("SWSKED.DBF").c_str());
    host->Key(key::Enter);
    host->Type("xxxx");
    host->Key(key::Space);
    ImportScheduleDatabase(*k, ScheduleFormat::Old);
    // Stores the active log from memory. If the failed import had emptied memory but left log 1
    // active, this call would write the empty state over the first log's files; the byte
    // comparisons below would catch that.
    SwitchLogs(*k);
    EXPECT_EQ(k->db.cat.activeLog, 2);
    EXPECT_EQ(k->db.activeCount, 0);
    EXPECT_EQ(LiveCount(*k, 2), 0);
    EXPECT_EQ(RecordCount(*k, 1), 3);
    EXPECT_EQ(LiveCount(*k, 1), 2);
    EXPECT_EQ(Bytes("REC01.DAT"), firstIndex);
    EXPECT_EQ(Bytes("TIME01.DAT"), firstTimes);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

// ---- Sorting and crunching --------------------------------------------------------------

TEST_F(ScheduleImportTest, ImportSortsByFrequencyThenStart) {
    // Pieces of one transmission far apart in the file merge once sorted.
    Put("SWSKED.DBF", test::OldScheduleFile({
                          Old("RA", "0030", "0100", {{1, "9580"}, {2, "11750"}}),
                          Old("RB", "2300", "2330", {{1, "6000"}}),
                          Old("RA", "0100", "0130", {{1, "9580"}}),
                          Old("RA", "0000", "0030", {{1, "9580"}}),
                          Old("RC", "0000", "0030", {{3, "11750"}}),
                      }));
    // The data file keeps the order of the database and only the index is sorted. The entries are
    // records 1 to 6 as read: 9580, 11750, 6000, 9580, 9580, 11750.
    Import(ScheduleFormat::Old, "AIxS", 'N');
    std::vector<LogEntry> v = Live();
    ASSERT_EQ(v.size(), 6u);
    const char* order[][2] = {{"6000", "2300"}, {"9580", "0000"}, {"9580", "0030"},
                              {"9580", "0100"}, {"11750", "0000"}, {"11750", "0030"}};
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].frequency, std::stod(order[i][0])) << i;
        EXPECT_EQ(v[i].start, order[i][1]) << i;
    }
    // Saved in that order.
    std::string rec = Bytes("REC01.DAT");
    ASSERT_EQ(rec.size(), 6u * kSlotSize);
    EXPECT_EQ(rec[0], 3);   // 6000 kHz is the third record

    // Sorting puts records 5, 1 and 4 side by side, and they merge into 0000 to 0130. The two at
    // 11750 also meet at 0030 but belong to different stations, so six entries become four.
    Import(ScheduleFormat::Old, " AIxS", 'Y');
    v = Live();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].frequency, 9580.0);
    EXPECT_EQ(v[1].start, "0000");
    EXPECT_EQ(v[1].end, "0130");
    EXPECT_EQ(LiveCount(*k, 1), 4);
    EXPECT_EQ(host->KeysLeft(), 0u);
}

TEST_F(ScheduleImportTest, CrunchMergesContinuedTransmissions) {
    Put("SWSKED.DBF", test::OldScheduleFile({
                          Old("RA", "0000", "0030", {{1, "9580"}}),
                          Old("RA", "0030", "0100", {{1, "9580"}}),
                          Old("RA", "0100", "0130", {{1, "9580"}}),   // three pieces become one
                          Old("RB", "0000", "0030", {{1, "9600"}}),
                          Old("RB", "0031", "0100", {{1, "9600"}}),   // a minute apart: stays
                          Old("RC", "0000", "0030", {{1, "9700"}}),
                          Old("RD", "0030", "0100", {{1, "9700"}}),   // another station: stays
                          Old("RE", "0000", "0030", {{1, "11750"}}),
                          Old("RE", "0030", "0100", {{1, "11750"}}),  // the last two merge
                      }));
    Import(ScheduleFormat::Old, "AIxS", 'y');

    // Merging removes no record: nine stay stored, and three of them are marked deleted.
    EXPECT_EQ(RecordCount(*k, 1), 9);
    EXPECT_EQ(LiveCount(*k, 1), 6);
    std::vector<LogEntry> v = Live();
    ASSERT_EQ(v.size(), 6u);
    struct Want {
        double f;
        const char* start;
        const char* end;
    } want[] = {{9580, "0000", "0130"}, {9600, "0000", "0030"}, {9600, "0031", "0100"},
                {9700, "0000", "0030"}, {9700, "0030", "0100"}, {11750, "0000", "0100"}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].frequency, want[i].f) << i;
        EXPECT_EQ(v[i].start, want[i].start) << i;
        EXPECT_EQ(v[i].end, want[i].end) << i;
    }
    // The merged records are deleted and stand at the end, in the order they merged.
    EXPECT_EQ(RecordAt(*k, 7), 2);
    EXPECT_EQ(RecordAt(*k, 8), 3);
    EXPECT_EQ(RecordAt(*k, 9), 9);
    for (int p = 7; p <= 9; ++p) EXPECT_TRUE(IsDeleted(*k, RecordAt(*k, p)));
    // The surviving record takes over the last end time in the times table as well as in the
    // stored entry, here from 30 to 130 for record 1.
    EXPECT_EQ(TimesOf(*k, 1).end, 130);
    EXPECT_EQ(TimesOf(*k, 8).end, 100);
    // What was saved reads back the same way.
    std::string rec = Bytes("REC01.DAT");
    ASSERT_EQ(rec.size(), 9u * kSlotSize);
    // A slot serves two numberings. Its first byte is the record at that position of the order, so
    // the seventh slot holds 2. Its third byte is the deletion mark of the record with the slot's
    // own number, so the second slot is marked.
    EXPECT_EQ(rec[6 * kSlotSize], 2);
    EXPECT_EQ(rec[1 * kSlotSize + 2], 1);   // record 2 deleted
}

TEST_F(ScheduleImportTest, CrunchAnsweredNoKeepsEveryEntry) {
    Put("SWSKED.DBF", test::OldScheduleFile({Old("RA", "0000", "0030", {{1, "9580"}}),
                                             Old("RA", "0030", "0100", {{1, "9580"}})}));
    host->Key(key::Enter);
    host->Type("AIxS");
    // The crunch answer is left out, so the run stops at the question and its explaining screen
    // can be read.
    EXPECT_THROW(ImportScheduleDatabase(*k, ScheduleFormat::Old), ScriptExhausted);
    EXPECT_EQ(host->screen.RowText(1).substr(0, 25), "Crunch duplicate entries?");
    EXPECT_EQ(host->screen.RowText(10).substr(0, 54), "1011 910810 0000 0030  9580.00 R. Australia  Australia");
    CloseLogData(*k);   // the run stopped inside the import with the file open

    // The stopped run had already made the log, hence the blank for the overwrite question. The
    // two pieces would merge on a yes, so two live entries show that the n was obeyed.
    Import(ScheduleFormat::Old, " AIxS", 'n');
    EXPECT_EQ(LiveCount(*k, 1), 2);
    EXPECT_FALSE(IsDeleted(*k, RecordAt(*k, 2)));
}

}  // namespace
}  // namespace kav
