/*
 * Gives a test a world that can load the listed scenes from files. The constructor prepares the
 * process-wide state first, then hands the scene list and its file source to the world. A test
 * then calls Open, steps time with Run, and reaches objects through Shown and Click, which throw
 * when something is missing. The destructor clears the opened addresses and uninstalls the store,
 * but the asset root and constants stay set for whatever runs next.
 */
#pragma once
// The shipped scenes by their list, as `--start` runs them: a fresh save in memory and no
// start-up scene, so no game manager unless a test makes one.
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneFiles.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/Constant.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {

struct ShippedScenes {
    static constexpr double DT = 0.02;

    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;

    ShippedScenes() {
        RegisterAllComponents();
        static const bool loaders = [] {
            engine::RegisterEngineAssetLoaders();
            engine::RegisterSceneAssetLoaders();
            return true;
        }();
        (void)loaders;
        engine::Log::SetQuiet(true);
        engine::Prefs::Install(&store);
        engine::SetOpenAddressHeadless(true);
        engine::ClearOpenedAddresses();
        // Built from this source file's own path: tests/game/../../assets normalises to the assets
        // folder beside tests.
        engine::AssetStore::Global().SetRoot(
            (std::filesystem::path(__FILE__).parent_path() / "../../assets")
                .lexically_normal()
                .string());
        std::string error;
        // Skipped when an earlier test in the same process has already loaded the constants.
        if (!game::Constant::IsLoaded() && !game::Constant::Load(error))
            throw std::runtime_error(error);
        auto files = std::make_shared<engine::FileSceneSource>();
        // The list has to be loaded before names() is handed to the world on the next line.
        if (!files->LoadList(error)) throw std::runtime_error(error);
        world.scenes().SetSceneList(files->names());
        world.scenes().AddSource(files);
    }
    ~ShippedScenes() {
        engine::ClearOpenedAddresses();
        engine::Prefs::Install(nullptr);
    }
    // The installed store is a member of this object, and a copy's destructor would uninstall it
    // while the original was still in use.
    ShippedScenes(const ShippedScenes&) = delete;
    ShippedScenes& operator=(const ShippedScenes&) = delete;

    // Loads the scene and runs it briefly; throws when it did not become active.
    void Open(const std::string& scene) {
        world.scenes().LoadScene(scene);
        // Five frames for the load to take effect before the active scene is checked.
        Run(0.1);
        if (world.scenes().activeSceneName() != scene)
            throw std::runtime_error("the scene " + scene + " did not open");
    }
    void Run(double seconds) {
        for (long i = 0, n = std::lround(seconds / DT); i < n; ++i) world.Tick(DT);
    }
    engine::GameObject& Shown(const std::string& name) {
        return Must(world.Find(name), "shown object '" + name + "'");
    }
    void Click(const std::string& button) {
        Must(Shown(button).GetComponent<engine::Button>(), button + "'s Button").Click();
        // One frame runs after the click, so work it leaves for the next update is done before the
        // test looks.
        world.Tick(DT);
    }
};

}  // namespace gametest
