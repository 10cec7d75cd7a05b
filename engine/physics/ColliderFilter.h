#pragma once
// Our collider behind what Bullet reports, and the filter every query applies to it. Private
// to the PhysicsWorld sources: the contacts and every query callback find their colliders
// here, and the ray and sweep callbacks (and OverlapSphere) filter them here.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

// The collider behind a collision object, or behind one child of its compound shape. Every
// collider owns its shape and the shape points back at it.
inline Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    return static_cast<Collider*>(shape->getUserPointer());
}

// The collider a ray or sweep result names: the shape info, when there is one, carries the
// compound child's index.
inline Collider* ColliderOf(const btCollisionObject* object,
                            const btCollisionWorld::LocalShapeInfo* shapeInfo) {
    return ColliderOf(object, shapeInfo ? shapeInfo->m_triangleIndex : -1);
}

// The collider a contact test reports: inside a compound the wrapper carries the child's own
// shape; else the child index tells.
inline Collider* ColliderOf(const btCollisionObjectWrapper* wrapper, int childIndex) {
    auto* c = static_cast<Collider*>(wrapper->getCollisionShape()->getUserPointer());
    if (!c) c = ColliderOf(wrapper->getCollisionObject(), childIndex);
    return c;
}

// A query's layer mask and trigger rule. Hidden and disabled colliders are out of the
// simulation, so they never get this far.
struct ColliderFilter {
    LayerMask layerMask;
    bool hitTriggers;

    bool Accepts(const Collider* c) const {
        return c != nullptr && (LayerBit(c->gameObject().layer()) & layerMask) != 0 &&
               (hitTriggers || !c->isTrigger());
    }
    // The collider a ray or sweep result names, or nullptr when there is none or the query
    // does not take it.
    Collider* Hit(const btCollisionObject* object,
                  const btCollisionWorld::LocalShapeInfo* shapeInfo) const {
        Collider* c = ColliderOf(object, shapeInfo);
        return Accepts(c) ? c : nullptr;
    }
};

// A result's normal in world space.
inline btVector3 WorldNormal(const btCollisionObject* object, const btVector3& normal,
                             bool normalInWorldSpace) {
    return normalInWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
}

// The base of every query callback. Layers and triggers are filtered per collider (one body's
// parts can sit on objects of different layers), so the broadphase filter lets everything
// through.
template <class Callback>
struct UnfilteredCallback : Callback {
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
};

}  // namespace engine
