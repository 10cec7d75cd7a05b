// PhysicsWorld's contacts: after each tick, the pairs of colliders that began touching, and
// the collision and trigger messages they send, collected first and then delivered in the
// order of the pair keys.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderFilter.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

constexpr btScalar TOUCH_DISTANCE = btScalar(0.001);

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

}  // namespace engine
