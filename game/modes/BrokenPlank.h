#pragma once
// A plank of a swing level that gives way: landing on it starts a countdown over it, and
// after timeBroken seconds the plank is swapped for its loose pieces. Throwing the rope from
// it in time stops the count; the next landing counts from the start again.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class BrokenPlank : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    // The label reads this many seconds, plus one, at the landing and counts down from there.
    static constexpr float COUNT_FROM = 3.0f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> brokenObject;  // the pieces, hidden until it breaks
    float timeBroken = 3.0f;                       // seconds from the landing
    engine::Ref<engine::Text> lblTime;             // its grandparent is the countdown panel

    void Update() override;

    void Active();
    void DeActive();
    void Broken();

    bool isActive() const { return isActive_; }
    float timeStart() const { return timeStart_; }

private:
    void ShowPanel(bool shown) const;

    float timeStart_ = 0.0f;
    bool isActive_ = false;
};

}  // namespace game
