// The pair cache with per-proxy pair lists, the broadphase that can be emptied at once, and the
// dynamics world with remembered places in its body list (BulletWorld.h).
#include "engine/physics/BulletWorld.h"

#include <LinearMath/btPoolAllocator.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace engine {

// --- ProxyPairCache --------------------------------------------------------------------------

namespace {
btCollisionObject& ObjectOf(const btBroadphaseProxy* proxy) {
    return *static_cast<btCollisionObject*>(proxy->m_clientObject);
}
}  // namespace

int ProxyPairCache::SlotOf(const btBroadphaseProxy* proxy) {
    return ObjectOf(proxy).getUserIndex3();
}

int ProxyPairCache::TakeSlot(btBroadphaseProxy* proxy) {
    int slot = SlotOf(proxy);
    if (slot >= 0) return slot;
    if (freeSlots_.empty()) {
        slot = static_cast<int>(lists_.size());
        lists_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    ObjectOf(proxy).setUserIndex3(slot);
    return slot;
}

int ProxyPairCache::PairCountOf(const btBroadphaseProxy* proxy) const {
    const int slot = SlotOf(proxy);
    return slot < 0 ? 0 : static_cast<int>(lists_[static_cast<std::size_t>(slot)].size());
}

void ProxyPairCache::Link(int place) {
    const btBroadphasePair& pair = getOverlappingPairArray()[place];
    // Both slots first: taking one may grow lists_.
    const int slot0 = TakeSlot(pair.m_pProxy0);
    const int slot1 = TakeSlot(pair.m_pProxy1);
    auto& list0 = lists_[static_cast<std::size_t>(slot0)];
    auto& list1 = lists_[static_cast<std::size_t>(slot1)];
    ends_.push_back({static_cast<int>(list0.size()), static_cast<int>(list1.size())});
    list0.push_back(place);
    list1.push_back(place);
}

void ProxyPairCache::Unlink(int place) {
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    const btBroadphasePair& pair = pairs[place];
    for (int end = 0; end < 2; ++end) {
        btBroadphaseProxy* proxy = end == 0 ? pair.m_pProxy0 : pair.m_pProxy1;
        auto& list = lists_[static_cast<std::size_t>(SlotOf(proxy))];
        const int at = end == 0 ? ends_[static_cast<std::size_t>(place)].in0
                                : ends_[static_cast<std::size_t>(place)].in1;
        const int moved = list.back();
        list[static_cast<std::size_t>(at)] = moved;
        list.pop_back();
        if (at < static_cast<int>(list.size())) {
            Ends& e = ends_[static_cast<std::size_t>(moved)];
            (pairs[moved].m_pProxy0 == proxy ? e.in0 : e.in1) = at;
        }
    }
}

btBroadphasePair* ProxyPairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                     btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (pair && getNumOverlappingPairs() > before) Link(before);
    return pair;
}

void* ProxyPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                            btDispatcher* dispatcher) {
    if (proxy0->m_uniqueId > proxy1->m_uniqueId) std::swap(proxy0, proxy1);
    btBroadphasePair* pair = findPair(proxy0, proxy1);
    if (!pair)
        return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    const int place = static_cast<int>(pair - getOverlappingPairArrayPtr());
    const int last = getNumOverlappingPairs() - 1;
    Unlink(place);
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    // Bullet moved its last pair into the freed place; its entries follow it there.
    if (place != last) {
        Ends& e = ends_[static_cast<std::size_t>(place)];
        e = ends_[static_cast<std::size_t>(last)];
        const btBroadphasePair& moved = getOverlappingPairArray()[place];
        lists_[static_cast<std::size_t>(SlotOf(moved.m_pProxy0))][static_cast<std::size_t>(e.in0)] =
            place;
        lists_[static_cast<std::size_t>(SlotOf(moved.m_pProxy1))][static_cast<std::size_t>(e.in1)] =
            place;
    }
    ends_.pop_back();
    return info;
}

void ProxyPairCache::SortedPlaces(int slot) {
    const auto& list = lists_[static_cast<std::size_t>(slot)];
    scratch_.assign(list.begin(), list.end());
    std::sort(scratch_.begin(), scratch_.end());
}

void ProxyPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    const int slot = SlotOf(proxy);
    if (slot < 0) return;
    // Cleaning a pair frees its algorithm and leaves the pair array as it is.
    SortedPlaces(slot);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (const int place : scratch_) cleanOverlappingPair(pairs[place], dispatcher);
}

void ProxyPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                           btDispatcher* dispatcher) {
    const int slot = SlotOf(proxy);
    if (slot < 0) return;
    SortedPlaces(slot);
    // Lowest place first, as Bullet's walk goes. Removing the pair at `place` moves the last pair
    // into it; when that pair is this proxy's too (the highest of its places), it is next.
    std::size_t first = 0, end = scratch_.size();
    while (first < end) {
        const int place = scratch_[first++];
        const int last = getNumOverlappingPairs() - 1;
        const bool lastIsOurs = place != last && end > first && scratch_[end - 1] == last;
        const btBroadphasePair& pair = getOverlappingPairArray()[place];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (lastIsOurs) {
            --end;
            scratch_[--first] = place;
        }
    }
    freeSlots_.push_back(slot);
    ObjectOf(proxy).setUserIndex3(-1);
}

void ProxyPairCache::DropAll(btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) cleanOverlappingPair(pairs[i], dispatcher);
    pairs.resize(0);
    // Empty chains, as Bullet leaves them once every pair was removed; m_next is written anew
    // as pairs are added.
    for (int i = 0; i < m_hashTable.size(); ++i) m_hashTable[i] = BT_NULL_PAIR;
    ends_.clear();
    lists_.clear();
    freeSlots_.clear();
}

// --- Broadphase ------------------------------------------------------------------------------

void Broadphase::DropAll(btDispatcher* dispatcher, std::vector<void*>& blocks) {
    // Every proxy is on one of the stage lists.
    for (btDbvtProxy*& root : m_stageRoots) {
        for (btDbvtProxy* proxy = root; proxy;) {
            btDbvtProxy* next = proxy->links[1];
            proxy->~btDbvtProxy();
            blocks.push_back(proxy);
            proxy = next;
        }
        root = nullptr;
    }
    // The trees' nodes go with the proxies, to be freed by the caller; Bullet's own reset then
    // finds the trees empty and clears its counters.
    for (btDbvt& tree : m_sets) {
        std::vector<btDbvtNode*> walk;
        if (tree.m_root) walk.push_back(tree.m_root);
        while (!walk.empty()) {
            btDbvtNode* node = walk.back();
            walk.pop_back();
            if (node->isinternal()) {
                walk.push_back(node->childs[0]);
                walk.push_back(node->childs[1]);
            }
            blocks.push_back(node);
        }
        tree.m_root = nullptr;
        tree.m_leaves = 0;
    }
    resetPool(dispatcher);
}

// --- Dispatcher ------------------------------------------------------------------------------

void Dispatcher::releaseManifold(btPersistentManifold* manifold) {
    if (!dropping_) {
        btCollisionDispatcher::releaseManifold(manifold);
        return;
    }
    // Bullet clears the points first for the contact callbacks; with none set that only reads.
    if (gContactDestroyedCallback || gContactEndedCallback) clearManifold(manifold);
    // Only noted: its place in the list lies in another part of it than the pool writes to.
    released_.push_back(manifold);
    manifold->~btPersistentManifold();
    if (m_persistentManifoldPoolAllocator->validPtr(manifold))
        m_persistentManifoldPoolAllocator->freeMemory(manifold);
    else
        dropping_->push_back(manifold);
}

void Dispatcher::freeCollisionAlgorithm(void* block) {
    if (!dropping_) {
        btCollisionDispatcher::freeCollisionAlgorithm(block);
        return;
    }
    if (m_collisionAlgorithmPoolAllocator->validPtr(block))
        m_collisionAlgorithmPoolAllocator->freeMemory(block);
    else
        dropping_->push_back(block);
}

void Dispatcher::BeginDropping(std::vector<void*>& heapBlocks) {
    dropping_ = &heapBlocks;
    released_.clear();
    released_.reserve(static_cast<std::size_t>(m_manifoldsPtr.size()));
}

void Dispatcher::EndDropping() {
    dropping_ = nullptr;
    // Every pair's manifold went with its pair; one made outside a pair stays, in its order.
    if (released_.size() < static_cast<std::size_t>(m_manifoldsPtr.size())) {
        std::sort(released_.begin(), released_.end());
        int kept = 0;
        for (int i = 0; i < m_manifoldsPtr.size(); ++i) {
            btPersistentManifold* m = m_manifoldsPtr[i];
            if (std::binary_search(released_.begin(), released_.end(), m)) continue;
            m_manifoldsPtr[kept] = m;
            m->m_index1a = kept;
            ++kept;
        }
        m_manifoldsPtr.resize(kept);
    } else {
        m_manifoldsPtr.resize(0);
    }
    released_.clear();
}

// --- DynamicsWorld ---------------------------------------------------------------------------

void DynamicsWorld::NoteAdded(btRigidBody* body, int before) {
    // Bullet appends a non-static body to its list; a static one stays out of it.
    if (m_nonStaticRigidBodies.size() > before) body->setUserIndex2(before);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    NoteAdded(body, before);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NoteAdded(body, before);
}

void DynamicsWorld::Unlist(btRigidBody* body) {
    // What Bullet's removal does (the body swapped with the last one and dropped), with the
    // body's place known instead of searched for.
    // A body with no place was static when it joined (a kinematic one has mass 0), so it never
    // entered the list.
    auto& list = m_nonStaticRigidBodies;
    int at = body->getUserIndex2();
    if (at >= 0 && (at >= list.size() || list[at] != body)) at = list.findLinearSearch(body);
    if (at >= 0 && at < list.size()) {
        list.removeAtIndex(at);
        if (at < list.size()) list[at]->setUserIndex2(at);
    }
    body->setUserIndex2(-1);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    Unlist(body);
    btCollisionWorld::removeCollisionObject(body);
}

void DynamicsWorld::MassChanged(btRigidBody* body) {
    const bool listed = body->getUserIndex2() >= 0;
    if (body->isStaticObject()) {
        if (listed) Unlist(body);
    } else if (!listed) {
        body->setUserIndex2(m_nonStaticRigidBodies.size());
        m_nonStaticRigidBodies.push_back(body);
    }
}

bool DynamicsWorld::RemoveMost(const std::vector<btCollisionObject*>& leaving,
                               Dispatcher& dispatcher, Broadphase& broadphase,
                               ProxyPairCache& pairs, std::vector<void*>& heapBlocks) {
    if (leaving.size() * 2 < static_cast<std::size_t>(m_collisionObjects.size())) {
        for (btCollisionObject* object : leaving) {
            if (btRigidBody* body = btRigidBody::upcast(object))
                removeRigidBody(body);
            else
                removeCollisionObject(object);
        }
        return false;
    }
    // The leaving objects are marked by having no place in the object list; the others are
    // noted with their filters, to be filed back.
    for (btCollisionObject* object : leaving) object->setWorldArrayIndex(-1);
    struct Staying {
        btCollisionObject* object;
        int group, mask;
    };
    std::vector<Staying> staying;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (object->getWorldArrayIndex() >= 0)
            staying.push_back(
                {object, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask});
        object->setBroadphaseHandle(nullptr);
        object->setWorldArrayIndex(-1);
        object->setUserIndex2(-1);
        object->setUserIndex3(-1);
    }
    // Room for what the emptied world hands back, grown at most once: a block or two per pair
    // (a manifold and an algorithm past the pools) and per object (a proxy, and tree nodes).
    heapBlocks.reserve(heapBlocks.size() +
                       2 * static_cast<std::size_t>(pairs.getNumOverlappingPairs()) +
                       3 * static_cast<std::size_t>(m_collisionObjects.size()));
    dispatcher.BeginDropping(heapBlocks);
    pairs.DropAll(&dispatcher);
    dispatcher.EndDropping();
    broadphase.DropAll(&dispatcher, heapBlocks);
    m_collisionObjects.resize(0);
    m_nonStaticRigidBodies.resize(0);
    for (const Staying& s : staying) {
        if (btRigidBody* body = btRigidBody::upcast(s.object)) {
            addRigidBody(body, s.group, s.mask);
            // Its pairs are found anew in the next step, and a sleeping body's would not be
            // tested: awake, it finds what it rests on again instead of losing the touch.
            if (body->getActivationState() == ISLAND_SLEEPING) body->activate(true);
        } else {
            addCollisionObject(s.object, s.group, s.mask);
        }
    }
    return true;
}

}  // namespace engine
