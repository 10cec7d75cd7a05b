#pragma once
// Reward diamonds flying across the screen. EffectDiamond launches its diamonds, each
// carrying numPerDiamond; every DiamondFly, each time it is shown, scatters around its start,
// waits a little (a shorter wait each showing, never under 0.2 s), then swings along a curve
// through a random middle point to `des`, reports what it carries and hides.
//
// Positions are the rect's anchored positions, in canvas units: `des` and the start height
// are given in them, so the flight stays right whatever the screen's size.
#include <functional>
#include <optional>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widget.h"

namespace game {

class DiamondFly : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float FIRST_START = 0.8f;  // the wait before the first flight, at most
    static constexpr float EARLIEST_START = 0.2f;
    static constexpr float FLIGHT_TIME = 0.5f;
    // Scatter of the start height, whole canvas units in [-50, 50).
    static constexpr int SCATTER_Y = 50;
    // The curve's middle point: a sideways swing of [200, 300) units to either side (or none),
    // and a height scatter in [-100, 100).
    static constexpr int SWING_MIN = 200;
    static constexpr int SWING_MAX = 300;
    static constexpr int MIDDLE_SCATTER_Y = 100;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::RectTransform> rTransform;  // the diamond's rect
    engine::Vec3 des{0.0f};                         // where it flies (anchored position)
    float amountPos = 100.0f;                       // sideways scatter of the start
    int diamond = 0;                                // value carried, reported on arrival
    float pointOriginY = 0.0f;                      // start height (anchored position)
    engine::UiEvent<int> OnCompleteJump;            // gets `diamond` on arrival

    void OnEnable() override;

    // The wait before the current (or last) flight.
    float timeStart() const { return timeStart_.value_or(FIRST_START); }

private:
    void Arrive();

    engine::NotCopied<std::optional<float>> timeStart_;  // none until the first showing
    engine::NotCopied<engine::TweenHandle> flight_;      // so a new showing ends an old flight
};

class EffectDiamond : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    std::vector<engine::Ref<DiamondFly>> arrayDiamond;
    int numPerDiamond = 1;                        // value each diamond carries
    engine::Ref<engine::GameObject> textDiamond;  // hidden while the diamonds fly

    // Launches the diamonds: each carries numPerDiamond and is shown, in order.
    void StartEffect();
    // Every diamond reports its arrival to `callback` (replacing one set before).
    void SetOnCompleteJump(std::function<void(int)> callback);
};

}  // namespace game
