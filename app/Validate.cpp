#include "app/Validate.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/Options.h"
#include "engine/anim/AnimatorController.h"
#include "engine/base/Log.h"
#include "engine/content/SceneDocument.h"
#include "engine/scene/World.h"
#include "game/core/ItemData.h"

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

// Every file under `folder` (relative to the assets root, searched through its subfolders)
// whose name ends in `suffix`, as asset paths in a stable order.
std::vector<std::string> FilesUnder(const std::string& assets, const std::string& folder,
                                    const std::string& suffix) {
    std::vector<std::string> paths;
    std::error_code ec;
    const std::filesystem::path base(assets);
    for (auto it = std::filesystem::recursive_directory_iterator(base / folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;  // an unreadable entry is skipped, the walk goes on
        if (it->is_regular_file(kind) && name.size() > suffix.size() && name.ends_with(suffix))
            paths.push_back(it->path().lexically_relative(base).generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string Help() {
    return HelpText("snaprope validate [options]",
                    "Loads every scene, prefab and animation controller under the assets folder, "
                    "prints each problem, and exits 1 if there was any.",
                    {{"--assets", "DIR", "the assets folder", DefaultAssetsDir()}});
}

}  // namespace

int RunValidate(int argc, char** argv) {
    std::string assets = DefaultAssetsDir();
    for (int i = 0; i < argc; ++i) {
        const std::string opt = argv[i];
        if (IsHelp(opt)) {
            std::fputs(Help().c_str(), stdout);
            return 0;
        }
        if (opt == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            const std::string problem =
                opt == "--assets" ? "--assets needs a value" : "unknown option '" + opt + "'";
            std::fprintf(stderr, "snaprope validate: %s (snaprope validate --help lists them)\n",
                         problem.c_str());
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
        std::set<std::string> listed;
        for (const std::string& name : scenes->names()) {
            listed.insert(engine::FileSceneSource::PathOf(name));
            Check(engine::FileSceneSource::PathOf(name), problems);
            ++files;
        }
        // Scene files in no list can still be started on their own (--start), so they are
        // checked as well.
        for (const std::string& path : FilesUnder(assets, "scenes", ".json")) {
            if (listed.contains(path) || path == "scenes/list.json") continue;
            Check(path, problems);
            ++files;
        }
    }
    for (const std::string& p : FilesUnder(assets, "prefabs", ".json")) {
        Check(p, problems);
        ++files;
    }
    for (const std::string& p : FilesUnder(assets, "controllers", ".controller.json")) {
        if (!engine::AssetStore::Global().Load<engine::AnimatorController>(p, error))
            problems.push_back(error);
        ++files;
    }
    // The cosmetic catalogues: records that parse but that no shop could sell.
    for (const std::string& path : FilesUnder(assets, "catalogue", ".json")) {
        std::string text;
        if (!engine::AssetStore::ReadFile(engine::AssetStore::Global().root() + "/" + path, text,
                                          error)) {
            problems.push_back(error);
            continue;
        }
        game::ListItemData list;
        if (auto bad = game::FromJson(text, list)) {
            problems.push_back(path + ": " + bad->message);
        } else {
            for (std::string& p : game::CatalogueProblems(list, path))
                problems.push_back(std::move(p));
        }
        ++files;
    }
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%zu files checked, %zu problem%s\n", files, problems.size(),
                problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

}  // namespace snaprope
