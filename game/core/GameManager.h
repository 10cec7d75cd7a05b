#pragma once
// The one long-lived game object: the player's progress (level, round, money, bonus meter,
// equipped cosmetics and owned lists), the state of the level being played, and the two
// scene changes (at once, or after a delay). Reached everywhere through Instance(). It is the
// only owner of that progress: screens and level objects read it and call the operations
// below, so each rule (a level pass, a reward, an equip) is written once.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/SceneDocument.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameState.h"
#include "game/core/ItemData.h"
#include "game/core/LoseReason.h"
#include "game/core/SingleInstance.h"

namespace game {

class PlayerControl;
class ItemShopManager;

class GameManager : public engine::Component, public SingleInstance<GameManager> {
public:
    static void DeclareType(engine::ComponentType& t);

    // The levels of one round; after the last one the next round starts at level 1.
    static constexpr int LEVEL_COUNT = 32;

    // The result screen's pay: every win pays the base on top of the money picked up in the
    // level, a watched rewarded ad makes it this many times that.
    static constexpr int BASE_REWARD = 200;
    static constexpr int AD_REWARD_FACTOR = 5;
    // The bonus meter's step per result: a small one while the meter is low, a larger one
    // after; at BONUS_AT the bonus item is drawn.
    static constexpr int SMALL_BONUS_STEP = 30;
    static constexpr int LARGE_BONUS_STEP = 40;
    static constexpr int LARGE_BONUS_STEP_FROM = 60;
    static constexpr int BONUS_AT = 100;

    // --- fields (declaration order of the game's data) ---------------------------------------
    // Progress: no game file but this class's own assigns these; others call the operations.
    GameState gameState = GameState::Start;
    int currentMoney = 0;
    int processBonus = 0;
    int maxToBonus = 100;
    int currentLevel = 0;
    int currentRound = 0;
    int currentMoneyPerLevel = 0;
    int maxRound = 0;
    int bonusMoneyInLevel = 0;
    std::string currentItemBonus;
    std::shared_ptr<const engine::SpriteAtlas> wetsSpriteAtlas;
    std::shared_ptr<const engine::SpriteAtlas> SkinsSpriteAtlas;
    std::shared_ptr<const engine::SpriteAtlas> petSpriteAtlas;
    std::vector<std::string> listTextureSkin;                            // texture names by skin id
    std::vector<std::shared_ptr<const engine::Prefab>> listHatsPrefabs;  // each named by its id
    engine::Ref<engine::GameObject> rootHats;
    engine::Ref<engine::GameObject> noticePanel;
    std::shared_ptr<ItemData> currentSkin;
    std::shared_ptr<ItemData> currentPet;
    std::shared_ptr<ItemData> currentWet;
    ListItemData listPet;
    ListItemData listSkin;
    ListItemData listWet;
    std::string matTranparent;  // name of the see-through material taken items fade with

    // --- operations ---------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The scene of a level; the only place its name is made.
    static std::string LevelSceneName(int level);
    // The current level's scene, at once; every level change goes through here. A level whose
    // scene is not in the scene list plays the next level that has one (past the last level on
    // to the first of the next round), and a level below 1 plays the first, so a save made
    // while some levels do not ship yet never dead-ends.
    void LoadScenenAsync();
    void LoadScenenAsync(float time, std::string _name);  // after `time` s of game time

    void SetGameState(GameState state);
    // Why the last level was lost: the level manager records it with the loss, the lose
    // screens read it. In memory only; every level starts again from Other.
    void SetLoseReason(LoseReason reason) { loseReason_ = reason; }
    LoseReason loseReason() const { return loseReason_; }
    // The next level (the first of the next round after the last), stored at once. A win and
    // the lose panel's skip for a watched ad both move on this way.
    void PassLevel();
    // The level pickers' jump; stored with the next SaveInfo, not here.
    void SetLevel(int level, int round);
    // Moves currentLevel (and currentRound, on a wrap) to the level LoadScenenAsync plays;
    // logs when it had to move. Not saved here.
    void MoveToPlayableLevel();
    void SetBonusMoneyInLevel(int money);
    void SaveInfo();
    // Has the catalogue parse its files, then loads the saved progress merged with them (as
    // start-up does). False, with nothing loaded, when no catalogue is live.
    bool LoadProgress();
    // The saved progress merged with the catalogue's records as they are now.
    void LoadData();
    void GetMoney(int _money);
    void GetProcessBonus(int _percent);

    // The result screen's rules.
    int LevelReward() const;  // this win's base pay
    int AdReward() const;     // what the win pays in all for a watched rewarded ad
    int BonusStep() const;    // meter points this result's fill adds
    bool IsBonusFull() const;
    void PayLevelReward();  // the result's meter point, and the base pay stored at once
    // The rest of an offered ad reward: the screen shows `offered` and has paid `paid` of it, so
    // the player ends with what was shown even if the level's pay changed meanwhile.
    void PayAdReward(int offered, int paid);

    // Cosmetics. Neither stores anything: the owned lists go with SaveSkins/SavePet/SaveWet,
    // the equipped ids with the next SaveInfo.
    void Unlock(const std::shared_ptr<ItemData>& item);
    void Equip(const std::shared_ptr<ItemData>& item);  // as the record of its kind
    // Back to the default record (id 0) of the kind: no pet, the first skin, the plain web.
    void Unequip(TypeItemShop kind);

    // The shop's rules; each stores what it changed at once. A purchase needs the price in
    // the balance and an item that is for sale: not owned yet, and not one the catalogue
    // gives for ads only (price 0 with ads needed), which would otherwise go for nothing.
    // False, with nothing changed, when refused.
    bool Buy(const std::shared_ptr<ItemData>& item, TypeItemShop kind);
    static bool ForSale(const ItemData& item);
    // One rewarded ad watched towards the item: one fewer needed, one more counted, owned
    // once none is needed. The kind's list is stored.
    void CountWatchedAd(const std::shared_ptr<ItemData>& item, TypeItemShop kind);
    // Both take the kind of list the record lives in.
    // Stores the owned list of a kind.
    void SaveListOf(TypeItemShop kind);

    std::shared_ptr<ItemData> GetRandomBonusReward();
    void SaveWet();
    void SaveSkins();
    void SavePet();
    std::shared_ptr<const engine::Sprite> GetSprite(const std::string& _name,
                                                    TypeItemShop _type) const;
    std::shared_ptr<const engine::Sprite> GetSprite(const std::shared_ptr<ItemData>& _item) const;
    std::shared_ptr<const engine::Sprite> GetSpriteIconItem(const std::string& _name) const;
    std::shared_ptr<const engine::Prefab> GetHat(int _id) const;
    std::shared_ptr<ItemData> GetSkinData(int _id) const;
    std::shared_ptr<ItemData> GetWetData(int _id) const;
    std::shared_ptr<ItemData> GetPetData(int _id) const;
    std::string GetTexture(int _index) const;

    // The mission-item icon atlas (editor data, private in the game's model).
    std::shared_ptr<const engine::SpriteAtlas> iconItemSpriteAtlas;

private:
    engine::Routine StartUp();
    engine::Routine CoChangeScene(float time, std::string name);
    void LoadDataFromMainData();
    // Saves the store, then follows it if the save read its file at last.
    void SaveStore();
    // Reads progress again when the store has read its file since LoadData: a file that could
    // not be opened at start comes back with the player's progress, and the defaults this
    // manager copied meanwhile must not be written over it.
    void FollowStore();

    std::uint32_t storeReadsSeen_ = 0;  // the store's fileReads() at the last LoadData
    LoseReason loseReason_ = LoseReason::Other;
};

}  // namespace game
