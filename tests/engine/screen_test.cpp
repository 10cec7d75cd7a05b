// The screen service: its size in pixels.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/screen/Screen.h"

using namespace engine;

namespace {

TEST(Screen, SizeDefaultsToAPortraitPhoneAndStaysPositive) {
    World world;
    Screen& screen = world.Service<Screen>();
    EXPECT_EQ(screen.size(), Vec2(1080, 1920));
    screen.SetSize(0, -5);
    EXPECT_EQ(screen.size(), Vec2(1, 1));
}

}  // namespace
