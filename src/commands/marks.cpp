// The marking, deleting, undeleting and tagging commands of the main loop.
#include "commands/marks.h"

#include <algorithm>

#include "commands/common.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/change.h"
#include "logdb/logdb.h"
#include "screen/screen.h"

namespace kav {

namespace {

constexpr int kOnlyActiveDisplayed = 2;

void SetLineMark(Kav& k, bool mark) {
    RememberCursor(k);
    CursorEntry c = EntryUnderCursor(k, false);
    // On a row without an entry there is nothing to mark: the position found there
    // belongs to another line.
    if (c.found) SetMarked(k, RecordAt(k, c.position), mark);
    RepaintList(k);
}

void RangeCommand(Kav& k, RangeMemory& range, bool mark) {
    if (!LogActive(k)) return;
    RememberCursor(k);
    CursorEntry c = EntryUnderCursor(k, false);
    if (!c.found) return;
    const int p = c.position;
    range.low = std::min(range.low, p);
    range.high = std::max(range.high, p);
    range.pending = !range.pending;
    if (k.db.settings.displayFilter == kOnlyActiveDisplayed) {
        // Only what is shown is marked: the entries the filter hides stay as they are.
        int pos = range.low - 1;
        while (StepVisible(k, pos, 1)) {
            SetMarked(k, RecordAt(k, pos), mark);
            if (pos >= range.high) break;
        }
    } else {
        for (int pos = range.low; pos <= range.high; ++pos) SetMarked(k, RecordAt(k, pos), mark);
    }
    if (!range.pending) range = RangeMemory{};
    RepaintList(k);
}

// After entries left the list the cursor may stand below the last line: it goes up to
// the last line shown.
void KeepCursorOnAnEntry(Kav& k) {
    int shown = k.screen.shownCount;
    if (shown > 0 && k.console.savedRow > shown) {
        k.console.savedRow = shown;
        RepaintList(k);
    }
}

}  // namespace

void MarkLine(Kav& k) {
    if (LogActive(k)) SetLineMark(k, true);
}

void UnmarkLine(Kav& k) {
    if (LogActive(k)) SetLineMark(k, false);
}

void MarkRange(Kav& k) { RangeCommand(k, k.db.markRange, true); }

void UnmarkRange(Kav& k) { RangeCommand(k, k.db.unmarkRange, false); }

void UnmarkAll(Kav& k) {
    if (!LogActive(k)) return;
    RememberCursor(k);
    ClearMarks(k);
    RepaintList(k);
}

void DeleteEntry(Kav& k) {
    if (!LogActive(k)) return;
    RememberCursor(k);
    if (!AskToContinue(k, "Delete:  Type \"y\" to continue")) return;
    CursorEntry c = EntryUnderCursor(k, false);
    if (!c.found || !DeleteAtPosition(k, c.position)) return;
    SaveLogIndex(k, k.db.cat.activeLog);
    RepaintList(k);
    KeepCursorOnAnEntry(k);
}

void DeleteMarked(Kav& k) {
    if (!LogActive(k)) return;
    RememberCursor(k);
    if (!AskToContinue(k, "Delete ALL MARKED entries:  Type \"y\" to continue")) return;
    FileChange change(k, ChangeKind::DeleteMarked);
    DeleteMarkedRecords(k);
    SaveLogIndex(k, k.db.cat.activeLog);
    RepaintList(k);
    KeepCursorOnAnEntry(k);
}

void UndeleteEntry(Kav& k) {
    if (!LogActive(k)) return;
    RememberCursor(k);
    if (!AskToContinue(k, "uNdelete:  Type \"y\" to continue")) return;
    CursorEntry c = EntryUnderCursor(k, false);
    if (!UndeleteAt(k, std::max(1, c.position))) return;
    SaveLogIndex(k, k.db.cat.activeLog);
    RepaintList(k);
}

void ToggleIdTag(Kav& k) {
    RememberCursor(k);
    CursorEntry c = EntryUnderCursor(k, false);
    if (c.found) {
        int r = RecordAt(k, c.position);
        SetIdTag(k, r, !IdTag(k, r));
    }
    RepaintList(k);
}

void ClearIdTags(Kav& k) {
    RememberCursor(k);
    if (AskToContinue(k, "Clear *ALL* ID tags:  Type \"y\" to continue")) ClearAllIdTags(k);
    RepaintList(k);
}

void MarkTagged(Kav& k) {
    RememberCursor(k);
    MarkTaggedRecords(k);
    RepaintList(k);
}

}  // namespace kav
