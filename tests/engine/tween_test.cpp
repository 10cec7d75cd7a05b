// Tween timing and lifetime: defaults, kill rules, write order, zero duration, loops, delays,
// destroyed nodes, tweens made from callbacks, time scale and handles that outlive tweens.
// Frames are 0.25 s so every sample time is exact in binary. Suite names start with
// "tween" so `ctest -R tween` picks them up.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

using namespace engine;

namespace {

constexpr double FRAME = 0.25;

struct TweenWorld : testing::Test {
    World world;
    Tweener& tweens = world.Service<Tweener>();
    GameObject& node = world.CreateObject("node");

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Tick(FRAME);
    }
    float X() const { return node.transform().position().x; }
};

// Counts callbacks of one tween.
struct Calls {
    int updates = 0;
    int completes = 0;
    TweenHandle Watch(TweenHandle h) {
        return h.OnUpdate([this] { ++updates; }).OnComplete([this] { ++completes; });
    }
};

using tweenBasics = TweenWorld;

TEST_F(tweenBasics, EasesOutQuadByDefaultAndLandsExactlyOnTheTarget) {
    Calls calls;
    const TweenHandle h = calls.Watch(tweens.Move(node, {8, 0, 0}, 1.0f));
    Tick(2);
    EXPECT_FLOAT_EQ(X(), 6.0f);  // OutQuad(0.5) = 0.75 of the way
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(tweens.IsTweening(node));
    Tick(2);
    EXPECT_EQ(node.transform().position(), Vec3(8, 0, 0));
    EXPECT_EQ(calls.updates, 4);
    EXPECT_EQ(calls.completes, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(tweens.IsTweening(node));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(tweenBasics, AZeroDurationTweenAppliesTheEndAtTheNextUpdateThenCompletes) {
    for (const float delay : {0.0f, 0.5f}) {
        SCOPED_TRACE(delay);
        node.transform().SetPosition({0, 0, 0});
        Calls calls;
        calls.Watch(tweens.Move(node, {5, 0, 0}, 0.0f).SetDelay(delay).SetLoops(3, LoopType::Yoyo));
        EXPECT_EQ(X(), 0.0f);  // nothing happens on creation
        // It writes in the frame its delay runs out (the first frame when there is none).
        const int writeFrame = std::max(1, static_cast<int>(delay / FRAME));
        Tick(writeFrame - 1);
        EXPECT_EQ(X(), 0.0f);
        Tick();
        EXPECT_EQ(X(), 5.0f);
        EXPECT_EQ(calls.updates, 1);
        EXPECT_EQ(calls.completes, 1);
        EXPECT_FALSE(tweens.IsTweening(node));
    }
}

// --- kill --------------------------------------------------------------------------------

struct KillCase {
    const char* name;
    int (*kill)(Tweener&, GameObject& node, TweenHandle tween);
    bool otherNodeKeepsGoing;
    friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

const KillCase KILLS[] = {
    {"ByNode", [](Tweener& t, GameObject& n, TweenHandle) { return t.Kill(n); }, true},
    {"ByTransform", [](Tweener& t, GameObject& n, TweenHandle) { return t.Kill(n.transform()); },
     true},
    {"ByHandle",
     [](Tweener&, GameObject&, TweenHandle h) {
         h.Kill();
         return 1;
     },
     true},
    {"All", [](Tweener& t, GameObject&, TweenHandle) { return t.KillAll() - 1; }, false},
};

struct tweenKill : TweenWorld, testing::WithParamInterface<KillCase> {};

TEST_P(tweenKill, StopsWhereItIsWithoutCompletingOrCallingBack) {
    GameObject& other = world.CreateObject("other");
    Calls calls;
    Calls otherCalls;
    const TweenHandle h = calls.Watch(tweens.Move(node, {8, 0, 0}, 1.0f).SetEase(Ease::Linear));
    otherCalls.Watch(tweens.Move(other, {8, 0, 0}, 1.0f).SetEase(Ease::Linear));
    Tick(2);
    EXPECT_EQ(GetParam().kill(tweens, node, h), 1);
    Tick(4);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_EQ(calls.updates, 2);
    EXPECT_EQ(calls.completes, 0);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(tweens.IsTweening(node));
    const bool otherRan = GetParam().otherNodeKeepsGoing;
    EXPECT_FLOAT_EQ(other.transform().position().x, otherRan ? 8.0f : 4.0f);
    EXPECT_EQ(otherCalls.completes, otherRan ? 1 : 0);
}

TEST_P(tweenKill, ADelayedTweenKilledBeforeItStartsNeverWrites) {
    Calls calls;
    const TweenHandle h = calls.Watch(tweens.Move(node, {8, 0, 0}, 1.0f).SetDelay(0.5f));
    Tick();
    GetParam().kill(tweens, node, h);
    Tick(8);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(calls.updates, 0);
    EXPECT_EQ(calls.completes, 0);
}

INSTANTIATE_TEST_SUITE_P(tween, tweenKill, testing::ValuesIn(KILLS),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(tweenBasics, KillingFromInsideCallbacksIsSafe) {
    GameObject& b = world.CreateObject("b");
    Calls aCalls;
    Calls bCalls;
    TweenHandle a;
    // b started after a, so it writes after a: a kills it before its turn in frame 2.
    a = tweens.Move(node, {8, 0, 0}, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        ++aCalls.updates;
        if (aCalls.updates == 2) {
            tweens.Kill(b);
            a.Kill();  // itself, mid-callback
        }
    });
    a.OnComplete([&] { ++aCalls.completes; });
    bCalls.Watch(tweens.Move(b, {8, 0, 0}, 1.0f).SetEase(Ease::Linear));
    // A completion (frame 3) that kills everything and then makes a new tween.
    GameObject& c = world.CreateObject("c");
    GameObject& d = world.CreateObject("d");
    tweens.MoveX(d, 8.0f, 10.0f);
    tweens.MoveX(c, 1.0f, 0.75f).OnComplete([&] {
        EXPECT_EQ(tweens.KillAll(), 1);  // d's: a, b and this one have ended already
        tweens.MoveY(c, 4.0f, 0.25f);
    });
    Tick(4);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_FLOAT_EQ(b.transform().position().x, 2.0f);  // frame 1 only
    EXPECT_EQ(aCalls.updates, 2);
    EXPECT_EQ(aCalls.completes, 0);
    EXPECT_EQ(bCalls.updates, 1);
    EXPECT_EQ(bCalls.completes, 0);
    EXPECT_EQ(c.transform().position().y, 4.0f);  // the tween made after the kill ran
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// --- order -------------------------------------------------------------------------------

using tweenOrder = TweenWorld;

TEST_F(tweenOrder, TwoTweensOnOnePropertyBothWriteAndTheLaterStartedWritesLast) {
    float value = 0.0f;
    std::string writes;
    auto writer = [&](char who) {
        return [&value, &writes, who](float v) {
            value = v;
            writes += who;
        };
    };
    tweens.Value(0.0f, 10.0f, 1.0f, writer('a')).SetEase(Ease::Linear);
    tweens.Value(100.0f, 200.0f, 1.0f, writer('b')).SetEase(Ease::Linear);
    Tick(2);
    EXPECT_EQ(writes, "abab");
    EXPECT_FLOAT_EQ(value, 150.0f);

    // Made later but started earlier: c (delayed) starts after d, so c has the last word.
    writes.clear();
    tweens.KillAll();
    tweens.Value(0.0f, 10.0f, 1.0f, writer('c')).SetEase(Ease::Linear).SetDelay(0.5f);
    tweens.Value(100.0f, 200.0f, 1.0f, writer('d')).SetEase(Ease::Linear);
    Tick(3);
    EXPECT_EQ(writes, "ddcdc");
    EXPECT_FLOAT_EQ(value, 2.5f);
}

TEST_F(tweenOrder, AStartingTweenReadsWhatEarlierTweensWroteThisFrame) {
    // The start is read right before the tween's first write, after the writes ahead of it.
    tweens.MoveX(node, 8.0f, 1.0f).SetEase(Ease::Linear);
    tweens.MoveX(node, -10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Tick(2);  // first: 2, 4; second starts at 4 and writes 4 at no progress
    EXPECT_FLOAT_EQ(X(), 4.0f);
    Tick();  // first writes 6, second 4 + (-10 - 4) / 4
    EXPECT_FLOAT_EQ(X(), 0.5f);
}

// --- loops -------------------------------------------------------------------------------

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    Ease ease;
    std::vector<float>
        values;  // after each 0.25 s frame of a 1 s tween from 0 to 10    friend void PrintTo(const
                 // LoopCase& c, std::ostream* os) { *os << c.name; }
};

const LoopCase LOOPS[] = {
    {"YoyoLinear", 2, LoopType::Yoyo, Ease::Linear, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0}},
    // Back and forth retraces the same curve: OutQuad(0.25) = 0.4375, (0.75) = 0.9375.
    {"YoyoOutQuad",
     2,
     LoopType::Yoyo,
     Ease::OutQuad,
     {4.375f, 7.5f, 9.375f, 10, 9.375f, 7.5f, 4.375f, 0}},
    {"YoyoThreeEndsAtTheEnd",
     3,
     LoopType::Yoyo,
     Ease::Linear,
     {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10}},
    // Each new loop starts over from the start value.
    {"RestartLinear",
     3,
     LoopType::Restart,
     Ease::Linear,
     {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10}},
};

struct tweenLoops : TweenWorld, testing::WithParamInterface<LoopCase> {};

TEST_P(tweenLoops, ValuesAtKnownTimesAndOneCompletionAfterTheLastLoop) {
    const LoopCase& c = GetParam();
    float value = -1.0f;
    Calls calls;
    calls.Watch(tweens.Value(0.0f, 10.0f, 1.0f, [&](float v) { value = v; })
                    .SetEase(c.ease)
                    .SetLoops(c.loops, c.type));
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(calls.completes, 0);
        Tick();
        EXPECT_FLOAT_EQ(value, c.values[i]);
    }
    EXPECT_EQ(calls.completes, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(tween, tweenLoops, testing::ValuesIn(LOOPS),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(tweenBasics, EndlessLoopsNeverComplete) {
    float value = -1.0f;
    Calls calls;
    const TweenHandle h = calls.Watch(tweens.Value(0.0f, 10.0f, 1.0f, [&](float v) { value = v; })
                                          .SetEase(Ease::Linear)
                                          .SetLoops(-1, LoopType::Yoyo));
    Tick(41);  // 10.25 s: ten plays done, the eleventh going forwards
    EXPECT_FLOAT_EQ(value, 2.5f);
    Tick(4);  // the twelfth goes backwards
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(calls.completes, 0);
}

// --- delay -------------------------------------------------------------------------------

TEST_F(tweenBasics, TheStartValueIsReadWhenTheDelayEndsAndTheRestOfThatFrameCounts) {
    Calls calls;
    const TweenHandle h =
        calls.Watch(tweens.Move(node, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.375f));
    Tick();
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(tweens.IsTweening(node));  // waiting counts
    EXPECT_EQ(calls.updates, 0);
    node.transform().SetPosition({6, 0, 0});  // moved while the tween waits
    Tick();  // the delay runs out 0.125 s into this frame; the rest of it counts
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_FLOAT_EQ(X(), 6.5f);  // from 6 towards 10, an eighth of the way
    EXPECT_EQ(calls.updates, 1);
    Tick();
    EXPECT_FLOAT_EQ(X(), 7.5f);
}

// --- lifetime ----------------------------------------------------------------------------

TEST_F(tweenBasics, ATweenWhoseNodeIsDestroyedEndsSilently) {
    GameObject& tied = world.CreateObject("tied");
    GameObject& later = world.CreateObject("later");
    Calls moveCalls;
    Calls valueCalls;
    Calls laterCalls;
    int sets = 0;
    const TweenHandle move = moveCalls.Watch(tweens.Move(node, {8, 0, 0}, 1.0f));
    const TweenHandle value =
        valueCalls.Watch(tweens.Value(0.0f, 1.0f, 1.0f, [&](float) { ++sets; }).SetTarget(tied));
    // Still waiting when its node goes: by its start the node is gone for good.
    const TweenHandle waiting = laterCalls.Watch(tweens.MoveX(later, 8.0f, 1.0f).SetDelay(0.5f));
    EXPECT_TRUE(tweens.IsTweening(tied));
    // Runs after the tween phase, while a destroyed node still exists (until the frame ends).
    const Ref<GameObject> watched(&node);
    Vec3 seen{-1.0f};
    world.AddHook(FramePhase::Tweens, [&] {
        if (GameObject* n = watched.Get()) seen = n->transform().position();
    });
    Tick();
    const Vec3 before = seen;
    world.Destroy(node);
    world.Destroy(tied);
    world.Destroy(later);
    Tick();  // the tweens see their nodes going and stop before writing
    EXPECT_EQ(seen, before);
    Tick(4);
    EXPECT_EQ(moveCalls.updates, 1);
    EXPECT_EQ(valueCalls.updates, 1);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(laterCalls.updates, 0);
    EXPECT_EQ(moveCalls.completes + valueCalls.completes + laterCalls.completes, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_FALSE(waiting.IsActive());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(tweenBasics, ATweenMadeInACompletionCallbackStartsAdvancingNextFrame) {
    Calls second;
    TweenHandle next;
    tweens.MoveX(node, 4.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        next = second.Watch(tweens.MoveX(node, 8.0f, 1.0f).SetEase(Ease::Linear));
    });
    Tick(4);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_TRUE(next.IsActive());
    EXPECT_FALSE(next.IsPlaying());
    EXPECT_EQ(second.updates, 0);
    Tick();
    EXPECT_FLOAT_EQ(X(), 5.0f);  // from where the first one left it
    EXPECT_EQ(second.updates, 1);
}

TEST_F(tweenBasics, TimeScaleStretchesTweensUnlessTheyIgnoreIt) {
    GameObject& menu = world.CreateObject("menu");
    world.time().SetTimeScale(0.5f);
    const TweenHandle game = tweens.MoveX(node, 8.0f, 1.0f).SetEase(Ease::Linear);
    tweens.MoveX(menu, 8.0f, 1.0f).SetEase(Ease::Linear).SetIgnoreTimeScale();
    Tick(4);  // one real second
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_TRUE(game.IsActive());
    EXPECT_FLOAT_EQ(menu.transform().position().x, 8.0f);
    Tick(4);
    EXPECT_FLOAT_EQ(X(), 8.0f);
    EXPECT_FALSE(game.IsActive());
}

TEST_F(tweenBasics, AHandleOfAnEndedTweenNeverReachesTheTweenThatReusesItsSlot) {
    const TweenHandle old = tweens.MoveX(node, 1.0f, 0.25f);
    Tick();
    EXPECT_FALSE(old.IsActive());
    const TweenHandle reuse = tweens.MoveX(node, 9.0f, 1.0f).SetEase(Ease::Linear);
    old.SetEase(Ease::InExpo).SetLoops(-1).SetDelay(5.0f).OnComplete([] { FAIL(); });
    old.Kill();
    EXPECT_FALSE(tweens.Kill(old));
    EXPECT_TRUE(reuse.IsActive());
    Tick(4);
    EXPECT_FLOAT_EQ(X(), 9.0f);
    EXPECT_FALSE(reuse.IsActive());

    const TweenHandle none;
    EXPECT_FALSE(none.SetEase(Ease::Linear).IsActive());
}

TEST(tweenHandles, AHandleFromAWorldThatIsGoneReachesNothing) {
    TweenHandle old;
    {
        World first;
        old = first.Service<Tweener>().MoveX(first.CreateObject(), 1.0f, 10.0f);
        EXPECT_TRUE(old.IsActive());
    }
    World second;
    Tweener& tweens = second.Service<Tweener>();
    GameObject& node = second.CreateObject();
    const TweenHandle now = tweens.MoveX(node, 1.0f, 10.0f);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_TRUE(now.IsActive());
}

// --- value tweens ------------------------------------------------------------------------

using tweenValues = TweenWorld;

TEST_F(tweenValues, EveryValueTypeGoesFromItsGetterReadAtTheStartToTheEnd) {
    float f = 1.0f;
    Vec2 v2{1, 1};
    Vec3 v3{1, 1, 1};
    Color color{1, 0, 0, 1};
    tweens.To<float>([&] { return f; }, [&](float v) { f = v; }, 3.0f, 1.0f).SetDelay(0.5f);
    tweens.To<Vec2>([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{3, 5}, 1.0f).SetDelay(0.5f);
    tweens.To<Vec3>([&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{3, 5, 7}, 1.0f)
        .SetDelay(0.5f);
    tweens.To<Color>([&] { return color; }, [&](Color c) { color = c; }, Color{0, 1, 0, 0}, 1.0f)
        .SetDelay(0.5f);
    Tick();
    // Changed during the delay: the tweens start from here.
    f = 2.0f;
    v2 = {2, 2};
    v3 = {2, 2, 2};
    color = {0.5f, 0.5f, 0.5f, 0.5f};
    // Eased by OutQuad: they start next frame, and two frames on are 0.75 of the way.
    Tick(3);
    EXPECT_FLOAT_EQ(f, 2.75f);
    EXPECT_FLOAT_EQ(v2.y, 4.25f);
    EXPECT_FLOAT_EQ(v3.z, 5.75f);
    EXPECT_FLOAT_EQ(color.r, 0.125f);
    EXPECT_FLOAT_EQ(color.g, 0.875f);
    EXPECT_FLOAT_EQ(color.a, 0.125f);
    Tick(2);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(v3, Vec3(3, 5, 7));
    EXPECT_EQ(color, (Color{0, 1, 0, 0}));
}

TEST_F(tweenValues, ValueTweensJoinTheirTargetOrIdForKillsAndQueries) {
    int sets = 0;
    auto count = [&sets](float) { ++sets; };
    tweens.Value(0.0f, 1.0f, 1.0f, count).SetTarget(node);
    tweens.Value(0.0f, 1.0f, 1.0f, count).SetId(7);
    const TweenHandle free = tweens.Value(0.0f, 1.0f, 1.0f, count);
    EXPECT_TRUE(tweens.IsTweening(node));
    EXPECT_TRUE(tweens.IsTweeningId(7));
    EXPECT_EQ(tweens.Kill(node), 1);
    EXPECT_EQ(tweens.KillId(7), 1);
    EXPECT_FALSE(tweens.IsTweeningId(7));
    Tick();
    EXPECT_EQ(sets, 1);
    EXPECT_TRUE(free.IsActive());
}

TEST_F(tweenValues, RelativeEndsAreOffsetsFromTheStart) {
    float f = 10.0f;
    tweens.To<float>([&] { return f; }, [&](float v) { f = v; }, 5.0f, 0.25f).SetRelative();
    node.transform().SetPosition({3, 0, 0});
    tweens.MoveX(node, -2.0f, 0.5f).SetRelative().SetDelay(0.5f);
    Tick();
    node.transform().SetPosition({4, 0, 0});  // during the delay
    Tick(4);
    EXPECT_EQ(f, 15.0f);
    EXPECT_FLOAT_EQ(X(), 2.0f);
}

}  // namespace

// What the window reads to keep its full rate while a screen moves into place: tweens past
// their delay that will end by themselves, never the endless ones of an idle menu.
TEST_F(tweenBasics, EndingCountCountsRunningTweensThatEndButNoEndlessOrWaitingOnes) {
    GameObject& other = world.CreateObject("other");
    tweens.Move(other, {0, 4, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo);  // an idle bob
    const TweenHandle later = tweens.Move(node, {8, 0, 0}, 1.0f).SetDelay(0.5f);
    const TweenHandle twice = tweens.Scale(node, 2.0f, 0.5f).SetLoops(2);
    Tick();
    EXPECT_EQ(tweens.endingCount(), 1u) << "the two-loop scale; the move still waits";
    Tick(2);
    EXPECT_EQ(tweens.endingCount(), 2u) << "the move started, the scale in its second loop";
    later.Kill();
    EXPECT_EQ(tweens.endingCount(), 1u) << "a killed tween no longer counts";
    Tick(2);
    EXPECT_FALSE(twice.IsActive());
    EXPECT_EQ(tweens.endingCount(), 0u) << "only the endless bob is left";
    EXPECT_EQ(tweens.activeCount(), 1u);
}
