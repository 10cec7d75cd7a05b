#pragma once
// The save store's writer thread: takes batches of changes from the game's thread and commits
// each in one durable transaction, so a save never waits on the disk in a frame. A batch handed
// over while another is being written waits and merges with any that follow, so a burst of
// saves costs one more commit, not one each. A batch that fails stays queued under the newer
// ones and goes with the next hand-over. The writer never logs and never touches the store's
// memory: the store reads the outcome on its own thread (PrefsStore::Poll) and reports it there.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/prefs/PrefsChanges.h"

namespace engine {

// An open store file and the statements a save runs on it.
struct PrefsConnection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* deleteOne = nullptr;
    sqlite3_stmt* deleteAll = nullptr;
};

// Writes one batch in one transaction. SQLITE_OK, or the failing code with SQLite's reason in
// `error` (read before the rollback, which would replace it with "not an error").
int WritePrefsChanges(const PrefsConnection& connection, const PrefsChanges& changes,
                      std::string& error);

class PrefsWriter {
public:
    // What the latest write attempt gave, since the store last asked.
    struct Outcome {
        int code = SQLITE_OK;
        std::string error;
        bool unreadable = false;  // some attempt found the file corrupt: it must be moved aside
    };

    PrefsWriter() = default;
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;
    // Writes what is queued (one attempt), then stops: quitting loses no handed-over save.
    ~PrefsWriter();

    // Queues `changes` (merged with what still waits) for `connection` and wakes the thread.
    // An empty batch retries what a failed attempt left queued.
    void Hand(const PrefsConnection& connection, PrefsChanges&& changes);
    // Blocks until every hand-over has been tried.
    void WaitIdle();
    // The outcome of the attempts since the last call; false when none finished.
    bool TakeOutcome(Outcome& out);
    // After WaitIdle: what failed to reach the file, for the store to take back.
    PrefsChanges TakeQueued();
    bool HasQueued();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    PrefsConnection connection_;
    PrefsChanges queued_;
    bool requested_ = false;  // a hand-over not yet taken by the thread
    bool writing_ = false;
    bool stopping_ = false;
    bool hasOutcome_ = false;
    Outcome outcome_;
    std::thread thread_;  // started by the first hand-over
};

}  // namespace engine
