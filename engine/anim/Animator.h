#pragma once
// Animator: plays an AnimatorController on its object. Game code sets parameters and
// triggers; once per frame the AnimationSystem advances every live animator: transitions,
// then time, then animation events (operations called by name on the object's components),
// then keyframes onto the object and its child nodes. docs/animation.md has the rules.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/NotCopied.h"

namespace engine {

class AnimationSystem;
class GameObject;

class Animator : public Component {
public:
    static void DeclareType(ComponentType& type);

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // A new controller resets the parameters to its defaults and enters each layer's default
    // state. Setting the one already in use changes nothing.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // --- parameters (unknown names and type mismatches are logged once and ignored) ---------
    // A trigger stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    bool GetTrigger(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // --- states -------------------------------------------------------------------------
    // Jumps to a state at once (no transition); its events at `normalizedTime` fire with the
    // next frame. Playing the current state again restarts it.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    // Empty when there is no controller (or no such layer).
    const std::string& currentStateName(int layer = 0) const;
    // Time in the current state over its clip's length. Keeps growing past 1: for a looping
    // state the whole part counts finished passes, for a clip that does not loop anything
    // >= 1 means it has ended (and holds its last pose).
    float normalizedTime(int layer = 0) const;
    bool IsInState(std::string_view stateName, int layer = 0) const;

    // Playback multiplier on top of each state's speed. A negative value plays nothing (time
    // never runs backwards).
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // Finds the animated nodes again (call after adding or renaming children that tracks
    // animate). Done by itself on the first frame after enabling or a controller change.
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct Value {
        int i = 0;
        float f = 0.0f;
        bool b = false;
    };
    struct LayerPlayback {
        std::size_t state = 0;
        double time = 0.0;  // seconds in the state, unbounded
        // Set on entering a state: the first advance also fires events at the entry time.
        bool entering = true;
        std::uint32_t entry = 0;  // which entry this is, so stale due events can be told apart
    };
    struct DueEvent {
        std::size_t layer;
        std::uint32_t entry;
        const AnimationClip* clip;
        const AnimationEvent* event;
    };

    // One frame: the AnimationSystem's per-frame call.
    void Advance(float deltaTime);
    // Makes the playback state match controller_ (which scene loading may set directly).
    void Sync() const;
    void Reset() const;  // defaults for the current controller
    void Enter(std::size_t layer, std::size_t state, float normalizedTime) const;
    void EvaluateTransitions(std::size_t layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void CollectEvents(std::size_t layer, double from, double to, bool inclusive);
    // Calls the event's operation on the object's components; false once the animator must
    // stop for this frame (its object destroyed or hidden, itself disabled).
    bool Fire(const DueEvent& due, const Ref<Animator>& self);
    void Sample();

    // Index of a parameter of that type, or -1 (logged once).
    int Parameter(std::string_view name, ParameterType type, const char* call) const;
    // The playback of that layer, or nullptr (logged once).
    LayerPlayback* Layer(int layer, const char* call) const;
    // Index of the state in a valid layer, or -1 (logged once).
    int State(int layer, std::string_view name, const char* call) const;
    void LogOnce(const std::string& key, const std::string& what) const;
    std::string Describe() const;  // "Animator on 'Hero' (hero.controller.json)"

    std::shared_ptr<const AnimatorController> controller_;
    float speed_ = 1.0f;

    // Playback state, derived from controller_ (mutable: getters bring it up to date); a copy
    // starts afresh. Held, not just compared: a freed controller's address could come back as
    // a new one.
    mutable NotCopied<std::shared_ptr<const AnimatorController>> synced_;
    mutable NotCopied<std::vector<Value>> values_;
    mutable NotCopied<std::vector<LayerPlayback>> layers_;
    mutable NotCopied<std::vector<std::string>> logged_;  // keys already logged
    mutable NotCopied<std::uint32_t> entries_;
    NotCopied<std::vector<Ref<GameObject>>> nodes_;  // per controller node path; none when missing
    // The controller nodes_ were found for.
    mutable NotCopied<const AnimatorController*> boundNodes_;
    NotCopied<std::vector<DueEvent>> due_;    // scratch, kept so a frame does not allocate
    NotCopied<std::int32_t, -1> systemSlot_;  // index in the AnimationSystem's list
};

}  // namespace engine
