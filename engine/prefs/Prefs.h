#pragma once
// The game's preference store, reached from anywhere as on a phone: Prefs::GetInt("Money").
// The app opens the real store and installs it; until then (tests of game code) an
// in-memory store stands in, so calls never fail.
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class Prefs {
public:
    // Installs the store the game uses (the app owns it); nullptr goes back to memory only.
    static void Install(PrefsStore* store);
    static PrefsStore& Store();

    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetString(std::string_view key, std::string_view value) {
        Store().SetString(key, value);
    }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    // Writes what changed to disk (the game calls it at every change that must survive).
    static bool Save() { return Store().Save(); }
};

}  // namespace engine
