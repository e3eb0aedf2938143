/*
 * Loads the records in one read and decodes them on request; done_ bounds what Get takes from the
 * buffer.
 */
#include "commands/entry_block.h"

#include "kav.h"
#include "logdb/logdb.h"

namespace kav {

EntryBlock::EntryBlock(Kav& k, int n) : k_(k) {
    if (n <= 0 || !k.db.data.IsOpen()) return;
    bytes_.resize(static_cast<size_t>(n) * kEntrySize);
    // A failed seek leaves done_ at 0, so Get bypasses the buffer.
    if (k.host.files.Seek(k.db.data, 0) == 0) k.host.files.Read(k.db.data, bytes_.data(), n, &done_);
}

LogEntry EntryBlock::Get(int recordNumber) {
    if (recordNumber >= 1 && recordNumber <= done_)
        return EntryFromBytes(bytes_.data() + static_cast<size_t>(recordNumber - 1) * kEntrySize);
    if (reported_) return LogEntry{};
    // A number below 1 also uses up this single direct read.
    reported_ = true;
    return ReadLogEntry(k_, recordNumber);
}

}  // namespace kav
