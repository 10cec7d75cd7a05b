/*
 * Joins the static win event in Awake and leaves it in OnDestroy. A win plays the emitters by a
 * recursive walk from this object down, then fires the pose trigger, then runs the bindings in
 * list order.
 */
#include "game/level/WinEffect.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"
#include "game/level/LevelManager.h"

namespace game {

namespace {
void PlayUnder(engine::Transform& t) {
    // An inactive object ends the walk for its whole subtree.
    if (!t.gameObject().activeInHierarchy()) return;
    for (std::size_t i = 0; i < t.gameObject().componentCount(); ++i)
        if (auto* e = dynamic_cast<engine::ParticleEmitter*>(&t.gameObject().GetComponentAt(i)))
            if (e->isActiveAndEnabled()) e->Play();
    for (std::size_t i = 0; i < t.childCount(); ++i) PlayUnder(*t.GetChild(i));
}
}  // namespace

void WinEffect::DeclareType(engine::ComponentType& t) {
    t.SetName("WinEffect");
    t.AddField("pose", &WinEffect::pose);
    t.AddField("poseTrigger", &WinEffect::poseTrigger);
    t.AddField("onWin", &WinEffect::onWin);
    t.AddOperation("Play", &WinEffect::Play);
}

void WinEffect::Play() {
    PlayUnder(transform());
    engine::Animator* animator = pose.Get();
    if (animator && !poseTrigger.empty()) animator->SetTrigger(poseTrigger);
    for (const engine::OperationBinding& b : onWin) b.Invoke();
}

void WinEffect::Awake() {
    const engine::Ref<WinEffect> self(this);
    LevelManager::OnWinLevel.Join(
        [self] {
            // Checked when the win comes, not when joining: a disabled effect stays joined but
            // does nothing. Calling Play by name skips this check.
            if (WinEffect* w = self.Get(); w && w->isActiveAndEnabled()) w->Play();
        },
        this);
}

void WinEffect::OnDestroy() {
    LevelManager::OnWinLevel.LeaveAll(this);
}

}  // namespace game
