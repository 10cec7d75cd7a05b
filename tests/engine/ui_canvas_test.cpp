// Canvas scaling and rect layout.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace engine {
// Checks two calculations: the factor between canvas units and screen pixels, and the placement of
// a rect from its anchors, pivot, position and size. Tables of cases test each one alone; a
// fixture then builds canvas hierarchies and reads rects back in canvas units and in pixels.
// GoogleTest finds printers by argument-dependent lookup, so the one for Rect stands in the engine
// namespace and the case structs carry theirs as friends.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
}
}  // namespace engine

namespace {

struct ScaleCase {
    Vec2 screen;
    Vec2 reference;
    float match;
    float expected;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) {
        *os << c.screen.x << "x" << c.screen.y << " for " << c.reference.x << "x" << c.reference.y
            << " match " << c.match;
    }
};

class ui_CanvasScaler : public testing::TestWithParam<ScaleCase> {};

TEST_P(ui_CanvasScaler, BlendsWidthAndHeightRatiosInLogSpace) {
    const ScaleCase& c = GetParam();
    // The expected factors follow 2^((1 - match) * log2(width ratio) + match * log2(height
    // ratio)). For 2160x960 against 1080x1920 the ratios are 2 and 0.5; a match of 7 counts as 1,
    // which leaves 2^-1 = 0.5 from the height alone. The tolerance covers rounding in the
    // logarithm and the power.
    EXPECT_NEAR(CanvasScaler::ScaleFactor(c.screen, c.reference, c.match), c.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ui_CanvasScaler,
    testing::Values(
        ScaleCase{{1080, 1920}, {1080, 1920}, 0.0f, 1.0f},  // the reference screen itself
        ScaleCase{{540, 960}, {1080, 1920}, 0.5f, 0.5f},    // same aspect: any match
        ScaleCase{{2160, 1920}, {1080, 1920}, 0.0f, 2.0f},  // wider: width decides at 0
        ScaleCase{{2160, 1920}, {1080, 1920}, 1.0f, 1.0f},  // height decides at 1
        // Twice as wide and half as tall: log2 ratios +1 and -1 meet at 0 halfway.
        ScaleCase{{2160, 960}, {1080, 1920}, 0.5f, 1.0f},
        // A quarter of the way: 2^lerp(1, -1, 0.25) = 2^0.5, not the linear 1.625.
        ScaleCase{{2160, 960}, {1080, 1920}, 0.25f, std::sqrt(2.0f)},
        ScaleCase{{2160, 960}, {1080, 1920}, 7.0f, 0.5f},  // match clamped to 1
        ScaleCase{{0, 960}, {1080, 1920}, 0.5f, 1.0f},     // no screen yet
        ScaleCase{{1080, 1920}, {0, 0}, 0.5f, 1.0f}));     // no reference

// A canvas lays out in the safe area; fitInside keeps the whole reference layout inside it.
TEST(ui_Canvas, TheCanvasRectIsTheSafeAreaAndFitInsideShrinksAWideScreensFactor) {
    World world;
    Screen& screen = world.Service<Screen>();
    screen.SetSize(1536, 2048);  // a 3:4 tablet
    screen.SetSafeInsets({48, 0, 40, 0});
    GameObject& o = world.CreateObject("canvas");
    Canvas& canvas = o.AddComponent<Canvas>();
    CanvasScaler& scaler = o.AddComponent<CanvasScaler>();  // 1080x1920, width decides
    EXPECT_NEAR(canvas.scaleFactor(), 1536.0f / 1080.0f, 1e-5f) << "the authored blend";
    scaler.SetFitInside(true);
    const float fit = 1960.0f / 1920.0f;  // the safe height decides: width would not fit
    EXPECT_NEAR(canvas.scaleFactor(), fit, 1e-5f);
    const Rect r = canvas.rect().Scaled(canvas.scaleFactor());
    EXPECT_NEAR(r.min.y, 40.0f, 1e-3f);
    EXPECT_NEAR(r.max.y, 2000.0f, 1e-3f);
    EXPECT_NEAR(r.max.x, 1536.0f, 1e-3f);
    screen.SetSize(1080, 2340);  // a tall phone: the width still decides, as authored
    screen.SetSafeInsets({132, 0, 102, 0});
    EXPECT_NEAR(canvas.scaleFactor(), 1.0f, 1e-5f);
}

struct LayoutCase {
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // The size is the anchor span times the parent's size, plus sizeDelta; the pivot point sits at
    // the anchor plus anchoredPosition. In TopRightCornerPivot the anchor is (500, 1000), so the
    // pivot is at (490, 980) and a size of (100, 50) reaches back to (390, 930). In
    // StretchedWithMargins the size is 400 - 20 = 380 by 800 - 40 = 760, centred on (300, 600).
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // inside a parent rect of (100, 200) - (500, 1000)
};

class ui_RectLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ui_RectLayout, PlacesTheRectInItsParent) {
    const LayoutCase& c = GetParam();
    World world;
    RectTransform& rt = world.CreateObject("w").AddComponent<RectTransform>();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.anchoredPosition);
    rt.SetSizeDelta(c.sizeDelta);
    // The parent does not start at the origin, so a result that left out its minimum corner would
    // be off by (100, 200).
    const Rect r = rt.RectIn({{100, 200}, {500, 1000}});
    EXPECT_EQ(r.min, c.expected.min);
    EXPECT_EQ(r.max, c.expected.max);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ui_RectLayout,
    testing::Values(
        LayoutCase{"CentredFixedSize",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 0},
                   {100, 50},
                   {{250, 575}, {350, 625}}},
        LayoutCase{"BottomLeftCornerPivot",
                   {0, 0},
                   {0, 0},
                   {0, 0},
                   {10, 20},
                   {100, 50},
                   {{110, 220}, {210, 270}}},
        LayoutCase{"TopRightCornerPivot",
                   {1, 1},
                   {1, 1},
                   {1, 1},
                   {-10, -20},
                   {100, 50},
                   {{390, 930}, {490, 980}}},
        LayoutCase{"StretchedWithMargins",
                   {0, 0},
                   {1, 1},
                   {0.5f, 0.5f},
                   {0, 0},
                   {-20, -40},
                   {{110, 220}, {490, 980}}},
        // Stretched across, fixed height, sitting on the bottom edge.
        LayoutCase{
            "BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {{100, 200}, {500, 280}}},
        // The pivot decides which point of the rect the anchored position moves.
        LayoutCase{"OffsetPivotMovesTheRect",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0, 1},
                   {0, 0},
                   {100, 50},
                   {{300, 550}, {400, 600}}}),
    [](const testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

struct ui_RectChain : testing::Test {
    World world;
    // Comes out of world, so it has to stay declared after it: members are initialised in
    // declaration order.
    Screen& screen = world.Service<Screen>();

    // With anchors and pivot at (0, 0), the rect starts at the parent's minimum plus position and
    // is exactly size large, so the expected rects follow by plain addition.
    static RectTransform& Corner(GameObject& o, Vec2 position, Vec2 size) {
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        return rt;
    }
};

TEST_F(ui_RectChain, ParentsWithoutARectAreSkippedAndTheCanvasScalesToPixels) {
    screen.SetSize(540, 960);  // half the reference: canvas units are half pixels
    GameObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();
    GameObject& panel = world.CreateObject("panel", &canvas.transform());
    Corner(panel, {100, 200}, {400, 400});
    GameObject& group = world.CreateObject("group", &panel.transform());  // no RectTransform
    GameObject& item = world.CreateObject("item", &group.transform());
    RectTransform& rt = Corner(item, {10, 20}, {50, 60});

    // The canvas rect is the screen divided by the scale: 540 / 0.5 = 1080 and 960 / 0.5 = 1920.
    EXPECT_EQ(canvas.GetComponent<Canvas>()->rect(), (Rect{{0, 0}, {1080, 1920}}));
    // The group has no rect, so the item is placed against the panel: (100, 200) + (10, 20) =
    // (110, 220), and its size takes the far corner to (160, 280).
    EXPECT_EQ(rt.canvasRect(), (Rect{{110, 220}, {160, 280}}));
    EXPECT_EQ(rt.screenRect(), (Rect{{55, 110}, {80, 140}}));

    // The screen changes size: the same layout follows without anything being told.
    screen.SetSize(2160, 3840);
    // The scale is now 2160 / 1080 = 2, so the canvas rect (110, 220)-(160, 280) doubles. No tick
    // lies between the resize and this read.
    EXPECT_EQ(rt.screenRect(), (Rect{{220, 440}, {320, 560}}));
}

TEST_F(ui_RectChain, StretchedRectsFollowACanvasOfAnotherAspect) {
    screen.SetSize(1080, 2400);  // a taller phone
    GameObject& canvas = world.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();  // match 0: width decides, scale 1
    GameObject& top = world.CreateObject("topBar", &canvas.transform());
    RectTransform& rt = top.AddComponent<RectTransform>();
    rt.SetAnchors({0, 1}, {1, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({0, 200});
    // The canvas is 2400 units high here, not 1920. Both anchors lie on its top edge and a pivot y
    // of 1 hangs the bar below it, from 2400 - 200 = 2200 up. Across, the anchors span the full
    // 1080 and a width delta of 0 adds nothing.
    EXPECT_EQ(rt.screenRect(), (Rect{{0, 2200}, {1080, 2400}}));
}

}  // namespace
