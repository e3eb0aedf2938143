// Scan statistics: the hit S(can notes when it holds on a station, the measurement
// switch that keeps STATnn.DAT open, and the statistics menu of the settings screen.
#include <algorithm>
#include <optional>
#include <string>

#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "scan/scan.h"
#include "shell/config.h"

namespace kav {

namespace {

bool Measuring(const Kav& k) { return k.db.cat.measureStatistics != 0; }

int ActiveLog(const Kav& k) {
    const int log = k.db.cat.activeLog;
    return log >= 1 && log <= kMaxLogs ? log : 0;
}

int TwoDigits(const std::string& text, size_t at) {
    if (text.size() < at + 2) return 0;
    return ParseWhole(text.substr(at, 2)).value_or(0);
}

// The GMT time of day of the program's clock, in minutes since midnight.
int ClockMinutes(Kav& k) {
    GmtClock(k, false);
    return 60 * TwoDigits(k.shell.time, 0) + TwoDigits(k.shell.time, 2);
}

void EnsureScanHeader(Kav& k) {
    if (!k.db.scan.present && ActiveLog(k)) LoadScanHeader(k, ActiveLog(k));
}

// Asks for a number on the prompt line; none on Esc.
std::optional<std::string> AskField(Kav& k, std::string_view prompt, int column, int width,
                                    std::string text) {
    ShowPrompt(k, prompt);
    if (!EditField(k, column, 0, width, true, text)) return std::nullopt;
    return text;
}

void AskSampleInterval(Kav& k) {
    auto text = AskField(k, "Enter sample interval in minutes:", 36, 4,
                         std::to_string(k.db.scan.sampleInterval));
    if (!text) return;
    const int v = ParseWhole(*text).value_or(0);
    k.db.scan.sampleInterval = static_cast<int16_t>(v >= 1 ? std::min(v, 32767) : 1);
    SaveScanHeader(k, ActiveLog(k));
}

void AskTimeStart(Kav& k) {
    auto text = AskField(k, "Enter scan history time start (HH):", 39, 2,
                         std::to_string(HistoryStartShown(k.db.scan)));
    if (!text) return;
    // A field that holds no hour leaves the time base as it was.
    auto hour = ParseWhole(*text);
    if (!hour) return;
    k.db.scan.slotOffset = static_cast<int16_t>(SlotOffsetForHour(k.db.scan, *hour));
    // The header goes to SCANnn.DAT with the log's position, as the start hour does.
}

}  // namespace

void RecordScanHit(Kav& k, int recordNumber, ScanStatistics stats) {
    if (!Measuring(k) || recordNumber < 1 || recordNumber > kMaxRecords) return;
    EnsureScanHeader(k);
    ApplyScanHit(stats, k.db.scan, ClockMinutes(k));
    WriteStatistics(k, stats, recordNumber);
}

void SetMeasureStatistics(Kav& k, bool on) {
    k.db.cat.measureStatistics = on ? 1 : 0;
    if (on) {
        if (ActiveLog(k) && k.db.loaded && !k.db.stats.IsOpen()) OpenStatistics(k, ActiveLog(k));
        return;
    }
    if (k.db.stats.IsOpen()) k.host.files.Close(k.db.stats);
    // Layouts 4 and 5 show the statistics; without them the marked view goes back to 1.
    if (k.db.settings.markedPage > 3) k.db.settings.markedPage = 1;
}

void ClearScanStatistics(Kav& k) {
    TextScreen& s = k.host.screen;
    s.FullWindow();
    s.ClrScr();
    s.Write("Clear scan statistics for log");
    const int log = ActiveLog(k);
    const bool wasMeasuring = Measuring(k) && k.db.stats.IsOpen();
    if (log && !wasMeasuring) OpenStatistics(k, log);
    if (log && k.db.stats.IsOpen()) {
        EnsureScanHeader(k);
        k.db.scan.historyStartHour = static_cast<int16_t>(ClockMinutes(k) / 60);
        k.db.scan.maxHitCount = 0;
        k.db.scan.slotOffset = 0;
        SaveScanHeader(k, log);
        const int n = std::clamp(RecordCount(k, log), 0, kMaxRecords);
        const auto zero = StatisticsToBytes(ScanStatistics{});
        int code = n > 0 ? k.host.files.Seek(k.db.stats, 0) : 0;
        for (int r = 1; r <= n && code == 0; ++r) {
            code = k.host.files.Write(k.db.stats, zero.data(), 1);
            s.Write('.');
        }
        // One report for a failed clear, not one for every record left.
        if (code != 0) ReportFileError(k, code, false);
    }
    if (!wasMeasuring && k.db.stats.IsOpen()) k.host.files.Close(k.db.stats);
    s.ClrScr();
}

void ScanStatisticsMenu(Kav& k) {
    for (;;) {
        ShowPrompt(k, "Scan statistics: C(lear stats, S(ample interval, T(ime start, Q(uit");
        const uint8_t c = UpperKey(ReadKeyCode(k.host, 'Q'));
        if (c == 'Q') return;
        if (!ActiveLog(k)) continue;   // every choice works on the active log's files
        EnsureScanHeader(k);
        switch (c) {
            case 'C': ClearScanStatistics(k); break;
            case 'S': AskSampleInterval(k); break;
            case 'T': AskTimeStart(k); break;
            default: break;
        }
    }
}

}  // namespace kav
