/*
 * Start sets up one endless tween that moves offset_ and copies it to the renderer's private
 * material on each update; there is no per-frame method here.
 */
#include "game/props/Water.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace game {

void Water::DeclareType(engine::ComponentType& t) {
    t.SetName("Water");
    t.AddField("render", &Water::render);
    t.AddField("offsetTarget", &Water::offsetTarget);
    t.AddField("duration", &Water::duration);
}

void Water::Start() {
    engine::MeshRenderer* surface = render.Get();
    if (!surface) {
        engine::Log::Error("Water", "'" + gameObject().name() + "': render is not set");
        return;
    }
    surface->material();  // a private copy, carrying the authored texture and offset
    mat_ = surface->sharedMaterial();
    // Set before the tween is made, because the getter below supplies its starting value from
    // offset_.
    offset_ = mat_->mainTextureOffset();
    // The callbacks hold this Ref instead of a raw pointer, so each can check that the component
    // still exists before touching it.
    const engine::Ref<Water> self(this);
    world()
        .Service<engine::Tweener>()
        .To<engine::Vec2>(
            [self] {
                const Water* water = self.Get();
                return water ? engine::Vec2(water->offset_) : engine::Vec2(0.0f);
            },
            [self](engine::Vec2 v) {
                if (Water* water = self.Get()) water->offset_ = v;
            },
            offsetTarget, duration)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(gameObject())
        .OnUpdate([self] {
            // mat_ needs no check of its own, as it is filled before the tween exists.
            if (Water* water = self.Get()) water->mat_->SetMainTextureOffset(water->offset_);
        });
}

}  // namespace game
