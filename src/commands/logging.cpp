// L: the receiver's setting as a new entry, and W: the carried entry.
#include <cmath>

#include "commands/common.h"
#include "commands/logging.h"
#include "commands/marks.h"
#include "kav.h"
#include "logdb/change.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "screen/screen.h"

namespace kav {

namespace {

constexpr size_t kStationIdWidth = 19;
constexpr int kStationIdColumn = 32;   // in layout 1

void AddLive(Kav& k) {
    int log = k.db.cat.activeLog;
    SetLiveCount(k, log, LiveCount(k, log) + 1);
}

// The new entry is shown in the layout that has the station ID column.
void ShowLayoutOne(Kav& k) {
    if (CurrentLayout(k) != 1) ChangeLayout(k, 1);
}

// Stores entry e as record r at position p: its orderings, the record, the index.
void StoreNewEntry(Kav& k, const LogEntry& e, const NewPlace& at) {
    UpdateEntryOrderings(k, e, at.position);
    SetIdTag(k, at.record, false);
    WriteLogEntry(k, e, at.record);
    SaveLogIndex(k, k.db.cat.activeLog);
    AddLive(k);
}

}  // namespace

int LogNewEntry(Kav& k, bool openEditor) {
    if (!LogActive(k)) return 0;
    RememberCursor(k);
    PollStatus(k);
    PaintReceiverStatus(k, true);
    RemoteOff(k, 0);
    if (!LogHasRoom(k)) {
        RefuseFullLog(k);
        return 0;
    }
    CursorEntry c = EntryUnderCursor(k, false);
    LogEntry e = NewEntryFromReceiver(k);
    if (k.link.kiwaMode && k.link.traits->kiwaUnit) {
        // The receiver stands 2 kHz beside the station: the entry gets the station's
        // channel on the 5 kHz raster, in the sideband the KIWA unit gives.
        e.frequency = std::floor(k.rx.frequency / 5.0 + 0.5) * 5.0;
        e.mode = 2;
        e.bw = 1;
    }
    WritePbsBwc(k, e);
    if (e.stationId.size() < kStationIdWidth) e.stationId.resize(kStationIdWidth, ' ');
    NewPlace at;
    {
        // The count in the catalogue, the record and the index change together.
        FileChange change(k, ChangeKind::Index);
        at = PlaceNewRecord(k, c.position);
        if (at.record == 0) return 0;
        StoreNewEntry(k, e, at);
    }
    ShowLayoutOne(k);
    if (k.db.cat.logConfirmTags) SetIdTag(k, at.record, true);
    k.console.savedCol = kStationIdColumn;
    RepaintList(k);
    if (openEditor) EditEntry(k);
    return at.record;
}

void LogCommand(Kav& k) { LogNewEntry(k, true); }

void WriteCarriedEntry(Kav& k) {
    if (!LogActive(k) || k.db.cat.inactiveLog == 0 || k.db.carry.frequency == 0) return;
    RememberCursor(k);
    if (!LogHasRoom(k)) {
        RefuseFullLog(k);
        return;
    }
    CursorEntry c = EntryUnderCursor(k, false);
    {
        FileChange change(k, ChangeKind::Index);
        NewPlace at = PlaceNewRecord(k, c.position);
        if (at.record == 0) return;
        StoreNewEntry(k, k.db.carry, at);
    }
    ShowLayoutOne(k);
    RepaintList(k);
}

}  // namespace kav
