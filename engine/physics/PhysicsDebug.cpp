/*
 * Gathers coloured line segments from a physics world into a vector the caller owns, and counts
 * what went in. Shapes and constraints are drawn by Bullet itself through a temporary debug drawer
 * that keeps the segments and swaps in its own current colour, so that colour must be set before
 * each Bullet call. Contacts, springs and recorded queries bypass the drawer and are appended
 * directly. Collecting consumes the query traces, while bodies, joints and contacts are read again
 * on each call.
 */
#include "engine/physics/PhysicsDebug.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr Color CONTACT_COLOR{1.0f, 0.25f, 0.2f, 1.0f};
constexpr Color RAY_COLOR{1.0f, 0.95f, 0.3f, 1.0f};
constexpr Color SWEEP_COLOR{1.0f, 0.6f, 0.1f, 1.0f};
constexpr Color HIT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color JOINT_COLOR{0.85f, 0.4f, 1.0f, 1.0f};
constexpr float CONTACT_SIZE = 0.08f;
constexpr float NORMAL_LENGTH = 0.3f;

// Bullet's own drawing of shapes and constraints, caught as lines of one colour (a shape's
// kind) or of Bullet's choosing (joints get ours).
class LineCatcher final : public btIDebugDraw {
public:
    explicit LineCatcher(std::vector<DebugLine>& out) : out_(out) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3&) override {
        out_.push_back({ToVec3(from), ToVec3(to), color});
    }
    // Pure virtual in btIDebugDraw, so an override must exist for the class to be instantiated;
    // contacts are drawn by the collector's own manifold loop instead.
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                          const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

    Color color;

private:
    std::vector<DebugLine>& out_;
    // Bullet reads these bits through getDebugMode: without the two constraint flags
    // debugDrawConstraint would emit neither frames nor limits.
    int mode_ = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;
};

// The order of the tests matters, since flags overlap. A trigger also carries the kinematic or
// static flag, and a kinematic body has zero mass, which makes Bullet flag it static as well.
// Static colliders are put in ISLAND_SLEEPING when attached, so sleep is tested last or they would
// show as sleeping bodies.
BodyKind KindOf(const btCollisionObject& o) {
    if (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return BodyKind::Trigger;
    if (o.isKinematicObject()) return BodyKind::Kinematic;
    if (o.isStaticObject()) return BodyKind::Static;
    if (o.getActivationState() == ISLAND_SLEEPING) return BodyKind::Sleeping;
    return BodyKind::Dynamic;
}

// `size` is the reach to each side of `at`: 0.08 gives strokes 0.16 long.
void Cross(std::vector<DebugLine>& out, Vec3 at, float size, Color c) {
    out.push_back({at - Vec3(size, 0, 0), at + Vec3(size, 0, 0), c});
    out.push_back({at - Vec3(0, size, 0), at + Vec3(0, size, 0), c});
    out.push_back({at - Vec3(0, 0, size), at + Vec3(0, 0, size), c});
}

}  // namespace

Color BodyKindColor(BodyKind kind) {
    switch (kind) {
        case BodyKind::Static:
            return {0.55f, 0.55f, 0.6f, 1.0f};
        case BodyKind::Kinematic:
            return {0.3f, 0.6f, 1.0f, 1.0f};
        case BodyKind::Dynamic:
            return {0.3f, 1.0f, 0.4f, 1.0f};
        case BodyKind::Trigger:
            return {1.0f, 0.4f, 0.85f, 1.0f};
        case BodyKind::Sleeping:
            return {0.15f, 0.45f, 0.2f, 1.0f};
    }
    // Reached only by a value outside the enum, as each enumerator returns above.
    return {};
}

PhysicsDebugCounts CollectPhysicsDebugLines(PhysicsWorld& physics, std::vector<DebugLine>& out,
                                            float reach) {
    PhysicsDebugCounts counts;
    btDiscreteDynamicsWorld& bullet = physics.bulletWorld();
    LineCatcher catcher(out);
    bullet.setDebugDrawer(&catcher);
    const btCollisionObjectArray& objects = bullet.getCollisionObjectArray();
    counts.bodies = objects.size();
    for (int k = 0; k < objects.size(); ++k) {
        const btCollisionObject& o = *objects[k];
        const Color c = BodyKindColor(KindOf(o));
        catcher.color = c;
        bullet.debugDrawObject(o.getWorldTransform(), o.getCollisionShape(),
                               ToBt(Vec3(c.r, c.g, c.b)));
    }
    catcher.color = JOINT_COLOR;
    for (int k = 0; k < bullet.getNumConstraints(); ++k)
        bullet.debugDrawConstraint(bullet.getConstraint(k));
    // The catcher lives on this stack frame, so the world must let go of it before the function
    // returns.
    bullet.setDebugDrawer(nullptr);

    btDispatcher& dispatcher = *bullet.getDispatcher();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // Tighter than CollectTouches, which accepts gaps under 0.001: a point at 0.0005 can
            // start a touch there but gets no mark here. Exactly zero is drawn.
            if (point.getDistance() > 0) continue;  // near, not touching
            const Vec3 at = ToVec3(point.getPositionWorldOnB());
            Cross(out, at, CONTACT_SIZE, CONTACT_COLOR);
            out.push_back({at, at + ToVec3(point.m_normalWorldOnB) * NORMAL_LENGTH, CONTACT_COLOR});
            ++counts.contacts;
        }
    }

    // Springs are kept in the physics world's own list rather than added as Bullet constraints, so
    // the constraint loop above does not draw them.
    std::vector<SpringJoint*> springs;
    physics.world().FindObjectsOfType(springs);
    for (const SpringJoint* s : springs) {
        const Vec3 from = s->transform().TransformPoint(s->anchor());
        const Rigidbody* other = s->connectedBody().Get();
        // With no connected body the connected anchor is used directly as a world position.
        const Vec3 to =
            other ? other->transform().TransformPoint(s->connectedAnchor()) : s->connectedAnchor();
        out.push_back({from, to, JOINT_COLOR});
    }

    for (const PhysicsWorld::QueryTrace& q : physics.queryTraces()) {
        const Vec3 along = q.to - q.from;
        const float length = glm::length(along);
        // With a reach of 40, a miss 100 long is scaled by 0.4 and ends 40 from its start. The
        // comparison also keeps a zero-length query away from the division, given a reach that is
        // not negative. A hit ends at its own point instead.
        const Vec3 end = length > reach ? q.from + along * (reach / length) : q.to;
        const Color c = q.radius > 0.0f ? SWEEP_COLOR : RAY_COLOR;
        out.push_back({q.from, q.hit ? q.point : end, c});
        if (q.radius > 0.0f) {
            // Arms as long as the radius make the cross span the swept sphere's diameter.
            Cross(out, q.from, q.radius, c);
            Cross(out, q.hit ? q.point : end, q.radius, c);
        }
        if (q.hit) Cross(out, q.point, CONTACT_SIZE * 1.5f, HIT_COLOR);
        ++counts.queries;
    }
    // Emptied so that the next collection draws only queries recorded after this one.
    physics.queryTraces().clear();
    return counts;
}

}  // namespace engine
