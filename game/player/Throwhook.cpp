/*
 * Throws a rope hook from a hand point at a world position and can take the latest one back. Hook
 * makes the object from its template, then gives its RopeScript the target and the hand; the
 * flight itself is the RopeScript's work. curHook_ and ropeActive change together here: a finished
 * throw sets both, EndHook clears both.
 */
#include "game/player/Throwhook.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "game/player/RopeScript.h"

namespace game {

void Throwhook::DeclareType(engine::ComponentType& t) {
    t.SetName("Throwhook");
    t.AddField("hook", &Throwhook::hook);
    t.AddField("pointThrow", &Throwhook::pointThrow);
    t.AddField("ropeActive", &Throwhook::ropeActive);
    t.AddOperation("Hook", &Throwhook::HookAt);
    t.AddOperation("EndHook", &Throwhook::EndHook);
}

void Throwhook::Hook(engine::Vec3 point) {
    engine::GameObject* hand = pointThrow.Get();
    const char* missing = !hand ? "pointThrow" : !hook ? "hook" : nullptr;
    if (missing) {
        engine::Log::Error(
            "Throwhook", "'" + gameObject().name() + "' cannot throw: " + missing + " is not set");
        return;
    }
    engine::GameObject* thrown = hook->Instantiate(world());
    if (!thrown) return;
    RopeScript* rope = thrown->GetComponent<RopeScript>();
    // A thrown object without a RopeScript has nothing to receive the target, so it is destroyed
    // before curHook_ or ropeActive change, and an earlier hook stays the current one.
    if (!rope) {
        engine::Log::Error("Throwhook", "'" + gameObject().name() + "': its hook template '" +
                                            thrown->name() + "' has no RopeScript");
        world().Destroy(*thrown);
        return;
    }
    thrown->transform().SetPosition(hand->transform().position());
    thrown->transform().SetRotation(engine::QuatIdentity);
    rope->destiny = point;
    rope->pointThrow = hand;
    curHook_ = thrown;
    ropeActive = true;
}

void Throwhook::HookAt(engine::GameObject* point) {
    if (!point) {
        engine::Log::Error("Throwhook", "'" + gameObject().name() + "': Hook needs an object");
        return;
    }
    // The position is read once, so the hook does not follow an object that moves afterwards.
    Hook(point->transform().position());
}

void Throwhook::EndHook() {
    if (engine::GameObject* out = curHook_.Get()) world().Destroy(*out);
    curHook_.Reset();
    ropeActive = false;
}

}  // namespace game
