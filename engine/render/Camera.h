#pragma once
// Camera: a perspective view from its object's transform, looking along its forward. The
// front end draws the scene through Camera::Main(). The screen conversions use the same
// field of view and the screen service's aspect as the drawn frame, so a point picked with a
// finger is the point the player sees there.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/NotCopied.h"

namespace engine {

// A half-line: from origin along a unit direction.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    static constexpr float DEFAULT_FIELD_OF_VIEW = 60.0f;  // vertical, degrees
    static constexpr float DEFAULT_NEAR = 0.3f;
    static constexpr float DEFAULT_FAR = 1000.0f;
    static void DeclareType(ComponentType& t);

    // The first enabled camera on an active object tagged "MainCamera", else the first
    // enabled camera at all (creation order), else null.
    static Camera* Main();

    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    Color clearColor() const { return clearColor_; }
    void SetClearColor(Color c) { clearColor_ = c; }
    // Added to the camera's position when a frame is drawn, and nowhere else (a shake): the
    // transform, and everything that reads it, never moves. Not scene data; a copy has none.
    Vec3 renderOffset() const { return renderOffset_; }
    void SetRenderOffset(Vec3 offset) { renderOffset_ = offset; }

    // Screen pixels (origin bottom-left) of the screen service's size. The ray starts on the
    // near plane under the pixel and runs away from the eye through it.
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    // The pixel a world point is drawn at; z is its depth along the camera's forward in world
    // units (negative behind the camera, where x and y mean nothing).
    Vec3 WorldToScreenPoint(Vec3 worldPoint) const;

private:
    float fieldOfView_ = DEFAULT_FIELD_OF_VIEW;
    float near_ = DEFAULT_NEAR;
    float far_ = DEFAULT_FAR;
    Color clearColor_{0.19f, 0.30f, 0.47f, 1.0f};
    NotCopied<Vec3> renderOffset_;
};

}  // namespace engine
