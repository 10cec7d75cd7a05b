// The window front end, run under a virtual display: a screenshot run must draw the scene at
// the window's size at the time asked, and a full-screen ad as an overlay over it. Skipped
// where xvfb-run (or the front end) is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "tests/scenarios/Sim.h"

#ifdef SNAPROPE_TEST_WINDOW
#include <stb_image.h>
#endif

namespace {

struct Shot {
    int exitCode = -1;
    int width = 0, height = 0;
    std::string log;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows top-down
    int R(int x, int y) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    int G(int x, int y) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + 1]; }
    int B(int x, int y) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + 2]; }
    int Brightness(int x, int y) const { return (R(x, y) + G(x, y) + B(x, y)) / 3; }
};

// Runs the binary under xvfb-run with `extra` options and reads the PNG it wrote. The save
// store goes in `dataDir` when one is given (a later run then starts where this one left).
Shot TakeScreenshot(const std::string& name, const std::string& extra, std::string dataDir = "") {
    Shot shot;
    const std::string dir = scenario::TempFolder(name);
    const std::string png = dir + "/shot.png";
    if (dataDir.empty()) dataDir = dir + "/data";
    shot.exitCode = scenario::RunWindowUnderXvfb(
        "--data-dir '" + dataDir + "' --screenshot '" + png + "' " + extra, shot.log);
#ifdef SNAPROPE_TEST_WINDOW
    if (std::filesystem::exists(png)) {
        int channels = 0;
        unsigned char* pixels = stbi_load(png.c_str(), &shot.width, &shot.height, &channels, 3);
        if (pixels) {
            shot.rgb.assign(pixels,
                            pixels + static_cast<std::size_t>(shot.width) * shot.height * 3);
            stbi_image_free(pixels);
        }
    }
#endif
    return shot;
}

#define REQUIRE_WINDOW_TOOLS()                                                  \
    do {                                                                        \
        if (!scenario::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed"; \
    } while (0)

}  // namespace

#ifdef SNAPROPE_TEST_WINDOW

// The same moment drawn through OpenGL 3.3 core and through OpenGL ES 3.0 (a phone's) comes out
// the same but for rounding: the shaders are one source for both.
TEST(Window, TheEsPathDrawsAFixedShotAsTheDesktopPathDoes) {
    REQUIRE_WINDOW_TOOLS();
    const std::string script = " --verbose --script '" + std::string(SNAPROPE_ASSETS_DIR) +
                               "/../docs/screenshots/level1_throw.jsonl'";
    // Named in full, whichever path the suite runs on.
    Shot desktop, es;
    {
        const char* was = std::getenv("SNAPROPE_WINDOW_GLES");
        const std::string saved = was ? was : "";
        setenv("SNAPROPE_WINDOW_GLES", "0", 1);
        desktop = TakeScreenshot("desktop-gl", "--at 4.6" + script);
        setenv("SNAPROPE_WINDOW_GLES", "1", 1);
        es = TakeScreenshot("es-gl", "--at 4.6" + script);
        setenv("SNAPROPE_WINDOW_GLES", saved.c_str(), 1);
    }
    ASSERT_EQ(desktop.exitCode, 0) << desktop.log;
    ASSERT_EQ(es.exitCode, 0) << es.log;
    EXPECT_EQ(desktop.log.find("OpenGL ES"), std::string::npos) << desktop.log;
    EXPECT_NE(es.log.find("window: OpenGL ES 3"), std::string::npos) << es.log;
    ASSERT_EQ(desktop.rgb.size(), es.rgb.size());
    ASSERT_FALSE(es.rgb.empty());
    int worst = 0;
    std::size_t off = 0;  // channels more than 8 levels apart
    for (std::size_t k = 0; k < es.rgb.size(); ++k) {
        const int d = std::abs(static_cast<int>(es.rgb[k]) - static_cast<int>(desktop.rgb[k]));
        worst = std::max(worst, d);
        if (d > 8) ++off;
    }
    EXPECT_LE(worst, 16);
    EXPECT_LT(off, es.rgb.size() / 1000) << "more than 0.1% of the channels differ visibly";
}

TEST(Window, ScreenshotHasTheDefaultWindowSizeAndIsNotFlat) {
    REQUIRE_WINDOW_TOOLS();
    const Shot shot = TakeScreenshot("default", "--at 0.5");
    ASSERT_EQ(shot.exitCode, 0);
    ASSERT_FALSE(shot.rgb.empty()) << "no readable PNG";
    EXPECT_EQ(shot.width, 540);
    EXPECT_EQ(shot.height, 1170);
    bool varies = false;
    for (int y = 0; y < shot.height && !varies; y += 7)
        for (int x = 0; x < shot.width && !varies; x += 5)
            varies = shot.R(x, y) != shot.R(0, 0) || shot.G(x, y) != shot.G(0, 0) ||
                     shot.B(x, y) != shot.B(0, 0);
    EXPECT_TRUE(varies) << "the screenshot is a single flat colour";
}

TEST(Window, ShowcaseDrawsLitObjectsGroundSkyAndRopeWhereTheCameraLooks) {
    REQUIRE_WINDOW_TOOLS();
    // --frames picks the frame by its number instead of its time.
    const Shot shot =
        TakeScreenshot("showcase", "--window 360x720 --start Level1 --showcase --frames 5");
    ASSERT_EQ(shot.exitCode, 0);
    ASSERT_FALSE(shot.rgb.empty()) << "no readable PNG";
    ASSERT_EQ(shot.width, 360);
    ASSERT_EQ(shot.height, 720);
    // The camera looks down a little: sky (blue over red) on top, the green ground below.
    EXPECT_GT(shot.B(shot.width / 2, 5), shot.R(shot.width / 2, 5));
    const int gx = shot.width / 2, gy = shot.height - 20;
    EXPECT_GT(shot.G(gx, gy), shot.R(gx, gy) + 30);
    EXPECT_GT(shot.G(gx, gy), shot.B(gx, gy) + 30);
    // The red ball stands right of centre, the orange crate left of it, and the yellow rope
    // rises above the middle; none may be missing or mirrored. The level's own hero (red too)
    // stands in the lower left, below the band the ball is looked for in.
    int redRight = 0, redLeft = 0, orangeLeft = 0, yellowTop = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const int r = shot.R(x, y), g = shot.G(x, y), b = shot.B(x, y);
            if (r > 150 && g < 90 && b < 90 && y < shot.height * 6 / 10)
                (x > shot.width / 2 ? redRight : redLeft)++;
            if (r > 120 && g > 60 && g < 120 && b < 70 && x < shot.width / 2) ++orangeLeft;
            if (r > 200 && g > 200 && b < 140 && y < shot.height / 3) ++yellowTop;
        }
    EXPECT_GT(redRight, 200);
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(orangeLeft, 200);
    EXPECT_GT(yellowTop, 20);
}

// The model showcase is in no scene list: --start finds its file all the same.
TEST(Window, TheModelShowcaseStartsAndShowsTheModels) {
    REQUIRE_WINDOW_TOOLS();
    const Shot shot = TakeScreenshot("models", "--window 270x585 --start ModelShowcase --frames 5");
    ASSERT_EQ(shot.exitCode, 0) << shot.log;
    ASSERT_FALSE(shot.rgb.empty()) << "no readable PNG";
    // The hero's blue suit, the bomb's black and the warm room behind them.
    int suit = 0, black = 0, wall = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const int r = shot.R(x, y), g = shot.G(x, y), b = shot.B(x, y);
            if (b > 150 && r < 90 && g < 140) ++suit;
            if (r < 50 && g < 50 && b < 60) ++black;
            if (r > 200 && g > 150 && b > 110 && r > b + 40 && y < shot.height / 2) ++wall;
        }
    EXPECT_GT(suit, 15);
    EXPECT_GT(black, 30);
    EXPECT_GT(wall, 2000);
}

// Level1's mission is the coconut: its target cell shows the coconut's icon from the mission
// sheet, not the plain white square an image without its texture falls back to, whether the
// game booted through the start-up scene (which holds the atlases) or started the level
// directly. The wall behind the cell is a light tan, so brown here means the icon.
TEST(Window, Level1sTargetCellShowsTheCoconutIcon) {
    REQUIRE_WINDOW_TOOLS();
    for (const char* options : {"--at 3.9", "--start Level1 --at 1"}) {  // the start menu
        SCOPED_TRACE(options);
        const Shot shot = TakeScreenshot("mission-icon", options);
        ASSERT_EQ(shot.exitCode, 0) << shot.log;
        ASSERT_FALSE(shot.rgb.empty()) << "no readable PNG";
        ASSERT_EQ(shot.width, 540);
        // The cell: 120 canvas units square at canvas scale 0.5, centred 280 px above the middle.
        const int cx = 270, cy = 1170 / 2 - 280, half = 30;
        int brown = 0, white = 0;
        for (int y = cy - half; y < cy + half; ++y)
            for (int x = cx - half; x < cx + half; ++x) {
                const int r = shot.R(x, y), g = shot.G(x, y), b = shot.B(x, y);
                if (r >= 60 && r <= 190 && g * 4 < r * 3 && b * 2 < r) ++brown;
                if (shot.Brightness(x, y) > 235) ++white;
            }
        EXPECT_GT(brown, 900) << "the coconut's shell fills most of the cell";
        EXPECT_LT(white, 30) << "no white square";
        EXPECT_EQ(shot.log.find("plain rectangle"), std::string::npos) << shot.log;
    }
}

// The showcase's Rock is a mesh asset (meshes/rock.obj) in a texture (textures/stone.png)
// under a white colour: where it stands the grey stone and its dark cracks show. Drawn
// untextured it would be a plain near-white lump; without the mesh, nothing.
TEST(Window, TheShowcaseRockDrawsItsMeshInItsStoneTexture) {
    REQUIRE_WINDOW_TOOLS();
    const Shot shot = TakeScreenshot("rock", "--window 270x585 --start ModelShowcase --frames 5");
    ASSERT_EQ(shot.exitCode, 0) << shot.log;
    ASSERT_FALSE(shot.rgb.empty()) << "no readable PNG";
    EXPECT_EQ(shot.log.find("render:"), std::string::npos) << shot.log;
    int stone = 0, crack = 0, pale = 0;
    for (int y = shot.height * 69 / 100; y < shot.height * 77 / 100; ++y)
        for (int x = shot.width * 31 / 100; x < shot.width / 2; ++x) {
            const int r = shot.R(x, y), g = shot.G(x, y), b = shot.B(x, y);
            if (std::max({r, g, b}) - std::min({r, g, b}) >= 25) continue;  // grey only
            if (r < 85)
                ++crack;
            else if (r < 190)
                ++stone;
            else
                ++pale;
        }
    EXPECT_GT(stone, 500);
    EXPECT_GT(crack, 60);
    EXPECT_LT(pale, 200);
}

// The rope in flight leaves the floor beside it as it was: a thin rope casts no dark patch
// there, and the hero's one shadow stays at his feet. The same stretch of floor, right of the
// rope and the hero's arm, before the throw and with the rope out (under the old per-part
// shadows it went some 40 levels darker).
TEST(Window, TheFloorBesideAFlyingRopeIsNotDarkened) {
    REQUIRE_WINDOW_TOOLS();
    const std::string script = " --script '" + std::string(SNAPROPE_ASSETS_DIR) +
                               "/../docs/screenshots/level1_throw.jsonl'";
    const Shot before = TakeScreenshot("rope-floor-before", "--at 4.3" + script);
    const Shot flight = TakeScreenshot("rope-floor-flight", "--at 5.4" + script);
    ASSERT_EQ(before.exitCode, 0) << before.log;
    ASSERT_EQ(flight.exitCode, 0) << flight.log;
    ASSERT_FALSE(before.rgb.empty() || flight.rgb.empty()) << "no readable PNG";
    ASSERT_EQ(flight.width, 540);
    const auto floor = [](const Shot& shot) {
        long sum = 0, n = 0;
        for (int y = 820; y < 920; ++y)
            for (int x = 240; x < 340; ++x, ++n) sum += shot.Brightness(x, y);
        return static_cast<double>(sum) / static_cast<double>(n);
    };
    EXPECT_GT(floor(before), 120.0) << "bare floor there before the throw";
    EXPECT_NEAR(floor(flight), floor(before), 3.0);
}

std::string ShotScript(const std::string& name) {
    return " --script '" + std::string(SNAPROPE_ASSETS_DIR) + "/../docs/screenshots/" + name + "'";
}

// A data folder whose save is at `level`, as the sim leaves it after seeding.
std::string SavedAtLevel(int level) {
    const std::string data = scenario::TempFolder("saved-level" + std::to_string(level));
    const std::string seed =
        scenario::WriteFile(data, "seed.json", "{\"Level\": " + std::to_string(level) + "}");
    const scenario::SimRun run =
        scenario::RunSnaprope(scenario::GameArgs(data, {"--prefs", seed, "--seconds", "0.2"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return data;
}

// Both lose screens read at a glance: the title is light on the dark panel, and the red cross
// sits above it. Level4's bomb shows the level's own panel in place; Level1's bucket goes to the
// Lose scene, whose panel sits a little higher. (Rows top-down; canvas scale 0.5 at 540x1170.)
TEST(Window, TheLoseScreensTitleContrastsWithItsPanelUnderARedCross) {
    REQUIRE_WINDOW_TOOLS();
    struct Case {
        const char* script;
        int level;
        const char* at;
        int panelY, titleY, crossY;  // pixel rows of the panel's middle, the title and the cross
    };
    for (const Case c : {Case{"level4_bomb.jsonl", 4, "9.2", 585, 435, 520},
                         Case{"level1_bucket.jsonl", 1, "9", 495, 470, 385}}) {
        SCOPED_TRACE(c.script);
        const std::string data = c.level > 1 ? SavedAtLevel(c.level) : std::string();
        const Shot shot =
            TakeScreenshot("lose-panel", std::string("--at ") + c.at + ShotScript(c.script), data);
        ASSERT_EQ(shot.exitCode, 0) << shot.log;
        ASSERT_FALSE(shot.rgb.empty()) << "no readable PNG";
        ASSERT_EQ(shot.width, 540);
        // The panel beside the title: dark.
        EXPECT_LT(shot.Brightness(60, c.titleY), 80);
        EXPECT_LT(shot.Brightness(480, c.panelY), 80);
        int light = 0, red = 0;
        for (int y = c.titleY - 25; y < c.titleY + 25; ++y)
            for (int x = 120; x < 420; ++x) light += shot.Brightness(x, y) > 200 ? 1 : 0;
        for (int y = c.crossY - 30; y < c.crossY + 30; ++y)
            for (int x = 240; x < 300; ++x) {
                const int r = shot.R(x, y), g = shot.G(x, y), b = shot.B(x, y);
                red += (r > 150 && g < 90 && b < 90) ? 1 : 0;
            }
        EXPECT_GT(light, 800) << "the title's letters are light";
        EXPECT_LT(light, 10000) << "and not a light block";
        EXPECT_GT(red, 900) << "the red cross";
    }
}

// Once the coconut is in, Level1's target cell shows its check mark: a green badge over the
// cell's upper right, not a blank square.
TEST(Window, ADoneTargetCellShowsItsCheckMark) {
    REQUIRE_WINDOW_TOOLS();
    const Shot before =
        TakeScreenshot("cell-before", "--at 5.0" + ShotScript("level1_throw.jsonl"));
    const Shot done = TakeScreenshot("cell-done", "--at 6.8" + ShotScript("level1_throw.jsonl"));
    ASSERT_EQ(before.exitCode, 0) << before.log;
    ASSERT_EQ(done.exitCode, 0) << done.log;
    ASSERT_FALSE(before.rgb.empty() || done.rgb.empty()) << "no readable PNG";
    // The badge: 72 canvas units at (34, 34) from the cell's middle (270, 305).
    const auto count = [](const Shot& shot) {
        int green = 0, white = 0;
        for (int y = 288 - 18; y < 288 + 18; ++y)
            for (int x = 287 - 18; x < 287 + 18; ++x) {
                const int r = shot.R(x, y), g = shot.G(x, y), b = shot.B(x, y);
                green += (g > r + 50 && g > b + 30) ? 1 : 0;
                white += shot.Brightness(x, y) > 235 ? 1 : 0;
            }
        return std::pair{green, white};
    };
    EXPECT_LT(count(before).first, 20) << "no badge while the coconut is still to get";
    const auto [green, white] = count(done);
    EXPECT_GT(green, 500) << "the green disc";
    EXPECT_GT(white, 30) << "with its white tick";
    EXPECT_LT(white, 600) << "not a blank white square";
}

// The same moment of Level1 (the aim held on the coconut) with and without --debug: the view
// adds its figures' dark panel at the top left and the colliders and aim ray over the scene.
TEST(Window, TheDebugViewDrawsItsPanelAndThePhysicsOverLevel1) {
    REQUIRE_WINDOW_TOOLS();
    const std::string script = " --script '" + std::string(SNAPROPE_ASSETS_DIR) +
                               "/../docs/screenshots/level1_throw.jsonl'";
    const Shot plain = TakeScreenshot("debug-off", "--at 4.6" + script);
    const Shot debug = TakeScreenshot("debug-on", "--at 4.6 --debug" + script);
    ASSERT_EQ(plain.exitCode, 0) << plain.log;
    ASSERT_EQ(debug.exitCode, 0) << debug.log;
    ASSERT_FALSE(plain.rgb.empty() || debug.rgb.empty()) << "no readable PNG";
    const auto mean = [](const Shot& shot, int x0, int y0, int x1, int y1) {
        long sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) sum += shot.Brightness(x, y);
        return static_cast<double>(sum) / static_cast<double>(n);
    };
    EXPECT_LT(mean(debug, 40, 30, 340, 130), mean(plain, 40, 30, 340, 130) - 60.0)
        << "the panel darkens the sky";
    // Below the panel, between the hero's hand and the coconut: only lines differ.
    int changed = 0;
    for (int y = 420; y < 700; ++y)
        for (int x = 120; x < 400; ++x)
            if (std::abs(debug.Brightness(x, y) - plain.Brightness(x, y)) > 40) ++changed;
    EXPECT_GT(changed, 300) << "collider outlines and the aim ray";
    EXPECT_LT(changed, 20000) << "lines, not a repainted scene";
}

// An app-open ad comes up about 0.6 s into the second start (the first start only marks the
// player as seen): the overlay dims the game, shows its card and counts down three seconds,
// then offers the close button.
TEST(Window, AFullScreenAdShowsTheOverlayWithCountdownThenCloseButton) {
    REQUIRE_WINDOW_TOOLS();
    const std::string data = scenario::TempFolder("ad-data");
    const Shot first = TakeScreenshot("ad-first", "--at 1", data);
    ASSERT_EQ(first.exitCode, 0) << first.log;
    const Shot counting = TakeScreenshot("ad-counting", "--at 1.5", data);
    const Shot closable = TakeScreenshot("ad-closable", "--at 5", data);
    ASSERT_EQ(counting.exitCode, 0) << counting.log;
    ASSERT_EQ(closable.exitCode, 0) << closable.log;
    ASSERT_FALSE(first.rgb.empty() || counting.rgb.empty() || closable.rgb.empty())
        << "no readable PNG";
    // Where the 540x1170 layout puts things (rows top-down): the backdrop near the top, the
    // card in the middle, the close button's circle at its top-right corner.
    const int backdropX = 270, backdropY = 100, cardX = 270, cardY = 600, closeX = 458,
              closeY = 452;
    EXPECT_GT(first.Brightness(backdropX, backdropY), 90)
        << "no ad on the first start: the sky shows";
    EXPECT_LT(counting.Brightness(backdropX, backdropY), 50) << "the backdrop dims the game";
    EXPECT_GT(counting.Brightness(cardX, cardY), 235) << "the white card";
    EXPECT_GT(counting.Brightness(closeX, closeY), 235)
        << "counting down: a ring with the seconds, no button yet";
    EXPECT_LT(closable.Brightness(closeX, closeY), 90) << "the dark close button";
    // By then the level's bright sky is under the backdrop: dimmed to about a quarter.
    EXPECT_LT(closable.Brightness(backdropX, backdropY), 70) << "the ad stays until it is closed";
}

#endif

TEST(Window, BadScreenshotOptionsExitWithUsageCodeAndSayWhy) {
    REQUIRE_WINDOW_TOOLS();
    struct Case {
        const char* options;
        const char* message;
    };
    const Case cases[] = {
        {"--window nonsense", "--window takes WIDTHxHEIGHT"},
        {"--at soon", "--at takes seconds"},
        {"--at -1", "--at takes seconds"},
        {"--at 1 --frames 3", "give one of them"},
    };
    for (const Case& c : cases) {
        const Shot shot = TakeScreenshot("bad", c.options);
        EXPECT_EQ(shot.exitCode, 2) << c.options;
        EXPECT_NE(shot.log.find(c.message), std::string::npos) << c.options << ": " << shot.log;
    }
}
