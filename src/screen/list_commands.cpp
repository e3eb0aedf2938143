// The movement commands of the list: cursor keys, paging, the column stops and pages,
// the marked view and the alternate filter.
#include <algorithm>

#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "screen/list_internal.h"
#include "screen/screen.h"

namespace kav {

namespace {

bool LogActive(Kav& k) { return k.db.cat.activeLog != 0; }

// The list window with the cursor at column col, row row (both kept inside the window).
void PutCursor(Kav& k, int col, int row) {
    ListWindow(k);
    k.host.screen.GotoXY(std::clamp(col, 1, kScreenCols), std::clamp(row, 1, kListLines));
    SaveListCursor(k);
}

// Moves the cursor line to row: the old row is drawn as an ordinary line first.
void MoveCursorLine(Kav& k, int row) {
    PaintList(k, k.db.listTop, false, false);
    PutCursor(k, k.console.savedCol, row);
    PaintList(k, k.db.listTop, false, true);
}

// Right after a tune the receiver's answer is caught before the cursor moves on.
void CatchTuneReply(Kav& k) {
    uint8_t last = k.shell.lastKey;
    if (last != 'T' && last != '5') return;
    k.host.Delay(20);
    if (k.screen.rx.parseWaitingByte) k.screen.rx.parseWaitingByte(k);
    ListWindow(k);
}

void PagesDown(Kav& k, int pages) {
    if (!LogActive(k)) return;
    const int live = ActiveLiveCount(k);
    int& top = k.db.listTop;
    for (int i = 0; i < pages; ++i) {
        StepVisible(k, top, kListLines);
        top = std::clamp(top, 1, std::max(1, live)) + 1;
        StepVisible(k, top, -1);
    }
    PutCursor(k, k.console.savedCol, 1);
    PaintList(k, top, true, true);
    if (k.screen.shownCount > 0 && k.screen.shownCount < k.console.savedRow)
        MoveCursorLine(k, k.screen.shownCount);
}

void PagesUp(Kav& k, int entries) {
    StepVisible(k, k.db.listTop, -entries);
    PaintList(k, k.db.listTop, true, false);
    if (k.screen.shownCount == 0) return;   // the painter has put the cursor home
    PutCursor(k, k.console.savedCol, k.screen.shownCount);
    PaintList(k, k.db.listTop, false, true);
}

// Moves the cursor to a column stop, changing the layout when the stop lies in another.
void GoToStop(Kav& k, ColumnStop stop) {
    PutCursor(k, stop.column, k.console.savedRow);
    if (stop.layout != CurrentLayout(k)) ChangeLayout(k, stop.layout);
    PutCursor(k, stop.column, k.console.savedRow);
}

// Right and Left change the page of the whole list, also while the marked view is shown.
void StepPage(Kav& k, int column, int pageStep) {
    Settings& s = k.db.settings;
    PutCursor(k, column, k.console.savedRow);
    if (pageStep == 0) return;
    s.page = (std::clamp(s.page, 1, 3) - 1 + pageStep + 3) % 3 + 1;
    PaintHeader(k);
    if (k.db.data.IsOpen()) PaintList(k, k.db.listTop, true, true);
}

}  // namespace

void CursorUp(Kav& k) {
    NoteListCursor(k);
    if (!LogActive(k)) return;
    CatchTuneReply(k);
    ScreenState& sc = k.screen;
    int row = k.console.savedRow;
    if (row > 1) {
        MoveCursorLine(k, row - 1);
        return;
    }
    if (sc.shownCount == 0) return;
    int p = sc.linePos[1];
    LogEntry e;
    if (!StepVisible(k, p, -1, &e)) return;
    for (int i = kListLines; i > 1; --i) {
        sc.lineCache[static_cast<size_t>(i)] = sc.lineCache[static_cast<size_t>(i - 1)];
        sc.linePos[static_cast<size_t>(i)] = sc.linePos[static_cast<size_t>(i - 1)];
    }
    sc.lineCache[1] = e;
    sc.linePos[1] = p;
    k.db.listTop = p;
    sc.shownCount = std::min(sc.shownCount + 1, kListLines);
    sc.useCache = true;
    PaintList(k, p, true, true);
}

void CursorDown(Kav& k) {
    NoteListCursor(k);
    if (!LogActive(k)) return;
    CatchTuneReply(k);
    ScreenState& sc = k.screen;
    int row = k.console.savedRow;
    if (row < kListLines) {
        if (row < sc.shownCount) MoveCursorLine(k, row + 1);
        return;
    }
    if (sc.shownCount < kListLines) {
        if (sc.shownCount > 0) MoveCursorLine(k, sc.shownCount);
        return;
    }
    const int live = ActiveLiveCount(k);
    int top = k.db.listTop;
    StepVisible(k, top, +1);
    if (!k.db.data.IsOpen() || top + kListLines - 1 > live) return;   // top stays
    int p = sc.linePos[kListLines];
    LogEntry e;
    if (!StepVisible(k, p, +1, &e) || p > live) return;
    for (int i = 1; i < kListLines; ++i) {
        sc.lineCache[static_cast<size_t>(i)] = sc.lineCache[static_cast<size_t>(i + 1)];
        sc.linePos[static_cast<size_t>(i)] = sc.linePos[static_cast<size_t>(i + 1)];
    }
    sc.lineCache[kListLines] = e;
    sc.linePos[kListLines] = p;
    k.db.listTop = sc.linePos[1];
    sc.useCache = true;
    PaintList(k, k.db.listTop, true, true);
}

void PageUp(Kav& k) {
    NoteListCursor(k);
    PagesUp(k, kListLines);
}

void TenPagesUp(Kav& k) {
    NoteListCursor(k);
    PagesUp(k, 10 * kListLines);
}

void PageDown(Kav& k) {
    NoteListCursor(k);
    PagesDown(k, 1);
}

void TenPagesDown(Kav& k) {
    NoteListCursor(k);
    PagesDown(k, 10);
}

void FirstEntry(Kav& k) {
    NoteListCursor(k);
    StepVisible(k, k.db.listTop, -kMaxRecords);
    PutCursor(k, 1, 1);
    PaintList(k, k.db.listTop, true, true);
}

void LastEntry(Kav& k) {
    NoteListCursor(k);
    if (!LogActive(k)) return;
    k.db.listTop = k.db.activeCount;
    PutCursor(k, 1, 1);
    PagesDown(k, 1);
}

void CursorRight(Kav& k) {
    NoteListCursor(k);
    int col = k.console.savedCol + 1;
    if (col > kScreenCols) StepPage(k, 1, +1);
    else StepPage(k, col, 0);
}

void CursorLeft(Kav& k) {
    NoteListCursor(k);
    int col = k.console.savedCol - 1;
    if (col < 1) StepPage(k, kScreenCols, -1);
    else StepPage(k, col, 0);
}

void NextColumn(Kav& k) {
    NoteListCursor(k);
    GoToStop(k, NextColumnStop(k, CurrentLayout(k), k.console.savedCol));
}

void PreviousColumn(Kav& k) {
    NoteListCursor(k);
    GoToStop(k, PreviousColumnStop(k, CurrentLayout(k), k.console.savedCol));
}

void NextPage(Kav& k) {
    NoteListCursor(k);
    const Settings& s = k.db.settings;
    int layout = CurrentLayout(k) + 1;
    // The statistics layouts 4 and 5 exist in the marked view of an NRD-535 that measures.
    int highest = 3;
    if (s.markedView && HasSMeter(k) && k.db.cat.measureStatistics != 0) highest = 5;
    if (layout > highest) layout = 1;
    ChangeLayout(k, layout);
}

void PreviousPage(Kav& k) {
    NoteListCursor(k);
    const Settings& s = k.db.settings;
    int layout = CurrentLayout(k) - 1;
    if (layout < 1) layout = s.markedView && k.db.cat.measureStatistics != 0 ? 5 : 3;
    ChangeLayout(k, layout);
}

void ToggleMarkedView(Kav& k) {
    NoteListCursor(k);
    Settings& s = k.db.settings;
    CursorEntry c = EntryUnderCursor(k, false);
    // With nothing under the cursor (an empty marked view) the top entry stands for it,
    // so that switching back returns to where the list was.
    int position = c.found ? c.position : k.db.listTop;
    s.markedView = !s.markedView;
    if (s.markedView && s.markedPage > 3) s.markedPage = 1;
    int top = position + 1;
    if (!StepVisible(k, top, -1)) top = position;
    k.db.listTop = std::max(1, top);
    PaintHeader(k);
    PutCursor(k, k.console.savedCol, 1);
    PaintList(k, k.db.listTop, true, true);
}

void ExchangeFilters(Kav& k) {
    NoteListCursor(k);
    Settings& s = k.db.settings;
    CursorEntry c = EntryUnderCursor(k, false);
    std::swap(s.displayFilter, s.alternateFilter);
    if (c.found) k.db.listTop = c.position;
    PutCursor(k, k.console.savedCol, 1);
    PaintList(k, k.db.listTop, true, true);
}

}  // namespace kav
