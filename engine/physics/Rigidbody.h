#pragma once
// Rigidbody: makes its object (with the colliders on it and below it) a simulated body.
// Dynamic bodies move under forces and write their pose to the transform after each fixed
// step; kinematic ones follow their transform (or MovePosition/MoveRotation) and push
// dynamic ones aside. A body leaves the simulation while its object is hidden and comes back
// at the transform's pose, at rest.
#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/NotCopied.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode : std::uint8_t {
    Force,           // newtons, spread over the next step (mass matters)
    Acceleration,    // like Force, mass ignored
    Impulse,         // newton-seconds, at once (mass matters)
    VelocityChange,  // at once, mass ignored
};

// Axes a body may not move along or turn about (world axes), combined as bits.
enum RigidbodyConstraints : std::uint8_t {
    FREEZE_NONE = 0,
    FREEZE_POSITION_X = 1 << 0,
    FREEZE_POSITION_Y = 1 << 1,
    FREEZE_POSITION_Z = 1 << 2,
    FREEZE_ROTATION_X = 1 << 3,
    FREEZE_ROTATION_Y = 1 << 4,
    FREEZE_ROTATION_Z = 1 << 5,
    FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z,
    FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z,
    FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION,
};

// What the physics world keeps on a body while it is in the simulation: the state of one
// run, which a copy of the body never takes (it joins on its own, at rest).
struct RigidbodyRunState {
    PhysicsWorld* physics_ = nullptr;
    btRigidBody* body_ = nullptr;
    btCompoundShape* compound_ =
        nullptr;                       // parts holder (made when one shape at the origin won't do)
    std::vector<Collider*> parts_;     // solid colliders, in the order they joined
    std::vector<Collider*> triggers_;  // trigger colliders riding on this body
    Vec3 writtenPosition_{0.0f};       // pose last written to (or read from) the transform
    Quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 moveTarget_{0.0f};
    Quat moveTargetRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 startVelocity_{0.0f};  // set while out of the simulation; given to it on joining
    Vec3 startAngularVelocity_{0.0f};
    Vec3 stepVelocity_{0.0f};     // velocity at the start of the last step (contact messages)
    Vec3 centreOfMass_{0.0f};     // from the pivot, in the object's axes (Bullet's body frame)
    std::int32_t slot_ = -1;      // index in the world's body list
    int layer_ = 0;               // layer the body was filed under
    bool inSimulation_ = false;   // added to Bullet (not just registered)
    std::int32_t queuedAt_ = -1;  // index in the world's rebuild list, when rebuildQueued_
    bool rebuildQueued_ = false;
    bool awake_ = false;  // active at the last write-back
    bool movePending_ = false;
    bool moveRotationPending_ = false;
};

class Rigidbody final : public Component, private NotCopied<RigidbodyRunState> {
public:
    static void DeclareType(ComponentType& type);
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;  // the settings; the run state starts afresh
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);  // > 0
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Slowing per second, 0 = none (the velocity shrinks by 1 / (1 + drag * dt) a step).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    std::uint8_t constraints() const { return constraints_; }
    void SetConstraints(std::uint8_t constraints);

    // World velocity in m/s; angular velocity in radians/s about world axes.
    Vec3 velocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 velocity);

    // Pose of the body's object as the simulation has it (the transform's pose before it
    // joins). Its mass sits at the centre of its solid colliders (at the pivot without any).
    Vec3 position() const;
    Quat rotation() const;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // An impulse away from `centre` that falls off linearly to nothing at `radius` (radius <= 0:
    // no fall-off). The direction is taken from a point `upwardsModifier` below the centre, so
    // a positive modifier lifts what it throws.
    void AddExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier = 0.0f);

    // Moves a kinematic body to the pose at the next fixed step (a dynamic body is teleported).
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    void Sleep();
    void WakeUp();
    bool isSleeping() const;
    // In the physics world now: enabled on an active object.
    bool isSimulated() const { return physics_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class SpringJoint;
    friend class Joint;
    void Leave();
    void ApplyDamping();
    void ApplyFactors();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    std::uint8_t constraints_ = FREEZE_NONE;
    bool isKinematic_ = false;
    bool useGravity_ = true;
};

}  // namespace engine
