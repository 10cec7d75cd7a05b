#pragma once
// Toggle: an on/off switch, flipped by a click (down and up on it). onValueChanged is raised
// only when isOn really changes. In a ToggleGroup (tabs) turning one on turns the group's
// others off, and the one that is on may not be switched off unless the group allows it.
// `shownWhenOn`, when set, is shown while the toggle is on and hidden while it is off (a tab's
// page).
#include "engine/scene/Handle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Widget.h"

namespace engine {

class Toggle : public Selectable {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("Toggle");
        t.AddOperation("Flip", &Toggle::Flip);
        t.AddOperation("SetIsOn", &Toggle::SetIsOn);
        t.AddField("isOn", &Toggle::isOn_);
        t.AddField("onValueChanged", &Toggle::onValueChanged_);
        t.AddField("group", &Toggle::group);
        t.AddField("shownWhenOn", &Toggle::shownWhenOn);
    }

    Ref<ToggleGroup> group;
    Ref<GameObject> shownWhenOn;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void Flip() { SetIsOn(!isOn_); }
    // The group turning this one off for another: allowed whatever allowSwitchOff says.
    void SetOffByGroup(bool notify);

    UiEvent<bool>& onValueChanged() { return onValueChanged_; }

    void Awake() override { ShowPage(); }
    void OnPointerClick(const PointerData& data) override;
    void RemapRefs(const RefRemap& remap) override { onValueChanged_.RemapRefs(remap); }

private:
    void Set(bool on, bool notify);
    void Apply(bool on, bool notify);
    void ShowPage();

    bool isOn_ = false;
    UiEvent<bool> onValueChanged_;
};

}  // namespace engine
