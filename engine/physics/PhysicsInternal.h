#pragma once
// What the PhysicsWorld sources share, and nothing outside engine/physics includes: the
// Bullet world with our lists of what is in it (PhysicsWorld::Impl), and the conversions to
// and from Bullet's types. PhysicsWorld's members are defined by concept:
//   PhysicsWorld.cpp     lifetime, gravity, the layer matrix, diagnostics and the step
//   BulletAllocator.cpp  Bullet's heap traffic through a counter
//   BulletWorld.cpp      the pair cache and dynamics world we build on (BulletWorld.h)
//   PhysicsBodies.cpp    bodies, colliders and joints joining and leaving the simulation
//   PhysicsPoseSync.cpp  poses pushed into Bullet before a tick and pulled out after it
//   PhysicsContacts.cpp  the pairs that began touching in a tick, and their messages
//   PhysicsQueries.cpp   rays, sweeps and overlaps (their callbacks filter through
//                        ColliderFilter.h, as the contacts find their colliders there)
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairSet.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Makes Bullet allocate through the counter behind bulletAllocationCount() (once a process;
// BulletAllocator.cpp).
void InstallBulletAllocationCounter();

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec3(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                static_cast<float>(q.z()));
}
inline btTransform Pose(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration};
    ProxyPairCache pairs;  // before the broadphase, which uses it to its end
    Broadphase broadphase{&pairs};
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<Rigidbody*> bodies;  // every body in the world; Rigidbody::slot_ indexes it
    std::vector<Collider*> owned;    // colliders with their own collision object (slot_)
    // Waiting for the next sync to find their body, and bodies to (re)build and (re)add then.
    // An entry that left before the sync is blanked (nullptr), so leaving costs nothing.
    std::vector<Collider*> pendingColliders;
    std::vector<Rigidbody*> pendingBodies;
    // Bullet objects whose components left since the last sync, and the shapes they may hold.
    // They stay whole in the Bullet world until the sync takes them out together (a scene torn
    // down leaves in one pass); nothing reads the Bullet world before a sync.
    std::vector<btCollisionObject*> leaving;
    std::vector<btCollisionShape*> leavingShapes;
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

}  // namespace engine
