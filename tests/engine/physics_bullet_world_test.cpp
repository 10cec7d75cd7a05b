// The pair cache and dynamics world our physics layer builds on (engine/physics/BulletWorld.h)
// against Bullet's stock classes, fed the same calls: the pair array, the order in which a
// proxy's pairs lose their algorithms, and the non-static body list must come out identical,
// since the simulation (and the golden hashes) depend on those orders. What has no stock
// counterpart (a switch in place, a world emptied at once) is checked for what it must leave.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <deque>
#include <map>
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

    // A switch in place lists the body as taking it out and adding it back does, and keeps
    // its proxy. In the world now: 1, 4 and 6 dynamic, 3 and 5 with mass 0.
    auto inPlace = [&](int i, btScalar mass) {
        btRigidBody& b = *ours.bodies[static_cast<std::size_t>(i)];
        const btBroadphaseProxy* proxy = b.getBroadphaseHandle();
        b.setMassProps(mass, btVector3(0.1f, 0.1f, 0.1f));
        static_cast<engine::DynamicsWorld&>(*ours.world).MassChanged(&b);
        EXPECT_EQ(b.getBroadphaseHandle(), proxy);
    };
    auto switchBoth = [&](int i, btScalar mass) {
        stock.Remove(i);
        stock.Readd(i, mass);
        inPlace(i, mass);
        EXPECT_EQ(stock.List(), ours.List());
    };
    switchBoth(4, 0);  // to kinematic
    switchBoth(5, 1);  // to dynamic
    switchBoth(3, 1);
    switchBoth(1, 0);
    EXPECT_EQ(ours.List(), (std::vector<int>{6, 3, 5}));
    // A mass that stays on its side of 0 keeps every place (a body taken out and added back
    // would go to the end).
    inPlace(3, 2);
    inPlace(4, 0);
    EXPECT_EQ(ours.List(), (std::vector<int>{6, 3, 5}));
    const auto& list = ours.world->getNonStaticRigidBodies();
    for (int k = 0; k < list.size(); ++k) EXPECT_EQ(list[k]->getUserIndex2(), k);
}

// A world on our dispatcher, pair cache and broadphase, with a static ground box under a row of
// touching spheres, stepped once so every pair is found. Bullet's pools for manifolds and
// algorithms hold `pooled` of each; the rest come from the heap.
struct Row {
    static constexpr int SPHERES = 10;
    static constexpr int LONER = 7;
    static btDefaultCollisionConstructionInfo Pools(int pooled) {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = pooled;
        info.m_defaultMaxCollisionAlgorithmPoolSize = pooled;
        return info;
    }
    explicit Row(int pooled = 4096) : configuration(Pools(pooled)) { Fill(); }
    btDefaultCollisionConfiguration configuration;
    engine::Dispatcher dispatcher{&configuration};
    engine::ProxyPairCache pairs;
    engine::Broadphase broadphase{&pairs};
    btSequentialImpulseConstraintSolver solver;
    engine::DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btSphereShape sphereShape{0.5f};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> spheres;

    void Fill() {
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&ground, 1, -1);
        for (int i = 0; i < SPHERES; ++i) {
            // Every third one kinematic (mass 0), as our layer makes them.
            const btScalar mass = i % 3 == 0 ? 0 : 1;
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &sphereShape);
            spheres.push_back(std::make_unique<btRigidBody>(info));
            spheres.back()->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(btScalar(i) * 0.99f, 0.5f, 0)));
            // Sphere 7 keeps to itself: its mask leaves out the spheres' group.
            world.addRigidBody(spheres.back().get(), 2, i == LONER ? ~2 : -1);
        }
        world.stepSimulation(0.02f, 0, 0.02f);
    }
    ~Row() {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
    btCollisionObject* Object(int i) { return i < 0 ? &ground : spheres[std::size_t(i)].get(); }
};

TEST(DynamicsWorldBodies, ObjectsLeavingTogetherLeaveTheRestAsAFreshWorldWouldHaveThem) {
    struct Case {
        std::vector<int> leaving;  // sphere numbers, -1 the ground
        std::vector<int> staying;  // what the world holds after, in its order
        int pooled = 4096;         // manifolds and algorithms Bullet's pools hold
    };
    const Case cases[] = {
        // Few: each leaves on its own (the last object moves into a freed place).
        {{4}, {-1, 0, 1, 2, 3, 9, 5, 6, 7, 8}},
        // Most, or all: the world is emptied and the rest filed back in their order.
        {{-1, 0, 1, 2, 4, 5, 9}, {3, 6, 7, 8}},
        {{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        // Pools too small for the scene: what came from the heap is handed back to free.
        {{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 3},
        {{-1, 0, 1, 2, 4, 5, 9}, {3, 6, 7, 8}, 3},
    };
    std::map<std::pair<std::size_t, int>, std::size_t> blocksHandedBack;  // by leaving, pooled
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.leaving) + " pooled " + std::to_string(c.pooled));
        Row row(c.pooled);
        // A manifold of no pair (as a contact query makes) is kept through an emptying.
        btPersistentManifold* loose = row.dispatcher.getNewManifold(row.Object(3), row.Object(6));
        std::vector<btCollisionObject*> leaving;
        for (int i : c.leaving) leaving.push_back(row.Object(i));
        std::vector<void*> heapBlocks;
        const bool emptied =
            row.world.RemoveMost(leaving, row.dispatcher, row.broadphase, row.pairs, heapBlocks);
        EXPECT_EQ(emptied, c.leaving.size() > 1);
        if (emptied) {
            ASSERT_EQ(row.dispatcher.getNumManifolds(), 1);
            EXPECT_EQ(row.dispatcher.getManifoldByIndexInternal(0), loose);
            EXPECT_EQ(loose->m_index1a, 0);
            // The 11 proxies and the broadphase trees' nodes always come from the heap; with
            // small pools, manifolds and algorithms too.
            EXPECT_GT(heapBlocks.size(), 11u);
            blocksHandedBack[{c.leaving.size(), c.pooled}] = heapBlocks.size();
        } else {
            EXPECT_TRUE(heapBlocks.empty());
        }
        for (void* block : heapBlocks) btAlignedFree(block);
        row.dispatcher.releaseManifold(loose);

        std::vector<int> staying;
        for (int k = 0; k < row.world.getNumCollisionObjects(); ++k) {
            const btCollisionObject* o = row.world.getCollisionObjectArray()[k];
            EXPECT_EQ(o->getWorldArrayIndex(), k);
            ASSERT_NE(o->getBroadphaseHandle(), nullptr);
            for (int i = -1; i < Row::SPHERES; ++i)
                if (row.Object(i) == o) staying.push_back(i);
        }
        EXPECT_EQ(staying, c.staying);
        for (btCollisionObject* o : leaving) {
            EXPECT_EQ(o->getBroadphaseHandle(), nullptr);
            EXPECT_EQ(o->getWorldArrayIndex(), -1);
        }
        // The bodies Bullet integrates are the staying dynamic ones, each knowing its place.
        const auto& bodies = row.world.getNonStaticRigidBodies();
        int dynamicStaying = 0;
        for (int i : c.staying) dynamicStaying += i >= 0 && i % 3 != 0;
        EXPECT_EQ(bodies.size(), dynamicStaying);
        for (int k = 0; k < bodies.size(); ++k) EXPECT_EQ(bodies[k]->getUserIndex2(), k);

        // Stepped again, the staying objects pair as before, filters included, and every
        // proxy's list holds exactly its pairs.
        row.world.stepSimulation(0.02f, 0, 0.02f);
        const btBroadphasePairArray& pairs = row.pairs.getOverlappingPairArray();
        for (int k = 0; k < row.world.getNumCollisionObjects(); ++k) {
            const btBroadphaseProxy* proxy =
                row.world.getCollisionObjectArray()[k]->getBroadphaseHandle();
            int count = 0;
            for (int p = 0; p < pairs.size(); ++p)
                count += (pairs[p].m_pProxy0 == proxy) + (pairs[p].m_pProxy1 == proxy);
            EXPECT_EQ(row.pairs.PairCountOf(proxy), count);
        }
        int expectedPairs = 0;
        for (std::size_t a = 0; a < c.staying.size(); ++a) {
            for (std::size_t b = a + 1; b < c.staying.size(); ++b) {
                const int i = std::min(c.staying[a], c.staying[b]);
                const int j = std::max(c.staying[a], c.staying[b]);
                // The ground meets every sphere; two spheres meet when they are neighbours and
                // neither is the loner.
                if (i < 0)
                    expectedPairs += 1;
                else
                    expectedPairs += j == i + 1 && i != Row::LONER && j != Row::LONER;
            }
        }
        EXPECT_EQ(pairs.size(), expectedPairs);
    }
    for (const std::size_t leaving : {std::size_t{7}, std::size_t{11}})
        EXPECT_GT((blocksHandedBack[{leaving, 3}]), (blocksHandedBack[{leaving, 4096}])) << leaving;
}

}  // namespace
