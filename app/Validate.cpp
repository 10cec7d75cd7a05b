#include "app/Validate.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/base/Log.h"
#include "engine/content/SceneDocument.h"
#include "engine/scene/World.h"

namespace snaprope {

namespace {

// Parses and builds one file in a scratch world, so field types and references are checked
// exactly as a real load would check them.
void Check(const std::string& path, std::vector<std::string>& problems) {
    std::string text, error;
    const std::string full = engine::AssetStore::Global().root() + "/" + path;
    if (!engine::AssetStore::ReadFile(full, text, error)) {
        problems.push_back(error);
        return;
    }
    auto doc = engine::ParseSceneDocument(text, path, problems);
    if (!doc) return;
    engine::World world;
    std::vector<engine::Ref<engine::GameObject>> roots;
    engine::BuildDocument(world, *doc, nullptr, roots, problems);
}

}  // namespace

int RunValidate(int argc, char** argv) {
    std::string assets = DefaultAssetsDir();
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "usage: snaprope validate [--assets DIR]\n");
            return 2;
        }
    }
    engine::Log::SetQuiet(true);  // problems are printed below, once each
    std::shared_ptr<engine::FileSceneSource> scenes;
    std::string error;
    std::vector<std::string> problems;
    std::size_t files = 0;
    if (!SetUpContent(assets, scenes, error)) {
        problems.push_back(error);
    } else {
        for (const std::string& name : scenes->names()) {
            Check(engine::FileSceneSource::PathOf(name), problems);
            ++files;
        }
    }
    std::vector<std::string> prefabs;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assets + "/prefabs", ec))
        if (entry.path().extension() == ".json") prefabs.push_back("prefabs/" + entry.path().filename().string());
    std::sort(prefabs.begin(), prefabs.end());
    for (const std::string& p : prefabs) {
        Check(p, problems);
        ++files;
    }
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%zu files checked, %zu problem%s\n", files, problems.size(), problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

}  // namespace snaprope
