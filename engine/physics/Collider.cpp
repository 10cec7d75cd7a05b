/*
 * Turns box, sphere and capsule settings into Bullet shapes and takes a collider into and out of
 * the physics world. Enabling hands it to PhysicsWorld, which only queues it; the next sync finds
 * its body and calls BuildShape with the object's absolute world scale. A non-null physics_ means
 * the collider is registered, pending or not. Setters store the value as given or clamped, then
 * call Refresh, which does nothing outside the simulation.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
constexpr float MIN_SIZE = 1e-4f;  // degenerate shapes break the narrowphase
}  // namespace

void Collider::DeclareColliderFields(ComponentType& type) {
    type.AddProperty("isTrigger", &Collider::isTrigger, &Collider::SetTrigger);
    type.AddProperty("center", &Collider::center, &Collider::SetCenter);
}

void BoxCollider::DeclareType(ComponentType& type) {
    type.SetName("BoxCollider");
    DeclareColliderFields(type);
    type.AddProperty("size", &BoxCollider::size, &BoxCollider::SetSize);
}

void SphereCollider::DeclareType(ComponentType& type) {
    type.SetName("SphereCollider");
    DeclareColliderFields(type);
    type.AddProperty("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

void CapsuleCollider::DeclareType(ComponentType& type) {
    type.SetName("CapsuleCollider");
    DeclareColliderFields(type);
    type.AddProperty("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
    type.AddProperty("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
    type.AddProperty("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection,
                     [](const int& axis) {
                         return axis >= 0 && axis <= 2
                                    ? std::string()
                                    : "expected the capsule's axis: 0 (x), 1 (y) or 2 (z)";
                     });
}

Collider::~Collider() {
    Leave();
}

void Collider::OnEnable() {
    if (!physics_) world().Service<PhysicsWorld>().AddCollider(*this);
}
void Collider::OnDisable() {
    Leave();
}
void Collider::OnDestroy() {
    Leave();
}

// RemoveCollider clears physics_, so OnDisable, OnDestroy and the destructor can each call this
// and only the first does any work. It needs no virtual call, so it also works from the base
// destructor.
void Collider::Leave() {
    if (physics_) physics_->RemoveCollider(*this);
}

void Collider::Refresh() {
    if (!physics_) return;
    // RemoveCollider sets physics_ to null, hence the reference taken first. It also deletes the
    // shape, which makes the next Attach build a new one.
    PhysicsWorld& physics = *physics_;
    physics.RemoveCollider(*this);
    physics.AddCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    // A solid collider can be a part of its body's shape, while a trigger needs its own collision
    // object. Attach makes that choice, so the collider has to join again.
    isTrigger_ = trigger;
    Refresh();
}

void Collider::SetCenter(Vec3 center) {
    center_ = center;
    Refresh();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!physics_) return nullptr;
    physics_->Sync();  // a collider that just joined finds its body there
    return attached_;
}

// --- shapes ----------------------------------------------------------------------------------

void BoxCollider::SetSize(Vec3 size) {
    // A negative size is kept and reads back as set; BuildShape takes its absolute value.
    size_ = size;
    Refresh();
}

btCollisionShape* BoxCollider::BuildShape(Vec3 scale) const {
    const Vec3 half = glm::max(glm::abs(size_) * scale * 0.5f, Vec3(MIN_SIZE));
    auto* box = new btBoxShape(btVector3(half.x, half.y, half.z));
    // The margin sits inside a box's faces: keep it smaller than a thin box.
    const float smallest = std::min({half.x, half.y, half.z});
    // Half extents of 1, 0.05 and 1 cap the margin at 0.01.
    if (box->getMargin() > 0.2f * smallest) box->setMargin(0.2f * smallest);
    return box;
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    Refresh();
}

btCollisionShape* SphereCollider::BuildShape(Vec3 scale) const {
    // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 3, 2) gives 1.5.
    const float s = std::max({scale.x, scale.y, scale.z});
    return new btSphereShape(std::max(std::abs(radius_) * s, MIN_SIZE));
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    Refresh();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    Refresh();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = std::clamp(axis, 0, 2);
    Refresh();
}

btCollisionShape* CapsuleCollider::BuildShape(Vec3 scale) const {
    // The constructor stores its direction unchecked, and the axis indexes `scale` below.
    const int axis = std::clamp(direction_, 0, 2);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    // With radius 0.5, height 2, axis 1 and scale (2, 3, 1), r is 1, length 6 and straight 4. A
    // length under 2r leaves straight at 0, which is a ball of radius r.
    const float r = std::max(std::abs(radius_) * across, MIN_SIZE);
    const float length = std::abs(height_) * scale[axis];
    // Bullet's height is the straight part between the caps.
    const float straight = std::max(length - 2.0f * r, 0.0f);
    switch (axis) {
        case 0:
            return new btCapsuleShapeX(r, straight);
        case 2:
            return new btCapsuleShapeZ(r, straight);
        default:
            return new btCapsuleShape(r, straight);
    }
}

}  // namespace engine
