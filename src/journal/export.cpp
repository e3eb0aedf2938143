// The journal's E command: the entries the list shows, in its order and through its
// display filters, written to a text file as ASCII log lines.
#include <limits>

#include "console/console.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "screen/screen.h"

namespace kav {

using namespace journal;

namespace {

// The export file may be replaced: it is not there, or it is a regular file and the
// listener agrees. Anything else that stands under the name is reported.
bool ConfirmTarget(Kav& k, const std::string& name) {
    Files& files = k.host.files;
    RecordFile probe;
    int code = files.OpenListenerFile(probe, name, std::numeric_limits<long>::max());
    if (code == 2 || code == 3) return true;   // a missing folder is reported by the write
    if (code != 0) {
        ReportFileError(k, code, false);
        return false;
    }
    files.Close(probe);
    return TellRow1(k, "File exists. Overwrite? (y/N)") == 'Y';
}

}  // namespace

void ExportLog(Kav& k) {
    TextScreen& s = k.host.screen;
    Files& files = k.host.files;
    NormalColours(k);
    s.ClrScr();
    s.GotoXY(1, 1);
    s.Write("Enter filename for Export file:");
    std::string typed;
    EditRow1Field(k, 34, 12, typed);
    if (typed[0] == ' ') return;

    // Without an active log there is nothing to read, and no data file to create: the
    // export file is made and stays empty.
    int active = k.db.cat.activeLog;
    if (active && OpenLogData(k, active) != 0) {
        CloseLogData(k);
        return;
    }
    std::string name = ImportExportNames(typed).front();
    if (!ConfirmTarget(k, name)) {
        CloseLogData(k);
        return;
    }

    s.ClrScr();
    std::string text;
    int bound = ActiveLiveCount(k);
    int position = 0, dots = 0;
    while (position < bound) {
        ProgressDot(k, ++dots);
        LogEntry e;
        if (StepVisible(k, position, 1, &e)) WriteAsciiLine(e, text);
    }
    // Written beside the old file and renamed over it at the end: a full disk or a
    // crash leaves the previous file (or none), never a cut one.
    RetryFileOp(k, [&] { return files.Replace(name, text.data(), text.size()); });
    CloseLogData(k);
    s.ClrScr();
}

}  // namespace kav
