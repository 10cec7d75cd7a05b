// The build settings file: read whole or not at all, with the file and key named when wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/sdk/AdNetwork.h"
#include "game/core/Constant.h"

using namespace game;

namespace {

// Built from this source file's own path: its folder is tests/game, so two steps up and into
// `assets` gives the folder beside `tests`. `lexically_normal` folds the `..` parts as text,
// without touching the disk.
std::filesystem::path SourceAssets() {
    return (std::filesystem::path(__FILE__).parent_path() / "../../assets").lexically_normal();
}

// Parsed anew on each call, so a case can change its copy without affecting the next one.
nlohmann::ordered_json ShippedSettings() {
    std::ifstream in(SourceAssets() / Constant::SETTINGS_PATH);
    return nlohmann::ordered_json::parse(in);
}

// An assets folder of its own holding one settings text.
class ConstantSettings : public ::testing::Test {
protected:
    ConstantSettings() {
        // The fixture's own address goes into the name, so two fixtures alive in one process never
        // share a folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("snaprope_settings_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        // An output stream does not create folders; without `config` the write below would fail
        // silently.
        std::filesystem::create_directories(dir_ / "config");
        engine::AssetStore::Global().SetRoot(dir_.string());
    }
    ~ConstantSettings() override {
        // The store is process-wide, so its root is moved off this folder before the folder is
        // deleted.
        engine::AssetStore::Global().SetRoot("");
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before `Load` can read it.
        std::ofstream(dir_ / Constant::SETTINGS_PATH) << text;
        // Cases rewrite the same path, so the store must let go of whatever it holds of the
        // previous text.
        engine::AssetStore::Global().Clear();
    }
    std::filesystem::path dir_;
};

TEST_F(ConstantSettings, TheShippedSettingsLoadAndKeepTheirShapes) {
    engine::AssetStore::Global().SetRoot(SourceAssets().string());
    std::string error;
    ASSERT_TRUE(Constant::Load(error)) << error;
    EXPECT_TRUE(Constant::IsLoaded());
    for (const std::string* id :
         {&Constant::ADMOB_BANNER, &Constant::ADMOB_INTERSTITIAL, &Constant::ADMOB_REWARD,
          &Constant::ADMOB_MREC, &Constant::ADMOB_APP_OPEN})
        EXPECT_EQ(id->size(), 16u);
    EXPECT_EQ(Constant::MAX_SDK_KEY.size(), 86u);
    // Lengths alone would not show two ids swapped, so these values are compared with a separate
    // parse of the file.
    EXPECT_EQ(Constant::ADMOB_REWARD, ShippedSettings()["ADMOB_REWARD"].get<std::string>());
    EXPECT_EQ(Constant::ADMOB_APP_OPEN, ShippedSettings()["ADMOB_APP_OPEN"].get<std::string>());
    // This build's ads come from the simulated network: the services must hear its name.
    EXPECT_EQ(Constant::AD_PLATFORM, engine::AdNetwork::NETWORK_NAME);
    EXPECT_EQ(Constant::MEDIATION_NAME, engine::AdNetwork::NETWORK_NAME);
    EXPECT_TRUE(Constant::STORE_URL.starts_with("https://"));
    EXPECT_TRUE(Constant::PRIVACY_URL.starts_with("https://"));
}

// A good load comes first, so that there are real values to keep. Every later load must then fail,
// name the file in its error, and leave the banner id as it was.
TEST_F(ConstantSettings, AFaultySettingIsRefusedWithItsFileAndKeyAndNothingChanges) {
    engine::AssetStore::Global().SetRoot(SourceAssets().string());
    std::string error;
    ASSERT_TRUE(Constant::Load(error)) << error;
    // A copy, not a reference: a reference would follow the setting and the comparison at the end
    // would prove nothing.
    const std::string bannerBefore = Constant::ADMOB_BANNER;
    engine::AssetStore::Global().SetRoot(dir_.string());

    struct Case {
        const char* key;  // nullptr: the whole file is at fault
        nlohmann::ordered_json value;
        const char* mentions;
    };
    // One character short of the 86 that a key needs. The other faulty key is 85 letters plus `+`,
    // which makes 86, so there the length is right and only the character is wrong.
    const std::string key85(85, 'a');
    // Each row breaks one setting by its length, letter case, alphabet, type or scheme. The ids of
    // 15 and 17 characters sit on either side of the accepted 16. `nullptr` in the last row
    // becomes a JSON null, so that key is present but holds no text.
    const Case cases[] = {
        {"ADMOB_BANNER", "aaaaaaaaaaaaaaaa0", "'ADMOB_BANNER'"},             // 17 characters
        {"ADMOB_INTERSTITIAL", "AAAAAAAAAAAAAAAA", "'ADMOB_INTERSTITIAL'"},  // not lowercase
        {"ADMOB_REWARD", "ghijklmnopqrstuv", "'ADMOB_REWARD'"},              // not hexadecimal
        {"ADMOB_MREC", 1234, "'ADMOB_MREC'"},
        {"ADMOB_APP_OPEN", "", "'ADMOB_APP_OPEN'"},
        {"ADMOB_APP_OPEN", "a540de95ff14ad1", "'ADMOB_APP_OPEN'"},  // 15 characters
        {"adPlatform", "", "'adPlatform'"},
        {"adPlatform", "Simulated Network", "'adPlatform'"},
        {"mediationName", std::string(65, 'a'), "'mediationName'"},
        {"mediationName", 7, "'mediationName'"},
        {"MAX_SDK_KEY", key85, "'MAX_SDK_KEY'"},
        {"MAX_SDK_KEY", std::string(85, 'a') + "+", "'MAX_SDK_KEY'"},
        {"storeUrl", "http://example.com/app", "'storeUrl'"},
        {"privacyUrl", nullptr, "'privacyUrl'"},
    };
    for (const Case& c : cases) {
        nlohmann::ordered_json settings = ShippedSettings();
        // Only this key differs from the shipped file, so the refusal can come from nothing else.
        settings[c.key] = c.value;
        Write(settings.dump());
        std::string why;
        EXPECT_FALSE(Constant::Load(why)) << c.key;
        EXPECT_NE(why.find("config/build_settings.json"), std::string::npos) << why;
        EXPECT_NE(why.find(c.mentions), std::string::npos) << why;
    }
    // An absent key has its own wording, unlike the null and wrong-typed values above.
    for (const char* key : {"ADMOB_REWARD", "ADMOB_APP_OPEN", "adPlatform", "mediationName"}) {
        nlohmann::ordered_json settings = ShippedSettings();
        settings.erase(key);
        Write(settings.dump());
        std::string why;
        EXPECT_FALSE(Constant::Load(why));
        EXPECT_NE(why.find("'" + std::string(key) + "' is missing"), std::string::npos) << why;
    }
    // The first text breaks off in the middle of an object. The second is valid JSON but an array,
    // so it has no keys to look up.
    for (const char* text : {"{\"ADMOB_BANNER\": ", "[1, 2]"}) {
        Write(text);
        std::string why;
        EXPECT_FALSE(Constant::Load(why)) << text;
        EXPECT_NE(why.find("config/build_settings.json"), std::string::npos) << why;
    }
    {
        // The brackets balance, so the text is well-formed: 300 arrays inside one object, beyond
        // the limit of 256. The whole message is compared because no single setting is to blame.
        Write("{\"x\": " + std::string(300, '[') + std::string(300, ']') + "}");
        std::string why;
        EXPECT_FALSE(Constant::Load(why));
        EXPECT_EQ(why, "config/build_settings.json: nested deeper than 256 levels");
    }
    // With the file gone the store is cleared as well, so the text of the previous case cannot
    // stand in for it.
    std::filesystem::remove(dir_ / Constant::SETTINGS_PATH);
    engine::AssetStore::Global().Clear();
    std::string why;
    EXPECT_FALSE(Constant::Load(why));
    EXPECT_NE(why.find("config/build_settings.json"), std::string::npos) << why;

    EXPECT_EQ(Constant::ADMOB_BANNER, bannerBefore)
        << "a refused file changes none of the settings";
}

}  // namespace
