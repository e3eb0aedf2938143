// The E command: the entry under the cursor edited in place, field by field, with Tab
// and Shift-Tab carrying the edit across columns and pages; and the station template
// that fills several fields at once.
#include "commands/menus.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "screen/screen.h"

namespace kav {

namespace {

constexpr int kMaxStepsToNextField = 16;   // more column stops than any layout has

void SaveEntry(Kav& k, const LogEntry& e, int position) {
    WriteLogEntry(k, e, RecordAt(k, position));
    // Also clears the entry's scan statistics: an edited entry may be another station.
    UpdateEntryOrderings(k, e, position);
}

// The list window is current: the cursor there is the list cursor.
void TakeListCursor(Kav& k) {
    const TextScreen& s = k.host.screen;
    if (s.WinTop() == 6 && s.WinBottom() == 24) SaveListCursor(k);
    ListWindow(k);
}

// Moves the list cursor with Tab or Shift-Tab until it stands on another field than the
// one just edited (in layout 2 the Frequency has two column stops, 2 and 11 is the
// Comment).
void MoveToNextField(Kav& k, bool forward, int layout, EntryField field) {
    for (int i = 0; i < kMaxStepsToNextField; ++i) {
        if (forward) NextColumn(k);
        else PreviousColumn(k);
        TakeListCursor(k);
        if (CurrentLayout(k) != layout) return;
        if (EntryFieldAt(layout, k.console.savedCol).field != field) return;
    }
}

// The entry under the cursor, read to be edited; false when there is none or it could
// not be read. After a failed read (already reported) only a stand-in is at hand, and
// writing that back would destroy the listener's record.
bool ReadEntryUnderCursor(Kav& k, CursorEntry& ce) {
    ce = EntryUnderCursor(k, false);
    if (!ce.found) return false;
    bool read = false;
    ce.entry = ReadLogEntry(k, RecordAt(k, ce.position), read);
    return read;
}

// Edits the field until its text can be stored (or Esc): a refused text stays in the
// field to be corrected, with the reason on the prompt line.
FieldResult EditChecked(Kav& k, const EditorField& f, int row, std::string& text) {
    bool complained = false;
    for (;;) {
        FieldResult r = EditEntryField(k, f.column, row, f.width, f.numeric, text, f.lookup);
        const char* problem = r.cancelled ? nullptr : EntryFieldProblem(f.field, text);
        if (!problem) {
            if (complained) ShowMenuLine(k);
            ListWindow(k);
            return r;
        }
        Beep(k.host);
        ShowPrompt(k, problem);
        complained = true;
        ListWindow(k);
    }
}

}  // namespace

void EditEntry(Kav& k) {
    if (k.db.cat.activeLog == 0) return;
    for (;;) {
        TakeListCursor(k);
        const int cursorRow = k.console.savedRow;
        const int layout = CurrentLayout(k);

        CursorEntry ce;
        if (!ReadEntryUnderCursor(k, ce)) {
            if (ce.found) {
                // The report was written over the list: the lines as they were painted.
                ListWindow(k);
                k.screen.useCache = true;
                PaintList(k, true, true);
            }
            ListWindow(k);
            return;
        }
        SaveEntry(k, ce.entry, ce.position);

        const EditorField f = EntryFieldAt(layout, k.console.savedCol);
        FieldResult r;
        if (f.field != EntryField::None) {
            std::string text = EntryFieldText(ce.entry, f.field);
            r = EditChecked(k, f, cursorRow - 1, text);
            if (r.templateWanted) {
                // A template applied has saved the entry and repainted the screen.
                if (ApplyTemplate(k)) return;
                // Otherwise the field is kept as typed, and the list cursor stands on
                // its first character.
                k.console.savedCol = f.column + 1;
                k.console.savedRow = cursorRow;
            }
            // Esc leaves the field exactly as it was stored.
            if (!r.cancelled) StoreEntryField(ce.entry, f.field, text);
        }

        SaveEntry(k, ce.entry, ce.position);
        if (cursorRow >= 1 && cursorRow <= kListLines) k.screen.lineCache[cursorRow] = ce.entry;
        ListWindow(k);
        if (!r.nextField && !r.previousField) {
            k.screen.useCache = true;
            PaintList(k, true, true);
            return;
        }
        // The edited line as an ordinary line, then the cursor moves on and the next
        // field is edited.
        PaintList(k, false, false);
        ListWindow(k);
        MoveToNextField(k, r.nextField, layout, f.field);
        PaintList(k, false, true);
    }
}

bool ApplyTemplate(Kav& k) {
    std::vector<std::string> lines;
    if (ReadProgramText(k, "TEMPLATE.TXT", lines) != 0) return false;
    TextScreen& s = k.host.screen;
    s.FullWindow();
    SetColour(k, 5, Layer::Bg);
    s.ClrScr();
    std::optional<std::string> line = PickLine(k, lines);

    if (line) {
        CursorEntry ce;
        if (ReadEntryUnderCursor(k, ce)) {
            ApplyTemplateLine(ce.entry, *line);
            SaveEntry(k, ce.entry, ce.position);
            int row = k.console.savedRow;
            if (row >= 1 && row <= kListLines) k.screen.lineCache[row] = ce.entry;
        }
    }

    RepaintScreen(k);
    ListWindow(k);
    PaintList(k, true, true);
    // Without a receiver the readout is painted afresh from the settings.
    if (k.link.currentPort == 0) k.link.lastPainted.frequency = 0;
    return line.has_value();
}

}  // namespace kav
