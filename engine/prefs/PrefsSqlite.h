#pragma once
// What the two halves of the save store share: the SQLite file side (PrefsStoreFile.cpp: open,
// load, merge, move aside) and the memory and save side (PrefsStore.cpp).
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace engine::prefs_sqlite {

inline bool IsUnreadableCode(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// SQLite's message, with the system's own reason when a file operation failed ("attempt to
// write a readonly database" alone does not say whether it is the file or the folder).
inline std::string SqliteReason(sqlite3* db, int code) {
    if (!db) return sqlite3_errstr(code);
    std::string reason = sqlite3_errmsg(db);
    int primary = code & 0xFF;
    bool fileTrouble = primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
                       primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_PERM;
    if (int err = sqlite3_system_errno(db); fileTrouble && err != 0)
        reason += std::string(" (") + std::strerror(err) + ")";
    return reason;
}

}  // namespace engine::prefs_sqlite
