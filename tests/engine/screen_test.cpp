// The screen service: its size in pixels and its safe area.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/World.h"
#include "engine/screen/Screen.h"

using namespace engine;

namespace {

// Checks the size and safe area of the screen service taken from a World. Each side of the size is
// held to at least 1 pixel, so (0, -5) gives (1, 1).
TEST(Screen, SizeDefaultsToAPortraitPhoneAndStaysPositive) {
    World world;
    Screen& screen = world.Service<Screen>();
    EXPECT_EQ(screen.size(), Vec2(1080, 1920));
    screen.SetSize(0, -5);
    EXPECT_EQ(screen.size(), Vec2(1, 1));
}

TEST(Screen, TheSafeAreaIsTheScreenLessItsInsetsAndNeverVanishes) {
    struct Case {
        const char* name;
        SafeInsets insets;
        Vec2 min, size;
    };
    // Insets are given as top, right, bottom, left, and min is measured from the bottom left. With
    // the notch, min.y is 102 and the height 2340 - 132 - 102 = 2106. A left inset of 5000 stops
    // at 1079, leaving 1 pixel of width.
    const Case cases[] = {
        {"none: the whole screen", {}, {0, 0}, {1080, 2340}},
        {"a notch and a home bar", {132, 0, 102, 0}, {0, 102}, {1080, 2106}},
        {"rounded corners", {150, 24, 110, 24}, {24, 110}, {1032, 2080}},
        {"negative and non-finite insets count as none",
         {-5, NAN, INFINITY, -1},
         {0, 0},
         {1080, 2340}},
        {"insets that cross leave a strip at the screen's edge",
         {2000, 0, 1000, 0},
         {0, 1000},
         {1080, 1}},
        {"an inset wider than the screen", {0, 0, 0, 5000}, {1079, 0}, {1, 2340}},
    };
    World world;
    Screen& screen = world.Service<Screen>();
    screen.SetSize(1080, 2340);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.SetSafeInsets(c.insets);
        EXPECT_EQ(screen.safeMin(), c.min);
        EXPECT_EQ(screen.safeSize(), c.size);
    }
}

}  // namespace
