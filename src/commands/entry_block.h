// Reading many records of the active log at once: the sort and the mark-all search go
// through every record, and one block read of the data file is far cheaper than a seek
// and a read for each.
#pragma once
#include <cstdint>
#include <vector>

#include "logdb/records.h"

namespace kav {

struct Kav;

class EntryBlock {
public:
    // Reads records 1..n of the active log's data file. Records the file does not hold
    // are read one by one later, so that the first failure is reported as a single read
    // would report it; the ones after it come back empty.
    EntryBlock(Kav& k, int n);
    LogEntry Get(int recordNumber);

private:
    Kav& k_;
    std::vector<uint8_t> bytes_;
    long done_ = 0;
    bool reported_ = false;
};

}  // namespace kav
