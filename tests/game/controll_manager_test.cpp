// The gesture front: which game events each kind of press raises, with the game's settings
// (a tap up to 0.2 s, a hold from 0.1 s), and its one instance per scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Gestures.h"
#include "engine/input/Pointer.h"
#include "engine/scene/World.h"
#include "game/player/ControllManager.h"

using engine::Vec2;
using game::ControllManager;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

constexpr double FRAME = 1.0 / 60.0;

struct Press {
    const char* name;
    float holdSeconds;  // before any move
    float movePixels;   // then one stroke to the right over `moveFrames`
    int moveFrames;
    std::vector<std::string> events;
};

struct GestureFront : testing::Test {
    engine::World world;
    engine::Pointer& pointer = world.Service<engine::Pointer>();
    ControllManager& manager = world.CreateObject("Controll").AddComponent<ControllManager>();
    std::vector<std::string> seen;

    void JoinAll(bool tap = true) {
        auto note = [this](const char* what) {
            return [this, what](engine::GestureRecognizer&) { seen.push_back(what); };
        };
        if (tap) manager.OnTap.Join([this] { seen.push_back("Tap"); });
        manager.OnTapHasGesture.Join(note("TapHasGesture"));
        manager.OnBeginHold.Join(note("BeginHold"));
        manager.OnDrag.Join(note("Drag"));
        manager.OnHoldDragEnd.Join(note("HoldDragEnd"));
        manager.OnSwipe.Join(note("Swipe"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(FRAME);
    }
    void Play(const Press& p) {
        Vec2 at{300, 600};
        pointer.Down(at);
        Frames(1 + static_cast<int>(p.holdSeconds / FRAME + 0.5));
        for (int i = 1; i <= p.moveFrames; ++i) {
            pointer.Move(at + Vec2(p.movePixels * static_cast<float>(i) / p.moveFrames, 0));
            Frames(1);
        }
        pointer.Up(at + Vec2(p.movePixels, 0));
        Frames(2);
    }
};

TEST_F(GestureFront, EachPressRaisesItsEventsAndFailedOrWatchingStatesRaiseNone) {
    JoinAll();
    const Press presses[] = {
        {"quick tap", 0.05f, 0, 0, {"Tap", "TapHasGesture"}},
        // Still within the tap's 0.2 s, but the hold is recognised at 0.1 s and, keeping the
        // library's default of not running alongside others, fails the tap.
        {"held past the hold's start", 0.15f, 0, 0, {"BeginHold", "HoldDragEnd"}},
        // Past 0.2 s the tap fails: that raises nothing.
        {"still hold", 0.4f, 0, 0, {"BeginHold", "HoldDragEnd"}},
        {"hold and drag", 0.2f, 90, 3, {"BeginHold", "Drag", "Drag", "Drag", "HoldDragEnd"}},
        // Fast and far before the hold is due: the hold fails, the swipe ends on the lift.
        {"swipe", 0.0f, 400, 2, {"Swipe"}},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        seen.clear();
        Play(p);
        EXPECT_THAT(seen, ElementsAreArray(p.events));
    }
}

TEST_F(GestureFront, TheTapsSecondEventIsRaisedWhenNobodyJoinedTheFirst) {
    JoinAll(/*tap*/ false);
    Play({"tap", 0.05f, 0, 0, {}});
    EXPECT_THAT(seen, ElementsAre("TapHasGesture"));
}

TEST_F(GestureFront, OneManagerPerSceneAndItsRecognisersLeaveWithIt) {
    engine::Gestures& gestures = world.Service<engine::Gestures>();
    EXPECT_EQ(gestures.count(), 3u);
    world.CreateObject("Second").AddComponent<ControllManager>();
    Frames(1);
    EXPECT_EQ(world.Find("Second"), nullptr);
    EXPECT_EQ(ControllManager::Instance(), &manager);
    EXPECT_EQ(gestures.count(), 3u);

    world.Destroy(manager.gameObject());
    Frames(1);
    EXPECT_EQ(gestures.count(), 0u);
    ControllManager& next = world.CreateObject("Next").AddComponent<ControllManager>();
    EXPECT_EQ(ControllManager::Instance(), &next);
    EXPECT_EQ(gestures.count(), 3u);
}

}  // namespace
