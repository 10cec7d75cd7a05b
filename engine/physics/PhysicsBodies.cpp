// PhysicsWorld's structure: bodies, colliders and joints joining and leaving the simulation,
// shapes rebuilt from a body's parts, and the switch between kinematic and dynamic.
// Additions wait for the next sync (SyncStructure); removals happen at once.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/BulletReaper.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Takes `item` out of a list that holds it at its slot, moving the last entry into its place
// (order does not matter, so removal costs the same whatever the list's length). `slotOf`
// names the slot member, which only the physics world may touch.
template <class T, class SlotOf>
void RemoveAtSlot(std::vector<T*>& list, T& item, SlotOf slotOf) {
    T* last = list.back();
    list[static_cast<std::size_t>(slotOf(item))] = last;
    slotOf(*last) = slotOf(item);
    list.pop_back();
    slotOf(item) = -1;
}
}  // namespace

// --- bodies ----------------------------------------------------------------------------------

namespace {

bool IsIdentity(Vec3 p, Quat q) {
    return glm::dot(p, p) < 1e-12f && std::abs(std::abs(q.w) - 1.0f) < 1e-6f;
}

btVector3 InertiaOf(const btRigidBody& body, float mass, bool hasParts) {
    btVector3 inertia(0, 0, 0);
    if (hasParts) {
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    } else {
        // No solid collider: turn like a ball of half a metre rather than not at all.
        const btScalar i = btScalar(0.1) * mass;
        inertia.setValue(i, i, i);
    }
    return inertia;
}

// Flags, mass and activation for the body's current kind, set on the body where it is: a
// body in the world stays there (PhysicsWorld::BodyTypeChanged).
void ApplyBodyType(Rigidbody& rb, btRigidBody& body, Vec3 gravity, bool hasParts) {
    if (rb.isKinematic()) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));  // with mass it could be pushed
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());  // no jump in velocity
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(rb.mass(), InertiaOf(body, rb.mass(), hasParts));
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    body.updateInertiaTensor();
    if (rb.useGravity() && !rb.isKinematic()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

}  // namespace

void PhysicsWorld::AddBody(Rigidbody& rb) {
    Impl& w = *impl_;
    rb.physics_ = this;
    rb.slot_ = static_cast<std::int32_t>(w.bodies.size());
    w.bodies.push_back(&rb);

    // Its shape is made from its parts at the next sync, before it joins; until then it holds
    // one empty shape all bodies share, so a body with a single part never makes a compound.
    static btCompoundShape shapeless(false);
    rb.compound_ = nullptr;
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, &shapeless);
    rb.body_ = new btRigidBody(info);
    rb.body_->setUserPointer(&rb);
    rb.centreOfMass_ = vec3::Zero;  // at the pivot until its parts are known
    const Transform& t = rb.transform();
    rb.writtenPosition_ = t.position();
    rb.writtenRotation_ = t.rotation();
    const btTransform pose = Pose(rb.writtenPosition_, rb.writtenRotation_);
    rb.body_->setWorldTransform(pose);
    rb.body_->setInterpolationWorldTransform(pose);
    rb.body_->setLinearVelocity(ToBt(rb.startVelocity_));
    rb.body_->setAngularVelocity(ToBt(rb.startAngularVelocity_));
    rb.ApplyDamping();
    rb.ApplyFactors();
    rb.awake_ = true;

    // Colliders below that were static, or parts of a body further up, now belong to this one.
    w.walk.clear();
    w.walk.push_back(&rb.transform());
    std::vector<Collider*> found;
    while (!w.walk.empty()) {
        Transform* node = w.walk.back();
        w.walk.pop_back();
        GameObject& o = node->gameObject();
        if (!o.activeInHierarchy()) continue;
        if (&o != &rb.gameObject()) {
            Rigidbody* other = o.GetComponent<Rigidbody>();
            if (other && other->physics_ == this) continue;  // that subtree is its own
        }
        found.clear();
        o.GetComponents<Collider>(found);
        for (Collider* c : found) {
            if (c->physics_ != this || c->pending_) continue;
            Detach(*c);
            QueueCollider(*c);
        }
        for (std::size_t i = 0; i < node->childCount(); ++i) w.walk.push_back(node->GetChild(i));
    }
    QueueRebuild(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& w = *impl_;
    if (rb.rebuildQueued_) {
        w.pendingBodies[static_cast<std::size_t>(rb.queuedAt_)] = nullptr;
        rb.queuedAt_ = -1;
        rb.rebuildQueued_ = false;
    }
    for (Joint* j : w.joints) {
        if (j->joinedSelf_ == &rb || j->joinedOther_ == &rb) {
            j->Unjoin();
            dirty_ = true;  // it may join again when the body comes back
        }
    }
    // Its colliders look for a body again at the next sync (or leave before it).
    for (Collider* c : rb.parts_) {
        c->attached_ = nullptr;
        QueueCollider(*c);
    }
    rb.parts_.clear();
    while (!rb.triggers_.empty()) {
        Collider* c = rb.triggers_.back();
        Detach(*c);
        QueueCollider(*c);
    }
    if (rb.inSimulation_) {
        Bury(*rb.body_);
        if (rb.compound_) w.leavingShapes.push_back(rb.compound_);
    } else {
        delete rb.body_;
        delete rb.compound_;
    }
    rb.inSimulation_ = false;
    rb.body_ = nullptr;
    rb.compound_ = nullptr;

    RemoveAtSlot(w.bodies, rb, [](Rigidbody& r) -> std::int32_t& { return r.slot_; });
    rb.physics_ = nullptr;
    rb.startVelocity_ = vec3::Zero;  // it comes back at rest
    rb.startAngularVelocity_ = vec3::Zero;
    rb.movePending_ = rb.moveRotationPending_ = false;
    dirty_ = true;
}

void PhysicsWorld::BodyTypeChanged(Rigidbody& rb) {
    if (!rb.body_) return;
    // In place: the body keeps its proxy, its tree leaf, its pairs with their manifolds and its
    // places in Bullet's lists, so a switch costs the body alone. Its filter is its layer's
    // whatever its kind, and the pairs it is in are the same for either kind (kinematic bodies
    // stay awake, so every pair of theirs is tested); only the list of bodies Bullet integrates
    // follows the mass.
    ApplyBodyType(rb, *rb.body_, gravity_, !rb.parts_.empty());
    if (rb.inSimulation_) impl_->dynamics.MassChanged(rb.body_);
    rb.awake_ = true;
}

void PhysicsWorld::Bury(btCollisionObject& object) {
    // Nothing may find a component through it any more, should anything look before the sync.
    object.setUserPointer(nullptr);
    impl_->leaving.push_back(&object);
    dirty_ = true;
}

void PhysicsWorld::TakeOutLeaving() {
    Impl& w = *impl_;
    if (w.leaving.empty() && w.leavingShapes.empty()) return;
    BulletLeftovers leftovers;
    if (w.dynamics.RemoveMost(w.leaving, w.dispatcher, w.broadphase, w.pairs, leftovers.blocks)) {
        // A scene torn down: the frame does not wait for thousands of frees.
        leftovers.objects = std::move(w.leaving);
        leftovers.shapes = std::move(w.leavingShapes);
        FreeInBackground(std::move(leftovers));
    } else {
        for (btCollisionObject* object : w.leaving) delete object;
        for (btCollisionShape* shape : w.leavingShapes) delete shape;
    }
    w.leaving.clear();
    w.leavingShapes.clear();
}

void PhysicsWorld::QueueRebuild(Rigidbody& rb) {
    Impl& w = *impl_;
    if (rb.inSimulation_) {
        w.dynamics.removeRigidBody(rb.body_);
        rb.inSimulation_ = false;
    }
    if (!rb.rebuildQueued_) {
        rb.rebuildQueued_ = true;
        rb.queuedAt_ = static_cast<std::int32_t>(w.pendingBodies.size());
        w.pendingBodies.push_back(&rb);
    }
    dirty_ = true;
}

void PhysicsWorld::RebuildShape(Rigidbody& rb) {
    // Bullet keeps a body's frame on its centre of mass: the mass sits at the centre of the
    // solid parts (each weighted by the volume of its bounds), so a limb hinged at one end
    // swings down, and the parts are placed around that point. With no part it is the pivot.
    Vec3 weighted(0.0f);
    float volume = 0.0f;
    for (const Collider* c : rb.parts_) {
        btVector3 low, high;
        c->shape_->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 size = high - low;
        const float v = static_cast<float>(size.x() * size.y() * size.z());
        weighted += v * c->offsetPosition_;
        volume += v;
    }
    rb.centreOfMass_ = volume > 0.0f ? weighted / volume : vec3::Zero;
    const Vec3 com = rb.centreOfMass_;

    // One part sitting on the centre of mass is used as it is; anything else goes in a compound.
    btCollisionShape* shape = nullptr;
    if (rb.parts_.size() == 1 &&
        IsIdentity(rb.parts_[0]->offsetPosition_ - com, rb.parts_[0]->offsetRotation_)) {
        shape = rb.parts_[0]->shape_;
    } else {
        // A fresh compound (a few parts: no tree needed): a reused one would keep the bounds of
        // the parts it lost.
        auto* compound = new btCompoundShape(false, static_cast<int>(rb.parts_.size()));
        for (Collider* c : rb.parts_)
            compound->addChildShape(Pose(c->offsetPosition_ - com, c->offsetRotation_), c->shape_);
        delete rb.compound_;
        rb.compound_ = compound;
        shape = compound;
    }
    rb.body_->setCollisionShape(shape);
    // The centre may have moved: place the body's frame on it, where the transform is now.
    const Transform& t = rb.transform();
    rb.writtenPosition_ = t.position();
    rb.writtenRotation_ = t.rotation();
    const btTransform pose =
        Pose(rb.writtenPosition_ + rb.writtenRotation_ * com, rb.writtenRotation_);
    rb.body_->setWorldTransform(pose);
    rb.body_->setInterpolationWorldTransform(pose);
    ApplyBodyType(rb, *rb.body_, gravity_, !rb.parts_.empty());
}

void PhysicsWorld::AddToSimulation(Rigidbody& rb) {
    Impl& w = *impl_;
    // Moved by hand since it was last placed (say, right after it was made): take that pose.
    const Transform& t = rb.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (p != rb.writtenPosition_ || q != rb.writtenRotation_) {
        const btTransform pose = Pose(p + q * rb.centreOfMass_, q);
        rb.body_->setWorldTransform(pose);
        rb.body_->setInterpolationWorldTransform(pose);
        rb.writtenPosition_ = p;
        rb.writtenRotation_ = q;
    }
    rb.layer_ = rb.gameObject().layer();
    w.dynamics.addRigidBody(rb.body_, w.Group(rb.layer_), w.Mask(rb.layer_));
    rb.inSimulation_ = true;
    rb.awake_ = true;
}

// --- colliders -------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    Impl& w = *impl_;
    c.physics_ = this;
    if (c.seq_ == 0) c.seq_ = w.nextSeq++;
    QueueCollider(c);
    dirty_ = true;
}

void PhysicsWorld::QueueCollider(Collider& c) {
    Impl& w = *impl_;
    c.pending_ = true;
    c.pendingAt_ = static_cast<std::int32_t>(w.pendingColliders.size());
    w.pendingColliders.push_back(&c);
}

void PhysicsWorld::UnqueueCollider(Collider& c) {
    impl_->pendingColliders[static_cast<std::size_t>(c.pendingAt_)] = nullptr;
    c.pendingAt_ = -1;
    c.pending_ = false;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.pending_) {
        UnqueueCollider(c);
    } else {
        Detach(c);
    }
    // A body that left holds its parts' shapes until the sync takes it out.
    if (impl_->leaving.empty()) {
        delete c.shape_;
    } else if (c.shape_) {
        c.shape_->setUserPointer(nullptr);
        impl_->leavingShapes.push_back(c.shape_);
    }
    c.shape_ = nullptr;
    c.physics_ = nullptr;
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
        if (rb && rb->physics_ == this) return rb;
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider& c) {
    Impl& w = *impl_;
    Rigidbody* rb = FindBody(c);
    const Transform& t = c.transform();
    const Vec3 s = t.lossyScale();
    if (!c.shape_) {
        // Sized here rather than on enable, so a scale set just after creation is seen.
        c.shape_ = c.BuildShape({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        c.shape_->setUserPointer(&c);
    }
    const Vec3 centre = c.center_ * s;
    c.attached_ = rb;
    if (rb && !c.isTrigger_) {
        // A part of the body: placed relative to the body's object.
        const Transform& bt = rb->transform();
        const Quat toBody = Inverse(bt.rotation());
        c.offsetPosition_ = toBody * (t.position() + t.rotation() * centre - bt.position());
        c.offsetRotation_ = glm::normalize(toBody * t.rotation());
        rb->parts_.push_back(&c);
        QueueRebuild(*rb);
        return;
    }
    // Its own collision object, following its transform: a static collider, or a trigger
    // (which must not push, so it cannot be a part of a body's shape).
    c.offsetPosition_ = centre;
    c.offsetRotation_ = QuatIdentity;
    auto* object = new btCollisionObject();
    object->setCollisionShape(c.shape_);
    if (c.isTrigger_) {
        object->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    }
    // Static objects rest, so static pairs are never tested; a trigger riding on a body stays
    // awake so it keeps looking for what it overlaps.
    object->forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const Quat q = t.rotation();
    c.pushedPosition_ = t.position() + q * c.offsetPosition_;
    c.pushedRotation_ = q;
    object->setWorldTransform(Pose(c.pushedPosition_, q));
    c.layer_ = c.gameObject().layer();
    w.dynamics.addCollisionObject(object, w.Group(c.layer_), w.Mask(c.layer_));
    c.object_ = object;
    c.slot_ = static_cast<std::int32_t>(w.owned.size());
    w.owned.push_back(&c);
    if (rb) rb->triggers_.push_back(&c);
}

void PhysicsWorld::Detach(Collider& c) {
    Impl& w = *impl_;
    Rigidbody* rb = c.attached_;
    c.attached_ = nullptr;
    if (c.object_) {
        Bury(*c.object_);
        c.object_ = nullptr;
        RemoveAtSlot(w.owned, c, [](Collider& o) -> std::int32_t& { return o.slot_; });
        if (rb) std::erase(rb->triggers_, &c);
        return;
    }
    if (!rb) return;
    std::erase(rb->parts_, &c);
    // A part of a body that is going too (a scene torn down, children first): the body leaves
    // now with the rest of the batch, rather than being rebuilt for every part it loses.
    if (rb->isDestroying()) {
        RemoveBody(*rb);
        return;
    }
    // A part: the body is rebuilt without it now, as its shape is about to go.
    const bool wasIn = rb->inSimulation_;
    if (wasIn) w.dynamics.removeRigidBody(rb->body_);
    rb->inSimulation_ = false;
    RebuildShape(*rb);
    if (wasIn) {
        w.dynamics.addRigidBody(rb->body_, w.Group(rb->layer_), w.Mask(rb->layer_));
        rb->inSimulation_ = true;
    }
}

// --- joints ----------------------------------------------------------------------------------

void PhysicsWorld::AddSpring(SpringJoint& s) {
    s.physics_ = this;
    s.slot_ = static_cast<std::int32_t>(impl_->springs.size());
    impl_->springs.push_back(&s);
}

void PhysicsWorld::RemoveSpring(SpringJoint& s) {
    RemoveAtSlot(impl_->springs, s, [](SpringJoint& o) -> std::int32_t& { return o.slot_; });
    s.physics_ = nullptr;
}

void PhysicsWorld::AddJoint(Joint& j) {
    j.physics_ = this;
    j.slot_ = static_cast<std::int32_t>(impl_->joints.size());
    impl_->joints.push_back(&j);
    dirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    j.Unjoin();
    RemoveAtSlot(impl_->joints, j, [](Joint& o) -> std::int32_t& { return o.slot_; });
    j.physics_ = nullptr;
}

void PhysicsWorld::AddConstraint(btTypedConstraint& constraint, bool bodiesCollide) {
    impl_->dynamics.addConstraint(&constraint, !bodiesCollide);
}

void PhysicsWorld::RemoveConstraint(btTypedConstraint& constraint) {
    impl_->dynamics.removeConstraint(&constraint);
}

// --- sync ------------------------------------------------------------------------------------

void PhysicsWorld::SyncStructure() {
    Impl& w = *impl_;
    dirty_ = false;
    TakeOutLeaving();  // before anything joins: what left is gone from the world
    // Colliders first: joining a body queues that body for a rebuild.
    for (std::size_t i = 0; i < w.pendingColliders.size(); ++i) {
        Collider* c = w.pendingColliders[i];
        if (!c) continue;
        c->pending_ = false;
        c->pendingAt_ = -1;
        Attach(*c);
    }
    w.pendingColliders.clear();
    for (std::size_t i = 0; i < w.pendingBodies.size(); ++i) {
        Rigidbody* rb = w.pendingBodies[i];
        if (!rb) continue;
        rb->rebuildQueued_ = false;
        rb->queuedAt_ = -1;
        RebuildShape(*rb);
        AddToSimulation(*rb);
    }
    w.pendingBodies.clear();
    for (Joint* j : w.joints)
        if (!j->isJoined()) j->TryJoin();
    dirty_ = false;  // joints that could not join wait for the next structural change
}

}  // namespace engine
