// Replays: a session the window records plays back headless as the player saw it, a damaged
// or foreign replay is refused or cut clearly, and a fault says where its replay is.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AssetsHash.h"
#include "app/Replay.h"
#include "tests/scenarios/Sim.h"

namespace {

using scenario::RunSnaprope;
using scenario::SimRun;
using testing::HasSubstr;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The one replay a session left in its data folder.
std::string OnlyReplay(const std::string& dataDir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dataDir + "/replays"))
        found.push_back(e.path().string());
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? "" : found.front();
}

std::string AssetsContentHashOfTheGame() {
    static const std::string hash = snaprope::AssetsContentHash(SNAPROPE_GAME_ASSETS);
    return hash;
}

// What a replay's header says, with these assets unless told otherwise.
std::string Header(const std::string& assets = AssetsContentHashOfTheGame(), int format = 1) {
    return nlohmann::json{
        {"replay", format},     {"game", "0.1.0"},     {"seed", 7},
        {"date", "2026-03-01"}, {"clock", "10:00:00"}, {"screen", {1080, 1920}},
        {"assets", assets},     {"start", ""},         {"store", nlohmann::json::object()}}
        .dump();
}

std::string Frames(int count) {
    std::string lines;
    for (int k = 0; k < count; ++k) lines += "{\"dt\":0.016666666666666666}\n";
    return lines;
}

#ifdef SNAPROPE_TEST_WINDOW

// Two throws on Level1 (the first off to the side, the second at the coconut, which wins),
// then on the result screen the rate-me popup put off, the reward ad watched and on to Level2,
// where the shop sells the Fire rope for the winnings, equipped before going back. The shop
// makes one cell a frame the first time it opens and the ropes come last, so the taps wait
// long enough for a slow (sanitizer) build's frames on this real clock, on a loaded machine
// too (seconds between opening the shop and buying). Play is pressed at
// 5.5 s: on a loaded machine a sanitizer build's start-up screens have run past 4 s.
constexpr const char* WIN_AND_SHOP = R"({"t": 5.50, "do": "click", "object": "PlayButton"}
{"t": 5.90, "do": "pointer_down", "x": 270, "y": 650}
{"t": 5.95, "do": "pointer_move", "x": 270.0, "y": 650.0}
{"t": 6.00, "do": "pointer_move", "x": 120.0, "y": 850.0}
{"t": 6.20, "do": "pointer_move", "x": 120.0, "y": 850.0}
{"t": 6.60, "do": "pointer_up"}
{"t": 8.50, "do": "pointer_down", "x": 270, "y": 650}
{"t": 8.55, "do": "pointer_move", "x": 270.0, "y": 650.0}
{"t": 8.60, "do": "pointer_move", "x": 342.5, "y": 406.1}
{"t": 8.80, "do": "pointer_move", "x": 342.5, "y": 406.1}
{"t": 9.20, "do": "pointer_up"}
{"t": 14.10, "do": "click", "object": "RateLaterButton"}
{"t": 14.30, "do": "click", "object": "RewardButton"}
{"t": 14.80, "do": "ad", "outcome": "reward"}
{"t": 15.10, "do": "click", "object": "BonusNextButton"}
{"t": 15.40, "do": "click", "object": "NextButton"}
{"t": 15.90, "do": "ad", "outcome": "close"}
{"t": 17.10, "do": "click", "object": "ShopButton"}
{"t": 21.50, "do": "click", "object": "RopesTab"}
{"t": 23.50, "do": "click", "object": "Cell Fire/BuyGroup/BuyButton"}
{"t": 24.00, "do": "click", "object": "Cell Fire/UseGroup/EquipButton"}
{"t": 24.50, "do": "click", "object": "BackButton"}
)";

std::vector<std::string> OfType(const SimRun& run, const std::string& type) {
    std::vector<std::string> names;
    for (const auto& e : run.OfType(type)) names.push_back(e.value("name", e.value("clip", "")));
    return names;
}

TEST(Replay, AWindowSessionReplaysHeadlessAsThePlayerSawItAndTheSameEachTime) {
    if (!scenario::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string dir = scenario::TempFolder("replay-window");
    const std::string data = dir + "/data";
    const std::string script = scenario::WriteFile(dir, "win.jsonl", WIN_AND_SHOP);
    std::string log;
    // On the real clock: frame steps vary with the machine, and the replay still matches.
    ASSERT_EQ(scenario::RunWindowUnderXvfb("--window 540x1170 --data-dir '" + data +
                                               "' --script '" + script + "' --seconds 27",
                                           log),
              0)
        << log;
    const std::string replay = OnlyReplay(data);
    const std::vector<std::string> recorded = Lines(Read(replay));
    ASSERT_GT(recorded.size(), 2u);
    const auto end = nlohmann::json::parse(recorded.back());
    ASSERT_TRUE(end.contains("end")) << recorded.back();

    const SimRun first = RunSnaprope({"sim", "--replay", replay});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_THAT(first.err, HasSubstr("the replay ended as the session did"));
    // The session's own final line (its stored values with it) comes back exactly.
    EXPECT_EQ(Lines(first.out).back(), end["end"].get<std::string>());
    EXPECT_EQ(OfType(first, "scene"),
              (std::vector<std::string>{"Boot", "Splash", "Level1", "Win", "Level2"}));
    std::vector<std::string> throws;
    for (const std::string& clip : OfType(first, "sound"))
        if (clip == "throw") throws.push_back(clip);
    EXPECT_EQ(throws.size(), 2u);

    // The analytics the window recorded in its data folder, event for event.
    std::vector<std::string> replayed;
    for (const auto& e : first.OfType("analytics"))
        replayed.push_back(nlohmann::json{{"event", e["event"]}, {"params", e["params"]}}.dump());
    std::vector<std::string> windowed;
    for (const std::string& line : Lines(Read(data + "/analytics.jsonl")))
        windowed.push_back(nlohmann::json::parse(line).dump());
    EXPECT_EQ(replayed, windowed);
    EXPECT_THAT(replayed, testing::Contains(HasSubstr("Level_Win")));

    // The window's store on disk holds what the replay ended with.
    const SimRun stored = RunSnaprope({"sim", "--data-dir", data, "--seconds", "0"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    const nlohmann::json prefs = first.OfType("final").at(0)["prefs"];
    EXPECT_EQ(stored.OfType("final").at(0)["prefs"], prefs);
    // The purchase is among them: the Fire rope owned and worn (its price off the balance
    // compared above).
    ASSERT_TRUE(prefs.contains("ListWet")) << prefs.dump();
    bool fireOwned = false;
    const nlohmann::json webs = nlohmann::json::parse(prefs["ListWet"].get<std::string>());
    for (const auto& item : webs["data"])
        if (item["name"] == "Fire") fireOwned = item["unlocked"].get<bool>();
    EXPECT_TRUE(fireOwned) << prefs["ListWet"];
    EXPECT_EQ(prefs.value("Wet", -1), 1);

    const SimRun second = RunSnaprope({"sim", "--replay", replay});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, first.out);

    // The window plays it too, in a scratch folder, to the same end; the player's folder
    // gains no replay of the replay.
    std::string shown;
    EXPECT_EQ(scenario::RunWindowUnderXvfb("--replay '" + replay + "'", shown), 0) << shown;
    EXPECT_THAT(shown, HasSubstr("the replay ended as the session did"));
    EXPECT_EQ(OnlyReplay(data), replay);
}

TEST(Replay, AFatalSignalInTheWindowSaysWhereTheReplayIsAndItPlaysToThatFrame) {
    if (!scenario::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string data = scenario::TempFolder("replay-fault") + "/data";
    std::string log;
    scenario::RunUnderXvfb("\"$SNAPROPE\" --data-dir '" + data +
                               "' --seconds 60 & pid=$!; sleep 4; kill -SEGV $pid; wait $pid",
                           log);
    const std::string replay = OnlyReplay(data);
    EXPECT_THAT(log, HasSubstr("this session's replay is " + replay));
    EXPECT_THAT(log, HasSubstr("snaprope sim --replay '" + replay + "'"));
    const SimRun run = RunSnaprope({"sim", "--replay", replay});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("did not quit normally"));
    EXPECT_FALSE(run.OfType("scene").empty());
}

#endif  // SNAPROPE_TEST_WINDOW

TEST(Replay, AForeignOrBrokenReplayIsRefusedNamingWhatIsWrong) {
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"other assets", Header("0123456789abcdef") + "\n" + Frames(3),
         "recorded with other assets (assets hash 0123456789abcdef"},
        {"other format", Header(AssetsContentHashOfTheGame(), 9) + "\n" + Frames(3),
         "replay format 9, this game plays 1"},
        {"no header", Frames(3), "line 1: is not a replay header"},
        {"header without the store",
         R"({"replay":1,"game":"0.1.0","seed":7,"date":"2026-03-01","clock":"10:00:00",)"
         R"("screen":[1080,1920],"assets":"x"})"
         "\n",
         "line 1: needs \"store\""},
        {"broken frame inside", Header() + "\n{\"dt\":0.01\n" + Frames(2),
         "line 2: is not JSON (only the last line may be cut short)"},
        {"unknown action", Header() + "\n{\"dt\":0.01,\"in\":[{\"do\":\"explode\"}]}\n",
         "line 2: \"do\" must be one of"},
        {"end before the last line", Header() + "\n{\"end\":\"x\"}\n" + Frames(1),
         "line 2: \"end\" must be the last line"},
    };
    const std::string dir = scenario::TempFolder("replay-refused");
    for (const auto& c : cases) {
        const std::string file = scenario::WriteFile(dir, "r.replay", c.text);
        const SimRun run = RunSnaprope({"sim", "--replay", file});
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_THAT(run.err, HasSubstr(c.says)) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
    }
}

TEST(Replay, ACutOffReplayPlaysItsWholeFramesAndSaysWhereItStops) {
    const std::string dir = scenario::TempFolder("replay-cut");
    const std::string file =
        scenario::WriteFile(dir, "cut.replay", Header() + "\n" + Frames(120) + "{\"dt\":0.01");
    const SimRun run = RunSnaprope({"sim", "--replay", file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("stops inside line 122"));
    EXPECT_THAT(run.err, HasSubstr("played its 120 whole frame(s)"));
    EXPECT_DOUBLE_EQ(run.OfType("final").at(0)["time"].get<double>(), 2.0);
}

TEST(Replay, AReplayNeverPlaysOverASaveAndTakesNoOptionItSetsItself) {
    const std::string dir = scenario::TempFolder("replay-save");
    const std::string file = scenario::WriteFile(dir, "r.replay", Header() + "\n" + Frames(2));
    std::filesystem::create_directories(dir + "/data");
    const std::string save = scenario::WriteFile(dir + "/data", "prefs.db", "a player's save");
    const SimRun refused = RunSnaprope({"sim", "--replay", file, "--data-dir", dir + "/data"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_THAT(refused.err, HasSubstr("is not empty: a replay plays in a fresh folder"));
    EXPECT_EQ(Read(save), "a player's save");

    for (const char* option : {"--script", "--seed", "--start", "--prefs"}) {
        const SimRun run = RunSnaprope({"sim", "--replay", file, option, "1"});
        EXPECT_EQ(run.exitCode, 2) << option;
        EXPECT_THAT(run.err, HasSubstr(std::string(option) + " cannot go with --replay")) << option;
    }
    // An empty folder given to it is where it plays.
    const SimRun played = RunSnaprope({"sim", "--replay", file, "--data-dir", dir + "/fresh"});
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/fresh/prefs.db"));
}

TEST(Replay, TheNewestTwentyAreKeptAndNothingButReplaysIsEverTouched) {
    namespace fs = std::filesystem;
    const std::string data = scenario::TempFolder("replay-prune");
    const std::string folder = data + "/replays";
    fs::create_directories(folder);
    for (int k = 10; k < 35; ++k)
        scenario::WriteFile(folder, "2026-01-01_00-00-" + std::to_string(k) + ".replay", "{}");
    scenario::WriteFile(folder, "notes.txt", "mine");
    const std::string elsewhere = scenario::WriteFile(data, "precious.replay", "keep");
    fs::create_symlink(elsewhere, folder + "/zzz.replay");

    snaprope::ReplayHeader header;
    header.start = {2026, 1, 1, 0, 1, 0};
    header.screenWidth = 100;
    header.screenHeight = 200;
    snaprope::ReplayRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Start(data, header, error)) << error;
    EXPECT_EQ(recorder.path(), folder + "/2026-01-01_00-01-00.replay");
    int replays = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".replay" && !fs::is_symlink(e.symlink_status())) ++replays;
    EXPECT_EQ(replays, snaprope::KEPT_REPLAYS);
    EXPECT_FALSE(fs::exists(folder + "/2026-01-01_00-00-15.replay")) << "the oldest go";
    EXPECT_TRUE(fs::exists(folder + "/2026-01-01_00-00-16.replay"));
    EXPECT_EQ(Read(folder + "/notes.txt"), "mine");
    EXPECT_EQ(Read(elsewhere), "keep");
    EXPECT_TRUE(fs::is_symlink(folder + "/zzz.replay"));

    // A replays/ that is a link is not written through.
    const std::string other = scenario::TempFolder("replay-link");
    fs::create_directory_symlink(data, other + "/replays");
    snaprope::ReplayRecorder refused;
    EXPECT_FALSE(refused.Start(other, header, error));
    EXPECT_THAT(error, HasSubstr("is not a folder"));
    EXPECT_FALSE(fs::exists(data + "/2026-01-01_00-01-00.replay"));
}

}  // namespace
