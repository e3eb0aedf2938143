// libFuzzer target: any bytes as an EiBi schedule, read as the import reads the file, and
// each transmission made into its log entry. Nothing may crash or hang, and every entry
// must fit the log record and never begin as the tuning's BWC/PBS prefix.
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKAV_FUZZ=ON -DKAV_TESTS=OFF
//   cmake --build build-fuzz --target journal_eibi_fuzz
//   build-fuzz/journal_eibi_fuzz -max_total_time=60 -max_len=20000
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "journal/eibi_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kav::EibiSchedule s = kav::ReadEibiSchedule(bytes);
    for (const kav::EibiTransmission& t : s.transmissions) {
        kav::LogEntry e = kav::EibiEntry(t, "261224");
        if (e.start.size() != 4 || e.end.size() != 4 || e.stationId.size() > 19 || e.location.size() > 27 ||
            e.comment.size() > 69 || e.comment.compare(0, 4, "B/P=") == 0 || !(t.khz > 0 && t.khz < 100000))
            std::abort();
    }
    return 0;
}
