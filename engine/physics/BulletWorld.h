#pragma once
// The Bullet classes our world is built of, each changed so that structure changes (a body
// switched between kinematic and dynamic, a collider leaving, a scene torn down) cost what the
// objects themselves touch, not a walk over everything in the world. Private to the
// PhysicsWorld sources.
//
// Removing one object keeps Bullet's own order of events exactly: only the search for the
// object's entries changes. A switch made in place and a world emptied at once have no stock
// counterpart (see docs/physics.md, "Structure changes").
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

    // Every pair gone in one pass over the array (their algorithms freed in array order). The
    // caller gives every object its list index back (DynamicsWorld::RemoveMost does).
    void DropAll(btDispatcher* dispatcher);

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

// Bullet's tree broadphase, which can also be emptied at once: every proxy freed and both trees
// cleared in one pass, instead of a leaf taken out of its tree (and the tree refitted) per proxy.
class Broadphase final : public btDbvtBroadphase {
public:
    using btDbvtBroadphase::btDbvtBroadphase;

    // Drops every proxy (the caller clears the handles its objects hold) and leaves the
    // broadphase as a new one, unique ids starting again from 1. The blocks of the proxies and
    // of the trees' nodes are left in `blocks`, for the caller to free with btAlignedFree.
    void DropAll(btDispatcher* dispatcher, std::vector<void*>& blocks);
};

// Bullet's collision dispatcher, which can also let every pair go at once (a world emptied by a
// scene teardown). While it drops, a released manifold leaves the manifold list together with
// all the others at the end, instead of each moving the last one into its place (a second
// scattered read and write per pair), and the manifold and algorithm blocks that came from the
// heap, past Bullet's pools, are collected for a background free instead of freed here.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    void releaseManifold(btPersistentManifold* manifold) override;
    void freeCollisionAlgorithm(void* block) override;

    // Between the two, heap blocks go to `heapBlocks` (to free with btAlignedFree).
    void BeginDropping(std::vector<void*>& heapBlocks);
    void EndDropping();

private:
    std::vector<void*>* dropping_ = nullptr;
    std::vector<btPersistentManifold*> released_;  // while dropping (already destroyed)
};

// Bullet's dynamics world, finding a body in its list of non-static bodies by a remembered
// place (the body's second user index) instead of a linear search, when the body leaves or
// its mass switches between 0 (kinematic) and more while it stays in the world.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    // After a body in the world was given mass or had it taken away (setMassProps sets or
    // clears CF_STATIC_OBJECT): puts it on the list of bodies Bullet integrates, or takes it
    // off, as adding it afresh would. Everything else of it (proxy, pairs, places) stays.
    void MassChanged(btRigidBody* body);

    // Takes the objects out of the world. When they are at least half of it (a scene torn
    // down), the world is emptied in one pass (pairs, proxies, lists) and the objects that stay
    // are filed back in their order with their filters, as on a fresh world; the heap blocks
    // of the pairs and proxies that went are then left in `heapBlocks`, destroyed, for the
    // caller to free, and true is returned. Otherwise each object leaves on its own. The world
    // must be built on `dispatcher`, `broadphase` and `pairs`.
    bool RemoveMost(const std::vector<btCollisionObject*>& leaving, Dispatcher& dispatcher,
                    Broadphase& broadphase, ProxyPairCache& pairs, std::vector<void*>& heapBlocks);

private:
    void NoteAdded(btRigidBody* body, int before);
    void Unlist(btRigidBody* body);
};

}  // namespace engine
