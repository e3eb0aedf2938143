// Small whole-file tables: read at once, written by replacing the file, so that a crash
// or a full disk in the middle of a save leaves the previous table intact.
#include "console/console.h"
#include "kav.h"
#include "logdb/bytes.h"

namespace kav {

int LoadTable(Kav& k, const std::string& name, const std::vector<uint8_t>* defaults,
              std::vector<uint8_t>& bytes) {
    Files& files = k.host.files;
    return RetryFileOp(k, [&] {
        int code = files.ReadAll(name, bytes);
        if (code == 2 && defaults) {
            code = files.Replace(name, defaults->data(), defaults->size());
            if (code == 0) code = files.ReadAll(name, bytes);
        }
        return code;
    });
}

int SaveTable(Kav& k, const std::string& name, const void* data, size_t len) {
    return RetryFileOp(k, [&] { return k.host.files.Replace(name, data, len); });
}

}  // namespace kav
