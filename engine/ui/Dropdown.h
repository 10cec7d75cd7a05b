#pragma once
// Dropdown: a list of options and the index of the chosen one. A click opens or closes the
// list (`expanded`); the front end draws the open list and calls SetValue with the pick.
// The index is always a valid one (0 when there are no options). onValueChanged is raised
// only when the index really changes; editing the options never raises it.
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

class Dropdown : public Selectable {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("Dropdown");
        t.AddOperation("Show", &Dropdown::Show);
        t.AddOperation("Hide", &Dropdown::Hide);
        t.AddOperation("SetValue", &Dropdown::SetValue);
        t.AddField("options", &Dropdown::options_);
        t.AddField("onValueChanged", &Dropdown::onValueChanged_);
    }
    const std::vector<std::string>& options() const { return options_; }
    void AddOptions(const std::vector<std::string>& options);
    void SetOptions(std::vector<std::string> options);
    // Empties the list and resets the index to 0.
    void ClearOptions();

    int value() const { return value_; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    // The chosen option's text, empty when there are no options.
    std::string captionText() const;

    bool expanded() const { return expanded_; }
    void Show();
    void Hide() { expanded_ = false; }

    UiEvent<int>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(const PointerData& data) override;
    void OnDisable() override { expanded_ = false; }
    void RemapRefs(const RefRemap& remap) override { onValueChanged_.RemapRefs(remap); }

private:
    int Clamp(int index) const;
    void Set(int index, bool notify);

    std::vector<std::string> options_;
    int value_ = 0;
    NotCopied<bool> expanded_;  // a copy starts closed
    UiEvent<int> onValueChanged_;
};

}  // namespace engine
