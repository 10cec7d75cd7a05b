/*
 * Ties an object's Rigidbody to another body, or to the world, with a Bullet constraint. Enabling
 * only registers the joint; SyncStructure calls TryJoin after it has placed colliders and bodies,
 * and a joint that cannot join yet is tried again after a later structural change. TryJoin works
 * out the two frames and the virtual Build turns them into a hinge or a six-degree constraint.
 * Setters store their value and call Rejoin, which drops the constraint at once and leaves the
 * remaking to a sync. The joint owns its constraint, and Unjoin takes it out of the world before
 * deleting it.
 */
#include "engine/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// A swing limit in scene data: {"limit": 140, "bounciness": 0.2, "contactDistance": 0}, any
// keys left out keeping what the joint has; a bare number sets the limit alone.
template <>
struct FieldCodec<SoftJointLimit> {
    static constexpr const char* KIND = "joint limit";
    static std::string Read(const Json& j, SoftJointLimit& out, const FieldResolver& r) {
        if (j.is_number()) return FieldCodec<float>::Read(j, out.limit, r);
        if (!j.is_object())
            return field_detail::Expected(
                "a number or {\"limit\", \"bounciness\", \"contactDistance\"}", j);
        // Keys are read into a copy, so a bad key after a good one leaves `out` untouched.
        // Starting from `out` is what keeps the values of keys left out.
        SoftJointLimit read = out;
        for (const auto& [key, value] : j.items()) {
            float* part = key == "limit"             ? &read.limit
                          : key == "bounciness"      ? &read.bounciness
                          : key == "contactDistance" ? &read.contactDistance
                                                     : nullptr;
            if (!part) return "unknown key '" + key + "' (limit, bounciness, contactDistance)";
            if (std::string e = FieldCodec<float>::Read(value, *part, r); !e.empty())
                return key + ": " + e;
        }
        out = read;
        return {};
    }
    static Json Write(const SoftJointLimit& v) {
        return Json{{"limit", v.limit},
                    {"bounciness", v.bounciness},
                    {"contactDistance", v.contactDistance}};
    }
};

namespace {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btScalar Radians(float degrees) {
    return static_cast<btScalar>(glm::radians(degrees));
}

// Any unit direction at right angles to the unit vector `x`.
Vec3 AnyPerpendicular(Vec3 x) {
    // The cross product of nearly parallel vectors is close to zero and has no reliable direction,
    // so a mostly vertical `x` is crossed with Right instead of Up.
    const Vec3 helper = std::abs(x.y) < 0.9f ? vec3::Up : vec3::Right;
    return glm::normalize(glm::cross(helper, x));
}

}  // namespace

void Joint::DeclareJointFields(ComponentType& type) {
    type.AddProperty("connectedBody", &Joint::connectedBody, &Joint::SetConnectedBody);
    type.AddProperty("anchor", &Joint::anchor, &Joint::SetAnchor);
    type.AddProperty("axis", &Joint::axis, &Joint::SetAxis);
    type.AddProperty("enableCollision", &Joint::enableCollision, &Joint::SetEnableCollision);
}

void HingeJoint::DeclareType(ComponentType& type) {
    type.SetName("HingeJoint");
    DeclareJointFields(type);
    type.AddProperty("useLimits", &HingeJoint::useLimits, &HingeJoint::SetUseLimits);
    type.AddProperty("minAngle", &HingeJoint::minAngle, &HingeJoint::SetMinAngle);
    type.AddProperty("maxAngle", &HingeJoint::maxAngle, &HingeJoint::SetMaxAngle);
}

void CharacterJoint::DeclareType(ComponentType& type) {
    type.SetName("CharacterJoint");
    DeclareJointFields(type);
    type.AddProperty("swingAxis", &CharacterJoint::swingAxis, &CharacterJoint::SetSwingAxis);
    type.AddProperty("lowTwistLimit", &CharacterJoint::lowTwistLimit,
                     &CharacterJoint::SetLowTwistLimit);
    type.AddProperty("highTwistLimit", &CharacterJoint::highTwistLimit,
                     &CharacterJoint::SetHighTwistLimit);
    type.AddProperty("swing1Limit", &CharacterJoint::swing1Limit, &CharacterJoint::SetSwing1Limit);
    type.AddProperty("swing2Limit", &CharacterJoint::swing2Limit, &CharacterJoint::SetSwing2Limit);
}

Joint::~Joint() {
    Leave();
}

void Joint::OnEnable() {
    if (!physics_) world().Service<PhysicsWorld>().AddJoint(*this);
}
void Joint::OnDisable() {
    Leave();
}
void Joint::OnDestroy() {
    Leave();
}

// RemoveJoint drops the constraint and clears physics_, so the calls that follow from OnDestroy
// and the destructor do nothing.
void Joint::Leave() {
    if (physics_) physics_->RemoveJoint(*this);
}

void Joint::SetConnectedBody(Ref<Rigidbody> body) {
    connectedBody_ = body;
    // Kept apart from the Ref, so that a body which has since gone is not mistaken for one never
    // given.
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

// Several setters in a row cost one Build: the first drops the constraint and the rest find none.
// The new constraint takes the pose of that later moment as its rest pose, so changing a limit on
// a hinge turned by 30 degrees makes those 30 degrees its new zero.
void Joint::Rejoin() {
    if (!physics_) return;
    Unjoin();
    physics_->QueueJoin();
}

// CharacterJoint overrides this with swingAxis_ as set, which need be neither unit length nor at
// right angles to the axis; TryJoin straightens it.
Vec3 Joint::CrossAxis() const {
    return AnyPerpendicular(SafeNormalize(axis_));
}

bool Joint::TryJoin() {
    Rigidbody* self = gameObject().GetComponent<Rigidbody>();
    if (!self || !self->inSimulation_) return false;
    Rigidbody* other = connectedBody_.Get();
    // A null `other` stands for the world only while connectedSet_ is off. A body waiting for its
    // rebuild is out of the simulation too, so the joint waits for it.
    if (connectedSet_ && (!other || !other->inSimulation_)) return false;
    if (other == self) return false;

    // The joint's frame on this body: X along the axis, Y across it, at the anchor.
    Vec3 x = SafeNormalize(axis_);
    if (glm::dot(x, x) == 0.0f) x = vec3::Right;
    Vec3 y = CrossAxis();
    // Takes out the part of y that lies along x. With x = (1, 0, 0), a swing axis of (1, 1, 0)
    // becomes (0, 1, 0), while (2, 0, 0) leaves nothing and gets a perpendicular picked for it.
    y = SafeNormalize(y - x * glm::dot(x, y));
    if (glm::dot(y, y) == 0.0f) y = AnyPerpendicular(x);
    const Vec3 z = glm::cross(x, y);
    // btMatrix3x3 takes its values row by row, so x, y and z end up as the columns. Taking z as x
    // cross y keeps the basis a right-handed rotation.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    // The anchor is given from the pivot; Bullet's body frame sits on the centre of mass.
    const btTransform frameSelf(basis,
                                ToBt(anchor_ * transform().lossyScale() - self->centreOfMass_));

    // The other side's frame is where this one is now, so the current pose is the rest pose.
    btRigidBody& b = *self->body_;
    btRigidBody& a = other ? *other->body_ : btTypedConstraint::getFixedBody();
    const btTransform world = b.getWorldTransform() * frameSelf;
    // Without rotation, a joint point at (3, 1, 0) and a connected body at (1, 0, 0) give a frame
    // origin of (2, 1, 0). Bullet's fixed body sits at the origin, so for the world the frame is
    // used as it is.
    const btTransform frameOther = other ? a.getWorldTransform().inverse() * world : world;

    // The connected body is Bullet's A and this one its B; the sign changes in both Build methods
    // depend on that order.
    constraint_ = Build(a, b, frameOther, frameSelf);
    physics_->AddConstraint(*constraint_, enableCollision_);
    joinedSelf_ = self;
    joinedOther_ = other;
    // A sleeping body would not respond to the new constraint. The fixed body is shared and never
    // moves, so it is left alone.
    b.activate(true);
    if (other) a.activate(true);
    return true;
}

// Bullet reaches the joined bodies when it removes a constraint, so this has to run while they
// exist; RemoveBody calls it before deleting its btRigidBody. physics_ stays set, so the joint
// remains registered and can join again.
void Joint::Unjoin() {
    if (!constraint_) return;
    physics_->RemoveConstraint(*constraint_);
    delete constraint_;
    constraint_ = nullptr;
    joinedSelf_ = nullptr;
    joinedOther_ = nullptr;
}

// --- hinge -----------------------------------------------------------------------------------

void HingeJoint::SetUseLimits(bool use) {
    useLimits_ = use;
    Rejoin();
}

void HingeJoint::SetMinAngle(float degrees) {
    minAngle_ = degrees;
    Rejoin();
}

void HingeJoint::SetMaxAngle(float degrees) {
    maxAngle_ = degrees;
    Rejoin();
}

// Sorts the pair, so (45, -30) is stored as -30 and 45, and remakes the constraint once for all
// three settings.
void HingeJoint::SetLimits(float minDegrees, float maxDegrees) {
    useLimits_ = true;
    minAngle_ = std::min(minDegrees, maxDegrees);
    maxAngle_ = std::max(minDegrees, maxDegrees);
    Rejoin();
}

btTypedConstraint* HingeJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                     const btTransform& frameB) const {
    // Bullet's hinge turns about the frames' Z axis: rotate X (our axis) onto Z.
    const btMatrix3x3 xToZ(0, 0, 1, 1, 0, 0, 0, 1, 0);
    // Read by columns, xToZ makes the old Y the new X, the old Z the new Y and the old X the new
    // Z. This cyclic swap keeps the frames right-handed.
    const btTransform hingeA(frameA.getBasis() * xToZ, frameA.getOrigin());
    const btTransform hingeB(frameB.getBasis() * xToZ, frameB.getOrigin());
    // Changing the sign also swaps the ends: a range of -30 to 45 degrees goes in as -45 to 30.
    // With useLimits_ off no limit is set and the hinge turns freely.
    auto* hinge = new btHingeConstraint(a, b, hingeA, hingeB);
    // Bullet reads B's turn with the opposite sign to ours (Transform::Rotate's).
    // The angles may have been set one at a time, in any order.
    if (useLimits_)
        hinge->setLimit(-Radians(std::max(minAngle_, maxAngle_)),
                        -Radians(std::min(minAngle_, maxAngle_)));
    return hinge;
}

// --- character ---------------------------------------------------------------------------------

void CharacterJoint::SetSwingAxis(Vec3 axis) {
    swingAxis_ = axis;
    Rejoin();
}

void CharacterJoint::SetLowTwistLimit(float degrees) {
    lowTwist_ = std::clamp(degrees, -180.0f, 180.0f);
    Rejoin();
}

void CharacterJoint::SetHighTwistLimit(float degrees) {
    highTwist_ = std::clamp(degrees, -180.0f, 180.0f);
    Rejoin();
}

void CharacterJoint::SetTwistLimits(float lowDegrees, float highDegrees) {
    // Sorted first, then clamped: (200, -30) is stored as -30 and 180.
    lowTwist_ = std::clamp(std::min(lowDegrees, highDegrees), -180.0f, 180.0f);
    highTwist_ = std::clamp(std::max(lowDegrees, highDegrees), -180.0f, 180.0f);
    Rejoin();
}

void CharacterJoint::SetSwing1Limit(SoftJointLimit limit) {
    swing1_ = limit;
    Rejoin();
}

void CharacterJoint::SetSwing2Limit(SoftJointLimit limit) {
    swing2_ = limit;
    Rejoin();
}

btTypedConstraint* CharacterJoint::Build(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                         const btTransform& frameB) const {
    // The middle Euler axis (Y, swing 1) cannot reach 90 degrees in XYZ order.
    const float s1 = std::clamp(std::abs(swing1_.limit), 0.0f, 89.0f);
    // A negative swing limit counts by its size, so -40 allows 40 degrees either way.
    const float s2 = std::clamp(std::abs(swing2_.limit), 0.0f, 179.0f);
    // The two setters clamp each end on its own and may leave low above high, so the ends are
    // sorted here.
    const float low = std::min(lowTwist_, highTwist_);
    const float high = std::max(lowTwist_, highTwist_);
    // RO_XYZ matches the frames from TryJoin: X is the twist axis, Y swing 1 and Z swing 2.
    auto* joint = new btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ);
    joint->setLinearLowerLimit(btVector3(0, 0, 0));  // the anchor is held in place
    joint->setLinearUpperLimit(btVector3(0, 0, 0));
    // Its Euler angles read B's turn with the opposite sign to ours (Transform::Rotate's).
    joint->setAngularLowerLimit(btVector3(-Radians(high), -Radians(s1), -Radians(s2)));
    // The default twist of -20 to 70 degrees becomes -70 to 20 here. The swings are symmetric, so
    // the opposite sign does not change them.
    joint->setAngularUpperLimit(btVector3(-Radians(low), Radians(s1), Radians(s2)));
    // Angular degrees of freedom are 3 (twist), 4 (swing 1), 5 (swing 2).
    joint->setBounce(4, std::clamp(swing1_.bounciness, 0.0f, 1.0f));
    joint->setBounce(5, std::clamp(swing2_.bounciness, 0.0f, 1.0f));
    return joint;
}

}  // namespace engine
