// Loading a scene of 500 objects from its file: our parse + build, against parsing the same
// text with nlohmann/json alone, side by side.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/SceneDocument.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/World.h"

namespace {

// The four field names declared here are the keys MakeScene writes under "fields", so a renamed
// field has to change in both places.
struct Crate : engine::Component {
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("BenchCrate");
        t.AddField("weight", &Crate::weight);
        t.AddField("label", &Crate::label);
        t.AddField("neighbour", &Crate::neighbour);
        t.AddField("offset", &Crate::offset);
    }
    float weight = 1;
    std::string label;
    engine::Ref<engine::GameObject> neighbour;
    engine::Vec3 offset{0.0f};
};

// 500 objects: 50 groups of a parent and 9 children, each child with a component whose
// fields include a reference to another object.
std::string MakeScene() {
    std::string s = R"({"version": 1, "objects": [)";
    for (int i = 0; i < 500; ++i) {
        const bool parent = i % 10 == 0;
        s += i ? "," : "";
        s += R"({"id": "o)" + std::to_string(i) + R"(", "name": "Crate)" + std::to_string(i) + "\"";
        // Points at the first object of the group of ten: for object 23 the parent is "o20", which
        // comes earlier in the text.
        if (!parent) s += R"(, "parent": "o)" + std::to_string(i - i % 10) + "\"";
        // The neighbour is seven objects further on, wrapping at the end: object 3 refers to
        // "o10", which comes later in the text, and object 495 to "o2". So most references name an
        // object the reader has not reached yet.
        s +=
            R"(, "position": [1.5, 2.0, -3.25], "euler": [0, 45, 0], "components": [{"type": "BenchCrate", "fields": {"weight": 2.5, "label": "box", "neighbour": "o)" +
            std::to_string((i + 7) % 500) + R"(", "offset": [0, 1, 0]}}]})";
    }
    return s + "]}";
}

const std::string& SceneText() {
    // Built on the first call and kept, so both benchmarks parse the same characters.
    static const std::string text = MakeScene();
    return text;
}

void BM_ParseWithNlohmannOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto j = nlohmann::ordered_json::parse(SceneText());
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_ParseWithNlohmannOnly)->Unit(benchmark::kMillisecond);

void BM_LoadScene500(benchmark::State& state) {
    // Asks for the Crate type before the first parse, because the scene text knows it only by the
    // name "BenchCrate".
    engine::ComponentRegistry::Get<Crate>();
    engine::World world;
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto doc = engine::ParseSceneDocument(SceneText(), "bench.json", errors);
        std::vector<engine::Ref<engine::GameObject>> roots;
        engine::BuildDocument(world, *doc, nullptr, roots, errors);
        for (auto& r : roots) world.BringToLife(*r.Get());
        // The error check and the teardown stay out of the time, and each pass starts with the
        // previous objects destroyed and flushed.
        state.PauseTiming();
        if (!errors.empty()) state.SkipWithError(errors.front().c_str());
        world.DestroySceneObjects();
        world.FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond);

}  // namespace
