// Alt-U: a range of the memory channels of an NRD-535 read back into the log.
#include <optional>
#include <string>

#include "commands/channels.h"
#include "commands/common.h"
#include "commands/logging.h"
#include "commands/marks.h"
#include "console/console.h"
#include "kav.h"
#include "logdb/logdb.h"
#include "receiver/receiver.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr int kChannels = 200;         // 0..199
constexpr size_t kNumberLineWidth = 6;


// A line typed after the prompt, with echo, ended by Enter; none after Esc.
std::optional<std::string> ReadTypedLine(Kav& k) {
    TextScreen& s = k.host.screen;
    std::string text;
    for (;;) {
        uint8_t c = ReadKeyCode(k.host, key::Esc);
        if (c == key::Enter) return text;
        if (c == key::Esc) return std::nullopt;
        if (c == key::BackSpace) {
            if (!text.empty()) {
                text.pop_back();
                s.GotoXY(s.WhereX() - 1, s.WhereY());
                s.Write(' ');
                s.GotoXY(s.WhereX() - 1, s.WhereY());
            }
        } else if (c >= 32 && c < 127 && text.size() < kNumberLineWidth) {
            text += static_cast<char>(c);
            s.Write(static_cast<char>(c));
        }
    }
}

std::optional<int> AskChannel(Kav& k, std::string_view prompt) {
    ShowPrompt(k, prompt);
    std::optional<std::string> line = ReadTypedLine(k);
    if (!line) return std::nullopt;
    return ParseChannelNumber(*line);
}

// Where record r stands in the list now (0 when it is not there).
int PositionOf(Kav& k, int r) {
    for (int p = 1; p <= k.db.activeCount; ++p)
        if (RecordAt(k, p) == r) return p;
    return 0;
}

}  // namespace

void UploadChannels(Kav& k) {
    if (ChannelsMissing(k, true) || k.link.currentPort == 0 || !LogActive(k)) return;
    RememberCursor(k);
    std::optional<int> start = AskChannel(k, "Enter starting channel number:");
    if (!start) {
        BackToList(k);
        return;
    }
    std::optional<int> end = AskChannel(k, "Enter ending channel number:");
    if (!end || *end < *start || *start < 0 || *end >= kChannels) {
        BackToList(k);
        return;
    }
    if (!LogHasRoom(k)) {
        RefuseFullLog(k);
        return;
    }
    const ReceiverState saved = k.rx;
    const bool tracking = k.db.settings.autoTracking;
    k.db.settings.autoTracking = false;

    RepaintList(k);
    int placeholder = 0;
    if (k.screen.shownCount == 0) {
        // An empty list has no line for the uploaded entries to go above: a stand-in
        // entry holds the place and is deleted again at the end.
        placeholder = LogNewEntry(k, false);
        if (placeholder != 0) ++k.db.listTop;
    }
    DropWaitingReports(k);
    bool full = false;
    KeyEndsWaits keyStops(k);
    for (int c = *start; c <= *end && !LinkFailed(k); ++c) {
        // A key, or a receiver that has stopped answering, ends the upload with what
        // has come in so far.
        if (k.host.KeyWaiting()) {
            ReadKeyCode(k.host);
            break;
        }
        if (ReceiverSilent(k)) break;
        if (!ReadChannel(k, c)) continue;
        if (!LogHasRoom(k)) {
            full = true;
            break;
        }
        LogNewEntry(k, false);
        ++k.db.listTop;
    }
    if (placeholder != 0) {
        DeleteAtPosition(k, PositionOf(k, placeholder));
        SaveLogIndex(k, k.db.cat.activeLog);
    }
    // The top has moved with every entry that came in: the screen is painted anew so
    // that the line under the cursor is the entry the next command works on.
    RepaintList(k);
    RemoteOn(k);
    k.rx = saved;
    ProgramChannel(k, 199, saved.attenuator, saved.bandwidth, saved.mode, saved.frequency, saved.agc);
    RemoteOff(k, RadioDelay(k));
    BackToList(k);
    k.host.Delay(200);
    // The status row showed the channels as they came in; now it shows the setting the
    // receiver is back on, as it reports it.
    RefreshReadout(k);
    k.db.settings.autoTracking = tracking;
    ShowReceiverSilence(k);
    if (full) RefuseFullLog(k);
}

}  // namespace kav
