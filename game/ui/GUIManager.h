#pragma once
// The level scene's screen controller: the main menu (start, settings and shop buttons), the
// in-level group, the level title and the lose panel. Its button handlers start the level,
// open the shop, retry a lost level after an interstitial, and skip a lost level for a
// watched rewarded ad. It shows the level's title and swaps the in-level group for the lose
// panel when the level manager says so; other screens reach it through Instance() to bring
// the menu back when the shop closes.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/SingleInstance.h"

namespace game {

class GUIManager : public engine::Component, public SingleInstance<GUIManager> {
public:
    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> playButton;
    engine::Ref<engine::Text> titleGame;        // the level's condition
    engine::Ref<engine::GameObject> PanelItem;  // not read
    bool isClickedButton = false;               // not read
    engine::Ref<engine::GameObject> retryButtonObj;
    bool isWacthReward = false;  // not read
    engine::Ref<engine::GameObject> buttonSetting;
    engine::Ref<engine::GameObject> buttonShop;
    engine::Ref<engine::GameObject> losePanel;
    engine::Ref<engine::GameObject> mainMenu;
    engine::Ref<engine::GameObject> ingame;

    // --- operations ---------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnClickStartGame();
    void OnClickSkin();
    void HideIngamePanel();
    void HideButton(bool _val);
    void ShowMainMenu();
    void ShowIngame();
    void OnClickRetry();
    void OnClickNext();
    void OnRewardClick();

private:
    void OnCloseInter();  // the retry continuation
    void OnReward();      // the skip continuation
};

}  // namespace game
