/*
 * Sets up a small world with its managers in the constructor, so that a test only has to build
 * objects, act on them and step frames with Run. Animators made through AnimatorOn share one
 * controller, and the triggers set on them stay set for the test to read. Touch hands a receiver a
 * contact directly, with no physics step, while Near and SameTurn return assertion results that
 * print both values when they fail. The rig installs its own preference store globally and removes
 * it again when destroyed, so rigs must not overlap in time.
 */
#pragma once
// A small world for the level's objects (items, characters, ragdolls, pick-ups): the run-long
// managers in a given game state, objects built in code, animators that remember every
// trigger they were given, and a few pose checks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/base/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {

// Every trigger the level's objects fire, and no transition to consume them: a trigger that
// reads as set was fired.
inline std::shared_ptr<const engine::AnimatorController> TriggerController() {
    // Parsed on the first call and shared as a const object by later callers. If parsing throws,
    // the static stays uninitialised and the next call tries again.
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(R"({
            "parameters": [
                {"name": "Pulled", "type": "trigger"}, {"name": "Empty", "type": "trigger"},
                {"name": "Stun", "type": "trigger"}, {"name": "Run", "type": "trigger"},
                {"name": "ShowGun", "type": "trigger"}, {"name": "HoldOn", "type": "trigger"},
                {"name": "Scare", "type": "trigger"}, {"name": "Walk", "type": "trigger"},
                {"name": "Idle", "type": "trigger"}, {"name": "Win", "type": "trigger"}],
            "clips": [{"name": "still", "length": 1, "loop": true}],
            "layers": [{"name": "Base", "defaultState": "Still", "states": [{"name": "Still", "clip": "still"}]}]
        })",
                                                   "triggers.controller.json", error);
        if (!c) throw std::runtime_error(error);
        return c;
    }();
    return controller;
}

struct LevelObjectRig {
    // Declared before the world, so it is destroyed after it. The destructor body runs earlier
    // still, so no store is installed while the world is torn down.
    engine::PrefsStore store = engine::PrefsStore::Open("");
    engine::World world;
    engine::LogCapture log;
    engine::Ref<game::GameManager> gameRef;

    explicit LevelObjectRig(game::GameState state = game::GameState::Running) {
        RegisterAllComponents();
        engine::Log::SetQuiet(true);
        // Installed before the managers are created and run their first frame, so preferences they
        // use then come from this rig's store.
        engine::Prefs::Install(&store);
        gameRef = &MakeRunLongManagers(world, 1, 0);
        // Set last, after the managers' first frame and SetLevel, so neither can overwrite the
        // state the test asked for.
        game().gameState = state;
    }
    ~LevelObjectRig() { engine::Prefs::Install(nullptr); }

    game::GameManager& game() { return Must(gameRef.Get(), "GameManager"); }

    engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr,
                             engine::Vec3 position = engine::Vec3(0.0f)) {
        engine::GameObject& o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        // Applied after parenting and in world space: with the default position a child lands at
        // the world origin, not on its parent.
        o.transform().SetPosition(position);
        return o;
    }
    engine::GameObject& MakeHidden(const std::string& name, engine::GameObject* parent = nullptr) {
        // The object is created active and then switched off, so components the caller adds later
        // join an inactive object.
        engine::GameObject& o = Make(name, parent);
        o.SetActive(false);
        return o;
    }
    engine::Animator& AnimatorOn(engine::GameObject& o) {
        engine::Animator& a = o.AddComponent<engine::Animator>();
        a.SetController(TriggerController());
        return a;
    }

    void Run(double seconds) {
        // Rounded because the division can land just below a whole number; 0.5 s gives 25 frames.
        const long frames = std::lround(seconds / 0.02);
        for (long i = 0; i < frames; ++i) world.Tick(0.02);
    }
};

// Sends a contact with `other`'s first collider to the receiver, as the physics step would.
template <class Receiver>
void Touch(Receiver& receiver, engine::GameObject& other) {
    // Throws when `other` has no collider. The contact is placed at the other object's origin, not
    // on its surface, and lives only for the call.
    engine::Collider& collider =
        Must(other.GetComponent<engine::Collider>(), other.name() + "'s collider");
    const engine::Collision contact{
        collider,           nullptr, other.transform().position(), engine::Vec3(0, 1, 0),
        engine::Vec3(0.0f), -0.01f};
    receiver.OnCollisionEnter(contact);
}

inline ::testing::AssertionResult Near(engine::Vec3 actual, engine::Vec3 expected,
                                       float tolerance = 1e-3f) {
    // Compares straight-line distance, not each axis: an offset of (0.0008, 0.0008, 0) is about
    // 0.00113 long and fails the default tolerance.
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// Two rotations that turn everything alike (q and -q are the same turn).
inline ::testing::AssertionResult SameTurn(engine::Quat actual, engine::Quat expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 0.9999
    // accepts turns up to about 1.6 degrees apart. The Euler angles below serve only the failure
    // message.
    if (std::abs(glm::dot(actual, expected)) > 1.0f - 1e-4f) return ::testing::AssertionSuccess();
    const engine::Vec3 a = engine::ToEuler(actual), e = engine::ToEuler(expected);
    return ::testing::AssertionFailure()
           << "Euler (" << a.x << ", " << a.y << ", " << a.z << ") is not (" << e.x << ", " << e.y
           << ", " << e.z << ")";
}

}  // namespace gametest
