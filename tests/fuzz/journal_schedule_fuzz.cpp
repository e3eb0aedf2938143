// libFuzzer target: any bytes as a schedule database of either layout (the first input
// byte chooses the layout and the all-caps default), read record by record as the import
// reads SWSKED.DBF and SW_UPD.DBF. Nothing may crash, read outside the data or hang, and
// every record must fit the log entry.
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKAV_FUZZ=ON -DKAV_TESTS=OFF
//   cmake --build build-fuzz --target journal_schedule_fuzz
//   build-fuzz/journal_schedule_fuzz -max_total_time=60 -max_len=20000
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "journal/schedule_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const kav::ScheduleFormat format = data[0] & 1 ? kav::ScheduleFormat::New : kav::ScheduleFormat::Old;
    kav::ScheduleDefaults d;
    d.allCaps = (data[0] & 2) != 0;
    // The header is not read, so a short one is placed in front of the fuzzer's bytes
    // often enough for the records to be reached.
    std::vector<uint8_t> file;
    if (data[0] & 4) file.resize(static_cast<size_t>(kav::LayoutOf(format).skipBytes), 0);
    file.insert(file.end(), data + 1, data + size);
    const size_t bytes = file.size();

    kav::DbfInput in(std::move(file));
    in.Skip(kav::LayoutOf(format).skipBytes);
    size_t records = 0;
    kav::ReadScheduleRecords(in, format, d, [&](const kav::ScheduleRecord& r) {
        ++records;
        if (r.entry.location.size() != 27 || r.entry.stationId.size() > 19 || r.entry.date.size() > 6 ||
            r.entry.start.size() > 4 || r.entry.end.size() > 4)
            std::abort();
        for (int i = 1; i <= kav::kFrequencySlots; ++i) {
            if (r.text.slot[static_cast<size_t>(i)].size() != 69) std::abort();
            if (r.frequency[static_cast<size_t>(i)] < 0 || r.frequency[static_cast<size_t>(i)] > 1e9) std::abort();
        }
        return true;
    });
    // Every record takes at least its first field.
    if (records > bytes / 20 + 1) std::abort();

    kav::SlotText t;
    kav::ParseTargetText(t, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    for (const std::string& s : t.slot)
        if (s.size() > 69) std::abort();
    return 0;
}
