#pragma once
// SmoothSliderFill: what a slider on the same object shows as filled, when the slider is
// moved in steps by code (a loading bar). The slider's value stays exactly as the code sets it;
// the UI renderer draws the fill and knob at displayedValue() instead, which
//
// - eases up to the slider's value (a step shows as a quick slide, not a jump), and then
// - creeps on toward the next step while the bar waits: up to `ahead` past the slider's value
//   (never past the maximum), ever more slowly (the gap shrinks by e each `creepSeconds`), so
//   it keeps moving through a long wait and never reaches the point the next step sets;
// - is full the moment the slider is full (drawn in that very frame).
//
// It never goes backwards, unless the slider's own value is moved back (then it shows that).
// Game time, so a paused game's bar holds still.
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/NotCopied.h"

namespace engine {

class Slider;

class SmoothSliderFill : public Component {
public:
    static void DeclareType(ComponentType& t) {
        t.SetName("SmoothSliderFill");
        t.AddField("ahead", &SmoothSliderFill::ahead_);
        t.AddField("creepSeconds", &SmoothSliderFill::creepSeconds_);
        t.AddField("catchUpSeconds", &SmoothSliderFill::catchUpSeconds_);
    }

    float ahead() const { return ahead_; }
    // The value drawn, in the slider's units: the slider's own value until the first update.
    float displayedValue() const;
    // The same between the slider's minimum (0) and maximum (1).
    float displayedNormalized() const;

    void Update() override;

private:
    Slider* slider() const;

    float ahead_ = 0.2f;
    float creepSeconds_ = 1.5f;
    float catchUpSeconds_ = 0.08f;
    NotCopied<float> displayed_;
    NotCopied<float> lastValue_;  // the slider's value at the last update
    NotCopied<bool> started_;     // displayed_ holds a value
};

}  // namespace engine
