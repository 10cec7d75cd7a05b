#pragma once
// How an animated prop starts: DelayAnim plays its state from a random point of its clip, so
// a crowd of the same figure does not move in step; RandomAnimWin picks one of the three
// victory poses ("TypeWin" 0, 1 or 2). Both find the animator on the object, or else on the
// figure it wraps (a level object around a model prefab).
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace game {

class DelayAnim : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::Animator> mAnimator;  // found on the object at start when not set
    std::string nameAnim = "Walk";            // state played on layer 0

    void Start() override;
};

class RandomAnimWin : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr int POSE_COUNT = 3;

    void Start() override;
};

}  // namespace game
