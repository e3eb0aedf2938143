// The entry list: which positions are visible, stepping through them, the painter with
// its line cache, the header, the entry under the cursor, and the list following the
// receiver's frequency. Everything here works on the in-memory arrays of the active log;
// the data file is read only for the lines shown.
#include <algorithm>
#include <cstdlib>

#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "screen/list_internal.h"
#include "screen/screen.h"

namespace kav {

namespace {

int ActiveCount(Kav& k) { return k.db.cat.activeLog != 0 ? k.db.activeCount : 0; }

bool AnyLogExists(Kav& k) {
    for (int i = 1; i <= kMaxLogs; ++i)
        if (InUse(k, i)) return true;
    return false;
}

// The visibility test with the settings and the GMT time taken once, for the loops.
struct Visibility {
    explicit Visibility(Kav& k)
        : db(k.db), marked(k.db.settings.markedView), activeOnly(k.db.settings.displayFilter == 2),
          now(GmtNow(k)), live(ActiveLiveCount(k)) {}
    bool operator()(int p) const {
        if (p < 1 || p > live) return false;
        int r = db.index.slots[static_cast<size_t>(p)].position;
        if (r < 1 || r > kMaxRecords || db.index.slots[static_cast<size_t>(r)].deleted) return false;
        if (marked && !db.marks[static_cast<size_t>(r)]) return false;
        if (activeOnly) {
            const TimeRecord& t = db.times[static_cast<size_t>(r)];
            if (!EntryIsActive(t.start, t.end, now)) return false;
        }
        return true;
    }
    LogdbState& db;
    bool marked, activeOnly;
    int now, live;
};

bool Dimmed(Kav& k, int position) {
    return k.db.settings.displayFilter == 1 && !EntryIsActiveAt(k, position);
}

int CursorRow(Kav& k) {
    NoteListCursor(k);
    return std::clamp(k.console.savedRow, 1, kListLines);
}

// Draws line i of the list window: cleared in its colours, the layout's text, and in
// layouts 1 and 3 the position again in role 9 when the filters skipped entries before it.
void DrawLine(Kav& k, int i, const LogEntry& e, int position, int previous, bool cursor) {
    TextScreen& s = k.host.screen;
    int r = RecordAt(k, position);
    bool marked = IsMarked(k, r);
    bool dim = Dimmed(k, position);
    int fg = 16, bg = 5;
    if (marked) {
        fg = 5;
        bg = cursor ? (k.screen.graphicsDriver == 4 ? 12 : 6) : 13;
    } else if (cursor) {
        fg = 5;
        bg = 16;
    }
    if (dim) fg = 4;
    SetColour(k, fg, Layer::Fg);
    SetColour(k, bg, Layer::Bg);
    s.GotoXY(1, i);
    s.ClrEol();
    int layout = CurrentLayout(k);
    std::string text = LayoutLine(k, layout, e, position);
    // Column 80 stays unwritten: a character there would scroll the window on line 19.
    text.resize(kScreenCols - 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    s.GotoXY(1, i);
    s.Write(text);
    if ((layout == 1 || layout == 3) && position != previous + 1) {
        SetColour(k, 9, Layer::Fg);
        s.GotoXY(1, i);
        s.Write(text.substr(0, 4));
    }
    SetColour(k, 16, Layer::Fg);
    SetColour(k, 5, Layer::Bg);
}

const char* const kWelcome[] = {
    "Welcome to KAV!  You must first create a database to really use this",
    "program.  To import a sample database,  Hit the following keys: \"J\" (for",
    "\"Journal\"), \"I\" (for \"Import\"), \"A\" for \"ASCII\".  You will be prompted to",
    "enter the database name to import.  Enter SAMPLE.  You will next be asked",
    "to enter the name for the new log.  Enter SAMPLE.  Next select this",
    "new database with the \"S\" command.  This will return you to the main",
    "prompt.  See KAV.DOC for instructions on using KAV.",
};

}  // namespace

// ---- Visible entries ------------------------------------------------------------------

bool IsVisible(Kav& k, int position) { return Visibility(k)(position); }

bool StepVisible(Kav& k, int& position, int steps, LogEntry* entry) {
    const Visibility visible(k);
    const int n = ActiveCount(k);
    const int live = visible.live;
    const int d = steps > 0 ? 1 : -1;
    int count = std::abs(steps);
    int p = position;
    bool found = false;
    for (; count > 0; --count) {
        p += d;
        while (p >= 1 && p <= n && IsDeleted(k, RecordAt(k, p))) p += d;
        found = false;
        while (p >= 1 && p <= n && !found) {
            found = visible(p);
            if (!found) p += d;
        }
        // Past either end nothing more can be found; the remaining steps change nothing.
        if (!found) break;
    }
    if (p > live) { p = live; found = false; }
    if (p < 1) { p = 1; found = false; }
    position = p;
    if (entry && found) *entry = ReadLogEntry(k, RecordAt(k, p));
    return found;
}

// ---- Layouts and the header -------------------------------------------------------------

int CurrentLayout(Kav& k) {
    const Settings& s = k.db.settings;
    if (s.markedView) return std::clamp(s.markedPage, 1, 5);
    return std::clamp(s.page, 1, 3);
}

void PaintHeader(Kav& k) {
    TextScreen& s = k.host.screen;
    KeepWindow keep(s);
    TopWindow(k);
    SetColour(k, 3, Layer::Fg);
    SetColour(k, 5, Layer::Bg);
    s.GotoXY(1, 5);
    s.ClrEol();
    std::string text = HeaderText(k, CurrentLayout(k));
    text.resize(kScreenCols - 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    s.Write(text);
}

void ChangeLayout(Kav& k, int layout) {
    Settings& s = k.db.settings;
    if (s.markedView) s.markedPage = std::clamp(layout, 1, 5);
    else s.page = std::clamp(layout, 1, 3);
    PaintHeader(k);
    if (k.db.data.IsOpen()) {
        k.screen.useCache = true;
        PaintList(k, k.db.listTop, true, true);
    }
}

// ---- The painter ----------------------------------------------------------------------

namespace {

// The position just before the first line painted from top, and the visible position
// before the first line (0 when there is none) for the gap mark.
struct ListStart {
    int pos = 0;
    int before = 0;
};

ListStart StartOfList(Kav& k, int top) {
    int live = ActiveLiveCount(k);
    ListStart st;
    int pos = top - 1;
    while (live > 0 && pos >= live) {
        // Stepping back from behind the end lands on the live count first. When it
        // cannot get further back, nothing visible lies before: start from the beginning.
        int back = pos;
        if (!StepVisible(k, back, -1) && back >= pos) { pos = 0; break; }
        pos = back;
    }
    if (pos < 0) pos = 0;
    bool found = false;
    if (pos > 0) {
        // Just before the first line; when top lies behind the last visible entry, the
        // last entries are shown.
        if (StepVisible(k, pos, +1)) found = StepVisible(k, pos, -1);
        else found = StepVisible(k, pos, -2);
        // Nothing visible before the first line: the step back stopped on position 1,
        // which must not hide an entry standing there.
        if (!found) pos = 0;
    }
    st.pos = pos;
    st.before = found ? pos : 0;
    return st;
}

}  // namespace

void PaintList(Kav& k, int top, bool full, bool cursorOnly) {
    TextScreen& s = k.host.screen;
    ScreenState& sc = k.screen;
    NoteListCursor(k);
    ListWindow(k);
    SetColour(k, 16, Layer::Fg);
    SetColour(k, 5, Layer::Bg);
    const int live = ActiveLiveCount(k);
    ListStart start = StartOfList(k, top);
    int pos = start.pos;
    const int col = s.WhereX(), row = s.WhereY();

    if (full) {
        s.ClrScr();
        if (!sc.useCache) sc.shownCount = 0;
        sc.paintedTop = top;
        sc.paintedLog = k.db.cat.activeLog;
        sc.paintedLive = live;
    }
    const bool anyLog = AnyLogExists(k);
    if (!anyLog) {
        for (int i = 0; i < 7; ++i) {
            s.GotoXY(1, 8 + i);
            s.Write(kWelcome[i]);
        }
    }
    const bool readLines = full && !sc.useCache;
    int previous = start.before;
    for (int i = 1; i <= kListLines && pos < live; ++i) {
        LogEntry e;
        if (readLines) {
            if (StepVisible(k, pos, +1, &e)) {
                sc.shownCount = std::min(sc.shownCount + 1, kListLines);
                sc.lineCache[static_cast<size_t>(i)] = e;
                sc.linePos[static_cast<size_t>(i)] = pos;
            }
        } else {
            pos = sc.linePos[static_cast<size_t>(i)];
        }
        if (pos > live || i > sc.shownCount) continue;
        const LogEntry& line = sc.lineCache[static_cast<size_t>(i)];
        bool atCursor = i == row;
        if (IsMarked(k, RecordAt(k, pos))) {
            if (full || atCursor) DrawLine(k, i, line, pos, previous, atCursor && cursorOnly);
        } else if (atCursor && cursorOnly) {
            DrawLine(k, i, line, pos, previous, true);
        } else if (full || (atCursor && !cursorOnly)) {
            DrawLine(k, i, line, pos, previous, false);
        }
        previous = pos;
    }
    if (sc.shownCount == 0 && anyLog) {
        s.ClrScr();
        s.GotoXY(1, 1);
        s.Write("No entries meet display criteria...");
        s.GotoXY(1, 1);
    } else {
        s.GotoXY(col, row);
    }
    SaveListCursor(k);
    sc.useCache = false;
}

void PaintList(Kav& k, bool full, bool cursorOnly) { PaintList(k, k.db.listTop, full, cursorOnly); }

// ---- The entry under the cursor -----------------------------------------------------

CursorEntry EntryUnderCursor(Kav& k, bool readEntry) {
    CursorEntry c;
    int row = CursorRow(k);
    // The line painted on the cursor row is what the user acts on. Counting again could
    // land elsewhere: under "Only active stations" a station above the cursor may have
    // gone off the air since the paint. A command that moved the top or changed the log
    // without painting yet asks for the count.
    const ScreenState& sc = k.screen;
    const int live = ActiveLiveCount(k);
    if (row <= sc.shownCount && sc.paintedTop == k.db.listTop && sc.paintedLog == k.db.cat.activeLog &&
        sc.paintedLive == live) {
        int p = sc.linePos[static_cast<size_t>(row)];
        if (p >= 1 && p <= live && !IsDeleted(k, RecordAt(k, p))) {
            c.found = true;
            c.position = p;
            if (readEntry) c.entry = ReadLogEntry(k, RecordAt(k, p));
            return c;
        }
    }
    // Counted from where the painter starts, so that the entry found is the one shown
    // on the cursor row also when top lies behind the last visible entry.
    int p = StartOfList(k, k.db.listTop).pos;
    c.found = StepVisible(k, p, row, readEntry ? &c.entry : nullptr);
    c.position = p;
    return c;
}

// ---- Frequencies ----------------------------------------------------------------------

int FindByFrequency(Kav& k, int hint, double f) {
    const int n = ActiveCount(k);
    int p = std::max(0, hint - 20) + 1;
    // A hint behind the last entry has nothing to start from: search the whole log.
    if (p > n || FrequencyOf(k, RecordAt(k, p)) > f) p = 1;
    for (; p <= n; ++p)
        if (FrequencyOf(k, RecordAt(k, p)) >= f) return p;
    return n;
}

void GoToFrequency(Kav& k, double f) {
    TextScreen& s = k.host.screen;
    NoteListCursor(k);
    PaintList(k, k.db.listTop, false, false);
    if (k.screen.rx.refreshStatus) k.screen.rx.refreshStatus(k);
    double target = k.rx.frequency != 0.0 ? k.rx.frequency : f;
    k.db.listTop = std::max(1, FindByFrequency(k, 1, target));
    ListWindow(k);
    s.GotoXY(k.console.savedCol, 1);
    PaintList(k, k.db.listTop, true, true);
}

void GoToReceiverFrequency(Kav& k) { GoToFrequency(k, k.rx.frequency); }

void TrackFrequency(Kav& k, double previouslyShown) {
    if (!k.db.settings.autoTracking || k.db.cat.activeLog == 0) return;
    const double fr = k.rx.frequency;
    if (fr == previouslyShown) return;
    CursorEntry c = EntryUnderCursor(k, false);
    if (!c.found) return;
    auto freqAt = [&](int p) { return FrequencyOf(k, RecordAt(k, p)); };
    const double here = freqAt(c.position);
    if (fr == here) return;

    // Walk towards the receiver's frequency while the entries stay on this side of it;
    // of the last two entries passed the nearer one is the target.
    const int d = fr > here ? +1 : -1;
    int last = c.position;
    int target = last;
    for (;;) {
        int next = last;
        if (!StepVisible(k, next, d)) { target = last; break; }
        double fn = freqAt(next);
        bool stillOnThisSide = d > 0 ? fn < fr : fn > fr;
        if (!stillOnThisSide) {
            target = std::abs(fn - fr) <= std::abs(freqAt(last) - fr) ? next : last;
            break;
        }
        last = next;
    }
    if (target == c.position) return;

    TextScreen& s = k.host.screen;
    ScreenState& sc = k.screen;
    int col = k.console.savedCol;
    for (int i = 1; i <= sc.shownCount; ++i) {
        if (sc.linePos[static_cast<size_t>(i)] != target) continue;
        PaintList(k, k.db.listTop, false, false);
        ListWindow(k);
        s.GotoXY(col, i);
        PaintList(k, k.db.listTop, false, true);
        return;
    }
    int row = 1;
    if (sc.shownCount > 0 && target < sc.linePos[1]) {
        // Above the screen: the target becomes the last of up to 19 lines.
        int t = target;
        for (int i = 1; i < kListLines; ++i) {
            int back = t;
            if (!StepVisible(k, back, -1)) break;
            t = back;
            ++row;
        }
        k.db.listTop = t;
    } else {
        k.db.listTop = target;
    }
    ListWindow(k);
    s.GotoXY(col, row);
    PaintList(k, k.db.listTop, true, true);
}

// ---- Connection to the log database ---------------------------------------------------

void SetUpScreen(Kav& k) {
    k.db.cursorPosition = [](Kav& kk) {
        CursorEntry c = EntryUnderCursor(kk, false);
        return c.found ? c.position : 0;
    };
    k.db.onLogsSwitched = [](Kav& kk) {
        PaintBottomLine(kk);
        ListWindow(kk);
        kk.host.screen.GotoXY(1, 1);
        kk.screen.useCache = false;
        PaintList(kk, kk.db.listTop, true, true);
    };
}

}  // namespace kav
