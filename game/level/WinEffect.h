#pragma once
// WinEffect: plays every ParticleEmitter on its object and under it when the level is won
// (LevelManager::OnWinLevel), inside the delay before the result scene, and puts the hero in
// his victory pose: `poseTrigger` fired on `pose` (the model's animator). Put one on a hero or
// level UI object with a burst emitter (playOnAwake off) to celebrate the win. It also runs
// its onWin bindings then, so a level can bind other win moments (the camera's victory move).
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/OperationBinding.h"

namespace game {

class WinEffect : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::Animator> pose;  // none: no pose, the bursts only
    std::string poseTrigger = "Win";
    std::vector<engine::OperationBinding> onWin;

    void Play();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
