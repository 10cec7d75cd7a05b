// The save store's file side: connecting to the SQLite file, reading it into memory, merging
// what it holds with the session's changes, and moving an unreadable file aside.
#include "engine/prefs/PrefsStore.h"

#include <algorithm>

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/base/Log.h"

#include "engine/prefs/PrefsSqlite.h"

namespace engine {

using prefs_sqlite::IsUnreadableCode;
using prefs_sqlite::SqliteReason;

namespace {

// Marks a file as ours in the SQLite header ("SnPr"), so another program's database is never
// mistaken for a store and written into.
constexpr std::int32_t APPLICATION_ID = 0x536E5072;
constexpr std::int64_t FORMAT_VERSION = 1;
// Waits out a tool that reads the file while the game runs, rather than failing the save.
constexpr int BUSY_TIMEOUT_MS = 1000;
// Side files that belong to the main file and must travel with it when it is moved aside:
// a leftover -wal or -journal beside a new file would be replayed into it.
constexpr const char* SIDE_FILES[] = {"-wal", "-journal", "-shm"};

bool IsLockCode(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A file name as an SQLite URI, for opening with URI parameters.
std::string FileUri(const std::string& path) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 0xF];
        }
    }
    return uri;
}

// The single integer a pragma or count query returns.
int QueryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Moves without ever replacing an existing file: a hard link fails on an existing name.
// Returns 0 or an errno value.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
    int err = errno;
    if (err == EEXIST) return err;
    // Filesystems without hard links: rename, having checked that the name is free.
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A non-empty file that does not start with SQLite's header is refused before SQLite sees it,
// so nothing (not even a side file) is touched before it is moved aside.
bool HasForeignHeader(const std::string& path) {
    static constexpr char MAGIC[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                       'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;  // missing (made fresh) or not readable (SQLite says why)
    char head[sizeof MAGIC] = {};
    std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got > 0 && (got < sizeof head || std::memcmp(head, MAGIC, sizeof MAGIC) != 0);
}

// Why `path` cannot be written when that is its permissions or a read-only disk, else empty.
std::string WriteProtection(const std::string& path) {
    if (::access(path.c_str(), W_OK) == 0) return {};
    int err = errno;
    return err == EACCES || err == EPERM || err == EROFS ? std::strerror(err) : std::string();
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves `path` and its side files to "<path>.unreadable-<time>[-n]" under a name that no file
// uses yet. Returns 0 or an errno value; `movedTo` gets the new main file name.
int MoveAside(const std::string& path, std::string& movedTo, bool& movedSideFiles) {
    const std::string base = path + ".unreadable-" + Timestamp();
    movedSideFiles = false;
    for (int n = 1; n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = Exists(target);
        for (const char* side : SIDE_FILES) taken = taken || Exists(target + side);
        if (taken) continue;
        // Side files first: should the game die half-way, the main file is still where the
        // next start looks, and is moved again then.
        int err = 0;
        for (const char* side : SIDE_FILES) {
            if (!Exists(path + side)) continue;
            if ((err = MoveNoReplace(path + side, target + side)) != 0) break;
            movedSideFiles = true;
        }
        if (err == 0 && Exists(path)) err = MoveNoReplace(path, target);
        if (err == EEXIST) continue;  // lost a race for the name: take the next one
        movedTo = target;
        return err;
    }
    return EEXIST;
}

}  // namespace

// --- file ------------------------------------------------------------------------------

bool PrefsStore::Connect(std::string& reason) {
    readOnly_ = false;
    std::string why;
    int code = SQLITE_OK;
    LoadResult result = LoadResult::Failed;
    // A write-protected file is only read: opened for writing, SQLite would read it anyway but
    // make its side files as write-protected as it, and they would refuse every write once the
    // file can be written again.
    const std::string fileProblem = Exists(path_) ? WriteProtection(path_) : std::string();
    if (fileProblem.empty()) {
        result = LoadFile(OpenMode::ReadWrite, why, code);
        if (result == LoadResult::Loaded) {
            reason.clear();
            if (sqlite3_db_readonly(db_, "main") != 1) return true;
            readOnly_ = true;
            reason = "'" + path_ + "' can only be read";
            return true;
        }
        Close();
        // Another process holds the file: reading would wait on the same lock.
        if (result == LoadResult::Failed && IsLockCode(code)) {
            reason = "cannot open '" + path_ + "': " + why;
            return false;
        }
        if (result == LoadResult::Failed) {
            std::string folder = std::filesystem::path(path_).parent_path().string();
            std::string folderProblem = WriteProtection(folder.empty() ? "." : folder);
            if (!folderProblem.empty())
                why += "; its folder is write-protected (" + folderProblem + ")";
        }
    } else {
        why = "the file is write-protected (" + fileProblem + ")";
    }
    if (result == LoadResult::Failed) {
        reason = "cannot open '" + path_ + "': " + why;
        // Readable but not writable (read-only file or folder, full disk): load the player's
        // progress read-only. With no log beside it the main file is complete and is read as
        // is: a plain read-only open would make the side files, which a write-protected folder
        // refuses and a write-protected file would pass its protection on to.
        std::string readWhy;
        result = LoadFile(Exists(path_ + "-wal") ? OpenMode::ReadOnly : OpenMode::Immutable,
                          readWhy, code);
        if (result == LoadResult::Loaded) {
            readOnly_ = true;
            reason = "'" + path_ + "' can only be read: " + why;
            return true;
        }
        Close();
        if (result == LoadResult::Failed) return false;
        why = readWhy;  // unreadable after all: moved aside below
    }

    std::string movedTo;
    bool movedSideFiles = false;
    if (int err = MoveAside(path_, movedTo, movedSideFiles); err != 0) {
        reason = "'" + path_ + "' cannot be read (" + why + ") and cannot be moved aside (" +
                 std::strerror(err) + "); it is left untouched";
        return false;
    }
    Log::Error("prefs", "'" + path_ + "' cannot be read (" + why + "); moved it" +
                            (movedSideFiles ? " and its side files" : "") + " to '" + movedTo +
                            "' and started an empty store");
    // Everything in memory (nothing on first open; pending changes on a retry) now has to go
    // to the new file.
    MarkAllDirty();
    if (LoadFile(OpenMode::ReadWrite, why, code) == LoadResult::Loaded) {
        reason.clear();
        return true;
    }
    Close();
    reason = "cannot create '" + path_ + "': " + why;
    return false;
}

PrefsStore::LoadResult PrefsStore::LoadFile(OpenMode mode, std::string& reason, int& code) {
    if (HasForeignHeader(path_)) {
        reason = "not an SQLite database";
        return LoadResult::Unreadable;
    }
    const bool writable = mode == OpenMode::ReadWrite;
    std::string name = path_;
    int flags = SQLITE_OPEN_NOMUTEX;
    if (writable) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else {
        flags |= SQLITE_OPEN_READONLY;
        if (mode == OpenMode::Immutable) {
            flags |= SQLITE_OPEN_URI;
            name = FileUri(path_) + "?immutable=1";
        }
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    // Reads the message before anything else (a rollback) can replace it.
    auto fail = [&](int failed) {
        code = failed;
        reason = SqliteReason(db_, failed);
        return IsUnreadableCode(failed) ? LoadResult::Unreadable : LoadResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    // Closing the last connection normally checkpoints and deletes the -wal; until the file
    // is known to be ours it must keep its side files as they are.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Only reads until the file is known to be ours: a file that is moved aside keeps its bytes.
    std::int64_t appId = 0;
    std::int64_t version = 0;
    std::int64_t schemaObjects = 0;
    if ((rc = QueryInt(db_, "PRAGMA application_id", appId)) != SQLITE_OK) return fail(rc);
    if ((rc = QueryInt(db_, "PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
    if ((rc = QueryInt(db_, "SELECT count(*) FROM sqlite_master", schemaObjects)) != SQLITE_OK)
        return fail(rc);

    bool fresh = appId == 0 && schemaObjects == 0;
    ValueMap loaded;
    if (!fresh) {
        if (appId != APPLICATION_ID) {
            reason = "not a Snaprope store";
            return LoadResult::Unreadable;
        }
        if (version != FORMAT_VERSION) {
            reason = "store format " + std::to_string(version) + ", this build reads " +
                     std::to_string(FORMAT_VERSION);
            return LoadResult::Unreadable;
        }
        sqlite3_stmt* stmt = nullptr;
        if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr)) != SQLITE_OK)
            return fail(rc);
        rc = sqlite3_step(stmt);
        std::string check = rc == SQLITE_ROW ? ColumnText(stmt, 0) : std::string();
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) return fail(rc);
        if (check != "ok") {
            reason = "integrity check failed: " + OneLine(check);
            return LoadResult::Unreadable;
        }

        if ((rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr)) !=
            SQLITE_OK) {
            if (rc != SQLITE_ERROR) return fail(rc);
            reason = std::string("wrong layout: ") + sqlite3_errmsg(db_);
            return LoadResult::Unreadable;
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key = ColumnText(stmt, 0);
            switch (sqlite3_column_type(stmt, 1)) {
                case SQLITE_INTEGER: {
                    // Only ints are ever written; anything wider came from elsewhere and is left
                    // alone.
                    sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
                    if (v >= std::numeric_limits<int>::min() &&
                        v <= std::numeric_limits<int>::max())
                        loaded.emplace(std::move(key), Value(static_cast<int>(v)));
                    break;
                }
                case SQLITE_TEXT:
                    loaded.emplace(std::move(key), Value(ColumnText(stmt, 1)));
                    break;
                default:
                    break;
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return fail(rc);
        // The writes must fit the table too (a missing key constraint fails the upsert).
        if (!Prepare()) {
            if ((rc = sqlite3_errcode(db_)) != SQLITE_ERROR) return fail(rc);
            reason = std::string("wrong layout: ") + sqlite3_errmsg(db_);
            return LoadResult::Unreadable;
        }
    }

    // The file is ours: closing may checkpoint and tidy its log again.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!writable) {
        MergeFromFile(std::move(loaded));
        return LoadResult::Loaded;
    }

    // Every save is one transaction in the write-ahead log: a commit is a single append, so a
    // process killed mid-save leaves only an incomplete tail that the next open ignores.
    //
    // synchronous, measured with bench_prefs (ext4 on the build machine's virtual disk; one
    // save = 50 ints and three 4 KB texts all changed): FULL 0.29-0.43 ms, NORMAL 0.15-0.22 ms;
    // one changed int: FULL 0.18-0.27 ms, NORMAL 0.03 ms. FULL flushes the log to the device at
    // every commit, so a completed Save also survives power loss; NORMAL survives a killed
    // process but may drop the last saves on power loss. FULL stays far inside the 5 ms budget
    // even allowing for slower phone flash, and progress the game reported saved must stay
    // saved, so FULL is the default; Normal remains for callers that save very often.
    if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
        return fail(rc);
    const char* syncPragma =
        sync_ == SaveSync::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL";
    if ((rc = sqlite3_exec(db_, syncPragma, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    if (fresh) {
        // One transaction, so a file is either empty or a whole store. The value column has no
        // declared type, so SQLite keeps each value's kind as written: a text "42" stays text.
        const std::string schema =
            "BEGIN IMMEDIATE;"
            "PRAGMA application_id = " +
            std::to_string(APPLICATION_ID) +
            ";"
            "PRAGMA user_version = " +
            std::to_string(FORMAT_VERSION) +
            ";"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
            "COMMIT;";
        if ((rc = sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            LoadResult result = fail(rc);
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
        if (!Prepare()) return fail(sqlite3_errcode(db_));
    }

    MergeFromFile(std::move(loaded));
    return LoadResult::Loaded;
}

void PrefsStore::MergeFromFile(ValueMap loaded) {
    ++fileReads_;
    if (!loaded_) {
        // The first sight of the file: every change so far was made without seeing it (Money
        // read as 0 and saved as 200), so a key the file holds keeps the file's value. Keys the
        // file lacks keep the session's value and are still to be written.
        std::vector<std::string> kept;
        for (auto& [key, value] : loaded) {
            auto mine = values_.find(key);
            bool overridden = cleared_ || deleted_.find(key) != deleted_.end() ||
                              (mine != values_.end() && mine->second != value);
            if (overridden) kept.push_back(key);
            if (auto d = dirty_.find(key); d != dirty_.end()) dirty_.erase(d);
            values_.insert_or_assign(key, std::move(value));
        }
        deleted_.clear();
        cleared_ = false;
        loaded_ = true;
        if (kept.empty()) return;
        std::sort(kept.begin(), kept.end());
        constexpr std::size_t NAMED = 8;
        std::string names;
        for (std::size_t i = 0; i < kept.size() && i < NAMED; ++i)
            names += (i ? ", " : "") + kept[i];
        if (kept.size() > NAMED) names += " and " + std::to_string(kept.size() - NAMED) + " more";
        Log::Error("prefs", "read '" + path_ + "' at last: kept its values of " + names +
                                " over the changes made before it could be read");
        return;
    }
    // The file was read before, so the changes since the last save were made knowing it: they
    // win, and every other key follows the file as it is now.
    if (cleared_) loaded.clear();
    for (const std::string& key : deleted_) loaded.erase(key);
    for (const std::string& key : dirty_) {
        if (auto mine = values_.find(key); mine != values_.end())
            loaded.insert_or_assign(key, mine->second);
    }
    values_ = std::move(loaded);
}

bool PrefsStore::Prepare() {
    auto make = [&](const char* sql, sqlite3_stmt*& out) {
        sqlite3_finalize(out);
        out = nullptr;
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) ==
               SQLITE_OK;
    };
    return make("BEGIN IMMEDIATE", begin_) && make("COMMIT", commit_) &&
           make(
               "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value "
               "= excluded.value",
               upsert_) &&
           make("DELETE FROM prefs WHERE key = ?1", deleteOne_) &&
           make("DELETE FROM prefs", deleteAll_);
}

void PrefsStore::Close() {
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &upsert_, &deleteOne_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace engine
