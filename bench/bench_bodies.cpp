// Structure changes against the number of bodies: the play tap (every item body switched from
// kinematic to dynamic, as Item::ActiveItem does) and a scene teardown (every object
// destroyed), for 200 and 2,000 items. The items stand on one ground box in blocks of 200 (five
// rows of 40, each item touching its neighbours; the blocks apart), so 2,000 items are ten
// times the scene of 200, pair for pair; they have been stepped once, so the pair cache is
// full: the cost of a switch or a removal should follow the body's own pairs, not every pair
// in the world.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace {

constexpr int ROW = 40;
constexpr int BLOCK = 200;      // items in a block: five rows
constexpr float BLOCK_GAP = 3;  // metres between blocks, so that no item touches another block

struct Shelf {
    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    std::vector<engine::Rigidbody*> items;

    explicit Shelf(int count) {
        engine::GameObject& ground = world.CreateObject("ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>(engine::Vec3{200, 1, 200});
        for (int i = 0; i < count; ++i) {
            engine::GameObject& item = world.CreateObject("item");
            const int block = i / BLOCK, inBlock = i % BLOCK;
            const float rows = static_cast<float>(BLOCK / ROW);
            item.transform().SetPosition({static_cast<float>(inBlock % ROW) - ROW / 2.0f, 0.5f,
                                          static_cast<float>(inBlock / ROW) +
                                              static_cast<float>(block) * (rows + BLOCK_GAP) -
                                              40.0f});
            auto& rb = item.AddComponent<engine::Rigidbody>();
            rb.SetUseGravity(false);
            rb.SetKinematic(true);
            items.push_back(&rb);
            item.AddComponent<engine::BoxCollider>();
        }
        physics.Step();  // bodies in, pairs found
    }

    void SetKinematic(bool kinematic) {
        for (engine::Rigidbody* rb : items) {
            rb->SetUseGravity(!kinematic);
            rb->SetKinematic(kinematic);
        }
    }
};

void PerBody(benchmark::State& state) {
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every item from kinematic to dynamic, as the play tap does; stepped back to kinematic
// between runs, untimed.
void PlayTap(benchmark::State& state) {
    Shelf shelf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        shelf.SetKinematic(false);
        state.PauseTiming();
        shelf.physics.Step();
        shelf.SetKinematic(true);
        shelf.physics.Step();
        state.ResumeTiming();
    }
    PerBody(state);
}

// Every object of the scene destroyed and the destruction run, as a scene change does, up to
// the Bullet world holding none of them. The second argument, when not 0, is how many KB of
// other memory are written between building the scene and tearing it down: 65,536 (twice this
// machine's last-level cache) tears it down from memory rather than from the caches, as a
// scene is after a level's worth of other work.
void Teardown(benchmark::State& state) {
    std::unique_ptr<Shelf> shelf;
    std::vector<char> other(static_cast<std::size_t>(state.range(1)) << 10);
    for (auto _ : state) {
        state.PauseTiming();
        shelf.reset();
        shelf = std::make_unique<Shelf>(static_cast<int>(state.range(0)));
        for (std::size_t i = 0; i < other.size(); i += 64) ++other[i];
        benchmark::DoNotOptimize(other.data());
        state.ResumeTiming();
        shelf->world.DestroySceneObjects();
        shelf->world.FlushDestroyed();
        // What left goes from the Bullet world at the physics world's next sync.
        benchmark::DoNotOptimize(shelf->physics.simulatedObjectCount());
    }
    shelf.reset();
    PerBody(state);
}

BENCHMARK(PlayTap)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Teardown)
    ->ArgsProduct({{200, 2000}, {0, 65536}})
    ->ArgNames({"items", "evicted_kb"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
