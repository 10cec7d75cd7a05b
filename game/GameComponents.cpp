#include "game/GameComponents.h"

#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameManager.h"
#include "game/core/ItemDataManager.h"
#include "game/core/SplashScreen.h"
#include "game/core/StartupScreens.h"
#include "game/level/AnimState.h"
#include "game/level/BonusMoney.h"
#include "game/level/CharacterControl.h"
#include "game/level/HintMarker.h"
#include "game/level/Item.h"
#include "game/level/LevelManager.h"
#include "game/level/MenuIdle.h"
#include "game/level/MissionItem.h"
#include "game/level/Ragdoll.h"
#include "game/level/WinEffect.h"
#include "game/level/WomanCry.h"
#include "game/modes/NPCHunt.h"
#include "game/player/Anchor.h"
#include "game/player/MakeRopeTest.h"
#include "game/player/ObjectCanFly.h"
#include "game/player/PlayerControl.h"
#include "game/player/Rope.h"
#include "game/player/RopeScript.h"
#include "game/player/RopeSegment.h"
#include "game/props/PetFollow.h"
#include "game/services/AdManager.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/FireBaseManager.h"
#include "game/shop/CosmeticLoaders.h"
#include "game/shop/ItemInShop.h"
#include "game/shop/ItemShopManager.h"
#include "game/shop/PreviewModel.h"
#include "game/shop/ShopStage.h"
#include "game/ui/BonusController.h"
#include "game/ui/DragHint.h"
#include "game/ui/GUIManager.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/UIEndGame.h"

namespace game {

void RegisterGameComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Get<AdManager>();
    ComponentRegistry::Get<ItemShopManager>();
    ComponentRegistry::Get<ItemInShop>();
    ComponentRegistry::Get<PreviewModel>();
    ComponentRegistry::Get<ShopStage>();
    ComponentRegistry::Get<LoadSkin>();
    ComponentRegistry::Get<LoadSkinHand>();
    ComponentRegistry::Get<LoadPet>();
    ComponentRegistry::Get<LoadWet>();
    ComponentRegistry::Get<PetFollow>();
    ComponentRegistry::Get<AppOpenAdManager>();
    ComponentRegistry::Get<FireBaseManager>();
    ComponentRegistry::Get<SplashScreen>();
    ComponentRegistry::Get<Splash_1>();
    ComponentRegistry::Get<ObjectDontDestroy>();
    ComponentRegistry::Get<ScaleCanvas>();
    ComponentRegistry::Get<GameManager>();
    ComponentRegistry::Get<ItemDataManager>();
    ComponentRegistry::Get<MissionItem>();
    ComponentRegistry::Get<ItemUIState>();
    ComponentRegistry::Get<LevelManager>();
    ComponentRegistry::Get<PlayerControl>();
    ComponentRegistry::Get<NPCHunt>();
    ComponentRegistry::Get<Anchor>();
    ComponentRegistry::Get<ObjectCanFly>();
    ComponentRegistry::Get<RopeScript>();
    ComponentRegistry::Get<Rope>();
    ComponentRegistry::Get<RopeSegment>();
    ComponentRegistry::Get<MakeRopeTest>();
    ComponentRegistry::Get<AnimState>();
    ComponentRegistry::Get<Item>();
    ComponentRegistry::Get<CharacterControl>();
    ComponentRegistry::Get<Ragdoll>();
    ComponentRegistry::Get<BonusMoney>();
    ComponentRegistry::Get<WomanCry>();
    ComponentRegistry::Get<HintMarker>();
    ComponentRegistry::Get<MenuIdle>();
    ComponentRegistry::Get<DragHint>();
    ComponentRegistry::Get<WinEffect>();
    ComponentRegistry::Get<GUIManager>();
    ComponentRegistry::Get<CurrentMoney>();
    ComponentRegistry::Get<lblDay>();
    ComponentRegistry::Get<NoticePanel>();
    ComponentRegistry::Get<SaveNotice>();
    ComponentRegistry::Get<SettingsPanel>();
    ComponentRegistry::Get<RestartButton>();
    ComponentRegistry::Get<NextLevelButton>();
    ComponentRegistry::Get<LoseScene>();
    ComponentRegistry::Get<RatingPopup>();
    ComponentRegistry::Get<RatingStar>();
    ComponentRegistry::Get<RateButton>();
    ComponentRegistry::Get<PolicyButton>();
    ComponentRegistry::Get<ToogleSound>();
    ComponentRegistry::Get<SelectLevel>();
    ComponentRegistry::Get<DropDownLevel>();
    ComponentRegistry::Get<UIEndGame>();
    ComponentRegistry::Get<BonusController>();
}

}  // namespace game
