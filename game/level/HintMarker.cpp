/*
 * Checks the target on each update and keeps the marker only while the item exists, is not taken
 * and is active together with its parents.
 */
#include "game/level/HintMarker.h"

#include <vector>

#include "engine/tween/TweenAnimation.h"

namespace game {

void HintMarker::DeclareType(engine::ComponentType& t) {
    t.SetName("HintMarker");
    t.AddField("item", &HintMarker::item);
}

void HintMarker::Update() {
    const MissionItem* target = item.Get();
    if (target && !target->isTaked && target->gameObject().activeInHierarchy()) return;
    std::vector<engine::TweenAnimation*> tweens;
    gameObject().GetComponents(tweens);
    // The marker may carry several tweens, so all are stopped.
    for (engine::TweenAnimation* tween : tweens) tween->Kill();
    gameObject().SetActive(false);
}

}  // namespace game
