// Random: replayable streams, range ends, and coverage of every outcome.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"

using engine::Random;

namespace {

TEST(Random, TheSameSeedReplaysTheSameStream) {
    Random a(42);
    Random b(1);
    b.Seed(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.NextU64(), b.NextU64()) << "draw " << i;
        ASSERT_EQ(a.Range(-10, 10), b.Range(-10, 10));
        ASSERT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
    }
    Random c(43);
    Random d(42);
    EXPECT_NE(c.NextU64(), d.NextU64());

    // Pinned values: the stream must never change under a new compiler or library, or old
    // replays would drift. (SplitMix64 from seed 0, as published.)
    Random zero(0);
    EXPECT_EQ(zero.NextU64(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(zero.NextU64(), 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(zero.NextU64(), 0x06c45d188009454fULL);
}

TEST(Random, GlobalIsOneReseedableGenerator) {
    Random& g = Random::Global();
    EXPECT_EQ(&g, &Random::Global());
    g.Seed(7);
    EXPECT_EQ(g.seed(), 7u);
    const int first = g.Range(0, 1000000);
    Random::Global().Seed(7);
    EXPECT_EQ(Random::Global().Range(0, 1000000), first);
}

TEST(Random, IntRangeExcludesTheTopAndCoversEveryValue) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {
        {0, 2}, {-3, 4}, {5, 6}, {2147483640, 2147483647}, {-2147483647 - 1, -2147483643}};
    Random r(3);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.a) << c.a << ".." << c.b;
            ASSERT_LT(v, c.b) << c.a << ".." << c.b;
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.b - c.a)) << c.a << ".." << c.b;
    }
    // The full int span does not overflow.
    for (int i = 0; i < 1000; ++i) {
        const int v = r.Range(-2147483647 - 1, 2147483647);
        ASSERT_LT(v, 2147483647);
    }
}

TEST(Random, EmptyIntRangeGivesTheLowEndAndDrawsNothing) {
    Random r(9);
    Random untouched(9);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, -5), 5);
    EXPECT_EQ(r.NextU64(), untouched.NextU64());
}

TEST(Random, IntRangeIsEvenlySpread) {
    // Three buckets (not a power of two, so a biased mapping would show).
    Random r(11);
    int counts[3] = {};
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) ++counts[r.Range(0, 3)];
    for (int n : counts) EXPECT_NEAR(n, draws / 3, 400);
}

TEST(Random, UnitMappingReachesBothEndsExactly) {
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xffffffu), 1.0f);
    EXPECT_EQ(Random::UnitFromBits(0xffffffffu), 1.0f) << "only the low 24 bits count";
    EXPECT_LT(Random::UnitFromBits(0xfffffeu), 1.0f);
    EXPECT_GT(Random::UnitFromBits(1), 0.0f);
    // Strictly increasing near both ends: every 24-bit value is its own float.
    for (std::uint32_t bits : {0u, 1000u, 0x7fffffu, 0xfffff0u})
        for (std::uint32_t i = 0; i < 15; ++i)
            ASSERT_LT(Random::UnitFromBits(bits + i), Random::UnitFromBits(bits + i + 1))
                << bits + i;
}

TEST(Random, FloatRangeStaysBetweenItsEnds) {
    struct Case {
        float a, b;
    };
    // Ends whose difference does not round-trip (0.1..0.3), reversed ends, one point, and a
    // span wider than a float can hold.
    const Case cases[] = {{0.1f, 0.3f}, {5.0f, -5.0f}, {2.5f, 2.5f}, {-3.4e38f, 3.4e38f}};
    Random r(5);
    for (const Case& c : cases) {
        const float lo = c.a < c.b ? c.a : c.b;
        const float hi = c.a < c.b ? c.b : c.a;
        for (int i = 0; i < 5000; ++i) {
            const float v = r.Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
        }
    }
}

TEST(Random, FloatRangeMappingIsExactAtBothEnds) {
    // Value() reaches 0 and 1 (above), so Range reaches a and b exactly if the mapping does,
    // including ends where a + (b - a) does not round back to b.
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0.1f, 0.3f},    {0.3f, 0.1f},        {-7.3f, 1e-8f},
                          {1e-30f, 1e30f}, {-3.4e38f, 3.4e38f}, {2.5f, 2.5f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Random::RangeFromUnit(c.a, c.b, 0.0f), c.a) << c.a << ".." << c.b;
        EXPECT_EQ(Random::RangeFromUnit(c.a, c.b, 1.0f), c.b) << c.a << ".." << c.b;
    }
    EXPECT_FLOAT_EQ(Random::RangeFromUnit(-2.0f, 6.0f, 0.25f), 0.0f);
    EXPECT_FLOAT_EQ(Random::RangeFromUnit(-2.0f, 6.0f, 0.75f), 4.0f);
    EXPECT_EQ(Random::RangeFromUnit(4.0f, 0.0f, 0.25f), Random::RangeFromUnit(0.0f, 4.0f, 0.75f))
        << "reversed ends mirror";
}

TEST(Random, PickCoversEveryElement) {
    const std::vector<std::string> hats = {"cap", "crown", "horns", "halo", "beanie"};
    Random r(21);
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) seen.insert(r.Pick(hats));
    EXPECT_EQ(seen.size(), hats.size());
    const std::vector<int> one = {17};
    EXPECT_EQ(r.Pick(one), 17);
}

TEST(Random, PickFromAnEmptyListAsserts) {
    std::string message;
    auto previous = engine::SetAssertHandler(
        [&](const char*, const std::string& m, const char*, int) { message = m; });
    Random r(1);
    const std::vector<int> none;
    const int& got = r.Pick(none);
    engine::SetAssertHandler(previous);
    EXPECT_NE(message.find("empty"), std::string::npos);
    EXPECT_EQ(got, 0);
}

}  // namespace
