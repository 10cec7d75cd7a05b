// The debug view's hook for marks of components the engine does not know: every active and
// enabled component that adds marks is asked, in object order; hidden objects and disabled
// components are not.
#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/DebugMarks.h"
#include "engine/scene/World.h"

namespace {

using engine::DebugLine;
using engine::Vec3;

// Marks a cross where its object stands.
struct Marker : engine::Component, engine::DebugMarks {
    void AddDebugMarks(std::vector<DebugLine>& out) const override {
        engine::AddDebugCross(out, transform().position(), 1.0f, {1, 0, 0, 1});
    }
};

TEST(DebugMarks, OnlyShownAndEnabledComponentsAreAskedInObjectOrder) {
    engine::World world;
    const auto Make = [&](const char* name, float x) -> Marker& {
        engine::GameObject& o = world.CreateObject(name);
        o.transform().SetPosition({x, 0, 0});
        return o.AddComponent<Marker>();
    };
    Make("first", 1);
    Make("hidden", 2).gameObject().SetActive(false);
    Make("disabled", 3).SetEnabled(false);
    engine::GameObject& parent = world.CreateObject("parent");
    parent.SetActive(false);
    Make("underHidden", 4).transform().SetParent(&parent.transform());
    Make("last", 5);

    std::vector<DebugLine> out;
    EXPECT_EQ(engine::CollectDebugMarks(world, out), 2);
    ASSERT_EQ(out.size(), 6u);
    // A cross: three strokes of the given size through its centre, one along each axis.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Vec3 centre = (out[i].from + out[i].to) * 0.5f;
        EXPECT_FLOAT_EQ(centre.x, i < 3 ? 1.0f : 5.0f) << i;
        EXPECT_FLOAT_EQ(glm::length(out[i].to - out[i].from), 1.0f) << i;
    }
    EXPECT_FLOAT_EQ((out[0].to - out[0].from).x, 1.0f);
    EXPECT_FLOAT_EQ((out[1].to - out[1].from).y, 1.0f);
    EXPECT_FLOAT_EQ((out[2].to - out[2].from).z, 1.0f);
}

}  // namespace
