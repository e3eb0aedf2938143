// Small whole-file tables: read at once, written by replacing the file, so that a crash
// or a full disk in the middle of a save leaves the previous table intact.
#include <algorithm>

#include "console/console.h"
#include "kav.h"
#include "logdb/bytes.h"

namespace kav {

int LoadTable(Kav& k, const std::string& name, const std::vector<uint8_t>* defaults,
              std::vector<uint8_t>& bytes) {
    Files& files = k.host.files;
    int result = RetryFileOp(k, [&] {
        int code = files.ReadAll(name, bytes);
        if (code == 2 && defaults) {
            code = files.Replace(name, defaults->data(), defaults->size());
            if (code == 0) code = files.ReadAll(name, bytes);
        }
        return code;
    });
    // A table that is there but could not be read (the listener gave up at the report)
    // is left alone for the rest of the run: writing what this run knows over it would
    // throw away what the file holds.
    auto& unread = k.db.unreadTables;
    bool noted = std::find(unread.begin(), unread.end(), name) != unread.end();
    if (result != 0 && files.Exists(name) && !noted) unread.push_back(name);
    if (result == 0 && noted) unread.erase(std::find(unread.begin(), unread.end(), name));
    return result;
}

int SaveTable(Kav& k, const std::string& name, const void* data, size_t len) {
    auto& unread = k.db.unreadTables;
    if (std::find(unread.begin(), unread.end(), name) != unread.end()) return 0;
    int code = RetryFileOp(k, [&] { return k.host.files.Replace(name, data, len); });
    if (code != 0) k.db.saveFailed = true;
    return code;
}

}  // namespace kav
