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
#include "engine/prefs/PrefsWriter.h"

namespace engine {

using prefs_sqlite::IsUnreadableCode;
using prefs_sqlite::SqliteReason;

PrefsStore::PrefsStore(std::string path, SaveSync sync) : path_(std::move(path)), sync_(sync) {}

PrefsStore PrefsStore::Open(const std::string& filePath, SaveSync sync, SaveThread thread) {
    PrefsStore store(filePath, sync);
    if (filePath.empty()) {
        store.status_ = SaveStatus::MemoryOnly;
        return store;
    }
    if (thread == SaveThread::Writer) store.writer_ = std::make_unique<PrefsWriter>();
    std::string reason;
    if (!store.Connect(reason))
        store.SetStatus(SaveStatus::NotLoaded, std::move(reason));
    else if (store.readOnly_)
        store.SetStatus(SaveStatus::CannotWrite, std::move(reason));
    return store;
}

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
      writer_(std::move(other.writer_)),
      writerFoundUnreadable_(other.writerFoundUnreadable_),
      db_(std::exchange(other.db_, nullptr)),
      begin_(std::exchange(other.begin_, nullptr)),
      commit_(std::exchange(other.commit_, nullptr)),
      upsert_(std::exchange(other.upsert_, nullptr)),
      deleteOne_(std::exchange(other.deleteOne_, nullptr)),
      deleteAll_(std::exchange(other.deleteAll_, nullptr)) {}

PrefsStore& PrefsStore::operator=(PrefsStore&& other) noexcept {
    if (this == &other) return *this;
    writer_.reset();  // what it holds goes to the file this store had open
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
    writer_ = std::move(other.writer_);
    writerFoundUnreadable_ = other.writerFoundUnreadable_;
    db_ = std::exchange(other.db_, nullptr);
    begin_ = std::exchange(other.begin_, nullptr);
    commit_ = std::exchange(other.commit_, nullptr);
    upsert_ = std::exchange(other.upsert_, nullptr);
    deleteOne_ = std::exchange(other.deleteOne_, nullptr);
    deleteAll_ = std::exchange(other.deleteAll_, nullptr);
    return *this;
}

PrefsStore::~PrefsStore() {
    writer_.reset();  // quitting waits for the saves already handed over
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

PrefsConnection PrefsStore::Connection() const {
    return {db_, begin_, commit_, upsert_, deleteOne_, deleteAll_};
}

PrefsChanges PrefsStore::PendingChanges() const {
    PrefsChanges changes;
    changes.cleared = cleared_;
    changes.keys.reserve(dirty_.size() + deleted_.size());
    for (const std::string& key : deleted_) changes.keys.emplace(key, std::nullopt);
    for (const std::string& key : dirty_) {
        if (auto entry = values_.find(key); entry != values_.end())
            changes.keys.emplace(key, entry->second);
    }
    return changes;
}

PrefsChanges PrefsStore::TakeChanges() {
    PrefsChanges changes = PendingChanges();
    dirty_.clear();
    deleted_.clear();
    cleared_ = false;
    return changes;
}

void PrefsStore::Reclaim() {
    if (!writer_) return;
    writer_->WaitIdle();
    Poll();
    PrefsChanges failed = writer_->TakeQueued();
    // Memory holds the newest value of every key, so a failed key only needs marking again:
    // as changed when memory still has it, as deleted when it is gone (unless a clear covers it).
    if (failed.cleared && !cleared_) {
        cleared_ = true;
        deleted_.clear();
    }
    for (const auto& [key, value] : failed.keys) {
        const bool held = values_.find(key) != values_.end();
        if (held && dirty_.find(key) == dirty_.end()) dirty_.insert(key);
        if (!held && !cleared_ && deleted_.find(key) == deleted_.end()) deleted_.insert(key);
    }
}

int PrefsStore::WriteChanges(std::string& error) {
    return WritePrefsChanges(Connection(), PendingChanges(), error);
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
    Poll();
    if (writer_ && db_ && !readOnly_ && !writerFoundUnreadable_) {
        // Open for writing: the writer commits, the frame goes on. Nothing new and nothing left
        // over from a failed write is nothing to do.
        if (!HasChanges() && status_ == SaveStatus::Saving && !writer_->HasQueued()) return true;
        writer_->Hand(Connection(), TakeChanges());
        return status_ == SaveStatus::Saving;
    }
    // The file has to be (re)opened or moved aside, which reads it into memory: that happens
    // here, with the writer idle and what it could not write back in the pending changes.
    Reclaim();
    if (!HasChanges() && status_ == SaveStatus::Saving) return true;
    // Not open for writing: try again, merging with the file as it is now.
    if (!db_ || readOnly_) {
        Close();
        std::string reason;
        bool connected = Connect(reason);
        if (!connected || readOnly_) {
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
        rc = WriteChanges(error);
    }
    if (rc != SQLITE_OK) {
        ReportFailedSave(SaveStatus::CannotWrite, "cannot write '" + path_ + "': " + error);
        return false;
    }
    dirty_.clear();
    deleted_.clear();
    cleared_ = false;
    writerFoundUnreadable_ = false;
    SetStatus(SaveStatus::Saving, {});
    return true;
}

void PrefsStore::Poll() {
    PrefsWriter::Outcome outcome;
    if (!writer_ || !writer_->TakeOutcome(outcome)) return;
    if (outcome.unreadable) writerFoundUnreadable_ = true;
    if (outcome.code == SQLITE_OK)
        SetStatus(SaveStatus::Saving, {});
    else
        ReportFailedSave(SaveStatus::CannotWrite, "cannot write '" + path_ + "': " + outcome.error);
}

bool PrefsStore::Flush() {
    if (!writer_) return true;
    writer_->WaitIdle();
    Poll();
    return !writer_->HasQueued();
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
