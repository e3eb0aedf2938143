// C: the entry under the cursor was just heard: today's date, the schedule stretched to
// now, and the receiver's setting.
#include "commands/common.h"
#include "commands/marks.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "screen/screen.h"

namespace kav {

void ConfirmEntry(Kav& k) {
    if (!LogActive(k)) return;
    RememberCursor(k);
    PollStatus(k);
    PaintReceiverStatus(k, true);
    CursorEntry c = EntryUnderCursor(k, true);
    if (c.found) {
        LogEntry now = NewEntryFromReceiver(k);
        if (AskToContinue(k, "Confirm:  Type \"y\" to continue")) {
            LogEntry& e = c.entry;
            const int r = RecordAt(k, c.position);
            e.date = now.date;
            EntryTimeValues t = EntryTimes(e);
            ConfirmedTimes moved = ConfirmTimes(EntryTimes(now).start, t.start, t.end);
            if (moved.newStart) e.start = now.start;
            if (moved.newEnd) e.end = now.start;
            // With KIWA reception the receiver is tuned off the station; its setting says
            // nothing about the entry.
            bool kiwa525 = k.link.kiwaMode && k.link.traits->kiwaUnit;
            if (k.link.currentPort != 0 && !kiwa525) {
                e.frequency = k.rx.frequency;
                e.mode = k.rx.mode;
                e.bw = k.rx.bandwidth;
                e.agc = k.rx.agc;
                e.attn = k.rx.attenuator;
            }
            WritePbsBwc(k, e);
            UpdateEntryOrderings(k, e, c.position);
            WriteLogEntry(k, e, r);
            if (k.db.cat.logConfirmTags) SetIdTag(k, r, true);
        }
    }
    RepaintList(k);
}

}  // namespace kav
