#pragma once
// A trap (spikes, a blade): it animates at its own pace, so a row of traps never moves in
// step, and hurts whatever enters its trigger volume that can take damage.
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"

namespace game {

class TrapObject : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float MIN_SPEED = 0.5f;
    static constexpr float MAX_SPEED = 0.8f;

    engine::Ref<engine::AudioSource> audioSource;  // the snap; optional

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
