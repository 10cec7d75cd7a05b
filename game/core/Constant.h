#pragma once
// Keys of the preference store, and the advertising settings of this build. The keys are
// fixed texts; the ad settings (the five ad units, the SDK key, and the names the analytics
// and attribution services know the ad network by), the store page and the privacy address
// differ per build, so they come from assets/config/build_settings.json (read once at start
// with Load) and never live in code.
#include <string>
#include <string_view>

namespace game {

class Constant {
    // Declared first: the public views below bind to it.
    struct Settings {
        std::string banner, interstitial, reward, mrec, appOpen, sdkKey, adPlatform, mediationName,
            storeUrl, privacyUrl;
    };
    static inline Settings settings_;
    static inline bool loaded_ = false;

public:
    static constexpr std::string_view KEY_MONEY = "Money";
    static constexpr std::string_view KEY_BONUS = "Bonus";
    static constexpr std::string_view KEY_LEVEL = "Level";
    static constexpr std::string_view KEY_ROUND = "Round";
    static constexpr std::string_view KEY_WET = "Wet";
    static constexpr std::string_view KEY_PET = "Pet";
    static constexpr std::string_view KEY_SKIN = "Skin";
    static constexpr std::string_view KEY_SAVE_PET = "ListPets";
    static constexpr std::string_view KEY_SAVE_SKIN = "ListSkins";
    static constexpr std::string_view KEY_SAVE_WET = "ListWet";
    static constexpr std::string_view KEY_SAVE_MAX_LEVEL =
        "MaxLevel";  // kept for old saves; unused

    // The build's settings, empty until Load succeeds. Read-only views of the loaded values.
    static inline const std::string& ADMOB_BANNER = settings_.banner;
    static inline const std::string& ADMOB_INTERSTITIAL = settings_.interstitial;
    static inline const std::string& ADMOB_REWARD = settings_.reward;
    static inline const std::string& ADMOB_MREC = settings_.mrec;
    static inline const std::string& ADMOB_APP_OPEN = settings_.appOpen;
    static inline const std::string& MAX_SDK_KEY = settings_.sdkKey;
    // The ad network as analytics ("ad_platform") and attribution (the mediation) name it.
    static inline const std::string& AD_PLATFORM = settings_.adPlatform;
    static inline const std::string& MEDIATION_NAME = settings_.mediationName;
    static inline const std::string& STORE_URL = settings_.storeUrl;
    static inline const std::string& PRIVACY_URL = settings_.privacyUrl;

    // Where the settings live, relative to the assets folder.
    static constexpr std::string_view SETTINGS_PATH = "config/build_settings.json";

    // Reads the settings through the asset store. All or nothing: on a missing or broken file,
    // or a value of the wrong shape, the settings stay as they were and `error` names the
    // file and the key.
    static bool Load(std::string& error);
    static bool IsLoaded() { return loaded_; }
};

}  // namespace game
