// Easing curves against the classic equations, worked out by hand at fixed points: both ends,
// the middle, and for curves made of pieces a point inside each piece.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/tween/Ease.h"

using engine::Ease;

namespace {

// Checks engine::Evaluate against two tables of expected values. The first table gives the
// midpoint of each listed curve and feeds two parameterised tests, which also pin the ends and the
// handling of progress outside 0 to 1. The second table gives single points inside the pieces of
// curves built from several formulas and feeds one test. Ends are compared exactly, while interior
// values get a tolerance of 1e-6. The instantiations turn each table row into a separately named
// test, so a new row needs no new test code.
struct EaseCase {
    const char* name;
    Ease ease;
    float half;  // value at t = 0.5    friend void PrintTo(const EaseCase& c, std::ostream* os) {
                 // *os << c.name; }
};

// Hand-worked: e.g. OutQuad 1 - (1 - 0.5)^2; InSine 1 - cos(pi/4); InBack with s = 1.70158:
// 2.70158 / 8 - 1.70158 / 4; InElastic -2^-5 sin(-5.75 * 2pi/3) = -sin(pi/6) / 32;
// OutBounce 7.5625 (0.5 - 1.5/2.75)^2 + 0.75.
const EaseCase EASES[] = {
    {"Linear", Ease::Linear, 0.5f},
    {"InQuad", Ease::InQuad, 0.25f},
    {"OutQuad", Ease::OutQuad, 0.75f},
    {"InOutQuad", Ease::InOutQuad, 0.5f},
    {"InCubic", Ease::InCubic, 0.125f},
    {"OutCubic", Ease::OutCubic, 0.875f},
    {"InOutCubic", Ease::InOutCubic, 0.5f},
    {"InQuart", Ease::InQuart, 0.0625f},
    {"OutQuart", Ease::OutQuart, 0.9375f},
    {"InOutQuart", Ease::InOutQuart, 0.5f},
    {"InQuint", Ease::InQuint, 0.03125f},
    {"OutQuint", Ease::OutQuint, 0.96875f},
    {"InOutQuint", Ease::InOutQuint, 0.5f},
    {"InSine", Ease::InSine, 0.29289322f},
    {"OutSine", Ease::OutSine, 0.70710678f},
    {"InOutSine", Ease::InOutSine, 0.5f},
    {"InExpo", Ease::InExpo, 0.03125f},
    {"OutExpo", Ease::OutExpo, 0.96875f},
    {"InOutExpo", Ease::InOutExpo, 0.5f},
    {"InCirc", Ease::InCirc, 0.13397460f},
    {"OutCirc", Ease::OutCirc, 0.86602540f},
    {"InOutCirc", Ease::InOutCirc, 0.5f},
    {"InBack", Ease::InBack, -0.0876975f},
    {"OutBack", Ease::OutBack, 1.0876975f},
    {"InOutBack", Ease::InOutBack, 0.5f},
    {"InElastic", Ease::InElastic, -0.015625f},
    {"OutElastic", Ease::OutElastic, 1.015625f},
    {"InOutElastic", Ease::InOutElastic, 0.5f},
    {"InBounce", Ease::InBounce, 0.234375f},
    {"OutBounce", Ease::OutBounce, 0.765625f},
    {"InOutBounce", Ease::InOutBounce, 0.5f},
};

// Holds no state of its own; the row under test arrives through GetParam().
class EaseCurve : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, StartsAtZeroPassesTheMiddleValueAndEndsExactlyAtOne) {
    const EaseCase& c = GetParam();
    // Exact on purpose: the bare exponential 2^(10t - 10) gives 2^-10, about 0.001, at t = 0, so a
    // curve that merely comes close to its end fails here.
    EXPECT_EQ(engine::Evaluate(c.ease, 0.0f), 0.0f);
    // The table holds rounded sines and roots, so the middle can only be compared within a
    // tolerance.
    EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.half, 1e-6f);
    EXPECT_EQ(engine::Evaluate(c.ease, 1.0f), 1.0f);
}

TEST_P(EaseCurve, ProgressOutsideTheTweenIsHeldAtTheEnds) {
    const EaseCase& c = GetParam();
    // Without the hold, InQuad would give (-0.5)^2 = 0.25 here and 1.5^2 = 2.25 on the next line.
    EXPECT_EQ(engine::Evaluate(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(engine::Evaluate(c.ease, 1.5f), 1.0f);
    // NaN compares false with everything, so a pair of plain range checks can let it through. The
    // expected answer is the start value, and a NaN result would fail because it equals nothing.
    EXPECT_EQ(engine::Evaluate(c.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// Row names become the last part of the test names, so they must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(tween, EaseCurve, testing::ValuesIn(EASES),
                         [](const auto& row) { return std::string(row.param.name); });

// The middle of an in-out curve is 0.5 whichever half is wrong, and bounce has four pieces:
// these points sit inside each piece.
struct EasePoint {
    const char* name;
    Ease ease;
    float t;
    float expected;
    // GoogleTest finds this through the argument's type and prints the row's name in messages
    // instead of its raw bytes.
    friend void PrintTo(const EasePoint& c, std::ostream* os) { *os << c.name; }
};

// OutBounce changes formula at t = 4/11, 8/11 and 10/11, so 0.25, 0.9 and 0.95 fall in the first,
// third and last pieces; the 0.5 in EASES covers the second. At 0.9 the third gives 7.5625 (0.9 -
// 2.25/2.75)^2 + 0.9375 = 0.050625 + 0.9375 = 0.988125.
const EasePoint PIECES[] = {
    {"InOutQuadFirstHalf", Ease::InOutQuad, 0.25f, 0.125f},     // 2 t^2
    {"InOutQuadSecondHalf", Ease::InOutQuad, 0.75f, 0.875f},    // 1 - (2 - 2t)^2 / 2
    {"InOutCubicFirstHalf", Ease::InOutCubic, 0.25f, 0.0625f},  // 4 t^3
    {"InOutCubicSecondHalf", Ease::InOutCubic, 0.75f, 0.9375f},
    {"InOutQuartFirstHalf", Ease::InOutQuart, 0.25f, 0.03125f},  // 8 t^4
    {"InOutQuintSecondHalf", Ease::InOutQuint, 0.75f, 0.984375f},
    {"InOutSineQuarter", Ease::InOutSine, 0.25f, 0.14644661f},  // (1 - cos(pi/4)) / 2
    {"InOutExpoFirstHalf", Ease::InOutExpo, 0.25f, 0.015625f},  // 2^(20t - 10) / 2
    {"InOutExpoSecondHalf", Ease::InOutExpo, 0.75f, 0.984375f},
    {"InOutCircFirstHalf", Ease::InOutCirc, 0.25f, 0.06698730f},   // (1 - sqrt(1 - 0.25)) / 2
    {"InOutBackFirstHalf", Ease::InOutBack, 0.25f, -0.09968184f},  // s = 1.70158 * 1.525
    {"InOutBackSecondHalf", Ease::InOutBack, 0.75f, 1.09968184f},
    {"InOutElasticFirstHalf", Ease::InOutElastic, 0.25f, 0.01196944f},  // sin(130 deg) / 64
    {"InOutElasticSecondHalf", Ease::InOutElastic, 0.75f, 0.98803056f},
    {"OutExpoNearTheEnd", Ease::OutExpo, 0.9f, 0.99804688f},      // 1 - 2^-9
    {"OutBounceFirstDrop", Ease::OutBounce, 0.25f, 0.47265625f},  // 7.5625 t^2
    {"OutBounceThirdArc", Ease::OutBounce, 0.9f, 0.988125f},
    {"OutBounceLastArc", Ease::OutBounce, 0.95f, 0.98453125f},
    {"InOutBounceFirstHalf", Ease::InOutBounce, 0.25f, 0.1171875f},  // (1 - OutBounce(0.5)) / 2
    {"InOutBounceSecondHalf", Ease::InOutBounce, 0.75f, 0.8828125f},
    {"InElasticDipsBelowZero", Ease::InElastic, 0.9f, -0.25f},  // -2^-1 sin(-7pi/6)
};

class EasePiece : public testing::TestWithParam<EasePoint> {};

TEST_P(EasePiece, MatchesTheEquationInsideEachPiece) {
    const EasePoint& p = GetParam();
    // The tolerance is absolute, so it is equally strict for small values such as 0.01196944 and
    // for those near 1.
    EXPECT_NEAR(engine::Evaluate(p.ease, p.t), p.expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(tween, EasePiece, testing::ValuesIn(PIECES),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
