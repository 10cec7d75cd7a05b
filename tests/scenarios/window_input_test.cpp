// The window's input as it is recorded: raw pointer events become the script's pointer
// actions, and while a full-screen ad shows a click on its close button becomes an `ad` action
// (with the reward for a rewarded ad) while other presses reach neither the game nor the
// record; each action is carried out by the script player, which the recorder listens to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptPlayer.h"
#include "app/WindowInput.h"
#include "engine/input/Pointer.h"
#include "engine/render/AdOverlay.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/sdk/AdNetwork.h"

namespace {

using Kind = engine::PointerEvent::Kind;
using testing::ElementsAre;

constexpr engine::Vec2 SCREEN{540.0f, 1170.0f};

struct WindowInputTest : testing::Test {
    engine::World world;
    engine::AdNetwork& net = engine::AdNetwork::Global();
    engine::AdOverlay overlay;
    snaprope::ScriptPlayer player{world, {}, [](snaprope::Json) {}};
    snaprope::WindowInput input;
    std::vector<std::string> recorded;

    WindowInputTest() {
        net.Reset();
        world.Service<engine::Screen>().SetSize(SCREEN.x, SCREEN.y);
        player.SetObserver(
            [this](const snaprope::ScriptAction& a) { recorded.push_back(a.data.dump()); });
    }
    ~WindowInputTest() override { net.Reset(); }

    void Apply() { input.Apply(player, overlay); }
    void ShowRewardedAndWaitForClose() {
        net.Load(engine::AdKind::Rewarded, "unit");
        net.Advance(net.settings().loadSeconds);
        net.Show(engine::AdKind::Rewarded, "unit");
        for (int i = 0; i < 400 && !overlay.canClose(); ++i) {
            net.Advance(1.0 / 60.0);
            overlay.Update(net, 1.0 / 60.0, SCREEN);
        }
        ASSERT_TRUE(overlay.canClose());
    }
};

TEST_F(WindowInputTest, PointerEventsBecomeThePointerActionsInOrderWithTheirFinger) {
    input.Pointer({Kind::Down, {10.5f, 20.25f}, 0});
    input.Pointer({Kind::Move, {11.0f, 21.0f}, 0});
    input.Pointer({Kind::Up, {11.0f, 21.0f}, 2});
    input.Screen(540, 1170);
    input.Screen(540, 1170);  // no change: nothing more
    input.Lifecycle(engine::AppState::Background);
    Apply();
    EXPECT_THAT(recorded, ElementsAre(R"({"do":"pointer_down","x":10.5,"y":20.25})",
                                      R"({"do":"pointer_move","x":11.0,"y":21.0})",
                                      R"({"do":"pointer_up","x":11.0,"y":21.0,"finger":2})",
                                      R"({"do":"screen","width":540,"height":1170})",
                                      R"({"do":"background"})"));
    recorded.clear();
    Apply();
    EXPECT_TRUE(recorded.empty()) << "carried out once";
}

TEST_F(WindowInputTest, AClickOnTheAdsCloseButtonIsRecordedAsTheAdOutcomeAndOtherPressesAsNothing) {
    ShowRewardedAndWaitForClose();
    const engine::Rect close = overlay.layout().closeButton;
    const engine::Vec2 centre = (close.min + close.max) * 0.5f;
    input.Pointer({Kind::Down, {5.0f, 5.0f}, 0});  // on the backdrop: the overlay's
    input.Pointer({Kind::Up, {5.0f, 5.0f}, 0});
    input.Pointer({Kind::Down, centre, 0});
    input.Pointer({Kind::Up, centre, 0});
    bool rewarded = false;
    net.OnRewarded.Join([&](engine::AdKind, const std::string&) { rewarded = true; });
    Apply();
    net.Advance(0.0);  // the network tells its listeners on its next advance
    EXPECT_THAT(recorded, ElementsAre(R"({"do":"ad","outcome":"reward"})"));
    EXPECT_TRUE(rewarded) << "carried out through the player, as a replay will";
    EXPECT_FALSE(net.Showing().has_value());
}

}  // namespace
