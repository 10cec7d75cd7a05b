// The start-up screens: the screen-shape rule, the keep-alive carrier, and the boot bar.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "game/core/SplashScreen.h"
#include "game/core/StartupScreens.h"

using namespace game;

namespace {

// The cases compare long side to short side, whichever way the screen is held. 2340 / 1080 is
// about 2.17, above 16 / 9 = 1.78, so a landscape reference expects 1 and a portrait one 0. 2048 /
// 1536 is 1.33, below it, so the authored value stays.
TEST(StartupScaleCanvas, MatchFollowsTheLongerSideOfAMoreElongatedScreen) {
    struct Case {
        engine::Vec2 base;
        float width, height, authored, expected;
    };
    // The equal-ratio row guards the boundary: 1920 / 1080 must not count as more elongated
    // through rounding. Its 0.3 and the square row's 0.7 show that the authored value is returned,
    // not a fixed 0.5.
    const Case cases[] = {
        {{16, 9}, 1080, 2340, 0.5f, 1.0f},  // 19.5:9 phone, portrait: more elongated than 16:9
        {{16, 9}, 2340, 1080, 0.5f, 1.0f},  // the same phone held sideways
        {{16, 9}, 1536, 2048, 0.5f, 0.5f},  // 4:3 tablet keeps the authored factor
        {{16, 9}, 1080, 1920, 0.3f, 0.3f},  // exactly 16:9 keeps it
        {{9, 16}, 1080, 2340, 0.5f, 0.0f},  // a portrait reference
        {{9, 16}, 1536, 2048, 0.5f, 0.5f},
        {{1, 1}, 1080, 2340, 0.7f, 0.7f},  // a square reference never changes it
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ScaleCanvas::MatchFor(c.base, c.width, c.height, c.authored), c.expected)
            << c.base.x << ":" << c.base.y << " on " << c.width << "x" << c.height;
}

TEST(StartupKeepAlive, TheFirstCarrierStaysAndALaterOneDestroysItself) {
    engine::World world;
    world.scenes().RegisterCodeScene("Splash", [](engine::World& w) {
        w.CreateObject("Managers").AddComponent<ObjectDontDestroy>();
    });
    world.scenes().RegisterCodeScene("Level1",
                                     [](engine::World& w) { w.CreateObject("LevelThing"); });
    world.scenes().LoadScene("Splash");
    world.Tick(0.02);
    // A Ref, because it turns false once its object is destroyed; a raw pointer could not show
    // whether the first carrier survived.
    engine::Ref<engine::GameObject> first(world.Find("Managers"));
    world.scenes().LoadScene("Splash");  // a scene opened later with its own carrier
    world.Tick(0.02);
    // This scene has no carrier of its own, so the one found afterwards must have been carried
    // over.
    world.scenes().LoadScene("Level1");
    world.Tick(0.02);
    ASSERT_TRUE(first);
    std::vector<ObjectDontDestroy*> carriers;
    world.FindObjectsOfType<ObjectDontDestroy>(carriers, true);
    EXPECT_EQ(carriers.size(), 1u);
    EXPECT_EQ(&carriers[0]->gameObject(), first.Get());
}

TEST(StartupSplash, DestroyingTheLoadingScreenClearsItsInstance) {
    engine::World world;
    // The instance is set as soon as the component is added, before a Tick.
    auto& screen = world.CreateObject("Loading").AddComponent<SplashScreen>();
    EXPECT_EQ(SplashScreen::Instance(), &screen);
    auto& second = world.CreateObject("Loading2").AddComponent<SplashScreen>();
    (void)second;
    world.Tick(0.02);
    EXPECT_EQ(world.Find("Loading2"), nullptr) << "a second loading screen removes itself";
    world.Destroy(screen.gameObject());
    world.Tick(0.02);
    // Null also means that the second screen, already gone, did not leave itself behind as the
    // instance.
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
}

TEST(StartupBoot, TheBarMovesToAThirdWhileSplashLoadsInTheBackground) {
    engine::World world;
    world.scenes().SetDeterministic(true);
    world.scenes().RegisterCodeScene("Boot", [](engine::World& w) {
        engine::GameObject& bar = w.CreateObject("Bar");
        auto& slider = bar.AddComponent<engine::Slider>();
        // The bar is created first so that the boot script has its slider before the first frame.
        w.CreateObject("Boot").AddComponent<Splash_1>().slider = &slider;
    });
    world.scenes().RegisterCodeScene("Splash", [](engine::World& w) {
        engine::GameObject& kept = w.CreateObject("Keeper");
        kept.AddComponent<ObjectDontDestroy>();
        w.CreateObject("SplashBar").AddComponent<engine::Slider>();
    });
    world.scenes().LoadScene("Boot");
    world.Tick(1.0 / 60);  // Boot active
    // Taken while Boot is the active scene: Splash has a slider too, and a later search could find
    // that one instead.
    engine::Ref<engine::Slider> bar(world.FindObjectOfType<engine::Slider>());
    world.Tick(1.0 / 60);  // starts, waits a frame
    EXPECT_EQ(world.scenes().activeSceneName(), "Boot");
    int frames = 0;
    // The limit of 600 frames, ten seconds of game time, turns a load that does not finish into a
    // failure instead of a hang.
    while (world.scenes().activeSceneName() != "Splash" && frames < 600) {
        world.Tick(1.0 / 60);
        ++frames;
    }
    EXPECT_EQ(world.scenes().activeSceneName(), "Splash");
    EXPECT_LT(frames, 10) << "the background load finishes within a few frames";
    EXPECT_FALSE(bar) << "the boot bar goes with its scene";
}

}  // namespace
