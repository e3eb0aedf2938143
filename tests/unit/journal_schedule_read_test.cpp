// Reading the schedule databases: the fixed layouts, the frequency fields, the target
// text and its slot lists, the end of the data.
#include "journal_schedule_fixture.h"

namespace kav {
namespace {

using test::NewSchedule;
using test::OldSchedule;

// Builds small schedule files in memory, or bare strings, and checks what the import makes of
// them. A record test turns the file into bytes, wraps them in a DbfInput, skips to the first
// record's data and calls ReadScheduleRecord, which moves the input forward and returns the entry,
// the frequencies and the slot texts together. The skip has to come first, because the reader
// takes its fields from wherever the input stands. FieldDigits and ParseTargetText are also tested
// alone, so that odd digits and slot lists can be tried without a file around them.
std::vector<uint8_t> ToBytes(const std::string& s) { return {s.begin(), s.end()}; }

// The generated files are real dBase III files whose data starts exactly where the
// import starts reading.
TEST(DbfFixture, HeadersMatchTheBytesTheImportSkips) {
    OldSchedule o;
    o.location = "LOCATION-OLD";
    std::string old = test::OldScheduleFile({o, o});
    EXPECT_EQ(old[0], 0x03);
    EXPECT_EQ(static_cast<uint8_t>(old[4]), 2);                           // records
    EXPECT_EQ(static_cast<uint8_t>(old[8]) | (old[9] << 8), 609);        // header length
    // The low byte of 159 is 0x9F, which is negative where char is signed. Without the cast its
    // sign bits would fill the upper bytes and spoil the sum.
    EXPECT_EQ(static_cast<uint8_t>(old[10]) | (old[11] << 8), 159);      // record length
    EXPECT_EQ(old[608], 0x0D);
    EXPECT_EQ(old.substr(610, 12), "LOCATION-OLD");
    EXPECT_EQ(old.size(), 609u + 2 * 159 + 1);
    EXPECT_EQ(old.back(), 0x1A);
    // The skip is one more than the header length: 609 header bytes plus the first record's
    // deletion mark, so reading starts at the location text.
    EXPECT_EQ(LayoutOf(ScheduleFormat::Old).skipBytes, 610);

    NewSchedule n;
    n.location = "LOCATION-NEW";
    std::string nw = test::NewScheduleFile({n});
    EXPECT_EQ(static_cast<uint8_t>(nw[8]) | (static_cast<uint8_t>(nw[9]) << 8), 1794);
    EXPECT_EQ(static_cast<uint8_t>(nw[10]) | (static_cast<uint8_t>(nw[11]) << 8), 359);
    // The field descriptors end at 32 + 24 * 32 = 800, well before the header length of 1794. The
    // data start must therefore come from the header length and not from the place of this
    // terminator.
    EXPECT_EQ(nw[32 + 24 * 32], 0x0D);
    EXPECT_EQ(nw.substr(1795, 12), "LOCATION-NEW");
    EXPECT_EQ(nw.size(), 1794u + 359 + 1);
    EXPECT_EQ(LayoutOf(ScheduleFormat::New).skipBytes, 1795);
}

// Characters that are not digits are passed over and do not end the number, so "95 80" gives 9580.
// A minus sign is dropped as well: "ab-1x" gives 1. A field without digits gives 0.
TEST(ScheduleRead, FrequencyFieldsReadTheirDigits) {
    struct Case {
        const char* field;
        long value;
    } cases[] = {{"09580", 9580}, {" 9580", 9580}, {"95 80", 9580}, {"0095805", 95805},
                 {"     ", 0},     {"ab-1x", 1},    {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(FieldDigits(c.field), c.value) << c.field;
}

struct TargetCase {
    const char* text;
    std::array<const char*, 11> slots;   // slot 0 is the scratch slot
};

// Text before the first "#" goes to slots 1 to 10, and text after a slot list is appended to the
// slots it names. In the first case slots 1 to 3 get "TARGET:" plus " Europe ", slot 4 gets
// "TARGET:" plus " Africa", and the rest keep "TARGET:". The blanks around a label belong to it.
TEST(ScheduleRead, TargetTextFillsTheSlots) {
    const TargetCase cases[] = {
        {"TARGET:#1-3 Europe #4 Africa",
         {"", "TARGET: Europe ", "TARGET: Europe ", "TARGET: Europe ", "TARGET: Africa", "TARGET:",
          "TARGET:", "TARGET:", "TARGET:", "TARGET:", "TARGET:"}},
        {"TARGET:Europe", {"", "TARGET:Europe", "TARGET:Europe", "TARGET:Europe", "TARGET:Europe",
                           "TARGET:Europe", "TARGET:Europe", "TARGET:Europe", "TARGET:Europe",
                           "TARGET:Europe", "TARGET:Europe"}},
        // "," and "&" name single slots; a "-" after them goes on from the number before.
        {"#1,3&5 Asia", {"", " Asia", "", " Asia", "", " Asia", "", "", "", "", ""}},
        {"#2,4-6 Asia", {"", "", " Asia", "", " Asia", " Asia", " Asia", "", "", "", ""}},
        {"#1-2,9-10 Asia", {"", " Asia", " Asia", "", "", "", "", "", "", " Asia", " Asia"}},
        // A number above 10 addresses the scratch slot, which takes its label away.
        {"#12 Asia #2 Africa", {" Asia ", "", " Africa", "", "", "", "", "", "", "", ""}},
        {"#3,11 Asia", {" Asia", "", "", " Asia", "", "", "", "", "", "", ""}},
        // A range running backwards names no slot; its label then belongs to everyone.
        {"#5-3 Asia", {"", " Asia", " Asia", " Asia", " Asia", " Asia", " Asia", " Asia", " Asia",
                       " Asia", " Asia"}},
        {"#10 Asia", {"", "", "", "", "", "", "", "", "", "", " Asia"}},
        {"", {"", "", "", "", "", "", "", "", "", "", ""}},
        {"#", {"", "", "", "", "", "", "", "", "", "", ""}},
    };
    for (const TargetCase& c : cases) {
        SlotText t;
        ParseTargetText(t, c.text);
        for (size_t i = 0; i <= 10; ++i) EXPECT_EQ(t.slot[i], c.slots[i]) << c.text << " slot " << i;
    }
}

// The limit holds for the joined text, not for each part. Slot 1 has 60 characters of common text
// and one blank, which leaves room for 8 of the 30 y's. Slot 2 is not named and keeps the 60.
TEST(ScheduleRead, SlotTextsAreCutAt69) {
    SlotText t;
    std::string long60(60, 'x');
    ParseTargetText(t, long60 + "#1 " + std::string(30, 'y'));
    EXPECT_EQ(t.slot[1], long60 + " " + std::string(8, 'y'));
    EXPECT_EQ(t.slot[2], long60);
}

// Whatever stands in the slot list, parsing ends and stays in bounds.
TEST(ScheduleRead, OddSlotListsEnd) {
    // The list mixes missing numbers, repeated separators, a number too long for an integer type,
    // and ranges with an open or backward end. Only the length limit is checked, so the exact slot
    // texts for these inputs are not fixed here.
    for (const char* text : {"#-", "#,,&&--", "#99999999999999999999-1 x", "##1##", "#1-", "#x5 A",
                             "#1x2 A #3 B", "# A", "#0 A", "#1-10-3,2&&-99 A"}) {
        SlotText t;
        ParseTargetText(t, text);
        for (const std::string& s : t.slot) EXPECT_LE(s.size(), 69u) << text;
    }
}

TEST(ScheduleRead, OldRecordFields) {
    OldSchedule o;
    o.location = "Sackville";
    o.station = "Radio Canada International";   // 26 characters, cut at 19
    o.start = "0030";
    o.end = "0100";
    o.freq[1] = "09580";
    o.freq[4] = " 9580";
    o.target = "#1-3 Europe #4 Africa";
    o.date = "910810";
    std::string file = test::OldScheduleFile({o});
    DbfInput in(ToBytes(file));
    in.Skip(LayoutOf(ScheduleFormat::Old).skipBytes);
    ScheduleDefaults d;
    // Mode, bandwidth and AGC are not set in the record; they reach the entry from these defaults,
    // with agcFast arriving as agc 1.
    d.mode = 1;
    d.bw = 0;
    d.agcFast = true;
    ScheduleRecord r = ReadScheduleRecord(in, ScheduleFormat::Old, d);
    EXPECT_FALSE(r.endOfData);
    EXPECT_TRUE(r.complete);
    // Texts come back at fixed width: 9 characters plus 18 blanks make the 27 of a location, while
    // the station is cut to its 19.
    EXPECT_EQ(r.entry.location, "Sackville" + std::string(18, ' '));
    EXPECT_EQ(r.entry.stationId, "Radio Canada Intern");
    EXPECT_EQ(r.entry.start, "0030");
    EXPECT_EQ(r.entry.end, "0100");
    EXPECT_EQ(r.entry.date, "910810");
    EXPECT_EQ(r.entry.mode, 1);
    EXPECT_EQ(r.entry.bw, 0);
    EXPECT_EQ(r.entry.agc, 1);
    EXPECT_EQ(r.entry.attn, 0);
    // The file's frequency fields count from 0 and the result counts from 1, so freq[1] lands in
    // frequency[2] and freq[4] in frequency[5]. Element 0 belongs to no field, and empty fields
    // give 0.
    std::array<double, 11> freq{0, 0, 9580, 0, 0, 9580, 0, 0, 0, 0, 0};
    EXPECT_EQ(r.frequency, freq);
    // The record's target holds no "TARGET:"; the reader puts it in front for the old format
    // before the slots are filled. The slot texts are then padded to 69, here 15 + 54.
    EXPECT_EQ(r.text.slot[2], "TARGET: Europe " + std::string(54, ' '));
    EXPECT_EQ(r.text.slot[4], "TARGET: Africa" + std::string(55, ' '));
    EXPECT_EQ(r.text.slot[5], "TARGET:" + std::string(62, ' '));
    // The file's closing 0x1A, where the next deletion mark would stand, ends the data.
    EXPECT_TRUE(in.Failed());
}

TEST(ScheduleRead, NewRecordFieldsAndPrefix) {
    NewSchedule n;
    n.location = "Kavala";
    n.station = "VOA";
    n.prefix = "Mon-Fri";
    n.freq[0] = "0095805";
    n.freq[9] = "117500";
    n.targetName = "Balkans";
    n.target = "#1 Serbian #10 Greek";
    std::string file = test::NewScheduleFile({n});
    DbfInput in(ToBytes(file));
    in.Skip(LayoutOf(ScheduleFormat::New).skipBytes);
    ScheduleRecord r = ReadScheduleRecord(in, ScheduleFormat::New, {});
    EXPECT_TRUE(r.complete);
    // The new format counts in tenths of a kHz: the digits 95805 become 9580.5, where the old
    // format takes 9580 as whole kHz.
    EXPECT_EQ(r.frequency[1], 9580.5);
    EXPECT_EQ(r.frequency[10], 11750.0);
    EXPECT_EQ(r.entry.stationId, Pad("VOA", 19));
    EXPECT_EQ(r.entry.location, Pad("Kavala", 27));
    // The two blanks before "Serbian" have different sources: one follows the target name, the
    // other is the label's own leading blank. Slot 5 has no label and so shows just the first.
    EXPECT_EQ(r.text.slot[1], Pad("Mon-Fri TARGET:Balkans  Serbian ", 69));
    EXPECT_EQ(r.text.slot[10], Pad("Mon-Fri TARGET:Balkans  Greek", 69));
    EXPECT_EQ(r.text.slot[5], Pad("Mon-Fri TARGET:Balkans ", 69));

    // Without the first prefix and the target name only the slot texts remain.
    NewSchedule bare;
    bare.freq[0] = "95800";
    bare.target = "Europe";
    DbfInput in2(ToBytes(test::NewScheduleFile({bare})));
    in2.Skip(1795);
    ScheduleRecord r2 = ReadScheduleRecord(in2, ScheduleFormat::New, {});
    // An empty target name drops the word "TARGET:" too, and an empty prefix leaves no leading
    // blank.
    EXPECT_EQ(r2.text.slot[1], Pad("Europe", 69));
}

TEST(ScheduleRead, AllCapsTakesEveryField) {
    OldSchedule o;
    o.location = "Sackville";
    o.station = "Radio canada";
    o.freq[0] = "9580";
    o.target = "#1 europe";
    o.date = "aug91x";
    DbfInput in(ToBytes(test::OldScheduleFile({o})));
    in.Skip(610);
    ScheduleDefaults d;
    // The capitals also cover the "TARGET:" text after joining and the date, whose letters pass
    // through without any check for digits.
    d.allCaps = true;
    ScheduleRecord r = ReadScheduleRecord(in, ScheduleFormat::Old, d);
    EXPECT_EQ(r.entry.location, Pad("SACKVILLE", 27));
    EXPECT_EQ(r.entry.stationId, Pad("RADIO CANADA", 19));
    EXPECT_EQ(r.entry.date, "AUG91X");
    EXPECT_EQ(r.text.slot[1], Pad("TARGET: EUROPE", 69));
}

TEST(ScheduleRead, EndOfDataMarkInTheFirstField) {
    OldSchedule o;
    o.freq[0] = "9580";
    // The mark stands behind two ordinary characters, so the whole field has to be searched for
    // it, not just its first byte.
    o.location = std::string("AB") + '\x1A';
    DbfInput in(ToBytes(test::OldScheduleFile({o})));
    in.Skip(610);
    ScheduleRecord r = ReadScheduleRecord(in, ScheduleFormat::Old, {});
    EXPECT_TRUE(r.endOfData);
}

TEST(ScheduleRead, ShortInputFailsWithABlank) {
    DbfInput in(ToBytes("abc"));
    EXPECT_EQ(in.TakeDbfField(2, false), "ab");
    // One byte is left but two are asked for. The field comes back as a single blank, the leftover
    // "c" is not handed out, and the input stays failed for later calls.
    EXPECT_EQ(in.TakeDbfField(2, false), " ");
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.TakeDbfField(1, false), " ");   // failed for good
    DbfInput skip(ToBytes("abc"));
    // Skipping past the end does not throw; it sets the same failed state as a short read.
    skip.Skip(610);
    EXPECT_TRUE(skip.Failed());
}

}  // namespace
}  // namespace kav
