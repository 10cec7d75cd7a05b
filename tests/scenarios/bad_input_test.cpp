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
    WriteFile(assets, "scenes/list.json", R"({"scenes": ["Boot"]})");
    WriteFile(assets, "scenes/Boot.json", R"({"objects": []})");
    return assets;
}

TEST(BadInput, APrefabThatIncludesItselfIsAnErrorInSimAndValidate) {
    const std::string assets = Assets();
    WriteFile(assets, "prefabs/Loop.json",
              R"({"version": 1, "objects": [{"id": "a", "prefab": "Loop"}]})");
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
    EXPECT_NE(sim.out.find("scenes/Stage.json: object 's': prefab 'Loop': prefabs/Loop.json: "
                           "object 'a': prefab cycle: Loop -> Loop"),
              std::string::npos)
        << sim.out;
}

TEST(BadInput, ASceneListNameOutsideTheAssetsFolderStopsTheRun) {
    const std::string assets = Assets();
    WriteFile(assets, "scenes/list.json", R"({"scenes": ["Boot", "../../outside/evil"]})");
    const SimRun run = RunSnaprope({"sim", "--assets", assets, "--data-dir", TempFolder("data")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("scenes/list.json: asset path 'scenes/../../outside/evil.json' must be "
                           "relative to the assets folder"),
              std::string::npos)
        << run.err;
}

}  // namespace
