// The shipped level screen (prefabs/LevelUI.json in Level1) and the result screen's rating
// popup, built from the real scene files against the shipped scene list: the settings panel,
// the sound toggle's direction, the level picker, the target cells' icons and the stars.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneFiles.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "game/core/Constant.h"
#include "game/level/LevelManager.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenWidgets.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/ShippedScenes.h"

using gametest::Must;

namespace {

constexpr const char* ICONS = "atlases/mission_icons.json";

struct ShippedScenes : gametest::ShippedScenes {
    engine::GameObject& SettingsPanel() {
        return Must(
            Must(world.FindObjectOfType<game::SettingsPanel>(true), "SettingsPanel").panel.Get(),
            "the settings panel");
    }
};

TEST(LevelScreen, TheSettingsButtonOpensThePanelAndItsCloseButtonClosesIt) {
    ShippedScenes s;
    s.Open("Level1");
    EXPECT_FALSE(s.SettingsPanel().activeSelf()) << "the play screen opens without it";
    for (const char* name : {"SoundToggle", "LevelPicker", "PolicyButton", "RateButton"})
        EXPECT_EQ(s.world.Find(name), nullptr) << name << " is off the play screen";

    s.Click("SettingsButton");
    EXPECT_TRUE(s.SettingsPanel().activeSelf());
    for (const char* name : {"SoundToggle", "LevelPicker", "PolicyButton", "RateButton"})
        EXPECT_NE(s.world.Find(name), nullptr) << name << " is on the panel";
    s.Click("SettingsCloseButton");
    EXPECT_FALSE(s.SettingsPanel().activeSelf());
    s.Click("SettingsButton");
    EXPECT_TRUE(s.SettingsPanel().activeSelf()) << "and it opens again";
}

// The picker offers the levels whose scenes ship, up to its six and nothing past the first
// level without a scene.
TEST(LevelScreen, TheLevelPickerListsExactlyTheShippedLevels) {
    ShippedScenes s;
    s.Open("Level1");
    s.Click("SettingsButton");
    std::vector<std::string> expected{"PICK A LEVEL"};
    for (int n = 1; n <= 6 && s.world.scenes().InList("Level" + std::to_string(n)); ++n)
        expected.push_back("Level " + std::to_string(n));
    ASSERT_GE(expected.size(), 5u) << "Level1 to Level4 ship";
    EXPECT_EQ(Must(s.Shown("LevelPicker").GetComponent<engine::Dropdown>(), "Dropdown").options(),
              expected);
}

// The toggle is the "sound off" box: from a fresh save it starts clear with the sound on; the
// first click turns the sound off, the second on again.
TEST(LevelScreen, TheSoundToggleTurnsTheSoundOffFirstFromAFreshSave) {
    ShippedScenes s;
    s.Open("Level1");
    s.Click("SettingsButton");
    engine::Toggle& toggle =
        Must(s.Shown("SoundToggle").GetComponent<engine::Toggle>(), "SoundToggle's Toggle");
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(s.world.Service<engine::Audio>().volume(), 1.0f);
    struct Step {
        bool ticked;
        float volume;
        int mute;
    };
    for (const Step& step : {Step{true, 0.0f, 1}, Step{false, 1.0f, 0}}) {
        SCOPED_TRACE(step.ticked);
        toggle.Flip();  // what a click does
        EXPECT_EQ(toggle.isOn(), step.ticked);
        EXPECT_EQ(s.world.Service<engine::Audio>().volume(), step.volume);
        EXPECT_EQ(engine::Prefs::GetInt("Mute", -1), step.mute);
    }
}

// Started on its own (no start-up scene, so no game manager with its atlas), Level1's cell
// still gets the coconut's icon; once done its check mark has a sprite of its own.
TEST(LevelScreen, TargetCellsShowTheirIconsOnAnyStartAndADoneCellItsCheckMark) {
    ShippedScenes s;
    s.Open("Level1");
    ASSERT_EQ(game::GameManager::Instance(), nullptr);
    engine::GameObject& cell = s.Shown("TargetCell2");
    game::ItemUIState& state = Must(cell.GetComponent<game::ItemUIState>(), "ItemUIState");
    engine::Image& icon = Must(state.icon.Get(), "icon");
    ASSERT_TRUE(icon.sprite());
    EXPECT_EQ(icon.sprite()->name(), "Coconut");

    state.SetDone(0);
    engine::GameObject& check = Must(state.checkedObject.Get(), "checkedObject");
    EXPECT_TRUE(check.activeInHierarchy());
    const engine::Image& mark = Must(check.GetComponent<engine::Image>(), "the check's Image");
    std::string error;
    const auto atlas =
        engine::AssetStore::Global().Load<engine::SpriteAtlas>(mark.atlasName(), error);
    ASSERT_TRUE(atlas) << mark.atlasName() << ": " << error;
    EXPECT_EQ(mark.atlasName(), ICONS);
    EXPECT_TRUE(atlas->GetSprite(mark.spriteName())) << "'" << mark.spriteName() << "'";
}

// After a win of level 3 the result screen opens the popup; a star stores "Rated", lights the
// stars up to it, closes the popup, and the next such win does not open it again.
TEST(RatePopup, AStarStoresRatedLightsTheStarsAndThePopupDoesNotComeBack) {
    ShippedScenes s;
    game::GameManager& game = gametest::MakeRunLongManagers(s.world, 4, 0);
    s.Open("Win");
    engine::GameObject& popup = s.Shown("RatePopup");
    game::RatingPopup& rating = Must(popup.GetComponent<game::RatingPopup>(), "RatingPopup");
    ASSERT_EQ(rating.stars.size(), 5u);
    for (const auto& star : rating.stars) EXPECT_FALSE(Must(star.Get(), "star").activeSelf());

    s.Click("RateStar3");
    EXPECT_EQ(engine::Prefs::GetString("Rated"), "Rated");
    for (std::size_t i = 0; i < rating.stars.size(); ++i)
        EXPECT_EQ(Must(rating.stars[i].Get(), "star").activeSelf(), i < 3) << "star " << i + 1;
    EXPECT_TRUE(engine::OpenedAddresses().empty()) << "three stars only thank";
    s.Run(0.6);
    EXPECT_FALSE(popup.activeSelf());

    game.SetLevel(4, 1);
    s.Open("Win");
    EXPECT_EQ(s.world.Find("RatePopup"), nullptr);
}

}  // namespace
