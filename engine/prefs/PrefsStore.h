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
//   one log line says so. Other open failures (missing folder, no permission, locked) leave
//   the file alone: the store works in memory and each Save retries the file.
// - Not thread-safe; one instance per file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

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

class PrefsStore {
public:
    // Opens or creates the store file. Never throws for file trouble: see the rules above.
    // An empty path makes a store that lives in memory only.
    static PrefsStore Open(const std::string& filePath, SaveSync sync = SaveSync::Full);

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
    // cannot be written; the changes stay pending, so a later Save retries them.
    bool Save();

    const std::string& path() const { return path_; }

    // Every key with its value, in key order (reports and the harness's final line).
    struct Entry {
        std::string key;
        bool isInt;
        int intValue;
        std::string text;
    };
    std::vector<Entry> Entries() const;

private:
    using Value = std::variant<int, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    PrefsStore(std::string path, SaveSync sync);
    void Set(std::string_view key, Value value);
    bool HasChanges() const { return cleared_ || !dirty_.empty() || !deleted_.empty(); }

    // Opens and checks the file, moving it aside when unreadable, and loads its values under
    // the pending changes in memory. False (logged) when the file cannot be used for now.
    bool Connect();
    enum class LoadResult : std::uint8_t { Loaded, Unreadable, Failed };
    LoadResult LoadFile(std::string& reason);
    bool Prepare();
    int WriteChanges();
    void Close();
    // After a file was moved aside everything in memory must go to the new one.
    void MarkAllDirty();

    std::string path_;
    SaveSync sync_ = SaveSync::Full;
    ValueMap values_;
    KeySet dirty_;          // set since the last save
    KeySet deleted_;        // deleted since the last save
    bool cleared_ = false;  // DeleteAll since the last save: the file's rows all go first

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
