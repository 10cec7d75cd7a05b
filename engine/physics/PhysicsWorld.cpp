// PhysicsWorld's lifetime, settings, diagnostics and step. Its other members are defined by
// concept in the files PhysicsInternal.h lists.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstddef>
#include <future>
#include <memory>
#include <mutex>

#include "engine/base/Assert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// --- lifetime --------------------------------------------------------------------------------

struct PhysicsWorld::Preparation {
    std::mutex mutex;
    std::future<std::unique_ptr<Impl>> impl;
};

PhysicsWorld::Preparation& PhysicsWorld::Prepared() {
    static Preparation preparation;
    return preparation;
}

void PhysicsWorld::PrepareInBackground() {
    InstallBulletAllocationCounter();
    Preparation& p = Prepared();
    std::lock_guard lock(p.mutex);
    if (p.impl.valid()) return;
    p.impl = std::async(std::launch::async, [] { return std::make_unique<Impl>(); });
}

void PhysicsWorld::WaitForPrepared() {
    Preparation& p = Prepared();
    std::lock_guard lock(p.mutex);
    if (p.impl.valid()) p.impl.wait();
}

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
    InstallBulletAllocationCounter();
    {
        Preparation& p = Prepared();
        std::lock_guard lock(p.mutex);
        if (p.impl.valid()) impl_ = p.impl.get();
    }
    if (!impl_) impl_ = std::make_unique<Impl>();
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
    for (std::size_t i = 0; i < w.pendingColliders.size(); ++i)
        if (Collider* c = w.pendingColliders[i]) RemoveCollider(*c);
    w.pendingColliders.clear();
    TakeOutLeaving();
}

std::size_t PhysicsWorld::simulatedObjectCount() {
    Sync();
    return static_cast<std::size_t>(impl_->dynamics.getNumCollisionObjects());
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

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    Sync();
    return impl_->dynamics;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return (impl_->layerMasks[static_cast<std::size_t>(layerA)] & LayerBit(layerB)) != 0;
}

// --- step ------------------------------------------------------------------------------------

void PhysicsWorld::Step() {
    using SteadyClock = std::chrono::steady_clock;
    const SteadyClock::time_point start =
        debugRecording_ ? SteadyClock::now() : SteadyClock::time_point{};
    Sync();
    PushPoses();
    impl_->dynamics.stepSimulation(FIXED_STEP, 0, FIXED_STEP);
    PullPoses();
    CollectTouches();
    DeliverMessages();
    if (debugRecording_)
        stepSeconds_ += std::chrono::duration<double>(SteadyClock::now() - start).count();
}

}  // namespace engine
