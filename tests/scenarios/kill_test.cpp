// The real binary killed with SIGKILL at random moments while it wins levels and earns money:
// after every kill the save opens cleanly and no progress is lost that a finished save held.
// SNAPROPE_KILL_ROUNDS sets the number of kills (`make kill-test` runs many more).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "tests/scenarios/Sim.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each level of the run: start it, win it, then on the result screen watch the reward ad and
// leave (the reward's continuation loads the next level; Next and its interstitial are there
// for a screen where the reward is not offered). Lines that find nothing to do (the bonus
// panel and the rating popup are not always up) only log. Every win saves the level and the
// money, and every payment saves the money again.
constexpr double FIRST_LEVEL_AT = 3.7;  // the start-up screens take about 3.6 s
constexpr double CYCLE = 6.6;
constexpr int LEVELS_WON = 12;
constexpr double RUN_SECONDS = FIRST_LEVEL_AT + CYCLE * LEVELS_WON;

std::string WinningScript() {
    struct Step {
        double at;
        const char* action;
    };
    const Step cycle[] = {
        {0.3, R"("do": "click", "object": "PlayButton")"},
        {1.0, R"("do": "call", "component": "LevelManager", "op": "Win", "args": [3])"},
        {4.6, R"("do": "click", "object": "RateLaterButton")"},
        {4.8, R"("do": "click", "object": "RewardButton")"},
        {5.3, R"("do": "ad", "outcome": "reward")"},
        {5.6, R"("do": "click", "object": "BonusNextButton")"},
        {5.9, R"("do": "click", "object": "NextButton")"},
        {6.4, R"("do": "ad", "outcome": "close")"},
    };
    std::string script;
    for (int level = 0; level < LEVELS_WON; ++level) {
        for (const Step& s : cycle) {
            char at[32];
            std::snprintf(at, sizeof at, "%.3f", FIRST_LEVEL_AT + CYCLE * level + s.at);
            script += std::string("{\"t\": ") + at + ", " + s.action + "}\n";
        }
    }
    return script;
}

pid_t Start(const std::vector<std::string>& args) {
    return scenario::SpawnSnaprope(args);
}

// What the store holds after a run. Level and round compare as a pair: passing the last
// level of a round goes back to level 1 of the next.
struct Progress {
    int round = 0, level = 0, money = 0;
    bool hasLists = false;
    std::pair<int, int> Key() const { return {round, level}; }
};

// Where `wins` wins in a row from a fresh save leave the store, as (round, level): each win
// stores the next level (past the 32nd, the first of the next round), and a stored level with
// no shipped scene plays the next shipped one (past the last, the first of the next round).
std::pair<int, int> AfterWins(int wins) {
    std::ifstream in(std::string(SNAPROPE_ASSETS_DIR) + "/scenes/list.json");
    const nlohmann::json list = nlohmann::json::parse(in);
    std::vector<int> shipped;
    for (const auto& name : list["scenes"]) {
        const std::string scene = name;
        if (scene.rfind("Level", 0) == 0) shipped.push_back(std::stoi(scene.substr(5)));
    }
    std::sort(shipped.begin(), shipped.end());
    int round = 0, level = shipped.front();
    std::pair<int, int> stored;
    for (int i = 0; i < wins; ++i) {
        stored = level + 1 > 32 ? std::make_pair(round + 1, 1) : std::make_pair(round, level + 1);
        const auto next = std::lower_bound(shipped.begin(), shipped.end(), stored.second);
        round = next == shipped.end() ? stored.first + 1 : stored.first;
        level = next == shipped.end() ? shipped.front() : *next;
    }
    return stored;
}

// Opens the store as the next start of the game would, and checks it is fit to play on.
Progress ReadStore(const std::string& data) {
    Progress p;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find("prefs.db.unreadable"), std::string::npos)
            << "the store was moved aside as unreadable: " << entry.path();
    const engine::PrefsStore store = engine::PrefsStore::Open(data + "/prefs.db");
    EXPECT_EQ(store.status(), engine::SaveStatus::Saving) << store.statusReason();
    p.round = store.GetInt("Round", 0);
    p.level = store.GetInt("Level", 1);
    p.money = store.GetInt("Money", 0);
    int lists = 0;
    for (const char* key : {"ListSkins", "ListPets", "ListWet"}) {
        EXPECT_FALSE(store.HasKey(std::string(key) + ".unreadable")) << key;
        if (!store.HasKey(key)) continue;
        ++lists;
        const auto list = nlohmann::json::parse(store.GetString(key), nullptr, false);
        EXPECT_TRUE(list.is_object() && list.contains("data") && list["data"].is_array() &&
                    !list["data"].empty())
            << key << ": " << store.GetString(key);
    }
    p.hasLists = lists == 3;
    return p;
}

// Saves take a few percent of a run's wall time, so kills at random moments seldom land inside
// one. Every other round waits instead for the save log to change for the n-th time (a commit
// being written) and kills a random few microseconds later. False when the run ended first.
bool WaitForSaves(pid_t pid, const std::string& wal, int saves, Clock::time_point until) {
    std::error_code error;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    int seen = 0;
    while (Clock::now() < until) {
        siginfo_t info{};
        // WNOWAIT: a run that ended stays to be reaped below.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            return false;
        const std::uintmax_t nowSize = std::filesystem::file_size(wal, error);
        if (error) continue;
        const auto nowWritten = std::filesystem::last_write_time(wal, error);
        if (!error && (nowSize != size || nowWritten != written)) {
            size = nowSize;
            written = nowWritten;
            if (++seen >= saves) return true;
        }
    }
    return true;
}

int Rounds() {
    const char* text = std::getenv("SNAPROPE_KILL_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 30;
}

TEST(Kill, AKilledGameNeverLosesSavedProgressAndAlwaysReopens) {
    const std::string data = scenario::TempFolder("kill");
    const std::string script = scenario::WriteFile(data, "win.jsonl", WinningScript());
    const auto args =
        scenario::GameArgs(data, {"--script", script, "--seconds", std::to_string(RUN_SECONDS)});

    // One whole run first: the script must really win and pay, and it times the run, so the
    // kills can be spread over all of it.
    const Clock::time_point started = Clock::now();
    const scenario::SimRun whole = scenario::RunSnaprope(args);
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_EQ(scenario::SceneTimes(whole, "Win").size(), static_cast<std::size_t>(LEVELS_WON))
        << "the script wins every level it plays";
    Progress last = ReadStore(data);
    ASSERT_EQ(last.Key(), AfterWins(LEVELS_WON)) << "12 wins from a fresh save";
    ASSERT_GT(last.money, 0);
    ASSERT_TRUE(last.hasLists);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("kill delays drawn with seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> delay(0.0, wall);
    int killed = 0, advanced = 0;
    for (int round = 1; round <= Rounds(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = Start(args);
        ASSERT_GT(pid, 0);
        if (round % 2 == 0) {
            const int saves = std::uniform_int_distribution<int>(1, 120)(random);
            const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(2 * wall));
            if (WaitForSaves(pid, data + "/prefs.db-wal", saves, until))
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 50)(random)));
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(delay(random)));
        }
        ::kill(pid, SIGKILL);  // a run that ended already is a zombie: the signal does nothing
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) {
            ++killed;
        } else {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "a run that ended before its kill ends well";
        }

        const Progress now = ReadStore(data);
        EXPECT_GE(now.Key(), last.Key())
            << "level " << now.level << " of round " << now.round << " after level " << last.level
            << " of round " << last.round;
        EXPECT_GE(now.money, last.money);
        EXPECT_TRUE(now.hasLists) << "the owned lists, once saved, stay";
        if (now.Key() > last.Key()) ++advanced;
        last = now;
        if (HasFailure()) break;  // one bad round tells it all; the rest would repeat it
    }
    // The kills landed in runs that were saving progress, not only before or after them.
    EXPECT_GT(killed, 0);
    EXPECT_GT(advanced, 0);
    RecordProperty("kills", killed);
    if (!HasFailure()) std::filesystem::remove_all(data);
}

}  // namespace
