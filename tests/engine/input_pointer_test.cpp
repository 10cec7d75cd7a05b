// The primary pointer: queued events, per-frame flags, fingers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/scene/World.h"

using namespace engine;
using testing::ElementsAre;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// Writes down what it reads from the pointer in each of its updates.
struct Reader : Component {
    std::vector<std::string>* journal = nullptr;
    std::function<void()> midUpdate;
    void Update() override {
        Pointer& p = world().Service<Pointer>();
        journal->push_back(std::string(p.isHeld() ? "H" : "-") +
                           (p.wasPressedThisFrame() ? "P" : "-") +
                           (p.wasReleasedThisFrame() ? "R" : "-"));
        if (midUpdate) midUpdate();
    }
};

struct input_Pointer : testing::Test {
    World world;
    Pointer& pointer = world.Service<Pointer>();
    std::vector<std::string> journal;

    Reader& AddReader() {
        Reader& r = world.CreateObject("reader").AddComponent<Reader>();
        r.journal = &journal;
        return r;
    }
};

TEST_F(input_Pointer, EventsWaitForTheInputPhaseAndFlagsLastOneFrame) {
    AddReader();
    world.Tick(FRAME);  // start
    journal.clear();

    pointer.Down({10, 20});
    EXPECT_FALSE(pointer.isHeld()) << "nothing applies before the frame's Input phase";
    world.Tick(FRAME);
    world.Tick(FRAME);
    pointer.Move({30, 40});
    world.Tick(FRAME);
    EXPECT_EQ(pointer.position(), Vec2(30, 40));
    EXPECT_EQ(pointer.pressPosition(), Vec2(10, 20));
    pointer.Up({50, 60});
    world.Tick(FRAME);
    world.Tick(FRAME);
    EXPECT_THAT(journal, ElementsAre("HP-", "H--", "H--", "--R", "---"));
    EXPECT_EQ(pointer.position(), Vec2(50, 60));
}

TEST_F(input_Pointer, ADownAndUpWithinOneFrameReadAsBothPressedAndReleased) {
    AddReader();
    pointer.Down({1, 1});
    pointer.Up({1, 1});
    world.Tick(FRAME);
    pointer.Up({1, 1});  // a stray up: ignored
    world.Tick(FRAME);
    EXPECT_THAT(journal, ElementsAre("-PR", "---"));
}

TEST_F(input_Pointer, FlagsStayTheSameForTheWholeFrame) {
    // An event fed in the middle of a frame (say by the harness from a script) waits for the
    // next one, so a component updated later in the frame reads what an earlier one did.
    Reader& first = AddReader();
    AddReader();
    world.Tick(FRAME);
    journal.clear();
    first.midUpdate = [&] {
        pointer.Down({5, 5});
        first.midUpdate = nullptr;
    };
    world.Tick(FRAME);
    world.Tick(FRAME);
    EXPECT_THAT(journal, ElementsAre("---", "---", "HP-", "HP-"));
}

TEST_F(input_Pointer, OnlyTheFirstFingerDrivesThePointer) {
    pointer.Down({100, 100}, 3);
    pointer.Down({900, 900}, 4);  // second finger: ignored
    pointer.Move({800, 800}, 4);
    world.Tick(FRAME);
    EXPECT_EQ(pointer.position(), Vec2(100, 100));
    pointer.Up({800, 800}, 4);
    world.Tick(FRAME);
    EXPECT_TRUE(pointer.isHeld());
    EXPECT_FALSE(pointer.wasReleasedThisFrame());
    pointer.Move({120, 100}, 3);
    pointer.Up({130, 100}, 3);
    world.Tick(FRAME);
    EXPECT_FALSE(pointer.isHeld());
    EXPECT_EQ(pointer.position(), Vec2(130, 100));

    // Once it lifted, any finger may become the pointer.
    pointer.Down({7, 7}, 4);
    world.Tick(FRAME);
    EXPECT_TRUE(pointer.isHeld());
}

TEST_F(input_Pointer, ThePressTimeIsUnscaled) {
    world.time().SetTimeScale(0.0f);
    for (int i = 0; i < 30; ++i) world.Tick(FRAME);
    pointer.Down({1, 1});
    world.Tick(FRAME);
    EXPECT_NEAR(pointer.pressTime(), 31 * FRAME, 1e-4);
}

}  // namespace
