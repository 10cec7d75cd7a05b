// Running tweens must not touch the heap: every operator new in the process is counted while
// a world full of looping tweens of every kind, with callbacks, runs frame after frame.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "tests/engine/AllocationCounter.h"

namespace {

using namespace engine;

TEST(tweenAllocations, RunningTweensOfEveryKindMakeNoHeapAllocation) {
    World world;
    Tweener& tweens = world.Service<Tweener>();
    GameObject& root = world.CreateObject("root");
    int updates = 0;
    float sink = 0.0f;
    Color tint;
    // Each pass starts eight tweens, one per kind of call, which gives 1600 for 200 objects. All
    // loop for ever, so none ends during the counted frames.
    for (int i = 0; i < 200; ++i) {
        GameObject& o = world.CreateObject("o", &root.transform());
        const auto f = static_cast<float>(i);
        tweens.Move(o, {f, 1, 0}, 0.7f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
        tweens.MoveLocalY(o, 3.0f, 0.9f).SetLoops(-1).OnUpdate([&updates] { ++updates; });
        tweens.Rotate(o, {0, f, 0}, 1.1f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack);
        tweens.RotateLocal(o, {f, 0, 0}, 1.3f, RotateMode::Full).SetLoops(-1);
        tweens.Scale(o, 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutElastic);
        tweens.Path(o, {{1, 0, 0}, {1, 1, 0}, {0, 1, f}}, 1.7f).SetLoops(-1).SetOrientToPath();
        tweens.Value(0.0f, f, 0.3f, [&sink](float v) { sink += v; }).SetLoops(-1).SetTarget(o);
        tweens
            .To<Color>([&tint] { return tint; }, [&tint](Color c) { tint = c; }, Color{0, 0, 0, 0},
                       2.0f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetDelay(0.1f);
    }
    // Ten frames are about 0.17 s, longer than the 0.1 s delay of the colour tweens, so those have
    // begun as well.
    for (int i = 0; i < 10; ++i) world.Tick(1.0 / 60.0);  // settle: every tween started
    const std::size_t active = tweens.activeCount();
    const Vec3 before = root.transform().GetChild(7)->position();

    enginetest::AllocationCounter::Arm();
    // Five seconds outlast the longest tween, so every one passes a loop end while counting. Only
    // ticks belong between Arm and Disarm, since any other allocation would be counted too.
    for (int i = 0; i < 300; ++i) world.Tick(1.0 / 60.0);
    EXPECT_EQ(enginetest::AllocationCounter::Disarm(), 0);
    EXPECT_EQ(tweens.activeCount(), active);
    EXPECT_EQ(active, 1600u);
    // One update per tween per frame, over the 10 settling frames and the 300 counted ones.
    EXPECT_EQ(updates, 200 * 310);
    // Guards against a count of zero that came from tweens standing still.
    EXPECT_NE(root.transform().GetChild(7)->position(), before);
}

}  // namespace
