/*
 * Flies UI rects along random curves and reports each arrival with the value carried. StartEffect
 * sets the value on a diamond and then activates it; OnEnable picks the start, the wait and the
 * curve, and starts a delayed tween. The end of the tween calls Arrive, which raises
 * OnCompleteJump and hides the object, ready to be shown again. A callback has to be set through
 * SetOnCompleteJump before a diamond lands to hear of that landing.
 */
#include "game/props/RewardDiamonds.h"

#include <array>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "engine/tween/CatmullRom.h"
#include "engine/tween/Tweener.h"
#include "game/level/LevelObjects.h"

namespace game {

void DiamondFly::DeclareType(engine::ComponentType& t) {
    t.SetName("DiamondFly");
    t.AddField("rTransform", &DiamondFly::rTransform);
    t.AddField("des", &DiamondFly::des);
    t.AddField("amountPos", &DiamondFly::amountPos);
    t.AddField("diamond", &DiamondFly::diamond);
    t.AddField("pointOriginY", &DiamondFly::pointOriginY);
    t.AddField("OnCompleteJump", &DiamondFly::OnCompleteJump);
}

void DiamondFly::OnEnable() {
    engine::RectTransform* rect = rTransform.Get();
    if (!rect) {
        engine::Log::Error("DiamondFly", "'" + gameObject().name() + "': rTransform is not set");
        // Without a rect no flight starts, so this showing ends in no report.
        return;
    }
    engine::Random& random = engine::Random::Global();
    const engine::Vec2 start{
        random.Range(-amountPos, amountPos),
        pointOriginY + static_cast<float>(random.Range(-SCATTER_Y, SCATTER_Y))};
    rect->SetAnchoredPosition(start);
    // Each showing waits no longer than the one before.
    timeStart_ = random.Range(EARLIEST_START, timeStart());

    // The second factor is -1, 0 or 1, as the upper bound is left out. With start x -40, des x 300
    // and a swing of 250, the middle point's x is 130 + 250 = 380, 130 - 250 = -120, or plain 130.
    const int swing = random.Range(SWING_MIN, SWING_MAX) * random.Range(-1, 2);
    const engine::Vec3 middle{(des.x + start.x) * 0.5f + static_cast<float>(swing),
                              (des.y + start.y) * 0.5f + static_cast<float>(random.Range(
                                                             -MIDDLE_SCATTER_Y, MIDDLE_SCATTER_Y)),
                              0.0f};
    // The curve through start, middle and destination, walked by length: the same curve the
    // tweener's paths follow, applied to the rect instead of a transform.
    struct Curve {
        std::array<engine::Vec3, 3> points;
        std::vector<float> lengths;
    };
    // Shared with the tween's callback, which reads the points and lengths long after this call
    // has returned.
    auto curve = std::make_shared<Curve>();
    curve->points = {engine::Vec3(start, 0.0f), middle, des};
    engine::MeasurePath(curve->points, curve->lengths);
    const engine::Ref<engine::RectTransform> flying(rect);
    const engine::Ref<DiamondFly> self(this);
    // Ended before the next one starts, or two tweens would move the same rect and each would
    // report an arrival.
    flight_.Kill();
    flight_ = world()
                  .Service<engine::Tweener>()
                  .Value(0.0f, 1.0f, FLIGHT_TIME,
                         [flying, curve](float along) {
                             if (engine::RectTransform* r = flying.Get())
                                 r->SetAnchoredPosition(engine::Vec2(
                                     engine::SamplePath(curve->points, curve->lengths, along)));
                         })
                  .SetDelay(timeStart())
                  .SetTarget(gameObject())
                  .OnComplete([self] {
                      if (DiamondFly* fly = self.Get()) fly->Arrive();
                  });
}

void DiamondFly::Arrive() {
    // Reported before hiding, so listeners run while the diamond is still active.
    OnCompleteJump.Invoke(diamond);
    gameObject().SetActive(false);
}

void EffectDiamond::DeclareType(engine::ComponentType& t) {
    t.SetName("EffectDiamond");
    t.AddField("arrayDiamond", &EffectDiamond::arrayDiamond);
    t.AddField("numPerDiamond", &EffectDiamond::numPerDiamond);
    t.AddField("textDiamond", &EffectDiamond::textDiamond);
    t.AddOperation("StartEffect", &EffectDiamond::StartEffect);
}

void EffectDiamond::StartEffect() {
    SetShown(textDiamond, false);
    for (const engine::Ref<DiamondFly>& entry : arrayDiamond) {
        DiamondFly* fly = entry.Get();
        if (!fly) continue;
        // Set before activation, so the value is in place before the flight that will report it
        // begins.
        fly->diamond = numPerDiamond;
        fly->gameObject().SetActive(true);
    }
}

void EffectDiamond::SetOnCompleteJump(std::function<void(int)> callback) {
    for (const engine::Ref<DiamondFly>& entry : arrayDiamond) {
        DiamondFly* fly = entry.Get();
        if (!fly) continue;
        // This component is the owner key, so only callbacks it added earlier are removed and
        // other listeners stay. An empty callback therefore just clears the old one.
        fly->OnCompleteJump.RemoveListeners(this);
        if (callback) fly->OnCompleteJump.AddListener(callback, this);
    }
}

}  // namespace game
