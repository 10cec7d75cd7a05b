#pragma once
// Small pieces the level's objects share: the scene tags and names their contact rules test,
// and the guarded show/hide and trigger calls on optional references.
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace game {

// Colliders tagged "Wall" never break or knock anything out.
inline constexpr std::string_view TAG_WALL = "Wall";
// Thrown knives do not stun the people they touch.
inline constexpr std::string_view TAG_KNIFE = "Knife";
// The web left by the rope: touching it does not stun anyone.
inline constexpr std::string_view NAME_WEB = "mang_nhen";

// Shows or hides the object when the reference is set; an unset one is skipped.
inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

inline void FireTrigger(engine::Animator* animator, std::string_view trigger) {
    if (animator) animator->SetTrigger(trigger);
}

// Fires the trigger on the object's own animation controller: the one on the object, or else
// the one of the figure it wraps (a level object is a gameplay root around a model prefab,
// whose root carries the animator).
inline void FireTrigger(const engine::GameObject& object, std::string_view trigger) {
    engine::Animator* own = object.GetComponent<engine::Animator>();
    FireTrigger(own ? own : object.GetComponentInChildren<engine::Animator>(true), trigger);
}

}  // namespace game
