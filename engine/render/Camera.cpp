#include "engine/render/Camera.h"

#include <cmath>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"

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

namespace {

// Half extents of the view at one unit of depth: (tan(fov / 2) * aspect, tan(fov / 2)), the
// projection the scene renderer draws with.
Vec2 HalfExtentAtUnitDepth(const Camera& camera, const Screen& screen) {
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView()) * 0.5f);
    return {tanHalf * screen.width() / screen.height(), tanHalf};
}

}  // namespace

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    const Screen& screen = world().Service<Screen>();
    const Vec2 half = HalfExtentAtUnitDepth(*this, screen);
    const Vec2 ndc{2.0f * screenPoint.x / screen.width() - 1.0f,
                   2.0f * screenPoint.y / screen.height() - 1.0f};
    const Transform& t = transform();
    const Vec3 through = t.forward() + t.right() * (ndc.x * half.x) + t.up() * (ndc.y * half.y);
    // `through` has unit depth, so scaling it by the near distance lands on the near plane.
    return {t.position() + through * near_, glm::normalize(through)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPoint) const {
    const Screen& screen = world().Service<Screen>();
    const Vec2 half = HalfExtentAtUnitDepth(*this, screen);
    const Transform& t = transform();
    const Vec3 v = worldPoint - t.position();
    const float depth = glm::dot(v, t.forward());
    if (std::abs(depth) < 1e-6f) return {0.0f, 0.0f, depth};
    const Vec2 ndc{glm::dot(v, t.right()) / (depth * half.x),
                   glm::dot(v, t.up()) / (depth * half.y)};
    return {(ndc.x + 1.0f) * 0.5f * screen.width(), (ndc.y + 1.0f) * 0.5f * screen.height(), depth};
}

}  // namespace engine
