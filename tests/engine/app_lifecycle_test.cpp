// The app going to the background and back: game time stands still (no fixed step, no scaled
// frame time) while unscaled time goes on, every sound is held, the store reaches the disk
// before anyone is told, and each change is told once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/lifecycle/AppLifecycle.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// Moves along x by its scaled frame time and counts its fixed steps.
struct Walker : Component {
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override {
        Vec3 p = transform().position();
        p.x += world().time().deltaTime();
        transform().SetPosition(p);
    }
};

struct AppLifecycleTest : testing::Test {
    World world;
    AppLifecycle& lifecycle = world.Service<AppLifecycle>();
    Walker& walker = world.CreateObject("walker").AddComponent<Walker>();
    std::vector<AppState> told;

    AppLifecycleTest() {
        lifecycle.onStateChanged.Join([this](AppState s) { told.push_back(s); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(FRAME);
    }
};

TEST_F(AppLifecycleTest, InTheBackgroundGameTimeStandsStillAndUnscaledTimeGoesOn) {
    Frames(30);
    const float x = walker.transform().position().x;
    const int steps = walker.fixedSteps;
    const double gameTime = world.time().timeExact();
    lifecycle.EnterBackground();
    world.time().SetTimeScale(0.5f);  // the game may change its scale meanwhile
    const float unscaled = world.time().unscaledTime();
    Frames(120);
    EXPECT_FLOAT_EQ(walker.transform().position().x, x);
    EXPECT_EQ(walker.fixedSteps, steps);
    EXPECT_DOUBLE_EQ(world.time().timeExact(), gameTime);
    EXPECT_NEAR(world.time().unscaledTime() - unscaled, 120 * FRAME, 1e-4);

    lifecycle.EnterForeground();
    Frames(60);
    EXPECT_NEAR(world.time().timeExact() - gameTime, 0.5, 1e-6) << "resumes at the game's scale";
    EXPECT_GT(walker.fixedSteps, steps);
}

TEST_F(AppLifecycleTest, SoundIsHeldInTheBackgroundAndANewBackendTakesThatOver) {
    Audio& audio = world.Service<Audio>();
    const auto paused = [&] {
        const SilentAudioBackend* silent = audio.silentBackend();
        return silent != nullptr && silent->paused();
    };
    lifecycle.EnterBackground();
    EXPECT_TRUE(paused());
    audio.SetBackend(nullptr);  // a fresh backend while in the background starts held
    EXPECT_TRUE(paused());
    lifecycle.EnterForeground();
    ASSERT_NE(audio.silentBackend(), nullptr);
    EXPECT_FALSE(paused());
}

TEST_F(AppLifecycleTest, EachChangeIsToldOnceAndOnlyWhenTheStateChanges) {
    lifecycle.EnterForeground();  // already there
    lifecycle.EnterBackground();
    lifecycle.EnterBackground();  // a phone may say it twice
    lifecycle.EnterForeground();
    lifecycle.EnterForeground();
    EXPECT_THAT(told, testing::ElementsAre(AppState::Background, AppState::Foreground));
    EXPECT_FALSE(lifecycle.inBackground());
}

TEST_F(AppLifecycleTest, TheStoreIsOnDiskBeforeListenersHearOfTheBackground) {
    std::string dir = testing::TempDir() + "lifecycle_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/prefs.db";
    PrefsStore store = PrefsStore::Open(path);
    Prefs::Install(&store);
    Prefs::SetInt("Level", 7);
    int onDisk = -1;
    // What a second opener (the next start, after the phone ended this one) would read.
    lifecycle.onStateChanged.Join(
        [&](AppState) { onDisk = PrefsStore::Open(path).GetInt("Level"); });
    lifecycle.EnterBackground();
    Prefs::Install(nullptr);
    EXPECT_EQ(onDisk, 7);
}

}  // namespace
