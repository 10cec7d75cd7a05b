// Node shortcuts: moves, scales, rotations and paths, in world and local space, on a child of
// a moved, turned and scaled parent so the two spaces differ. Suite names start with "tween"
// so `ctest -R tween` picks them up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"

using namespace engine;

namespace {

// Runs the Tweener's node calls inside a real World: a test starts tweens, advances the world by
// fixed frames and compares the transform with values worked out by hand. A shared fixture
// supplies the parent and child, and tests that need plain world coordinates detach the child
// first. Tables cover the move and scale shortcuts and the ways a rotation can turn, while
// separate tests cover relative tweens, overshoot and paths. Positions and scales are compared per
// axis within a tolerance, rotations by the angle between them.
void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Same rotation (q and -q are the same rotation).
void ExpectSameRotation(Quat actual, Quat expected, float eps = 1e-5f) {
    // For unit quaternions the absolute dot product is the cosine of half the angle between them.
    // A tolerance of 1e-5 therefore accepts a difference of about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, eps)
        << "euler " << ToEuler(actual).x << " " << ToEuler(actual).y << " " << ToEuler(actual).z;
}

struct NodeWorld : testing::Test {
    World world;
    // Members are initialised in declaration order, so world has to stay above the references
    // taken from it.
    Tweener& tweens = world.Service<Tweener>();
    // World = (10, 0, 0) + yaw 90 (local +X is world -Z, local +Z world +X) of twice local.
    Transform& parent = world.CreateObject("parent").transform();
    Transform& child = world.CreateObject("child", &parent).transform();

    // The child's world position follows by scaling, turning, then moving: (1, 2, 3) doubles to
    // (2, 4, 6), yaw 90 makes it (6, 4, -2), and the parent's offset gives (16, 4, -2). The
    // expected values in SHORTCUTS depend on these numbers.
    NodeWorld() {
        parent.SetPosition({10, 0, 0});
        parent.SetEulerAngles({0, 90, 0});
        parent.SetLocalScale({2, 2, 2});
        child.SetLocalPosition({1, 2, 3});  // world (16, 4, -2)
    }
    // A quarter second is exact in binary, so four default frames add up to exactly one second and
    // a 1 s tween ends on the fourth.
    void Tick(int frames = 1, double dt = 0.25) {
        for (int i = 0; i < frames; ++i) world.Tick(dt);
    }
};

// --- moves and scales --------------------------------------------------------------------

struct ShortcutCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything; the tweener
    // and node come in as arguments.
    TweenHandle (*start)(Tweener&, GameObject&);
    // Chooses the space in which half and end are given.
    Vec3 (*read)(const Transform&);
    Vec3 half;  // after 0.5 s of 1 s, linear
    Vec3 end;
    friend void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }
};

Vec3 WorldPosition(const Transform& t) {
    return t.position();
}
Vec3 LocalPosition(const Transform& t) {
    return t.localPosition();
}
Vec3 LocalScale(const Transform& t) {
    return t.localScale();
}

// A shortcut working in the wrong space misses its row. MoveX to 20 shifts the child 4 along world
// X, which under this parent is a change of 2 in local Z, from 3 to 5.
const ShortcutCase SHORTCUTS[] = {
    {"Move",
     [](Tweener& t, GameObject& n) {
         return t.Move(n, {20, 4, 2}, 1.0f);
     },
     WorldPosition,
     {18, 4, 0},
     {20, 4, 2}},
    {"MoveLocal",
     [](Tweener& t, GameObject& n) {
         // Takes the Transform where most rows pass the GameObject, so both kinds of argument are
         // used.
         return t.MoveLocal(n.transform(), {3, 2, 1}, 1.0f);
     },
     LocalPosition,
     {2, 2, 2},
     {3, 2, 1}},
    {"MoveX",
     [](Tweener& t, GameObject& n) { return t.MoveX(n, 20, 1.0f); },
     WorldPosition,
     {18, 4, -2},
     {20, 4, -2}},
    {"MoveY",
     [](Tweener& t, GameObject& n) { return t.MoveY(n, 0, 1.0f); },
     WorldPosition,
     {16, 2, -2},
     {16, 0, -2}},
    {"MoveZ",
     [](Tweener& t, GameObject& n) { return t.MoveZ(n, 2, 1.0f); },
     WorldPosition,
     {16, 4, 0},
     {16, 4, 2}},
    {"MoveLocalX",
     [](Tweener& t, GameObject& n) { return t.MoveLocalX(n, 5, 1.0f); },
     LocalPosition,
     {3, 2, 3},
     {5, 2, 3}},
    {"MoveLocalY",
     [](Tweener& t, GameObject& n) { return t.MoveLocalY(n, 6, 1.0f); },
     LocalPosition,
     {1, 4, 3},
     {1, 6, 3}},
    {"MoveLocalZ",
     [](Tweener& t, GameObject& n) { return t.MoveLocalZ(n, -1, 1.0f); },
     LocalPosition,
     {1, 2, 1},
     {1, 2, -1}},
    {"Scale",
     [](Tweener& t, GameObject& n) {
         // Spelling out Vec3 asks for a separate end on each axis; the ScaleUniform row passes a
         // single float instead. The child's scale starts at 1, so halfway to (3, 5, 7) is (2, 3,
         // 4).
         return t.Scale(n, Vec3{3, 5, 7}, 1.0f);
     },
     LocalScale,
     {2, 3, 4},
     {3, 5, 7}},
    {"ScaleUniform",
     [](Tweener& t, GameObject& n) { return t.Scale(n, 0.0f, 1.0f); },
     LocalScale,
     {0.5f, 0.5f, 0.5f},
     {0, 0, 0}},
    {"ScaleX",
     [](Tweener& t, GameObject& n) { return t.ScaleX(n, 3, 1.0f); },
     LocalScale,
     {2, 1, 1},
     {3, 1, 1}},
    {"ScaleY",
     [](Tweener& t, GameObject& n) { return t.ScaleY(n, 5, 1.0f); },
     LocalScale,
     {1, 3, 1},
     {1, 5, 1}},
    {"ScaleZ",
     [](Tweener& t, GameObject& n) { return t.ScaleZ(n, 0, 1.0f); },
     LocalScale,
     {1, 1, 0.5f},
     {1, 1, 0}},
};

// Combines the two bases by hand because NodeWorld is already a testing::Test; TestWithParam would
// bring in a second one.
struct tweenShortcut : NodeWorld, testing::WithParamInterface<ShortcutCase> {};

TEST_P(tweenShortcut, ReachesHalfwayAndTheEndInItsSpace) {
    const ShortcutCase& c = GetParam();
    // The halfway values assume linear progress, so the ease is set explicitly before the first
    // frame.
    c.start(tweens, child.gameObject()).SetEase(Ease::Linear);
    Tick(2);
    ExpectNear(c.read(child), c.half);
    Tick(2);
    ExpectNear(c.read(child), c.end);
    // The tween must be gone in the same frame that writes its end value, not one frame later.
    EXPECT_FALSE(tweens.IsTweening(child));
}

INSTANTIATE_TEST_SUITE_P(tween, tweenShortcut, testing::ValuesIn(SHORTCUTS),
                         [](const auto& row) { return std::string(row.param.name); });

using tweenNodes = NodeWorld;

TEST_F(tweenNodes, AnAxisTweenLeavesTheOtherAxesToWhoeverElseMovesThem) {
    child.SetParent(nullptr);
    child.SetPosition({0, 0, 0});
    tweens.MoveX(child, 8.0f, 1.0f).SetEase(Ease::Linear);
    tweens.MoveZ(child, -8.0f, 1.0f).SetEase(Ease::Linear);
    for (int frame = 1; frame <= 4; ++frame) {
        Vec3 p = child.position();
        p.y = static_cast<float>(frame);  // game code moving Y meanwhile
        child.SetPosition(p);
        Tick();
        // Each frame covers a quarter of 8, so X gains 2 and Z loses 2. A tween that wrote the
        // whole position from its remembered start would pull Y back to 0 and fail.
        ExpectNear(child.position(), {2.0f * frame, static_cast<float>(frame), -2.0f * frame});
    }
}

TEST_F(tweenNodes, RelativeNodeTweensAddToWhereTheNodeIsWhenTheyStart) {
    child.SetParent(nullptr);
    child.SetPosition({1, 0, 0});
    child.SetEulerAngles({0, 30, 0});
    child.SetLocalScale({2, 2, 2});
    tweens.Move(child, {0, 1, 0}, 0.5f).SetRelative().SetDelay(0.5f);
    tweens.Rotate(child, {0, 90, 0}, 0.5f).SetRelative().SetDelay(0.5f);
    tweens.Scale(child, 1.0f, 0.5f).SetRelative().SetDelay(0.5f);
    Tick();
    // The start must be read when the delay ends: the move then finishes at (5, 1, 0), whereas a
    // start read on creation would give (1, 1, 0).
    child.SetPosition({5, 0, 0});  // during the delay
    // Brings the total to 1.25 s, past the end at 0.5 s delay plus 0.5 s duration.
    Tick(4);
    ExpectNear(child.position(), {5, 1, 0});
    ExpectSameRotation(child.rotation(), FromEuler({0, 120, 0}));
    ExpectNear(child.localScale(), {3, 3, 3});
}

// --- rotations ---------------------------------------------------------------------------

struct TurnCase {
    const char* name;
    float fromYaw;
    float toYaw;
    RotateMode mode;
    // Needed beside halfYaw because a full turn looks like no turn: going to 720, Full is at 360
    // halfway, the same rotation as 0, and only the quarter sample of 180 shows that it spins.
    float quarterYaw;  // linear, after 0.25 s of 1 s
    float halfYaw;
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
};

// From 350 to 10, Shortest adds 20 degrees, so a quarter of the way is 355. Full follows the
// numbers down by 340, so a quarter is 350 - 85 = 265.
const TurnCase TURNS[] = {
    {"ShortestFrom350To10GoesThrough0", 350, 10, RotateMode::Shortest, 355, 0},
    {"FullFrom350To10GoesThrough180", 350, 10, RotateMode::Full, 265, 180},
    {"ShortestTo270TurnsTheOtherWay", 0, 270, RotateMode::Shortest, 337.5f, 315},
    {"FullTo720SpinsTwice", 0, 720, RotateMode::Full, 180, 0},
    {"ShortestTo720DoesNotTurn", 0, 720, RotateMode::Shortest, 0, 0},
};

struct tweenTurn : NodeWorld, testing::WithParamInterface<TurnCase> {};

TEST_P(tweenTurn, TakesTheWayItsModeSays) {
    const TurnCase& c = GetParam();
    // Without a parent, the yaw set here and the yaw read back are in the same space.
    child.SetParent(nullptr);
    child.SetEulerAngles({0, c.fromYaw, 0});
    tweens.Rotate(child, {0, c.toYaw, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
    Tick();
    ExpectSameRotation(child.rotation(), FromEuler({0, c.quarterYaw, 0}));
    Tick();
    ExpectSameRotation(child.rotation(), FromEuler({0, c.halfYaw, 0}));
    Tick(2);
    ExpectSameRotation(child.rotation(), FromEuler({0, c.toYaw, 0}));
}

INSTANTIATE_TEST_SUITE_P(tween, tweenTurn, testing::ValuesIn(TURNS),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(tweenNodes, WorldAndLocalRotationsEndOnTheirTargetsUnderATurnedParent) {
    Transform& other = world.CreateObject("other", &parent).transform();
    // Non-zero on all three axes, so a mistake in the order of the Euler angles shows up.
    const Vec3 target{20, 30, 40};
    tweens.Rotate(child, target, 1.0f);
    tweens.RotateLocal(other, target, 1.0f, RotateMode::Full);
    Tick(4);
    ExpectSameRotation(child.rotation(), FromEuler(target));
    ExpectSameRotation(other.localRotation(), FromEuler(target));
    // The parent's rotation goes on the left: the local rotation applies first, then the parent's
    // yaw.
    ExpectSameRotation(other.rotation(), FromEuler({0, 90, 0}) * FromEuler(target));
}

TEST_F(tweenNodes, OvershootingEasesTurnPastTheTargetInBothModes) {
    Transform& other = world.CreateObject("other").transform();
    child.SetParent(nullptr);
    child.SetRotation(QuatIdentity);
    tweens.Rotate(child, {0, 90, 0}, 1.0f).SetEase(Ease::OutBack);
    tweens.Rotate(other, {0, 90, 0}, 1.0f, RotateMode::Full).SetEase(Ease::OutBack);
    Tick(2);
    // About 97.9 degrees; an interpolation that limits progress to 1 would stop at 90.
    const float yaw = 90.0f * 1.0876975f;  // OutBack(0.5)
    ExpectSameRotation(child.rotation(), FromEuler({0, yaw, 0}));
    ExpectSameRotation(other.rotation(), FromEuler({0, yaw, 0}));
}

// --- paths -------------------------------------------------------------------------------

using tweenPath = NodeWorld;

TEST_F(tweenPath, IsWalkedByLengthNotBySegmentAndEndsOnTheLastPoint) {
    // Segments of 1 and 3 metres: by length, the middle of the time is 2 metres along.
    child.SetParent(nullptr);
    child.SetPosition({0, 0, 0});
    tweens.Path(child, {{1, 0, 0}, {4, 0, 0}}, 1.0f).SetEase(Ease::Linear).SetOrientToPath();
    Tick();
    // A quarter of the 4 metres is 1 metre. Dividing time equally between the segments would reach
    // this point only at 0.5 s.
    ExpectNear(child.position(), {1, 0, 0}, 0.02f);
    // The path runs along world +X, so with SetOrientToPath the child's forward must point that
    // way.
    ExpectNear(child.forward(), {1, 0, 0});
    Tick();
    ExpectNear(child.position(), {2, 0, 0}, 0.02f);
    Tick(2);
    // Samples on the way have 2 cm of slack, but the last point must be hit exactly.
    EXPECT_EQ(child.position(), Vec3(4, 0, 0));
}

TEST_F(tweenPath, ACurvedPathPassesThroughEveryPointSmoothlyAtAnEvenPace) {
    child.SetParent(nullptr);
    child.SetPosition({0, 0, 0});
    const std::vector<Vec3> points{{2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    tweens.Path(child, points, 1.0f).SetEase(Ease::Linear);
    // A power of two keeps 1 / FRAMES exact in binary, so 64 steps add up to exactly the 1 s
    // duration.
    constexpr int FRAMES = 64;
    // Begins with the starting position, so the first step is measured too.
    std::vector<Vec3> trail{child.position()};
    for (int i = 0; i < FRAMES; ++i) {
        Tick(1, 1.0 / FRAMES);
        trail.push_back(child.position());
    }
    for (const Vec3& p : points) {
        float nearest = 1e9f;
        for (const Vec3& q : trail) nearest = std::min(nearest, glm::length(q - p));
        // The route is at least 6 units long, so steps are around 0.1 and a point on the curve can
        // lie about 0.05 from the nearest sample. The limit leaves little room beyond that.
        EXPECT_LT(nearest, 0.06f) << "misses " << p.x << " " << p.z;
    }
    float shortest = 1e9f;
    float longest = 0.0f;
    float sharpest = 0.0f;
    for (std::size_t i = 1; i < trail.size(); ++i) {
        const Vec3 step = trail[i] - trail[i - 1];
        shortest = std::min(shortest, glm::length(step));
        longest = std::max(longest, glm::length(step));
        // An angle needs two steps, so the first one is skipped.
        if (i > 1) sharpest = std::max(sharpest, AngleBetween(trail[i - 1] - trail[i - 2], step));
    }
    // A frame without movement would make the shortest step 0 and the ratio infinite, which fails
    // as well.
    EXPECT_LT(longest / shortest, 1.1f);  // even pace
    EXPECT_LT(sharpest, 30.0f);           // no corners: a polyline turns 90 in one step
    EXPECT_EQ(trail.back(), points.back());
}

TEST_F(tweenPath, LocalAndRelativePathsFollowTheirFrames) {
    Transform& other = world.CreateObject("other", &parent).transform();
    child.SetLocalPosition({0, 0, 0});
    other.SetLocalPosition({0, 0, 0});
    tweens.PathLocal(child, {{1, 0, 0}, {2, 0, 0}}, 1.0f);
    // Both offsets count from the starting position and do not add up, so the end is 2 above it,
    // not 3. Taken as local offsets they would be doubled by the parent's scale and end 4 above.
    tweens.Path(other, {{0, 1, 0}, {0, 2, 0}}, 1.0f).SetRelative();  // world offsets
    Tick(4);
    ExpectNear(child.localPosition(), {2, 0, 0});
    // Local (2, 0, 0) doubles to 4 and local +X points along world -Z, which gives (10, 0, -4)
    // from the parent's position.
    ExpectNear(child.position(), {10, 0, -4});
    ExpectNear(other.position(), {10, 2, 0});
}

}  // namespace
