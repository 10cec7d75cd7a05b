// Catalogues: the input is each cosmetic catalogue (skins, pets, webs), parsed by the
// catalogue manager and merged by the game manager into saves holding the shipped lists.
// The merged lists written back must read again.
#include <cstdio>
#include <cstdlib>

#include "engine/assets/Assets.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/GameManager.h"
#include "game/core/ItemData.h"
#include "game/core/ItemDataManager.h"

namespace {

struct Kind {
    const char* key;
    const char* shipped;
};
const Kind KINDS[] = {{"ListSkins", "catalogue/skins.json"},
                      {"ListPets", "catalogue/pets.json"},
                      {"ListWet", "catalogue/webs.json"}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("catalogue");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = std::make_shared<engine::TextAsset>(std::string(fuzz::Text(data, size)));
    input->SetAssetPath("catalogue/fuzz.json");
    fuzz::FreshGame game;
    for (const Kind& kind : KINDS) {
        std::string error;
        auto shipped = engine::AssetStore::Global().Load<engine::TextAsset>(kind.shipped, error);
        if (shipped) game.store().SetString(kind.key, shipped->text());
    }
    {
        engine::World world;
        engine::GameObject& managers = world.CreateObject("Managers");
        auto& catalogue = managers.AddComponent<game::ItemDataManager>();
        catalogue.skinData = input;
        catalogue.petData = input;
        catalogue.wetData = input;
        managers.AddComponent<game::GameManager>().LoadProgress();
    }
    for (const Kind& kind : KINDS) {
        game::ListItemData back;
        if (auto error = game::FromJson(game.store().GetString(kind.key), back)) {
            std::fprintf(stderr, "fuzz: %s written back does not read: %s\n", kind.key,
                         error->message.c_str());
            std::abort();
        }
    }
    return 0;
}
