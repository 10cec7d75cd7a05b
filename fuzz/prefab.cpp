// Prefab files: the input is put where a prefab lives, read through the asset store's prefab
// loader (bases and inner prefabs come from the shipped ones), instanced in a world and
// played for a few frames.
#include "engine/assets/Assets.h"
#include "engine/content/SceneDocument.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/time/Clock.h"
#include "fuzz/FuzzSupport.h"

namespace {
constexpr int FRAMES = 5;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("prefab");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteAsset("prefabs/Fuzz.json", fuzz::Text(data, size));
    engine::AssetStore::Global().Clear();  // read the new text, not the last input's
    std::string error;
    auto prefab = engine::AssetStore::Global().Load<engine::Prefab>("prefabs/Fuzz.json", error);
    if (!prefab) return 0;
    fuzz::FreshGame game;
    engine::World world;
    world.Service<engine::Screen>().SetSize(1080.0f, 1920.0f);
    prefab->Instantiate(world);
    prefab->Instantiate(world);  // a second copy: references stay inside each instance
    engine::SteppedClock clock(60);
    for (int f = 0; f < FRAMES; ++f) world.Tick(clock.NextFrame(world.time().targetFrameRate()));
    return 0;
}
