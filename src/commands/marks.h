// Marks, deletion, undeletion, confirmation and ID tags of the entries of the active log.
//
// The index keeps the live entries at positions 1..L and the deleted records behind
// them, the most recently deleted last, so that undelete brings entries back last
// deleted first. Marks and ID tags belong to record numbers and survive every move.
#pragma once

namespace kav {

struct Kav;

// ---- Index operations (no screen) --------------------------------------------------
// Whether a log is active and loaded: the commands do nothing otherwise.
bool LogActive(Kav& k);

// Deletes the live record at list position p: it goes to the last position, the ones
// behind it move up one, the live count drops by one. False (nothing changed) when no
// live record stands at p. The index is not written.
bool DeleteAtPosition(Kav& k, int p);
// Deletes every marked live record, walking from the last position down; returns how
// many. The index is not written.
int DeleteMarkedRecords(Kav& k);
// Brings the most recently deleted record back at position p (the entry there moves
// down one); false when no record is deleted. The index is not written.
bool UndeleteAt(Kav& k, int p);

// Confirming at time now (hhmm) an entry scheduled start..end: which end of the
// schedule moves to now. Outside the schedule the nearer end moves, when it is nearer
// than 12 hours on the hhmm scale; on a tie neither does.
struct ConfirmedTimes {
    bool newStart = false;
    bool newEnd = false;
};
ConfirmedTimes ConfirmTimes(int now, int start, int end);

void ClearAllIdTags(Kav& k);     // positions 1..n, deleted records included
void MarkTaggedRecords(Kav& k);  // marks every record whose ID tag is set

// ---- Commands of the main loop ----------------------------------------------------
void MarkLine(Kav& k);           // Enter
void UnmarkLine(Kav& k);         // Ctrl-L
// The first press opens a range at the entry under the cursor, the second marks (or
// unmarks) everything between the two, both ends included, and closes it.
void MarkRange(Kav& k);          // M
void UnmarkRange(Kav& k);        // Ctrl-R
void UnmarkAll(Kav& k);          // U
void DeleteEntry(Kav& k);        // D
void DeleteMarked(Kav& k);       // Ctrl-D
void UndeleteEntry(Kav& k);      // N
void ConfirmEntry(Kav& k);       // C
void ToggleIdTag(Kav& k);        // Alt-I, Ctrl-W, Ctrl-P, Alt-Q
void ClearIdTags(Kav& k);        // Alt-K, %
void MarkTagged(Kav& k);         // Ctrl-C

}  // namespace kav
