// TweenAnimation, the tween set up in scene data: when it starts on its own, how its loops
// and back-and-forth plays end, relative end values, and Kill stopping it where it is.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/scene/World.h"
#include "engine/tween/TweenAnimation.h"

using namespace engine;

namespace {

constexpr double FRAME = 0.25;  // coarse frames land plays exactly on their ends

struct tween_Animation : testing::Test {
    World world;
    // A 1 s local move to (10, 0, 0) from the origin, with the given settings applied.
    GameObject& Mover(std::function<void(TweenAnimation&)> setUp, bool shown = true) {
        GameObject& o = world.CreateObject("platform");
        o.SetActive(false);  // set up before its first enable
        auto& a = o.AddComponent<TweenAnimation>();
        a.kind = TweenAnimation::Kind::MoveLocal;
        a.endValue = {10, 0, 0};
        setUp(a);
        o.SetActive(shown);
        return o;
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / FRAME + 0.5); ++i) world.Tick(FRAME);
    }
    static float X(GameObject& o) { return o.transform().localPosition().x; }
};

TEST_F(tween_Animation, LoopsAndYoyoDecideWhereItEnds) {
    struct Case {
        const char* name;
        int loops;
        bool yoyo;
        bool relative;
        float startX;
        float endX;         // after all plays
        bool stillPlaying;  // endless loops never end
    };
    const Case cases[] = {
        {"once", 1, false, false, 0, 10, false},
        {"twice restarting", 2, false, false, 0, 10, false},
        {"there and back", 2, true, false, 0, 0, false},
        {"there, back, there", 3, true, false, 0, 10, false},
        {"relative", 1, false, true, 5, 15, false},
        {"relative there and back", 2, true, true, 5, 5, false},
        {"endless", -1, true, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = Mover([&c](TweenAnimation& a) {
            a.loops = c.loops;
            a.yoyo = c.yoyo;
            a.isRelative = c.relative;
            a.transform().SetLocalPosition({c.startX, 0, 0});
        });
        auto* a = o.GetComponent<TweenAnimation>();
        EXPECT_TRUE(a->isPlaying());
        Seconds(0.5);
        EXPECT_GT(X(o), c.startX) << "on its way in the first play";
        Seconds(c.loops > 0 ? c.loops - 0.5 : 5.5);  // endless: six plays, at the start again
        EXPECT_FLOAT_EQ(X(o), c.endX);
        EXPECT_EQ(a->isPlaying(), c.stillPlaying);
        world.Destroy(o);
        world.Tick(0.0);
    }
}

TEST_F(tween_Animation, AutoPlayStartsOnTheFirstEnableOnly) {
    // Hidden at first: nothing moves until it is shown.
    GameObject& hidden = Mover([](TweenAnimation&) {}, false);
    Seconds(2);
    EXPECT_EQ(X(hidden), 0.0f);
    hidden.SetActive(true);
    Seconds(1);
    EXPECT_FLOAT_EQ(X(hidden), 10.0f);
    // Enabled again after it finished: it does not start over.
    hidden.SetActive(false);
    hidden.SetActive(true);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(X(hidden), 10.0f);
    EXPECT_FALSE(hidden.GetComponent<TweenAnimation>()->isPlaying());

    // Without autoPlay it waits for Play, and the delay counts from there.
    GameObject& manual = Mover([](TweenAnimation& a) {
        a.autoPlay = false;
        a.delay = 0.5f;
    });
    Seconds(2);
    EXPECT_EQ(X(manual), 0.0f);
    auto* a = manual.GetComponent<TweenAnimation>();
    a->Play();
    Seconds(0.5);
    EXPECT_EQ(X(manual), 0.0f) << "still in its delay";
    Seconds(1);
    EXPECT_FLOAT_EQ(X(manual), 10.0f);
}

TEST_F(tween_Animation, KillStopsItWhereItIsAndPlayGoesOnFromThere) {
    GameObject& o = Mover([](TweenAnimation& a) { a.isRelative = true; });
    auto* a = o.GetComponent<TweenAnimation>();
    Seconds(0.5);
    const float stopped = X(o);
    ASSERT_GT(stopped, 0.0f);
    ASSERT_LT(stopped, 10.0f);
    a->Play();  // already running: changes nothing
    a->Kill();
    EXPECT_FALSE(a->isPlaying());
    Seconds(2);
    EXPECT_EQ(X(o), stopped) << "no completion after a kill";

    a->Play();  // a new relative play, from where it stopped
    Seconds(1);
    EXPECT_FLOAT_EQ(X(o), stopped + 10.0f);

    // Killing one animation leaves other tweens of the node (here, a copy's) alone.
    GameObject& copy = world.Instantiate(o);
    auto* copied = copy.GetComponent<TweenAnimation>();
    EXPECT_TRUE(copied->isPlaying()) << "a copy plays on its own first enable";
    a->Play();
    a->Kill();
    EXPECT_TRUE(copied->isPlaying());
}

TEST_F(tween_Animation, ARelativeTurnTurnsByTheAnglesAsWritten) {
    GameObject& o = world.CreateObject("target");
    o.SetActive(false);
    auto& a = o.AddComponent<TweenAnimation>();
    a.kind = TweenAnimation::Kind::RotateLocal;
    a.endValue = {0, 360, 0};
    a.isRelative = true;
    o.SetActive(true);
    Seconds(0.5);
    const float midway = o.transform().localEulerAngles().y;
    EXPECT_GT(midway, 90.0f) << "a whole turn, not the no-turn the shortest way would give";
    EXPECT_LT(midway, 350.0f);
    Seconds(0.5);
    EXPECT_NEAR(std::cos(glm::radians(o.transform().localEulerAngles().y)), 1.0f, 1e-5f)
        << "round to the start";
}

}  // namespace
