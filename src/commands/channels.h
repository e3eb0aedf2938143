// The receiver's memory channels: writing the marked entries into consecutive channels
// (V) and reading a range of channels of an NRD-535 back into the log (Alt-U).
#pragma once
#include <optional>
#include <string_view>

namespace kav {

struct Kav;

void WriteMarkedToChannels(Kav& k);   // V
void UploadChannels(Kav& k);          // Alt-U, Ctrl-V
// True when the receiver cannot write (or read) its channels; a rig says so.
bool ChannelsMissing(Kav& k, bool read);

// A whole decimal number as typed on a line (blanks around it allowed); none otherwise.
std::optional<int> ParseChannelNumber(std::string_view text);

}  // namespace kav
