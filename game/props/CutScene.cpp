/*
 * Starts a move and a turn on the object with the same delay and length, so that they run as one;
 * the end of the move alone shows the UI.
 */
#include "game/props/CutScene.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/level/LevelObjects.h"

namespace game {

void CutScene::DeclareType(engine::ComponentType& t) {
    t.SetName("CutScene");
    t.AddField("ui", &CutScene::ui);
    t.AddField("pointPlay", &CutScene::pointPlay);
}

void CutScene::Start() {
    const engine::GameObject* point = pointPlay.Get();
    if (!point) {
        engine::Log::Error("CutScene", "'" + gameObject().name() + "': pointPlay is not set");
        return;
    }
    auto& tweens = world().Service<engine::Tweener>();
    // The tween outlives this call, so its callback holds a reference and checks it again: if the
    // component is gone by then, nothing is shown.
    const engine::Ref<CutScene> self(this);
    tweens.Move(gameObject(), point->transform().position(), MOVE_TIME)
        .SetDelay(DELAY)
        .OnComplete([self] {
            if (CutScene* scene = self.Get()) SetShown(scene->ui, true);
        });
    tweens.Rotate(gameObject(), point->transform().eulerAngles(), MOVE_TIME).SetDelay(DELAY);
}

}  // namespace game
