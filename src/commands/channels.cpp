// V: the marked entries into consecutive memory channels.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "commands/channels.h"
#include "commands/common.h"
#include "commands/marks.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "screen/screen.h"

namespace kav {

namespace {

constexpr int kChannels = 200;         // 0..199
constexpr int kClearAllChannels = 999;

bool ClearsAll(const Kav& k) { return k.link.traits->clearChannels; }

// The receiver's setting before a command, as an entry that tunes the receiver back to
// it: the BWC and PBS in force then ride along in the comment's prefix, so the retune
// restores them rather than the nominal values.
LogEntry SavedSetting(Kav& k, const ReceiverState& saved) {
    k.rx = saved;
    LogEntry e = CaptureSetting(k);
    char prefix[32];
    int pbs = saved.pbs;
    std::snprintf(prefix, sizeof prefix, "B/P=%04d/%c%04d ", std::clamp<int>(saved.bwc, 0, 9999),
                  pbs < 0 ? '-' : '+', std::min(std::abs(pbs), 9999));
    e.comment = prefix;
    return e;
}

}  // namespace

std::optional<int> ParseChannelNumber(std::string_view text) {
    size_t i = 0, e = text.size();
    while (i < e && text[i] == ' ') ++i;
    while (e > i && text[e - 1] == ' ') --e;
    bool negative = false;
    if (i < e && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == e) return std::nullopt;
    long v = 0;
    for (; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
        if (v > 32767) return std::nullopt;
    }
    return static_cast<int>(negative ? -v : v);
}

bool ChannelsMissing(Kav& k, bool read) {
    const ReceiverTraits& t = *k.link.traits;
    if (read ? t.channelRead : t.channelWrite) return false;
    if (t.saysNoChannels) {
        ShowPrompt(k, "Memory channels not supported by this radio");
        ListWindow(k);
    }
    return true;
}

void WriteMarkedToChannels(Kav& k) {
    if (ChannelsMissing(k, false)) return;
    TextScreen& s = k.host.screen;
    RememberCursor(k);
    ShowPrompt(k, "Move: write marked lines to Radio Channels <ESCAPE to exit>");
    ListWindow(k);
    s.ClrScr();
    const ReceiverState saved = k.rx;
    InfoOff(k);
    NumberAnswer answer =
        AskNumber(k, 2, 6, ClearsAll(k) ? "starting channel (999 clears all)" : "starting channel");
    int j = answer.empty ? k.cmd.nextChannel : answer.value;
    if (answer.accepted && j >= 0 && j < kChannels) {
        RemoteOn(k);
        ShowPrompt(k, "Performing move...");
        ListWindow(k);
        s.ClrScr();
        ProgressDots dot(k);
        const int n = LogActive(k) ? k.db.activeCount : 0;
        for (int p = 1; p <= n && j < kChannels && !LinkFailed(k); ++p) {
            // A key ends the move between two channels; the channels written stay.
            if (k.host.KeyWaiting()) {
                ReadKeyCode(k.host);
                break;
            }
            int r = RecordAt(k, p);
            // A deleted entry that is still marked stays out, as it does from a write to
            // another log.
            if (!IsMarked(k, r) || IsDeleted(k, r)) continue;
            dot();
            LogEntry e = ReadLogEntry(k, r);
            ProgramChannel(k, j, e.attn, e.bw, e.mode, e.frequency, e.agc);
            ++j;
        }
    } else if (answer.accepted && j == kClearAllChannels && ClearsAll(k)) {
        RemoteOn(k);
        ShowPrompt(k, "Clearing channels...");
        ListWindow(k);
        s.ClrScr();
        ClearChannels(k);
    }
    RemoteOff(k, 0);
    // Back to the list cursor first: the retune repaints the readout, which notes the
    // cursor of the list window as the list's.
    ListWindow(k);
    TuneToEntry(k, SavedSetting(k, saved));
    InfoOn(k);
    // Esc leaves the memory alone: nothing was chosen.
    if (answer.accepted) k.cmd.nextChannel = j;
    BackToList(k);
    RepaintList(k);
    // The status row showed each channel as it was written: now it shows the setting
    // the receiver is back on.
    RefreshReadout(k);
}

}  // namespace kav
