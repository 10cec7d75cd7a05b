#pragma once
// Another connection that keeps a save file locked until released, as a second game process or
// a backup tool would: no other connection can read the file meanwhile.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

inline sqlite3* HoldExclusiveLock(const std::string& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                           "SELECT count(*) FROM prefs;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    return db;
}

inline void ReleaseLock(sqlite3* db) {
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}
