// The save store's memory side and its saves: values by key, what changed since the last save,
// and the transaction that writes it. The file side (opening, loading, merging) is in
// PrefsStoreFile.cpp.
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/base/Log.h"
#include "engine/prefs/PrefsSqlite.h"

namespace engine {

using prefs_sqlite::IsUnreadableCode;
using prefs_sqlite::SqliteReason;

namespace {
// Steps a statement that returns no rows and makes it ready for the next use.
int Run(sqlite3_stmt* stmt) {
    // The step's code is kept before the reset. A reset leaves the bindings in place, so callers
    // bind again before each run.
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

PrefsStore::PrefsStore(std::string path, SaveSync sync) : path_(std::move(path)), sync_(sync) {}

// A failed open still returns a usable store, with the trouble recorded in its status. When
// Connect succeeds with write access, the status keeps its initial value, Saving.
PrefsStore PrefsStore::Open(const std::string& filePath, SaveSync sync) {
    PrefsStore store(filePath, sync);
    if (filePath.empty()) {
        // Set directly rather than through SetStatus, which would log that progress cannot be
        // saved.
        store.status_ = SaveStatus::MemoryOnly;
        return store;
    }
    std::string reason;
    if (!store.Connect(reason))
        store.SetStatus(SaveStatus::NotLoaded, std::move(reason));
    else if (store.readOnly_)
        store.SetStatus(SaveStatus::CannotWrite, std::move(reason));
    return store;
}

// The connection and its prepared statements move together and the source is left with null
// handles, so one store owns them at a time.
PrefsStore::PrefsStore(PrefsStore&& other) noexcept
    : path_(std::move(other.path_)),
      sync_(other.sync_),
      values_(std::move(other.values_)),
      dirty_(std::move(other.dirty_)),
      deleted_(std::move(other.deleted_)),
      cleared_(std::exchange(other.cleared_, false)),
      loaded_(other.loaded_),
      readOnly_(other.readOnly_),
      status_(other.status_),
      fileReads_(other.fileReads_),
      statusReason_(std::move(other.statusReason_)),
      reported_(other.reported_),
      db_(std::exchange(other.db_, nullptr)),
      begin_(std::exchange(other.begin_, nullptr)),
      commit_(std::exchange(other.commit_, nullptr)),
      upsert_(std::exchange(other.upsert_, nullptr)),
      deleteOne_(std::exchange(other.deleteOne_, nullptr)),
      deleteAll_(std::exchange(other.deleteAll_, nullptr)) {}

PrefsStore& PrefsStore::operator=(PrefsStore&& other) noexcept {
    if (this == &other) return *this;
    // Releases this store's own connection before its handles are overwritten. Changes not yet
    // saved here are dropped, and the self-assignment check above keeps a store from closing the
    // handles it is about to take.
    Close();
    path_ = std::move(other.path_);
    sync_ = other.sync_;
    values_ = std::move(other.values_);
    dirty_ = std::move(other.dirty_);
    deleted_ = std::move(other.deleted_);
    cleared_ = std::exchange(other.cleared_, false);
    loaded_ = other.loaded_;
    readOnly_ = other.readOnly_;
    status_ = other.status_;
    fileReads_ = other.fileReads_;
    statusReason_ = std::move(other.statusReason_);
    reported_ = other.reported_;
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
    // get_if gives null when the key holds a text, which leads to the default instead of an
    // exception.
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

// Every change goes through here to keep one rule: a key is never in both dirty_ and deleted_. The
// comparison includes the kind, so replacing the int 5 with the text "5" counts as a change.
void PrefsStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (it->second == value) {
        return;  // games set the same value every frame; that is not a change to write
    } else {
        it->second = std::move(value);
    }
    // Looking the key up first avoids building a string for a key that is already marked.
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
    if (auto d = deleted_.find(key); d != deleted_.end()) deleted_.erase(d);
}

// With the file open, values_ mirrors it apart from pending changes, so deleting an unknown key
// needs no record. After DeleteAll none is needed either, since the save removes all rows first.
void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    bool known = it != values_.end();
    if (known) values_.erase(it);
    if (auto d = dirty_.find(key); d != dirty_.end()) dirty_.erase(d);
    // While the file is not loaded it may hold the key, so the delete must reach it as well.
    if ((known || db_ == nullptr) && !cleared_ && deleted_.find(key) == deleted_.end())
        deleted_.emplace(key);
}

// One flag replaces the separate records. Keys set afterwards land in dirty_ and are written after
// the rows are cleared, so they survive the same save.
void PrefsStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    deleted_.clear();
    cleared_ = true;
}

// A new file has no rows to remove, so pending deletes and the clear flag are dropped and each
// held value is queued for writing.
void PrefsStore::MarkAllDirty() {
    dirty_.clear();
    for (const auto& entry : values_) dirty_.insert(entry.first);
    deleted_.clear();
    cleared_ = false;
}

// Runs one transaction in a fixed order: clear, single deletes, upserts, commit. After DeleteAll
// and SetInt("Money", 5) the file ends with just that row; clearing last would lose it. The first
// failing code stops the later steps and is returned with its reason in error. The pending sets
// are left alone, so the caller can retry.
int PrefsStore::WriteChanges(std::string& error) {
    auto bindKey = [](sqlite3_stmt* stmt, const std::string& key) {
        // SQLITE_STATIC means SQLite does not copy the bytes. The strings live in the store's own
        // containers, which do not change until the statement has run.
        return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    };
    int rc = Run(begin_);
    if (rc == SQLITE_OK && cleared_) rc = Run(deleteAll_);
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
    if (rc == SQLITE_OK) return rc;
    // Read the reason first: the rollback replaces SQLite's message with "not an error".
    error = SqliteReason(db_, rc);
    // A failed COMMIT can leave the transaction open (SQLITE_BUSY); nothing of it may stay.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

bool PrefsStore::SetStatus(SaveStatus status, std::string reason) {
    // Repeated saves with the same outcome stop here, so neither success nor an unchanged failure
    // logs again.
    if (status == status_ && reason == statusReason_) return false;
    status_ = status;
    statusReason_ = std::move(reason);
    if (status == SaveStatus::Saving) {
        // The recovery line goes out only if a failure was logged before, so ordinary saves stay
        // quiet.
        if (reported_) Log::Write("prefs: progress is saved to '" + path_ + "' again");
        reported_ = false;
        return false;
    }
    Log::Error("prefs", "progress cannot be saved: " + statusReason_ + "; playing on, will retry");
    reported_ = true;
    return true;
}

void PrefsStore::ReportFailedSave(SaveStatus status, std::string reason) {
    // Built before SetStatus because reason is moved away there. Each failed save logs one line:
    // SetStatus's own when the status or reason is new, otherwise this one.
    std::string line =
        "cannot save to '" + path_ + "': " + reason + "; changes kept for the next save";
    if (!SetStatus(status, std::move(reason))) Log::Error("prefs", line);
}

bool PrefsStore::Save() {
    if (path_.empty()) {  // a memory-only store: nothing to write
        dirty_.clear();
        deleted_.clear();
        cleared_ = false;
        return true;
    }
    // With no changes but a status other than Saving, the save goes on, so a file that could not
    // be opened or written is tried again.
    if (!HasChanges() && status_ == SaveStatus::Saving) return true;
    // Not open for writing: try again, merging with the file as it is now.
    if (!db_ || readOnly_) {
        Close();
        std::string reason;
        bool connected = Connect(reason);
        if (!connected || readOnly_) {
            // loaded_ covers a file that was read earlier but cannot be opened now: its values are
            // still held, so the status is CannotWrite rather than NotLoaded.
            ReportFailedSave(connected || loaded_ ? SaveStatus::CannotWrite : SaveStatus::NotLoaded,
                             std::move(reason));
            return false;
        }
    }
    std::string error;
    int rc = WriteChanges(error);
    if (rc != SQLITE_OK && IsUnreadableCode(rc)) {
        // The file went bad while open: move it aside and write everything held to a new one.
        Close();
        std::string reason;
        if (!Connect(reason) || readOnly_) {
            ReportFailedSave(SaveStatus::CannotWrite, std::move(reason));
            return false;
        }
        // Tried once only; a second failure falls through to the report below.
        rc = WriteChanges(error);
    }
    if (rc != SQLITE_OK) {
        ReportFailedSave(SaveStatus::CannotWrite, "cannot write '" + path_ + "': " + error);
        return false;
    }
    // Pending changes are forgotten only after the commit has succeeded; each failure path returns
    // before this point and keeps them.
    dirty_.clear();
    deleted_.clear();
    cleared_ = false;
    SetStatus(SaveStatus::Saving, {});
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
    // The hash map has no stable order, so sorting by key makes the result the same for the same
    // contents.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

}  // namespace engine
