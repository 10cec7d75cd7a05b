/*
 * Finds a group's toggles by searching the world on every call, so no member list goes stale when
 * toggles change group.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/scene/World.h"
#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::CollectToggles() {
    scratch_.clear();
    world().FindObjectsOfType<Toggle>(scratch_, true);
    std::erase_if(scratch_,
                  [this](const Toggle* t) { return t->isDestroying() || t->group.Get() != this; });
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    CollectToggles();
    // ActiveToggle() called from a listener would refill scratch_ in mid-loop.
    const std::vector<Toggle*> toggles = scratch_;  // a change may call back into the group
    for (Toggle* t : toggles)
        if (t != &on && t->isOn()) t->SetOffByGroup(notify);
}

// If several are on, the first found wins.
Toggle* ToggleGroup::ActiveToggle() {
    CollectToggles();
    for (Toggle* t : scratch_)
        if (t->isOn()) return t;
    return nullptr;
}

}  // namespace engine
