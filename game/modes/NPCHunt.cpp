/*
 * Drives a hunter through a few flags that Update reads each frame. ActiveItem schedules
 * StartChase, which raises isChase; from then on Update moves him with ChaseTarget or FollowPath,
 * depending on isRunPath, until the target is near enough for Attack. Stop raises isStoping, which
 * holds both kinds of movement until CountDownPause lowers it. isAttack and isStun end the frame
 * step altogether, and no method here lowers either again.
 */
#include "game/modes/NPCHunt.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/modes/GameRunning.h"

namespace game {

// Binds members to the names by which scene data and by-name calls reach them, so a changed string
// breaks whatever still uses the old one.
void NPCHunt::DeclareType(engine::ComponentType& t) {
    t.SetName("NPCHunt");
    DeclareItem(t);
    t.AddField("mAnimator", &NPCHunt::mAnimator);
    t.AddField("minTimeStart", &NPCHunt::minTimeStart);
    t.AddField("maxTimeStart", &NPCHunt::maxTimeStart);
    t.AddField("canStop", &NPCHunt::canStop);
    t.AddField("timeStop", &NPCHunt::timeStop);
    t.AddField("minTimeToStop", &NPCHunt::minTimeToStop);
    t.AddField("maxTimeToStop", &NPCHunt::maxTimeToStop);
    t.AddField("isRunPath", &NPCHunt::isRunPath);
    t.AddField("paths", &NPCHunt::paths);
    t.AddField("isStun", &NPCHunt::isStun);
    t.AddField("isChase", &NPCHunt::isChase);
    t.AddField("speed", &NPCHunt::speed);
    t.AddField("distanceToAttack", &NPCHunt::distanceToAttack);
    t.AddField("target", &NPCHunt::target);
    t.AddField("rope", &NPCHunt::rope);
    t.AddField("pointCatch", &NPCHunt::pointCatch);
    t.AddField("barrel", &NPCHunt::barrel);
    // StartChase is the delayed call ActiveItem schedules, so it must be callable by name.
    t.AddOperation("StartChase", &NPCHunt::StartChase);
    t.AddOperation("Stop", &NPCHunt::Stop);
    t.AddOperation("Attack", &NPCHunt::Attack);
    t.AddOperation("Catched", &NPCHunt::Catched);
    t.AddOperation("Stun", &NPCHunt::Stun);
}

void NPCHunt::Start() {
    // Both times are drawn once, so ActiveItem uses a fixed delay however late it comes. A range
    // of 2 to 4 may give 3 seconds of walking before the pause; a draw of 0 means the countdown
    // never brings one.
    engine::Random& random = engine::Random::Global();
    currentTimeStart = random.Range(minTimeStart, maxTimeStart);
    currentTimeToStop = random.Range(minTimeToStop, maxTimeToStop);
    // Which grab the hunter (and his barrel) plays when he reaches the target.
    const int typeCatch = random.Range(0, 2);
    if (engine::Animator* animator = mAnimator.Get()) animator->SetInteger("TypeCatch", typeCatch);
    if (engine::Animator* animator = BarrelAnimator()) animator->SetInteger("TypeCatch", typeCatch);
    currentNode = 0;
    ReportMissingData();
}

void NPCHunt::ReportMissingData() const {
    const std::string where = "NPCHunt on '" + gameObject().name() + "'";
    if (!target) engine::Log::Error(where, "target is not set: the hunter has no one to chase");
    if (!pointCatch)
        engine::Log::Error(where, "pointCatch is not set: a grabbed target stays where it is");
    if (!isRunPath) return;
    if (paths.empty())
        engine::Log::Error(where, "isRunPath is set but paths is empty: the hunter will not move");
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!paths[i])
            engine::Log::Error(
                where, "paths[" + std::to_string(i) + "] is not set: the hunter stops there");
}

// The order of the steps matters. A chase step may call Stop, and the pause then starts counting
// in the same frame. FollowPath comes last, so a path hunter walks on in the frame his pause ends,
// while a direct chaser resumes on the next one.
void NPCHunt::Update() {
    if (isAttack || isStun || !IsGameRunning()) return;
    const float deltaTime = world().time().deltaTime();
    if (isChase && !isStoping && !isRunPath) {
        ChaseTarget(deltaTime);
        if (isAttack) return;  // grabbed: nothing else this frame, not even the pause
    }
    if (isStoping) CountDownPause(deltaTime);
    if (isChase && isRunPath && !isStoping) FollowPath(deltaTime);
}

void NPCHunt::ChaseTarget(float deltaTime) {
    const engine::GameObject* prey = target.Get();
    if (!prey) return;
    engine::Transform& self = transform();
    // The target seen at the hunter's own height: he walks on the level, never up or down.
    const engine::Vec3 preyPosition = prey->transform().position();
    const engine::Vec3 aim{preyPosition.x, self.position().y, preyPosition.z};
    self.LookAt(aim);
    self.Translate(engine::vec3::Forward * (speed * deltaTime));
    // Because aim shares his height, this is a flat distance: a target 2 above him but 1 away on
    // the level is within the default 1.2.
    if (glm::distance(self.position(), aim) <= distanceToAttack) {
        // Raised before Attack, so that Update sees the grab on return and skips the rest of this
        // frame and every later one.
        isAttack = true;
        Attack();
        return;
    }
    // The walking time before the pause counts down only while it is above 0, so the pause
    // comes at most once.
    if (canStop && currentTimeToStop > 0.0f) {
        currentTimeToStop -= deltaTime;
        if (currentTimeToStop <= 0.0f) {
            currentTimeToStop = 0.0f;
            Stop();
        }
    }
}

void NPCHunt::CountDownPause(float deltaTime) {
    if (currentTimeStop > 0.0f) currentTimeStop -= deltaTime;
    // Checked even when the pause was 0 long, so a zero timeStop cannot hold him for good.
    if (currentTimeStop > 0.0f) return;
    currentTimeStop = 0.0f;
    isStoping = false;
    FireTriggers("Walk_Barrel", "Walk", "Walk");
}

void NPCHunt::FollowPath(float deltaTime) {
    engine::Transform& self = transform();
    // Past the end of paths, or at an empty entry, there is no node and he stands still. The reach
    // check below still runs, so a target that comes close is grabbed anyway.
    const engine::GameObject* node = currentNode < static_cast<int>(paths.size())
                                         ? paths[static_cast<std::size_t>(currentNode)].Get()
                                         : nullptr;
    if (node) {
        const engine::Vec3 nodePosition = node->transform().position();
        self.LookAt(nodePosition);
        self.Translate(engine::vec3::Forward * (speed * deltaTime));
        // At the last node he keeps heading for it.
        const bool lastNode = currentNode + 1 >= static_cast<int>(paths.size());
        if (glm::distance(self.position(), nodePosition) < PATH_NODE_REACHED && !lastNode)
            ++currentNode;
    }
    if (const engine::GameObject* prey = target.Get()) {
        // Unlike in ChaseTarget, height counts here: a target 1 away on the level and 1 above is
        // about 1.41 off, beyond the default 1.2.
        if (glm::distance(self.position(), prey->transform().position()) <= distanceToAttack) {
            isAttack = true;
            Attack();
        }
    }
}

void NPCHunt::ActiveItem() {
    // Replaces the takeable item's activation: the hunter's body stays as authored.
    Invoke("StartChase", currentTimeStart);
}

void NPCHunt::StartChase() {
    isChase = true;
    // A hunter with a barrel gets Walk_Barrel even on a path; Run is only for one without.
    FireTriggers("Walk_Barrel", "Walk", isRunPath ? "Run" : "Walk");
}

void NPCHunt::Stop() {
    FireTriggers("Hide", "Hide", "Idle");
    isStoping = true;
    currentTimeStop = timeStop;
}

void NPCHunt::Attack() {
    FireTriggers("Attack_Barrel", "Attack", "Attack");
    if (engine::GameObject* prey = target.Get()) {
        engine::Transform& preyTransform = prey->transform();
        // Without a pointCatch the target keeps this facing; with one, the zeroed local angles
        // below replace it.
        preyTransform.SetForward(transform().forward());
        if (engine::GameObject* hold = pointCatch.Get()) {
            // The parent is set first, so that the zero position and angles are relative to
            // pointCatch and put the target exactly on it.
            preyTransform.SetParent(&hold->transform());
            preyTransform.SetLocalPosition(engine::vec3::Zero);
            preyTransform.SetLocalEulerAngles(engine::vec3::Zero);
        }
        if (auto* preyAnimator = prey->GetComponent<engine::Animator>())
            preyAnimator->SetTrigger("Catch");
    }
    if (LevelManager* level = LevelManager::Instance()) level->LoseBecause(LoseReason::Caught);
}

void NPCHunt::Catched() {
    // A chase still waiting to start must not start after all.
    CancelInvoke();
    if (engine::GameObject* wound = rope.Get()) wound->SetActive(true);
    if (engine::Animator* animator = BarrelAnimator()) animator->SetTrigger("Catch");
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Catch");
    if (auto* collider = gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(false);
    isStun = true;
    isChase = false;
}

// Only halts the frame step: unlike Catched, it leaves isChase and a pending StartChase as they
// are.
void NPCHunt::Stun() {
    isStun = true;
}

engine::Animator* NPCHunt::BarrelAnimator() const {
    const engine::GameObject* hideout = barrel.Get();
    return hideout ? hideout->GetComponent<engine::Animator>() : nullptr;
}

void NPCHunt::FireTriggers(const char* hunterInBarrel, const char* onBarrel,
                           const char* hunterAlone) {
    engine::Animator* hunter = mAnimator.Get();
    // The choice rests on barrel alone: if the barrel has no animator, the hunter still gets the
    // in-barrel trigger. Stop, for example, sends Hide to both when there is a barrel and Idle to
    // the hunter when there is none.
    if (barrel) {
        if (hunter) hunter->SetTrigger(hunterInBarrel);
        if (engine::Animator* animator = BarrelAnimator()) animator->SetTrigger(onBarrel);
    } else if (hunter) {
        hunter->SetTrigger(hunterAlone);
    }
}

}  // namespace game
