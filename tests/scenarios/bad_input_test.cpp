// Broken content and harness files through the real binary: a clear message and the exit
// code, never a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/scenarios/Sim.h"

using scenario::RunSnaprope;
using scenario::SimRun;
using scenario::TempFolder;
using scenario::WriteFile;

namespace {

// An assets folder with one empty boot scene.
std::string Assets() {
    const std::string assets = TempFolder("assets");
    std::filesystem::create_directories(assets + "/scenes");
    std::filesystem::create_directories(assets + "/prefabs");
    // Tests write over this list or the Boot scene when they need a broken one, so each takes a
    // folder of its own from here.
    WriteFile(assets, "scenes/list.json", R"({"scenes": ["Boot"]})");
    WriteFile(assets, "scenes/Boot.json", R"({"objects": []})");
    return assets;
}

// The shortest possible cycle: Loop holds an object made from Loop. The validator meets it in the
// prefab file itself and exits with 1; the sim meets it while loading the scene that uses the
// prefab, logs it and exits with 0.
TEST(BadInput, APrefabThatIncludesItselfIsAnErrorInSimAndValidate) {
    const std::string assets = Assets();
    WriteFile(assets, "prefabs/Loop.json",
              R"({"version": 1, "objects": [{"id": "a", "prefab": "Loop"}]})");
    // Stage is in no list, so the sim below reaches it by --start.
    WriteFile(assets, "scenes/Stage.json", R"({"objects": [{"id": "s", "prefab": "Loop"}]})");

    const SimRun validate = RunSnaprope({"validate", "--assets", assets});
    EXPECT_EQ(validate.exitCode, 1) << validate.err;
    EXPECT_NE(validate.out.find("prefabs/Loop.json: object 'a': prefab cycle: Loop -> Loop"),
              std::string::npos)
        << validate.out;

    const SimRun sim = RunSnaprope(
        {"sim", "--assets", assets, "--data-dir", TempFolder("data"), "--start", "Stage"});
    // A scene that does not load is logged and the run goes on, as for any broken scene.
    EXPECT_EQ(sim.exitCode, 0) << sim.err;
    // The message names each step on the way in: the scene, its object, the prefab, the prefab's
    // file, the object in it and then the cycle.
    EXPECT_NE(sim.out.find("scenes/Stage.json: object 's': prefab 'Loop': prefabs/Loop.json: "
                           "object 'a': prefab cycle: Loop -> Loop"),
              std::string::npos)
        << sim.out;
}

TEST(BadInput, ASceneListNameOutsideTheAssetsFolderStopsTheRun) {
    const std::string assets = Assets();
    // Boot is still a good entry, so the bad name alone stops the run, though that scene is never
    // asked for. The name is joined to the folder and the extension before the check, as the
    // message shows.
    WriteFile(assets, "scenes/list.json", R"({"scenes": ["Boot", "../../outside/evil"]})");
    const SimRun run = RunSnaprope({"sim", "--assets", assets, "--data-dir", TempFolder("data")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("scenes/list.json: asset path 'scenes/../../outside/evil.json' must be "
                           "relative to the assets folder"),
              std::string::npos)
        << run.err;
}

// 70,000 levels (140 KB) used to overflow the stack wherever the parsed value was copied or
// written out again.
TEST(BadInput, JsonNestedTooDeepIsRefusedNamingTheFile) {
    const std::string assets = Assets();
    const std::string data = TempFolder("data");
    // The brackets balance, so this is well-formed JSON and only its depth can be refused.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    // The first line is a good action and the deep value sits on the second, so the message has to
    // count lines to say ":2:".
    const std::string script =
        WriteFile(data, "deep.jsonl",
                  "{\"t\": 0, \"do\": \"object\", \"name\": \"x\"}\n{\"t\": 1, \"do\": "
                  "\"call\", \"args\": " +
                      deep + "}\n");
    const std::string settings = WriteFile(data, "deep.json", "{\"fill\": " + deep + "}");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // One settings file serves three options; each message must name the option as well as the
    // path.
    const Case cases[] = {
        {{"--script", script}, script + ":2: nested deeper than 256 levels"},
        {{"--ads", settings}, "--ads file '" + settings + "': nested deeper than 256 levels"},
        {{"--remote-config", settings},
         "--remote-config file '" + settings + "': nested deeper than 256 levels"},
        {{"--prefs", settings}, "--prefs file '" + settings + "': nested deeper than 256 levels"},
    };
    // Boot.json is still intact during this loop, so an exit code of 2 can only come from the
    // option under test. That is why the broken scene is written after it.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"sim", "--assets", assets, "--data-dir", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const SimRun run = RunSnaprope(args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }

    WriteFile(
        assets, "scenes/Boot.json",
        R"({"objects": [{"id": "a", "components": [{"type": "Rigidbody", "fields": {"mass": )" +
            deep + "}}]}]}");
    // A broken scene is logged and the run goes on.
    const SimRun run = RunSnaprope({"sim", "--assets", assets, "--data-dir", data});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Scene problems go to the run's output as log events, while the refused options above are
    // reported on stderr.
    EXPECT_NE(run.out.find("scenes/Boot.json: nested deeper than 256 levels"), std::string::npos)
        << run.out;
}

}  // namespace
