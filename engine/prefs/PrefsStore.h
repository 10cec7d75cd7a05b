#pragma once
// The player's saved progress: integer and text values by key, kept in memory and written to
// one SQLite file by Save(). docs/saves.md has where the file lives and the durability rules.
//
// - Get/Set/Delete touch memory only; reads are a hash lookup with no allocation.
// - Save() writes what changed since the last save (changed keys, deleted keys) in one
//   transaction, so the file always holds exactly the state of some completed Save: a process
//   killed at any moment loses only what was set after it. Nothing is saved on destruction.
// - Each key holds either an int or a text. Reading it as the other kind gives the default
//   (GetInt on a text, GetString on an int), so a key that changed kind never throws.
// - A file that cannot be read (not a database, corrupt, not laid out as a store) is moved aside
//   to "<file>.unreadable-YYYYMMDD-HHMMSS" (side files with it) and the store starts empty;
//   one log line says so.
// - A file that cannot be opened (locked by another process, no permission, I/O error) is never
//   written over with values the session did not see. The store plays on in memory and each
//   Save retries; when the file opens at last its values are loaded and merged:
//     - a key the file holds keeps the file's value, even when the session set or deleted it
//       while the file was unread: such a change was made without seeing the stored value (the
//       game reads Money as 0, adds 200 and writes 200 over the player's 5000), so the stored
//       value, which the player earned, wins;
//     - a key the file lacks gets the session's value;
//     - every change made after the file was read is the session's own and is written on top.
// - A file that can be read but not written (read-only file or folder, full disk) is loaded
//   read-only: reads see the player's progress, changes stay pending, and each Save tries to
//   open it for writing again; a key the session did not change follows the file when it does.
// - status() says whether saves reach the file; the first time they cannot, one log line says
//   why ("progress cannot be saved: <reason>; playing on, will retry").
// - Opened with SaveThread::Writer, Save() only takes the changes and hands them to a writer
//   thread, which commits them in one durable transaction; saves made while one is being
//   written merge into the next. The outcome reaches status() at the next Poll() or Save() on
//   the store's own thread; Flush() waits for the writer. Destruction waits for what was handed
//   over. Saves that cannot use the writer (the file not open for writing, or found corrupt)
//   run on the caller, as with SaveThread::Caller.
// - Not thread-safe: one thread uses the store (the writer thread is its own); one instance per
//   file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/prefs/PrefsChanges.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The store's file name inside the data folder (see ResolveDataDir).
inline constexpr std::string_view PREFS_FILE_NAME = "prefs.db";

// How far a completed Save is guaranteed to survive.
enum class SaveSync : std::uint8_t {
    Full,    // power loss: the log is flushed to the device at every save (the default)
    Normal,  // process kill only: on power loss the last saves may be lost, never torn
};

// Where Save() writes to the file.
enum class SaveThread : std::uint8_t {
    Caller,  // Save() commits before it returns, and its result says whether it reached the file
    Writer,  // Save() hands the changes to a writer thread and returns at once (the game's frame)
};

class PrefsWriter;
struct PrefsConnection;

// Whether saves reach the file, for a screen that tells the player progress is not being kept.
enum class SaveStatus : std::uint8_t {
    Saving,       // the file is loaded and open for writing, and the last Save (if any) reached it
    CannotWrite,  // the file's values are loaded, but saves cannot reach it for now
    NotLoaded,  // the file could not be opened: playing on memory, its values join at the next open
    MemoryOnly,  // no file (an empty path): nothing is ever written, by design
};

class PrefsStore {
public:
    // Opens or creates the store file. Never throws for file trouble: see the rules above.
    // An empty path makes a store that lives in memory only.
    static PrefsStore Open(const std::string& filePath, SaveSync sync = SaveSync::Full,
                           SaveThread thread = SaveThread::Caller);

    PrefsStore(PrefsStore&& other) noexcept;
    PrefsStore& operator=(PrefsStore&& other) noexcept;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    ~PrefsStore();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changes since the last successful Save. Returns false (and logs) when the file
    // cannot be written; the changes stay pending, so a later Save retries them. With a writer
    // thread it returns once the changes are handed over, false when saves were already failing;
    // a failure of the write itself shows at the next Poll.
    bool Save();
    // Takes in what the writer thread finished: status() and the log follow its outcome. Cheap
    // when nothing finished; the game calls it once a frame. Does nothing without a writer.
    void Poll();
    // Waits until every save handed to the writer has been tried, then polls. True when all of
    // them reached the file (always, without a writer: Save already said).
    bool Flush();

    const std::string& path() const { return path_; }

    SaveStatus status() const { return status_; }
    bool IsWritingToFile() const { return status_ == SaveStatus::Saving; }
    // Why saves do not reach the file (empty while they do), e.g. "cannot open '…': database
    // is locked".
    const std::string& statusReason() const { return statusReason_; }
    // How many times the file's values have been read into the store (the first open counts).
    // Whoever copies values out of the store reads them again when this moves: a file that
    // could not be read at start, read at last by a later Save, brings back the player's
    // progress, which a stale copy written back would replace.
    std::uint32_t fileReads() const { return fileReads_; }

    // Every key with its value, in key order (reports and the harness's final line).
    struct Entry {
        std::string key;
        bool isInt;
        int intValue;
        std::string text;
    };
    std::vector<Entry> Entries() const;

private:
    using Value = PrefsValue;
    using KeyHash = StringHash;
    using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    PrefsStore(std::string path, SaveSync sync);
    void Set(std::string_view key, Value value);
    bool HasChanges() const { return cleared_ || !dirty_.empty() || !deleted_.empty(); }

    // Opens and checks the file, moving it aside when unreadable, and merges its values with
    // the changes in memory. True when its values are loaded (read-only leaves `reason` saying
    // why it cannot be written); false when the file cannot be used for now, with `reason`.
    bool Connect(std::string& reason);
    enum class LoadResult : std::uint8_t { Loaded, Unreadable, Failed };
    enum class OpenMode : std::uint8_t { ReadWrite, ReadOnly, Immutable };
    LoadResult LoadFile(OpenMode mode, std::string& reason, int& code);
    void MergeFromFile(ValueMap loaded);
    bool Prepare();
    int WriteChanges(std::string& error);
    PrefsConnection Connection() const;
    // The changes since the last save as one batch; Take also clears them (they are handed on).
    PrefsChanges PendingChanges() const;
    PrefsChanges TakeChanges();
    // Waits for the writer and takes back what it could not write, under the newer changes.
    void Reclaim();
    void Close();
    // After a file was moved aside everything in memory must go to the new one.
    void MarkAllDirty();
    // Records whether saves reach the file; logs when they stop (or stop for a new reason) and
    // when they work again. True when it logged.
    bool SetStatus(SaveStatus status, std::string reason);
    void ReportFailedSave(SaveStatus status, std::string reason);

    std::string path_;
    SaveSync sync_ = SaveSync::Full;
    ValueMap values_;
    KeySet dirty_;           // set since the last save
    KeySet deleted_;         // deleted since the last save
    bool cleared_ = false;   // DeleteAll since the last save: the file's rows all go first
    bool loaded_ = false;    // the file's values have been read (changes before that were blind)
    bool readOnly_ = false;  // db_ only reads: each Save tries to open the file for writing
    SaveStatus status_ = SaveStatus::Saving;
    std::uint32_t fileReads_ = 0;
    std::string statusReason_;
    bool reported_ = false;  // a "cannot be saved" line went out and no save has worked since

    std::unique_ptr<PrefsWriter> writer_;  // SaveThread::Writer only
    bool writerFoundUnreadable_ = false;   // the next Save runs on the caller and moves it aside

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
