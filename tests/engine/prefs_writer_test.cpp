// Saves committed on the store's writer thread: what the file holds after the writer is done,
// saves merged while a write waits on the disk, failures reaching the status and the log on
// the game's thread, and quitting with saves still being written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/PrefsStore.h"

using namespace engine;

namespace {

// Another connection in the middle of a write, as a backup tool would be: the store's writer
// waits on the file (up to its busy timeout) until it is released.
sqlite3* HoldWriteLock(const std::string& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);  // the writer may be committing right now
    EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    return db;
}

void ReleaseLock(sqlite3* db) {
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct SaveOnWriter : testing::Test {
    std::string dir;
    std::string path;
    void SetUp() override {
        std::string pattern = testing::TempDir() + "prefs_writer_test_XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        dir = pattern;
        path = dir + "/prefs.db";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    PrefsStore OpenWithWriter() {
        return PrefsStore::Open(path, SaveSync::Full, SaveThread::Writer);
    }
    // What the next start would read.
    std::string FileHolds() const { return Dump(PrefsStore::Open(path)); }

    static std::string Dump(const PrefsStore& store) {
        std::string out;
        for (const PrefsStore::Entry& e : store.Entries()) {
            if (!out.empty()) out += ' ';
            out += e.key + "=" + (e.isInt ? std::to_string(e.intValue) : "'" + e.text + "'");
        }
        return out;
    }
};

// Random sets, deletes and clears with a save after each, some while another connection holds
// the file so that batches pile up and merge behind a waiting write: once the writer is done the
// file must hold exactly what memory holds.
TEST_F(SaveOnWriter, EverySaveHandedToTheWriterEndsUpInTheFileInOrder) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::filesystem::remove(path);
        std::mt19937 rng(seed);
        PrefsStore store = OpenWithWriter();
        ASSERT_TRUE(store.IsWritingToFile());
        sqlite3* lock = nullptr;
        for (int step = 0; step < 300; ++step) {
            const std::string key = "k" + std::to_string(rng() % 12);
            switch (rng() % 10) {
                case 0:
                    store.DeleteKey(key);
                    break;
                case 1:
                    if (rng() % 8 == 0) store.DeleteAll();
                    break;
                case 2:
                    store.SetString(key, std::string(rng() % 5000, 'a' + rng() % 26));
                    break;
                default:
                    store.SetInt(key, static_cast<int>(rng() % 1000));
                    break;
            }
            if (rng() % 3 == 0) {
                EXPECT_TRUE(store.Save());
            }
            // A short hold, well inside the writer's wait for a busy file: the saves behind it
            // queue up and go in one commit once it is released.
            if (step % 60 == 10) lock = HoldWriteLock(path);
            if (step % 60 == 20) ReleaseLock(std::exchange(lock, nullptr));
        }
        EXPECT_TRUE(store.Save());
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(store.status(), SaveStatus::Saving) << store.statusReason();
        EXPECT_EQ(FileHolds(), Dump(store));
    }
}

TEST_F(SaveOnWriter, ASaveDoesNotWaitForALockedFile) {
    PrefsStore store = OpenWithWriter();
    store.SetInt("Money", 100);
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.Flush());
    // This thread holds the lock: a save that waited for it would stall here for the busy
    // timeout and fail.
    sqlite3* lock = HoldWriteLock(path);
    store.SetInt("Money", 250);
    EXPECT_TRUE(store.Save());
    store.SetInt("Level", 3);
    EXPECT_TRUE(store.Save());
    ReleaseLock(lock);
    ASSERT_TRUE(store.Flush()) << store.statusReason();
    EXPECT_EQ(FileHolds(), "Level=3 Money=250");
}

// A write that fails inside its transaction (as on a full disk) is reported on the game's thread
// with SQLite's reason, keeps its changes, and the next save writes them with the newer ones.
TEST_F(SaveOnWriter, AFailedWriteReachesTheStatusAndIsRetriedByTheNextSave) {
    {
        PrefsStore seed = PrefsStore::Open(path);
        seed.SetInt("Money", 5000);
        ASSERT_TRUE(seed.Save());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON prefs "
                           "BEGIN SELECT RAISE(ABORT, 'no room for the update'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    LogCapture log;
    PrefsStore store = OpenWithWriter();
    store.SetInt("Stars", 2);
    store.SetInt("Money", 5300);
    EXPECT_TRUE(store.Save()) << "handed over; the writer has not failed yet";
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.status(), SaveStatus::CannotWrite);
    EXPECT_TRUE(log.Contains("progress cannot be saved: cannot write '" + path +
                             "': no room for the update"))
        << log.text();
    EXPECT_EQ(FileHolds(), "Money=5000") << "nothing of the failed write reached the file";

    store.SetInt("Level", 4);
    EXPECT_FALSE(store.Save()) << "saves were failing when it was handed over";
    EXPECT_FALSE(store.Flush());

    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store.Save();  // nothing new: the retry of what failed
    ASSERT_TRUE(store.Flush()) << log.text();
    EXPECT_TRUE(store.IsWritingToFile());
    EXPECT_TRUE(log.Contains("progress is saved to '" + path + "' again")) << log.text();
    EXPECT_EQ(FileHolds(), "Level=4 Money=5300 Stars=2");
}

TEST_F(SaveOnWriter, ClosingTheStoreWaitsForTheSavesHandedOver) {
    {
        PrefsStore store = OpenWithWriter();
        for (int i = 0; i < 20; ++i) {
            store.SetInt("Money", i);
            store.SetString("List", std::string(4096, static_cast<char>('a' + i)));
            store.Save();
        }
        PrefsStore moved = std::move(store);  // the writer goes with the store
        moved.SetInt("Level", 9);
        moved.Save();
    }
    EXPECT_EQ(FileHolds(), "Level=9 List='" + std::string(4096, 't') + "' Money=19");
}

}  // namespace
