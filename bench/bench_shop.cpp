// The shop screen of the shipped Level1, headless:
//   fill:   opening the shop for the first time, which makes one cell a frame from the shipped
//           catalogue; reports the worst frame of the fill (this thread's CPU time) and the mean;
//   scroll: a finger dragging a list of 100 shipped cells up and down, every frame laid out,
//           and walked as the UI renderer walks it; reports the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/input/Pointer.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/screen/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "game/core/ItemDataManager.h"
#include "game/shop/ItemInShop.h"
#include "game/shop/ItemShopManager.h"
#include "tests/engine/AllocationCounter.h"
#include "tests/game/ShippedScenes.h"

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

game::ListItemData Catalogue(const std::string& kind) {
    std::ifstream in(std::string(SNAPROPE_ASSETS_DIR) + "/catalogue/" + kind + ".json");
    std::stringstream text;
    text << in.rdbuf();
    game::ListItemData list;
    if (game::FromJson(text.str(), list)) std::abort();
    return list;
}

void BM_ShopFill(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    double worst = 0.0, total = 0.0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<gametest::ShippedScenes>();
        game::GameManager& g = gametest::MakeRunLongManagers(rig->world, 1, 0);
        g.listSkin = Catalogue("skins");
        g.listPet = Catalogue("pets");
        g.listWet = Catalogue("webs");
        g.currentSkin = g.listSkin.data[0];
        g.currentPet = g.listPet.data[0];
        g.currentWet = g.listWet.data[0];
        rig->Open("Level1");
        game::ItemShopManager* shop = game::ItemShopManager::Instance();
        state.ResumeTiming();
        // The frame of the tap (the shop opens and places its first cell), then one frame a
        // cell until the lists are full.
        const double start = ThreadSeconds();
        shop->Show();
        rig->world.Tick(rig->DT);
        double frameTime = ThreadSeconds() - start;
        for (;;) {
            worst = std::max(worst, frameTime);
            total += frameTime;
            ++frames;
            if (shop->isInit) break;
            const double t0 = ThreadSeconds();
            rig->world.Tick(rig->DT);
            frameTime = ThreadSeconds() - t0;
        }
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst * 1e3;
    state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) * 1e3 : 0.0;
    state.counters["frames_per_fill"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShopFill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollHundredCells(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    gametest::ShippedScenes rig;
    engine::World& w = rig.world;
    w.Service<engine::Screen>().SetSize(1080, 2340);
    engine::GameObject& canvas = w.CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& view = w.CreateObject("view", &canvas.transform());
    auto& viewRect = view.AddComponent<engine::RectTransform>();
    viewRect.SetAnchors({0, 0}, {1, 0.5f});
    viewRect.SetSizeDelta({0, 0});
    view.AddComponent<engine::Image>();
    auto& scroll = view.AddComponent<engine::ScrollView>();
    engine::GameObject& content = w.CreateObject("content", &view.transform());
    auto& contentRect = content.AddComponent<engine::RectTransform>();
    contentRect.SetAnchors({0, 1}, {1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta({0, 0});
    scroll.content = engine::Ref<engine::RectTransform>(&contentRect);
    auto& grid = content.AddComponent<engine::GridLayout>();
    grid.cellSize = {320, 430};
    grid.spacing = {18, 22};
    std::string error;
    auto cell = engine::AssetStore::Global().Load<engine::Prefab>("prefabs/ShopCell.json", error);
    if (!cell) std::abort();
    for (int i = 0; i < 100; ++i) cell->Instantiate(w, &content.transform());

    std::vector<engine::UiDrawItem> items;
    std::vector<engine::Canvas*> canvases;
    engine::Pointer& pointer = w.Service<engine::Pointer>();
    const auto frame = [&] {
        w.Tick(1.0 / 60.0);
        engine::CollectUiDrawOrder(w, items, canvases);
    };
    pointer.Down({540, 300});
    for (int i = 0; i < 30; ++i) frame();  // every list has grown to size
    long step = 0, allocations = 0, measured = 0;
    for (auto _ : state) {
        // Up and down a screenful, a finger's few pixels a frame.
        const float y = 300.0f + 900.0f * std::abs(static_cast<float>((step++ % 120) - 60) / 60.0f);
        pointer.Move({540, y});
        enginetest::AllocationCounter::Arm();
        frame();
        allocations += enginetest::AllocationCounter::Disarm();
        ++measured;
    }
    pointer.Up({540, 300});
    state.counters["allocs_per_frame"] =
        measured ? static_cast<double>(allocations) / static_cast<double>(measured) : 0.0;
    state.counters["items_drawn"] = static_cast<double>(items.size());
}
BENCHMARK(BM_ScrollHundredCells)->Unit(benchmark::kMicrosecond);

}  // namespace
