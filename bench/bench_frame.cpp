// The cost of one frame of drawing "Level1" (the shipped scene with its UI and the target
// cell's icon): the CPU time our scene and UI renderers spend on this thread building and
// issuing it into a hidden GL window, with the GPU's work (Mesa's rasteriser threads, under
// Xvfb) finished outside the timing.
// Reports the draw calls per frame. Needs a display: run it under `xvfb-run -a`; without one
// it says so and skips.
//
// Targets on the development machine: under 1 ms a frame, under 150 draw calls.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <time.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/render/AdOverlay.h"
#include "engine/render/gl/DebugView.h"
#include "engine/render/gl/FrameArea.h"
#include "engine/render/gl/GlFrameTarget.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/time/FramePacer.h"
#include "engine/ui/Image.h"

namespace {

constexpr int WIDTH = 540, HEIGHT = 1170;

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ThreadSeconds() {
    return CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}
// Every thread of the process: ours and the rasteriser's.
double ProcessSeconds() {
    return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The window, the renderers and Level1, made once for every run of the benchmarks.
struct Stage {
    engine::GlWindow window;
    std::unique_ptr<engine::SceneRenderer> scene;
    std::unique_ptr<engine::UiRenderer> ui;
    std::unique_ptr<engine::World> world;
    std::string error;

    Stage() {
        engine::GlWindow::Options options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.hidden = true;
        options.vsync = false;
        if (!window.Open(options, error)) return;
        scene = std::make_unique<engine::SceneRenderer>();
        ui = std::make_unique<engine::UiRenderer>();
        if (!scene->Init(error)) return;
        const std::string assets = snaprope::DefaultAssetsDir();
        if (!ui->Init(assets + "/fonts/DejaVuSans-Bold.ttf", error)) return;
        std::shared_ptr<engine::FileSceneSource> scenes;
        if (!snaprope::SetUpContent(assets, scenes, error)) return;
        world = std::make_unique<engine::World>();
        world->Service<engine::Screen>().SetSize(WIDTH, HEIGHT);
        engine::SceneManager& sm = world->scenes();
        sm.SetSceneList(scenes->names());
        sm.AddSource(scenes);
        if (!sm.LoadScene("Level1")) {
            error = "cannot load Level1";
            return;
        }
        for (int i = 0; i < 30; ++i) world->Tick(1.0 / 60.0);  // loaded, started, laid out
        if (world->scenes().activeSceneName() != "Level1") {
            error = "Level1 did not become active";
            return;
        }
        // Started on its own the level has no game manager to give its target cell an icon:
        // name it as the game would, so the frame draws a sprite from the mission sheet.
        engine::GameObject* cell = world->Find("TargetCell2Icon");
        engine::Image* icon = cell ? cell->GetComponent<engine::Image>() : nullptr;
        if (!icon) {
            error = "Level1 has no TargetCell2Icon image";
            return;
        }
        icon->SetSpriteName("Coconut", "atlases/mission_icons.json");
    }
    ~Stage() {
        // GL objects go while the context is still current.
        scene.reset();
        ui.reset();
        world.reset();
    }
};

Stage* TheStage(benchmark::State& state) {
    if (!engine::GlWindow::DisplayAvailable()) {
        state.SkipWithError("no display to open a GL window on: run under xvfb-run -a");
        return nullptr;
    }
    static Stage stage;
    if (!stage.error.empty()) {
        state.SkipWithError(stage.error.c_str());
        return nullptr;
    }
    return &stage;
}

// `debug`, when given, draws between the scene and the UI as in the window.
void DrawFrames(benchmark::State& state, const engine::AdOverlay* overlay,
                engine::DebugView* debug = nullptr) {
    Stage* stage = TheStage(state);
    if (!stage) return;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        stage->scene->Draw(*stage->world, WIDTH, HEIGHT);
        if (debug) {
            debug->Draw(*stage->world, *stage->scene, WIDTH, HEIGHT, stage->ui->lastDrawCalls());
            stage->ui->SetPanel(debug->on() ? &debug->panel() : nullptr);
        }
        stage->ui->Draw(*stage->world, WIDTH, HEIGHT, overlay);
        state.SetIterationTime(ThreadSeconds() - start);
        glFinish();  // the rasteriser's share is not ours to count
    }
    state.counters["draw_calls"] = stage->scene->lastDrawCalls() + stage->ui->lastDrawCalls();
    state.counters["meshes"] = stage->scene->lastMeshDraws();
    state.counters["lines"] = stage->scene->lastLineDraws();
}

void BM_Level1Frame(benchmark::State& state) {
    DrawFrames(state, nullptr);
}
BENCHMARK(BM_Level1Frame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The frame with the debug view there but off (the window's every frame): the same cost as
// without it. And with it on: the physics lines and the figures' panel on top.
void BM_Level1FrameDebugViewOff(benchmark::State& state) {
    engine::DebugView debug;
    DrawFrames(state, nullptr, &debug);
}
BENCHMARK(BM_Level1FrameDebugViewOff)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Level1FrameDebugViewOn(benchmark::State& state) {
    Stage* stage = TheStage(state);
    if (!stage) return;
    engine::DebugView debug;
    debug.SetOn(*stage->world, true);
    DrawFrames(state, nullptr, &debug);
    debug.SetOn(*stage->world, false);
    stage->ui->SetPanel(nullptr);
}
BENCHMARK(BM_Level1FrameDebugViewOn)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same frame under a full-screen ad's overlay.
void BM_Level1FrameUnderAnAd(benchmark::State& state) {
    engine::AdNetwork& net = engine::AdNetwork::Global();
    net.Reset();
    net.Load(engine::AdKind::Rewarded, "unit");
    net.Advance(net.settings().loadSeconds);
    net.Show(engine::AdKind::Rewarded, "unit");
    engine::AdOverlay overlay;
    overlay.Update(net, 0.0, {static_cast<float>(WIDTH), static_cast<float>(HEIGHT)});
    DrawFrames(state, &overlay);
    net.Reset();
}
BENCHMARK(BM_Level1FrameUnderAnAd)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What a drawn frame costs the whole process, the rasteriser's threads included (under Xvfb
// Mesa draws on the CPU; on a phone this is the GPU's work): the scene and the UI, then each
// alone. This is what an idle screen saves for every frame it does not draw.
void DrawWithRasteriser(benchmark::State& state, bool drawScene, bool drawUi) {
    Stage* stage = TheStage(state);
    if (!stage) return;
    glFinish();
    for (auto _ : state) {
        const double start = ProcessSeconds();
        if (drawScene) stage->scene->Draw(*stage->world, WIDTH, HEIGHT);
        if (drawUi) stage->ui->Draw(*stage->world, WIDTH, HEIGHT);
        glFinish();
        state.SetIterationTime(ProcessSeconds() - start);
    }
}
void BM_Level1FrameWithRasteriser(benchmark::State& state) {
    DrawWithRasteriser(state, true, true);
}
BENCHMARK(BM_Level1FrameWithRasteriser)->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_Level1SceneWithRasteriser(benchmark::State& state) {
    DrawWithRasteriser(state, true, false);
}
BENCHMARK(BM_Level1SceneWithRasteriser)->UseManualTime()->Unit(benchmark::kMillisecond);
void BM_Level1UiWithRasteriser(benchmark::State& state) {
    DrawWithRasteriser(state, false, true);
}
BENCHMARK(BM_Level1UiWithRasteriser)->UseManualTime()->Unit(benchmark::kMillisecond);

// A frame of Level1's untouched menu as the window draws it: the world a frame on at the idle
// rate (the hero's idle sway, the hint bobbing), drawn again into the kept frame only in the
// boxes that changed, with only what reaches into them, and those boxes copied out; the whole
// process's CPU, the rasteriser's threads included. Against BM_Level1FrameWithRasteriser: what
// drawing in part saves on an idle menu. Reports the boxes and the share of the screen drawn.
void BM_Level1MenuFrameInPartWithRasteriser(benchmark::State& state) {
    Stage* stage = TheStage(state);
    if (!stage) return;
    engine::GlFrameTarget kept;
    engine::PixelBoxes boxes;
    std::vector<engine::PixelRect> areas;
    kept.Bind(WIDTH, HEIGHT);
    stage->scene->Draw(*stage->world, WIDTH, HEIGHT);
    stage->ui->Draw(*stage->world, WIDTH, HEIGHT);
    glFinish();
    double drawn = 0, frames = 0, boxCount = 0;
    for (auto _ : state) {
        stage->world->Tick(1.0 / engine::FramePacer::IDLE_FPS);
        const double start = ProcessSeconds();
        kept.Bind(WIDTH, HEIGHT);
        const bool sceneChanged = stage->scene->Prepare(*stage->world, WIDTH, HEIGHT);
        const bool changed = stage->ui->Prepare(*stage->world, WIDTH, HEIGHT) || sceneChanged;
        if (changed) {
            const bool part =
                engine::ChangedArea(*stage->scene, stage->ui.get(), WIDTH, HEIGHT, boxes, areas);
            const std::span<const engine::PixelRect> in =
                part ? std::span<const engine::PixelRect>(areas)
                     : std::span<const engine::PixelRect>();
            stage->scene->Submit(in);
            stage->ui->Submit(in);
            kept.CopyToWindow(in);
            for (const engine::PixelRect& r : part ? in : std::span<const engine::PixelRect>())
                drawn += static_cast<double>(r.w) * r.h;
            if (!part) drawn += static_cast<double>(WIDTH) * HEIGHT;
            boxCount += part ? static_cast<double>(areas.size()) : 1.0;
        }
        ++frames;
        glFinish();
        state.SetIterationTime(ProcessSeconds() - start);
    }
    state.counters["boxes"] = frames > 0 ? boxCount / frames : 0;
    state.counters["screen_drawn"] = frames > 0 ? drawn / frames / (WIDTH * HEIGHT) : 0;
}
BENCHMARK(BM_Level1MenuFrameInPartWithRasteriser)->UseManualTime()->Unit(benchmark::kMillisecond);

// Finding that nothing changed: both renderers build the frame and compare it with the one
// drawn, and draw nothing.
void BM_Level1UnchangedFrameCheck(benchmark::State& state) {
    Stage* stage = TheStage(state);
    if (!stage) return;
    stage->scene->Draw(*stage->world, WIDTH, HEIGHT);
    stage->ui->Draw(*stage->world, WIDTH, HEIGHT);
    glFinish();
    bool changed = false;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        changed = stage->scene->Prepare(*stage->world, WIDTH, HEIGHT) || changed;
        changed = stage->ui->Prepare(*stage->world, WIDTH, HEIGHT) || changed;
        state.SetIterationTime(ThreadSeconds() - start);
    }
    if (changed) state.SkipWithError("a frame of the unchanged world read as changed");
}
BENCHMARK(BM_Level1UnchangedFrameCheck)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
