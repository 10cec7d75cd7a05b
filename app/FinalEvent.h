#pragma once
// The last line of a run, as the harness writes it and the window records it at the end of a
// replay: the active scene, every stored key, the unscaled time and the game manager's fields.
#include <nlohmann/json.hpp>

namespace engine {
class World;
class PrefsStore;
}  // namespace engine

namespace snaprope {

// {"type":"final","scene":N,"prefs":{...},"time":T[,"game":{...}]}; "game" only while a game
// manager lives. Call after the store's last save.
nlohmann::ordered_json FinalEvent(engine::World& world, const engine::PrefsStore& store);

}  // namespace snaprope
