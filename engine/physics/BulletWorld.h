#pragma once
// The two Bullet classes our world is built of, each with one change: structure changes (a
// body switched between kinematic and dynamic, a collider leaving) cost what the object itself
// touches, not a walk over everything in the world. Private to the PhysicsWorld sources.
//
// Both keep Bullet's own order of events exactly, so the simulation runs bit for bit as it
// would on Bullet's stock classes: only the search for the one object's entries changes.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

// Bullet's hashed pair cache, plus, for each broadphase proxy, the places of its pairs in the
// pair array. Bullet's own cleanProxyFromPairs and removeOverlappingPairsContainingProxy walk
// every pair in the world to find one proxy's; each removal of a body from the world calls both,
// so a scene of n bodies paid n * pairs to switch or tear down its bodies. Here the proxy's own
// list is walked instead, in the order Bullet's walk would meet its pairs (lowest place first:
// removing a pair moves the last pair into its place, which the walk then looks at again).
//
// A proxy's list is found through its collision object's third user index, which our layer
// leaves to this cache (every proxy in our world belongs to a btCollisionObject).
class ProxyPairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;

    // How many pairs the proxy is in (tests check the lists against the pair array with it).
    int PairCountOf(const btBroadphaseProxy* proxy) const;

private:
    struct Ends {
        int in0, in1;  // where the pair sits in the lists of its first and second proxy
    };
    static int SlotOf(const btBroadphaseProxy* proxy);
    int TakeSlot(btBroadphaseProxy* proxy);
    void Link(int place);
    void Unlink(int place);
    // The proxy's pair places, lowest first, in scratch_.
    void SortedPlaces(int slot);

    std::vector<Ends> ends_;               // by place in the pair array, alongside it
    std::vector<std::vector<int>> lists_;  // by proxy slot: the places of its pairs
    std::vector<int> freeSlots_;
    std::vector<int> scratch_;
};

// Bullet's dynamics world, finding a body in its list of non-static bodies by a remembered
// place (the body's second user index) instead of a linear search, when the body leaves.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

private:
    void NoteAdded(btRigidBody* body, int before);
};

}  // namespace engine
