// Scene changes by name: at once (end of frame) and in the background.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "tests/engine/Recorder.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Recorder;
using testing::ElementsAre;

namespace {

// Drives scene changes through a real World and checks them by the lines its Recorder components
// write to a shared journal, by looking objects up by name, and by the captured log. A test asks
// the scene manager for a scene, then ticks the world, and the change shows once a tick has ended.
// Scenes come either from builders registered under a name or from a SceneSource, whose Prepare
// result is handed on to Build.
constexpr double FRAME = 1.0 / 60.0;

struct SceneTest : testing::Test {
    // Members are destroyed in reverse order, so the journal outlives the world whose recorders
    // write to it; the scenes reference needs world to exist first.
    Journal journal;
    World world;
    SceneManager& scenes = world.scenes();

    void SetUp() override {
        scenes.SetSceneList({"Boot", "Splash", "Level1"});
        scenes.RegisterCodeScene("Boot", [this](World& w) { Place(w, "bootThing"); });
        scenes.RegisterCodeScene("Splash", [this](World& w) {
            GameObject& keeper = Place(w, "keeper").gameObject();
            w.MarkKeepAlive(keeper);
            Place(w, "splashScreen");
        });
        scenes.RegisterCodeScene("Level1", [this](World& w) {
            Recorder& a = Place(w, "levelA");
            Place(w, "levelB", &a.transform());
        });
        // The first tick ends with Boot active and the second lets its objects start. Clearing
        // after both keeps Boot's own Awake and Start out of what the tests compare.
        scenes.LoadScene("Boot");
        world.Tick(FRAME);
        world.Tick(FRAME);
        journal.Clear();
    }
    // The recorder writes under the object's own name, so journal lines such as "levelA:Start" can
    // be matched to objects. The returned component leads callers to the game object or the
    // transform to parent under.
    Recorder& Place(World& w, const std::string& name, Transform* parent = nullptr) {
        return w.CreateObject(name, parent).AddComponent<Recorder>(journal, name);
    }
};

TEST_F(SceneTest, LoadingAtOnceSwapsScenesAtTheEndOfTheFrame) {
    struct Loader : Component {
        void Update() override {
            world().scenes().LoadScene("Level1");
            // Switches itself off so the request is made once. It is made in the middle of Update,
            // yet bootThing still gets its LateUpdate before it goes.
            SetEnabled(false);
        }
    };
    world.CreateObject("loader").AddComponent<Loader>();
    world.Tick(FRAME);
    EXPECT_EQ(scenes.activeSceneName(), "Level1");
    // The old scene's objects go first; the new scene's all wake before any of them starts.
    EXPECT_THAT(journal.lines,
                ElementsAre("bootThing:FixedUpdate", "bootThing:Update", "bootThing:LateUpdate",
                            "bootThing:OnDisable", "bootThing:OnDestroy", "levelA:Awake",
                            "levelA:OnEnable", "levelB:Awake", "levelB:OnEnable"));
    journal.Clear();
    world.Tick(FRAME);
    EXPECT_THAT(journal.Only("Start"), ElementsAre("levelA:Start", "levelB:Start"));
    EXPECT_EQ(world.Find("loader"), nullptr);
}

// Splash marks keeper while it is being built, so the change to Level1 destroys splashScreen and
// leaves keeper, without an OnDestroy.
TEST_F(SceneTest, KeepAliveRootsSurviveLaterScenes) {
    scenes.LoadScene("Splash");
    world.Tick(FRAME);
    scenes.LoadScene("Level1");
    world.Tick(FRAME);
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_EQ(world.Find("splashScreen"), nullptr);
    EXPECT_NE(world.Find("levelA"), nullptr);
    EXPECT_FALSE(journal.Has("keeper:OnDestroy"));
}

TEST_F(SceneTest, ANameNotInTheListIsLoggedAndTheSceneRunsOn) {
    LogCapture capture;
    // An unlisted name is refused in the call itself; the tick then shows that nothing was left
    // queued.
    EXPECT_FALSE(scenes.LoadScene("Level99"));
    world.Tick(FRAME);
    EXPECT_EQ(scenes.activeSceneName(), "Boot");
    EXPECT_NE(world.Find("bootThing"), nullptr);
    EXPECT_TRUE(capture.Contains("'Level99'"));
    EXPECT_TRUE(capture.Contains("not in the scene list"));

    // A refused background load still returns a handle, already done without any tick, so a caller
    // waiting on isDone() must also ask failed().
    auto load = scenes.LoadSceneAsync("Nowhere");
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->failed());
}

TEST_F(SceneTest, ASceneThatFailsToPrepareLeavesTheCurrentOneRunning) {
    struct Broken final : SceneSource {
        bool Has(std::string_view name) const override { return name == "Broken"; }
        Prepared Prepare(const std::string&, std::string& error) const override {
            // A null result means the preparation failed, and the text left in error is what
            // reaches the log.
            error = "scenes/Broken.json: object 'door': unknown component 'Dor'";
            return nullptr;
        }
        bool Build(World&, const std::string&, const Prepared&, std::string&) const override {
            return false;
        }
    };
    scenes.AddSource(std::make_shared<Broken>());
    // The name has to be listed as well as having a source, since LoadScene turns unlisted names
    // away.
    scenes.SetSceneList({"Boot", "Splash", "Level1", "Broken"});
    LogCapture capture;
    scenes.LoadScene("Broken");
    world.Tick(FRAME);
    EXPECT_EQ(scenes.activeSceneName(), "Boot");
    EXPECT_NE(world.Find("bootThing"), nullptr);
    EXPECT_TRUE(capture.Contains("unknown component 'Dor'"));
}

// A scene prepared ahead is parsed once, on a worker, and every later load of it (at once or in
// the background) builds from that; a scene that failed to prepare is reported by its load.
TEST_F(SceneTest, AScenePreparedAheadIsReadOnceAndOnlyBuiltByEachLoad) {
    struct Counted final : SceneSource {
        // Atomic because preparing ahead counts on worker threads while the test reads it here,
        // and mutable because Prepare is const.
        mutable std::atomic<int> prepares{0};
        bool Has(std::string_view name) const override { return name == "Hall" || name == "Bad"; }
        Prepared Prepare(const std::string& name, std::string& error) const override {
            ++prepares;
            if (name == "Bad") {
                error = "scenes/Bad.json: object 'door': unknown component 'Dor'";
                return nullptr;
            }
            return std::make_shared<const std::string>("hallThing");
        }
        bool Build(World& w, const std::string&, const Prepared& prepared,
                   std::string&) const override {
            // Prepared carries no type, so this cast must name exactly what Prepare made, a const
            // std::string.
            w.CreateObject(*static_cast<const std::string*>(prepared.get()));
            return true;
        }
    };
    auto source = std::make_shared<Counted>();
    scenes.AddSource(source);
    scenes.SetSceneList({"Boot", "Splash", "Level1", "Hall", "Bad"});
    scenes.PrepareAhead("Hall");
    scenes.PrepareAhead("Bad");
    scenes.PrepareAhead("Hall");  // already under way

    scenes.LoadScene("Hall");
    world.Tick(FRAME);
    EXPECT_EQ(scenes.activeSceneName(), "Hall");
    EXPECT_NE(world.Find("hallThing"), nullptr);
    // Makes the background load finish within a fixed number of ticks instead of whenever a worker
    // gets round to it.
    scenes.SetDeterministic(true);
    auto load = scenes.LoadSceneAsync("Hall");
    world.Tick(FRAME);
    world.Tick(FRAME);
    EXPECT_TRUE(load->isDone() && !load->failed());
    EXPECT_NE(world.Find("hallThing"), nullptr);

    LogCapture capture;
    scenes.LoadScene("Bad");
    world.Tick(FRAME);
    EXPECT_EQ(scenes.activeSceneName(), "Hall");
    EXPECT_TRUE(capture.Contains("cannot load 'Bad': scenes/Bad.json: object 'door'"))
        << capture.text();
    // Two is one for Hall and one for Bad: the repeated PrepareAhead, both loads of Hall and the
    // load of Bad add nothing.
    EXPECT_EQ(source->prepares.load(), 2) << "each scene read once, by its worker";
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndActivatesOnTheMainThread) {
    // In deterministic mode a single tick completes the load, so the state before and after it can
    // be checked exactly.
    scenes.SetDeterministic(true);
    auto load = scenes.LoadSceneAsync("Splash");
    EXPECT_FALSE(load->isDone());
    EXPECT_LT(load->progress(), 1.0f);
    EXPECT_EQ(world.Find("keeper"), nullptr) << "nothing changes inside the request";
    world.Tick(FRAME);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(scenes.activeSceneName(), "Splash");
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_EQ(world.Find("bootThing"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadWithoutDeterminismActivatesOnceTheWorkerIsDone) {
    auto load = scenes.LoadSceneAsync("Level1");
    // The limit of 5000 frames, each sleeping at least 1 ms, makes a load that never finishes fail
    // the test after some seconds instead of hanging it.
    int frames = 0;
    // Frames give the worker room to run, as real frames would; a busy machine may take a while.
    while (!load->isDone() && frames < 5000) {
        world.Tick(FRAME);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++frames;
    }
    EXPECT_TRUE(load->isDone());
    EXPECT_GE(frames, 1);
    EXPECT_EQ(scenes.activeSceneName(), "Level1");
}

TEST_F(SceneTest, ReloadingTheActiveSceneMakesItAfresh) {
    scenes.LoadScene("Level1");
    world.Tick(FRAME);
    // Both the old and the new object are called levelA, so a lookup by name cannot tell them
    // apart; the held reference going empty proves the first was destroyed.
    Ref<GameObject> old(world.Find("levelA"));
    scenes.LoadScene("Level1");
    world.Tick(FRAME);
    EXPECT_TRUE(old.IsNone());
    EXPECT_NE(world.Find("levelA"), nullptr);
}

}  // namespace
