#pragma once
// A gun that scenes fire by name: each Fire turns it at its target and sends a new bullet
// from its muzzle (its own position) along its forward axis.
#include <memory>

#include "engine/content/SceneDocument.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"

namespace game {

class Gun : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    std::shared_ptr<const engine::Prefab> bullet;  // template carrying a Bullet
    engine::Ref<engine::GameObject> target;        // what it shoots at

    // Shoots one new bullet at `target`; the bullet is left in the scene (hidden) after use.
    void Fire();
};

}  // namespace game
