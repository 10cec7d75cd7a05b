/*
 * Plays a chain of timed steps across two components. The taking of the item calls OnCoconutTaken,
 * which schedules Run; Run tweens the object to the tree, and the end of that tween shows the
 * monkey in the tree and hides this one. MonkeyOnTree then counts from its own Start and hands its
 * fruit over to physics.
 */
#include "game/props/Monkey.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace game {

// --- Monkey ------------------------------------------------------------------------------------

void Monkey::DeclareType(engine::ComponentType& t) {
    t.SetName("Monkey");
    t.AddField("pointTree", &Monkey::pointTree);
    t.AddField("item", &Monkey::item);
    t.AddField("mAnimator", &Monkey::mAnimator);
    t.AddField("monkeyTree", &Monkey::monkeyTree);
    t.AddOperation("Run", &Monkey::Run);
}

void Monkey::Start() {
    Item* coconut = item.Get();
    if (!coconut) return;
    // The coconut's taking is his alone from here: whoever listened before is let go, and
    // only those who join later hear it with him.
    coconut->OnTakedItem.Clear();
    // Joined with this monkey as the owner, which is the key OnDestroy uses to remove it. The
    // lambda holds a bare pointer, so it must not stay in the event after the monkey is gone.
    coconut->OnTakedItem.Join([this] { OnCoconutTaken(); }, this);
}

void Monkey::OnDestroy() {
    if (Item* coconut = item.Get()) coconut->OnTakedItem.LeaveAll(this);
}

void Monkey::OnCoconutTaken() {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Idle");
    Invoke("Run", START_DELAY);
}

void Monkey::Run() {
    if (engine::Animator* animator = mAnimator.Get()) animator->SetTrigger("Run");
    const engine::GameObject* tree = pointTree.Get();
    // With no tree set, the "Run" trigger has been sent but he stays in place, and the swap at the
    // end does not happen.
    if (!tree) return;
    // Read once, so the run heads for where the tree stood at the start, even if the tree moves
    // meanwhile.
    const engine::Vec3 to = tree->transform().position();
    transform().LookAt(to);
    const engine::Ref<Monkey> self(this);
    world()
        .Service<engine::Tweener>()
        .Move(gameObject(), to, RUN_TIME)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            // The monkey may have been destroyed during the two seconds of the run.
            Monkey* monkey = self.Get();
            if (!monkey) return;
            if (engine::GameObject* up = monkey->monkeyTree.Get()) up->SetActive(true);
            monkey->gameObject().SetActive(false);
        });
}

// --- MonkeyOnTree ------------------------------------------------------------------------------

void MonkeyOnTree::DeclareType(engine::ComponentType& t) {
    t.SetName("MonkeyOnTree");
    t.AddField("coconut", &MonkeyOnTree::coconut);
    t.AddField("mAnimator", &MonkeyOnTree::mAnimator);
    t.AddOperation("DropCoconut", &MonkeyOnTree::DropCoconut);
}

void MonkeyOnTree::Start() {
    Invoke("DropCoconut", DROP_DELAY);
}

void MonkeyOnTree::DropCoconut() {
    engine::GameObject* fruit = coconut.Get();
    if (!fruit) return;
    if (engine::Rigidbody* body = fruit->GetComponent<engine::Rigidbody>()) {
        // A kinematic body is not moved by gravity, so both switches are needed for the fruit to
        // fall. A fruit without a Rigidbody stays where it is.
        body->SetUseGravity(true);
        body->SetKinematic(false);
    }
}

}  // namespace game
