// Every level of the scene list, headless, as the harness runs it (docs/harness.md): booted
// from the boot scene with the level saved as the current one, on the stepped 60 fps clock.
// For each level, the CPU time (this thread's) of
//   activation:  the frame of the play tap (every item switched from kinematic to dynamic);
//   steady:      a frame after the tap and a second of play (logic, physics, tweens,
//                animation; nothing is drawn);
//   physics:     one fixed step through our physics layer alone (PhysicsWorld::Step);
//   bullet:      one step of the level's Bullet world, stepped directly;
//   win:         the frame of a win (the level manager's Win, which saves the progress), with
//                the save committed on the caller and handed to the store's writer thread; in
//                wall time, since a commit waits on the disk without using the CPU;
//   to result:   the costliest frame from the win until the result screen has played a while;
//   reload:      the costliest frame of loading the level again, until it has played a while;
//   boot:        the costliest frame from the boot scene to the level in a new world (the first
//                level of the run also pays the process's first asset loads), with the Bullet
//                world built and the scenes parsed in the frames (before) and prepared on
//                workers (after).
// After the benchmarks a table puts each level's four figures side by side (means, µs).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Pointer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/ui/RectTransform.h"
#include "game/level/LevelManager.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string& SetUpError() {
    static std::string error;
    return error;
}

std::shared_ptr<engine::FileSceneSource>& Scenes() {
    static std::shared_ptr<engine::FileSceneSource> scenes;
    return scenes;
}

// A fresh save in a folder of its own, with `level` as the level to play.
struct Save {
    std::string dir;
    engine::PrefsStore store;
    explicit Save(int level, engine::SaveThread thread = engine::SaveThread::Caller)
        : dir(MakeDir()),
          store(engine::PrefsStore::Open(dir + "/prefs.db", engine::SaveSync::Full, thread)) {
        store.SetInt("Level", level);
        store.Save();
        engine::Prefs::Install(&store);
    }
    ~Save() {
        engine::Prefs::Install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    static std::string MakeDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "snaprope-bench-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return made ? std::string(made) : std::string(".");
    }
};

// The game booted into one level, as `snaprope sim` would have it.
struct Level {
    std::string name;
    Save save;
    std::unique_ptr<engine::World> world;
    std::string error;
    double bootWorst = 0;  // the costliest frame from the boot scene until the level plays

    Level(const std::string& scene, int number,
          engine::SaveThread thread = engine::SaveThread::Caller)
        : name(scene), save(number, thread) {
        engine::Random::Global().Seed(engine::Random::DEFAULT_SEED);
        engine::AdNetwork::Global().Reset();
        engine::RemoteConfig::Global().Reset();
        // As the game now runs, the Bullet world is built and the scenes are parsed off the
        // main thread seconds before the first level, and the heap is warm; the run that saves
        // on the caller does both in the frames that need them, as before.
        if (thread == engine::SaveThread::Writer) {
            snaprope::PrepareForTheFirstLevel();
            engine::PhysicsWorld::WaitForPrepared();
        }
        world = std::make_unique<engine::World>();
        engine::SceneManager& sm = world->scenes();
        sm.SetDeterministic(true);
        snaprope::InstallScenes(sm, Scenes(), "", thread == engine::SaveThread::Writer);
        world->Service<engine::Pointer>();
        world->Service<engine::Screen>().SetSize(1080, 1920);
        if (!sm.LoadScene(Scenes()->names().front())) {
            error = "cannot load the boot scene";
            return;
        }
        if (!Reach(name, &bootWorst)) error = "the game did not come to " + name;
    }
    ~Level() { world.reset(); }

    bool ReachLevel() { return Reach(name); }
    // Frames until `scene` is active and has played half a second; `worst` gets the costliest
    // frame's CPU time on the way.
    bool Reach(const std::string& scene, double* worst = nullptr) {
        auto frame = [&] {
            const double start = ThreadSeconds();
            world->Tick(FRAME);
            const double spent = ThreadSeconds() - start;
            if (worst && spent > *worst) *worst = spent;
        };
        for (int f = 0; f < 60 * 20; ++f) {
            frame();
            if (world->scenes().activeSceneName() == scene) {
                for (int i = 0; i < 30; ++i) frame();  // started, laid out
                return true;
            }
        }
        return false;
    }
    // Loads the level again, to tap play on it once more.
    bool Reload() {
        world->scenes().LoadScene(name);
        world->Tick(FRAME);  // the old one goes at the end of this frame
        return ReachLevel();
    }
    // A finger's tap on the play button (down and up in one frame, as the harness clicks).
    bool TapPlay() {
        engine::GameObject* button = world->Find("PlayButton");
        auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) return false;
        const engine::Vec2 centre = (rect->screenRect().min + rect->screenRect().max) * 0.5f;
        auto& pointer = world->Service<engine::Pointer>();
        pointer.Down(centre);
        pointer.Up(centre);
        return true;
    }
    engine::PhysicsWorld& physics() { return world->Service<engine::PhysicsWorld>(); }
};

// Means per level and measure, in µs, for the closing table.
std::map<std::string, std::map<std::string, double>>& Table() {
    static std::map<std::string, std::map<std::string, double>> table;
    return table;
}

void Note(benchmark::State& state, const std::string& level, const std::string& what,
          double seconds) {
    Table()[level][what] = seconds * 1e6 / static_cast<double>(state.iterations());
}

void Activation(benchmark::State& state, const std::string& name, int number) {
    Level level(name, number);
    if (!level.error.empty()) return state.SkipWithError(level.error.c_str());
    double total = 0;
    for (auto _ : state) {
        if (!level.TapPlay()) return state.SkipWithError("no PlayButton to tap");
        const double start = ThreadSeconds();
        level.world->Tick(FRAME);
        const double spent = ThreadSeconds() - start;
        state.SetIterationTime(spent);
        total += spent;
        if (!level.Reload()) return state.SkipWithError(level.error.c_str());
    }
    Note(state, name, "activation", total);
}

// After the tap and a second of play.
std::unique_ptr<Level> Playing(benchmark::State& state, const std::string& name, int number) {
    auto level = std::make_unique<Level>(name, number);
    if (!level->error.empty()) {
        state.SkipWithError(level->error.c_str());
        return nullptr;
    }
    if (!level->TapPlay()) {
        state.SkipWithError("no PlayButton to tap");
        return nullptr;
    }
    for (int i = 0; i < 61; ++i) level->world->Tick(FRAME);
    return level;
}

template <class Step>
void Measure(benchmark::State& state, const std::string& name, int number, const char* what,
             Step step) {
    std::unique_ptr<Level> level = Playing(state, name, number);
    if (!level) return;
    double total = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        step(*level);
        const double spent = ThreadSeconds() - start;
        state.SetIterationTime(spent);
        total += spent;
    }
    Note(state, name, what, total);
}

void Steady(benchmark::State& state, const std::string& name, int number) {
    Measure(state, name, number, "steady", [](Level& l) { l.world->Tick(FRAME); });
}
void Physics(benchmark::State& state, const std::string& name, int number) {
    Measure(state, name, number, "physics", [](Level& l) { l.physics().Step(); });
}
void Bullet(benchmark::State& state, const std::string& name, int number) {
    Measure(state, name, number, "bullet", [](Level& l) {
        l.physics().bulletWorld().stepSimulation(engine::PhysicsWorld::FIXED_STEP, 0,
                                                 engine::PhysicsWorld::FIXED_STEP);
    });
}

// The frame of a win, then the way to the result screen, then the level loaded again; the
// save at the win commits on the caller or on the writer thread, as `thread` says.
void WinAndReload(benchmark::State& state, const std::string& name, int number,
                  engine::SaveThread thread) {
    const char* win = thread == engine::SaveThread::Writer ? "win (writer)" : "win (caller)";
    Level level(name, number, thread);
    if (!level.error.empty()) return state.SkipWithError(level.error.c_str());
    double winTotal = 0, resultTotal = 0, reloadTotal = 0;
    for (auto _ : state) {
        if (!level.TapPlay()) return state.SkipWithError("no PlayButton to tap");
        for (int i = 0; i < 30; ++i) level.world->Tick(FRAME);
        auto* manager = level.world->FindObjectOfType<game::LevelManager>();
        if (!manager) return state.SkipWithError("no LevelManager");
        const double start = WallSeconds();
        manager->Win(1.0f);
        level.world->Tick(FRAME);
        const double spent = WallSeconds() - start;
        state.SetIterationTime(spent);
        winTotal += spent;
        double toResult = 0, reload = 0;
        if (!level.Reach("Win", &toResult)) return state.SkipWithError("no result screen");
        level.world->scenes().LoadScene(name);
        if (!level.Reach(name, &reload)) return state.SkipWithError("the level did not load");
        level.save.store.Flush();
        resultTotal += toResult;
        reloadTotal += reload;
    }
    Note(state, name, win, winTotal);
    Table()[name][thread == engine::SaveThread::Writer ? "boot (after)" : "boot (before)"] =
        level.bootWorst * 1e6;
    const std::string when = thread == engine::SaveThread::Writer ? " (after)" : " (before)";
    Note(state, name, "to result" + when, resultTotal);
    Note(state, name, "reload" + when, reloadTotal);
}

std::string Cell(const std::map<std::string, double>& row, const std::string& what) {
    const auto it = row.find(what);
    return it == row.end() ? std::string("-") : std::to_string(it->second).substr(0, 6) + " µs";
}

void PrintTable() {
    if (Table().empty()) return;
    std::printf(
        "\n| level | activation frame | steady frame | physics step | raw Bullet step |\n"
        "| --- | --- | --- | --- | --- |\n");
    for (const auto& [level, row] : Table())
        std::printf("| %s | %s | %s | %s | %s |\n", level.c_str(), Cell(row, "activation").c_str(),
                    Cell(row, "steady").c_str(), Cell(row, "physics").c_str(),
                    Cell(row, "bullet").c_str());
    // Before: the save committed, the Bullet world built and the scenes parsed in the frames
    // that need them; after: the writer thread and the workers do it.
    std::printf(
        "\n| level | win frame, before | win frame, after | worst frame to the result screen, "
        "before | after | worst frame of a reload, before | after | worst frame from boot, "
        "before | after |\n"
        "| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
    for (const auto& [level, row] : Table())
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", level.c_str(),
                    Cell(row, "win (caller)").c_str(), Cell(row, "win (writer)").c_str(),
                    Cell(row, "to result (before)").c_str(), Cell(row, "to result (after)").c_str(),
                    Cell(row, "reload (before)").c_str(), Cell(row, "reload (after)").c_str(),
                    Cell(row, "boot (before)").c_str(), Cell(row, "boot (after)").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetQuiet(true);
    if (!snaprope::SetUpContent(snaprope::DefaultAssetsDir(), Scenes(), SetUpError())) {
        std::fprintf(stderr, "bench_levels: %s\n", SetUpError().c_str());
        return 2;
    }
    // Every Level<N> of the scene list, in list order.
    for (const std::string& scene : Scenes()->names()) {
        if (scene.rfind("Level", 0) != 0) continue;
        const int number = std::atoi(scene.c_str() + 5);
        if (number <= 0) continue;
        benchmark::RegisterBenchmark((scene + "/activation").c_str(), Activation, scene, number)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark((scene + "/steady").c_str(), Steady, scene, number)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(300);
        benchmark::RegisterBenchmark((scene + "/physics").c_str(), Physics, scene, number)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(300);
        benchmark::RegisterBenchmark((scene + "/bullet").c_str(), Bullet, scene, number)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(300);
        for (engine::SaveThread thread : {engine::SaveThread::Caller, engine::SaveThread::Writer}) {
            const char* where = thread == engine::SaveThread::Writer ? "writer" : "caller";
            benchmark::RegisterBenchmark((scene + "/win_save_on_" + where).c_str(), WinAndReload,
                                         scene, number, thread)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(5);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
