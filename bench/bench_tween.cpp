// Cost of one Tweener update with 10,000 running move tweens against a bare loop doing the
// same work by hand (advance the time, ease, interpolate, SetPosition) on the same
// transforms. The last benchmark runs both in turn every iteration and reports the ratio, so
// clock drift hits both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

namespace {

using namespace engine;

constexpr int COUNT = 10000;
constexpr float DT = 1.0f / 60.0f;

// What the bare loop keeps per moving object: what a tween keeps, minus the bookkeeping.
struct Job {
    Transform* transform;
    Vec3 from;
    Vec3 to;
    float elapsed;
    float duration;
};

struct Scene {
    World world;
    Tweener& tweens = world.Service<Tweener>();
    std::vector<Job> jobs;

    Scene() {
        jobs.reserve(COUNT);
        for (int i = 0; i < COUNT; ++i) {
            Transform& t = world.CreateObject("mover").transform();
            const auto f = static_cast<float>(i);
            t.SetPosition({f, 0, 0});
            jobs.push_back({&t, t.position(), {f, 5, 3}, 0.0f, 2.0f + 0.001f * f});
        }
    }
    void StartTweens() {
        for (const Job& j : jobs)
            tweens.Move(j.transform->gameObject(), j.to, j.duration).SetLoops(-1);
        tweens.Update(DT, DT);  // every tween reads its start value
    }
    void BareLoop() {
        for (Job& j : jobs) {
            j.elapsed += DT;
            if (j.elapsed >= j.duration) j.elapsed = std::fmod(j.elapsed, j.duration);
            const float eased = Evaluate(Ease::OutQuad, j.elapsed / j.duration);
            j.transform->SetPosition(LerpUnclamped(j.from, j.to, eased));
        }
    }
};

void BM_BareMoveLoop(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.BareLoop();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_BareMoveLoop);

void BM_TweenerUpdate(benchmark::State& state) {
    Scene scene;
    scene.StartTweens();
    for (auto _ : state) {
        scene.tweens.Update(DT, DT);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_TweenerUpdate);

// Both on the same transforms, alternating; the time reported is the pair's.
void BM_TweenerOverBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Scene scene;
    scene.StartTweens();
    Clock::duration bare{};
    Clock::duration tweener{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.BareLoop();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        scene.tweens.Update(DT, DT);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        bare += t1 - t0;
        tweener += t2 - t1;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / n;
    state.counters["tweener_us"] = std::chrono::duration<double, std::micro>(tweener).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(tweener).count() /
                              std::chrono::duration<double>(bare).count();
}
BENCHMARK(BM_TweenerOverBare);

}  // namespace
