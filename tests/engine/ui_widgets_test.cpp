// Widget values and handlers: slider, toggle, drop-down, joystick.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Checks how a slider, toggle, drop-down and joystick keep their values and when they report a
// change. A fixture puts a widget on a canvas by its rect and feeds pointer events, with a world
// tick after each; the tests then read the value back or compare what a listener collected. For
// the widgets with a change event, a call that leaves the value as it was must not reach the
// listener.
constexpr double FRAME = 1.0 / 60.0;

struct ui_Widgets : testing::Test {
    World world;
    Pointer& pointer = world.Service<Pointer>();
    // MakeCanvas uses world, which is declared earlier and so is already built when this
    // initialiser runs.
    GameObject& canvas = MakeCanvas();

    GameObject& MakeCanvas() {
        GameObject& o = world.CreateObject("canvas");
        // No CanvasScaler is added, so the tests give rects and pointer positions in the same
        // units.
        o.AddComponent<Canvas>();
        return o;
    }
    template <class W>
    W& Make(Rect r) {
        GameObject& o = world.CreateObject("widget", &canvas.transform());
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(r.min);
        rt.SetSizeDelta(r.size());
        return o.AddComponent<W>();
    }
    void Feed(PointerEvent::Kind kind, Vec2 p) {
        pointer.Feed({kind, p});
        world.Tick(FRAME);
    }
    void Click(Vec2 p) {
        Feed(PointerEvent::Kind::Down, p);
        Feed(PointerEvent::Kind::Up, p);
    }
};

// --- slider --------------------------------------------------------------------------------

struct SliderCase {
    float min, max;
    bool whole;
    // May be NaN. NaN compares false with both bounds, so a clamp made of plain comparisons would
    // let it through; the expected value is 0.
    float set;
    float expected;
    friend void PrintTo(const SliderCase& c, std::ostream* os) {
        *os << "[" << c.min << ", " << c.max << "]" << (c.whole ? " whole" : "") << " set "
            << c.set;
    }
};

class ui_SliderClamp : public testing::TestWithParam<SliderCase> {};

TEST_P(ui_SliderClamp, KeepsTheValueInsideItsRange) {
    const SliderCase& c = GetParam();
    World world;
    Slider& s = world.CreateObject("s").AddComponent<Slider>();
    s.SetMaxValue(c.max);
    // Set after the maximum, so with {5, 1} the bounds end up crossed. They then count as the
    // range 1 to 5, and 9 is clamped to 5.
    s.SetMinValue(c.min);
    s.SetWholeNumbers(c.whole);
    s.SetValue(c.set);
    // The whole numbers in [0.5, 2.5] are 1 and 2. For 2.6, rounding alone gives 3, and clamping
    // that gives 2.5, which is not whole; keeping both rules gives 2.
    EXPECT_FLOAT_EQ(s.value(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ui_SliderClamp,
    testing::Values(SliderCase{0, 1, false, 0.25f, 0.25f}, SliderCase{0, 1, false, 1.5f, 1.0f},
                    SliderCase{0, 1, false, -3.0f, 0.0f},
                    SliderCase{-10, 10, false, -10.0f, -10.0f}, SliderCase{0, 10, true, 3.4f, 3.0f},
                    SliderCase{0, 10, true, 3.6f, 4.0f}, SliderCase{0, 10, true, 12.0f, 10.0f},
                    // Whole numbers in a range with fractional ends stay inside it.
                    SliderCase{0.5f, 2.5f, true, 2.6f, 2.0f},
                    // Bounds given the wrong way round still make a range.
                    SliderCase{5, 1, false, 9.0f, 5.0f},
                    SliderCase{0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST_F(ui_Widgets, SliderReportsOnlyRealChangesIncludingThoseFromNewBounds) {
    Slider& s = Make<Slider>({{0, 0}, {100, 20}});
    s.SetMaxValue(10);
    std::vector<float> seen;
    s.onValueChanged().AddListener([&](float v) { seen.push_back(v); });
    s.SetValue(8);
    s.SetValue(8);     // no change
    s.SetValue(20);    // clamped to 10
    s.SetValue(30);    // still 10: no change
    s.SetMaxValue(6);  // pulls the value in
    s.SetValueWithoutNotify(2);
    EXPECT_THAT(seen, ElementsAre(8, 10, 6));
    // The last call stored 2 without a report, so the value differs from the last entry seen, 6.
    EXPECT_FLOAT_EQ(s.value(), 2);
}

TEST_F(ui_Widgets, SliderFollowsThePointerAcrossItsRect) {
    Slider& s = Make<Slider>({{100, 0}, {300, 20}});
    s.SetMinValue(10);
    s.SetMaxValue(20);
    Feed(PointerEvent::Kind::Down, {150, 10});
    // The press is 50 units into a rect 200 wide, a quarter of the way: 10 + 0.25 * (20 - 10) =
    // 12.5.
    EXPECT_FLOAT_EQ(s.value(), 12.5f);
    Feed(PointerEvent::Kind::Move, {900, 500});  // dragged far past the end: clamped
    EXPECT_FLOAT_EQ(s.value(), 20);
    Feed(PointerEvent::Kind::Up, {900, 500});
    s.SetInteractable(false);
    // The left end of the slider, which would set 10 if the press were accepted.
    Feed(PointerEvent::Kind::Down, {100, 10});
    EXPECT_FLOAT_EQ(s.value(), 20);
}

// --- toggle --------------------------------------------------------------------------------

TEST_F(ui_Widgets, ToggleFlipsOnClickAndReportsEachChangeOnce) {
    Toggle& t = Make<Toggle>({{0, 0}, {50, 50}});
    std::vector<bool> seen;
    t.onValueChanged().AddListener([&](bool on) { seen.push_back(on); });
    Click({25, 25});
    Click({25, 25});
    t.SetIsOn(false);  // already off
    t.SetIsOn(true);
    t.SetIsOnWithoutNotify(false);
    // The two clicks give true and false, and SetIsOn(true) gives the last entry. SetIsOn(false)
    // found the toggle already off, and the silent call adds nothing.
    EXPECT_THAT(seen, ElementsAre(true, false, true));
    EXPECT_FALSE(t.isOn());

    t.SetInteractable(false);
    Click({25, 25});
    // The toggle was off before the click, so a click that got through would turn it on and fail
    // here.
    EXPECT_FALSE(t.isOn());
}

TEST_F(ui_Widgets, ToggleOperationsCanBeCalledByName) {
    Toggle& t = Make<Toggle>({{0, 0}, {50, 50}});
    const ComponentType& type = t.type();
    ASSERT_NE(type.FindOperation("Flip"), nullptr);
    (*type.FindOperation("Flip"))(t);
    EXPECT_TRUE(t.isOn());
    const Operation* setIsOn = type.FindOperation("SetIsOn", 1);
    ASSERT_NE(setIsOn, nullptr);
    const OperationArg off[] = {false};
    std::string error;
    // Flip has left the toggle on, so passing false has an effect that can be seen. Invoke reports
    // failure through its result and puts the reason in error.
    EXPECT_TRUE(setIsOn->Invoke(t, off, error)) << error;
    EXPECT_FALSE(t.isOn());
}

// --- drop-down -----------------------------------------------------------------------------

TEST_F(ui_Widgets, DropdownKeepsAValidIndexAndReportsOnlyRealChanges) {
    Dropdown& d = Make<Dropdown>({{0, 0}, {200, 50}});
    std::vector<int> seen;
    d.onValueChanged().AddListener([&](int v) { seen.push_back(v); });
    d.SetValue(3);  // no options: stays 0
    EXPECT_EQ(d.value(), 0);
    EXPECT_EQ(d.captionText(), "");

    d.AddOptions({"Easy", "Normal"});
    d.AddOptions({"Hard"});
    // The second AddOptions call appends to the first list. The highest index is now 2, which is
    // where 7 is clamped below.
    EXPECT_THAT(d.options(), ElementsAre("Easy", "Normal", "Hard"));
    d.SetValue(2);
    d.SetValue(7);   // clamped to 2: no change
    d.SetValue(-1);  // clamped to 0
    EXPECT_THAT(seen, ElementsAre(2, 0));

    d.SetValue(2);
    d.SetOptions({"Only"});  // the index follows the shorter list, silently
    EXPECT_EQ(d.value(), 0);
    EXPECT_EQ(d.captionText(), "Only");
    // The third entry comes from the SetValue(2) just before the list was replaced; the fall from
    // 2 to 0 adds none.
    EXPECT_THAT(seen, ElementsAre(2, 0, 2));
}

TEST_F(ui_Widgets, DropdownOpensAndClosesOnClick) {
    Dropdown& d = Make<Dropdown>({{0, 0}, {200, 50}});
    Click({10, 10});
    EXPECT_TRUE(d.expanded());
    Click({10, 10});
    EXPECT_FALSE(d.expanded());
    d.Show();
    // Disabled while open, to show that the list does not stay expanded on a widget that is
    // switched off.
    d.SetEnabled(false);
    EXPECT_FALSE(d.expanded());
}

// --- joystick ------------------------------------------------------------------------------

TEST_F(ui_Widgets, JoystickIsZeroAtRestFollowsThePressAndClampsToOne) {
    Joystick& j = Make<Joystick>({{0, 0}, {200, 200}});  // centre (100, 100), radius 100
    EXPECT_EQ(j.Direction(), Vec2(0, 0));

    Feed(PointerEvent::Kind::Move, {150, 100});  // hovering: not held
    EXPECT_EQ(j.Direction(), Vec2(0, 0));

    Feed(PointerEvent::Kind::Down, {150, 100});
    // The offset from the centre divided by the radius: (150 - 100) / 100 = 0.5.
    EXPECT_EQ(j.Direction(), Vec2(0.5f, 0));
    Feed(PointerEvent::Kind::Move, {100, 50});
    EXPECT_EQ(j.Direction(), Vec2(0, -0.5f));
    Feed(PointerEvent::Kind::Move, {500, 400});  // far outside: still follows, length 1
    // The offset (400, 300) has length 500, beyond the radius, so it is divided by its own length:
    // (0.8, 0.6). The direction is kept, which clamping x and y separately would not do.
    EXPECT_NEAR(j.Direction().x, 0.8f, 1e-6f);
    EXPECT_NEAR(j.Direction().y, 0.6f, 1e-6f);
    Feed(PointerEvent::Kind::Move, {-900, 100});
    EXPECT_EQ(j.Direction(), Vec2(-1, 0));

    Feed(PointerEvent::Kind::Up, {-900, 100});
    EXPECT_EQ(j.Direction(), Vec2(0, 0));
}

TEST_F(ui_Widgets, JoystickIgnoresPressesThatStartedElsewhereAndResetsWhenHidden) {
    Joystick& j = Make<Joystick>({{0, 0}, {200, 200}});
    Feed(PointerEvent::Kind::Down, {600, 600});
    // Over the joystick with the pointer held, unlike the hover in the test above. The press began
    // outside the rect, so it does not belong to the joystick.
    Feed(PointerEvent::Kind::Move, {150, 100});
    EXPECT_EQ(j.Direction(), Vec2(0, 0));
    Feed(PointerEvent::Kind::Up, {150, 100});

    Feed(PointerEvent::Kind::Down, {200, 100});
    EXPECT_EQ(j.Direction(), Vec2(1, 0));
    j.gameObject().SetActive(false);
    // Neither an up nor a tick follows the hiding, so the direction has to read zero at once.
    EXPECT_EQ(j.Direction(), Vec2(0, 0));
    EXPECT_FALSE(j.isHeld());
}

}  // namespace
