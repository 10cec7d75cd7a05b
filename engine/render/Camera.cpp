/*
 * Registers the camera's four scene properties and picks the camera to draw from in one pass over
 * the current world's objects. Main remembers nothing between calls, so each call searches again.
 */
#include "engine/render/Camera.h"

#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"

namespace engine {

void Camera::DeclareType(ComponentType& t) {
    t.SetName("Camera");
    t.AddProperty("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView);
    t.AddProperty("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane);
    t.AddProperty("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane);
    t.AddProperty("clearColor", &Camera::clearColor, &Camera::SetClearColor);
}

Camera* Camera::Main() {
    // Asked every frame by the front end: a plain walk, no allocation.
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    world->ForEachObject([&](GameObject& o) {
        // Once a tagged camera is found, later objects return here, so the first tagged one wins.
        if (tagged || o.isDormant() || o.isDestroying() || !o.activeInHierarchy()) return;
        Camera* c = o.GetComponent<Camera>();
        if (!c || !c->isActiveAndEnabled()) return;
        if (o.CompareTag("MainCamera")) {
            tagged = c;
        } else if (!first) {
            // Only a fallback: a tagged camera met later still wins.
            first = c;
        }
    });
    return tagged ? tagged : first;
}

}  // namespace engine
