#pragma once
// What a collision message tells its receiver about the contact that began. It refers to live
// components and is valid only during the callback: keep a Ref to hold on to anything.
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"

namespace engine {

class Rigidbody;

struct Collision {
    Collider& collider;     // the other collider
    Rigidbody* rigidbody;   // the other collider's body, or nullptr (static)
    Vec3 point;             // deepest contact point, world space
    Vec3 normal;            // unit, from the other collider towards the receiver
    Vec3 relativeVelocity;  // other body's velocity minus the receiver's, before the step
    float separation;       // negative: how deep the two overlapped

    GameObject& gameObject() const { return collider.gameObject(); }
    Transform& transform() const { return collider.transform(); }
};

}  // namespace engine
