// Contact shadows from mesh bounds: one disc per caster, under it on the ground, in proportion
// to its breadth, one for a model of many parts, fading with height.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ContactShadow.h"

namespace cs = engine::contact_shadow;
using engine::Mat4;
using engine::Vec3;

namespace {

// A unit box (the primitive's bounds) scaled to `size`, turned `yaw` degrees, standing at `at`.
cs::Part Box(Vec3 at, Vec3 size, float yaw = 0.0f, const void* owner = nullptr) {
    Mat4 m = glm::translate(Mat4(1.0f), at);
    m = glm::rotate(m, glm::radians(yaw), Vec3(0, 1, 0));
    m = glm::scale(m, size);
    return {owner, m, Vec3(0.0f), Vec3(0.5f)};
}

std::vector<cs::Disc> Discs(const std::vector<cs::Part>& parts, float groundY = 0.0f) {
    std::vector<cs::Footprint> footprints;
    for (const cs::Part& p : parts) cs::Add(p, footprints);
    std::vector<cs::Disc> discs;
    for (const cs::Footprint& f : footprints)
        if (cs::Disc d{}; cs::DiscOf(f, groundY, d)) discs.push_back(d);
    return discs;
}

}  // namespace

TEST(ContactShadow, ALoneCasterLeavesADiscInProportionToItsBreadth) {
    struct Case {
        const char* what;
        cs::Part part;
        float radius;
    } cases[] = {
        {"a crate on the floor", Box({0, 0.5f, 0}, Vec3(1.0f)), 0.5f * 1.15f},
        {"a rope lying on the floor, 6 long and 3.5 cm thick",
         Box({0, 0.02f, 0}, {6.0f, 0.035f, 0.035f}, 30.0f), 1.5f * 0.0175f * 1.15f},
        {"a bed 1 wide and 2 long: between the two", Box({0, 0.25f, 0}, {1.0f, 0.5f, 2.0f}),
         0.75f * 1.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto discs = Discs({c.part});
        ASSERT_EQ(discs.size(), 1u);
        EXPECT_NEAR(discs[0].radius, c.radius, 1e-3f);
        EXPECT_NEAR(discs[0].strength, cs::STRENGTH, 0.02f) << "grounded: full strength";
    }
}

TEST(ContactShadow, TheDiscLiesStraightUnderTheCasterAndFadesWithHeight) {
    const auto grounded = Discs({Box({2, 0.2f, 3}, Vec3(0.4f))}, 0.0f);
    const auto flying = Discs({Box({2, 1.4f, 3}, Vec3(0.4f))}, 0.0f);
    ASSERT_EQ(grounded.size(), 1u);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0].center, Vec3(2, 0, 3))
        << "on the ground, under it, not off towards the light";
    EXPECT_LT(flying[0].strength, grounded[0].strength * 0.25f);
    EXPECT_LT(flying[0].radius, grounded[0].radius);
    // Out of reach, or sunk below the ground (a wall's foot): none.
    EXPECT_TRUE(Discs({Box({0, cs::REACH + 0.3f, 0}, Vec3(0.4f))}).empty());
    EXPECT_TRUE(Discs({Box({0, 1.9f, 0}, {0.2f, 4.0f, 0.2f})}).empty());
    // Measured from the ground's own height.
    EXPECT_EQ(Discs({Box({0, 3.2f, 0}, Vec3(0.4f))}, 3.0f).size(), 1u);
}

TEST(ContactShadow, PartsOfOneOwnerCastOneShadowForTheWhole) {
    const int figure = 0, other = 0;
    // Two legs and a body well above the ground: one disc spanning both legs, at full strength
    // from the feet; a part of another owner and one of none keep their own.
    const auto discs = Discs({
        Box({-0.1f, 0.4f, 0}, {0.15f, 0.8f, 0.15f}, 0.0f, &figure),
        Box({0.1f, 0.4f, 0}, {0.15f, 0.8f, 0.15f}, 0.0f, &figure),
        Box({0, 1.2f, 0}, {0.4f, 0.6f, 0.25f}, 0.0f, &figure),
        Box({3, 0.2f, 0}, Vec3(0.4f), 0.0f, &other),
        Box({-3, 0.2f, 0}, Vec3(0.4f)),
    });
    ASSERT_EQ(discs.size(), 3u);
    EXPECT_EQ(discs[0].center, Vec3(0, 0, 0));
    EXPECT_NEAR(discs[0].radius, 0.2f * 1.15f, 1e-3f) << "as wide as the whole figure";
    EXPECT_NEAR(discs[0].strength, cs::STRENGTH, 1e-3f);
    EXPECT_EQ(discs[1].center, Vec3(3, 0, 0));
    EXPECT_EQ(discs[2].center, Vec3(-3, 0, 0));
}
