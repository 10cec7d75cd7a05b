// The pair cache and dynamics world our physics layer builds on (engine/physics/BulletWorld.h)
// against Bullet's stock classes, fed the same calls: the pair array, the order in which a
// proxy's pairs lose their algorithms, and the non-static body list must come out identical,
// since the simulation (and the golden hashes) depend on those orders.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <deque>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/physics/BulletWorld.h"

namespace {

// A dispatcher that records which pairs' algorithms it is handed back, in order.
struct RecordingDispatcher : btCollisionDispatcher {
    explicit RecordingDispatcher(btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration) {}
    void freeCollisionAlgorithm(void* algorithm) override { freed.push_back(algorithm); }
    std::vector<void*> freed;
};

struct MarkerAlgorithm : btCollisionAlgorithm {
    explicit MarkerAlgorithm(const btCollisionAlgorithmConstructionInfo& info)
        : btCollisionAlgorithm(info) {}
    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*,
                          const btDispatcherInfo&, btManifoldResult*) override {}
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}
};

using Uids = std::vector<std::pair<int, int>>;

Uids PairsOf(btOverlappingPairCache& cache) {
    Uids out;
    const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        out.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid());
    return out;
}

// Proxies shared by both caches (neither changes them; ours keeps its index on the objects).
struct Proxies {
    static constexpr int COUNT = 14;
    btCollisionObject objects[COUNT];
    std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
    Proxies() {
        for (int i = 0; i < COUNT; ++i) {
            proxies.push_back(std::make_unique<btBroadphaseProxy>(
                btVector3(0, 0, 0), btVector3(1, 1, 1), &objects[i], -1, -1));
            proxies.back()->m_uniqueId = i + 1;
        }
    }
    btBroadphaseProxy* operator[](int i) { return proxies[static_cast<std::size_t>(i)].get(); }
};

struct PairCaches : ::testing::Test {
    btDefaultCollisionConfiguration configuration;
    RecordingDispatcher stockDispatcher{&configuration}, ourDispatcher{&configuration};
    btHashedOverlappingPairCache stock;
    engine::ProxyPairCache ours;
    Proxies p;
    // Raw places for the markers: Bullet destroys a cleaned pair's algorithm itself before
    // handing it to the dispatcher, so the container must not destroy them a second time.
    struct AlgorithmSlot {
        alignas(MarkerAlgorithm) unsigned char bytes[sizeof(MarkerAlgorithm)];
    };
    std::deque<AlgorithmSlot> algorithms;
    std::vector<std::pair<int, int>> algorithmPair;  // by position in `algorithms`

    void Add(int a, int b) {
        btBroadphasePair* s = stock.addOverlappingPair(p[a], p[b]);
        btBroadphasePair* o = ours.addOverlappingPair(p[a], p[b]);
        ASSERT_TRUE(s && o);
        // Both caches' pairs get a marker, so the order they are cleaned in can be compared.
        for (btBroadphasePair* pair : {s, o}) {
            btCollisionAlgorithmConstructionInfo info(pair == s ? &stockDispatcher : &ourDispatcher,
                                                      0);
            AlgorithmSlot& slot = algorithms.emplace_back();
            algorithmPair.emplace_back(pair->m_pProxy0->getUid(), pair->m_pProxy1->getUid());
            pair->m_algorithm = new (slot.bytes) MarkerAlgorithm(info);
        }
    }
    std::pair<int, int> PairOf(void* algorithm) const {
        for (std::size_t i = 0; i < algorithms.size(); ++i)
            if (static_cast<const void*>(algorithms[i].bytes) == algorithm) return algorithmPair[i];
        return {0, 0};
    }
    // Same pairs in the same places, and the same algorithms handed back in the same order.
    void ExpectSame() {
        EXPECT_EQ(PairsOf(stock), PairsOf(ours));
        ASSERT_EQ(stockDispatcher.freed.size(), ourDispatcher.freed.size());
        for (std::size_t i = 0; i < stockDispatcher.freed.size(); ++i)
            EXPECT_EQ(PairOf(stockDispatcher.freed[i]), PairOf(ourDispatcher.freed[i])) << i;
        // Each proxy's list holds exactly its pairs.
        for (int i = 0; i < Proxies::COUNT; ++i) {
            int count = 0;
            for (const auto& [a, b] : PairsOf(stock)) count += (a == i + 1) + (b == i + 1);
            EXPECT_EQ(ours.PairCountOf(p[i]), count) << "proxy " << i;
        }
    }
};

TEST_F(PairCaches, CleanAndRemoveOneProxysPairsInBulletsOrder) {
    // Proxy 0 is a ground under everything; the rest touch their neighbours and a few more,
    // added in a scrambled order so a proxy's pairs sit all over the array.
    for (int i = 1; i < Proxies::COUNT; ++i) {
        Add(0, (i * 5) % (Proxies::COUNT - 1) + 1);
        if (i + 1 < Proxies::COUNT) Add(i + 1, i);
        if (i + 3 < Proxies::COUNT && i % 2) Add(i, i + 3);
    }
    ExpectSame();

    for (int victim : {5, 0, 9}) {
        stock.cleanProxyFromPairs(p[victim], &stockDispatcher);
        ours.cleanProxyFromPairs(p[victim], &ourDispatcher);
        ExpectSame();
        stock.removeOverlappingPairsContainingProxy(p[victim], &stockDispatcher);
        ours.removeOverlappingPairsContainingProxy(p[victim], &ourDispatcher);
        ExpectSame();
    }
    // The proxies that went come back (as a body re-added would), and single pairs go.
    Add(5, 6);
    Add(0, 13);
    Add(4, 5);
    Add(9, 0);
    stock.removeOverlappingPair(p[6], p[7], &stockDispatcher);
    ours.removeOverlappingPair(p[7], p[6], &ourDispatcher);
    stock.removeOverlappingPair(p[2], p[12], &stockDispatcher);  // never a pair
    ours.removeOverlappingPair(p[2], p[12], &ourDispatcher);
    ExpectSame();
    for (int victim : {5, 13, 1}) {
        stock.removeOverlappingPairsContainingProxy(p[victim], &stockDispatcher);
        ours.removeOverlappingPairsContainingProxy(p[victim], &ourDispatcher);
        ExpectSame();
    }
}

TEST_F(PairCaches, AProxyWithoutPairsCostsNothingAndKeepsNoList) {
    Add(1, 2);
    ours.cleanProxyFromPairs(p[3], &ourDispatcher);
    ours.removeOverlappingPairsContainingProxy(p[3], &ourDispatcher);
    EXPECT_EQ(ours.getNumOverlappingPairs(), 1);
    EXPECT_EQ(p.objects[3].getUserIndex3(), -1);
    ours.removeOverlappingPairsContainingProxy(p[1], &ourDispatcher);
    EXPECT_EQ(p.objects[1].getUserIndex3(), -1);  // its list is given back
    EXPECT_EQ(ours.PairCountOf(p[2]), 0);
}

// Two worlds given the same additions and removals keep the same non-static body list.
TEST(DynamicsWorldBodies, RemovalsKeepBulletsListOrder) {
    struct Side {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{&configuration};
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        std::unique_ptr<btDiscreteDynamicsWorld> world;
        btSphereShape shape{0.5f};
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        explicit Side(bool ours) {
            world = ours ? std::make_unique<engine::DynamicsWorld>(&dispatcher, &broadphase,
                                                                   &solver, &configuration)
                         : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase,
                                                                     &solver, &configuration);
            for (int i = 0; i < 8; ++i) {
                // Every third body has mass 0, as our kinematic bodies do: it stays off the list.
                const btScalar mass = i % 3 == 2 ? 0 : 1;
                btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape);
                bodies.push_back(std::make_unique<btRigidBody>(info));
                bodies.back()->setWorldTransform(
                    btTransform(btQuaternion::getIdentity(), btVector3(btScalar(i) * 3, 0, 0)));
                world->addRigidBody(bodies.back().get(), 1, -1);
            }
        }
        ~Side() {
            for (auto& b : bodies)
                if (b->getBroadphaseHandle()) world->removeRigidBody(b.get());
        }
        void Remove(int i) { world->removeRigidBody(bodies[static_cast<std::size_t>(i)].get()); }
        void Readd(int i, btScalar mass) {
            btRigidBody& b = *bodies[static_cast<std::size_t>(i)];
            b.setMassProps(mass, btVector3(0.1f, 0.1f, 0.1f));
            world->addRigidBody(&b, 1, -1);
        }
        std::vector<int> List() const {
            std::vector<int> out;
            const auto& list = world->getNonStaticRigidBodies();
            for (int k = 0; k < list.size(); ++k)
                for (std::size_t i = 0; i < bodies.size(); ++i)
                    if (bodies[i].get() == list[k]) out.push_back(static_cast<int>(i));
            return out;
        }
    };
    Side stock(false), ours(true);
    auto both = [&](auto&& f) {
        f(stock);
        f(ours);
        EXPECT_EQ(stock.List(), ours.List());
    };
    both([](Side& s) { s.Remove(3); });
    both([](Side& s) { s.Remove(2); });    // mass 0: never on the list
    both([](Side& s) { s.Readd(2, 1); });  // the play tap: back as dynamic
    both([](Side& s) { s.Remove(0); });
    both([](Side& s) { s.Readd(3, 0); });  // switched to kinematic
    both([](Side& s) { s.Remove(7); });
    both([](Side& s) { s.Remove(2); });
    EXPECT_EQ(ours.List(), (std::vector<int>{4, 1, 6}));
}

}  // namespace
