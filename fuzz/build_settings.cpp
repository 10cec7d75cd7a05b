// Build settings: the input is put where the settings file lives and read through the asset
// store as at start-up.
#include "engine/assets/Assets.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/Constant.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUp("build_settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteAsset(std::string(game::Constant::SETTINGS_PATH), fuzz::Text(data, size));
    engine::AssetStore::Global().Clear();
    std::string error;
    game::Constant::Load(error);
    return 0;
}
