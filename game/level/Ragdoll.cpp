/*
 * Gives a physical body the pose of its animated figure, starts a cry, and passes pushes on to one
 * hip rigidbody. Enabling the component does the first two; the three push methods all go through
 * Hip, which logs an unset hip and returns null, so the push is dropped without a crash.
 */
#include "game/level/Ragdoll.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace game {

void Ragdoll::DeclareType(engine::ComponentType& t) {
    t.SetName("Ragdoll");
    t.AddField("mainBones", &Ragdoll::mainBones);
    t.AddField("ragdollBones", &Ragdoll::ragdollBones);
    t.AddField("hipRigid", &Ragdoll::hipRigid);
    t.AddField("listSkins", &Ragdoll::listSkins);
    t.AddField("currentSkin", &Ragdoll::currentSkin);
    t.AddField("soundFalling", &Ragdoll::soundFalling);
    t.AddField("clipsDie", &Ragdoll::clipsDie);
    t.AddField("audioSource", &Ragdoll::audioSource);
    // Level animations push the ragdoll and play its fall; the vector forms take arguments
    // calls by name cannot carry.
    t.AddOperation("AddForce", static_cast<void (Ragdoll::*)(float)>(&Ragdoll::AddForce));
    t.AddOperation("PlaySoundFalling", &Ragdoll::PlaySoundFalling);
}

// Runs at each enabling, so a body hidden and shown again retakes the pose and picks a new cry.
void Ragdoll::OnEnable() {
    CopyBonePose();
    Cry();
}

void Ragdoll::CopyBonePose() {
    if (ragdollBones.size() < mainBones.size()) {
        engine::Log::Error("level", "Ragdoll on '" + gameObject().name() + "': " +
                                        std::to_string(mainBones.size()) + " mainBones but only " +
                                        std::to_string(ragdollBones.size()) +
                                        " ragdollBones; the extra bones keep their pose");
    }
    // Bones pair up by index as far as the shorter list goes: with 12 main and 10 ragdoll bones,
    // pairs 0 to 9 are copied. A pair with an unset side is skipped. Local values are copied, so
    // each bone is posed relative to its own parent, and scale is left alone.
    for (std::size_t i = 0; i < mainBones.size() && i < ragdollBones.size(); ++i) {
        const engine::GameObject* from = mainBones[i].Get();
        engine::GameObject* to = ragdollBones[i].Get();
        if (!from || !to) continue;
        to->transform().SetLocalPosition(from->transform().localPosition());
        to->transform().SetLocalRotation(from->transform().localRotation());
    }
}

void Ragdoll::Cry() {
    engine::AudioSource* source = audioSource.Get();
    if (!source || clipsDie.empty()) return;
    // The clip is set before the voice is checked, because the waiting routine only calls Play and
    // relies on the choice made here.
    source->SetClip(engine::Random::Global().Pick(clipsDie));
    if (source->isActiveAndEnabled()) {
        source->Play();
        return;
    }
    // A voice inside the ragdoll comes alive only after the ragdoll itself, which is when
    // this runs: it cries once its voice is live, later in the same frame.
    StartRoutine(CryOnceTheVoiceIsLive());
}

engine::Routine Ragdoll::CryOnceTheVoiceIsLive() {
    const engine::Ref<engine::AudioSource> voice = audioSource;
    // A voice that no longer exists also ends the wait; otherwise the routine would wait for good.
    // The null check after the wait then skips Play.
    auto live = [voice] { return !voice || voice->isActiveAndEnabled(); };
    co_await engine::WaitUntil{live};
    if (engine::AudioSource* source = voice.Get()) source->Play();
}

engine::Rigidbody* Ragdoll::Hip() const {
    engine::Rigidbody* hip = hipRigid.Get();
    if (!hip)
        engine::Log::Error("level", "Ragdoll on '" + gameObject().name() +
                                        "': hipRigid is not set, so the push is lost");
    return hip;
}

void Ragdoll::AddForce(engine::Vec3 _dir) {
    if (engine::Rigidbody* hip = Hip()) hip->AddForce(_dir, engine::ForceMode::Impulse);
}

void Ragdoll::AddForce(float force) {
    if (engine::Rigidbody* hip = Hip())
        hip->AddForce(-force * transform().right(), engine::ForceMode::Impulse);
}

void Ragdoll::AddForceExplosion(float _force, engine::Vec3 _center) {
    if (engine::Rigidbody* hip = Hip())
        hip->AddExplosionForce(_force, _center, EXPLOSION_RADIUS, EXPLOSION_LIFT);
}

void Ragdoll::PlaySoundFalling() {
    if (engine::AudioSource* sound = soundFalling.Get()) sound->Play();
}

}  // namespace game
