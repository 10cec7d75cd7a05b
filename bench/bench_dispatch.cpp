// Cost of the world's update dispatch against a bare loop of virtual calls over the same
// components, side by side in one run. Both loops do the same trivial work per call.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/World.h"

namespace {

struct Ticker : engine::Component {
    int counter = 0;
    void Update() override { benchmark::DoNotOptimize(++counter); }
};

constexpr int COUNT = 10000;

void BM_BareVirtualLoop(benchmark::State& state) {
    engine::World world;
    std::vector<engine::Component*> list;
    for (int i = 0; i < COUNT; ++i) list.push_back(&world.CreateObject().AddComponent<Ticker>());
    for (auto _ : state) {
        for (engine::Component* c : list) c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_BareVirtualLoop);

// A whole frame of the loop with nothing but 10,000 updating behaviours: start checks,
// update, the (empty) hook phases and compaction; fixed steps are held off.
void BM_WorldUpdateDispatch(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < COUNT; ++i) world.CreateObject().AddComponent<Ticker>();
    world.Tick(0.0);                  // run the starts
    world.time().SetTimeScale(0.0f);  // keep fixed steps out: this measures update dispatch
    for (auto _ : state) {
        world.Tick(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_WorldUpdateDispatch);

}  // namespace
