#pragma once
// The one long-lived game object: the player's progress (level, round, money, bonus meter,
// equipped cosmetics and owned lists), the state of the level being played, and the two
// scene changes (at once, or after a delay). Reached everywhere through Instance().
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
#include "game/core/SingleInstance.h"

namespace game {

class PlayerControl;
class ItemShopManager;

class GameManager : public engine::Component, public SingleInstance<GameManager> {
public:
    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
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

    void LoadScenenAsync();                               // "Level" + currentLevel, at once
    void LoadScenenAsync(float time, std::string _name);  // after `time` s of game time
    void PassLevel();
    void SaveInfo();
    void LoadData();
    void GetMoney(int _money);
    void GetProcessBonus(int _percent);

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
};

}  // namespace game
