#include "engine/physics/SpringJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}

// A null body counts as immovable, so a joint held to the world takes the same path through
// Apply() as one held to a static body.
bool Movable(const btRigidBody* body) {
    return body && !body->isStaticOrKinematicObject();
}

}  // namespace

void SpringJoint::DeclareType(ComponentType& type) {
    type.SetName("SpringJoint");
    // Setters are registered rather than raw fields, so a write through a property gets the same
    // clamping as a direct call, and this one keeps connectedSet_ in step.
    type.AddProperty("connectedBody", &SpringJoint::connectedBody, &SpringJoint::SetConnectedBody);
    type.AddProperty("anchor", &SpringJoint::anchor, &SpringJoint::SetAnchor);
    type.AddProperty("connectedAnchor", &SpringJoint::connectedAnchor,
                     &SpringJoint::SetConnectedAnchor);
    type.AddProperty("minDistance", &SpringJoint::minDistance, &SpringJoint::SetMinDistance);
    type.AddProperty("maxDistance", &SpringJoint::maxDistance, &SpringJoint::SetMaxDistance);
    type.AddProperty("spring", &SpringJoint::spring, &SpringJoint::SetSpring);
    type.AddProperty("damper", &SpringJoint::damper, &SpringJoint::SetDamper);
    type.AddProperty("massScale", &SpringJoint::massScale, &SpringJoint::SetMassScale);
}

SpringJoint::~SpringJoint() {
    Leave();
}

void SpringJoint::OnEnable() {
    if (physics_) return;
    reel_ = -1.0f;  // measured afresh at the first tick
    world().Service<PhysicsWorld>().AddSpring(*this);
}
void SpringJoint::OnDisable() {
    Leave();
}
void SpringJoint::OnDestroy() {
    Leave();
}

void SpringJoint::Leave() {
    if (physics_) physics_->RemoveSpring(*this);
}

void SpringJoint::Apply(float dt) {
    Rigidbody* self = gameObject().GetComponent<Rigidbody>();
    if (!self || !self->inSimulation_) return;
    Rigidbody* other = connectedBody_.Get();
    if (connectedSet_ && !other) return;  // its body was destroyed: the rope holds nothing
    if (other == self || (other && !other->inSimulation_)) return;
    btRigidBody* a = self->body_;
    btRigidBody* b = other ? other->body_ : nullptr;
    const bool moveA = Movable(a);
    const bool moveB = Movable(b);
    if (!moveA && !moveB) return;

    // Anchors are given from the pivots; Bullet's body frames sit on the centres of mass.
    const btVector3 pa =
        a->getWorldTransform() * ToBt(anchor_ * transform().lossyScale() - self->centreOfMass_);
    const btVector3 pb =
        b ? b->getWorldTransform() *
                ToBt(connectedAnchor_ * other->transform().lossyScale() - other->centreOfMass_)
          : ToBt(connectedAnchor_);
    const btVector3 delta = pa - pb;
    const btScalar d = delta.length();

    // Along the line from the other end to this one; both ends on one point push straight up.
    const btVector3 dir = d > btScalar(1e-6) ? delta / d : btVector3(0, 1, 0);
    const btVector3 relA = pa - a->getCenterOfMassPosition();
    const btVector3 relB = b ? pb - b->getCenterOfMassPosition() : btVector3(0, 0, 0);
    const btVector3 va = a->getVelocityInLocalPoint(relA);
    const btVector3 vb = b ? b->getVelocityInLocalPoint(relB) : btVector3(0, 0, 0);
    btScalar separating = (va - vb).dot(dir);

    // Past the slack the rope is a hard stop: cut back to length at once (split by how easily
    // each end moves), and no faster apart than still ends this tick within the stop. A rope
    // fastened from further away starts its stop at that length and reels it in.
    const btScalar stop = maxDistance_ + Slack(maxDistance_);
    const btScalar reeled = reel_ < 0.0f
                                ? std::max(d, stop)
                                : std::min<btScalar>(reel_, std::max(d, stop)) - REEL_SPEED * dt;
    reel_ = static_cast<float>(std::max(stop, reeled));
    const btScalar limit = reel_;
    const btScalar invA = moveA ? a->getInvMass() / massScale_ : 0;
    const btScalar invB = moveB ? b->getInvMass() : 0;
    const btScalar total = invA + invB;
    btScalar length = d;
    if (d > limit && total > 0) {
        const btScalar excess = d - limit;
        if (moveA) a->translate(-dir * (excess * invA / total));
        if (moveB) b->translate(dir * (excess * invB / total));
        length = limit;
        a->activate();
        if (b) b->activate();
    }
    const btScalar room = (limit - length) / dt;
    if (separating > room && total > 0) {
        const btVector3 impulse = dir * ((room - separating) / total);
        if (moveA) a->applyCentralImpulse(impulse / massScale_);
        if (moveB) b->applyCentralImpulse(-impulse);
        separating = room;
        a->activate();
        if (b) b->activate();
    }

    if (length >= minDistance_ && length <= maxDistance_) return;  // slack: the rope does nothing
    const btScalar stretch = length > maxDistance_ ? maxDistance_ - length : minDistance_ - length;
    const btScalar force = spring_ * stretch - damper_ * separating;  // stretch < 0 pulls
    const btVector3 f = dir * force;
    if (moveA) {
        a->applyForce(f / massScale_, relA);
        a->activate();
    }
    if (moveB) {
        b->applyForce(-f, relB);
        b->activate();
    }
}

float SpringJoint::currentDistance() const {
    Rigidbody* self = gameObject().GetComponent<Rigidbody>();
    if (!self) return 0.0f;
    Rigidbody* other = connectedBody_.Get();
    const Vec3 pa = self->position() + self->rotation() * (anchor_ * transform().lossyScale());
    const Vec3 pb =
        other ? other->position() +
                    other->rotation() * (connectedAnchor_ * other->transform().lossyScale())
              : connectedAnchor_;
    return glm::length(pa - pb);
}

}  // namespace engine
