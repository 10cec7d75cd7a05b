#pragma once
// Toggle: an on/off switch, flipped by a click (down and up on it). onValueChanged is raised
// only when isOn really changes.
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
    }

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void Flip() { SetIsOn(!isOn_); }

    UiEvent<bool>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(const PointerData& data) override;
    void RemapRefs(const RefRemap& remap) override { onValueChanged_.RemapRefs(remap); }

private:
    void Set(bool on, bool notify);

    bool isOn_ = false;
    UiEvent<bool> onValueChanged_;
};

}  // namespace engine
