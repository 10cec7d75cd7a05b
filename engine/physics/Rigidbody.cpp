/*
 * Holds a body's settings and passes changes and pushes on to Bullet while the body is simulated.
 * Two pointers from the run state steer the methods: physics_ says the object is registered with
 * the PhysicsWorld, body_ that there is a Bullet body to act on. Setters store their field first
 * and then update Bullet or tell the world, so settings made outside the simulation wait in the
 * fields. Forces go straight to the Bullet body, whereas MovePosition and MoveRotation leave a
 * target behind for the world to pick up.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
// Bullet can be built with double scalars, hence the explicit narrowing to float.
Vec3 ToVec3(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}

// Bullet scales velocity by (1 - c)^dt each tick; ours shrinks it by 1 / (1 + drag * dt).
btScalar BulletDamping(float drag) {
    const double dt = PhysicsWorld::FIXED_STEP;
    // This is the fraction of velocity kept after one second, 1/dt steps of 1 / (1 + drag * dt)
    // each. With a dt of 0.02 and drag 1, keep is 1.02^-50, about 0.371, so Bullet gets 0.629; its
    // own 0.371^0.02 then gives back 0.980, which is 1 / 1.02.
    const double keep = std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt);
    return static_cast<btScalar>(1.0 - keep);
}

// Gives 0 for a frozen axis and 1 for a free one. Constraints 10 (bits 2 and 8) give (1, 0, 1)
// from firstBit 0 and (0, 1, 1) from firstBit 3.
btVector3 Factor(std::uint8_t constraints, int firstBit) {
    auto free = [&](int axis) { return (constraints & (1 << (firstBit + axis))) ? 0.0f : 1.0f; };
    return {free(0), free(1), free(2)};
}

}  // namespace

void Rigidbody::DeclareType(ComponentType& type) {
    type.SetName("Rigidbody");
    type.AddProperty("mass", &Rigidbody::mass, &Rigidbody::SetMass, [](const float& m) {
        return m > 0.0f ? std::string() : "a body's mass must be above 0";
    });
    type.AddProperty("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetKinematic);
    type.AddProperty("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
    type.AddProperty("drag", &Rigidbody::drag, &Rigidbody::SetDrag);
    type.AddProperty("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
    type.AddProperty("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints,
                     [](const std::uint8_t& bits) {
                         return bits <= FREEZE_ALL ? std::string()
                                                   : "expected freeze bits, 0 to 63 (1, 2, 4: "
                                                     "position x, y, z; 8, 16, 32: rotation)";
                     });
}

Rigidbody::~Rigidbody() {
    Leave();
}

void Rigidbody::OnEnable() {
    // A set physics_ means the body is already registered, so enabling again must not add it
    // twice.
    if (!physics_) world().Service<PhysicsWorld>().AddBody(*this);
}
void Rigidbody::OnDisable() {
    Leave();
}
void Rigidbody::OnDestroy() {
    Leave();
}

void Rigidbody::Leave() {
    if (physics_) physics_->RemoveBody(*this);
}

// --- settings ------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is refused too; the old mass then stays.
    if (!(mass > 0.0f)) {
        Log::Error("physics", "Rigidbody on '" + gameObject().name() + "' needs a mass above 0");
        return;
    }
    mass_ = mass;
    // A kinematic body does not respond to its mass, so the new value can wait until SetKinematic
    // turns it dynamic and tells the world.
    if (physics_ && !isKinematic_) physics_->BodyTypeChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (physics_) physics_->BodyTypeChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    // A kinematic body has no gravity in Bullet whatever the flag says: it is read when the body
    // turns dynamic, so nothing in Bullet changes now.
    if (physics_ && !isKinematic_) physics_->BodyTypeChanged(*this);
}

void Rigidbody::SetDrag(float drag) {
    // Negative and NaN drag both end up as 0, which keeps the base of the power in BulletDamping
    // at 1 or more.
    drag_ = drag > 0.0f ? drag : 0.0f;
    ApplyDamping();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = drag > 0.0f ? drag : 0.0f;
    ApplyDamping();
}

void Rigidbody::ApplyDamping() {
    if (body_) body_->setDamping(BulletDamping(drag_), BulletDamping(angularDrag_));
}

void Rigidbody::SetConstraints(std::uint8_t constraints) {
    constraints_ = constraints;
    ApplyFactors();
}

void Rigidbody::ApplyFactors() {
    if (!body_) return;
    const btVector3 linear = Factor(constraints_, 0);
    const btVector3 angular = Factor(constraints_, 3);
    // Bullet's factors scale the forces and impulses applied from here on; they leave the present
    // velocity alone.
    body_->setLinearFactor(linear);
    body_->setAngularFactor(angular);
    // A frozen axis also stops what it was doing along it.
    body_->setLinearVelocity(body_->getLinearVelocity() * linear);
    body_->setAngularVelocity(body_->getAngularVelocity() * angular);
}

// --- state -----------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    return body_ ? ToVec3(body_->getLinearVelocity()) : startVelocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    // Without a Bullet body the velocity is parked, and velocity() reads the same field back until
    // there is one.
    if (!body_) {
        startVelocity_ = velocity;
        return;
    }
    if (isKinematic_) return;  // a kinematic body's velocity comes from its moves
    // Setting a velocity directly bypasses Bullet's factors, so frozen axes have to be masked out
    // here.
    body_->setLinearVelocity(ToBt(velocity) * body_->getLinearFactor());
    // Bullet does not wake a sleeping body when its velocity is set, so without this it would stay
    // put.
    body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ ? ToVec3(body_->getAngularVelocity()) : startAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
    if (!body_) {
        startAngularVelocity_ = velocity;
        return;
    }
    if (isKinematic_) return;
    body_->setAngularVelocity(ToBt(velocity) * body_->getAngularFactor());
    body_->activate(true);
}

Vec3 Rigidbody::position() const {
    // Bullet's frame sits on the centre of mass; the pivot is that far back from it.
    return body_ ? ToVec3(body_->getWorldTransform().getOrigin()) - rotation() * centreOfMass_
                 : transform().position();
}

Quat Rigidbody::rotation() const {
    if (!body_) return transform().rotation();
    const btQuaternion q = body_->getWorldTransform().getRotation();
    // Quat takes w first, while Bullet's own order is x, y, z, w.
    return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                static_cast<float>(q.z()));
}

// --- forces ----------------------------------------------------------------------------------

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // Unlike a velocity, a force on a body outside the simulation is dropped, not kept for later.
    if (!body_ || isKinematic_) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels Bullet's division by it: 5 m/s² asked of a 2 kg body
            // is applied as 10 N.
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass ignored: scale by the body's own inertia so the turn rate comes out as asked.
            const btMatrix3x3& invInertia = body_->getInvInertiaTensorWorld();
            // Bullet multiplies a torque by the inverse inertia, so the inertia is multiplied in
            // first. With an inverse of 0.5 about an axis, a request of 3 becomes 6, and 6 * 0.5
            // is 3 again. A zero determinant has no inverse, and the torque then goes in unscaled.
            const btVector3 scaled = invInertia.determinant() != 0 ? invInertia.inverse() * t : t;
            if (mode == ForceMode::Acceleration)
                body_->applyTorque(scaled);
            else
                body_->applyTorqueImpulse(scaled);
            break;
        }
    }
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    if (!body_ || isKinematic_) return;
    // Bullet wants the lever arm from the centre of mass in world axes, not from the pivot; a push
    // off that centre also turns the body.
    const btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            // Only the mass is cancelled here; the turn is not corrected for inertia as it is in
            // AddTorque.
            body_->applyForce(f * mass_, rel);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(f * mass_, rel);
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddExplosionForce(float strength, Vec3 centre, float radius,
                                  float upwardsModifier) {
    if (!body_ || isKinematic_) return;
    // Distance and direction are measured to the pivot, not to the centre of mass or the nearest
    // surface.
    const Vec3 p = position();
    float falloff = 1.0f;
    if (radius > 0.0f) {
        const float distance = glm::length(p - centre);
        if (distance >= radius) return;
        // At distance 1 with radius 4 the fall-off is 0.75, so a strength of 10 gives an impulse
        // of 7.5.
        falloff = 1.0f - distance / radius;
    }
    // Pushing from below the centre gives the throw its lift.
    const Vec3 away = p - (centre - vec3::Up * upwardsModifier);
    const float length = glm::length(away);
    // A body right on the push point has no direction of its own; straight up avoids dividing by
    // zero.
    const Vec3 dir = length > 1e-6f ? away / length : vec3::Up;
    // Applied through the centre of mass, so it adds no spin, and as an impulse it throws heavier
    // bodies more slowly.
    AddForce(dir * (strength * falloff), ForceMode::Impulse);
}

void Rigidbody::MovePosition(Vec3 position) {
    if (!physics_) {
        transform().SetPosition(position);
        return;
    }
    // Only the target is recorded, so a later call before it is used replaces it. Position and
    // rotation have separate flags, which lets one be moved without the other.
    moveTarget_ = position;
    movePending_ = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
    if (!physics_) {
        transform().SetRotation(rotation);
        return;
    }
    moveTargetRotation_ = rotation;
    moveRotationPending_ = true;
}

void Rigidbody::Sleep() {
    if (!body_ || isKinematic_) return;
    // Cleared so that the body does not take up its old motion when it is woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_ && !isKinematic_) body_->activate(true);
}

bool Rigidbody::isSleeping() const {
    // A body outside the simulation counts as not sleeping.
    return body_ != nullptr && body_->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
