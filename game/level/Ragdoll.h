#pragma once
// The loose physical body that replaces a character or an item when it is hit. It waits
// hidden in the figure's hierarchy; Item::Hitted moves it to the scene root and shows it, and
// from then on it is a free body. On showing it takes the figure's current bone pose and
// cries out.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"

namespace game {

class Ragdoll : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float EXPLOSION_RADIUS = 10.0f;
    static constexpr float EXPLOSION_LIFT = 0.1f;

    // --- fields (declaration order of the game's data) ---------------------------------------
    std::vector<engine::Ref<engine::GameObject>> mainBones;     // bones of the animated figure
    std::vector<engine::Ref<engine::GameObject>> ragdollBones;  // the matching ones, same order
    engine::Ref<engine::Rigidbody> hipRigid;                    // receives every push
    std::vector<engine::Ref<engine::GameObject>> listSkins;     // not read
    engine::Ref<engine::GameObject> currentSkin;                // not read
    engine::Ref<engine::AudioSource> soundFalling;
    // Death cries, one picked at random.
    std::vector<std::shared_ptr<const engine::AudioClip>> clipsDie;
    engine::Ref<engine::AudioSource> audioSource;  // plays the cry

    void OnEnable() override;

    // An impulse on the hip (direction times strength).
    void AddForce(engine::Vec3 _dir);
    // An impulse of `force` towards the ragdoll's left.
    void AddForce(float force);
    // An explosion impulse on the hip from `_center`.
    void AddForceExplosion(float _force, engine::Vec3 _center);
    void PlaySoundFalling();

private:
    void CopyBonePose();
    void Cry();
    engine::Routine CryOnceTheVoiceIsLive();
    engine::Rigidbody* Hip() const;
};

}  // namespace game
