#include "engine/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
btScalar Radians(float degrees) { return static_cast<btScalar>(glm::radians(degrees)); }

// Any unit direction at right angles to the unit vector `x`.
Vec3 AnyPerpendicular(Vec3 x) {
    const Vec3 helper = std::abs(x.y) < 0.9f ? vec3::Up : vec3::Right;
    return glm::normalize(glm::cross(helper, x));
}

}  // namespace

Joint::Joint(const Joint& other)
    : Component(other),
      connectedBody_(other.connectedBody_),
      anchor_(other.anchor_),
      axis_(other.axis_),
      connectedSet_(other.connectedSet_),
      enableCollision_(other.enableCollision_) {}

Joint::~Joint() { Leave(); }

void Joint::OnEnable() {
    if (!physics_) world().Service<PhysicsWorld>().AddJoint(*this);
}
void Joint::OnDisable() { Leave(); }
void Joint::OnDestroy() { Leave(); }

void Joint::Leave() {
    if (physics_) physics_->RemoveJoint(*this);
}

void Joint::SetConnectedBody(Ref<Rigidbody> body) {
    connectedBody_ = body;
    connectedSet_ = !body.IsNone();
    Rejoin();
}

void Joint::SetAnchor(Vec3 anchor) {
    anchor_ = anchor;
    Rejoin();
}

void Joint::SetAxis(Vec3 axis) {
    axis_ = axis;
    Rejoin();
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Rejoin();
}

void Joint::Rejoin() {
    if (!physics_) return;
    Unjoin();
    physics_->QueueJoin();
}

Vec3 Joint::CrossAxis() const { return AnyPerpendicular(SafeNormalize(axis_)); }

bool Joint::TryJoin() {
    Rigidbody* self = gameObject().GetComponent<Rigidbody>();
    if (!self || !self->inSimulation_) return false;
    Rigidbody* other = connectedBody_.Get();
    if (connectedSet_ && (!other || !other->inSimulation_)) return false;
    if (other == self) return false;

    // The joint's frame on this body: X along the axis, Y across it, at the anchor.
    Vec3 x = SafeNormalize(axis_);
    if (glm::dot(x, x) == 0.0f) x = vec3::Right;
    Vec3 y = CrossAxis();
    y = SafeNormalize(y - x * glm::dot(x, y));
    if (glm::dot(y, y) == 0.0f) y = AnyPerpendicular(x);
    const Vec3 z = glm::cross(x, y);
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const btTransform frameSelf(basis, ToBt(anchor_ * transform().lossyScale()));

    // The other side's frame is where this one is now, so the current pose is the rest pose.
    btRigidBody& b = *self->body_;
    btRigidBody& a = other ? *other->body_ : btTypedConstraint::getFixedBody();
    const btTransform world = b.getWorldTransform() * frameSelf;
    const btTransform frameOther = other ? a.getWorldTransform().inverse() * world : world;

    constraint_ = Build(a, b, frameOther, frameSelf);
    physics_->AddConstraint(*constraint_, enableCollision_);
    joinedSelf_ = self;
    joinedOther_ = other;
    b.activate(true);
    if (other) a.activate(true);
    return true;
}

void Joint::Unjoin() {
    if (!constraint_) return;
    physics_->RemoveConstraint(*constraint_);
    delete constraint_;
    constraint_ = nullptr;
    joinedSelf_ = nullptr;
    joinedOther_ = nullptr;
}

// --- hinge -----------------------------------------------------------------------------------

void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
    useLimits_ = true;
    minAngle_ = std::min(minDegrees, maxDegrees);
    maxAngle_ = std::max(minDegrees, maxDegrees);
    Rejoin();
}

void HingeJoint::ClearLimits() {
    useLimits_ = false;
    Rejoin();
}

btTypedConstraint* HingeJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                     const btTransform& frameB) const {
    // Bullet's hinge turns about the frames' Z axis: rotate X (our axis) onto Z.
    const btMatrix3x3 xToZ(0, 0, 1, 1, 0, 0, 0, 1, 0);
    const btTransform hingeA(frameA.getBasis() * xToZ, frameA.getOrigin());
    const btTransform hingeB(frameB.getBasis() * xToZ, frameB.getOrigin());
    auto* hinge = new btHingeConstraint(a, b, hingeA, hingeB);
    // Bullet reads B's turn with the opposite sign to ours (Transform::Rotate's).
    if (useLimits_) hinge->setLimit(-Radians(maxAngle_), -Radians(minAngle_));
    return hinge;
}

// --- character ---------------------------------------------------------------------------------

void CharacterJoint::SetSwingAxis(Vec3 axis) {
    swingAxis_ = axis;
    Rejoin();
}

void CharacterJoint::SetTwistLimits(float lowDegrees, float highDegrees) {
    lowTwist_ = std::clamp(std::min(lowDegrees, highDegrees), -180.0f, 180.0f);
    highTwist_ = std::clamp(std::max(lowDegrees, highDegrees), -180.0f, 180.0f);
    Rejoin();
}

void CharacterJoint::SetSwing1Limit(float degrees) {
    swing1_ = degrees;
    Rejoin();
}

void CharacterJoint::SetSwing2Limit(float degrees) {
    swing2_ = degrees;
    Rejoin();
}

btTypedConstraint* CharacterJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                         const btTransform& frameB) const {
    // The middle Euler axis (Y, swing 1) cannot reach 90 degrees in XYZ order.
    const float s1 = std::clamp(std::abs(swing1_), 0.0f, 89.0f);
    const float s2 = std::clamp(std::abs(swing2_), 0.0f, 179.0f);
    auto* joint = new btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ);
    joint->setLinearLowerLimit(btVector3(0, 0, 0));  // the anchor is held in place
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    // Its Euler angles read B's turn with the opposite sign to ours (Transform::Rotate's).
    joint->setAngularLowerLimit(btVector3(-Radians(highTwist_), -Radians(s1), -Radians(s2)));
    joint->setAngularUpperLimit(btVector3(-Radians(lowTwist_), Radians(s1), Radians(s2)));
    return joint;
}

}  // namespace engine
