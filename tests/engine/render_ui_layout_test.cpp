// The UI renderer's GL-free part: draw order over canvases and the hierarchy, text lines and
// where a sprite samples its texture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/gl/UiLayout.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using testing::ElementsAre;

namespace {

// Exercises UI layout without GL: draw lists from a small world of canvases, line breaks and pen
// positions from a made-up font, list rows, and texture coordinates. The draw-order tests build a
// hierarchy, collect its items and compare the object names, where a later name lies on top. The
// text tests get byte ranges back and cut them out of the same string, so text and ranges belong
// together. On the screen y grows upwards, while a sprite's rect counts down from the image's top
// row.
struct Scene {
    World world;

    GameObject& MakeCanvas(const char* name, int order, GameObject* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        o.AddComponent<Canvas>().SetSortingOrder(order);
        return o;
    }
    GameObject& Child(const char* name, GameObject& parent) {
        GameObject& o = world.CreateObject(name, &parent.transform());
        o.AddComponent<RectTransform>();
        return o;
    }
    std::vector<std::string> Order() {
        std::vector<UiDrawItem> items;
        CollectUiDrawOrder(world, items);
        std::vector<std::string> names;
        for (const UiDrawItem& item : items) names.push_back(item.object->name());
        return names;
    }
};

// Each code point is 10 wide, so an expected width is ten times the number of characters.
float FixedAdvance(char32_t) {
    return 10.0f;
}

}  // namespace

TEST(render_UiDrawOrder, LowerSortingOrderDrawsFirst) {
    Scene s;
    // Made first although it should draw last, so creation order alone would give the wrong
    // answer.
    GameObject& top = s.MakeCanvas("top", 5);
    GameObject& bottom = s.MakeCanvas("bottom", -1);
    s.Child("topChild", top);
    s.Child("bottomChild", bottom);
    EXPECT_THAT(s.Order(), ElementsAre("bottom", "bottomChild", "top", "topChild"));
}

TEST(render_UiDrawOrder, EqualOrdersDrawInCreationOrderSoTheLaterLiesOnTop) {
    Scene s;
    s.MakeCanvas("first", 0);
    s.MakeCanvas("second", 0);
    EXPECT_THAT(s.Order(), ElementsAre("first", "second"));
}

TEST(render_UiDrawOrder, ParentBeforeChildrenAndSiblingsBySiblingIndex) {
    Scene s;
    GameObject& canvas = s.MakeCanvas("canvas", 0);
    GameObject& a = s.Child("a", canvas);
    s.Child("a1", a);
    s.Child("b", canvas);
    // Created last but moved to the front, so the order must come from the sibling index. That a1
    // comes before b shows each branch finished before the next sibling.
    s.Child("c", canvas).transform().SetAsFirstSibling();
    EXPECT_THAT(s.Order(), ElementsAre("canvas", "c", "a", "a1", "b"));
}

TEST(render_UiDrawOrder, HiddenObjectsAndDisabledCanvasesAreSkippedWithTheirChildren) {
    Scene s;
    GameObject& canvas = s.MakeCanvas("canvas", 0);
    GameObject& hidden = s.Child("hidden", canvas);
    s.Child("underHidden", hidden);
    s.Child("shown", canvas);
    hidden.SetActive(false);
    GameObject& off = s.MakeCanvas("off", 1);
    s.Child("underOff", off);
    // Only the canvas component is off and its object stays active, yet the child must go as well.
    off.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_THAT(s.Order(), ElementsAre("canvas", "shown"));
}

TEST(render_UiDrawOrder, NestedCanvasDrawsInsideItsParentIgnoringItsOwnOrder) {
    Scene s;
    GameObject& outer = s.MakeCanvas("outer", 0);
    // Were its order of 100 used, it would be drawn after the canvas called other.
    s.MakeCanvas("inner", 100, &outer);
    GameObject& other = s.MakeCanvas("other", 1);
    s.Child("after", outer);
    (void)other;
    std::vector<UiDrawItem> items;
    CollectUiDrawOrder(s.world, items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].object->name(), "outer");
    EXPECT_EQ(items[1].object->name(), "inner");
    EXPECT_EQ(items[2].object->name(), "after");
    EXPECT_EQ(items[3].object->name(), "other");
    // A nested canvas shares the layer of its outermost one, while a separate root canvas has
    // another. Names alone can't show this, so the items are read directly.
    EXPECT_EQ(items[1].layer, items[0].layer);
    EXPECT_NE(items[3].layer, items[0].layer);
}

TEST(render_UiDrawOrder, RectsAreScreenPixelsMatchingScreenRect) {
    Scene s;
    s.world.Service<Screen>().SetSize(540.0f, 960.0f);  // half the reference: scale 0.5
    GameObject& canvas = s.MakeCanvas("canvas", 0);
    canvas.AddComponent<CanvasScaler>();
    GameObject& box = s.Child("box", canvas);
    RectTransform* rt = box.GetComponent<RectTransform>();
    // With anchors and pivot in the lower left corner, the anchored position is the distance from
    // the canvas corner to the box's corner.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({100, 200});
    rt->SetSizeDelta({300, 80});
    std::vector<UiDrawItem> items;
    CollectUiDrawOrder(s.world, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[1].scale, 0.5f);
    // Scaled by 0.5, the corner (100, 200) lands at (50, 100) and the size 300 by 80 becomes 150
    // by 40, so the far corner is (200, 140).
    EXPECT_EQ(items[1].screenRect, (Rect{{50, 100}, {200, 140}}));
    EXPECT_EQ(items[1].screenRect, rt->screenRect());
    EXPECT_EQ(items[0].screenRect, (Rect{{0, 0}, {540, 960}}));
}

TEST(render_TextLayout, DecodesUtf8AndFlagsBrokenSequences) {
    // Sequences of one, two, three and four bytes, then a lead byte with nothing after it.
    const std::string text = "a\xC3\xA9\xE2\x9C\x93\xF0\x9F\x98\x80\xC3";
    std::size_t i = 0;
    EXPECT_EQ(NextCodePoint(text, i), U'a');
    EXPECT_EQ(NextCodePoint(text, i), U'\u00E9');
    EXPECT_EQ(NextCodePoint(text, i), U'\u2713');
    EXPECT_EQ(NextCodePoint(text, i), U'\U0001F600');
    EXPECT_EQ(NextCodePoint(text, i), U'\uFFFD');  // cut short at the end
    // Each call moves the index past what it read, even for a broken sequence, so a loop over bad
    // text still ends.
    EXPECT_EQ(i, text.size());
}

TEST(render_TextLayout, SplitsAtNewlinesAndMeasuresEachLine) {
    const std::string text = "ab\n\ncde";
    const std::vector<TextLine> lines = LayoutLines(text, FixedAdvance);
    // Two newlines make three lines. The empty one is kept, with equal begin and end, so it still
    // takes up its height.
    ASSERT_EQ(lines.size(), 3u);
    // The end offset lies before the newline, which belongs to neither line.
    EXPECT_EQ(text.substr(lines[0].begin, lines[0].end - lines[0].begin), "ab");
    EXPECT_FLOAT_EQ(lines[0].width, 20.0f);
    EXPECT_EQ(lines[1].begin, lines[1].end);
    EXPECT_FLOAT_EQ(lines[1].width, 0.0f);
    EXPECT_EQ(text.substr(lines[2].begin, lines[2].end - lines[2].begin), "cde");
    EXPECT_FLOAT_EQ(lines[2].width, 30.0f);
}

TEST(render_TextLayout, MultiByteCharactersCountOnce) {
    // Five bytes but three characters, so 30 wide and not 50.
    const std::vector<TextLine> lines = LayoutLines("\xC3\xA9t\xC3\xA9", FixedAdvance);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].width, 30.0f);
}

TEST(render_TextLayout, WrapsBeforeTheWordThatWouldOverflow) {
    const std::string text = "tap to play now";
    // "tap to" is 60 wide and adding "play" would make 110, over the limit of 85, so the line
    // breaks there; "play now" fits with 80. The space at the break is in neither line, nor in its
    // width.
    const std::vector<TextLine> lines = LayoutLines(text, FixedAdvance, 85.0f);
    std::vector<std::string> parts;
    for (const TextLine& l : lines) parts.push_back(text.substr(l.begin, l.end - l.begin));
    EXPECT_THAT(parts, ElementsAre("tap to", "play now"));
    EXPECT_FLOAT_EQ(lines[0].width, 60.0f);
    EXPECT_FLOAT_EQ(lines[1].width, 80.0f);
}

TEST(render_TextLayout, AWordWiderThanTheLineKeepsALineOfItsOwn) {
    const std::string text = "go unbelievable";
    const std::vector<TextLine> lines = LayoutLines(text, FixedAdvance, 50.0f);
    std::vector<std::string> parts;
    for (const TextLine& l : lines) parts.push_back(text.substr(l.begin, l.end - l.begin));
    // The long word is 120 wide against a limit of 50, but it is not cut, and no empty line is
    // left before it.
    EXPECT_THAT(parts, ElementsAre("go", "unbelievable"));
    EXPECT_FLOAT_EQ(lines[1].width, 120.0f);
}

TEST(render_TextLayout, CentredLinesSitInTheMiddleOfTheRect) {
    const Rect rect{{100, 100}, {300, 200}};
    const FontMetrics m{30.0f, -10.0f, 0.0f};  // ink height 40
    const Vec2 o = LineOrigin(rect, 80.0f, 0, 1, m, TextAlignment::MiddleCenter);
    EXPECT_FLOAT_EQ(o.x, 160.0f);
    // Ink from 170 (top) to 130 (bottom): baseline at 140.
    EXPECT_FLOAT_EQ(o.y, 140.0f);
}

TEST(render_TextLayout, UpperLeftAndLowerRightHugTheirCorners) {
    const Rect rect{{0, 0}, {200, 100}};
    const FontMetrics m{30.0f, -10.0f, 5.0f};  // line height 45
    const Vec2 first = LineOrigin(rect, 50.0f, 0, 2, m, TextAlignment::UpperLeft);
    const Vec2 second = LineOrigin(rect, 50.0f, 1, 2, m, TextAlignment::UpperLeft);
    EXPECT_FLOAT_EQ(first.x, 0.0f);
    // The top at 100 less the ascent of 30 gives the first baseline; the second lies one line
    // height of 45 lower, at 25.
    EXPECT_FLOAT_EQ(first.y, 70.0f);
    EXPECT_FLOAT_EQ(second.y, 25.0f);
    // Index 1 of 2 is the last line, so it sits on the bottom edge, and its x is 200 - 50.
    const Vec2 last = LineOrigin(rect, 50.0f, 1, 2, m, TextAlignment::LowerRight);
    EXPECT_FLOAT_EQ(last.x, 150.0f);
    EXPECT_FLOAT_EQ(last.y, 10.0f);  // its descent touches the bottom
}

TEST(render_TextLayout, EachAlignmentPlacesTheLineByItsRowAndColumn) {
    const Rect rect{{0, 0}, {200, 100}};
    const FontMetrics m{30.0f, -10.0f, 0.0f};  // ink height 40
    struct Case {
        TextAlignment alignment;
        float x, y;  // pen on the baseline of a line 50 wide
    };
    // Columns: the 150 left over goes all to the right, half to each side, or all to the left.
    // Rows: 100 - 30 = 70 at the top; in the middle the ink leaves 30 above and below, so 100 - 30
    // - 30 = 40; at the bottom the descent alone lifts the baseline to 10.
    const Case cases[] = {
        {TextAlignment::UpperLeft, 0, 70},     {TextAlignment::UpperCenter, 75, 70},
        {TextAlignment::UpperRight, 150, 70},  {TextAlignment::MiddleLeft, 0, 40},
        {TextAlignment::MiddleCenter, 75, 40}, {TextAlignment::MiddleRight, 150, 40},
        {TextAlignment::LowerLeft, 0, 10},     {TextAlignment::LowerCenter, 75, 10},
        {TextAlignment::LowerRight, 150, 10},
    };
    for (const Case& c : cases) {
        const Vec2 o = LineOrigin(rect, 50.0f, 0, 1, m, c.alignment);
        EXPECT_FLOAT_EQ(o.x, c.x) << static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(o.y, c.y) << static_cast<int>(c.alignment);
    }
}

TEST(render_TextLayout, AlignmentIsSceneDataByNameAndDefaultsToCentred) {
    // Reading a field takes a resolver for references to objects and assets. An alignment is a
    // plain name, so one that finds nothing is enough.
    struct NoLookups : FieldResolver {
        GameObject* FindObject(std::string_view) const override { return nullptr; }
        Component* FindComponent(std::string_view) const override { return nullptr; }
        std::shared_ptr<const void> FindAsset(std::string_view, std::type_index,
                                              std::string&) const override {
            return nullptr;
        }
    } none;
    World world;
    Text& text = world.CreateObject("label").AddComponent<Text>();
    EXPECT_EQ(text.alignment(), TextAlignment::MiddleCenter);
    const ComponentType::Field* field = ComponentRegistry::Get<Text>().FindField("alignment");
    ASSERT_NE(field, nullptr);
    // An empty string means the value was read; otherwise it holds the error.
    EXPECT_EQ(field->read(text, Json("LowerRight"), none), "");
    EXPECT_EQ(text.alignment(), TextAlignment::LowerRight);
    EXPECT_EQ(field->write(text), Json("LowerRight"));
    // An unknown name, a number and a null: each must be refused with the list of names and the
    // value as it was given.
    for (const Json& bad : {Json("Middle"), Json(4), Json(nullptr)}) {
        const std::string error = field->read(text, bad, none);
        EXPECT_THAT(error, testing::HasSubstr("expected one of UpperLeft, UpperCenter"))
            << bad.dump();
        EXPECT_THAT(error, testing::HasSubstr("got " + bad.dump()));
    }
    EXPECT_EQ(text.alignment(), TextAlignment::LowerRight) << "a bad value changes nothing";
}

TEST(render_DropdownList, HangsBelowTheBoxWhenThereIsRoom) {
    const Rect box{{10, 500}, {210, 560}};
    // Rows are as high as the box, 60, and the first hangs from its bottom edge at 500. The third
    // ends at 500 - 3 * 60 = 320, still on the screen.
    EXPECT_EQ(DropdownRowRect(box, 0, 3), (Rect{{10, 440}, {210, 500}}));
    EXPECT_EQ(DropdownRowRect(box, 2, 3), (Rect{{10, 320}, {210, 380}}));
}

TEST(render_DropdownList, StandsAboveTheBoxNearTheBottomOfTheScreen) {
    const Rect box{{10, 100}, {210, 160}};
    // Three rows of 60 need 180 below the box's bottom at 100: not there, so above it.
    EXPECT_EQ(DropdownRowRect(box, 0, 3), (Rect{{10, 280}, {210, 340}}));
    // The list keeps its order from top to bottom when it stands above: the last row rests on the
    // box's top edge at 160 and the first is two rows higher, at 280.
    EXPECT_EQ(DropdownRowRect(box, 2, 3), (Rect{{10, 160}, {210, 220}}));
}

TEST(render_SpriteUv, TheQuadsBottomSamplesTheRectsLowerRowOfATopDownImage) {
    struct Case {
        const char* what;
        Rect rect;  // texture pixels, y from the image's top row
        Vec2 texture;
        SpriteUv uv;
    };
    // The third cell of the second row spans x 256 to 384 of 1024, so 0.25 to 0.375, and rows 128
    // to 256 of 256, so its bottom is at 1 and its top at 0.5. The rect off the edge would reach
    // 896 by 320 and is cut to 768 by 256. A texture with no size gives zeros instead of a
    // division by zero.
    const Case cases[] = {
        {"the whole texture",
         Rect::FromPositionSize({0, 0}, {256, 128}),
         {256, 128},
         {{0, 1}, {1, 0}}},
        {"top-left cell of a 1024x256 sheet",
         Rect::FromPositionSize({0, 0}, {128, 128}),
         {1024, 256},
         {{0, 0.5f}, {0.125f, 0}}},
        {"second row, third cell",
         Rect::FromPositionSize({256, 128}, {128, 128}),
         {1024, 256},
         {{0.25f, 1}, {0.375f, 0.5f}}},
        {"a rect off the sheet's edge is cut to it",
         Rect::FromPositionSize({640, 192}, {256, 128}),
         {768, 256},
         {{640.0f / 768.0f, 1}, {1, 0.75f}}},
        {"no texture size", Rect::FromPositionSize({0, 0}, {128, 128}), {0, 0}, {{0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        const SpriteUv uv = SpriteUvOf(c.rect, c.texture);
        EXPECT_FLOAT_EQ(uv.bottomLeft.x, c.uv.bottomLeft.x) << c.what;
        EXPECT_FLOAT_EQ(uv.bottomLeft.y, c.uv.bottomLeft.y) << c.what;
        EXPECT_FLOAT_EQ(uv.topRight.x, c.uv.topRight.x) << c.what;
        EXPECT_FLOAT_EQ(uv.topRight.y, c.uv.topRight.y) << c.what;
    }
}
