// The save store: values across reopen, what a save writes, unreadable files moved aside, the
// data folder, and saves killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PrefsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// mkdtemp rewrites the six X's in place, which is why it gets the string's own buffer. The folder
// exists on return, and the caller has to remove it.
std::string MakeTempDir() {
    std::string pattern = testing::TempDir() + "prefs_test_XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    return pattern;
}

// The stream is a temporary, so it closes at the end of the statement and the bytes are in the
// file before the helper returns. Binary mode and the stream insertion keep NUL bytes as they are.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A missing file reads as an empty string rather than an error, so callers notice it only by
// comparing contents.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Main files moved aside in `dir` (side files left out).
std::vector<std::string> MovedAside(const std::string& dir) {
    std::vector<std::string> found;
    // Directory order is unspecified, so a caller that compares the whole list has to sort it
    // first.
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        bool side = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.starts_with("prefs.db.unreadable-") && !side)
            found.push_back(entry.path().string());
    }
    return found;
}

// The ASSERT macros return from the enclosing function, so this helper must return void.
// sqlite3_exec runs every statement in a semicolon-separated string, which lets one call build a
// whole file.
void ExecSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Each test gets a new fixture object and folder. `path` is only a name at first: no file is there
// until a test or a store creates one.
class PrefsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        path = dir + "/prefs.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string dir;
    std::string path;
};

TEST_F(PrefsStoreTest, ValuesRoundTripAcrossReopenWithTheirKind) {
    // A case with `number` set is stored as an int; otherwise `text` is stored, even when it is
    // empty.
    struct Case {
        std::string key;
        std::optional<int> number;
        std::string text;
    };
    // The explicit length 3 in the "nul" case keeps the byte after the NUL; built from the bare
    // literal, the string would stop at "a".
    const std::vector<Case> cases = {
        {"coins", 1250, ""},
        {"min", INT_MIN, ""},
        {"max", INT_MAX, ""},
        {"zero", 0, ""},
        {"name", std::nullopt, "Ada"},
        {"empty", std::nullopt, ""},
        {"digits", std::nullopt, "42"},  // stays text: no column affinity turns it into a number
        {"nul", std::nullopt, std::string("a\0b", 3)},
        {"big", std::nullopt, std::string(5000, 'x')},
        {"it's\"; DROP TABLE prefs; --", 7, ""},
        {"", 3, ""},
        {"niveau-é-雪", std::nullopt, "✓"},
    };
    {
        // The writing store lives in its own block, so it is gone before the file is opened again
        // and the checks cannot be answered from its memory.
        PrefsStore store = PrefsStore::Open(path);
        for (const Case& c : cases) {
            if (c.number)
                store.SetInt(c.key, *c.number);
            else
                store.SetString(c.key, c.text);
        }
        ASSERT_TRUE(store.Save());
    }
    PrefsStore store = PrefsStore::Open(path);
    for (const Case& c : cases) {
        ASSERT_TRUE(store.HasKey(c.key)) << c.key;
        if (c.number) {
            // The defaults -99 and "def" match no stored value, so a lost value cannot pass for a
            // found one. Asking for the other kind must give the default too.
            EXPECT_EQ(store.GetInt(c.key, -99), *c.number) << c.key;
            EXPECT_EQ(store.GetString(c.key, "def"), "def") << c.key;
        } else {
            EXPECT_EQ(store.GetString(c.key, "def"), c.text) << c.key;
            EXPECT_EQ(store.GetInt(c.key, -99), -99) << c.key;
        }
    }
}

TEST_F(PrefsStoreTest, ReadingAKeyAsTheOtherKindGivesTheDefault) {
    PrefsStore store = PrefsStore::Open(path);
    store.SetInt("level", 4);
    store.SetString("name", "Ada");
    EXPECT_EQ(store.GetString("level", "none"), "none");
    EXPECT_EQ(store.GetInt("name", -1), -1);
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    EXPECT_EQ(store.GetString("missing", "x"), "x");
    // A key can change kind; the new kind is what is saved.
    store.SetString("level", "four");
    ASSERT_TRUE(store.Save());
    PrefsStore reopened = PrefsStore::Open(path);
    EXPECT_EQ(reopened.GetInt("level", -1), -1);
    EXPECT_EQ(reopened.GetString("level"), "four");
}

TEST_F(PrefsStoreTest, ChangesAfterTheLastSaveAreLostOnReopen) {
    {
        PrefsStore store = PrefsStore::Open(path);
        store.SetInt("coins", 10);
        store.SetString("name", "Ada");
        ASSERT_TRUE(store.Save());
        // One overwrite, one new key and one delete: each sort of unsaved change has to vanish,
        // leaving coins at 10, no stars, and the name back.
        store.SetInt("coins", 20);
        store.SetInt("stars", 3);
        store.DeleteKey("name");
    }  // gone without a save, as when the game is killed
    PrefsStore store = PrefsStore::Open(path);
    EXPECT_EQ(store.GetInt("coins"), 10);
    EXPECT_FALSE(store.HasKey("stars"));
    EXPECT_EQ(store.GetString("name"), "Ada");
}

TEST_F(PrefsStoreTest, DeletesReachTheFile) {
    {
        PrefsStore store = PrefsStore::Open(path);
        for (const char* key : {"a", "b", "c", "d"}) store.SetInt(key, 1);
        ASSERT_TRUE(store.Save());
        store.DeleteKey("b");
        store.DeleteKey("c");
        store.SetInt("c", 2);  // deleted then set again before the save: set wins
        store.SetInt("new", 5);
        store.DeleteKey("new");  // set then deleted before the save: never written
        // Deleting a key that was never there must not make the following save fail.
        store.DeleteKey("never-set");
        ASSERT_TRUE(store.Save());
    }
    {
        PrefsStore store = PrefsStore::Open(path);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("c"), 2);
        EXPECT_FALSE(store.HasKey("new"));
        // This store was opened from the file, so the keys to clear are ones it loaded (a, c and
        // d), not ones it set itself.
        store.DeleteAll();
        store.SetInt("after", 7);  // set after DeleteAll survives it
        ASSERT_TRUE(store.Save());
    }
    PrefsStore store = PrefsStore::Open(path);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("d"));
    EXPECT_EQ(store.GetInt("after"), 7);
}

TEST_F(PrefsStoreTest, FailedSaveKeepsTheChangesForTheNextSave) {
    // SQLite creates a missing database file but not a missing folder, so both the open and the
    // first save have to fail here.
    const std::string missingDir = dir + "/later";
    const std::string laterPath = missingDir + "/prefs.db";
    // The capture starts before the open because the first expected message is logged there.
    LogCapture log;
    PrefsStore store = PrefsStore::Open(laterPath);
    EXPECT_TRUE(log.Contains("cannot open '" + laterPath + "'")) << log.text();
    store.SetInt("coins", 10);
    store.SetString("name", "Ada");
    store.DeleteKey("stale");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("cannot save to '" + laterPath + "'")) << log.text();
    EXPECT_EQ(store.GetInt("coins"), 10) << "values stay in memory";

    // The folder appears (say the storage came back); the next save writes everything pending.
    fs::create_directory(missingDir);
    // The same store object saves again without being reopened, so a failed open must not be
    // final.
    ASSERT_TRUE(store.Save());
    PrefsStore reopened = PrefsStore::Open(laterPath);
    EXPECT_EQ(reopened.GetInt("coins"), 10);
    EXPECT_EQ(reopened.GetString("name"), "Ada");
}

// --- unreadable files ---------------------------------------------------------------------

std::string GarbageBytes(std::size_t size) {
    // The seed is fixed and the standard defines this generator's output, so the same bytes come
    // out on every run.
    std::mt19937 rng(7);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(rng() & 0xFF);
    return bytes;
}

TEST_F(PrefsStoreTest, UnreadableFileIsMovedAsideWithItsBytesAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; each gets
        // the path as its argument.
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"garbage bytes", [](const std::string& p) { WriteFile(p, GarbageBytes(5000)); }},
        {"a few bytes", [](const std::string& p) { WriteFile(p, "hello"); }},
        {"another program's database",
         [](const std::string& p) {
             ExecSql(p,
                     "CREATE TABLE scores(player TEXT, points INTEGER);"
                     "INSERT INTO scores VALUES('ada', 10);");
         }},
        {"store id but a different table",
         [](const std::string& p) {
             ExecSql(p,
                     "PRAGMA application_id = 1399738482; PRAGMA user_version = 1;"
                     "CREATE TABLE prefs(name TEXT, data);");
         }},
        {"store from a newer format",
         [](const std::string& p) {
             {
                 // The inner block ends the store before ExecSql opens the same file. Only the
                 // version number then changes; the saved coins are still there.
                 PrefsStore store = PrefsStore::Open(p);
                 store.SetInt("coins", 5);
                 store.Save();
             }
             ExecSql(p, "PRAGMA user_version = 2;");
         }},
        {"store with its table page overwritten",
         [](const std::string& p) {
             {
                 PrefsStore store = PrefsStore::Open(p);
                 store.SetInt("coins", 5);
                 store.Save();
             }
             std::string bytes = ReadFile(p);
             // Guards the fill below against running past the end. With 4096-byte pages, bytes
             // 4096 to 8191 are the second page; the first, holding the header and schema, stays
             // intact, so the file still opens as a database.
             ASSERT_GE(bytes.size(), 8192u);
             std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\x5A');
             WriteFile(p, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts in an empty folder, so exactly one moved file can be expected below.
        fs::remove_all(dir);
        fs::create_directory(dir);
        c.make(path);
        const std::string oldBytes = ReadFile(path);
        // A side file must travel with its main file, untouched.
        const std::string oldWal = "old log bytes";
        // Written only after the main file is finished: SQLite takes a -wal file beside a database
        // as its own and could change or remove it while the case is being built.
        WriteFile(path + "-wal", oldWal);

        LogCapture log;
        {
            PrefsStore store = PrefsStore::Open(path);
            // Two of the cases saved coins as 5, so this shows that nothing was carried over from
            // the old file.
            EXPECT_FALSE(store.HasKey("coins"));
            store.SetInt("coins", 99);
            ASSERT_TRUE(store.Save());
        }
        std::vector<std::string> moved = MovedAside(dir);
        ASSERT_EQ(moved.size(), 1u) << log.text();
        EXPECT_EQ(ReadFile(moved[0]), oldBytes) << "the player's old file is kept byte for byte";
        EXPECT_EQ(ReadFile(moved[0] + "-wal"), oldWal);
        EXPECT_TRUE(log.Contains("'" + path + "' cannot be read")) << log.text();
        EXPECT_TRUE(log.Contains(moved[0])) << log.text();
        // A single newline means the move was reported once and the save after it logged nothing.
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();

        PrefsStore reopened = PrefsStore::Open(path);
        EXPECT_EQ(reopened.GetInt("coins"), 99) << "the new file is a working store";
        // Still one file: the second open accepted the new store and moved nothing.
        EXPECT_EQ(MovedAside(dir).size(), 1u);
    }
}

TEST_F(PrefsStoreTest, MovingAsideNeverReplacesAnExistingFile) {
    // Files already holding the names the next seconds would give.
    std::vector<std::string> decoys;
    // Three stamps, for now and the next two seconds, so the names stay taken if the clock ticks
    // before the opens below.
    for (std::time_t t = std::time(nullptr), end = t + 3; t < end; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        decoys.push_back(path + ".unreadable-" + stamp);
        WriteFile(decoys.back(), "decoy");
    }
    LogCapture log;
    // Both rounds use the same folder, so the second file must avoid the decoys and also the first
    // one moved.
    for (const char* garbage : {"first garbage", "second garbage"}) {
        WriteFile(path, garbage);
        PrefsStore store = PrefsStore::Open(path);
        EXPECT_FALSE(store.HasKey("coins"));
    }
    for (const std::string& decoy : decoys) EXPECT_EQ(ReadFile(decoy), "decoy") << decoy;
    std::vector<std::string> kept;
    for (const std::string& file : MovedAside(dir)) kept.push_back(ReadFile(file));
    std::sort(kept.begin(), kept.end());
    // Three decoys and two garbage files make five; a replaced file would shorten the list or
    // change its contents.
    EXPECT_EQ(kept, (std::vector<std::string>{"decoy", "decoy", "decoy", "first garbage",
                                              "second garbage"}));
}

// --- killed while saving ------------------------------------------------------------------

constexpr int GEN_INT_KEYS = 50;
// Three texts of 4096 bytes add 12288 bytes to each save, so it spans several pages and a kill can
// land between writes.
constexpr int GEN_TEXT_KEYS = 3;

// Generation and index both show in the text, and the padding changes with the generation. For
// generation 27 and index 2 it is "27/2:" followed by 4091 letters 'b', since 27 % 26 is 1.
std::string GenerationText(int generation, int index) {
    std::string text = std::to_string(generation) + "/" + std::to_string(index) + ":";
    text.resize(4096, static_cast<char>('a' + generation % 26));
    return text;
}

// The child: saves generation after generation until it is killed.
[[noreturn]] void SaveGenerationsForever(const std::string& path) {
    alarm(60);  // never outlives a parent that failed to kill it
    try {
        PrefsStore store = PrefsStore::Open(path);
        // Each child goes on from the last saved generation, so the numbers rise across rounds and
        // the parent can spot a lost save.
        for (int g = store.GetInt("gen") + 1;; ++g) {
            for (int i = 0; i < GEN_INT_KEYS; ++i) store.SetInt("int" + std::to_string(i), g);
            for (int i = 0; i < GEN_TEXT_KEYS; ++i)
                store.SetString("text" + std::to_string(i), GenerationText(g, i));
            // Saved together with the other keys, "gen" tells the parent which value all of them
            // must hold.
            store.SetInt("gen", g);
            // _exit skips the exit handlers and buffers copied from the parent. Code 3 means a
            // failed save and 4 an exception; the parent prints the code.
            if (!store.Save()) _exit(3);
        }
    } catch (...) {
        _exit(4);
    }
}

// Empty when every key holds `generation` (or, for generation 0, no key exists).
std::string TornKeys(const PrefsStore& store, int generation) {
    std::string torn;
    for (int i = 0; i < GEN_INT_KEYS; ++i) {
        std::string key = "int" + std::to_string(i);
        // A missing key reads as -1, which is no generation. If generation 7 finds 6 in int3, the
        // result contains "int3=6 ".
        bool ok = generation == 0 ? !store.HasKey(key) : store.GetInt(key, -1) == generation;
        if (!ok) torn += key + "=" + std::to_string(store.GetInt(key, -1)) + " ";
    }
    for (int i = 0; i < GEN_TEXT_KEYS; ++i) {
        std::string key = "text" + std::to_string(i);
        bool ok = generation == 0 ? !store.HasKey(key)
                                  : store.GetString(key) == GenerationText(generation, i);
        // Twelve characters are enough to show the generation and index without printing 4096.
        if (!ok) torn += key + "=" + store.GetString(key).substr(0, 12) + "... ";
    }
    return torn;
}

TEST_F(PrefsStoreTest, KilledAtAnyMomentTheFileHoldsTheLastCompleteSave) {
    constexpr int ROUNDS = 50;
    std::mt19937 rng(20261222);
    // Delays run from 1 to 30 milliseconds. The seed is fixed, but where a kill lands within a
    // save still depends on scheduling.
    std::uniform_int_distribution<int> delayMicros(1000, 30000);
    int lastGeneration = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0) << "fork failed";
        // The child never returns from this call, so everything below runs in the parent only.
        if (child == 0) SaveGenerationsForever(path);
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child and makes sure it is gone before the parent opens the file.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exact signal is checked because the child's alarm would also end it by a signal.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver stopped by itself, exit code "
            << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        LogCapture log;
        // The store ends with the round, before the next fork; an SQLite connection must not be
        // carried across one.
        PrefsStore store = PrefsStore::Open(path);
        int generation = store.GetInt("gen", 0);
        ASSERT_EQ(TornKeys(store, generation), "")
            << "round " << round << ", generation " << generation;
        // Equal is allowed, since a child may be killed before it completes any save.
        ASSERT_GE(generation, lastGeneration) << "round " << round << ": a completed save was lost";
        // An interrupted save must be recovered from silently, not reported as an unreadable file.
        EXPECT_EQ(log.text(), "") << "round " << round;
        lastGeneration = generation;
    }
    EXPECT_GT(lastGeneration, 0) << "no save ever completed, so nothing was tested";
    EXPECT_TRUE(MovedAside(dir).empty());
}

// --- data folder --------------------------------------------------------------------------

class PrefsDataDirTest : public testing::Test {
protected:
    // Environment variables belong to the whole process, so both are saved here and put back in
    // TearDown, or later tests would see this test's values.
    void SetUp() override {
        root = MakeTempDir();
        Remember("XDG_DATA_HOME", savedXdg);
        Remember("HOME", savedHome);
    }
    void TearDown() override {
        SetOrUnset("XDG_DATA_HOME", savedXdg);
        SetOrUnset("HOME", savedHome);
        fs::remove_all(root);
    }
    // An unset variable leaves `saved` empty, which keeps it distinct from one set to "". The
    // value is copied because later setenv calls may invalidate getenv's pointer.
    static void Remember(const char* name, std::optional<std::string>& saved) {
        if (const char* value = std::getenv(name)) saved = value;
    }
    static void SetOrUnset(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::string root;
    std::optional<std::string> savedXdg;
    std::optional<std::string> savedHome;
};

TEST_F(PrefsDataDirTest, ChoosesOverrideThenXdgThenHomeAndMakesTheFolder) {
    struct Case {
        const char* name;
        // An empty string means no override, while for the two variables nullopt means unset and
        // "" means set but empty.
        std::string overrideDir;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"override wins", root + "/over/ride", root + "/xdg", root + "/home", root + "/over/ride"},
        {"xdg", "", root + "/xdg", root + "/home", root + "/xdg/snaprope"},
        {"xdg without home", "", root + "/xdg", std::nullopt, root + "/xdg/snaprope"},
        {"empty xdg", "", "", root + "/home", root + "/home/.local/share/snaprope"},
        {"no xdg", "", std::nullopt, root + "/home", root + "/home/.local/share/snaprope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOrUnset("XDG_DATA_HOME", c.xdg);
        SetOrUnset("HOME", c.home);
        EXPECT_EQ(ResolveDataDir(c.overrideDir), c.expected);
        // None of these folders exists beforehand, and several lie more than one level below
        // `root`, so parents have to be made too.
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(ResolveDataDir(c.overrideDir), c.expected) << "an existing folder is fine";
    }
}

TEST_F(PrefsDataDirTest, AFolderThatCannotBeMadeThrowsWithThePath) {
    // A regular file stands where a folder is needed, which blocks creation even for a user whom
    // permissions would not stop.
    WriteFile(root + "/file", "x");
    struct Case {
        const char* name;
        std::string overrideDir;
        std::optional<std::string> home;
        std::string inMessage;
    };
    const Case cases[] = {
        {"under a file", root + "/file/saves", root, root + "/file/saves"},
        {"is a file", root + "/file", root, root + "/file"},
        {"home is a file", "", root + "/file", root + "/file/.local/share/snaprope"},
        {"no home at all", "", std::nullopt, "HOME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With this variable unset, the cases without an override have to fall through to HOME.
        unsetenv("XDG_DATA_HOME");
        SetOrUnset("HOME", c.home);
        try {
            ResolveDataDir(c.overrideDir);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
        }
    }
}

}  // namespace
