/*
 * Writes batches of preference changes to SQLite from one worker thread. Hand merges changes into
 * the queue under the mutex and raises requested_; the loop swaps the queue out, writes with the
 * mutex released, then locks again to store the outcome. A failed batch goes back into the queue
 * and waits there for another request. The destructor lets a pending request run before it joins
 * the thread.
 */
#include "engine/prefs/PrefsWriter.h"

#include <utility>

#include "engine/prefs/PrefsSqlite.h"

namespace engine {

namespace {
// Steps a statement that returns no rows and makes it ready for the next use.
int Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    // Reset even after a failed step: a statement still mid-run refuses new bindings.
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite keeps the pointer instead of copying, so the text must stay alive and unchanged until the
// statement has run.
int BindText(sqlite3_stmt* stmt, int column, const std::string& text) {
    return sqlite3_bind_text(stmt, column, text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
}
}  // namespace

int WritePrefsChanges(const PrefsConnection& c, const PrefsChanges& changes, std::string& error) {
    int rc = Run(c.begin);
    // The clear goes before the keys, or it would wipe what this same batch writes.
    if (rc == SQLITE_OK && changes.cleared) rc = Run(c.deleteAll);
    for (auto it = changes.keys.begin(); rc == SQLITE_OK && it != changes.keys.end(); ++it) {
        const auto& [key, value] = *it;
        // A key without a value is a deletion.
        if (!value) {
            if ((rc = BindText(c.deleteOne, 1, key)) == SQLITE_OK) rc = Run(c.deleteOne);
            continue;
        }
        if ((rc = BindText(c.upsert, 1, key)) != SQLITE_OK) break;
        if (const int* number = std::get_if<int>(&*value))
            rc = sqlite3_bind_int(c.upsert, 2, *number);
        else
            rc = BindText(c.upsert, 2, std::get<std::string>(*value));
        if (rc == SQLITE_OK) rc = Run(c.upsert);
    }
    if (rc == SQLITE_OK) rc = Run(c.commit);
    if (rc == SQLITE_OK) return rc;
    error = prefs_sqlite::SqliteReason(c.db, rc);
    // A failed COMMIT can leave the transaction open (SQLITE_BUSY); nothing of it may stay.
    if (!sqlite3_get_autocommit(c.db)) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

PrefsWriter::~PrefsWriter() {
    {
        // Set under the mutex, so the thread cannot check its condition, miss the change and then
        // sleep through the notify.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void PrefsWriter::Hand(const PrefsConnection& connection, PrefsChanges&& changes) {
    {
        std::lock_guard lock(mutex_);
        // The latest connection wins: changes still queued from an earlier hand-over go to this
        // one too.
        connection_ = connection;
        queued_.Absorb(std::move(changes));
        requested_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void PrefsWriter::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Both flags are needed: during a write requested_ is already false.
    idle_.wait(lock, [this] { return !requested_ && !writing_; });
}

bool PrefsWriter::TakeOutcome(Outcome& out) {
    std::lock_guard lock(mutex_);
    if (!hasOutcome_) return false;
    out = std::exchange(outcome_, Outcome{});
    hasOutcome_ = false;
    return true;
}

// A batch being written is held by the loop, not by queued_, so it is missing here until it fails.
PrefsChanges PrefsWriter::TakeQueued() {
    std::lock_guard lock(mutex_);
    return std::exchange(queued_, PrefsChanges{});
}

bool PrefsWriter::HasQueued() {
    std::lock_guard lock(mutex_);
    return !queued_.empty();
}

void PrefsWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stopping_; });
        if (!requested_) return;  // stopping, and everything handed over has been tried
        // Lowered before the write, so a hand-over arriving meanwhile raises it again and the loop
        // takes another turn.
        requested_ = false;
        writing_ = true;
        PrefsChanges batch = std::exchange(queued_, PrefsChanges{});
        const PrefsConnection connection = connection_;
        lock.unlock();
        std::string error;
        // An empty batch still takes the write lock: a retry that finds the file free again says
        // so.
        const int rc = WritePrefsChanges(connection, batch, error);
        lock.lock();
        writing_ = false;
        if (rc != SQLITE_OK) {
            // Kept for the next try, under whatever was handed over meanwhile.
            batch.Absorb(std::move(queued_));
            queued_ = std::move(batch);
        }
        // Sticks through later successes until TakeOutcome resets it, while code and error are the
        // latest attempt's.
        const bool unreadable = outcome_.unreadable || prefs_sqlite::IsUnreadableCode(rc);
        outcome_ = Outcome{rc, std::move(error), unreadable};
        hasOutcome_ = true;
        if (!requested_) idle_.notify_all();
    }
}

}  // namespace engine
