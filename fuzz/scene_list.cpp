// The scene list: the input is put where scenes/list.json lives and read as at start-up.
// Every scene it names is then read from the assets folder, so a list that loads must only
// name scenes whose files are safe asset paths.
#include <cstdio>
#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/content/SceneFiles.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("scene_list");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteAsset("scenes/list.json", fuzz::Text(data, size));
    engine::FileSceneSource scenes;
    std::string error;
    if (!scenes.LoadList(error)) return 0;
    for (const std::string& name : scenes.names()) {
        const std::string path = engine::FileSceneSource::PathOf(name);
        if (engine::AssetStore::Global().FullPath(path, error).empty()) {
            std::fprintf(stderr, "fuzz: the list loaded with scene '%s': %s\n", name.c_str(),
                         error.c_str());
            std::abort();
        }
    }
    return 0;
}
