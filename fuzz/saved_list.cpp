// Saved cosmetic lists: the input is the stored text of each list, loaded by the game
// manager as at start-up (read, merged with the shipped catalogue, written back). Whatever
// the text, the lists written back must read again, and a text that does not read must be
// kept aside under "<key>.unreadable".
#include <cstdio>
#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/GameManager.h"
#include "game/core/ItemData.h"
#include "game/core/ItemDataManager.h"

namespace {

const char* const KEYS[] = {"ListSkins", "ListPets", "ListWet"};

std::shared_ptr<const engine::TextAsset> Shipped(const char* path) {
    std::string error;
    auto asset = engine::AssetStore::Global().Load<engine::TextAsset>(path, error);
    if (!asset) {
        std::fprintf(stderr, "fuzz: %s\n", error.c_str());
        std::abort();
    }
    return asset;
}

void Check(bool ok, const char* what, const char* key) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: %s: %s\n", key, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("saved_list");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto SKINS = Shipped("catalogue/skins.json");
    static const auto PETS = Shipped("catalogue/pets.json");
    static const auto WEBS = Shipped("catalogue/webs.json");
    const std::string text(fuzz::Text(data, size));
    game::ListItemData probe;
    const bool readable = !game::FromJson(text, probe);

    fuzz::FreshGame game;
    for (const char* key : KEYS) game.store().SetString(key, text);
    {
        engine::World world;
        engine::GameObject& managers = world.CreateObject("Managers");
        auto& catalogue = managers.AddComponent<game::ItemDataManager>();
        catalogue.skinData = SKINS;
        catalogue.petData = PETS;
        catalogue.wetData = WEBS;
        managers.AddComponent<game::GameManager>().LoadProgress();
    }
    for (const char* key : KEYS) {
        game::ListItemData back;
        Check(!game::FromJson(game.store().GetString(key), back),
              "the list written back does not read", key);
        const std::string aside = std::string(key) + ".unreadable";
        if (!readable)
            Check(game.store().GetString(aside) == text, "an unreadable list was not kept aside",
                  key);
    }
    return 0;
}
