// The window's fade-in over each new scene: started by the scene manager's activations (not
// the first scene, which opens with the window), full
// black on the new scene's first frame whatever its time step, clear after a quarter second of
// unscaled time (the window passes its frame's unscaled step), and never in the way of the scene
// change itself.
#include <gtest/gtest.h>

#include "engine/render/SceneFade.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60.0;

struct SceneFadeTest : testing::Test {
    World world;
    SceneManager& scenes = world.scenes();
    SceneFade fade{scenes};

    void SetUp() override {
        scenes.SetSceneList({"Boot", "Level1"});
        scenes.RegisterCodeScene("Boot", [](World& w) { w.CreateObject("boot"); });
        scenes.RegisterCodeScene("Level1", [](World& w) { w.CreateObject("level"); });
    }
    // One window frame: the world's tick, then the fade with the frame's unscaled step.
    void Frame(double dt = FRAME) {
        world.Tick(dt);
        fade.Update(world.time().unscaledDeltaTime());
    }
};

TEST_F(SceneFadeTest, EachSceneChangeFadesFromBlackToClearInAQuarterSecond) {
    scenes.LoadScene("Boot");  // the opening scene shows with the window, unfaded
    Frame();
    ASSERT_EQ(scenes.activeSceneName(), "Boot");
    EXPECT_FALSE(fade.active());
    EXPECT_EQ(fade.alpha(), 0.0f);
    for (const char* name : {"Level1", "Boot", "Level1", "Level1"}) {  // a reload fades too
        scenes.LoadScene(name);
        Frame(1.0 / 3.0);  // even a long first frame is drawn black
        ASSERT_EQ(scenes.activeSceneName(), name);
        EXPECT_TRUE(fade.active());
        EXPECT_EQ(fade.alpha(), 1.0f);
        float last = 1.0f;
        double elapsed = 0.0;
        while (elapsed + FRAME < SceneFade::FADE_SECONDS - 1e-6) {
            Frame();
            elapsed += FRAME;
            EXPECT_LT(fade.alpha(), last) << name << " at " << elapsed;
            EXPECT_GT(fade.alpha(), 0.0f) << name << " at " << elapsed;
            last = fade.alpha();
        }
        Frame();
        Frame();
        EXPECT_FALSE(fade.active()) << name;
        EXPECT_EQ(fade.alpha(), 0.0f) << name;
    }
}

TEST_F(SceneFadeTest, HalfwayIsHalfBlack) {
    scenes.LoadScene("Boot");
    Frame();
    scenes.LoadScene("Level1");
    Frame();
    fade.Update(SceneFade::FADE_SECONDS / 2.0);
    EXPECT_NEAR(fade.alpha(), 0.5f, 1e-4f);
}

TEST(SceneFade, LeavesTheManagerWhenDestroyed) {
    World world;
    world.scenes().SetSceneList({"Boot"});
    world.scenes().RegisterCodeScene("Boot", [](World& w) { w.CreateObject("boot"); });
    { SceneFade fade(world.scenes()); }
    world.scenes().LoadScene("Boot");
    world.Tick(FRAME);  // would call into the destroyed fade
    EXPECT_EQ(world.scenes().activeSceneName(), "Boot");
}

}  // namespace
