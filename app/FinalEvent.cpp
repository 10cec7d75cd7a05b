/*
 * Collects the closing state of a run into one JSON object by reading the world and the preference
 * store, changing neither. The object keeps the order in which its keys are added.
 */
#include "app/FinalEvent.h"

#include <cmath>

#include "app/SimLookup.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/World.h"

namespace snaprope {

nlohmann::ordered_json FinalEvent(engine::World& world, const engine::PrefsStore& store) {
    using Json = nlohmann::ordered_json;
    // Starts as an object, so an empty store is written as {} and not as null.
    Json prefs = Json::object();
    for (const auto& entry : store.Entries())
        prefs[entry.key] = entry.isInt ? Json(entry.intValue) : Json(entry.text);
    // The time is rounded to milliseconds: 12.34567 becomes 12346 / 1000 = 12.346.
    Json final = {{"type", "final"},
                  {"scene", world.scenes().activeSceneName()},
                  {"prefs", prefs},
                  {"time", std::round(world.time().unscaledTime() * 1000.0) / 1000.0}};
    const SimLookup lookup(world);
    if (engine::Component* manager = lookup.FindTyped("GameManager", "")) {
        Json fields = Json::object();
        for (const auto& f : manager->type().fields()) fields[f.name] = f.write(*manager);
        final["game"] = std::move(fields);
    }
    return final;
}

}  // namespace snaprope
