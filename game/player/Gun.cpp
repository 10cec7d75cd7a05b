/*
 * Checks its two references, turns the gun, makes a bullet from the template and starts it towards
 * the target, giving up with no shot when a step fails.
 */
#include "game/player/Gun.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "game/player/Bullet.h"

namespace game {

void Gun::DeclareType(engine::ComponentType& t) {
    t.SetName("Gun");
    t.AddField("bullet", &Gun::bullet);
    t.AddField("target", &Gun::target);
    t.AddOperation("Fire", &Gun::Fire);
}

void Gun::Fire() {
    engine::GameObject* aimed = target.Get();
    // The target is tested first, so with both unset the log names only "target".
    const char* missing = !aimed ? "target" : !bullet ? "bullet" : nullptr;
    if (missing) {
        engine::Log::Error("Gun",
                           "'" + gameObject().name() + "' cannot fire: " + missing + " is not set");
        return;
    }
    // Turned before the bullet is made, because the gun's forward axis is copied to the bullet at
    // the end.
    transform().LookAt(aimed->transform().position());
    engine::GameObject* shot = bullet->Instantiate(world());
    if (!shot) return;
    Bullet* flight = shot->GetComponent<Bullet>();
    if (!flight) {
        engine::Log::Error("Gun", "'" + gameObject().name() + "': its bullet template '" +
                                      shot->name() + "' has no Bullet");
        // Without a Bullet the new object could not fly, so it is removed instead of being left in
        // the scene.
        world().Destroy(*shot);
        return;
    }
    flight->SetTarget(*aimed, nullptr);
    // Leaves from the muzzle along the gun's own axis, whatever facing SetTarget gave it.
    shot->transform().SetPosition(transform().position());
    shot->transform().SetForward(transform().forward());
}

}  // namespace game
