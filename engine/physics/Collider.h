#pragma once
// Colliders: the shapes physics sees. The colliders of an object and of its children (down to
// the next Rigidbody) form one body with the nearest Rigidbody at or above them; a collider
// with no Rigidbody above it is static and follows its transform (code and tweens may move
// it). A trigger never pushes: it only reports what enters it.
//
// Sizes are multiplied by the object's world scale, read when the collider enters the
// simulation or a size setter runs; call Refresh() after scaling a collider's object.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/NotCopied.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// What the physics world keeps on a collider while it is in the simulation, which a copy
// never takes (it joins on its own).
struct ColliderRunState {
    PhysicsWorld* physics_ = nullptr;
    btCollisionShape* shape_ = nullptr;    // own shape, at the object's scale
    btCollisionObject* object_ = nullptr;  // own collision object (static colliders, triggers)
    Rigidbody* attached_ = nullptr;        // the body it is a part or a trigger of
    Vec3 offsetPosition_{0.0f};            // pose relative to the body (or the object, when
    Quat offsetRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // it has its own collision object)
    Vec3 pushedPosition_{0.0f};                    // pose last given to object_
    Quat pushedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t seq_ = 0;        // per-world id, stable for the collider's life
    std::int32_t slot_ = -1;       // index in the world's list of own-object colliders
    int layer_ = 0;                // layer its collision object was filed under
    std::int32_t pendingAt_ = -1;  // index in the world's pending list, when pending_
    bool pending_ = false;         // waits for the next sync to find its body
};

class Collider : public Component, private NotCopied<ColliderRunState> {
public:
    static void DeclareType(ComponentType& type) { type.SetName("Collider"); }
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape in the object's own space (scaled with it).
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);

    // The body this collider belongs to, or nullptr when it is static (or not simulated).
    Rigidbody* attachedRigidbody() const;
    // In the physics world now: enabled on an active object.
    bool isSimulated() const { return physics_ != nullptr; }
    // Rebuilds the shape from the current sizes and the object's current scale.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The fields every collider has (isTrigger, center); each shape's DeclareType adds its own.
    static void DeclareColliderFields(ComponentType& type);
    Collider() = default;
    Collider(const Collider&) = default;

private:
    friend class PhysicsWorld;
    // This collider's shape at the given world scale, centred on the origin; the caller owns it.
    virtual btCollisionShape* BuildShape(Vec3 scale) const = 0;
    void Leave();

    bool isTrigger_ = false;
    Vec3 center_{0.0f};
};

class BoxCollider final : public Collider {
public:
    static void DeclareType(ComponentType& type);
    BoxCollider() = default;
    explicit BoxCollider(Vec3 size) : size_(size) {}
    BoxCollider(const BoxCollider&) = default;

    Vec3 size() const { return size_; }
    void SetSize(Vec3 size);

private:
    btCollisionShape* BuildShape(Vec3 scale) const override;
    Vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
public:
    static void DeclareType(ComponentType& type);
    SphereCollider() = default;
    explicit SphereCollider(float radius) : radius_(radius) {}
    SphereCollider(const SphereCollider&) = default;

    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    btCollisionShape* BuildShape(Vec3 scale) const override;
    float radius_ = 0.5f;
};

// A capsule along one of the object's axes (0 = X, 1 = Y, 2 = Z); height counts the caps.
class CapsuleCollider final : public Collider {
public:
    static void DeclareType(ComponentType& type);
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, int direction = 1)
        : radius_(radius), height_(height), direction_(direction) {}
    CapsuleCollider(const CapsuleCollider&) = default;

    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);  // 0..2

private:
    btCollisionShape* BuildShape(Vec3 scale) const override;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
