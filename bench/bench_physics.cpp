// One physics step through our layer against the same step of an identical world built
// directly on Bullet: 200 dynamic boxes dropped, tilted, onto a ground box, where they tip
// over and settle. They fall apart from one another: a pile would make the two worlds part
// ways chaotically (Bullet's broadphase tree orders pairs by node address), and then they
// would settle at different times and compare luck rather than cost.
//   Settling: every step of the first 300 (contacts forming, bodies tipping, falling asleep).
//   Settled:  one step once everything sleeps (what our bookkeeping costs on its own).
// per_step is the time of one step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

constexpr int BOXES = 200;
constexpr int SETTLE_STEPS = 300;

struct Placement {
    engine::Vec3 position;
    engine::Quat rotation;
};

Placement Place(int i) {
    const engine::Vec3 p{static_cast<float>(i % 20) * 2.0f - 19.0f,
                         1.0f + static_cast<float>(i % 3) * 0.5f,
                         static_cast<float>(i / 20) * 2.0f - 9.0f};
    const engine::Vec3 tilt{15.0f + static_cast<float>(i % 5) * 5.0f, static_cast<float>(i) * 7.0f,
                            10.0f};
    // Normalised as the transform stores it, so both worlds start from the same numbers.
    return {p, glm::normalize(engine::FromEuler(tilt))};
}

// --- ours ----------------------------------------------------------------------------------

struct OurScene {
    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    std::vector<engine::Rigidbody*> bodies;

    OurScene() {
        engine::GameObject& ground = world.CreateObject("ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>(engine::Vec3{100, 1, 100});
        for (int i = 0; i < BOXES; ++i) {
            engine::GameObject& box = world.CreateObject("box");
            const Placement at = Place(i);
            box.transform().SetPosition(at.position);
            box.transform().SetRotation(at.rotation);
            auto& rb = box.AddComponent<engine::Rigidbody>();
            rb.SetAngularDrag(0.0f);  // Bullet's default damping, as in the raw world
            bodies.push_back(&rb);
            box.AddComponent<engine::BoxCollider>();
        }
    }
    void Step() { physics.Step(); }
    bool Asleep() const {
        for (auto* rb : bodies)
            if (!rb->isSleeping()) return false;
        return true;
    }
};

// --- raw Bullet ----------------------------------------------------------------------------

struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawScene() {
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.forceActivationState(ISLAND_SLEEPING);  // a resting static, as our layer files it
        dynamics.addCollisionObject(&ground);
        for (int i = 0; i < BOXES; ++i) {
            // One shape per body, as each of our colliders owns its own.
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            const Placement at = Place(i);
            const btTransform pose(
                btQuaternion(at.rotation.x, at.rotation.y, at.rotation.z, at.rotation.w),
                btVector3(at.position.x, at.position.y, at.position.z));
            bodies.back()->setWorldTransform(pose);
            bodies.back()->setInterpolationWorldTransform(pose);
            bodies.back()->updateInertiaTensor();  // for the pose just set
            dynamics.addRigidBody(bodies.back().get());
        }
    }
    ~RawScene() {
        for (auto& b : bodies) dynamics.removeRigidBody(b.get());
        dynamics.removeCollisionObject(&ground);
    }
    void Step() { dynamics.stepSimulation(0.02f, 0, 0.02f); }
    bool Asleep() const {
        for (const auto& b : bodies)
            if (b->getActivationState() != ISLAND_SLEEPING) return false;
        return true;
    }
};

// --- benchmarks ------------------------------------------------------------------------------

void PerStep(benchmark::State& state, double stepsPerIteration) {
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * stepsPerIteration,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Scene>
void Settling(benchmark::State& state) {
    std::unique_ptr<Scene> scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        scene = std::make_unique<Scene>();
        state.ResumeTiming();
        for (int i = 0; i < SETTLE_STEPS; ++i) scene->Step();
    }
    scene.reset();  // the timed loop is over
    PerStep(state, SETTLE_STEPS);
}

template <class Scene>
void Settled(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 3000 && !scene.Asleep(); ++i) scene.Step();
    if (!scene.Asleep()) state.SkipWithError("the scene did not settle");
    for (auto _ : state) scene.Step();
    PerStep(state, 1);
}

BENCHMARK_TEMPLATE(Settling, OurScene)
    ->Name("Settling/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_TEMPLATE(Settling, RawScene)
    ->Name("Settling/raw")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_TEMPLATE(Settled, OurScene)->Name("Settled/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Settled, RawScene)->Name("Settled/raw")->Unit(benchmark::kMicrosecond);

}  // namespace
