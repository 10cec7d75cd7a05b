// PhysicsWorld's queries: rays, sphere sweeps and sphere overlaps. Every callback finds its
// collider and applies the query's layer mask and trigger rule through ColliderFilter.h;
// no query changes shared state to get its answer.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ColliderFilter.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Keeps the nearest accepted hit, whatever order Bullet reports objects in. With hits at fractions
// 0.6, 0.25 and 0.4, the first two are taken in turn and 0.4 is turned down.
struct ClosestRay final : UnfilteredCallback<btCollisionWorld::RayResultCallback> {
    explicit ClosestRay(ColliderFilter f) : filter(f) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = filter.Hit(r.m_collisionObject, r.m_localShapeInfo);
        // A filtered-out collider returns the fraction unchanged, so it does not shorten the ray
        // and what lies behind it can still be hit. The test is strict: at equal fractions the
        // later report wins.
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Converted here because the local result only lasts for this call, and its normal may be
        // in the object's own space.
        normal = WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        return r.m_hitFraction;
    }
    ColliderFilter filter;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

// Gathers raw hits: one collider may appear several times, in no useful order, with point and
// rigidbody unset. RaycastAll finishes them.
struct AllRay final : UnfilteredCallback<btCollisionWorld::RayResultCallback> {
    AllRay(ColliderFilter f, std::vector<RaycastHit>& out) : filter(f), hits(out) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = filter.Hit(r.m_collisionObject, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        const btVector3 n =
            WorldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        RaycastHit hit;
        hit.normal = ToVec3(n);
        hit.distance = static_cast<float>(r.m_hitFraction);  // a fraction until scaled
        hit.collider = c;
        hits.push_back(hit);
        // m_closestHitFraction is never lowered here; lowering it would let Bullet skip everything
        // farther than the first hit.
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
    ColliderFilter filter;
    std::vector<RaycastHit>& hits;
};

// The sweep's counterpart of ClosestRay, which also passes over one named collider and a list of
// them. The list is held by reference, so it must stay alive and unchanged until the sweep ends.
struct ClosestSweep final : UnfilteredCallback<btCollisionWorld::ConvexResultCallback> {
    ClosestSweep(ColliderFilter f, const Collider* ignoreThis,
                 const std::vector<const Collider*>& skip)
        : filter(f), ignore(ignoreThis), excluded(skip) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = filter.Hit(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c || c == ignore || std::find(excluded.begin(), excluded.end(), c) != excluded.end() ||
            r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;  // Bullet gives the hit point in world space here
        normal = WorldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        return r.m_hitFraction;
    }
    ColliderFilter filter;
    const Collider* ignore;
    const std::vector<const Collider*>& excluded;
    Collider* collider = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// Colliders that overlap (or touch) a probe object, whatever their layer: SphereCast leaves
// them all out of its sweep, OverlapSphere filters them itself.
struct OverlapCollector final : UnfilteredCallback<btCollisionWorld::ContactResultCallback> {
    OverlapCollector(const btCollisionObject& probeObject, std::vector<const Collider*>& out)
        : probe(&probeObject), found(out) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        // Bullet can also report points across a small gap, as a positive distance. Zero is
        // touching and negative is penetration, and both count.
        if (cp.getDistance() > 0) return 0;
        // The probe may be on either side of the pair, so the other object and its index have to
        // be picked from the same side.
        const bool probeIsA = a->getCollisionObject() == probe;
        Collider* c = ColliderOf(probeIsA ? b : a, probeIsA ? indexB : indexA);
        // One collider can give several contact points, but it is listed once.
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
    const btCollisionObject* probe;
    std::vector<const Collider*>& found;
};

// Every collider a sphere placed at `centre` overlaps, into `out` (emptied first).
void CollectOverlaps(btCollisionWorld& world, btSphereShape& sphere, Vec3 centre,
                     std::vector<const Collider*>& out) {
    // The probe is never added to the world, so there is nothing to take out afterwards and no
    // other query can meet it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(centre, QuatIdentity));
    out.clear();
    OverlapCollector overlaps(probe, out);
    world.contactTest(&probe, overlaps);
}

// Normalises the direction and cuts maxDistance in place, so callers must use both results
// together. Direction (0, 0, 4) with reach 1e6 becomes (0, 0, 1) with reach 1e5. The negated
// comparisons also turn away NaN; on false, unit is not written.
bool RayDirection(Vec3 direction, float& maxDistance, Vec3& unit) {
    const float length = glm::length(direction);
    if (!(length > 1e-6f) || !(maxDistance > 0.0f)) return false;
    unit = direction / length;
    maxDistance = std::min(maxDistance, PhysicsWorld::MAX_QUERY_DISTANCE);
    return true;
}

}  // namespace

// --- hits ----------------------------------------------------------------------------------

GameObject& RaycastHit::gameObject() const {
    // Needs a hit filled in by a query: a default RaycastHit has a null collider.
    return collider->gameObject();
}
Transform& RaycastHit::transform() const {
    return collider->transform();
}

// --- queries ---------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask layerMask, bool hitTriggers) {
    Vec3 dir;
    if (!RayDirection(direction, maxDistance, dir)) return std::nullopt;
    // Lets queued joins and departures take effect before the ray is cast. Transforms moved since
    // the last step are not pushed here; SyncTransforms does that.
    Sync();
    ClosestRay cb({layerMask, hitTriggers});
    impl_->dynamics.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb);
    if (!cb.collider) {
        if (debugRecording_) Trace(origin, origin + dir * maxDistance, 0.0f, nullptr);
        return std::nullopt;
    }
    RaycastHit hit;
    // Bullet's fraction is relative to the whole segment, which is maxDistance long after the cut:
    // 0.25 of a 20 unit ray is 5.
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = SafeNormalize(ToVec3(cb.normal));
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->attached_;
    if (debugRecording_) Trace(origin, origin + dir * maxDistance, 0.0f, &hit);
    return hit;
}

// Sorts and thins the raw hits first, then completes only those that remain.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    Vec3 dir;
    if (!RayDirection(direction, maxDistance, dir)) return hits;
    Sync();
    AllRay cb({layerMask, hitTriggers}, hits);
    impl_->dynamics.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb);
    if (debugRecording_) Trace(origin, origin + dir * maxDistance, 0.0f, nullptr);
    // Nearest first; a collider met more than once keeps its nearest hit.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        // Distances are still fractions of one shared reach, so they order the same as real
        // lengths. Ties fall back to seq_, which keeps the result independent of Bullet's
        // reporting order.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->seq_ < b.collider->seq_;
    });
    std::vector<const Collider*>& seen = impl_->scratch;
    seen.clear();
    // Relies on the sort above: the first entry met for a collider is its nearest. A at 0.1, B at
    // 0.2, A at 0.5 leaves A at 0.1 and B at 0.2. The list is captured by reference so that copies
    // of the predicate share it.
    std::erase_if(hits, [&seen](const RaycastHit& h) {
        if (std::find(seen.begin(), seen.end(), h.collider) != seen.end()) return true;
        seen.push_back(h.collider);
        return false;
    });
    for (RaycastHit& h : hits) {
        // Scaled before the point is computed, which needs the real length.
        h.distance *= maxDistance;
        h.point = origin + dir * h.distance;
        h.normal = SafeNormalize(h.normal);
        h.rigidbody = h.collider->attached_;
    }
    return hits;
}

// Works in two passes with the same sphere: an overlap test at the origin finds what to leave out,
// then the sweep looks for the nearest of the rest.
std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, LayerMask layerMask,
                                                   bool hitTriggers, const Collider* ignore) {
    Vec3 dir;
    if (!RayDirection(direction, maxDistance, dir)) return std::nullopt;
    Sync();
    // A zero or negative radius becomes a tiny sphere, so the sweep still runs, almost as a ray.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // What the sphere overlaps where it starts is not in its way.
    std::vector<const Collider*>& excluded = impl_->scratch;
    // The list lives in the shared scratch vector and the sweep reads it there, so nothing may
    // reuse scratch until the sweep is over.
    CollectOverlaps(impl_->dynamics, sphere, origin, excluded);

    ClosestSweep cb({layerMask, hitTriggers}, ignore, excluded);
    const btTransform from = Pose(origin, QuatIdentity);
    const btTransform to = Pose(origin + dir * maxDistance, QuatIdentity);
    impl_->dynamics.convexSweepTest(&sphere, from, to, cb);
    if (!cb.collider) {
        if (debugRecording_) Trace(origin, origin + dir * maxDistance, radius, nullptr);
        return std::nullopt;
    }
    RaycastHit hit;
    // This is how far the centre travels, not the distance to the hit point: a sphere of radius
    // 0.5 swept at a wall 10 away reports about 9.5, with its point on the wall.
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
    hit.point = ToVec3(cb.point);
    hit.normal = SafeNormalize(ToVec3(cb.normal));
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->attached_;
    if (debugRecording_) Trace(origin, origin + dir * maxDistance, radius, &hit);
    return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, LayerMask layerMask,
                                                   bool hitTriggers) {
    std::vector<Collider*> result;
    // Unlike SphereCast, a radius of zero or less finds nothing; NaN is turned away too.
    if (!(radius > 0.0f)) return result;
    Sync();
    btSphereShape sphere(radius);
    std::vector<const Collider*>& found = impl_->scratch;
    CollectOverlaps(impl_->dynamics, sphere, centre, found);
    const ColliderFilter filter{layerMask, hitTriggers};
    // The collector ignores layers and triggers, so both rules are applied here. The const_cast
    // only undoes the scratch list's element type, as the collector was given non-const colliders.
    for (const Collider* c : found)
        if (filter.Accepts(c)) result.push_back(const_cast<Collider*>(c));
    // Contacts arrive in Bullet's order; sorting by seq_ gives callers a repeatable one.
    std::sort(result.begin(), result.end(),
              [](const Collider* a, const Collider* b) { return a->seq_ < b->seq_; });
    return result;
}

}  // namespace engine
