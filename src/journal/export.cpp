// The journal's E command: the entries the list shows, in its order and through its
// display filters, written to a text file as ASCII log lines.
#include "console/console.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "screen/screen.h"

namespace kav {

using namespace journal;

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
    RecordFile out;
    std::string name = ImportExportNames(typed).front();
    if (RetryFileOp(k, [&] { return files.Create(out, name, 1); }) != 0) {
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
    int code = files.Seek(out, 0);
    if (code == 0 && !text.empty()) code = files.Write(out, text.data(), static_cast<long>(text.size()));
    int closed = files.Close(out);
    if (code == 0) code = closed;
    if (code != 0) ReportFileError(k, code, false);
    CloseLogData(k);
    s.ClrScr();
}

}  // namespace kav
