// The spinner: a steady turn about its own axes, scaled by the frame time.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/level/RotateObject.h"
#include "tests/game/LevelObjectRig.h"

namespace {

TEST(RotateObject, TurnsAboutItsOwnAxesAtItsRateInGameTime) {
    engine::World world;
    engine::GameObject& parent = world.CreateObject("Parent");
    parent.transform().SetEulerAngles({0, 90, 0});  // its own axes are not the world's
    engine::GameObject& sail = world.CreateObject("Sail", &parent.transform());
    sail.AddComponent<game::RotateObject>().rotateSpeed = {0, 0, 120};
    world.time().SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) world.Tick(1.0 / 60.0);  // half a second of game time
    // 60 degrees about its own forward (a roll), which keeps pointing along world +x.
    EXPECT_TRUE(
        gametest::SameTurn(sail.transform().localRotation(), engine::FromEuler({0, 0, 60})));
    EXPECT_TRUE(gametest::Near(sail.transform().forward(), {1, 0, 0}));
}

}  // namespace
