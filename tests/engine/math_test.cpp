#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "engine/math/Angles.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
namespace {

// Expected values below are worked out by hand from the rotation formulas:
// yaw +90 turns forward to right, pitch +90 turns forward to down, roll +90 turns up to left.
constexpr Vec3 kRight{1, 0, 0};
constexpr Vec3 kLeft{-1, 0, 0};
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kDown{0, -1, 0};
constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kBack{0, 0, -1};
const float kHalfSqrt2 = std::sqrt(0.5f);
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::string Str(Vec3 v) {
    std::ostringstream out;
    out.precision(9);
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

::testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    const Vec3 d = actual - expected;
    // Written so that NaN fails.
    if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance && std::abs(d.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(actual) << " is not " << Str(expected);
}

// Two angles are the same place on a circle of `period`.
::testing::AssertionResult AngleNear(float actual, float expected, float tolerance,
                                     float period = 360.0f) {
    if (std::abs(std::remainder(actual - expected, period)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " is not " << expected << " (mod " << period << ")";
}

// Different quaternions (q, -q) and different Euler triples can be one rotation, so rotations
// are compared by what they do to the three axes.
::testing::AssertionResult SameRotation(Quat actual, Quat expected, float tolerance = 1e-5f) {
    for (Vec3 axis : {kRight, kUp, kForward}) {
        auto result = VecNear(actual * axis, expected * axis, tolerance);
        if (!result) return result << " for axis " << Str(axis);
    }
    return ::testing::AssertionSuccess();
}

Quat Yaw(float degrees) {
    return AngleAxis(degrees, kUp);
}

// ---------------------------------------------------------------------------------------------
// Vectors

TEST(MathVector, LerpClampsTAndKeepsEndPoints) {
    struct Case {
        float a, b, t, expected;
    };
    const Case cases[] = {
        {2, 10, 0.25f, 4}, {2, 10, 0, 2},    {2, 10, 1, 10},           {2, 10, -1, 2},
        {2, 10, 3, 10},    {-4, 4, 0.5f, 0}, {0.1f, 0.1f, 0.3f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.expected);
        EXPECT_TRUE(VecNear(Lerp(Vec3{c.a, 0, -c.a}, Vec3{c.b, 1, -c.b}, c.t),
                            {c.expected, std::clamp(c.t, 0.0f, 1.0f), -c.expected}));
        const Vec2 v2 = Lerp(Vec2{c.a, c.b}, Vec2{c.b, c.a}, c.t);
        EXPECT_FLOAT_EQ(v2.x, c.expected);
        EXPECT_FLOAT_EQ(v2.y, c.a + c.b - c.expected);
    }
    // The end point comes out exactly, not just nearly.
    EXPECT_EQ(Lerp(Vec3{0.1f, 0.7f, 3.3f}, Vec3{0.3f, -0.9f, 1e6f}, 1.0f),
              (Vec3{0.3f, -0.9f, 1e6f}));
    EXPECT_TRUE(VecNear(LerpUnclamped(Vec3{0, 0, 0}, Vec3{2, 4, 0}, 1.5f), {3, 6, 0}));
    EXPECT_TRUE(VecNear(LerpUnclamped(Vec3{0, 0, 0}, Vec3{2, 4, 0}, -0.5f), {-1, -2, 0}));
}

TEST(MathVector, MoveTowardsNeverOvershoots) {
    struct Case {
        Vec3 current, target;
        float step;
        Vec3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}},  // along the diagonal, not per axis
        {{1, 1, 1}, {1, 1, 3}, 2, {1, 1, 3}},        // exactly the distance
        {{1, 1, 1}, {1, 1, 3}, 50, {1, 1, 3}},       // more than the distance
        {{5, 5, 5}, {5, 5, 5}, 1, {5, 5, 5}},        // already there
        {{0, 0, 0}, {10, 0, 0}, 0, {0, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, -3, {0, 0, 0}},  // never moves away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.current) + " -> " + Str(c.target) + " by " + std::to_string(c.step));
        EXPECT_TRUE(VecNear(MoveTowards(c.current, c.target, c.step), c.expected));
    }

    struct ScalarCase {
        float current, target, step, expected;
    };
    const ScalarCase scalarCases[] = {
        {10, -5, 4, 6}, {-5, 10, 4, -1}, {10, 8, 4, 8}, {10, 10, 1, 10}, {10, -5, -4, 10},
    };
    for (const ScalarCase& c : scalarCases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target << " by " << c.step);
        EXPECT_FLOAT_EQ(MoveTowards(c.current, c.target, c.step), c.expected);
    }
}

TEST(MathVector, SafeNormalizeNeverGivesNaN) {
    struct Case {
        Vec3 v, expected;
    };
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -0.25f}, {0, 0, -1}},
        {{1e30f, 1e30f, 0}, {kHalfSqrt2, kHalfSqrt2, 0}},  // squaring would overflow
        {{2e-4f, 0, 0}, {1, 0, 0}},                        // small but a real direction
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-9f, -1e-9f, 1e-9f}, {0, 0, 0}},
        {{kNaN, 1, 0}, {0, 0, 0}},
        {{kInf, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.v));
        EXPECT_TRUE(VecNear(SafeNormalize(c.v), c.expected));
    }
}

TEST(MathVector, AngleBetweenIsUnsignedDegrees) {
    struct Case {
        Vec3 from, to;
        float expected;
    };
    const float tiny = glm::radians(0.01f);
    const Case cases[] = {
        {kForward, kRight, 90},
        {kRight, kForward, 90},
        {kForward, kForward * 7.0f, 0},
        {kForward, kBack, 180},
        {{1, 0, 0}, {5, 5, 0}, 45},
        {{1, 1, 0}, {-1, 0, 0}, 135},
        {kForward, {std::sin(tiny), 0, std::cos(tiny)}, 0.01f},  // acos(dot) would read 0
        {{0, 0, 0}, kRight, 0},
        {kRight, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.from) + " to " + Str(c.to));
        EXPECT_NEAR(AngleBetween(c.from, c.to), c.expected, 1e-5f);
    }
}

// ---------------------------------------------------------------------------------------------
// Scalar angles

TEST(MathAngles, WrapAngle360StaysBelow360) {
    struct Case {
        float degrees, expected;
    };
    const Case cases[] = {
        {0, 0},
        {10, 10},
        {359.5f, 359.5f},
        {360, 0},
        {370, 10},
        {720, 0},
        {-10, 350},
        {-360, 0},
        {-370, 350},
        {-720.5f, 359.5f},
        {1e6f, 280},
        {-0.0f, 0},
        // These land within float rounding of 360 once shifted up; they must not read 360.
        {-1e-6f, 360 - 1e-6f},
        {-1e-5f, 360 - 1e-5f},
        {-360.00003f, 360 - 3e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const float wrapped = WrapAngle360(c.degrees);
        EXPECT_GE(wrapped, 0.0f);
        EXPECT_FALSE(std::signbit(wrapped));
        EXPECT_LT(wrapped, 360.0f);
        EXPECT_TRUE(AngleNear(wrapped, c.expected, 1e-4f));
    }
}

TEST(MathAngles, RepeatWrapsIntoZeroToLength) {
    struct Case {
        float x, length, expected;
    };
    const Case cases[] = {
        {5, 3, 2},
        {6, 3, 0},
        {-1, 3, 2},
        {-3, 3, 0},
        {-7.5f, 2, 0.5f},
        {0.25f, 1, 0.25f},
        {-1e-9f, 1, 1 - 1e-9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " in " << c.length);
        const float r = Repeat(c.x, c.length);
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, c.length);
        EXPECT_TRUE(AngleNear(r, c.expected, 1e-6f, c.length));
    }
}

TEST(MathAngles, DeltaAngleIsShortestSignedDifference) {
    struct Case {
        float current, target, expected;
    };
    const Case cases[] = {
        {10, 350, -20},
        {350, 10, 20},
        {-350, 350, -20},
        {720, 10, 10},
        {90, 90, 0},
        {0, 181, -179},
        {0, 179, 179},
        {1000.5f, -1000.5f, 159},
        // Exactly opposite reads +180, never -180, from either side.
        {0, 180, 180},
        {180, 0, 180},
        {0, -180, 180},
        {0, 540, 180},
        {-90, 90, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
        const float delta = DeltaAngle(c.current, c.target);
        EXPECT_GT(delta, -180.0f);
        EXPECT_LE(delta, 180.0f);
        EXPECT_NEAR(delta, c.expected, 1e-4f);
    }
}

TEST(MathAngles, MoveTowardsAngleGoesRoundTheShortWayAndStops) {
    struct Case {
        float current, target, step, expected;
    };
    const Case cases[] = {
        {350, 10, 5, 355},                       // up across 360, not down through 180
        {10, 350, 5, 5},                         // down across 0
        {-170, 170, 5, -175}, {0, 750, 10, 10},  // 750 is 30
        {350, 10, 30, 10},                       // arrives: the target itself, no overshoot to 20
        {350, 370, 30, 370},  {0, 90, 0, 0},    {0, 90, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target << " by " << c.step);
        EXPECT_NEAR(MoveTowardsAngle(c.current, c.target, c.step), c.expected, 1e-4f);
    }

    // Stepping along: each step closes the gap by exactly the step until it lands, and the
    // sign of the gap never flips (which is what an overshoot would do).
    float angle = 340;
    const float target = 25;
    float gap = DeltaAngle(angle, target);
    for (int i = 0; i < 20 && gap != 0; ++i) {
        angle = MoveTowardsAngle(angle, target, 7);
        const float newGap = DeltaAngle(angle, target);
        EXPECT_GE(newGap, 0.0f);
        if (newGap != 0) {
            EXPECT_NEAR(gap - newGap, 7.0f, 1e-3f);
        }
        gap = newGap;
    }
    EXPECT_EQ(angle, target);
}

TEST(MathAngles, LerpAngleTakesTheShortWay) {
    struct Case {
        float a, b, t, expected;
    };
    const Case cases[] = {
        {350, 10, 0.5f, 0}, {10, 350, 0.5f, 0}, {0, 270, 0.5f, 315}, {0, 90, 0.25f, 22.5f},
        {0, 90, 2, 90},     {0, 90, -1, 0},     {-720, 30, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        EXPECT_TRUE(AngleNear(LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f));
    }
}

// ---------------------------------------------------------------------------------------------
// Euler angles

TEST(MathEuler, TurnsKnownDirections) {
    struct Case {
        Vec3 euler, v, expected;
    };
    const float s30 = 0.5f;
    const float c30 = std::sqrt(3.0f) / 2;
    const Case cases[] = {
        {{0, 0, 0}, kForward, kForward},
        {{0, 90, 0}, kForward, kRight},
        {{0, 90, 0}, kRight, kBack},
        {{0, -90, 0}, kForward, kLeft},
        {{0, 270, 0}, kForward, kLeft},
        {{0, 180, 0}, kForward, kBack},
        {{0, 45, 0}, kForward, {kHalfSqrt2, 0, kHalfSqrt2}},
        {{90, 0, 0}, kForward, kDown},
        {{90, 0, 0}, kUp, kForward},
        {{-90, 0, 0}, kForward, kUp},
        {{30, 0, 0}, kForward, {0, -s30, c30}},
        {{0, 0, 90}, kUp, kLeft},
        {{0, 0, 90}, kRight, kUp},
        {{0, 0, 90}, kForward, kForward},
        {{-30, 90, 0}, kForward, {c30, s30, 0}},  // aim up 30, turned to face right
        {{400, 0, 0}, kForward, {0, -std::sin(glm::radians(40.0f)), std::cos(glm::radians(40.0f))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.euler) + " on " + Str(c.v));
        EXPECT_TRUE(VecNear(FromEuler(c.euler) * c.v, c.expected));
    }
}

TEST(MathEuler, AppliesRollThenPitchThenYaw) {
    // Each case has two non-zero angles, and the comment gives what the other order of those
    // two would produce, so a wrong order fails.
    struct Case {
        Vec3 euler, v, expected;
    };
    const Case cases[] = {
        {{90, 90, 0}, kForward, kDown},   // yaw first would give right
        {{0, 90, 90}, kUp, kForward},     // yaw first would give left
        {{90, 0, 90}, kRight, kForward},  // pitch first would give up
        {{90, 90, 90}, kUp, kForward},    // X, then Y, then Z would give up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.euler) + " on " + Str(c.v));
        EXPECT_TRUE(VecNear(FromEuler(c.euler) * c.v, c.expected));
    }
}

TEST(MathEuler, RoundTripGivesTheSameRotation) {
    struct Case {
        Vec3 euler;
        // What ToEuler should read; left out close to the poles, where yaw and roll are each
        // poorly defined and only the rotation itself can be compared.
        std::optional<Vec3> readBack;
    };
    const Case cases[] = {
        {{0, 0, 0}, Vec3{0, 0, 0}},
        {{30, 45, 60}, Vec3{30, 45, 60}},
        {{-30, -45, -60}, Vec3{330, 315, 300}},
        {{370, -30, 720}, Vec3{10, 330, 0}},
        {{-400, 1000, -725}, Vec3{320, 280, 355}},
        {{100, 0, 0}, Vec3{80, 180, 180}},  // pitch past 90 reads as flipped yaw and roll
        {{200, 10, 20}, Vec3{340, 190, 200}},
        {{0, -1e-5f, 0}, Vec3{0, 360 - 1e-5f, 0}},  // must not read 360
        // Gimbal lock: the roll folds into the yaw (pitch 90: yaw - roll; 270: yaw + roll).
        {{90, 30, 10}, Vec3{90, 20, 0}},
        {{90, 0, 45}, Vec3{90, 315, 0}},
        {{450, 10, 0}, Vec3{90, 10, 0}},
        {{270, 30, 10}, Vec3{270, 40, 0}},
        {{-90, 0, 45}, Vec3{270, 45, 0}},
        {{89.9999f, 30, 10}, Vec3{89.9999f, 20, 0}},
        // Just off the poles.
        {{89.999f, 30, 10}, std::nullopt},
        {{90.001f, 30, 10}, std::nullopt},
        {{89.99f, 200, 100}, std::nullopt},
        {{270.001f, 30, 10}, std::nullopt},
        {{269.9f, 5, 300}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.euler));
        const Quat q = FromEuler(c.euler);
        const Vec3 e = ToEuler(q);
        SCOPED_TRACE("read back " + Str(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        EXPECT_TRUE(SameRotation(FromEuler(e), q));
        if (c.readBack) {
            for (int i = 0; i < 3; ++i) EXPECT_TRUE(AngleNear(e[i], (*c.readBack)[i], 1e-3f));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Quaternions

TEST(MathQuaternion, AngleAxisTurnsAboutTheAxis) {
    struct Case {
        float degrees;
        Vec3 axis, v, expected;
    };
    const Case cases[] = {
        {90, {0, 5, 0}, kForward, kRight},  // axis need not be unit length
        {-90, kUp, kForward, kLeft},
        {180, {1, 1, 0}, kRight, kUp},
        {120, {1, 1, 1}, kRight, kUp},  // a third of a turn about the diagonal cycles x -> y
        {120, {1, 1, 1}, kUp, kForward},
        {90, {0, 0, 0}, kForward, kForward},  // zero axis: identity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degrees << " about " << Str(c.axis));
        EXPECT_TRUE(VecNear(AngleAxis(c.degrees, c.axis) * c.v, c.expected));
    }
}

TEST(MathQuaternion, LookRotationAimsForwardAndKeepsUp) {
    struct Case {
        Vec3 forward, up;
        // Where the rotation sends +X, +Y and +Z.
        Vec3 right, trueUp, trueForward;
    };
    const float h = kHalfSqrt2;
    const Case cases[] = {
        {kForward, kUp, kRight, kUp, kForward},
        {{0, 0, 5}, kUp, kRight, kUp, kForward},
        {kRight, kUp, kBack, kUp, kRight},
        {kBack, kUp, kLeft, kUp, kBack},
        {{3, 0, 3}, kUp, {h, 0, -h}, kUp, {h, 0, h}},
        {{0, 1, 1}, kUp, kRight, {0, h, -h}, {0, h, h}},  // aim up 45: up tilts back
        {kForward, kRight, kDown, kRight, kForward},      // rolled onto its side
        {kForward, {0, 2, 2}, kRight, kUp, kForward},     // up need not be perpendicular
        // Forward along up: straight up or down keeps +X as right, as a pure pitch would.
        {kUp, kUp, kRight, kBack, kUp},
        {kDown, kUp, kRight, kForward, kDown},
        {{1e-7f, 1, 0}, kUp, kRight, kBack, kUp},  // near-parallel: no random roll
        {kRight, kRight, kBack, kUp, kRight},      // parallel to a custom up: world up instead
        {kForward, {0, 0, 0}, kRight, kUp, kForward},
        {{0, 0, 0}, kUp, kRight, kUp, kForward},  // zero forward: identity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("forward " + Str(c.forward) + ", up " + Str(c.up));
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(q * kRight, c.right));
        EXPECT_TRUE(VecNear(q * kUp, c.trueUp));
        EXPECT_TRUE(VecNear(q * kForward, c.trueForward));
    }
    EXPECT_TRUE(SameRotation(LookRotation(kRight), Yaw(90)));
}

TEST(MathQuaternion, FromToRotationTakesTheShortestArc) {
    struct Case {
        Vec3 from, to;
        float degrees;
        // A direction the rotation must leave alone (its axis), when there is one to check.
        std::optional<Vec3> fixed;
    };
    const Vec3 almostBack = glm::normalize(Vec3{1e-3f, 0, -1});
    const Case cases[] = {
        {kForward, kRight, 90, kUp},
        {{2, 0, 0}, {0, 3, 0}, 90, kForward},
        {{1, 0, 0}, {1, 1, 0}, 45, kForward},
        {kForward, kForward * 4.0f, 0, std::nullopt},
        {kForward, kBack, 180, kUp},  // opposite: turns round about up
        {{1, 0, 1}, {-1, 0, -1}, 180, kUp},
        {{1, 1, 0}, {-1, -1, 0}, 180, Vec3{-1, 1, 0}},  // about up, tilted off `from`
        {kUp, kDown, 180, kRight},
        {kForward, almostBack, 180 - glm::degrees(std::atan(1e-3f)), kUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.from) + " to " + Str(c.to));
        const Quat q = FromToRotation(c.from, c.to);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(q * glm::normalize(c.from), glm::normalize(c.to)));
        EXPECT_NEAR(Angle(QuatIdentity, q), c.degrees, 1e-3f);
        if (c.fixed) {
            EXPECT_TRUE(VecNear(q * *c.fixed, *c.fixed));
        }
    }
    EXPECT_TRUE(SameRotation(FromToRotation({0, 0, 0}, kRight), QuatIdentity));
    EXPECT_TRUE(SameRotation(FromToRotation(kRight, {0, 0, 0}), QuatIdentity));
}

TEST(MathQuaternion, SlerpAndLerpTakeTheShortWayAndClampT) {
    struct Fn {
        const char* name;
        Quat (*blend)(Quat, Quat, float);
    };
    const Fn fns[] = {{"Slerp", &Slerp}, {"Lerp", &Lerp}};
    struct Case {
        Quat a, b;
        float t;
        Quat expected;
    };
    const Quat q = FromEuler({20, 30, 40});
    const Case cases[] = {
        {QuatIdentity, Yaw(90), 0.5f, Yaw(45)},
        {QuatIdentity, Yaw(270), 0.5f, Yaw(-45)},  // the long way would give yaw 135
        {QuatIdentity, -Yaw(90), 0.5f, Yaw(45)},   // same rotation as Yaw(90), dot < 0
        {Yaw(-170), Yaw(170), 0.5f, Yaw(180)},     // across the back, not through forward
        {QuatIdentity, Yaw(90), 0, QuatIdentity},
        {QuatIdentity, Yaw(90), 1, Yaw(90)},
        {QuatIdentity, Yaw(90), 2, Yaw(90)},
        {QuatIdentity, Yaw(90), -1, QuatIdentity},
        {q, q, 0.3f, q},
        {q, -q, 0.5f, q},
    };
    for (const Fn& fn : fns) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << fn.name << " at t = " << c.t << " to " << Str(ToEuler(c.b)));
            const Quat r = fn.blend(c.a, c.b, c.t);
            EXPECT_NEAR(glm::length(r), 1.0f, 1e-5f);
            EXPECT_TRUE(SameRotation(r, c.expected));
        }
    }
}

TEST(MathQuaternion, SlerpTurnsAtAnEvenRate) {
    // Unlike Lerp, a quarter of the way is a quarter of the angle.
    struct Case {
        float total, t;
    };
    const Case cases[] = {{90, 0.25f}, {170, 0.25f}, {170, 0.9f}, {0.02f, 0.5f}};
    const Vec3 axis{1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.total << " at " << c.t);
        const Quat r = Slerp(QuatIdentity, AngleAxis(c.total, axis), c.t);
        EXPECT_TRUE(SameRotation(r, AngleAxis(c.total * c.t, axis)));
    }
}

TEST(MathQuaternion, RotateTowardsNeverOvershoots) {
    struct Case {
        Quat from, to;
        float step;
        Quat expected;
    };
    const Quat q = FromEuler({10, 20, 30});
    const Case cases[] = {
        {QuatIdentity, Yaw(90), 30, Yaw(30)},
        {QuatIdentity, Yaw(270), 30, Yaw(-30)},  // the short way round
        {QuatIdentity, Yaw(90), 90, Yaw(90)},
        {QuatIdentity, Yaw(90), 120, Yaw(90)},  // lands, no overshoot to 120
        {q, q, 10, q},                          // already there
        {q, -q, 10, q},                         // the same rotation, other sign
        {QuatIdentity, Yaw(90), 0, QuatIdentity},
        {QuatIdentity, Yaw(90), -10, QuatIdentity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " to " << Str(ToEuler(c.to)));
        EXPECT_TRUE(SameRotation(RotateTowards(c.from, c.to, c.step), c.expected));
    }

    // Stepping between two general rotations: each step turns by exactly the step and closes
    // the gap by as much, and the step that would pass the target lands on it instead.
    Quat current = FromEuler({10, 20, 30});
    const Quat target = FromEuler({80, 200, -40});
    float gap = Angle(current, target);
    ASSERT_GT(gap, 90.0f);
    for (int i = 0; i < 40 && gap > 7; ++i) {
        const Quat next = RotateTowards(current, target, 7);
        EXPECT_NEAR(Angle(current, next), 7.0f, 1e-2f);
        const float newGap = Angle(next, target);
        EXPECT_NEAR(newGap, gap - 7, 1e-2f);
        current = next;
        gap = newGap;
    }
    EXPECT_TRUE(SameRotation(RotateTowards(current, target, 7), target));
}

TEST(MathQuaternion, AngleBetweenRotations) {
    struct Case {
        Quat a, b;
        float expected;
    };
    const Quat q = FromEuler({10, 20, 30});
    const Case cases[] = {
        {QuatIdentity, Yaw(90), 90},
        {QuatIdentity, Yaw(270), 90},  // the short way
        {QuatIdentity, Yaw(180), 180},
        {Yaw(10), Yaw(350), 20},
        {q, q, 0},
        {q, -q, 0},
        // Two quarter turns about perpendicular axes differ by a third of a turn.
        {FromEuler({90, 0, 0}), FromEuler({0, 90, 0}), 120},
        {q, q * AngleAxis(0.01f, {1, 2, 3}), 0.01f},  // acos(dot) is far too coarse here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(ToEuler(c.a)) + " and " + Str(ToEuler(c.b)));
        EXPECT_NEAR(Angle(c.a, c.b), c.expected, 1e-4f);
        EXPECT_NEAR(Angle(c.b, c.a), c.expected, 1e-4f);
    }
}

TEST(MathQuaternion, InverseUndoesTheRotation) {
    EXPECT_TRUE(VecNear(Inverse(Yaw(90)) * kRight, kForward));
    EXPECT_TRUE(VecNear(Inverse(FromEuler({90, 0, 0})) * kDown, kForward));
    const Vec3 v{0.3f, -2, 5};
    for (Vec3 euler : {Vec3{10, 20, 30}, Vec3{90, 45, 0}, Vec3{-170, 300, 95}}) {
        SCOPED_TRACE(Str(euler));
        const Quat q = FromEuler(euler);
        EXPECT_TRUE(VecNear(Inverse(q) * (q * v), v, 1e-4f));
        EXPECT_TRUE(SameRotation(q * Inverse(q), QuatIdentity));
    }
}

}  // namespace
}  // namespace engine
