// The five column layouts of the list: the header of each, the text of one entry's line,
// and the column stops that Tab and Shift-Tab move between.
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "kav.h"
#include "logdb/logdb.h"
#include "screen/list_internal.h"
#include "screen/screen.h"

namespace kav {

namespace {

// One text row of the list, columns 1..80; text placed past column 80 is cut off.
class Row {
public:
    // The row is always kScreenCols characters long, because Put replaces characters and never
    // adds any.
    Row() : text_(kScreenCols, ' ') {}
    // Places text at column col and returns the column just behind it.
    int Put(int col, std::string_view t) {
        std::string p = Printable(t);
        // Printable swaps characters one for one, so the length used here and in the returned
        // column is that of the text passed in.
        for (size_t i = 0; i < p.size(); ++i) {
            int c = col + static_cast<int>(i);
            if (c >= 1 && c <= kScreenCols) text_[static_cast<size_t>(c - 1)] = p[i];
        }
        // The result counts cut-off characters too, so it can lie past column 80; a following Put
        // at that column then writes nothing.
        return col + static_cast<int>(p.size());
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Right-aligned, with width as a minimum only: 7325 with width 8 and 2 decimals gives " 7325.00",
// and a longer number is not cut.
std::string Fixed(double v, int width, int decimals) {
    char b[64];
    std::snprintf(b, sizeof b, "%*.*f", width, decimals, v);
    return b;
}

std::string Number(int v, int width) {
    char b[32];
    std::snprintf(b, sizeof b, "%*d", width, v);
    return b;
}

// The texts layout 3 shows for the receiver codes; a code out of range shows nothing.
const char* ListModeText(int mode) {
    // The receiver code is the index, so the order must stay. Each text has five characters and
    // fills columns 32 to 36, right up to the bandwidth at 37.
    static const char* const t[] = {"RTTY ", " CW  ", "USB  ", "LSB  ", " AM  ",
                                    " FM  ", "FAX  ", "ECSSu", "ECSSl"};
    return mode >= 0 && mode < 9 ? t[mode] : "";
}
const char* ListBandwidthText(int bw) {
    static const char* const t[] = {" NARR", "INTER", " WIDE", "  AUX"};
    return bw >= 0 && bw < 4 ? t[bw] : "";
}
const char* ListAgcText(int agc) {
    static const char* const t[] = {" OFF", "FAST", "SLOW"};
    return agc >= 0 && agc < 3 ? t[agc] : "";
}
const char* ListAttnText(int attn) {
    static const char* const t[] = {"OFF", "ON"};
    return attn >= 0 && attn < 2 ? t[attn] : "";
}

// Layouts 4 and 5 show the scan statistics, whose time base is in the scan header.
void EnsureScanHeader(Kav& k) {
    // Does nothing once a header is present, so it can be called for each line that is painted.
    if (!k.db.scan.present && k.db.cat.activeLog != 0) LoadScanHeader(k, k.db.cat.activeLog);
}

constexpr int kHistogramStars = 45;
constexpr int kHistogramColumns = 49;
// Slot numbers stay below this limit when the histogram is built.
constexpr int kSlots = 128;

}  // namespace

// Builds the text of one line without touching the screen. position is the place in the list, and
// RecordAt turns it into the record number that the tag and the statistics are looked up by. An
// unknown layout is drawn as layout 1.
std::string LayoutLine(Kav& k, int layout, const LogEntry& e, int position) {
    Row row;
    std::string freq = Fixed(e.frequency, 8, 2);
    switch (layout) {
        case 1:
        default: {
            int r = RecordAt(k, position);
            row.Put(1, Number(position, 4));
            row.Put(6, e.date);
            row.Put(13, e.start);
            row.Put(18, e.end);
            // Column 22 lies between the end time from 18 and the frequency, which fills 23 to 30.
            row.Put(22, IdTag(k, r) ? "*" : " ");
            row.Put(23, freq);
            row.Put(32, e.stationId);
            row.Put(52, e.location);
            break;
        }
        case 2:
            row.Put(2, freq);
            row.Put(11, e.comment);
            break;
        case 3:
            row.Put(1, Number(position, 4));
            row.Put(6, e.date);
            row.Put(13, e.start);
            row.Put(18, e.end);
            row.Put(23, freq);
            row.Put(32, ListModeText(e.mode));
            row.Put(37, ListBandwidthText(e.bw));
            row.Put(43, ListAgcText(e.agc));
            row.Put(49, ListAttnText(e.attn));
            break;
        case 4: {
            EnsureScanHeader(k);
            ScanStatistics st = ReadStatistics(k, RecordAt(k, position));
            row.Put(2, freq);
            // From here on each part starts where the one before ended. A station text of 20
            // characters ends in column 30, the count takes 31 to 34, a blank 35, and the 45 stars
            // fill 36 to 80 exactly.
            int c = row.Put(11, e.stationId);
            c = row.Put(c, Number(st.hitCount, 4));
            c = row.Put(c, " ");
            // The count itself is printed unclamped; only the bar stops at 45 stars.
            int stars = std::clamp<int>(st.hitCount, 0, kHistogramStars);
            row.Put(c, std::string(static_cast<size_t>(stars), '*'));
            break;
        }
        case 5: {
            EnsureScanHeader(k);
            ScanStatistics st = ReadStatistics(k, RecordAt(k, position));
            row.Put(2, freq);
            int c = row.Put(11, e.stationId);
            c = row.Put(c, " ");
            int s = k.db.scan.slotOffset;
            std::string bars;
            // Column i shows slot s + i. After a station text of 20 characters the bars start in
            // column 32, so 49 of them reach column 80. Near the end of the slots the bar is
            // shorter: with offset 100 it covers slots 101 to 127, which is 27 columns.
            for (int i = 1; i <= kHistogramColumns && s + i < kSlots; ++i)
                bars += SlotIsSet(st, s + i) ? '-' : '_';
            row.Put(c, bars);
            break;
        }
    }
    return row.Text();
}

std::string HeaderText(Kav& k, int layout) {
    Row row;
    // The column titles of the fixed headers: column and text.
    struct Title { int column; const char* text; };
    static const std::vector<Title> kTitles[] = {
        {{2, "Num"}, {7, "Date"}, {13, "Strt"}, {18, "End"}, {24, "Freq"}, {32, "Station ID"},
         {52, "Location"}},
        {{3, "Freq"}, {11, "Comment"}},
        {{2, "Num"}, {7, "Date"}, {13, "Strt"}, {18, "End"}, {24, "Freq"}, {32, "Mode"},
         {39, "BW"}, {43, "AGC"}, {48, "Attn"}},
        {{3, "Freq"}, {11, "Station ID"}, {33, "Histogram"}},
    };
    switch (layout) {
        default:
        case 1:
        case 2:
        case 3:
        case 4:
            // Layouts 2 to 4 use entry layout - 1; layout 1 and unknown numbers use entry 0.
            for (const Title& t : kTitles[layout >= 2 && layout <= 4 ? layout - 1 : 0])
                row.Put(t.column, t.text);
            break;
        case 5: {
            EnsureScanHeader(k);
            row.Put(3, "Freq");
            row.Put(11, "Station ID");
            const ScanHeader& h = k.db.scan;
            int s = h.slotOffset;
            // A damaged header with no interval counts one minute per slot.
            int interval = h.sampleInterval >= 1 ? h.sampleInterval : 1;
            // Hour of day at which a slot lies. With an interval of 15, a start hour of 22 and
            // slot 10, 150 minutes make 2 hours, and 24 wraps to 0. The second modulo keeps a
            // negative sum within 0 to 23.
            auto hourOf = [&](int slot) {
                long hour = (static_cast<long>(slot) * interval) / 60 + h.historyStartHour;
                return static_cast<int>(((hour % 24) + 24) % 24);
            };
            // The first column always carries its hour.
            int previous = hourOf(s) - 1;
            // Slot s + i belongs to column 31 + i, which matches the bars of LayoutLine behind a
            // station text of 20 characters.
            int col = 31;
            for (int i = 0; i <= 45; ++i) {
                int hour = hourOf(s + i);
                if (hour == previous) {
                    col = row.Put(col, " ");
                } else {
                    char b[8];
                    std::snprintf(b, sizeof b, "%02d ", hour);
                    col = row.Put(col, b);
                    // A label is three columns wide, so two more slots are skipped to keep i in
                    // step with col. An hour that begins under a label gets its own label right
                    // after it.
                    i += 2;
                }
                previous = hour;
            }
            break;
        }
    }
    return row.Text();
}

// ---- Column stops ---------------------------------------------------------------------

namespace {

// The stops must be in ascending order: the search forward takes the first one greater than the
// column, the search backward the last one smaller.
const std::vector<int>& StopsOf(int layout) {
    static const std::vector<int> l1{6, 13, 18, 23, 32, 52};
    static const std::vector<int> l2{2, 11};
    static const std::vector<int> l3{6, 13, 18, 23, 32, 37, 43, 49};
    switch (layout) {
        case 1: return l1;
        case 3: return l3;
        default: return l2;   // 2, 4 and 5 share Freq and the text column
    }
}

bool StatisticsView(Kav& k) { return k.db.settings.markedView && k.db.cat.measureStatistics != 0; }

}  // namespace

// Only works out the target; GoToStop moves the cursor and changes the layout. In layout 1, column
// 13 leads to 18, and column 52 leaves for layout 2.
ColumnStop NextColumnStop(Kav& k, int layout, int column) {
    // Layouts 4 and 5 leave for the next layout from column 10 on.
    if (layout == 4 && column >= 10) return {5, 2};
    if (layout == 5 && column >= 10) return {1, 6};
    for (int stop : StopsOf(layout))
        if (stop > column) return {layout, stop};
    switch (layout) {
        case 1: return {2, 11};
        // Layout 3 is entered at 32, since its columns before that show the same fields as layout
        // 1.
        case 2: return {3, 32};
        case 3: return StatisticsView(k) ? ColumnStop{4, 2} : ColumnStop{1, 6};
        default: return {1, 6};
    }
}

// Not an exact mirror of NextColumnStop: column 32 of layout 3 goes back to 23 in the same layout,
// though Tab entered there from layout 2.
ColumnStop PreviousColumnStop(Kav& k, int layout, int column) {
    switch (layout) {
        case 2:
            // From the text column 11 the step leads straight to layout 1 and passes over the
            // frequency; only columns 3 to 10 go back to 2.
            if (column <= 2 || column == 11) return {1, 52};
            return {2, column <= 10 ? 2 : 11};
        case 4:
            if (column <= 2) return {3, 49};
            return {4, column <= 11 ? 2 : 11};
        case 5:
            if (column <= 2) return {4, 11};
            return {5, column <= 11 ? 2 : 11};
        default: break;
    }
    const std::vector<int>& stops = StopsOf(layout);
    for (auto it = stops.rbegin(); it != stops.rend(); ++it)
        if (*it < column) return {layout, *it};
    // Before the first stop of layout 1 the cycle wraps to the last stop of the last layout.
    if (layout == 1) return StatisticsView(k) ? ColumnStop{5, 11} : ColumnStop{3, 49};
    return {2, 11};   // layout 3
}

}  // namespace kav
