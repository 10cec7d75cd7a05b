/*
 * Touches the registry once for each component class of the game, so that scene data can later ask
 * for these classes by name. Control enters through one free function, which runs straight through
 * a list of template calls and keeps no state of its own. What a class is called and which fields
 * and operations it offers is told by the class itself, as GameManager does in its DeclareType;
 * this list only decides that the class is known at all. It must therefore run before the first
 * scene that uses one of these components is loaded.
 */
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
#include "game/level/Knockback.h"
#include "game/level/LevelManager.h"
#include "game/level/MenuIdle.h"
#include "game/level/MissionItem.h"
#include "game/level/Ragdoll.h"
#include "game/level/RotateObject.h"
#include "game/level/WinEffect.h"
#include "game/level/WomanCry.h"
#include "game/modes/BrokenPlank.h"
#include "game/modes/CameraControl.h"
#include "game/modes/ClimbWallController.h"
#include "game/modes/GrapplingGun.h"
#include "game/modes/JumpPlane.h"
#include "game/modes/NPCHunt.h"
#include "game/modes/SpiderGrapping.h"
#include "game/modes/ThiefChase.h"
#include "game/modes/ThiefRun.h"
#include "game/modes/ThiefThrow.h"
#include "game/player/Anchor.h"
#include "game/player/Bullet.h"
#include "game/player/ControllManager.h"
#include "game/player/Gun.h"
#include "game/player/Hand.h"
#include "game/player/HandSlap.h"
#include "game/player/MakeRopeTest.h"
#include "game/player/ObjectCanFly.h"
#include "game/player/PlayerControl.h"
#include "game/player/PlayerControl_2.h"
#include "game/player/PlayerControl_3.h"
#include "game/player/Rope.h"
#include "game/player/RopeScript.h"
#include "game/player/RopeSegment.h"
#include "game/player/Throwhook.h"
#include "game/props/AnimationStart.h"
#include "game/props/AutoMoveCharacter.h"
#include "game/props/AutoUpDown.h"
#include "game/props/Bird.h"
#include "game/props/CutScene.h"
#include "game/props/Doll.h"
#include "game/props/EventAnimation.h"
#include "game/props/Flowerpot.h"
#include "game/props/Level_16.h"
#include "game/props/Monkey.h"
#include "game/props/NPCHanging.h"
#include "game/props/PetFollow.h"
#include "game/props/PullBack.h"
#include "game/props/RewardDiamonds.h"
#include "game/props/TrapObject.h"
#include "game/props/TutItem.h"
#include "game/props/Water.h"
#include "game/props/Window.h"
#include "game/services/AdManager.h"
#include "game/services/AppOpenAdManager.h"
#include "game/services/FireBaseManager.h"
#include "game/shop/CosmeticLoaders.h"
#include "game/shop/ItemInShop.h"
#include "game/shop/ItemShopManager.h"
#include "game/shop/PreviewModel.h"
#include "game/shop/ShopStage.h"
#include "game/ui/BonusController.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/DragHint.h"
#include "game/ui/FloatingLabel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/LoseReasonLabel.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/UIEndGame.h"

namespace game {

// Registration is an explicit call, not a side effect of static initialisers, so it happens at a
// moment the caller chooses and does not depend on the order in which source files are
// initialised. A new component needs two edits here: the include of its header and a Get line in
// this body. With the line left out the code still compiles, and the gap shows up only when a
// scene names the type.
void RegisterGameComponents() {
    using engine::ComponentRegistry;
    // The result of Get is dropped on purpose in this whole list: the calls are made for their
    // effect on the registry, not for the value they return.
    ComponentRegistry::Get<AdManager>();
    ComponentRegistry::Get<ItemShopManager>();
    ComponentRegistry::Get<ItemInShop>();
    ComponentRegistry::Get<PreviewModel>();
    ComponentRegistry::Get<ShopStage>();
    // This loader and the three after it have no headers of their own names among the includes.
    // One header can bring in several components, so counting includes does not tell whether the
    // list is complete; check it class by class.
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
    // The name a scene uses is the text the class passes to SetName, here "GameManager", and not
    // the C++ identifier. Renaming a class in this list leaves its scene name as it was until that
    // text changes too.
    ComponentRegistry::Get<GameManager>();
    ComponentRegistry::Get<ItemDataManager>();
    ComponentRegistry::Get<MissionItem>();
    ComponentRegistry::Get<ItemUIState>();
    ComponentRegistry::Get<LevelManager>();
    ComponentRegistry::Get<PlayerControl>();
    ComponentRegistry::Get<NPCHunt>();
    ComponentRegistry::Get<ThiefChase>();
    ComponentRegistry::Get<ThiefRun>();
    ComponentRegistry::Get<ThiefThrow>();
    ComponentRegistry::Get<ClimbWallController>();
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
    ComponentRegistry::Get<Flowerpot>();
    ComponentRegistry::Get<TrapObject>();
    ComponentRegistry::Get<TutItem>();
    ComponentRegistry::Get<DragHint>();
    ComponentRegistry::Get<FloatingLabel>();
    ComponentRegistry::Get<LoseReasonLabel>();
    ComponentRegistry::Get<CoinFlight>();
    ComponentRegistry::Get<WinEffect>();
    ComponentRegistry::Get<Knockback>();
    ComponentRegistry::Get<GUIManager>();
    ComponentRegistry::Get<CurrentMoney>();
    // The unusual spelling is the real class name. Template arguments are case sensitive, so it
    // has to be repeated exactly.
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
    // Hand gadgets.
    ComponentRegistry::Get<Gun>();
    // Each class is listed separately, even when it belongs with its neighbours: registering Gun
    // says nothing about Bullet.
    ComponentRegistry::Get<Bullet>();
    ComponentRegistry::Get<Throwhook>();
    ComponentRegistry::Get<HandSlap>();
    ComponentRegistry::Get<Hand>();
    // Props and effects.
    ComponentRegistry::Get<Water>();
    ComponentRegistry::Get<PullBack>();
    ComponentRegistry::Get<AutoUpDown>();
    ComponentRegistry::Get<DelayAnim>();
    ComponentRegistry::Get<RandomAnimWin>();
    ComponentRegistry::Get<EventAnimation>();
    ComponentRegistry::Get<CutScene>();
    ComponentRegistry::Get<DiamondFly>();
    ComponentRegistry::Get<EffectDiamond>();
    // The level camera, the gesture front, the leap and steered-rope controllers.
    ComponentRegistry::Get<CameraControl>();
    ComponentRegistry::Get<ControllManager>();
    // The numbered controllers are distinct classes with their own headers, so each needs its own
    // line beside PlayerControl above.
    ComponentRegistry::Get<PlayerControl_2>();
    ComponentRegistry::Get<PlayerControl_3>();
    // The grapple gun and its levels' launch pads.
    ComponentRegistry::Get<GrapplingGun>();
    ComponentRegistry::Get<JumpPlane>();
    ComponentRegistry::Get<RotateObject>();
    // The swing levels' controller and their planks that give way.
    ComponentRegistry::Get<SpiderGrapping>();
    ComponentRegistry::Get<BrokenPlank>();
    // Scripted actors.
    ComponentRegistry::Get<Level_16>();
    ComponentRegistry::Get<Window>();
    ComponentRegistry::Get<Bird>();
    // This variant has no header named after it, unlike Bird, so it is easy to miss when comparing
    // the list with the includes. The same goes for MonkeyOnTree and AutoMoveCharacter_2 below.
    ComponentRegistry::Get<Bird_2>();
    ComponentRegistry::Get<Monkey>();
    ComponentRegistry::Get<MonkeyOnTree>();
    ComponentRegistry::Get<NPCHanging>();
    ComponentRegistry::Get<Doll>();
    ComponentRegistry::Get<AutoMoveCharacter>();
    ComponentRegistry::Get<AutoMoveCharacter_2>();
}

}  // namespace game
