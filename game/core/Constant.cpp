/*
 * Reads the build settings from one JSON asset and publishes them only if every value passes its
 * shape check. Load parses the text, then walks a table that pairs each JSON key with a field, a
 * check and a description of the expected shape. Values gather in a local copy that replaces the
 * shared one at the very end, so a failure part way changes nothing but the error text.
 */
#include "game/core/Constant.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/serial/JsonRead.h"

namespace game {

namespace {

bool IsAdUnitId(const std::string& s) {
    if (s.size() != 16) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Letters, digits, '-' and '_' only.
bool IsWord(const std::string& s) {
    // An empty text passes this loop, so the callers test the length themselves.
    for (char c : s) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                        (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool IsSdkKey(const std::string& s) {
    return s.size() == 86 && IsWord(s);
}

// A name the analytics and attribution dashboards group by: no spaces or punctuation.
bool IsServiceName(const std::string& s) {
    return !s.empty() && s.size() <= 64 && IsWord(s);
}

bool IsHttpsUrl(const std::string& s) {
    constexpr std::string_view PREFIX = "https://";
    return s.size() > PREFIX.size() && s.starts_with(PREFIX) && s.find(' ') == std::string::npos;
}

}  // namespace

bool Constant::Load(std::string& error) {
    const std::string file(SETTINGS_PATH);
    std::string loadError;
    auto asset = engine::AssetStore::Global().Load<engine::TextAsset>(SETTINGS_PATH, loadError);
    if (!asset) {
        error = file + ": cannot read the build settings: " + loadError;
        return false;
    }
    nlohmann::json json;
    const engine::JsonParse parsed = engine::ParseJson(asset->text(), json);
    if (parsed == engine::JsonParse::TooDeep) {
        error = engine::JsonTooDeepError(file);
        return false;
    }
    if (parsed != engine::JsonParse::Ok || !json.is_object()) {
        error = file + ": not a JSON object";
        return false;
    }

    // Declared inside Load because Settings is private to Constant; a table at file level could
    // not name its fields.
    struct Key {
        const char* name;
        std::string Settings::*slot;
        bool (*valid)(const std::string&);
        const char* shape;
    };
    static const Key KEYS[] = {
        {"ADMOB_BANNER", &Settings::banner, IsAdUnitId, "16 lowercase hexadecimal characters"},
        {"ADMOB_INTERSTITIAL", &Settings::interstitial, IsAdUnitId,
         "16 lowercase hexadecimal characters"},
        {"ADMOB_REWARD", &Settings::reward, IsAdUnitId, "16 lowercase hexadecimal characters"},
        {"ADMOB_MREC", &Settings::mrec, IsAdUnitId, "16 lowercase hexadecimal characters"},
        {"ADMOB_APP_OPEN", &Settings::appOpen, IsAdUnitId, "16 lowercase hexadecimal characters"},
        {"MAX_SDK_KEY", &Settings::sdkKey, IsSdkKey, "86 letters, digits, '-' or '_'"},
        {"adPlatform", &Settings::adPlatform, IsServiceName, "1 to 64 letters, digits, '-' or '_'"},
        {"mediationName", &Settings::mediationName, IsServiceName,
         "1 to 64 letters, digits, '-' or '_'"},
        {"storeUrl", &Settings::storeUrl, IsHttpsUrl, "an https:// address"},
        {"privacyUrl", &Settings::privacyUrl, IsHttpsUrl, "an https:// address"},
    };
    Settings read;
    for (const Key& key : KEYS) {
        if (!json.contains(key.name)) {
            error = file + ": key '" + key.name + "' is missing";
            return false;
        }
        const nlohmann::json& value = json.at(key.name);
        // get_ptr gives null when the value is not a string, so a number or null under a known key
        // is reported like a badly shaped text.
        const std::string* text = value.get_ptr<const std::string*>();
        if (!text || !key.valid(*text)) {
            error =
                file + ": key '" + key.name + "' must be " + key.shape + ", got " + value.dump();
            return false;
        }
        read.*key.slot = *text;
    }
    // Assigned into the existing object, because the public references in the header are bound to
    // its strings.
    settings_ = std::move(read);
    loaded_ = true;
    return true;
}

}  // namespace game
