// The save store when its file cannot be used for a while: locked by another connection, a
// write-protected file or folder, a save failing inside its transaction. The player's stored
// progress must survive the session, and the log must say why saves failed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/StoreLock.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;
constexpr int CHILD_SKIPPED = 77;

std::string MakeTempDir() {
    std::string pattern = testing::TempDir() + "prefs_failure_test_XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    return pattern;
}

// Every key and value in key order, e.g. "Level=7 Name='Ada'".
std::string Dump(const PrefsStore& store) {
    std::string out;
    for (const PrefsStore::Entry& e : store.Entries()) {
        if (!out.empty()) out += ' ';
        out += e.key + "=" + (e.isInt ? std::to_string(e.intValue) : "'" + e.text + "'");
    }
    return out;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

void SeedProgress(const std::string& path) {
    PrefsStore store = PrefsStore::Open(path);
    store.SetInt("Money", 5000);
    store.SetInt("Level", 7);
    store.SetInt("Pet", 3);
    store.SetString("Name", "Ada");
    ASSERT_TRUE(store.Save());
}

// Runs `body` in a child process, as an ordinary user when asked: root ignores permissions, so
// a write-protected file would not stop it. The child's failures are printed by gtest there and
// come back here as its exit code.
void RunInChild(bool asOrdinaryUser, const std::string& dir, const std::function<void()>& body) {
    std::fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        alarm(60);  // never outlives a parent that stopped waiting
        if (asOrdinaryUser && geteuid() == 0) {
            std::error_code ec;
            bool owned = ::chown(dir.c_str(), NOBODY, NOBODY) == 0;
            for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
                owned = owned && ::chown(entry.path().c_str(), NOBODY, NOBODY) == 0;
            if (!owned || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(CHILD_SKIPPED);
        }
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception: " << e.what();
        }
        std::fflush(stdout);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == CHILD_SKIPPED)
        GTEST_SKIP() << "cannot switch to an ordinary user, and root ignores permissions";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
}

class PrefsFailureTest : public testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        path = dir + "/prefs.db";
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0700);
        fs::remove_all(dir);
    }

    std::string dir;
    std::string path;
};

TEST_F(PrefsFailureTest, StoredProgressSurvivesASessionThatCouldNotWriteTheFile) {
    struct Case {
        const char* name;
        bool asOrdinaryUser;
        // Makes the file unusable and returns what undoes it.
        std::function<std::function<void()>(const std::string& dir, const std::string& path)> block;
        SaveStatus statusWhileBlocked;
        const char* reason;  // what the log must name
        // The session reads Money and Level, adds to them, deletes Pet and sets a new key. A
        // store that could read the file sees the stored values and its changes win; one that
        // could not must keep every value the file holds.
        const char* afterwards;
    };
    const Case cases[] = {
        {"locked by another connection", false,
         [](const std::string&, const std::string& p) -> std::function<void()> {
             sqlite3* holder = HoldExclusiveLock(p);
             return [holder] { ReleaseLock(holder); };
         },
         SaveStatus::NotLoaded, "database is locked",
         "Level=7 Money=5000 Name='Ada' Pet=3 Sound=0"},
        {"write-protected file", true,
         [](const std::string&, const std::string& p) -> std::function<void()> {
             EXPECT_EQ(::chmod(p.c_str(), 0444), 0);
             return [p] { ::chmod(p.c_str(), 0644); };
         },
         SaveStatus::CannotWrite, "the file is write-protected (Permission denied)",
         "Level=8 Money=5200 Name='Ada' Sound=0"},
        {"write-protected folder", true,
         [](const std::string& d, const std::string&) -> std::function<void()> {
             EXPECT_EQ(::chmod(d.c_str(), 0555), 0);
             return [d] { ::chmod(d.c_str(), 0755); };
         },
         SaveStatus::CannotWrite, "its folder is write-protected (Permission denied)",
         "Level=8 Money=5200 Name='Ada' Sound=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        RunInChild(c.asOrdinaryUser, dir, [&] {
            SeedProgress(path);
            std::function<void()> unblock = c.block(dir, path);
            LogCapture log;
            PrefsStore store = PrefsStore::Open(path);
            EXPECT_EQ(store.status(), c.statusWhileBlocked) << store.statusReason();
            EXPECT_FALSE(store.IsWritingToFile());

            store.SetInt("Money", store.GetInt("Money", 0) + 200);
            store.SetInt("Level", store.GetInt("Level", 1) + 1);
            store.DeleteKey("Pet");
            store.SetInt("Sound", 0);
            EXPECT_FALSE(store.Save());
            EXPECT_FALSE(store.Save());
            EXPECT_EQ(CountOf(log.text(), "progress cannot be saved: "), 1u) << log.text();
            EXPECT_TRUE(log.Contains(c.reason)) << log.text();
            EXPECT_TRUE(log.Contains("playing on, will retry")) << log.text();
            EXPECT_FALSE(log.Contains("not an error")) << log.text();
            EXPECT_NE(store.statusReason().find(c.reason), std::string::npos)
                << store.statusReason();

            unblock();
            ASSERT_TRUE(store.Save()) << log.text();
            EXPECT_TRUE(store.IsWritingToFile());
            EXPECT_EQ(store.statusReason(), "");
            EXPECT_TRUE(log.Contains("saved to '" + path + "' again")) << log.text();
            EXPECT_EQ(Dump(store), c.afterwards) << "what the game reads after the merge";
            EXPECT_EQ(Dump(PrefsStore::Open(path)), c.afterwards) << "what the file holds";
        });
    }
}

TEST_F(PrefsFailureTest, ChangesMadeBeforeTheFileCouldBeReadNeverReplaceItsValues) {
    {
        PrefsStore store = PrefsStore::Open(path);
        store.SetInt("Money", 5000);
        store.SetInt("Unlocked", 1);
        store.SetString("Skin", "gold");
        store.SetInt("Untouched", 4);
        ASSERT_TRUE(store.Save());
    }
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> whileUnread;
        const char* afterwards;
    };
    const Case cases[] = {
        {"set over a stored key, a new key, deleted keys",
         [](PrefsStore& s) {
             s.SetInt("Money", 200);  // the session's start money, not what the player has
             s.DeleteKey("Unlocked");
             s.SetString("Skin", "plain");
             s.DeleteKey("Skin");
             s.SetInt("Rounds", 2);
             s.SetInt("Gone", 1);
             s.DeleteKey("Gone");
         },
         "Money=5000 Rounds=2 Skin='gold' Unlocked=1 Untouched=4"},
        {"delete everything, then set",
         [](PrefsStore& s) {
             s.DeleteAll();
             s.SetInt("Money", 10);
             s.SetInt("Rounds", 3);
         },
         "Money=5000 Rounds=3 Skin='gold' Unlocked=1 Untouched=4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = dir + "/copy.db";
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
        sqlite3* holder = HoldExclusiveLock(copy);
        LogCapture log;
        PrefsStore store = PrefsStore::Open(copy);
        ASSERT_EQ(store.status(), SaveStatus::NotLoaded);
        c.whileUnread(store);
        ReleaseLock(holder);
        ASSERT_TRUE(store.Save()) << log.text();
        EXPECT_EQ(Dump(store), c.afterwards);
        EXPECT_TRUE(log.Contains("kept its values of Money")) << log.text();

        // Once the file is read, the session's changes are its own and are written on top.
        store.SetInt("Money", 5100);
        store.DeleteKey("Unlocked");
        ASSERT_TRUE(store.Save());
        PrefsStore reopened = PrefsStore::Open(copy);
        EXPECT_EQ(reopened.GetInt("Money"), 5100);
        EXPECT_FALSE(reopened.HasKey("Unlocked"));
        EXPECT_EQ(reopened.GetString("Skin"), "gold");
    }
}

TEST_F(PrefsFailureTest, ASaveFailingInsideItsTransactionLogsWhyAndKeepsTheChanges) {
    SeedProgress(path);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Fails the write half-way through, as a full disk would.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON prefs "
                           "BEGIN SELECT RAISE(ABORT, 'no room for the update'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    LogCapture log;
    PrefsStore store = PrefsStore::Open(path);
    ASSERT_TRUE(store.IsWritingToFile()) << log.text();
    store.SetInt("Stars", 2);  // an insert, which goes through before the update fails
    store.SetInt("Money", 5300);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("progress cannot be saved: cannot write '" + path +
                             "': no room for the update"))
        << log.text();
    EXPECT_FALSE(log.Contains("not an error")) << log.text();
    EXPECT_EQ(store.status(), SaveStatus::CannotWrite);
    EXPECT_EQ(Dump(PrefsStore::Open(path)), "Level=7 Money=5000 Name='Ada' Pet=3")
        << "nothing of the failed save reached the file";

    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(store.Save()) << log.text();
    EXPECT_TRUE(store.IsWritingToFile());
    EXPECT_EQ(Dump(PrefsStore::Open(path)), "Level=7 Money=5300 Name='Ada' Pet=3 Stars=2");
}

}  // namespace
