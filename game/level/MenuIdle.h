#pragma once
// The hero's idle in the start menu: while the level waits for play, its model breathes (a
// slight stretch up and in) and sways (a small turn either way) about the pose it was placed
// in. When play starts (LevelManager::OnStartLevel, or the game manager's state leaving Start)
// the model goes back to that pose and the idle stops for good in this level.
#include "engine/math/Vector.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"

namespace game {

class MenuIdle : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::GameObject> target;  // what moves (the hero's model); none: this object
    float period = 2.6f;                     // seconds of one breath
    float breath = 0.02f;                    // the stretch up at its height (0.02: 2 %)
    float swayDegrees = 3.0f;                // the turn either way about the up axis

    bool playing() const { return playing_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::GameObject* Target() const;
    void Stop();

    engine::NotCopied<bool> playing_;
    engine::NotCopied<double> time_;
    engine::NotCopied<engine::Vec3> restScale_;
    engine::NotCopied<engine::Quat> restRotation_;
};

}  // namespace game
