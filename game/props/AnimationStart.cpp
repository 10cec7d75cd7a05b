/*
 * Gives animated figures a random start: one component offsets a clip, the other chooses a pose
 * number. Both act once, in Start, and do nothing more when no animator is found.
 */
#include "game/props/AnimationStart.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {
engine::Animator* FigureAnimator(const engine::GameObject& object, const char* who) {
    engine::Animator* own = object.GetComponent<engine::Animator>();
    // The object's own animator wins; children are searched only when it has none. A failed search
    // is logged under the caller's name and gives null, which both callers test.
    engine::Animator* found = own ? own : object.GetComponentInChildren<engine::Animator>(true);
    if (!found) engine::Log::Error(who, "'" + object.name() + "' has no Animator");
    return found;
}
}  // namespace

void DelayAnim::DeclareType(engine::ComponentType& t) {
    t.SetName("DelayAnim");
    t.AddField("mAnimator", &DelayAnim::mAnimator);
    t.AddField("nameAnim", &DelayAnim::nameAnim);
}

void DelayAnim::Start() {
    if (!mAnimator) mAnimator = FigureAnimator(gameObject(), "DelayAnim");
    if (engine::Animator* animator = mAnimator.Get())
        animator->Play(nameAnim, 0, engine::Random::Global().Range(0.0f, 1.0f));
}

void RandomAnimWin::DeclareType(engine::ComponentType& t) {
    t.SetName("RandomAnimWin");
}

void RandomAnimWin::Start() {
    // The integer Range leaves out its upper bound, so a POSE_COUNT of 3 gives 0, 1 or 2.
    if (engine::Animator* animator = FigureAnimator(gameObject(), "RandomAnimWin"))
        animator->SetInteger("TypeWin", engine::Random::Global().Range(0, POSE_COUNT));
}

}  // namespace game
