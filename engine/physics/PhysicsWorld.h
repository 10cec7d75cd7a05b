#pragma once
// PhysicsWorld: the rigid-body simulation of one World, on Bullet (which only the physics
// sources see). Made on first use by World::Service<PhysicsWorld>(); it runs in the world's
// FixedStep phase. Each fixed step it
//   1. pushes kinematic bodies and body-less colliders to their transforms' poses (and
//      teleports dynamic bodies whose transform was moved by hand),
//   2. advances the simulation by exactly one 0.02 s tick,
//   3. writes the dynamic bodies' poses to their transforms (the pose at the end of the tick,
//      not interpolated),
//   4. collects the pairs that began touching in that tick, then sends their collision and
//      trigger messages in a fixed order.
// Queries see the simulation as of the last step, plus whatever joined it since.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Vector.h"

class btTypedConstraint;
class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace engine {

class World;
class GameObject;
class Transform;
class Collider;
class Rigidbody;
class SpringJoint;
class Joint;

// One bit per layer (GameObject::layer(), 0..31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask ALL_LAYERS = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) {
    return LayerMask{1} << layer;
}

// A query hit. The pointers are valid during the call that produced the hit (and, as
// destruction is deferred, until the end of the frame); keep a Ref to hold on longer.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or nullptr (static)

    GameObject& gameObject() const;
    Transform& transform() const;
};

class PhysicsWorld {
public:
    static constexpr float FIXED_STEP = 0.02f;
    static constexpr Vec3 DEFAULT_GRAVITY{0.0f, -9.81f, 0.0f};
    // "As far as it goes": rays and sweeps longer than this are cut to it.
    static constexpr float MAX_QUERY_DISTANCE = 1.0e5f;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();

    // Builds the Bullet world (its pools are megabytes to clear) on a worker thread, for the
    // next PhysicsWorld made to take instead of building one in the frame that first needs it
    // (a level's activation). The app calls it at start, seconds before the first level; a world
    // made while it is still building waits for it. A world is the same however it was built.
    static void PrepareInBackground();
    // Blocks until a prepared Bullet world is ready (benchmarks, so a frame never waits on it).
    static void WaitForPrepared();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world() const { return *world_; }

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 gravity);

    // Which layers' colliders touch each other (all of them unless told otherwise). Queries
    // are not affected: they take their own layer mask.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // One fixed tick (the FixedStep hook calls this; tests and benchmarks may call it directly).
    void Step();
    // Pushes moved transforms into the simulation now, as the start of a step would.
    void SyncTransforms();

    // --- queries: hidden and disabled colliders are never hit --------------------------
    // Closest hit along the ray, or none. A zero direction hits nothing.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = MAX_QUERY_DISTANCE,
                                      LayerMask layerMask = ALL_LAYERS, bool hitTriggers = true);
    // Every collider the ray crosses, one hit each (its nearest), nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                       float maxDistance = MAX_QUERY_DISTANCE,
                                       LayerMask layerMask = ALL_LAYERS, bool hitTriggers = true);
    // Closest collider a sphere meets when swept from origin along direction. Colliders the
    // sphere already overlaps at the start are not reported, nor is `ignore`; a sweep of zero
    // length (or direction) reports nothing.
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, LayerMask layerMask = ALL_LAYERS,
                                         bool hitTriggers = true, const Collider* ignore = nullptr);
    // Every collider touching or inside the sphere, in the order they joined the simulation.
    std::vector<Collider*> OverlapSphere(Vec3 centre, float radius,
                                         LayerMask layerMask = ALL_LAYERS, bool hitTriggers = true);

    // --- diagnostics ---------------------------------------------------------------------
    // Collision objects in the simulation now (bodies, static colliders, triggers).
    std::size_t simulatedObjectCount();
    // Heap allocations Bullet has made in this process since the first PhysicsWorld.
    static std::uint64_t bulletAllocationCount();
    // --- debug view (off unless asked for) ---------------------------------------------
    // A query as the debug view draws it: a ray (radius 0) or a sphere sweep, from its start
    // to the end of its reach, and where it struck when it did.
    struct QueryTrace {
        Vec3 from{0.0f}, to{0.0f};
        float radius = 0.0f;
        bool hit = false;
        Vec3 point{0.0f};
    };
    // While on, every ray and sweep is kept in queryTraces() (the caller clears it) and each
    // step's wall time is added to stepSeconds(). Off, a query or a step pays one test.
    void SetDebugRecording(bool on) { debugRecording_ = on; }
    bool debugRecording() const { return debugRecording_; }
    std::vector<QueryTrace>& queryTraces() { return traces_; }
    double& stepSeconds() { return stepSeconds_; }

    // The Bullet world underneath, for benchmarks that step it alone. Stepping it directly
    // bypasses everything above (poses, contacts); game code has no use for it.
    btDiscreteDynamicsWorld& bulletWorld();

private:
    friend class Rigidbody;
    friend class Collider;
    friend class SpringJoint;
    friend class Joint;
    struct Impl;
    struct Preparation;  // the Bullet world being built off the main thread, if any
    static Preparation& Prepared();

    // Membership, called by the components as they enter and leave the simulation.
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyTypeChanged(Rigidbody& body);  // kinematic, gravity or mass changed
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddSpring(SpringJoint& spring);
    void RemoveSpring(SpringJoint& spring);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void QueueJoin() { dirty_ = true; }  // a joint wants (re)making at the next sync
    void AddConstraint(btTypedConstraint& constraint, bool bodiesCollide);
    void RemoveConstraint(btTypedConstraint& constraint);
    // Structural changes made since the last sync (additions are batched until here).
    void Sync() {
        if (dirty_) SyncStructure();
    }
    void SyncStructure();
    void QueueRebuild(Rigidbody& body);
    // The pending lists: leaving one blanks the entry, so the others keep their order.
    void QueueCollider(Collider& collider);
    void UnqueueCollider(Collider& collider);
    void RebuildShape(Rigidbody& body);
    void AddToSimulation(Rigidbody& body);
    Rigidbody* FindBody(const Collider& collider) const;  // nearest simulated one at or above
    void Attach(Collider& collider);
    void Detach(Collider& collider);
    // Leaving: the Bullet object stays in the world, whole, until the next sync takes out
    // everything that left since the last one.
    void Bury(btCollisionObject& object);
    void TakeOutLeaving();
    void PushPoses();
    void PullPoses();
    void CollectTouches();
    void DeliverMessages();

    World* world_;
    std::unique_ptr<Impl> impl_;
    Vec3 gravity_ = DEFAULT_GRAVITY;
    std::uint32_t hookId_ = 0;
    bool dirty_ = false;
    bool debugRecording_ = false;
    double stepSeconds_ = 0.0;
    std::vector<QueryTrace> traces_;

    void Trace(Vec3 from, Vec3 to, float radius, const RaycastHit* hit) {
        traces_.push_back({from, to, radius, hit != nullptr, hit ? hit->point : to});
    }
};

}  // namespace engine
