// The shop's list widgets: a scroll view over a grid of cells, and tabs in a toggle group.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/render/gl/UiLayout.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiRaycaster.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A 400 x 400 scroll view at the canvas's bottom-left over a grid of `cells` 200 x 100 cells in
// two columns (four rows show at once), each a button that writes its name when clicked.
struct ScrollScene {
    World world;
    Pointer& pointer = world.Service<Pointer>();
    GameObject& canvas = world.CreateObject("canvas");
    GameObject& view = world.CreateObject("view", &canvas.transform());
    GameObject& content = world.CreateObject("content", &view.transform());
    ScrollView* scroll = nullptr;
    GridLayout* grid = nullptr;
    std::vector<std::string> journal;

    explicit ScrollScene(int cells) {
        canvas.AddComponent<Canvas>();
        RectTransform& v = view.AddComponent<RectTransform>();
        v.SetAnchors({0, 0}, {0, 0});
        v.SetPivot({0, 0});
        v.SetSizeDelta({400, 400});
        view.AddComponent<Image>();
        scroll = &view.AddComponent<ScrollView>();
        RectTransform& c = content.AddComponent<RectTransform>();
        c.SetAnchors({0, 1}, {1, 1});  // stretched across the top
        c.SetPivot({0.5f, 1});
        c.SetSizeDelta({0, 0});
        scroll->content = Ref<RectTransform>(&c);
        grid = &content.AddComponent<GridLayout>();
        grid->cellSize = {200, 100};
        grid->columns = 2;
        for (int i = 0; i < cells; ++i) AddCell("cell" + std::to_string(i));
        Step();  // lays the grid out
    }
    void AddCell(const std::string& name) {
        GameObject& o = world.CreateObject(name, &content.transform());
        o.AddComponent<RectTransform>();
        o.AddComponent<Button>().onClick().AddListener([this, name] { journal.push_back(name); });
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Tick(FRAME);
    }
    // A drag from `from` by `by` in `steps` frames, then the release on the next frame.
    void Drag(Vec2 from, Vec2 by, int steps) {
        pointer.Down(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            pointer.Move(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        pointer.Up(from + by);
        Step();
    }
    void Tap(Vec2 at) {
        pointer.Down(at);
        Step();
        pointer.Up(at);
        Step();
    }
    std::string HitName(Vec2 p) {
        const UiRaycaster::Hit hit = UiRaycaster::Raycast(world, p);
        return hit.handler ? hit.handler->gameObject().name() : "-";
    }
    float Offset() const { return scroll->ScrollOffset().y; }
};

TEST(ui_GridLayout, PlacesShownChildrenInChildOrderAndFitsItsHeight) {
    ScrollScene s(5);
    // Row by row from the top-left: cell0 | cell1, cell2 | cell3, cell4.
    EXPECT_EQ(s.HitName({100, 350}), "cell0");
    EXPECT_EQ(s.HitName({300, 350}), "cell1");
    EXPECT_EQ(s.HitName({100, 250}), "cell2");
    EXPECT_EQ(s.HitName({100, 150}), "cell4");
    EXPECT_FLOAT_EQ(s.content.GetComponent<RectTransform>()->canvasRect().height(), 300.0f);

    // A hidden child leaves no gap, and moving a child first moves it in the grid.
    s.world.Find("cell1")->SetActive(false);
    s.world.Find("cell4")->transform().SetSiblingIndex(0);
    s.Step();
    EXPECT_EQ(s.HitName({100, 350}), "cell4");
    EXPECT_EQ(s.HitName({300, 350}), "cell0");
    EXPECT_EQ(s.HitName({100, 250}), "cell2");
    EXPECT_FLOAT_EQ(s.content.GetComponent<RectTransform>()->canvasRect().height(), 200.0f);
}

TEST(ui_GridLayout, FitsAsManyColumnsAsTheWidthTakesCentred) {
    ScrollScene s(3);
    s.grid->columns = 0;
    s.grid->cellSize = {120, 100};
    s.grid->spacing = {10, 0};
    s.Step();
    // Three 120-wide columns and two gaps make 380 of 400: 10 to spare on each side.
    EXPECT_EQ(s.grid->ColumnsFor(400), 3);
    const Rect first = s.world.Find("cell0")->GetComponent<RectTransform>()->canvasRect();
    EXPECT_FLOAT_EQ(first.min.x, 10.0f);
    EXPECT_EQ(s.grid->ColumnsFor(50), 1);
}

TEST(ui_ScrollView, ADragScrollsTheListAndNeverClicksTheCellItStartedOn) {
    ScrollScene s(20);  // 10 rows: 1000 tall in a 400 window
    s.Drag({100, 150}, {0, 200}, 10);
    EXPECT_THAT(s.journal, IsEmpty());
    EXPECT_NEAR(s.Offset(), 200.0f, 1.0f);
    // Now the cell that stood two rows lower is under the same point.
    s.scroll->StopMovement();
    s.Tap({100, 150});
    EXPECT_THAT(s.journal, ElementsAre("cell8"));
}

TEST(ui_ScrollView, AMoveWithinTheThresholdIsStillATap) {
    ScrollScene s(20);
    s.Drag({100, 350}, {0, 6}, 2);
    EXPECT_THAT(s.journal, ElementsAre("cell0"));
    EXPECT_FLOAT_EQ(s.Offset(), 0.0f);
}

TEST(ui_ScrollView, TheContentStaysInsideItsEnds) {
    {
        ScrollScene s(20);
        s.Drag({100, 200}, {0, -300}, 5);  // past the top
        s.Step(30);
        EXPECT_FLOAT_EQ(s.Offset(), 0.0f);
        s.Drag({100, 20}, {0, 380}, 2);
        s.Drag({100, 20}, {0, 380}, 2);  // past the bottom, and a flick that runs on into it
        s.Step(120);
        EXPECT_FLOAT_EQ(s.Offset(), 600.0f);  // 1000 - 400
    }
    ScrollScene shortList(3);  // shorter than the window: it stays at the top
    shortList.Drag({100, 200}, {0, 150}, 5);
    shortList.Step(30);
    EXPECT_FLOAT_EQ(shortList.Offset(), 0.0f);
}

TEST(ui_ScrollView, AFlickGoesOnAfterTheReleaseAndSlowsToAStop) {
    {
        ScrollScene s(40);  // 2000 tall
        s.Drag({100, 50}, {0, 150}, 3);
        const float released = s.Offset();
        s.Step(10);
        const float later = s.Offset();
        EXPECT_GT(later, released + 20.0f);
        s.Step(600);
        EXPECT_EQ(s.scroll->velocity(), Vec2(0.0f));
        const float stopped = s.Offset();
        s.Step(10);
        EXPECT_FLOAT_EQ(s.Offset(), stopped);
        EXPECT_LT(stopped, 1600.0f);
    }
    // Without inertia the list stops where the finger left it.
    ScrollScene still(40);
    still.scroll->inertia = false;
    still.Drag({100, 50}, {0, 150}, 3);
    const float left = still.Offset();
    still.Step(10);
    EXPECT_FLOAT_EQ(still.Offset(), left);
}

TEST(ui_ScrollView, CellsOutsideTheWindowAreNeitherHitNorDrawn) {
    ScrollScene s(20);
    // cell8 lies below the window (rows 4.. are at y < 0 in canvas units) until scrolled.
    const Rect cell8 = s.world.Find("cell8")->GetComponent<RectTransform>()->screenRect();
    EXPECT_LT(cell8.max.y, 0.5f);
    std::vector<UiDrawItem> items;
    CollectUiDrawOrder(s.world, items);
    int cellsDrawn = 0;
    for (const UiDrawItem& item : items) {
        if (item.object->name().rfind("cell", 0) != 0) continue;
        ++cellsDrawn;
        EXPECT_TRUE(item.clipped);
        EXPECT_EQ(item.clip, (Rect{{0, 0}, {400, 400}}));
    }
    EXPECT_EQ(cellsDrawn, 8);  // the four rows in the window

    // Lay a button under the window's lower edge: a press there reaches it, not the cell
    // that hangs there out of sight.
    GameObject& below = s.world.CreateObject("below", &s.canvas.transform());
    RectTransform& rt = below.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition({0, -100});
    rt.SetSizeDelta({400, 100});
    below.AddComponent<Button>();
    below.transform().SetSiblingIndex(0);  // drawn first, so under the scroll view
    EXPECT_EQ(s.HitName({100, -50}), "below");
}

struct Tabs : testing::Test {
    World world;
    GameObject& canvas = world.CreateObject("canvas");
    ToggleGroup& group =
        world.CreateObject("tabs", &canvas.transform()).AddComponent<ToggleGroup>();
    std::vector<std::string> journal;
    std::vector<Toggle*> tabs;
    std::vector<GameObject*> pages;

    void SetUp() override {
        canvas.AddComponent<Canvas>();
        for (const char* name : {"skins", "pets", "webs"}) {
            GameObject& page = world.CreateObject(std::string(name) + " page", &canvas.transform());
            page.SetActive(false);  // as a toggle read from scene data leaves an off tab's page
            Toggle& t = world.CreateObject(name, &group.transform()).AddComponent<Toggle>();
            t.group = Ref<ToggleGroup>(&group);
            t.shownWhenOn = Ref<GameObject>(&page);
            t.onValueChanged().AddListener([this, name](bool on) {
                journal.push_back(std::string(name) + (on ? " on" : " off"));
            });
            tabs.push_back(&t);
            pages.push_back(&page);
        }
        tabs[0]->SetIsOn(true);
        journal.clear();
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const GameObject* p : pages) out.push_back(p->activeSelf());
        return out;
    }
};

TEST_F(Tabs, ChoosingATabTurnsTheOtherOffFirstAndShowsOnlyItsPage) {
    tabs[2]->SetIsOn(true);
    EXPECT_THAT(journal, ElementsAre("skins off", "webs on"));
    EXPECT_THAT(Shown(), ElementsAre(false, false, true));
    EXPECT_EQ(group.ActiveToggle(), tabs[2]);
}

TEST_F(Tabs, TheChosenTabStaysOnUnlessTheGroupAllowsNone) {
    tabs[0]->Flip();
    EXPECT_TRUE(tabs[0]->isOn());
    EXPECT_THAT(journal, IsEmpty());

    group.allowSwitchOff = true;
    tabs[0]->Flip();
    EXPECT_FALSE(tabs[0]->isOn());
    EXPECT_EQ(group.ActiveToggle(), nullptr);
    EXPECT_THAT(Shown(), ElementsAre(false, false, false));
}

}  // namespace
