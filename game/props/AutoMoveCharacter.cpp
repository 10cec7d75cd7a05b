/*
 * Moves scenery characters in two ways: one steps its transform frame by frame and turns at x
 * bounds, the other chains tweens between fixed points. The first waits for the level manager's
 * start event, then Update alternates between walking and pausing through isRun and two
 * countdowns, of which one runs at a time. The second needs no event: a leg is a routine that
 * waits, starts a tween and ends, and the tween's completion starts the next leg.
 */
#include "game/props/AutoMoveCharacter.h"

#include "engine/base/Random.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/level/LevelManager.h"

namespace game {

namespace {

// Takes half a turn off the yaw, so 90 becomes -90, and sets pitch and roll to 0, which stands a
// tilted figure upright.
void TurnRound(engine::Transform& t) {
    t.SetLocalEulerAngles(engine::Vec3(0.0f, t.localEulerAngles().y - 180.0f, 0.0f));
}

void Fire(const engine::Ref<engine::Animator>& animator, const char* name) {
    if (engine::Animator* a = animator.Get()) a->SetTrigger(name);
}

}  // namespace

// --- AutoMoveCharacter -------------------------------------------------------------------------

void AutoMoveCharacter::DeclareType(engine::ComponentType& t) {
    t.SetName("AutoMoveCharacter");
    t.AddField("pointStart", &AutoMoveCharacter::pointStart);
    t.AddField("pointFinish", &AutoMoveCharacter::pointFinish);
    t.AddField("timeDelay", &AutoMoveCharacter::timeDelay);
    t.AddField("mAnimator", &AutoMoveCharacter::mAnimator);
    t.AddField("speed", &AutoMoveCharacter::speed);
    t.AddField("side", &AutoMoveCharacter::side);
    t.AddField("hasStop", &AutoMoveCharacter::hasStop);
    t.AddField("timeToStop", &AutoMoveCharacter::timeToStop);
    t.AddField("timeStop", &AutoMoveCharacter::timeStop);
    t.AddOperation("StartMove", &AutoMoveCharacter::StartMove);
}

void AutoMoveCharacter::Start() {
    // No level manager, no level start: the walker stays where it stands.
    if (LevelManager* level = LevelManager::Instance())
        level->OnStartLevel.Join([this] { Invoke("StartMove", timeDelay); }, this);
    currentTimeToStop = engine::Random::Global().Range(MIN_WALK, timeToStop);
}

void AutoMoveCharacter::OnDestroy() {
    // The joined callback holds a bare this, so it has to leave the event before the walker is
    // gone.
    if (LevelManager* level = LevelManager::Instance()) level->OnStartLevel.LeaveAll(this);
}

void AutoMoveCharacter::StartMove() {
    isRun = true;
}

void AutoMoveCharacter::Update() {
    const float dt = world().time().deltaTime();
    if (isRun) {
        transform().Translate(engine::Vec3(0.0f, 0.0f, speed * dt));
        const float x = transform().position().x;
        // side must match the way the figure faces, since only the turns here change it. Flipping
        // it with the turn prevents a second turn while x is still outside: with pointFinish.x at
        // 2, x 2.05 turns the walker and sets side to -1, and at 2.03 on the next frame neither
        // test passes. pointStart.x has to be the smaller bound.
        if (side < 0 && x < pointStart.x) {
            TurnRound(transform());
            side = 1;
        }
        if (side > 0 && x > pointFinish.x) {
            TurnRound(transform());
            side = -1;
        }
        if (hasStop && currentTimeToStop > 0.0f) {
            currentTimeToStop -= dt;
            if (currentTimeToStop <= 0.0f) {
                currentTimeToStop = 0.0f;
                isRun = false;
                Fire(mAnimator, "Idle");
                currentTimeStop = engine::Random::Global().Range(MIN_PAUSE, timeStop);
            }
        }
    } else if (hasStop && currentTimeStop > 0.0f) {
        // Reached only after a walk has drawn a pause: currentTimeStop is 0 until then, so a
        // walker still waiting for StartMove is not set off here.
        currentTimeStop -= dt;
        if (currentTimeStop <= 0.0f) {
            currentTimeStop = 0.0f;
            isRun = true;
            Fire(mAnimator, "Run");
            currentTimeToStop = engine::Random::Global().Range(MIN_WALK, timeToStop);
        }
    }
}

// --- AutoMoveCharacter_2 -----------------------------------------------------------------------

void AutoMoveCharacter_2::DeclareType(engine::ComponentType& t) {
    t.SetName("AutoMoveCharacter_2");
    t.AddField("pointStart", &AutoMoveCharacter_2::pointStart);
    t.AddField("point_1", &AutoMoveCharacter_2::point_1);
    t.AddField("point_2", &AutoMoveCharacter_2::point_2);
    t.AddField("pointFinish", &AutoMoveCharacter_2::pointFinish);
    t.AddField("timeDelay", &AutoMoveCharacter_2::timeDelay);
    t.AddField("duration", &AutoMoveCharacter_2::duration);
    t.AddField("mAnimator", &AutoMoveCharacter_2::mAnimator);
}

void AutoMoveCharacter_2::Start() {
    StartLeg(0);
}

void AutoMoveCharacter_2::OnDestroy() {
    world().Service<engine::Tweener>().Kill(gameObject());
}

void AutoMoveCharacter_2::StartLeg(int leg) {
    // The remainder closes the loop: after leg 2, leg 3 becomes leg 0 again.
    StartRoutine(Leg(leg % 3));
}

// The two half turns in a loop add up to a full one, so each loop begins with the same heading.
// The figure must therefore be placed facing away from point_1.
engine::Routine AutoMoveCharacter_2::Leg(int leg) {
    engine::Random& random = engine::Random::Global();
    co_await engine::WaitForSeconds{random.Range(0.0f, timeDelay)};
    Fire(mAnimator, "Move");
    // The first and last legs reverse the way it walks.
    if (leg != 1) TurnRound(transform());
    const engine::Vec3 to = leg == 0 ? point_1 : leg == 1 ? point_2 : pointStart;
    // Either bound may be the larger: a short `duration` gives legs between it and 3.
    lastLegDuration = random.Range(LEG_BOUND, duration);
    // The walker may be gone when the tween completes, so the callback holds a Ref and tests it
    // instead of using this.
    const engine::Ref<AutoMoveCharacter_2> self(this);
    world()
        .Service<engine::Tweener>()
        .MoveLocal(gameObject(), to, lastLegDuration)
        .OnComplete([self, leg] {
            AutoMoveCharacter_2* walker = self.Get();
            if (!walker) return;
            Fire(walker->mAnimator, "Idle");
            walker->StartLeg(leg + 1);
        });
}

}  // namespace game
