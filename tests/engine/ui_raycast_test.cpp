// Hit testing and the pointer's routing of presses to widgets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Pointer.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerSurface.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycaster.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Checks which widget lies under a point and what a press there sets off. A scene builder makes a
// canvas and places objects on it by rect; table cases then ask the raycaster directly for the
// object hit and for the component that handles the press. The routing tests extend the same
// builder: they feed downs, moves and ups to the pointer, tick the world so that these take
// effect, and compare a shared journal of text entries. Button listeners, surface listeners and
// bound components write to that journal, so it shows the order of the calls as well as their
// number.
constexpr double FRAME = 1.0 / 60.0;

// Something for scene-data bindings to call.
struct Counter : Component {
    static void DeclareType(ComponentType& t) {
        t.SetName("Counter");
        t.AddOperation("Hit", &Counter::Hit);
    }
    // Not owned. While it is null, Hit does nothing, which lets a test silence one component and
    // listen to another.
    std::vector<std::string>* journal = nullptr;
    void Hit() {
        // Records the object's name, so several components of this one type can be told apart in
        // the journal.
        if (journal) journal->push_back(gameObject().name());
    }
};

struct UiScene {
    World world;
    // This reference and the canvas below both come out of world, so world has to stay declared
    // first.
    Pointer& pointer = world.Service<Pointer>();
    GameObject& canvas = MakeCanvas("canvas", 0);

    GameObject& MakeCanvas(const char* name, int order) {
        GameObject& o = world.CreateObject(name);
        o.AddComponent<Canvas>().SetSortingOrder(order);
        return o;
    }
    // An object whose rect is `r` inside its parent's rect (measured from its bottom-left).
    GameObject& At(const char* name, Rect r, GameObject* parent = nullptr) {
        // Without a parent the object goes straight under the default canvas. Later calls with the
        // same parent make later siblings, which the hit tests rely on for what lies on top.
        GameObject& o = world.CreateObject(name, &(parent ? *parent : canvas).transform());
        RectTransform& rt = o.AddComponent<RectTransform>();
        // Anchors and pivot at the bottom-left turn r.min into the offset from the parent's corner
        // and r.size() into the full size: {{200, 200}, {600, 600}} becomes position (200, 200)
        // and size (400, 400).
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(r.min);
        rt.SetSizeDelta(r.size());
        return o;
    }
    // Returns the widget, not its object, so that a case can go on to configure it; gameObject()
    // and transform() lead back to the object.
    template <class W>
    W& Make(const char* name, Rect r, GameObject* parent = nullptr) {
        return At(name, r, parent).AddComponent<W>();
    }

    std::string HitName(Vec2 p) {
        const UiRaycaster::Hit hit = UiRaycaster::Raycast(world, p);
        return hit.object ? hit.object->name() : "-";
    }
    // The handler may sit on an ancestor of the object hit, so it is asked for separately. An
    // object with no handler means that the press is blocked: "panel" from HitName and "-" from
    // here.
    std::string HandlerName(Vec2 p) {
        const UiRaycaster::Hit hit = UiRaycaster::Raycast(world, p);
        return hit.handler ? hit.handler->gameObject().name() : "-";
    }
};

const Rect BIG{{0, 0}, {400, 400}};
const Rect SMALL{{100, 100}, {200, 200}};
// SMALL lies wholly within BIG, so (150, 150) is in both rects, while (300, 300) is in BIG alone.
const Vec2 INSIDE_BOTH{150, 150};
const Vec2 ONLY_BIG{300, 300};

struct HitCase {
    friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Gets a new UiScene for each case, which already holds the default canvas with sorting order
    // 0.
    std::function<void(UiScene&)> build;
    Vec2 point;
    const char* object;   // topmost raycast target, "-" for none
    const char* handler;  // who takes the press, "-" for none
};

class ui_HitTest : public testing::TestWithParam<HitCase> {};

TEST_P(ui_HitTest, FindsTheTopmostTargetAndItsHandler) {
    const HitCase& c = GetParam();
    UiScene s;
    c.build(s);
    // No tick runs between building the scene and asking, so the raycaster has to work from the
    // scene as it stands.
    EXPECT_EQ(s.HitName(c.point), c.object);
    EXPECT_EQ(s.HandlerName(c.point), c.handler);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ui_HitTest,
    testing::Values(
        HitCase{"LaterSiblingOverEarlier",
                [](UiScene& s) {
                    s.Make<Button>("first", BIG);
                    s.Make<Button>("second", BIG);
                },
                INSIDE_BOTH, "second", "second"},
        // Sibling order, not creation order, is what lies on top.
        HitCase{"SiblingIndexDecides",
                [](UiScene& s) {
                    s.Make<Button>("first", BIG);
                    // Moves "second" ahead of "first" in the sibling order. "first" is now the
                    // later sibling and lies on top, although it was created earlier.
                    s.Make<Button>("second", BIG).transform().SetAsFirstSibling();
                },
                INSIDE_BOTH, "first", "first"},
        HitCase{"ChildOverParent",
                [](UiScene& s) {
                    GameObject& parent = s.At("parent", BIG);
                    parent.AddComponent<Button>();
                    s.Make<Button>("child", {{100, 100}, {200, 200}}, &parent);
                },
                INSIDE_BOTH, "child", "child"},
        // The child's rect is placed inside its parent's, here offset by (200, 200).
        HitCase{"ChildRectIsRelativeToItsParent",
                [](UiScene& s) {
                    GameObject& parent = s.At("parent", {{200, 200}, {600, 600}});
                    parent.AddComponent<Button>();
                    // On the canvas this covers (200, 200)-(250, 250), so the point (225, 225) is
                    // inside it. Taken as canvas coordinates, (0, 0)-(50, 50) would miss the point
                    // and leave the parent as the hit.
                    s.Make<Button>("child", {{0, 0}, {50, 50}}, &parent);
                },
                Vec2{225, 225}, "child", "child"},
        HitCase{"AParentStillTakesPressesBesideItsChild",
                [](UiScene& s) {
                    GameObject& parent = s.At("parent", BIG);
                    parent.AddComponent<Button>();
                    s.Make<Button>("child", SMALL, &parent);
                },
                ONLY_BIG, "parent", "parent"},
        // A button's label is hit, but the press goes to the button.
        HitCase{"LabelPassesThePressToItsButton",
                [](UiScene& s) {
                    GameObject& button = s.At("button", BIG);
                    button.AddComponent<Button>();
                    s.Make<Text>("label", SMALL, &button);
                },
                INSIDE_BOTH, "label", "button"},
        HitCase{"AnImageBlocksTheSurfaceBehindIt",
                [](UiScene& s) {
                    s.Make<PointerSurface>("surface", BIG);
                    // The image is a target, but neither it nor its parent canvas handles presses.
                    // The surface is a sibling and not an ancestor, so the search for a handler
                    // does not reach it.
                    s.Make<Image>("panel", SMALL);
                },
                INSIDE_BOTH, "panel", "-"},
        HitCase{"AnImageThatIsNoTargetLetsPressesThrough",
                [](UiScene& s) {
                    s.Make<PointerSurface>("surface", BIG);
                    s.Make<Image>("panel", SMALL).SetRaycastTarget(false);
                },
                INSIDE_BOTH, "surface", "surface"},
        HitCase{"AHiddenObjectIsNeverHit",
                [](UiScene& s) {
                    s.Make<Button>("back", BIG);
                    s.Make<Button>("front", BIG).gameObject().SetActive(false);
                },
                INSIDE_BOTH, "back", "back"},
        HitCase{"AHiddenParentHidesItsChildren",
                [](UiScene& s) {
                    s.Make<Button>("back", BIG);
                    GameObject& group = s.At("group", BIG);
                    s.Make<Button>("front", SMALL, &group);
                    // Only the group is switched off, not "front" itself, so the raycaster has to
                    // take the ancestors into account.
                    group.SetActive(false);
                },
                INSIDE_BOTH, "back", "back"},
        HitCase{"ADisabledWidgetIsNoTarget",
                [](UiScene& s) {
                    s.Make<Button>("back", BIG);
                    // Here the object stays active and just its widget is disabled. Nothing else
                    // on the object can be hit, so the press reaches "back".
                    s.Make<Button>("front", BIG).SetEnabled(false);
                },
                INSIDE_BOTH, "back", "back"},
        // The image is hit; its disabled button does not handle, so the press bubbles up.
        HitCase{"ADisabledHandlerPassesThePressToItsParent",
                [](UiScene& s) {
                    GameObject& outer = s.At("outer", BIG);
                    outer.AddComponent<PointerSurface>();
                    GameObject& inner = s.At("inner", SMALL, &outer);
                    // Keeps "inner" a target while its button is disabled. Without the image
                    // nothing on "inner" could be hit, and the object found would be "outer".
                    inner.AddComponent<Image>();
                    inner.AddComponent<Button>().SetEnabled(false);
                },
                INSIDE_BOTH, "inner", "outer"},
        HitCase{"AHigherSortingOrderLiesOverACanvasMadeLater",
                [](UiScene& s) {
                    // Raised from 0 to 5, so that sorting order and creation order disagree and
                    // the case shows which one decides first.
                    s.canvas.GetComponent<Canvas>()->SetSortingOrder(5);
                    s.Make<Button>("onTop", BIG);
                    GameObject& other = s.MakeCanvas("other", 0);
                    s.Make<Button>("below", BIG, &other);
                },
                INSIDE_BOTH, "onTop", "onTop"},
        HitCase{"EqualOrdersTheLaterCanvasIsOnTop",
                [](UiScene& s) {
                    s.Make<Button>("first", BIG);
                    // The same order as the default canvas, which leaves the order of creation to
                    // decide.
                    GameObject& other = s.MakeCanvas("other", 0);
                    s.Make<Button>("later", BIG, &other);
                },
                INSIDE_BOTH, "later", "later"},
        HitCase{"ADisabledCanvasIsNotHit",
                [](UiScene& s) {
                    s.Make<Button>("shown", BIG);
                    GameObject& other = s.MakeCanvas("other", 9);
                    s.Make<Button>("offCanvas", BIG, &other);
                    // Its order of 9 would put this canvas on top if it were enabled, so a hit on
                    // "shown" proves that it was left out.
                    other.GetComponent<Canvas>()->SetEnabled(false);
                },
                INSIDE_BOTH, "shown", "shown"},
        HitCase{"AnObjectWithoutARectFillsItsParent",
                [](UiScene& s) {
                    GameObject& panel = s.At("panel", SMALL);
                    // Without a RectTransform, "fill" takes the panel's rect, (100, 100)-(200,
                    // 200). The point (199, 101) lies close to a corner of it, so a noticeably
                    // smaller rect would miss.
                    s.world.CreateObject("fill", &panel.transform()).AddComponent<Button>();
                },
                Vec2{199, 101}, "fill", "fill"},
        HitCase{"NothingOutsideEveryRect", [](UiScene& s) { s.Make<Button>("button", SMALL); },
                ONLY_BIG, "-", "-"},
        HitCase{"WidgetsOutsideACanvasAreNotOnScreen",
                [](UiScene& s) { s.world.CreateObject("loose").AddComponent<Button>(); },
                INSIDE_BOTH, "-", "-"}),
    [](const testing::TestParamInfo<HitCase>& p) { return std::string(p.param.name); });

TEST(ui_HitTestScaled, PointsAreComparedInCanvasUnits) {
    UiScene s;
    s.world.Service<Screen>().SetSize(540, 960);  // half the reference resolution
    s.canvas.AddComponent<CanvasScaler>();
    s.Make<Button>("button", SMALL);  // canvas (100,100)-(200,200) = screen (50,50)-(100,100)
    EXPECT_EQ(s.HitName({75, 75}), "button");
    // At a scale of 0.5, screen (75, 75) is canvas (150, 150), inside the button, while screen
    // (150, 150) is canvas (300, 300), outside it. Without the conversion both results would be
    // the other way round.
    EXPECT_EQ(s.HitName({150, 150}), "-");
}

// --- routing through the pointer ----------------------------------------------------------

struct ui_PointerRouting : testing::Test, UiScene {
    std::vector<std::string> journal;
    // The helpers below feed one event and then run one frame, so the journal and the pointer's
    // state are up to date when they return. A test that needs several events in one frame calls
    // the pointer itself.
    void Step() { world.Tick(FRAME); }
    void Down(Vec2 p) {
        pointer.Down(p);
        Step();
    }
    void Move(Vec2 p) {
        pointer.Move(p);
        Step();
    }
    void Up(Vec2 p) {
        pointer.Up(p);
        Step();
    }
    Button& CountingButton(const char* name, Rect r) {
        Button& b = Make<Button>(name, r);
        // Captures name as a bare pointer, so the text has to outlive the button; the tests pass
        // string literals.
        b.onClick().AddListener([this, name] { journal.push_back(std::string("click ") + name); });
        return b;
    }
    PointerSurface& RecordingSurface(const char* name, Rect r) {
        PointerSurface& s = Make<PointerSurface>(name, r);
        // Writes just the x coordinate, cut to an int: a press at (150, 150) on "play" gives "down
        // play 150".
        s.onPointerDown().AddListener([this, name](Vec2 p) {
            journal.push_back(std::string("down ") + name + " " + std::to_string(int(p.x)));
        });
        s.onPointerUp().AddListener([this, name](Vec2 p) {
            journal.push_back(std::string("up ") + name + " " + std::to_string(int(p.x)));
        });
        return s;
    }
};

// ON lies inside SMALL. OFF lies outside SMALL but still inside BIG, so a surface of that size
// catches it.
const Vec2 ON{150, 150};
const Vec2 OFF{300, 300};

struct ClickPath {
    friend void PrintTo(const ClickPath& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<std::pair<char, Vec2>> steps;  // 'd'own, 'm'ove, 'u'p
    bool clicks;
};

// The fixture is already a testing::Test. TestWithParam would bring in a second one, so
// WithParamInterface adds the parameter alone.
class ui_ButtonClick : public ui_PointerRouting, public testing::WithParamInterface<ClickPath> {};

TEST_P(ui_ButtonClick, NeedsTheDownAndTheUpOnTheButton) {
    CountingButton("ok", SMALL);
    for (const auto& [kind, p] : GetParam().steps) {
        if (kind == 'd') pointer.Down(p);
        if (kind == 'm') pointer.Move(p);
        if (kind == 'u') pointer.Up(p);
        // Each step gets a frame of its own, so the pointer also sees the moves between down and
        // up.
        Step();
    }
    // The button's listener is the one writer to the journal here, so its size is the number of
    // clicks.
    EXPECT_EQ(journal.size(), GetParam().clicks ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ui_ButtonClick,
    testing::Values(
        ClickPath{"DownAndUpOnIt", {{'d', ON}, {'u', ON}}, true},
        ClickPath{
            "OffAndBackOnBeforeTheRelease", {{'d', ON}, {'m', OFF}, {'m', ON}, {'u', ON}}, true},
        ClickPath{"ReleasedElsewhere", {{'d', ON}, {'m', OFF}, {'u', OFF}}, false},
        ClickPath{"PressedElsewhereReleasedOnIt", {{'d', OFF}, {'m', ON}, {'u', ON}}, false},
        ClickPath{"UpWithoutADown", {{'m', ON}, {'u', ON}}, false}),
    [](const testing::TestParamInfo<ClickPath>& p) { return std::string(p.param.name); });

TEST_F(ui_PointerRouting, ADownAndUpInOneFrameStillClicks) {
    CountingButton("ok", SMALL);
    pointer.Down(ON);
    // Fed before any tick. A pointer that kept just its latest state would find nothing pressed in
    // the next frame and lose the click.
    pointer.Up(ON);
    Step();
    EXPECT_THAT(journal, ElementsAre("click ok"));
}

TEST_F(ui_PointerRouting, APressOnAButtonNeverReachesTheSurfaceBehind) {
    // Made first, so the button, a later sibling, lies over it.
    RecordingSurface("play", BIG);
    Button& button = CountingButton("pause", SMALL);
    Down(ON);
    Up(ON);
    EXPECT_THAT(journal, ElementsAre("click pause"));

    // Not interactable: the press is still swallowed, but nothing clicks.
    journal.clear();
    // Unlike SetEnabled(false), which takes a widget out of the hit test, this leaves the button
    // in the way, so the surface behind it records nothing.
    button.SetInteractable(false);
    Down(ON);
    Up(ON);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(pointer.pressTarget().Get(), nullptr);

    // Beside the button the surface gets the press.
    Down(OFF);
    Up(OFF);
    EXPECT_THAT(journal, ElementsAre("down play 300", "up play 300"));
}

TEST_F(ui_PointerRouting, TheSurfaceGetsTheUpWhereverThePressEnds) {
    // The surface ends at x = 100 and the button starts at x = 200, so the drag leaves the one,
    // crosses a gap and ends on the other.
    RecordingSurface("play", {{0, 0}, {100, 400}});
    CountingButton("pause", {{200, 0}, {300, 400}});
    Down({50, 10});
    Move({150, 10});
    Up({250, 10});  // over the button: still the surface's up, and no click
    // The up goes to the surface that took the down, but carries the place of the release, hence
    // 250.
    EXPECT_THAT(journal, ElementsAre("down play 50", "up play 250"));
    EXPECT_FALSE(pointer.isHeld());
}

TEST_F(ui_PointerRouting, ATargetHiddenDuringThePressGetsNoUp) {
    PointerSurface& surface = RecordingSurface("play", BIG);
    Down(ON);
    surface.gameObject().SetActive(false);
    Up(ON);
    EXPECT_THAT(journal, ElementsAre("down play 150"));
    // No up arrives to end the press on the surface, so the pressed state has to be cleared
    // without one.
    EXPECT_FALSE(surface.isPressed());
}

TEST_F(ui_PointerRouting, BoundCallsRunInOrderBeforeCodeListeners) {
    GameObject& a = world.CreateObject("a");
    a.AddComponent<Counter>().journal = &journal;
    GameObject& b = world.CreateObject("b");
    b.AddComponent<Counter>().journal = &journal;
    Button& button = CountingButton("ok", SMALL);
    // Bound in the reverse of the order of creation, so "b", "a" in the journal shows that the
    // order of binding counts. The code listener was added before both, inside CountingButton, and
    // still runs last.
    button.onClick().AddBinding({&b, "Counter", "Hit"});
    button.onClick().AddBinding({&a, "Counter", "Hit"});
    Down(ON);
    Up(ON);
    EXPECT_THAT(journal, ElementsAre("b", "a", "click ok"));

    // A target that is gone is skipped quietly; the rest still run.
    journal.clear();
    world.Destroy(b);
    Step();
    // Starts after b is destroyed, so it holds just what the next press logs. Empty text means
    // that the lost target is not reported.
    LogCapture log;
    Down(ON);
    Up(ON);
    EXPECT_THAT(journal, ElementsAre("a", "click ok"));
    EXPECT_EQ(log.text(), "");
}

TEST_F(ui_PointerRouting, SurfaceBindingsFireOnDownAndUp) {
    GameObject& game = world.CreateObject("game");
    game.AddComponent<Counter>().journal = &journal;
    PointerSurface& surface = Make<PointerSurface>("play", BIG);
    surface.onPointerDown().AddBinding({&game, "Counter", "Hit"});
    Down(ON);
    EXPECT_THAT(journal, ElementsAre("game"));
    // Bound while the press is held. Up to here just the down has a call, which gives one entry;
    // the release adds the second.
    surface.onPointerUp().AddBinding({&game, "Counter", "Hit"});
    Up(ON);
    EXPECT_THAT(journal, ElementsAre("game", "game"));
}

TEST_F(ui_PointerRouting, AnInstancedButtonIsBoundInsideTheCopyAndHasNoListeners) {
    GameObject& prefab = world.CreateDormantObject("prefab", &canvas.transform());
    GameObject& buttonObject = world.CreateObject("button", &prefab.transform());
    Button& button = buttonObject.AddComponent<Button>();
    Counter& counter = world.CreateObject("counter", &prefab.transform()).AddComponent<Counter>();
    // The target lies under the same prefab as the button, so the copy can be bound to its own
    // counter and not to the template's.
    button.onClick().AddBinding({&counter.gameObject(), "Counter", "Hit"});
    int listenerCalls = 0;
    // Counted apart from the journal, so a listener carried over to the copy would show up by
    // itself.
    button.onClick().AddListener([&] { ++listenerCalls; });

    GameObject& copy = world.Instantiate(prefab, &canvas.transform());
    Transform* counterCopy = copy.transform().Find("counter");
    Transform* buttonCopy = copy.transform().Find("button");
    // Stops the test here if a child is missing, since the next lines dereference both pointers.
    ASSERT_TRUE(counterCopy && buttonCopy);
    Counter* counterOfCopy = counterCopy->gameObject().GetComponent<Counter>();
    Button* buttonOfCopy = buttonCopy->gameObject().GetComponent<Button>();
    ASSERT_TRUE(counterOfCopy && buttonOfCopy);
    counterOfCopy->journal = &journal;
    counter.journal = nullptr;  // a call reaching the template would record nothing
    buttonOfCopy->Click();
    // Both counters sit on objects named "counter", so the name alone could not tell which one was
    // called. Just the copy has a journal, and one entry therefore means one call to the copy.
    EXPECT_THAT(journal, ElementsAre("counter"));
    EXPECT_EQ(listenerCalls, 0);
}

TEST_F(ui_PointerRouting, FlagsTellWhetherThePressWentToTheUi) {
    Make<Image>("panel", SMALL);
    Down(ON);
    EXPECT_TRUE(pointer.pressOverUi());
    // The image stops the press but does not handle it: the press counts as over the UI and still
    // has no target. Code that wants to know whether the UI took a press cannot go by the target
    // alone.
    EXPECT_EQ(pointer.pressTarget().Get(), nullptr);
    Up(ON);
    Down(OFF);
    EXPECT_FALSE(pointer.pressOverUi());
}

}  // namespace
