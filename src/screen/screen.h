// The log screen: the entry list with its cursor, layouts and display filters; the
// receiver status panel and the bottom line with the clock; the in-place entry editor
// with its template and band pickers.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logdb/records.h"
#include "screen/state.h"

namespace kav {

struct Kav;

// ---- The entry list ----------------------------------------------------------------

// Layout of the list now: the marked page in the marked view, else the page (1..5).
int CurrentLayout(Kav& k);
// Sets the current layout (marked page or page), repaints the header and, when the log
// data file is open, the list from its cache.
void ChangeLayout(Kav& k, int layout);

// Is list position p shown: live, marked in the marked view, active under filter 2.
bool IsVisible(Kav& k, int position);
// Moves position by |steps| visible entries (forward for steps > 0). Returns found; with
// an entry given and an entry found, reads it from the log data file. Positions end
// within 1..live count.
bool StepVisible(Kav& k, int& position, int steps, LogEntry* entry = nullptr);

// The list painter. full: every line, else only the cursor row; cursorOnly: the cursor
// row is drawn as the cursor line. The forms used: (top, true, true) full repaint with
// cursor, (top, false, false) the cursor row as an ordinary line before the cursor moves,
// (top, false, true) the cursor line after it moved, (top, true, false) full repaint
// without a cursor line.
void PaintList(Kav& k, int top, bool full, bool cursorOnly);
void PaintList(Kav& k, bool full, bool cursorOnly);   // from k.db.listTop
void PaintHeader(Kav& k);

// The text of line content for one entry in a layout (80 columns, as painted), and the
// header text of a layout; exposed for printing and tests.
std::string LayoutLine(Kav& k, int layout, const LogEntry& e, int position);
std::string HeaderText(Kav& k, int layout);

struct CursorEntry {
    bool found = false;
    int position = 0;
    LogEntry entry;   // read only when asked for
};
// The entry on the cursor row. Every command that works on "the entry under the cursor"
// uses this.
CursorEntry EntryUnderCursor(Kav& k, bool readEntry);

// First list position from about hint whose frequency is at least f (n when none).
int FindByFrequency(Kav& k, int hint, double f);
// The * key: the list to the receiver's frequency (or f when the receiver shows 0).
void GoToFrequency(Kav& k, double f);
void GoToReceiverFrequency(Kav& k);                  // *, 8
// Called by the readout after it showed a new frequency: with Automatic Frequency
// Tracking on the cursor follows the receiver. previouslyShown is the frequency the
// readout showed before this one.
void TrackFrequency(Kav& k, double previouslyShown);

// Movement commands of the main loop.
void CursorUp(Kav& k);
void CursorDown(Kav& k);
void CursorRight(Kav& k);
void CursorLeft(Kav& k);
void PageUp(Kav& k);
void PageDown(Kav& k);
void TenPagesUp(Kav& k);          // Ctrl-PgUp
void TenPagesDown(Kav& k);        // Ctrl-PgDn
void FirstEntry(Kav& k);          // Home
void LastEntry(Kav& k);           // End
void NextColumn(Kav& k);          // Tab
void PreviousColumn(Kav& k);      // Shift-Tab
void NextPage(Kav& k);            // P
void PreviousPage(Kav& k);        // Alt-P
void ToggleMarkedView(Kav& k);    // X
void ExchangeFilters(Kav& k);     // Z

// Where Tab and Shift-Tab put the cursor: the layout and the column.
struct ColumnStop {
    int layout;
    int column;
};
ColumnStop NextColumnStop(Kav& k, int layout, int column);
ColumnStop PreviousColumnStop(Kav& k, int layout, int column);

// Connects the log database to the screen (the entry under the cursor, the repaint after
// switching logs). Start-up calls it once.
void SetUpScreen(Kav& k);

// ---- Status panels -------------------------------------------------------------------

void RepaintScreen(Kav& k);
void PaintStatusPanel(Kav& k);
int SMeterLevel(int reading);               // 1..24
void PaintSMeter(Kav& k);                   // bar from k.screen.sMeterShown to k.rx.sMeter
void PaintBottomLine(Kav& k);
void PaintPlusMinusMode(Kav& k, bool highlight);
void PaintThreshold(Kav& k, bool highlight);
std::string ThresholdText(double value);    // "12.3", "9.5 ", "0.25"
double ThresholdDisplayValue(int reading);
void ShowClock(Kav& k);

// ---- Entry editor ----------------------------------------------------------------------

enum class Lookup { None, Template, Band };

struct FieldResult {
    bool nextField = false;       // Tab
    bool previousField = false;   // Shift-Tab (both set: a template was applied)
    bool cancelled = false;       // Esc: the text is the one the field started with
    bool templateWanted = false;  // Ctrl-S in a template field: the caller applies one
};
// Edits text in a bracketed field: "[" in column of window row (row + 1). A numeric field
// comes back without trailing blanks, a text field padded to w. Ctrl-S ends the field:
// with Lookup::Band the text becomes PickBand's answer (when BAND.TXT exists), with
// Lookup::Template templateWanted is set for the entry editor, which owns the entry.
FieldResult EditEntryField(Kav& k, int column, int row, int w, bool numeric,
                           std::string& text, Lookup lookup = Lookup::None);

void EditEntry(Kav& k);           // E

// The entry fields the editor works on, and where each stands in a layout.
enum class EntryField { None, Date, Start, End, Frequency, StationId, Location, Comment,
                        Mode, Bandwidth, Agc, Attenuator };
struct EditorField {
    EntryField field = EntryField::None;
    int column = 0;               // the "[" column
    int width = 0;
    bool numeric = false;
    Lookup lookup = Lookup::None;
};
// The field E edits in a layout (1..5) with the list cursor in column (1..80).
EditorField EntryFieldAt(int layout, int column);
// The text a field starts with, and the field set from the edited text.
std::string EntryFieldText(const LogEntry& e, EntryField field);
void StoreEntryField(LogEntry& e, EntryField field, const std::string& text);
// A frequency field's text as a number: blanks around it, an optional "-", digits and
// at most one ".". False for anything else (the frequency then stays as it was).
bool ParseFrequencyText(const std::string& text, double& value);
// What is wrong with a typed field text, as the message shown for it; null when it can
// be stored. Frequencies 0.01 to 30000.00 kHz (0: none), times HHMM, dates
// YYMMDD with a real month and day; blank times and dates are allowed.
const char* EntryFieldProblem(EntryField field, const std::string& text);

// Full-screen choice of one line; the accepted line (tabs expanded) or none on Esc.
std::optional<std::string> PickLine(Kav& k, const std::vector<std::string>& lines);
// Ctrl-S in the Station ID, Location or Comment field: picks a TEMPLATE.TXT line and
// fills the entry under the cursor from it. True when a line was applied.
bool ApplyTemplate(Kav& k);
// The column rules of a TEMPLATE.TXT line (tabs already expanded).
void ApplyTemplateLine(LogEntry& e, const std::string& line);
// BAND.TXT: "b" + the chosen line, "c" when cancelled; none when the file is missing.
std::optional<std::string> PickBand(Kav& k);

// Tabs to blanks up to the next column 9, 17, 25, ...
std::string ExpandTabs(std::string_view line);
// Reads one of the program's own text files (SUMMARY.CMD, TEMPLATE.TXT, BAND.TXT) from
// the data folder, or the installed copy when the folder has none. Returns the result
// code of the data folder's file when neither can be read.
int ReadProgramText(Kav& k, const std::string& name, std::vector<std::string>& lines);

}  // namespace kav
