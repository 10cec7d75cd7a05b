#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "engine/base/Assert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Bullet's heap traffic goes through this counter (process-wide, as Bullet's allocator is).
std::atomic<std::uint64_t> bulletAllocations{0};

void* CountedAlloc(size_t size) {
    bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountedFree(void* p) {
    std::free(p);
}

void InstallAllocationCounter() {
    // Blocks made before this (by the default allocator, also malloc) free the same way.
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(CountedAlloc, CountedFree); });
}

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 ToVec3(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat ToQuat(const btQuaternion& q) {
    return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                static_cast<float>(q.z()));
}
btTransform Pose(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

bool IsIdentity(Vec3 p, Quat q) {
    return glm::dot(p, p) < 1e-12f && std::abs(std::abs(q.w) - 1.0f) < 1e-6f;
}

// The collider behind a collision object, or behind one child of its compound shape. Every
// collider owns its shape and the shape points back at it.
Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    return static_cast<Collider*>(shape->getUserPointer());
}

bool Accepts(const Collider* c, LayerMask mask, bool hitTriggers) {
    return c != nullptr && (LayerBit(c->gameObject().layer()) & mask) != 0 &&
           (hitTriggers || !c->isTrigger());
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t{a} << 32) | b;
}

// Sends a message to every component of `target` (enabled or not), stopping as soon as the
// object is hidden or destroyed, or the collider the message is about has gone.
template <class Send>
void DeliverTo(GameObject& target, const Ref<Collider>& other, Send&& send) {
    const Ref<GameObject> ref(&target);
    const std::size_t count = target.componentCount();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* o = ref.Get();
        if (!o || !o->activeInHierarchy() || o->isDestroying() || i >= o->componentCount()) return;
        Collider* otherCollider = other.Get();
        if (!otherCollider) return;
        Component& c = o->GetComponentAt(i);
        if (!c.isDestroying()) send(c, *otherCollider);
    }
}

// --- query callbacks: layers and triggers are filtered per collider (one body's parts can
// sit on objects of different layers), so the broadphase filter lets everything through ---

struct ClosestRay final : btCollisionWorld::RayResultCallback {
    ClosestRay(LayerMask mask, bool triggers) : layerMask(mask), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_collisionObject,
                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!Accepts(c, layerMask, hitTriggers) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    LayerMask layerMask;
    bool hitTriggers;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

struct AllRay final : btCollisionWorld::RayResultCallback {
    AllRay(LayerMask mask, bool triggers, std::vector<RaycastHit>& out)
        : layerMask(mask), hitTriggers(triggers), hits(out) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_collisionObject,
                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!Accepts(c, layerMask, hitTriggers)) return m_closestHitFraction;
        const btVector3 n =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.normal = ToVec3(n);
        hit.distance = static_cast<float>(r.m_hitFraction);  // a fraction until scaled
        hit.collider = c;
        hits.push_back(hit);
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
    LayerMask layerMask;
    bool hitTriggers;
    std::vector<RaycastHit>& hits;
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(LayerMask mask, bool triggers, const Collider* ignoreThis,
                 const std::vector<const Collider*>& skip)
        : layerMask(mask), hitTriggers(triggers), ignore(ignoreThis), excluded(skip) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_hitCollisionObject,
                                 r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!Accepts(c, layerMask, hitTriggers) || c == ignore ||
            std::find(excluded.begin(), excluded.end(), c) != excluded.end() ||
            r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;  // Bullet gives the hit point in world space here
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    LayerMask layerMask;
    bool hitTriggers;
    const Collider* ignore;
    const std::vector<const Collider*>& excluded;
    Collider* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// Colliders that overlap (or touch) a probe object.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject& probeObject, std::vector<const Collider*>& out)
        : probe(&probeObject), found(out) {}
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        if (cp.getDistance() > 0) return 0;
        const bool probeIsA = a->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = probeIsA ? b : a;
        // Inside a compound the wrapper carries the child's own shape.
        auto* c = static_cast<Collider*>(other->getCollisionShape()->getUserPointer());
        if (!c) c = ColliderOf(other->getCollisionObject(), probeIsA ? indexB : indexA);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
    const btCollisionObject* probe;
    std::vector<const Collider*>& found;
};

// The touching pairs of one step, by pair key (never 0: collider ids start at 1). Open
// addressing in storage that only grows, so a steady scene reuses it without allocating.
class PairSet {
public:
    // Empties the set and makes room for `count` keys.
    void Reset(std::size_t count) {
        std::size_t want = 16;
        while (want < count * 2) want *= 2;
        if (slots_.size() < want)
            slots_.assign(want, 0);
        else
            std::fill(slots_.begin(), slots_.end(), 0);
        mask_ = slots_.size() - 1;
    }
    // False when the key was already in.
    bool Insert(std::uint64_t key) {
        for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
            if (slots_[i] == key) return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                return true;
            }
        }
    }
    bool Contains(std::uint64_t key) const {
        if (slots_.empty()) return false;
        for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
            if (slots_[i] == key) return true;
            if (slots_[i] == 0) return false;
        }
    }

private:
    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
};

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<Rigidbody*> bodies;  // every body in the world; Rigidbody::slot_ indexes it
    std::vector<Collider*> owned;    // colliders with their own collision object (slot_)
    std::vector<Collider*> pendingColliders;  // waiting for the next sync to find their body
    std::vector<Rigidbody*> pendingBodies;    // to (re)build and (re)add at the next sync
    std::vector<SpringJoint*> springs;
    std::vector<Joint*> joints;
    std::array<LayerMask, GameObject::LAYER_COUNT> layerMasks;
    std::uint32_t nextSeq = 1;

    // A message to send: everything is copied out of Bullet before any callback runs.
    struct Message {
        std::uint64_t key;
        Ref<Collider> a, b;
        Ref<Rigidbody> bodyA, bodyB;
        Vec3 point;
        Vec3 normal;  // from b towards a
        Vec3 velocityA, velocityB;
        float separation;
        bool trigger;
    };
    PairSet touching;        // pairs touching after this step
    PairSet touchingBefore;  // and after the one before
    std::vector<Message> messages;
    std::vector<const Collider*> scratch;
    std::vector<Transform*> walk;
    // The bodies one pull writes, with their depth in the scene tree (see PullPoses).
    std::vector<std::pair<int, Rigidbody*>> pulls;

    Impl() { layerMasks.fill(ALL_LAYERS); }

    int Group(int layer) const { return static_cast<int>(LayerBit(layer)); }
    int Mask(int layer) const {
        return static_cast<int>(layerMasks[static_cast<std::size_t>(layer)]);
    }

    void Refilter(btCollisionObject& object, int layer) {
        // The broadphase only filters pairs as they form: file the object again.
        if (btRigidBody* body = btRigidBody::upcast(&object)) {
            dynamics.removeRigidBody(body);
            dynamics.addRigidBody(body, Group(layer), Mask(layer));
        } else {
            dynamics.removeCollisionObject(&object);
            dynamics.addCollisionObject(&object, Group(layer), Mask(layer));
        }
    }
};

// --- hits ----------------------------------------------------------------------------------

GameObject& RaycastHit::gameObject() const {
    return collider->gameObject();
}
Transform& RaycastHit::transform() const {
    return collider->transform();
}

// --- lifetime --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
    InstallAllocationCounter();
    impl_ = std::make_unique<Impl>();
    impl_->dynamics.setGravity(ToBt(gravity_));
    impl_->dynamics.setInternalTickCallback(
        [](btDynamicsWorld* dynamics, btScalar dt) {
            auto* self = static_cast<PhysicsWorld*>(dynamics->getWorldUserInfo());
            for (SpringJoint* s : self->impl_->springs) s->Apply(static_cast<float>(dt));
        },
        this, true);
    hookId_ = world.AddHook(FramePhase::FixedStep, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
    // Services die with their world after its hooks list is gone; only a world still current
    // (this one, in its destructor's body) has a hook list to take ours out of.
    if (World::CurrentOrNull() == world_) world_->RemoveHook(hookId_);
    // The world's destruction pass takes every component out first; anything left was torn
    // down some other way and is released here, before the Bullet world goes.
    Impl& w = *impl_;
    while (!w.joints.empty()) RemoveJoint(*w.joints.back());
    while (!w.springs.empty()) RemoveSpring(*w.springs.back());
    while (!w.bodies.empty()) RemoveBody(*w.bodies.back());
    while (!w.owned.empty()) RemoveCollider(*w.owned.back());
    while (!w.pendingColliders.empty()) RemoveCollider(*w.pendingColliders.back());
}

std::size_t PhysicsWorld::simulatedObjectCount() {
    Sync();
    return static_cast<std::size_t>(impl_->dynamics.getNumCollisionObjects());
}

std::uint64_t PhysicsWorld::bulletAllocationCount() {
    return bulletAllocations.load(std::memory_order_relaxed);
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    gravity_ = gravity;
    impl_->dynamics.setGravity(ToBt(gravity));  // for bodies added from now on
    // Bullet's own pass skips sleeping bodies: set every body that uses gravity, and wake it.
    for (Rigidbody* rb : impl_->bodies) {
        if (rb->isKinematic_ || !rb->useGravity_) continue;
        rb->body_->setGravity(ToBt(gravity));
        rb->body_->activate(true);
    }
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    ENGINE_ASSERT(layerA >= 0 && layerA < GameObject::LAYER_COUNT && layerB >= 0 &&
                      layerB < GameObject::LAYER_COUNT,
                  "layers are 0..31");
    Impl& w = *impl_;
    auto set = [&](int row, int column) {
        LayerMask& m = w.layerMasks[static_cast<std::size_t>(row)];
        m = collide ? (m | LayerBit(column)) : (m & ~LayerBit(column));
    };
    set(layerA, layerB);
    set(layerB, layerA);
    for (Rigidbody* rb : w.bodies)
        if (rb->inSimulation_) w.Refilter(*rb->body_, rb->layer_);
    for (Collider* c : w.owned) w.Refilter(*c->object_, c->layer_);
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return (impl_->layerMasks[static_cast<std::size_t>(layerA)] & LayerBit(layerB)) != 0;
}

// --- bodies ----------------------------------------------------------------------------------

namespace {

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

// Flags, mass and activation for the body's current kind. The caller removes the body from
// the simulation first when it is in: its filter group and list membership are fixed there.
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

    rb.compound_ = new btCompoundShape(false);  // a few parts: no tree needed
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, rb.compound_);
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
            c->pending_ = true;
            w.pendingColliders.push_back(c);
        }
        for (std::size_t i = 0; i < node->childCount(); ++i) w.walk.push_back(node->GetChild(i));
    }
    QueueRebuild(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    Impl& w = *impl_;
    if (rb.rebuildQueued_) {
        std::erase(w.pendingBodies, &rb);
        rb.rebuildQueued_ = false;
    }
    for (Joint* j : w.joints) {
        if (j->joinedSelf_ == &rb || j->joinedOther_ == &rb) {
            j->Unjoin();
            dirty_ = true;  // it may join again when the body comes back
        }
    }
    if (rb.inSimulation_) w.dynamics.removeRigidBody(rb.body_);
    rb.inSimulation_ = false;
    // Its colliders look for a body again at the next sync (or leave before it).
    for (Collider* c : rb.parts_) {
        c->attached_ = nullptr;
        c->pending_ = true;
        w.pendingColliders.push_back(c);
    }
    rb.parts_.clear();
    while (!rb.triggers_.empty()) {
        Collider* c = rb.triggers_.back();
        Detach(*c);
        c->pending_ = true;
        w.pendingColliders.push_back(c);
    }
    delete rb.body_;
    delete rb.compound_;
    rb.body_ = nullptr;
    rb.compound_ = nullptr;

    Rigidbody* last = w.bodies.back();
    w.bodies[static_cast<std::size_t>(rb.slot_)] = last;
    last->slot_ = rb.slot_;
    w.bodies.pop_back();
    rb.slot_ = -1;
    rb.physics_ = nullptr;
    rb.startVelocity_ = vec3::Zero;  // it comes back at rest
    rb.startAngularVelocity_ = vec3::Zero;
    rb.movePending_ = rb.moveRotationPending_ = false;
    dirty_ = true;
}

void PhysicsWorld::BodyTypeChanged(Rigidbody& rb) {
    if (!rb.body_) return;
    Impl& w = *impl_;
    const bool wasIn = rb.inSimulation_;
    if (wasIn) w.dynamics.removeRigidBody(rb.body_);
    ApplyBodyType(rb, *rb.body_, gravity_, !rb.parts_.empty());
    if (wasIn) {
        rb.layer_ = rb.gameObject().layer();
        w.dynamics.addRigidBody(rb.body_, w.Group(rb.layer_), w.Mask(rb.layer_));
    }
    rb.awake_ = true;
}

void PhysicsWorld::QueueRebuild(Rigidbody& rb) {
    Impl& w = *impl_;
    if (rb.inSimulation_) {
        w.dynamics.removeRigidBody(rb.body_);
        rb.inSimulation_ = false;
    }
    if (!rb.rebuildQueued_) {
        rb.rebuildQueued_ = true;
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
        // A fresh compound: a reused one would keep the bounds of the parts it lost.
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
    c.pending_ = true;
    w.pendingColliders.push_back(&c);
    dirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& w = *impl_;
    if (c.pending_) {
        std::erase(w.pendingColliders, &c);
        c.pending_ = false;
    } else {
        Detach(c);
    }
    delete c.shape_;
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
        w.dynamics.removeCollisionObject(c.object_);
        delete c.object_;
        c.object_ = nullptr;
        Collider* last = w.owned.back();
        w.owned[static_cast<std::size_t>(c.slot_)] = last;
        last->slot_ = c.slot_;
        w.owned.pop_back();
        c.slot_ = -1;
        if (rb) std::erase(rb->triggers_, &c);
        return;
    }
    if (!rb) return;
    // A part: the body is rebuilt without it now, as its shape is about to go.
    std::erase(rb->parts_, &c);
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
    auto& list = impl_->springs;
    SpringJoint* last = list.back();
    list[static_cast<std::size_t>(s.slot_)] = last;
    last->slot_ = s.slot_;
    list.pop_back();
    s.slot_ = -1;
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
    auto& list = impl_->joints;
    Joint* last = list.back();
    list[static_cast<std::size_t>(j.slot_)] = last;
    last->slot_ = j.slot_;
    list.pop_back();
    j.slot_ = -1;
    j.physics_ = nullptr;
}

void PhysicsWorld::AddConstraint(btTypedConstraint& constraint, bool bodiesCollide) {
    impl_->dynamics.addConstraint(&constraint, !bodiesCollide);
}

void PhysicsWorld::RemoveConstraint(btTypedConstraint& constraint) {
    impl_->dynamics.removeConstraint(&constraint);
}

// --- sync and step -----------------------------------------------------------------------------

void PhysicsWorld::SyncStructure() {
    Impl& w = *impl_;
    dirty_ = false;
    // Colliders first: joining a body queues that body for a rebuild.
    for (std::size_t i = 0; i < w.pendingColliders.size(); ++i) {
        Collider* c = w.pendingColliders[i];
        c->pending_ = false;
        Attach(*c);
    }
    w.pendingColliders.clear();
    for (std::size_t i = 0; i < w.pendingBodies.size(); ++i) {
        Rigidbody* rb = w.pendingBodies[i];
        rb->rebuildQueued_ = false;
        RebuildShape(*rb);
        AddToSimulation(*rb);
    }
    w.pendingBodies.clear();
    for (Joint* j : w.joints)
        if (!j->isJoined()) j->TryJoin();
    dirty_ = false;  // joints that could not join wait for the next structural change
}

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

namespace {
constexpr btScalar TOUCH_DISTANCE = btScalar(0.001);
}  // namespace

void PhysicsWorld::CollectTouches() {
    Impl& w = *impl_;
    std::swap(w.touching, w.touchingBefore);
    const int manifolds = w.dispatcher.getNumManifolds();
    w.touching.Reset(static_cast<std::size_t>(manifolds));
    w.messages.clear();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        // Points are kept a little beyond contact; overlap, or a gap under a millimetre,
        // counts as touching: a sphere settles on a box at exactly zero distance.
        // One manifold is one pair of shapes: its deepest point speaks for it.
        const int points = m->getNumContacts();
        int deepest = -1;
        btScalar depth = TOUCH_DISTANCE;
        for (int k = 0; k < points; ++k) {
            const btScalar d = m->getContactPoint(k).getDistance();
            if (d < depth) {
                depth = d;
                deepest = k;
            }
        }
        if (deepest < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
        Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
        if (!a || !b) continue;
        if (a->attached_ && a->attached_ == b->attached_) continue;  // own trigger over own parts
        const std::uint64_t key = PairKey(a->seq_, b->seq_);
        if (!w.touching.Insert(key) || w.touchingBefore.Contains(key)) continue;

        // A pair that began touching in this step.
        Rigidbody* ra = a->attached_;
        Rigidbody* rb = b->attached_;
        const bool trigger = a->isTrigger_ || b->isTrigger_;
        const bool report =
            trigger ? (ra || rb) : ((ra && !ra->isKinematic_) || (rb && !rb->isKinematic_));
        if (!report) continue;
        w.messages.push_back(
            {key, Ref<Collider>(a), Ref<Collider>(b), Ref<Rigidbody>(ra), Ref<Rigidbody>(rb),
             ToVec3((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * btScalar(0.5)),
             ToVec3(pt.m_normalWorldOnB), ra ? ra->stepVelocity_ : vec3::Zero,
             rb ? rb->stepVelocity_ : vec3::Zero, static_cast<float>(depth), trigger});
    }
    // Sent in the order of the colliders' ids, whatever order Bullet keeps its pairs in.
    std::sort(w.messages.begin(), w.messages.end(),
              [](const Impl::Message& x, const Impl::Message& y) { return x.key < y.key; });
}

void PhysicsWorld::DeliverMessages() {
    Impl& w = *impl_;
    // Callbacks may add or remove anything, so each message reads its components afresh.
    for (std::size_t i = 0; i < w.messages.size(); ++i) {
        const Impl::Message msg = w.messages[i];
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& self = side == 0 ? msg.a : msg.b;
            const Ref<Collider>& other = side == 0 ? msg.b : msg.a;
            const Ref<Rigidbody>& selfBody = side == 0 ? msg.bodyA : msg.bodyB;
            const Ref<Rigidbody>& otherBody = side == 0 ? msg.bodyB : msg.bodyA;
            const Vec3 normal = side == 0 ? msg.normal : -msg.normal;
            const Vec3 relative =
                side == 0 ? msg.velocityB - msg.velocityA : msg.velocityA - msg.velocityB;
            Collider* receiver = self.Get();
            if (!receiver || !other.Get()) break;
            // The collider's object, and its body's object when that is another one.
            GameObject* targets[2] = {&receiver->gameObject(), nullptr};
            if (Rigidbody* body = selfBody.Get(); body && &body->gameObject() != targets[0])
                targets[1] = &body->gameObject();
            for (GameObject* target : targets) {
                if (!target) continue;
                if (msg.trigger) {
                    DeliverTo(*target, other,
                              [](Component& c, Collider& o) { c.OnTriggerEnter(o); });
                } else {
                    DeliverTo(*target, other, [&](Component& c, Collider& o) {
                        const Collision collision{o,      otherBody.Get(), msg.point,
                                                  normal, relative,        msg.separation};
                        c.OnCollisionEnter(collision);
                    });
                }
            }
        }
    }
}

void PhysicsWorld::Step() {
    Sync();
    PushPoses();
    impl_->dynamics.stepSimulation(FIXED_STEP, 0, FIXED_STEP);
    PullPoses();
    CollectTouches();
    DeliverMessages();
}

// --- queries ---------------------------------------------------------------------------------

namespace {
bool RayDirection(Vec3 direction, float& maxDistance, Vec3& unit) {
    const float length = glm::length(direction);
    if (!(length > 1e-6f) || !(maxDistance > 0.0f)) return false;
    unit = direction / length;
    maxDistance = std::min(maxDistance, PhysicsWorld::MAX_QUERY_DISTANCE);
    return true;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask layerMask, bool hitTriggers) {
    Vec3 dir;
    if (!RayDirection(direction, maxDistance, dir)) return std::nullopt;
    Sync();
    ClosestRay cb(layerMask, hitTriggers);
    impl_->dynamics.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb);
    if (!cb.collider) return std::nullopt;
    RaycastHit hit;
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = SafeNormalize(ToVec3(cb.normal));
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->attached_;
    return hit;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    Vec3 dir;
    if (!RayDirection(direction, maxDistance, dir)) return hits;
    Sync();
    AllRay cb(layerMask, hitTriggers, hits);
    impl_->dynamics.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb);
    // Nearest first; a collider met more than once keeps its nearest hit.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->seq_ < b.collider->seq_;
    });
    std::vector<const Collider*>& seen = impl_->scratch;
    seen.clear();
    std::erase_if(hits, [&seen](const RaycastHit& h) {
        if (std::find(seen.begin(), seen.end(), h.collider) != seen.end()) return true;
        seen.push_back(h.collider);
        return false;
    });
    for (RaycastHit& h : hits) {
        h.distance *= maxDistance;
        h.point = origin + dir * h.distance;
        h.normal = SafeNormalize(h.normal);
        h.rigidbody = h.collider->attached_;
    }
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, LayerMask layerMask,
                                                   bool hitTriggers, const Collider* ignore) {
    Vec3 dir;
    if (!RayDirection(direction, maxDistance, dir)) return std::nullopt;
    Sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // What the sphere overlaps where it starts is not in its way.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(origin, QuatIdentity));
    std::vector<const Collider*>& excluded = impl_->scratch;
    excluded.clear();
    OverlapCollector overlaps(probe, excluded);
    impl_->dynamics.contactTest(&probe, overlaps);

    ClosestSweep cb(layerMask, hitTriggers, ignore, excluded);
    const btTransform from = Pose(origin, QuatIdentity);
    const btTransform to = Pose(origin + dir * maxDistance, QuatIdentity);
    impl_->dynamics.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) return std::nullopt;
    RaycastHit hit;
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
    hit.point = ToVec3(cb.point);
    hit.normal = SafeNormalize(ToVec3(cb.normal));
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->attached_;
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, LayerMask layerMask,
                                                   bool hitTriggers) {
    std::vector<Collider*> result;
    if (!(radius > 0.0f)) return result;
    Sync();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(centre, QuatIdentity));
    std::vector<const Collider*>& found = impl_->scratch;
    found.clear();
    OverlapCollector overlaps(probe, found);
    impl_->dynamics.contactTest(&probe, overlaps);
    for (const Collider* c : found)
        if (Accepts(c, layerMask, hitTriggers)) result.push_back(const_cast<Collider*>(c));
    std::sort(result.begin(), result.end(),
              [](const Collider* a, const Collider* b) { return a->seq_ < b->seq_; });
    return result;
}

}  // namespace engine
