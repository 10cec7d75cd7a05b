#pragma once
// Joints that tie this object's body to another body (or to the world): a hinge, and a
// character joint (twist about the axis, swing about the two axes across it, each within
// limits) as used by the rope's segments. Each goes on the object with the Rigidbody. The
// joint is made when both bodies are in the simulation, from their poses at that moment (the
// pose then is the rest pose), and is remade when it is re-pointed or its settings change.
// While the connected body is hidden, or after it was destroyed, the joint holds nothing.
//
// Scene fields: connectedBody, anchor, axis, enableCollision on both; the hinge's useLimits,
// minAngle, maxAngle; the character joint's swingAxis, lowTwistLimit, highTwistLimit,
// swing1Limit, swing2Limit (docs/content.md).
#include <cstdint>

#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/NotCopied.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class PhysicsWorld;

// One swing limit of a character joint: how far it may turn (degrees), how much of the speed
// it keeps when it hits the limit (0..1), and how near the limit it starts to act. Game code
// reads one, changes a part and sets it back. The simulation uses the limit and the
// bounciness; the contact distance is kept for the game only (Bullet has no such setting).
struct SoftJointLimit {
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;
    friend bool operator==(const SoftJointLimit&, const SoftJointLimit&) = default;
};

// What the physics world keeps on a joint while its constraint exists, which a copy never
// takes (it joins on its own).
struct JointRunState {
    PhysicsWorld* physics_ = nullptr;
    btTypedConstraint* constraint_ = nullptr;
    Rigidbody* joinedSelf_ = nullptr;  // the bodies the constraint holds, to drop it with them
    Rigidbody* joinedOther_ = nullptr;
    std::int32_t slot_ = -1;
};

class Joint : public Component, private NotCopied<JointRunState> {
public:
    ~Joint() override;

    // None (never set): the joint holds on to the world where the anchor is now.
    Ref<Rigidbody> connectedBody() const { return connectedBody_; }
    void SetConnectedBody(Ref<Rigidbody> body);
    // Pivot point and main axis, in this object's local space.
    Vec3 anchor() const { return anchor_; }
    void SetAnchor(Vec3 anchor);
    Vec3 axis() const { return axis_; }
    void SetAxis(Vec3 axis);
    // Whether the two joined bodies still collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    // The constraint exists in the simulation now.
    bool isJoined() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The fields both joint kinds have; each kind's DeclareType adds its limits.
    static void DeclareJointFields(ComponentType& type);
    Joint() = default;
    Joint(const Joint&) = default;
    // Settings changed: the constraint is remade at the next physics sync.
    void Rejoin();

private:
    friend class PhysicsWorld;
    // A direction across the axis, in local space, for the joint's second frame axis.
    virtual Vec3 CrossAxis() const;
    // The constraint between `a` (the connected body or the world) and `b` (this body), with
    // frames whose X axis is the joint axis, given in each body's space.
    virtual btTypedConstraint* Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                     const btTransform& frameB) const = 0;
    bool TryJoin();  // true when the constraint was made
    void Unjoin();
    void Leave();

    Ref<Rigidbody> connectedBody_;
    Vec3 anchor_{0.0f};
    Vec3 axis_{1.0f, 0.0f, 0.0f};
    bool connectedSet_ = false;  // a body was given: never fall back to the world
    bool enableCollision_ = false;
};

// Turns about the axis only, optionally between two angles (degrees; positive is the way
// Transform::Rotate(axis, +degrees) turns, measured from the pose at joining).
class HingeJoint final : public Joint {
public:
    static void DeclareType(ComponentType& type);
    HingeJoint() = default;
    HingeJoint(const HingeJoint&) = default;

    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool use);
    // The turn allowed while useLimits is on, from minAngle to maxAngle (taken in either
    // order).
    float minAngle() const { return minAngle_; }
    void SetMinAngle(float degrees);
    float maxAngle() const { return maxAngle_; }
    void SetMaxAngle(float degrees);
    // Both angles and useLimits on, in one go.
    void SetLimits(float minDegrees, float maxDegrees);
    void ClearLimits() { SetUseLimits(false); }

private:
    btTypedConstraint* Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                             const btTransform& frameB) const override;
    bool useLimits_ = false;
    float minAngle_ = 0.0f;
    float maxAngle_ = 0.0f;
};

// Twist about the axis within [lowTwist, highTwist] (taken in either order, each clamped to
// ±180); swing about swingAxis within ±swing1Limit and about the axis across both within
// ±swing2Limit (degrees; signs as for HingeJoint, from the pose at joining). The simulation
// holds swing 1 under 90 and swing 2 under 180 whatever is set; the limits read back as set.
// Built on btGeneric6DofSpring2Constraint: per-axis limits, asymmetric twist, stable chains.
class CharacterJoint final : public Joint {
public:
    static void DeclareType(ComponentType& type);
    CharacterJoint() = default;
    CharacterJoint(const CharacterJoint&) = default;

    Vec3 swingAxis() const { return swingAxis_; }
    void SetSwingAxis(Vec3 axis);
    float lowTwistLimit() const { return lowTwist_; }
    void SetLowTwistLimit(float degrees);
    float highTwistLimit() const { return highTwist_; }
    void SetHighTwistLimit(float degrees);
    void SetTwistLimits(float lowDegrees, float highDegrees);
    SoftJointLimit swing1Limit() const { return swing1_; }
    void SetSwing1Limit(SoftJointLimit limit);
    SoftJointLimit swing2Limit() const { return swing2_; }
    void SetSwing2Limit(SoftJointLimit limit);

private:
    Vec3 CrossAxis() const override { return swingAxis_; }
    btTypedConstraint* Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                             const btTransform& frameB) const override;
    Vec3 swingAxis_{0.0f, 1.0f, 0.0f};
    float lowTwist_ = -20.0f;
    float highTwist_ = 70.0f;
    SoftJointLimit swing1_{40.0f};
    SoftJointLimit swing2_{40.0f};
};

}  // namespace engine
