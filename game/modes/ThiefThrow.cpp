/*
 * Runs a repeating throw against a climber, split between a timer and an animation clip. Update
 * counts down and slides the thief into place, the end of the slide starts the clip, and the
 * clip's events then pick, release and finish. The picked object is handed from one event to the
 * next through objectThrow, so a release without an earlier successful pick does nothing. Die sets
 * isDie, which stops the countdown and blocks any throw or release still pending.
 */
#include "game/modes/ThiefThrow.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/modes/GameRunning.h"

namespace game {

void ThiefThrow::DeclareType(engine::ComponentType& t) {
    t.SetName("ThiefThrow");
    t.AddField("mAnimator", &ThiefThrow::mAnimator);
    t.AddField("listObjectThrow", &ThiefThrow::listObjectThrow);
    t.AddField("minTimeToThrow", &ThiefThrow::minTimeToThrow);
    t.AddField("maxTimeToThrow", &ThiefThrow::maxTimeToThrow);
    t.AddField("currentTimeToThrow", &ThiefThrow::currentTimeToThrow);
    t.AddField("pointInitObject", &ThiefThrow::pointInitObject);
    t.AddField("forceThrow", &ThiefThrow::forceThrow);
    t.AddField("pointThrowObject", &ThiefThrow::pointThrowObject);
    t.AddField("notice", &ThiefThrow::notice);
    t.AddField("player", &ThiefThrow::player);
    t.AddField("door", &ThiefThrow::door);
    t.AddField("pointInDoor", &ThiefThrow::pointInDoor);
    // The throw clip's events.
    t.AddOperation("PickObject", &ThiefThrow::PickObject);
    t.AddOperation("ThrowObject", &ThiefThrow::ThrowObject);
    t.AddOperation("EndThrow", &ThiefThrow::EndThrow);
    t.AddOperation("Die", &ThiefThrow::Die);
}

// Draws the first interval, replacing whatever currentTimeToThrow was loaded with, so he does not
// throw in the first frame.
void ThiefThrow::Start() {
    DrawTimeToThrow();
}

void ThiefThrow::DrawTimeToThrow() {
    currentTimeToThrow = engine::Random::Global().Range(minTimeToThrow, maxTimeToThrow);
}

void ThiefThrow::Update() {
    if (isDie || !IsGameRunning()) return;
    engine::Transform& self = transform();
    const engine::GameObject* climber = player.Get();
    // The countdown runs on during a throw, so throws come at a steady pace.
    currentTimeToThrow -= world().time().deltaTime();
    if (currentTimeToThrow <= 0.0f) {
        // Redrawn at expiry, before the slide: with 2.5 drawn, the next slide begins about 2.5
        // seconds from now, and the throw itself SLIDE_TIME later.
        DrawTimeToThrow();
        const engine::Vec3 at = self.position();
        // The climber's x is read once, so moving during the slide can dodge the throw. Without a
        // climber he slides to his own x, and the throw still follows.
        const float x = climber ? climber->transform().position().x : at.x;
        const engine::Ref<ThiefThrow> me(this);
        world()
            .Service<engine::Tweener>()
            .Move(gameObject(), {x, at.y, at.z}, SLIDE_TIME)
            .OnComplete([me] {
                if (ThiefThrow* thief = me.Get()) thief->StartThrow();
            });
    }
    // The marker takes its x from the thief and its height from the climber: a climber at y 10
    // puts it at 13.13.
    engine::GameObject* marker = notice.Get();
    if (marker && marker->activeSelf() && climber)
        marker->transform().SetPosition(
            {self.position().x, climber->transform().position().y + NOTICE_ABOVE_PLAYER, NOTICE_Z});
}

void ThiefThrow::StartThrow() {
    // Checked again because he may have retreated while the slide was under way.
    if (isDie) return;
    isThrowing = true;
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Throw");
    if (engine::GameObject* marker = notice.Get()) marker->SetActive(true);
}

void ThiefThrow::PickObject() {
    const std::string where = "ThiefThrow on '" + gameObject().name() + "'";
    if (listObjectThrow.empty()) {
        engine::Log::Error(where, "listObjectThrow is empty: there is nothing to throw");
        return;
    }
    // The result indexes the list directly, so this relies on the integer Range leaving out its
    // upper bound: three entries must give 0, 1 or 2.
    const int pick = engine::Random::Global().Range(0, static_cast<int>(listObjectThrow.size()));
    const auto& thing = listObjectThrow[static_cast<std::size_t>(pick)];
    if (!thing) {
        engine::Log::Error(where, "listObjectThrow[" + std::to_string(pick) + "] is not set");
        return;
    }
    engine::GameObject* hand = pointInitObject.Get();
    engine::GameObject* copy = thing->Instantiate(world(), hand ? &hand->transform() : nullptr);
    if (!copy) return;
    objectThrow = copy;
    copy->SetActive(true);
    copy->transform().SetLocalPosition(engine::vec3::Zero);
}

void ThiefThrow::ThrowObject() {
    if (isDie) return;
    engine::GameObject* thrown = objectThrow.Get();
    if (!thrown) return;
    thrown->transform().SetParent(nullptr);
    // Aims from where he stands now, since he has slid since the last release; y and z keep their
    // configured values.
    pointThrowObject.x = transform().position().x;
    auto* body = thrown->GetComponent<engine::Rigidbody>();
    if (!body) {
        engine::Log::Error("ThiefThrow on '" + gameObject().name() + "'",
                           "thrown '" + thrown->name() + "' has no Rigidbody: it stays in the air");
        return;
    }
    body->SetUseGravity(true);
    // A kinematic body does not respond to forces, so this has to come before the push.
    body->SetKinematic(false);
    // The offset is not normalised, so a farther aim point means a harder push: from (2, 10, 0) to
    // an aim of (2, 0, 0) the impulse is (0, -10, 0).
    body->AddForce(pointThrowObject - thrown->transform().position(), engine::ForceMode::Impulse);
}

void ThiefThrow::EndThrow() {
    isThrowing = false;
    if (engine::GameObject* marker = notice.Get()) marker->SetActive(false);
}

void ThiefThrow::Die() {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("GetBag");
    // Set before the doorway check, so he stops throwing even when there is no door point to walk
    // to.
    isDie = true;
    const engine::GameObject* doorway = pointInDoor.Get();
    if (!doorway) return;
    const engine::Vec3 inDoor = doorway->transform().position();
    const engine::Vec3 facing =
        engine::ToEuler(engine::LookRotation(inDoor - transform().position()));
    const engine::Ref<ThiefThrow> me(this);
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    // The walk is chained to the end of the turn so that he faces the door first. The door
    // position is captured by value, so he goes to where it was when Die was called.
    tweens.Rotate(gameObject(), facing, TURN_TO_DOOR_TIME).OnComplete([me, inDoor] {
        if (ThiefThrow* thief = me.Get())
            thief->world().Service<engine::Tweener>().Move(thief->gameObject(), inDoor,
                                                           WALK_TO_DOOR_TIME);
    });
}

}  // namespace game
