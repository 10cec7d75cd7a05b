// Scene files: the input is put where a scene file lives, loaded through the scene manager
// as `--start` does, and played for a few frames.
#include "app/GameSetup.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/time/Clock.h"
#include "fuzz/FuzzSupport.h"

namespace {
constexpr int FRAMES = 5;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("scene");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteAsset("scenes/Fuzz.json", fuzz::Text(data, size));
    fuzz::FreshGame game;
    engine::World world;
    world.Service<engine::Screen>().SetSize(1080.0f, 1920.0f);
    engine::SceneManager& scenes = world.scenes();
    scenes.SetDeterministic(true);
    snaprope::InstallScenes(scenes, fuzz::Scenes(), "Fuzz");
    scenes.LoadScene("Fuzz");
    engine::SteppedClock clock(60);
    for (int f = 0; f < FRAMES; ++f) world.Tick(clock.NextFrame(world.time().targetFrameRate()));
    return 0;
}
