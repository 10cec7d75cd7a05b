// PhysicsWorld's pose sync: before a tick, kinematic bodies and body-less colliders take their
// transforms' poses (and dynamic bodies moved by hand are teleported); after it, the awake
// dynamic bodies write their poses to their transforms, outermost first.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void PhysicsWorld::PushPoses() {
    Impl& w = *impl_;
    for (Rigidbody* rb : w.bodies) {
        if (!rb->inSimulation_) continue;
        btRigidBody& body = *rb->body_;
        Transform& t = rb->transform();
        if (rb->movePending_) t.SetPosition(rb->moveTarget_);
        if (rb->moveRotationPending_) t.SetRotation(rb->moveTargetRotation_);
        const bool moved = rb->movePending_ || rb->moveRotationPending_;
        rb->movePending_ = rb->moveRotationPending_ = false;
        const int layer = rb->gameObject().layer();
        if (layer != rb->layer_) {
            rb->layer_ = layer;
            w.Refilter(body, layer);
        }
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (rb->isKinematic_) {
            // Bullet derives the kinematic velocity from this move.
            body.setWorldTransform(Pose(p + q * rb->centreOfMass_, q));
            rb->writtenPosition_ = p;
            rb->writtenRotation_ = q;
        } else if (moved || p != rb->writtenPosition_ || q != rb->writtenRotation_) {
            // Moved by hand: teleport, keeping the velocity.
            const btTransform pose = Pose(p + q * rb->centreOfMass_, q);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            rb->writtenPosition_ = p;
            rb->writtenRotation_ = q;
        }
        rb->stepVelocity_ = ToVec3(body.getLinearVelocity());
    }
    for (Collider* c : w.owned) {
        const Transform& t = c->transform();
        const Quat q = t.rotation();
        const Vec3 p = t.position() + q * c->offsetPosition_;
        if (p != c->pushedPosition_ || q != c->pushedRotation_) {
            c->object_->setWorldTransform(Pose(p, q));
            c->pushedPosition_ = p;
            c->pushedRotation_ = q;
        }
        const int layer = c->gameObject().layer();
        if (layer != c->layer_) {
            c->layer_ = layer;
            w.Refilter(*c->object_, layer);
        }
    }
}

void PhysicsWorld::PullPoses() {
    Impl& w = *impl_;
    w.pulls.clear();
    for (Rigidbody* rb : w.bodies) {
        if (!rb->inSimulation_ || rb->isKinematic_) continue;
        const bool active = rb->body_->isActive();
        // A resting body has not moved since the write that followed its last active step.
        if (!active && !rb->awake_) continue;
        rb->awake_ = active;
        int depth = 0;
        for (const Transform* t = rb->transform().parent(); t; t = t->parent()) ++depth;
        w.pulls.emplace_back(depth, rb);
    }
    // A body nested under another (a ragdoll's bones) is carried along when the outer one is
    // written, so outer bodies go first and each nested body's own pose has the last word.
    // The body list keeps no such order: a removal moves its last body forward.
    const auto outerFirst = [](const std::pair<int, Rigidbody*>& a,
                               const std::pair<int, Rigidbody*>& b) {
        return a.first != b.first ? a.first < b.first : a.second->slot_ < b.second->slot_;
    };
    if (!std::is_sorted(w.pulls.begin(), w.pulls.end(), outerFirst))
        std::sort(w.pulls.begin(), w.pulls.end(), outerFirst);
    for (const auto& [depth, rb] : w.pulls) {
        const btTransform& pose = rb->body_->getWorldTransform();
        const Quat q = ToQuat(pose.getRotation());
        Transform& t = rb->transform();
        t.SetPosition(ToVec3(pose.getOrigin()) - q * rb->centreOfMass_);
        t.SetRotation(q);
        // Read back what the transform holds, so a later hand move is told apart exactly.
        rb->writtenPosition_ = t.position();
        rb->writtenRotation_ = t.rotation();
    }
}

void PhysicsWorld::SyncTransforms() {
    Sync();
    PushPoses();
    impl_->dynamics.updateAabbs();
}

}  // namespace engine
