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

namespace engine {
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

bool IsUnreadableCode(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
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

// Steps a statement that returns no rows and makes it ready for the next use.
int Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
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

PrefsStore::PrefsStore(std::string path, SaveSync sync) : path_(std::move(path)), sync_(sync) {}

PrefsStore PrefsStore::Open(const std::string& filePath, SaveSync sync) {
    PrefsStore store(filePath, sync);
    if (!filePath.empty()) store.Connect();
    return store;
}

PrefsStore::PrefsStore(PrefsStore&& other) noexcept
    : path_(std::move(other.path_)),
      sync_(other.sync_),
      values_(std::move(other.values_)),
      dirty_(std::move(other.dirty_)),
      deleted_(std::move(other.deleted_)),
      cleared_(std::exchange(other.cleared_, false)),
      db_(std::exchange(other.db_, nullptr)),
      begin_(std::exchange(other.begin_, nullptr)),
      commit_(std::exchange(other.commit_, nullptr)),
      upsert_(std::exchange(other.upsert_, nullptr)),
      deleteOne_(std::exchange(other.deleteOne_, nullptr)),
      deleteAll_(std::exchange(other.deleteAll_, nullptr)) {}

PrefsStore& PrefsStore::operator=(PrefsStore&& other) noexcept {
    if (this == &other) return *this;
    Close();
    path_ = std::move(other.path_);
    sync_ = other.sync_;
    values_ = std::move(other.values_);
    dirty_ = std::move(other.dirty_);
    deleted_ = std::move(other.deleted_);
    cleared_ = std::exchange(other.cleared_, false);
    db_ = std::exchange(other.db_, nullptr);
    begin_ = std::exchange(other.begin_, nullptr);
    commit_ = std::exchange(other.commit_, nullptr);
    upsert_ = std::exchange(other.upsert_, nullptr);
    deleteOne_ = std::exchange(other.deleteOne_, nullptr);
    deleteAll_ = std::exchange(other.deleteAll_, nullptr);
    return *this;
}

PrefsStore::~PrefsStore() {
    Close();
}

// --- memory ----------------------------------------------------------------------------

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    const std::string* value =
        it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Set(key, Value(value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}

void PrefsStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        return;  // games set the same value every frame; that is not a change to write
    } else {
        it->second = std::move(value);
    }
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    if (auto d = deleted_.find(key); d != deleted_.end()) deleted_.erase(d);
}

void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    bool known = it != values_.end();
    if (known) values_.erase(it);
    if (auto d = dirty_.find(key); d != dirty_.end()) dirty_.erase(d);
    // While the file is not loaded it may hold the key, so the delete must reach it as well.
    if ((known || db_ == nullptr) && !cleared_ && deleted_.find(key) == deleted_.end())
        deleted_.emplace(key);
}

void PrefsStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    deleted_.clear();
    cleared_ = true;
}

void PrefsStore::MarkAllDirty() {
    dirty_.clear();
    for (const auto& entry : values_) dirty_.insert(entry.first);
    deleted_.clear();
    cleared_ = false;
}

// --- file ------------------------------------------------------------------------------

bool PrefsStore::Connect() {
    std::string reason;
    LoadResult result = LoadFile(reason);
    if (result == LoadResult::Loaded) return true;
    Close();
    if (result == LoadResult::Failed) {
        Log::Error("prefs", "cannot open '" + path_ + "': " + reason +
                                "; values stay in memory and each save tries the file again");
        return false;
    }

    std::string movedTo;
    bool movedSideFiles = false;
    if (int err = MoveAside(path_, movedTo, movedSideFiles); err != 0) {
        Log::Error("prefs", "'" + path_ + "' cannot be read (" + reason +
                                ") and cannot be moved aside (" + std::strerror(err) +
                                "); it is left untouched and values stay in memory");
        return false;
    }
    Log::Error("prefs", "'" + path_ + "' cannot be read (" + reason + "); moved it" +
                            (movedSideFiles ? " and its side files" : "") + " to '" + movedTo +
                            "' and started an empty store");
    // Everything in memory (nothing on first open; pending changes on a retry) now has to go
    // to the new file.
    MarkAllDirty();
    if (LoadFile(reason) == LoadResult::Loaded) return true;
    Close();
    Log::Error("prefs", "cannot create '" + path_ + "': " + reason);
    return false;
}

PrefsStore::LoadResult PrefsStore::LoadFile(std::string& reason) {
    if (HasForeignHeader(path_)) {
        reason = "not an SQLite database";
        return LoadResult::Unreadable;
    }
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return IsUnreadableCode(code) ? LoadResult::Unreadable : LoadResult::Failed;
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

    // The file's values go under whatever is pending in memory (a retry after a failed open).
    for (auto& [key, value] : loaded) {
        if (cleared_ || deleted_.find(key) != deleted_.end()) continue;
        values_.try_emplace(key, std::move(value));
    }
    return LoadResult::Loaded;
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

int PrefsStore::WriteChanges() {
    auto bindKey = [](sqlite3_stmt* stmt, const std::string& key) {
        return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    };
    int rc = Run(begin_);
    if (rc != SQLITE_OK) return rc;
    if (cleared_) rc = Run(deleteAll_);
    for (auto it = deleted_.begin(); rc == SQLITE_OK && it != deleted_.end(); ++it) {
        if ((rc = bindKey(deleteOne_, *it)) == SQLITE_OK) rc = Run(deleteOne_);
    }
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
        auto entry = values_.find(*it);
        if (entry == values_.end()) continue;
        rc = bindKey(upsert_, entry->first);
        if (rc != SQLITE_OK) break;
        if (const int* number = std::get_if<int>(&entry->second)) {
            rc = sqlite3_bind_int(upsert_, 2, *number);
        } else {
            const std::string& text = std::get<std::string>(entry->second);
            rc = sqlite3_bind_text(upsert_, 2, text.data(), static_cast<int>(text.size()),
                                   SQLITE_STATIC);
        }
        if (rc == SQLITE_OK) rc = Run(upsert_);
    }
    if (rc == SQLITE_OK) rc = Run(commit_);
    // A failed COMMIT can leave the transaction open (SQLITE_BUSY); nothing of it may stay.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

bool PrefsStore::Save() {
    if (!HasChanges()) return true;
    if (path_.empty()) {  // a memory-only store: nothing to write
        dirty_.clear();
        deleted_.clear();
        cleared_ = false;
        return true;
    }
    if (!db_ && !Connect()) {
        Log::Error("prefs", "cannot save to '" + path_ +
                                "': the file is not open; changes kept for the next save");
        return false;
    }
    int rc = WriteChanges();
    std::string error = rc == SQLITE_OK ? std::string() : sqlite3_errmsg(db_);
    if (rc != SQLITE_OK && IsUnreadableCode(rc)) {
        // The file went bad while open: move it aside and write everything held to a new one.
        Close();
        if (Connect()) {
            rc = WriteChanges();
            if (rc != SQLITE_OK) error = sqlite3_errmsg(db_);
        }
    }
    if (rc != SQLITE_OK) {
        Log::Error("prefs",
                   "cannot save to '" + path_ + "': " + error + "; changes kept for the next save");
        return false;
    }
    dirty_.clear();
    deleted_.clear();
    cleared_ = false;
    return true;
}

}  // namespace engine

namespace engine {

std::vector<PrefsStore::Entry> PrefsStore::Entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value))
            out.push_back({key, true, *i, {}});
        else
            out.push_back({key, false, 0, std::get<std::string>(value)});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

}  // namespace engine
