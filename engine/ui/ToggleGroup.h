#pragma once
// ToggleGroup: tabs. Of the toggles whose `group` is this one, at most one is on: turning one
// on turns the others off first (each raising its own change). Without allowSwitchOff the one
// that is on stays on when clicked or set off, so one tab is always chosen.
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("ToggleGroup");
        t.AddField("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    }

    bool allowSwitchOff = false;

    // Called by a toggle of the group that has just turned on.
    void NotifyToggleOn(Toggle& on, bool notify);
    // The group's toggle that is on, or none.
    Toggle* ActiveToggle();

private:
    void CollectToggles();
    std::vector<Toggle*> scratch_;
};

}  // namespace engine
