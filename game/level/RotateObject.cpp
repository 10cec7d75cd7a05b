/*
 * Each frame turns the object in its own space by rotateSpeed times delta time, whatever the frame
 * rate.
 */
#include "game/level/RotateObject.h"

#include "engine/scene/World.h"

namespace game {

void RotateObject::DeclareType(engine::ComponentType& t) {
    t.SetName("RotateObject");
    t.AddField("rotateSpeed", &RotateObject::rotateSpeed);
}

void RotateObject::Update() {
    transform().Rotate(rotateSpeed * world().time().deltaTime(), engine::Space::Self);
}

}  // namespace game
