#pragma once
// Slider: a value between minValue and maxValue, always kept inside them (and whole when
// wholeNumbers is set). A press or drag on it sets the value from the pointer's x across the
// slider's rect, left = min, right = max. onValueChanged is raised only when the value really
// changes.
#include "engine/ui/Widget.h"

namespace engine {

class Slider : public Selectable {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("Slider");
        t.AddOperation("SetValue", &Slider::SetValue);
        // Read as authored; the range check happens when the slider wakes (see Awake).
        t.AddField("minValue", &Slider::min_);
        t.AddField("maxValue", &Slider::max_);
        t.AddField("value", &Slider::value_);
        t.AddField("onValueChanged", &Slider::onValueChanged_);
    }

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Changing a bound brings the value back inside (and reports it if that moved it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // Where the value lies between min and max, in [0, 1].
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    UiEvent<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(const PointerData& data) override { FollowPointer(data); }
    void OnPointerDrag(const PointerData& data) override { FollowPointer(data); }
    bool UsesDrag() const override { return true; }
    void RemapRefs(const RefRemap& remap) override { onValueChanged_.RemapRefs(remap); }
    // Scene data is read as authored; bring the value into range quietly before anyone looks.
    void Awake() override { Set(value_, false); }

private:
    void Set(float v, bool notify);
    void FollowPointer(const PointerData& data);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool wholeNumbers_ = false;
    UiEvent<float> onValueChanged_;
};

}  // namespace engine
