// The sim harness's contract, through the real binary: options, events, script actions,
// the final line, determinism, and the validator over the shipped assets.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/scenarios/Sim.h"

using scenario::RunSnaprope;
using scenario::SimRun;
using scenario::TempFolder;
using scenario::WriteFile;

namespace {

// The asset folder comes from the build as a macro. Tests that need broken or special assets write
// a folder of their own and pass --assets themselves instead of going through Base.
const std::string FIXTURE = SNAPROPE_FIXTURE_ASSETS;

// Builds a `sim` command line on the fixture assets with the date pinned, so the events don't
// depend on the day the tests run. The extra arguments go last, so a test can end the line with an
// option that lacks its value, or give --date a second time.
std::vector<std::string> Base(const std::string& dataDir, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"sim",   "--assets", FIXTURE,     "--data-dir",
                                     dataDir, "--date",   "2026-03-01"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(Harness, RunsTheBootSceneAndEndsWithTheFinalLine) {
    const SimRun run = RunSnaprope(Base(TempFolder("data"), {"--seconds", "1"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto events = run.Events();
    // Stops the test before front() and back() are called on an empty list, which would be
    // undefined behaviour.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front()["type"], "scene");
    EXPECT_EQ(events.front()["name"], "First");
    EXPECT_EQ(events.front()["frame"], 1);
    EXPECT_EQ(events.back()["type"], "final");
    EXPECT_EQ(events.back()["scene"], "First");
    EXPECT_DOUBLE_EQ(events.back()["time"].get<double>(), 1.0);
    // Looks at the raw text because parsed JSON would lose the key order and the rounding. The
    // first "t" must sit right after the first brace; at 60 frames a second frame 1 is at 1/60 =
    // 0.01667 s, printed as 0.017.
    EXPECT_EQ(run.out.find("\"t\":0.017,\"frame\":1,"), run.out.find("{") + 1)
        << "t first, three decimals";
}

TEST(Harness, SeededPrefsAreSavedAndReportedInTheFinalLine) {
    const std::string data = TempFolder("data");
    const std::string prefs = WriteFile(data, "seed.json", R"({"Money": 250, "Name": "Ana"})");
    // The final line also goes to a file here, but the checks below read it from the events on
    // stdout.
    const std::string finalFile = data + "/final.json";
    const SimRun run =
        RunSnaprope(Base(data, {"--prefs", prefs, "--seconds", "0.5", "--final", finalFile}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto final = run.OfType("final");
    ASSERT_EQ(final.size(), 1u);
    EXPECT_EQ(final[0]["prefs"]["Money"], 250);
    EXPECT_EQ(final[0]["prefs"]["Name"], "Ana");

    // The store was written to the data folder: a second run without seeding still has it.
    const SimRun again = RunSnaprope(Base(data, {"--seconds", "0.1"}));
    // Only the data folder links the two runs: this one gets no --prefs, so 250 can only come from
    // what the first run saved.
    EXPECT_EQ(again.OfType("final")[0]["prefs"]["Money"], 250);
}

TEST(Harness, ScriptActionsRunOnTheFirstFrameAtTheirTime) {
    const std::string data = TempFolder("data");
    // Two probes share a time and must answer in script order, one names an object that doesn't
    // exist, and the blank line must be skipped rather than rejected as bad JSON.
    const std::string script = WriteFile(data, "script.jsonl",
                                         "{\"t\": 0.5, \"do\": \"object\", \"name\": \"Marker\"}\n"
                                         "{\"t\": 0.5, \"do\": \"object\", \"name\": \"Hidden\"}\n"
                                         "{\"t\": 0.6, \"do\": \"object\", \"name\": \"Nobody\"}\n"
                                         "\n"
                                         "{\"t\": 0.7, \"do\": \"time_scale\", \"value\": 0.5}\n");
    const SimRun run = RunSnaprope(Base(data, {"--script", script, "--seconds", "1"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto objects = run.OfType("object");
    // Three objects are asked for but only two events come back: the probe for 'Nobody' leaves a
    // log line and the run still exits with 0.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["name"], "Marker");
    // 0.5 s at the default 60 frames a second is frame 30, the first frame whose time reaches the
    // action's.
    EXPECT_EQ(objects[0]["frame"], 30);
    EXPECT_EQ(objects[0]["position"], nlohmann::json::parse("[1.0, 2.0, 3.0]"));
    // The position must match exactly, while the angle is allowed a small error.
    EXPECT_NEAR(objects[0]["euler"][1].get<double>(), 90.0, 1e-3);
    EXPECT_EQ(objects[0]["shown"], true);
    EXPECT_EQ(objects[1]["shown"], false) << "hidden objects can be looked at too";
    const auto logs = run.OfType("log");
    ASSERT_FALSE(logs.empty());
    // This has to be the first log entry of the run, so anything logged earlier by the fixture
    // scene would fail the check.
    EXPECT_NE(logs[0]["text"].get<std::string>().find("no object named 'Nobody'"),
              std::string::npos);
}

TEST(Harness, UntilSceneStopsAtTheFrameTheSceneBecameActive) {
    // No --seconds is given, so reaching the scene is what ends the run. The start scene is
    // already active on the first frame, hence frame 1 below.
    const SimRun run =
        RunSnaprope(Base(TempFolder("data"), {"--start", "Second", "--until-scene", "Second"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto final = run.OfType("final");
    ASSERT_EQ(final.size(), 1u);
    EXPECT_EQ(final[0]["scene"], "Second");
    EXPECT_EQ(final[0]["frame"], 1);
}

TEST(Harness, SameArgumentsGiveByteIdenticalEvents) {
    // Two data folders keep the first run's saved store away from the second. The script is
    // written once and shared, so the command lines differ only in --data-dir, and the comparison
    // also shows that this path doesn't leak into the events.
    const std::string data1 = TempFolder("a"), data2 = TempFolder("b");
    const std::string script =
        WriteFile(data1, "s.jsonl", "{\"t\": 0.25, \"do\": \"object\", \"name\": \"Marker\"}\n");
    const SimRun a =
        RunSnaprope(Base(data1, {"--seconds", "2", "--seed", "7", "--script", script}));
    const SimRun b =
        RunSnaprope(Base(data2, {"--seconds", "2", "--seed", "7", "--script", script}));
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, b.out);
}

TEST(Harness, BadOptionsAndFilesExitWithCodeTwoAndAClearMessage) {
    const std::string data = TempFolder("data");
    // This script is valid JSON with an unknown action, while the prefs file below isn't JSON at
    // all because its key has no quotes; the two must fail with different messages.
    const std::string badScript = WriteFile(data, "bad.jsonl", "{\"t\": 1, \"do\": \"dance\"}\n");
    const std::string notJson = WriteFile(data, "prefs.json", "{Money: 1}");
    // `message` is a piece of the expected stderr text, not the whole of it, and it also labels
    // the case when a check fails.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Some values are well formed and still wrong: 2026-02-30 has the right shape but no such day
    // exists. Insets run top, right, bottom, left, so the -1 in 132,-1,102,0 must be blamed on the
    // right one. The bare --seconds relies on Base putting it last.
    const Case cases[] = {
        {{"--fps", "0"}, "--fps takes a whole number"},
        {{"--seconds", "-1"}, "--seconds takes a number"},
        {{"--screen", "1080by1920"}, "--screen takes WIDTHxHEIGHT"},
        {{"--safe-area", "132,0,102"}, "--safe-area takes four insets in pixels, T,R,B,L"},
        {{"--safe-area", "132,-1,102,0"}, "(got '132,-1,102,0'): the right inset is not a whole"},
        {{"--safe-area", "1,2,3,4,5"}, "(got '1,2,3,4,5')"},
        {{"--date", "2026-02-30"}, "--date takes a real date"},
        {{"--clock", "25:00"}, "--clock takes a time"},
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"--monkey", "many"}, "--monkey takes a whole number"},
        {{"--seconds"}, "needs a value"},
        {{"--script", data + "/missing.jsonl"}, "cannot read"},
        {{"--script", badScript}, "bad.jsonl:1: \"do\" must be one of"},
        {{"--prefs", notJson}, "is not valid JSON"},
        {{"--start", "Nowhere"}, "'Nowhere' is not in the scene list"},
    };
    // The checks in this loop don't stop the test, so one run reports every case that went wrong.
    for (const Case& c : cases) {
        const SimRun run = RunSnaprope(Base(data, c.args));
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << "stderr was: " << run.err;
    }
}

TEST(Harness, TheShippedAssetsValidate) {
    const SimRun run = RunSnaprope({"validate"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // The space before the zero matters: without it "10 problems" would pass as well.
    EXPECT_NE(run.out.find(" 0 problems"), std::string::npos) << run.out;
}

// Each broken piece below adds exactly one problem: a missing parent, a listed scene without a
// file, an unknown prefab, an unknown component type, a layer out of range and an unknown
// transition target. That makes the six in the last check, so a new mistake in these files must
// change the count too.
TEST(Harness, TheValidatorReportsEachProblemAndFails) {
    const std::string assets = TempFolder("assets");
    // Creating prefabs/props also creates prefabs, where P.json goes.
    for (const char* folder : {"/scenes", "/prefabs/props", "/controllers"})
        std::filesystem::create_directories(assets + folder);
    WriteFile(assets, "scenes/list.json", R"({"scenes": ["A", "B"]})");
    WriteFile(assets, "scenes/A.json", R"({"objects": [{"id": "x", "parent": "y"}]})");
    WriteFile(assets, "scenes/Stage.json", R"({"objects": [{"id": "s", "prefab": "Nowhere"}]})");
    WriteFile(assets, "prefabs/P.json",
              R"({"objects": [{"id": "p", "components": [{"type": "Nope"}]}]})");
    WriteFile(assets, "prefabs/props/Q.json", R"({"objects": [{"id": "q", "layer": 99}]})");
    WriteFile(
        assets, "controllers/hand.controller.json",
        R"({"clips": [{"name": "idle", "length": 1}], "layers": [{"states": [{"name": "Idle", "clip": "idle"}]}],
                  "transitions": [{"from": "Idle", "to": "Thorw", "exitTime": 1}]})");
    const SimRun run = RunSnaprope({"validate", "--assets", assets});
    // Problems found in the assets give 1, which keeps them apart from the 2 that bad options
    // give.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("scenes/A.json: object 'x': parent 'y' does not exist"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("scenes/B.json"), std::string::npos) << "a listed scene without a file";
    EXPECT_NE(run.out.find("scenes/Stage.json: object 's': prefab 'Nowhere'"), std::string::npos)
        << "a scene file in no list can still be started, so it is checked";
    EXPECT_NE(run.out.find("prefabs/P.json: object 'p': component Nope: unknown component type"),
              std::string::npos);
    EXPECT_NE(run.out.find("prefabs/props/Q.json: object 'q': 'layer'"), std::string::npos)
        << "prefabs in subfolders";
    EXPECT_NE(
        run.out.find("controllers/hand.controller.json: transitions[0].to: unknown state 'Thorw'"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("6 files checked, 6 problems"), std::string::npos) << run.out;
}

// The counterpart of the '--start Nowhere' case: a name missing from list.json is accepted as long
// as a scene file of that name exists.
TEST(Harness, StartsInASceneFileThatIsInNoList) {
    const std::string assets = TempFolder("assets");
    std::filesystem::create_directories(assets + "/scenes");
    WriteFile(assets, "scenes/list.json", R"({"scenes": ["Boot"]})");
    WriteFile(assets, "scenes/Boot.json", R"({"objects": []})");
    WriteFile(assets, "scenes/Stage.json", R"({"objects": [{"id": "prop"}]})");
    const SimRun run = RunSnaprope({"sim", "--assets", assets, "--data-dir", TempFolder("data"),
                                    "--start", "Stage", "--until-scene", "Stage"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto final = run.OfType("final");
    ASSERT_EQ(final.size(), 1u);
    EXPECT_EQ(final[0]["scene"], "Stage");
}

}  // namespace

namespace {

// The UI fixture: a start button at (540, 560) on a 1080x1920 screen that flips a toggle.
TEST(HarnessUi, ClickAndPointerActionsPressButtonsAsAFingerWould) {
    // The toggle starts off. The click at 0.1 turns it on, seen at 0.2; the press and release at
    // 0.3 and 0.4 turn it off, seen at 0.5. The call at 0.9 with one argument sets it on, seen at
    // 0.95.
    const std::string data = TempFolder("data");
    const std::string script =
        WriteFile(data, "ui.jsonl",
                  "{\"t\": 0.1, \"do\": \"click\", \"object\": \"StartButton\"}\n"
                  "{\"t\": 0.2, \"do\": \"inspect\", \"component\": \"Toggle\"}\n"
                  "{\"t\": 0.3, \"do\": \"pointer_down\", \"x\": 540, \"y\": 560}\n"
                  "{\"t\": 0.4, \"do\": \"pointer_up\"}\n"
                  "{\"t\": 0.5, \"do\": \"inspect\", \"component\": \"Toggle\"}\n"
                  "{\"t\": 0.6, \"do\": \"pointer_down\", \"x\": 10, \"y\": 10}\n"
                  "{\"t\": 0.65, \"do\": \"pointer_move\", \"x\": 540, \"y\": 560}\n"
                  "{\"t\": 0.7, \"do\": \"pointer_up\"}\n"
                  "{\"t\": 0.8, \"do\": \"set\", \"component\": \"Text\", \"field\": \"text\", "
                  "\"value\": 1}\n"
                  "{\"t\": 0.9, \"do\": \"call\", \"component\": \"Toggle\", \"op\": \"SetIsOn\", "
                  "\"args\": [true]}\n"
                  "{\"t\": 0.9, \"do\": \"call\", \"component\": \"Toggle\", \"op\": \"SetIsOn\", "
                  "\"args\": [1, 2]}\n"
                  "{\"t\": 0.95, \"do\": \"inspect\", \"component\": \"Toggle\", \"object\": "
                  "\"SoundToggle\"}\n");
    const SimRun run =
        RunSnaprope(Base(data, {"--start", "Ui", "--script", script, "--seconds", "1"}));
    // The script holds two actions that can't be carried out, yet the exit code stays 0: a refused
    // action is logged and the run goes on.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto inspected = run.OfType("inspect");
    ASSERT_EQ(inspected.size(), 3u) << run.out;
    EXPECT_EQ(inspected[0]["object"], "SoundToggle");
    EXPECT_EQ(inspected[0]["fields"]["isOn"], true) << "the click ran the button's binding";
    EXPECT_EQ(inspected[1]["fields"]["isOn"], false)
        << "a press and release on the button clicks again";
    EXPECT_EQ(inspected[2]["fields"]["isOn"], true)
        << "a press that began elsewhere does not click; the call does";
    // All log texts are joined first, so the checks don't depend on the order of the messages or
    // on what else was logged.
    std::string logs;
    for (const auto& l : run.OfType("log")) logs += l["text"].get<std::string>() + "\n";
    EXPECT_NE(logs.find("no live component Text"), std::string::npos) << logs;
    EXPECT_NE(logs.find("no operation 'SetIsOn' taking 2 argument(s)"), std::string::npos) << logs;
}

}  // namespace

namespace {

// Random play on the UI fixture: the toggle's state at each probe shows what the taps did.
std::string ToggleStates(const SimRun& run) {
    // One character per probe in time order, so "0110" means the toggle was on at the second and
    // third probes.
    std::string states;
    for (const auto& e : run.OfType("inspect")) states += e["fields"]["isOn"] == true ? '1' : '0';
    return states;
}

TEST(HarnessMonkey, OneSeedAlwaysPlaysTheSameWayAndReachesTheWidgets) {
    const std::string data = TempFolder("data");
    std::string probes;
    // One probe a second from 1 to 40, matching the 40 seconds played; the last one falls on the
    // final moment of the run and still has to answer, or the 40-character comparison below fails.
    for (int t = 1; t <= 40; ++t)
        probes +=
            "{\"t\": " + std::to_string(t) + ", \"do\": \"inspect\", \"component\": \"Toggle\"}\n";
    const std::string script = WriteFile(data, "probes.jsonl", probes);
    // Every run asks for its own data folder so that saved state can't carry over, while the
    // script stays in the shared one. The exit code is checked with EXPECT because ASSERT returns
    // without a value, which a lambda returning a SimRun can't do.
    auto play = [&](std::vector<std::string> more) {
        more.insert(more.end(), {"--start", "Ui", "--script", script, "--seconds", "40"});
        const SimRun run = RunSnaprope(Base(TempFolder("data"), more));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run;
    };
    const SimRun first = play({"--monkey", "7"}), again = play({"--monkey", "7"});
    const SimRun other = play({"--monkey", "8"}), still = play({});
    EXPECT_EQ(first.out, again.out);
    // Guards against a seed that is accepted but ignored, which the equality above would not
    // notice.
    EXPECT_NE(first.out, other.out);
    EXPECT_NE(ToggleStates(first).find('1'), std::string::npos) << "taps reached the widgets";
    EXPECT_NE(ToggleStates(other).find('1'), std::string::npos);
    EXPECT_EQ(ToggleStates(still), std::string(40, '0')) << "without --monkey nothing plays";
}

// A position past the float range: the parent's scale carries the child's x to infinity.
TEST(HarnessMonkey, CheckFiniteStopsOnTheFrameOfANonFinitePositionAndNamesTheObject) {
    const std::string assets = TempFolder("assets");
    std::filesystem::create_directories(assets + "/scenes");
    WriteFile(assets, "scenes/list.json", R"({"scenes": ["Boot"]})");
    // 3e38 still fits in a float, whose largest value is about 3.4e38, but ten times that
    // overflows to infinity. 'Near' has the same position and no scaled parent, so it stays finite
    // and must not be reported.
    WriteFile(assets, "scenes/Boot.json",
              R"({"objects": [{"id": "big", "name": "Big", "scale": [10, 1, 1]},
                  {"id": "far", "name": "Far", "parent": "big", "position": [3e38, 0, 0]},
                  {"id": "near", "name": "Near", "position": [3e38, 0, 0]}]})");
    const std::vector<std::string> args = {
        "sim", "--assets", assets, "--data-dir", TempFolder("data"), "--seconds", "1"};
    // The checked run differs from the plain one only by the added flag, so the different outcomes
    // below come from the check alone.
    std::vector<std::string> checked = args;
    checked.push_back("--check-finite");
    const SimRun run = RunSnaprope(checked);
    // Code 3 is kept for this stop, apart from 1 for asset problems and 2 for bad options.
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("frame 1: object 'Far' has a non-finite world position (inf, 0, 0)"),
              std::string::npos)
        << run.err;
    const auto found = run.OfType("not_finite");
    ASSERT_EQ(found.size(), 1u) << "only the one out of range: " << run.out;
    EXPECT_EQ(found[0]["object"], "Far");
    // Stopping early must still end the output with its final line.
    EXPECT_EQ(run.OfType("final").size(), 1u);
    const SimRun unchecked = RunSnaprope(args);
    EXPECT_EQ(unchecked.exitCode, 0) << "without the check the run plays on";
    EXPECT_TRUE(unchecked.OfType("not_finite").empty());
}

}  // namespace
