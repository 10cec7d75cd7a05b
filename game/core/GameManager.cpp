/*
 * Keeps the player's progress and item lists in memory, and moves them to and from the preference
 * store. Start-up loads the catalogue, then the saved values, merges the two and finally opens the
 * scene of the current level. Gameplay and shop calls change the fields and then save, some at
 * once and some with the next SaveInfo. Around those saves, FollowStore compares the store's count
 * of file reads with the last one seen and reloads everything when it has moved. The equipped
 * items are shared pointers to records inside the lists, so a reload has to look them up again.
 */
#include "game/core/GameManager.h"

#include <algorithm>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Saturate.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "game/core/Constant.h"
#include "game/core/ItemDataManager.h"
#include "game/core/SplashScreen.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"

namespace game {

namespace {

// Written by the sound toggle; above 0 means muted.
constexpr std::string_view KEY_MUTE = "Mute";

// Adds to the slider's present value instead of setting a target, so the calls in StartUp
// accumulate: five of 0.1 and one of 0.2 make 0.7. Without a splash screen or a slider it does
// nothing, and start-up goes on.
void AdvanceLoadingBar(float amount) {
    SplashScreen* splash = SplashScreen::Instance();
    if (!splash) return;
    if (engine::Slider* slider = splash->sliderLoading.Get())
        slider->SetValue(slider->value() + amount);
}

// Reads one saved ownership list. A text that does not parse is not thrown away: the old
// design assumed saves are always well formed, but a damaged save would then lose every
// owned item once the merged catalogue is written over it. The text is kept under
// "<key>.unreadable" (and logged) so it can be recovered, and the list starts empty.
ListItemData ReadSavedList(std::string_view key) {
    ListItemData list;
    // A key that was never written is the normal first run, so it gives an empty list with no
    // backup and no log entry.
    if (!engine::Prefs::HasKey(key)) return list;
    const std::string text = engine::Prefs::GetString(key);
    if (auto error = FromJson(text, list)) {
        const std::string backup = std::string(key) + ".unreadable";
        // The copy has to be made now, because LoadData writes the merged list over the original
        // key. It reaches the disk with the Save made by the first list saved there. There is one
        // backup per key, so a later unreadable text replaces it.
        engine::Prefs::SetString(backup, text);
        engine::Log::Error("saves", "'" + std::string(key) + "' cannot be read (" + error->message +
                                        "); kept under '" + backup +
                                        "', starting from the catalogue: " + text);
        // A fresh list is returned, not `list`, so nothing a failed parse may have left in it gets
        // through.
        return {};
    }
    return list;
}

// Prices and ad counts follow the catalogue, ownership and watched ads follow the player.
// Records pair by position, so a catalogue may only grow at its end.
void MergeCatalogue(ListItemData& saved, const ListItemData& catalogue) {
    // The loop follows the catalogue's length, so saved records beyond its end stay untouched.
    // With two saved and four shipped, positions 0 and 1 are updated, then 2 and 3 are appended,
    // the size growing by one each time so that the test below holds again.
    for (std::size_t i = 0; i < catalogue.data.size(); ++i) {
        const std::shared_ptr<ItemData>& shipped = catalogue.data[i];
        if (i == saved.data.size()) {
            saved.data.push_back(shipped);  // the very record: saved list and catalogue share it
            continue;
        }
        ItemData& mine = *saved.data[i];
        mine.price = shipped->price;
        // The ads still to watch are worked out anew from the shipped count: 5 shipped and 2
        // watched leave 3. A changed catalogue count thus takes effect without losing the ads
        // already watched.
        mine.numAds = engine::SubSaturated(shipped->numAds, mine.numAdsWatched);
    }
}

// The first match wins if an id occurs twice, and null entries are skipped. The result is the
// list's own record, so a change made through it is saved with that list.
std::shared_ptr<ItemData> FindById(const ListItemData& list, int id) {
    for (const auto& item : list.data)
        if (item && item->id == id) return item;
    return nullptr;
}

bool Holds(const ListItemData& list, const std::shared_ptr<ItemData>& item) {
    for (const auto& entry : list.data)
        if (entry == item) return true;
    return false;
}

// Writes the whole list, not just the changed record, and asks for the save at once, so ownership
// does not wait for SaveInfo.
void SaveList(std::string_view key, const ListItemData& list) {
    engine::Prefs::SetString(key, ToJson(list));
    engine::Prefs::Save();
}

}  // namespace

// Ties the texts used from outside to the members. The texts are independent of the C++
// identifiers, so renaming a member is harmless to existing data, while changing a text breaks
// whatever refers to it.
void GameManager::DeclareType(engine::ComponentType& t) {
    t.SetName("GameManager");
    t.AddField("gameState", &GameManager::gameState);
    t.AddField("currentMoney", &GameManager::currentMoney);
    t.AddField("processBonus", &GameManager::processBonus);
    t.AddField("maxToBonus", &GameManager::maxToBonus);
    t.AddField("currentLevel", &GameManager::currentLevel);
    t.AddField("currentRound", &GameManager::currentRound);
    t.AddField("currentMoneyPerLevel", &GameManager::currentMoneyPerLevel);
    t.AddField("maxRound", &GameManager::maxRound);
    t.AddField("bonusMoneyInLevel", &GameManager::bonusMoneyInLevel);
    t.AddField("currentItemBonus", &GameManager::currentItemBonus);
    t.AddField("wetsSpriteAtlas", &GameManager::wetsSpriteAtlas);
    t.AddField("SkinsSpriteAtlas", &GameManager::SkinsSpriteAtlas);
    t.AddField("petSpriteAtlas", &GameManager::petSpriteAtlas);
    t.AddField("iconItemSpriteAtlas", &GameManager::iconItemSpriteAtlas);
    t.AddField("listTextureSkin", &GameManager::listTextureSkin);
    t.AddField("listHatsPrefabs", &GameManager::listHatsPrefabs);
    t.AddField("rootHats", &GameManager::rootHats);
    t.AddField("noticePanel", &GameManager::noticePanel);
    t.AddField("currentSkin", &GameManager::currentSkin);
    t.AddField("currentPet", &GameManager::currentPet);
    t.AddField("currentWet", &GameManager::currentWet);
    t.AddField("listPet", &GameManager::listPet);
    t.AddField("listSkin", &GameManager::listSkin);
    t.AddField("listWet", &GameManager::listWet);
    t.AddField("matTranparent", &GameManager::matTranparent);

    // The name is overloaded, so the cast is needed to tell the compiler which member function is
    // meant. Both forms are registered under one text and differ only in their parameters.
    t.AddOperation("LoadScenenAsync",
                   static_cast<void (GameManager::*)()>(&GameManager::LoadScenenAsync));
    t.AddOperation("LoadScenenAsync", static_cast<void (GameManager::*)(float, std::string)>(
                                          &GameManager::LoadScenenAsync));
    t.AddOperation("PassLevel", &GameManager::PassLevel);
    t.AddOperation("SaveInfo", &GameManager::SaveInfo);
    t.AddOperation("LoadData", &GameManager::LoadData);
    t.AddOperation("GetMoney", &GameManager::GetMoney);
    t.AddOperation("GetProcessBonus", &GameManager::GetProcessBonus);
    t.AddOperation("SaveWet", &GameManager::SaveWet);
    t.AddOperation("SaveSkins", &GameManager::SaveSkins);
    t.AddOperation("SavePet", &GameManager::SavePet);
}

// --- lifecycle -------------------------------------------------------------------------------

void GameManager::Awake() {
    // Only the object that obtains the instance goes on; a second manager leaves here and Start
    // turns it away as well.
    if (!ClaimInstance(*this)) return;
    // The ad settings are needed by the ad front during start-up; read them once per run.
    if (!Constant::IsLoaded()) {
        std::string error;
        // A failed load is logged but does not stop the game, which then runs with the settings
        // still empty.
        if (!Constant::Load(error)) engine::Log::Error("settings", error);
    }
}

void GameManager::Start() {
    if (Instance() != this) return;  // a copy on its way out
    StartRoutine(StartUp());
}

void GameManager::OnDestroy() {
    ReleaseInstance(*this);
}

// Runs as a coroutine spread over many frames, with five short waits and one of three seconds,
// about 3.5 seconds in all. The services are optional and skipped when they have no instance.
engine::Routine GameManager::StartUp() {
    const engine::WaitForSeconds step{0.1f};  // one wait, reused for every short step
    world().time().SetTargetFrameRate(120);
    // Progress comes first because the level opened at the end of this routine is taken from
    // currentLevel. If it cannot be loaded, the routine carries on with the values the fields
    // already have.
    if (!LoadProgress())
        engine::Log::Error("GameManager",
                           "no ItemDataManager in the start-up scene; progress not loaded");
    co_await step;

    AdvanceLoadingBar(0.1f);
    co_await step;

    AdvanceLoadingBar(0.1f);
    if (AdManager* ads = AdManager::Instance()) ads->RequestAdsAtStartGame();
    co_await step;

    AdvanceLoadingBar(0.1f);
    co_await step;

    AdvanceLoadingBar(0.1f);
    if (FireBaseManager* analytics = FireBaseManager::Instance()) analytics->InitFireBase();
    co_await step;

    AdvanceLoadingBar(0.1f);
    co_await engine::WaitForSeconds{3.0f};

    AdvanceLoadingBar(0.2f);
    const bool muted = engine::Prefs::GetInt(KEY_MUTE, 0) > 0;
    world().Service<engine::Audio>().SetVolume(muted ? 0.0f : 1.0f);
    LoadScenenAsync();
}

// --- scene changes ---------------------------------------------------------------------------

std::string GameManager::LevelSceneName(int level) {
    // Level 7 gives "Level7", with no padding. The scene list must use the same form, since both
    // the search for a playable level and the load go by this name.
    return "Level" + std::to_string(level);
}

void GameManager::LoadScenenAsync() {
    MoveToPlayableLevel();
    // The name is built after the move, which may have changed currentLevel. If no level scene was
    // found, the load is still asked for with the old level's name.
    world().scenes().LoadScene(LevelSceneName(currentLevel));
}

void GameManager::MoveToPlayableLevel() {
    const engine::SceneManager& scenes = world().scenes();
    // The usual case: a listed level is left alone, and neither level nor round changes.
    if (currentLevel >= 1 && scenes.InList(LevelSceneName(currentLevel))) return;
    const int from = currentLevel;
    // Zero and negative levels, which a damaged save could hold, start the search at 1.
    int level = std::max(currentLevel, 1);
    int round = currentRound;
    // Two passes over the round at most: the rest of this one, then the next from its start.
    for (int step = 0; step <= 2 * LEVEL_COUNT; ++step, ++level) {
        // The wrap is tested before the level is used or raised again, so even a huge stored level
        // cannot overflow. If LEVEL_COUNT were 10 and only Level2 were listed, a start at 9 would
        // try 9 and 10, wrap to 1 in the next round, then settle on 2.
        if (level > LEVEL_COUNT) {
            level = 1;
            round = engine::AddSaturated(round, 1);
        }
        if (!scenes.InList(LevelSceneName(level))) continue;
        engine::Log::Error(
            "level", "level " + std::to_string(from) + " has no scene in the list; playing level " +
                         std::to_string(level) + " of round " + std::to_string(round));
        // Only the fields change here; the store keeps the old level until SaveInfo runs.
        currentLevel = level;
        currentRound = round;
        return;
    }
    engine::Log::Error(
        "level", "no level scene is in the scene list; staying on level " + std::to_string(from));
}

void GameManager::LoadScenenAsync(float time, std::string _name) {
    StartRoutine(CoChangeScene(time, std::move(_name)));
}

// The name is taken by value because the coroutine outlives the call that started it: a reference
// could dangle by the time the wait is over.
engine::Routine GameManager::CoChangeScene(float time, std::string name) {
    co_await engine::WaitForSeconds{time};
    // A level may have slowed time down for its finish; the next scene runs at normal speed.
    world().time().SetTimeScale(1.0f);
    world().scenes().LoadScene(name);
}

// --- progress --------------------------------------------------------------------------------

void GameManager::SetGameState(GameState state) {
    // Change the state through this method, not by assigning the field, or the world's in-play
    // flag will no longer match it.
    gameState = state;
    // A level being played keeps the window at its full rate; menus and results may slow down.
    world().time().SetInPlay(state == GameState::Running);
}

// Passing level LEVEL_COUNT of round 2 leads to level 1 of round 3. The step is saved at once.
void GameManager::PassLevel() {
    currentLevel = engine::AddSaturated(currentLevel, 1);
    if (currentLevel > LEVEL_COUNT) {
        currentLevel = 1;
        currentRound = engine::AddSaturated(currentRound, 1);
    }
    SaveInfo();
}

// Accepts any numbers and saves nothing. An unplayable level is corrected only when the
// parameterless LoadScenenAsync runs.
void GameManager::SetLevel(int level, int round) {
    currentLevel = level;
    currentRound = round;
}

void GameManager::SetBonusMoneyInLevel(int money) {
    bonusMoneyInLevel = money;
}

void GameManager::SaveInfo() {
    // Must come before the writes: if the save file has been read since the last load, its
    // progress replaces the values in memory, and they cannot overwrite it.
    FollowStore();
    using engine::Prefs;
    Prefs::SetInt(Constant::KEY_MONEY, currentMoney);
    Prefs::SetInt(Constant::KEY_BONUS, processBonus);
    Prefs::SetInt(Constant::KEY_LEVEL, currentLevel);
    Prefs::SetInt(Constant::KEY_ROUND, currentRound);
    Prefs::SetInt("CurrentMoneyLevel", currentMoneyPerLevel);
    // No equipped item is stored as 0, the id that loading and Unequip also look up as the
    // default.
    Prefs::SetInt(Constant::KEY_PET, currentPet ? currentPet->id : 0);
    Prefs::SetInt(Constant::KEY_SKIN, currentSkin ? currentSkin->id : 0);
    Prefs::SetInt(Constant::KEY_WET, currentWet ? currentWet->id : 0);
    SaveStore();
}

bool GameManager::LoadProgress() {
    ItemDataManager* catalogue = ItemDataManager::Instance();
    if (!catalogue) return false;
    // The catalogue has to be filled before LoadData, which merges its lists into the saved ones.
    catalogue->LoadData();
    LoadData();
    return true;
}

void GameManager::LoadData() {
    using engine::Prefs;
    // Noted before anything else, because the saves at the end of this method call FollowStore,
    // which would otherwise see an old count and start LoadData again. A file read that happens
    // later still moves the count and is noticed.
    storeReadsSeen_ = Prefs::Store().fileReads();
    currentMoney = Prefs::GetInt(Constant::KEY_MONEY, 0);
    currentLevel = Prefs::GetInt(Constant::KEY_LEVEL, 1);
    currentRound = Prefs::GetInt(Constant::KEY_ROUND, 0);
    currentMoneyPerLevel = Prefs::GetInt("CurrentMoneyLevel", 200);
    processBonus = Prefs::GetInt(Constant::KEY_BONUS, 0);

    listPet = ReadSavedList(Constant::KEY_SAVE_PET);
    listSkin = ReadSavedList(Constant::KEY_SAVE_SKIN);
    listWet = ReadSavedList(Constant::KEY_SAVE_WET);

    // The merge precedes the lookups below, so an equipped id can also be found among records that
    // only the catalogue supplied.
    LoadDataFromMainData();

    // The lists have just been replaced, so the pointers are fetched again; the old ones would
    // refer to records that are no longer saved.
    currentSkin = GetSkinData(Prefs::GetInt(Constant::KEY_SKIN, 0));
    currentPet = GetPetData(Prefs::GetInt(Constant::KEY_PET, 0));
    currentWet = GetWetData(Prefs::GetInt(Constant::KEY_WET, 0));

    // The merged lists go back at once; the scalars wait for the next SaveInfo.
    SaveWet();
    SaveSkins();
    SavePet();
}

// Adds to the balance, despite its name, and a negative amount takes away. FollowStore runs first
// so that the sum starts from the file's balance if that was read late.
void GameManager::GetMoney(int _money) {
    FollowStore();
    currentMoney = engine::AddSaturated(currentMoney, _money);
    engine::Prefs::SetInt(Constant::KEY_MONEY, currentMoney);
    SaveStore();
}

void GameManager::SaveStore() {
    engine::Prefs::Save();
    // Checked again after saving, since the store may have read its file in the course of the
    // save.
    FollowStore();
}

void GameManager::FollowStore() {
    if (engine::Prefs::Store().fileReads() == storeReadsSeen_) return;
    engine::Log::Error("saves", "the save file was read at last: progress taken from it");
    LoadData();
}

// Also adds and returns nothing. The new value is neither capped nor saved here.
void GameManager::GetProcessBonus(int _percent) {
    processBonus = engine::AddSaturated(processBonus, _percent);
}

// --- the result screen -----------------------------------------------------------------------

int GameManager::LevelReward() const {
    return engine::AddSaturated(bonusMoneyInLevel, BASE_REWARD);
}

int GameManager::AdReward() const {
    return engine::MulSaturated(AD_REWARD_FACTOR, LevelReward());
}

int GameManager::BonusStep() const {
    return processBonus < LARGE_BONUS_STEP_FROM ? SMALL_BONUS_STEP : LARGE_BONUS_STEP;
}

bool GameManager::IsBonusFull() const {
    // Tests for at least, not equality, because the additions can step over BONUS_AT without
    // landing on it.
    return processBonus >= BONUS_AT;
}

// The one point of progress is held in memory until the next SaveInfo, while the money is stored
// straight away.
void GameManager::PayLevelReward() {
    processBonus = engine::AddSaturated(processBonus, 1);
    GetMoney(LevelReward());  // the base is paid whatever the player does next
}

// Pays only the difference, as the level reward was already given: with 300 offered and 100 paid,
// 200 more are added.
void GameManager::PayAdReward(int offered, int paid) {
    GetMoney(offered - paid);
}

// --- items -----------------------------------------------------------------------------------

void GameManager::LoadDataFromMainData() {
    const ItemDataManager* catalogue = ItemDataManager::Instance();
    if (!catalogue) return;
    MergeCatalogue(listPet, catalogue->listPet);
    MergeCatalogue(listSkin, catalogue->listSkin);
    MergeCatalogue(listWet, catalogue->listWet);
}

void GameManager::Unlock(const std::shared_ptr<ItemData>& item) {
    if (item) item->unlocked = true;
}

// The record's own typeItem chooses the slot, and a value outside the three kinds changes nothing.
// Neither ownership nor saving is handled here.
void GameManager::Equip(const std::shared_ptr<ItemData>& item) {
    if (!item) return;
    switch (static_cast<TypeItemShop>(item->typeItem)) {
        case TypeItemShop::Skin:
            currentSkin = item;
            break;
        case TypeItemShop::Pet:
            currentPet = item;
            break;
        case TypeItemShop::Wet:
            currentWet = item;
            break;
    }
}

void GameManager::Unequip(TypeItemShop kind) {
    switch (kind) {
        case TypeItemShop::Skin:
            // Id 0 stands for the default item; if the list has no such record, the slot becomes
            // null.
            currentSkin = GetSkinData(0);
            break;
        case TypeItemShop::Pet:
            currentPet = GetPetData(0);
            break;
        case TypeItemShop::Wet:
            currentWet = GetWetData(0);
            break;
    }
}

bool GameManager::ForSale(const ItemData& item) {
    // Price 0 with 3 ads left is not for sale, as it is earned by watching; price 0 with no ads is
    // free to take; price 500 with 3 ads can be bought; a negative price never can.
    return !item.unlocked && item.price >= 0 && !(item.price == 0 && item.numAds > 0);
}

bool GameManager::Buy(const std::shared_ptr<ItemData>& item, TypeItemShop kind) {
    if (!item || !ForSale(*item)) return false;
    FollowStore();
    // An exact balance is enough: 500 less 500 is 0 and passes.
    if (currentMoney - item->price < 0) return false;
    currentMoney -= item->price;
    Unlock(item);
    // `kind` must name the list that holds the item, since it alone decides which list is written.
    // Ownership is stored before the reduced balance.
    SaveListOf(kind);
    SaveInfo();
    return true;
}

void GameManager::CountWatchedAd(const std::shared_ptr<ItemData>& item, TypeItemShop kind) {
    if (!item) return;
    // Both counts move together: with 3 ads shipped, a second view takes the remainder from 2 to 1
    // and the watched count from 1 to 2. The watched count is what lets the merge work out the
    // same remainder after a restart.
    item->numAds = engine::SubSaturated(item->numAds, 1);
    item->numAdsWatched = engine::AddSaturated(item->numAdsWatched, 1);
    if (item->numAds <= 0) Unlock(item);
    SaveListOf(kind);
}

void GameManager::SaveListOf(TypeItemShop kind) {
    switch (kind) {
        case TypeItemShop::Wet:
            SaveWet();
            break;
        case TypeItemShop::Skin:
            SaveSkins();
            break;
        case TypeItemShop::Pet:
            SavePet();
            break;
    }
}

std::shared_ptr<ItemData> GameManager::GetSkinData(int _id) const {
    return FindById(listSkin, _id);
}
std::shared_ptr<ItemData> GameManager::GetWetData(int _id) const {
    return FindById(listWet, _id);
}
std::shared_ptr<ItemData> GameManager::GetPetData(int _id) const {
    return FindById(listPet, _id);
}

void GameManager::SaveWet() {
    SaveList(Constant::KEY_SAVE_WET, listWet);
    FollowStore();
}
void GameManager::SaveSkins() {
    SaveList(Constant::KEY_SAVE_SKIN, listSkin);
    FollowStore();
}
void GameManager::SavePet() {
    SaveList(Constant::KEY_SAVE_PET, listPet);
    FollowStore();
}

std::shared_ptr<ItemData> GameManager::GetRandomBonusReward() {
    // Only skins are ever offered as the bonus.
    std::vector<std::shared_ptr<ItemData>> locked;
    for (const auto& skin : listSkin.data)
        if (skin && !skin->unlocked) locked.push_back(skin);
    // With every skin owned there is no reward, and the bonus progress is left as it was.
    if (locked.empty()) return nullptr;
    // The upper bound has to be exclusive for the index to be valid: three locked skins allow
    // picks 0, 1 and 2.
    const int pick = engine::Random::Global().Range(0, static_cast<int>(locked.size()));
    std::shared_ptr<ItemData> reward = locked[static_cast<std::size_t>(pick)];
    currentItemBonus = reward->name;
    // The progress is used up and saved when the reward is offered, whether or not the skin is
    // unlocked afterwards.
    processBonus = 0;
    SaveInfo();
    return reward;  // unlocked only once the player has watched the rewarded ad
}

std::shared_ptr<const engine::Sprite> GameManager::GetSprite(const std::string& _name,
                                                             TypeItemShop _type) const {
    const engine::SpriteAtlas* atlas = nullptr;
    switch (_type) {
        case TypeItemShop::Wet:
            atlas = wetsSpriteAtlas.get();
            break;
        case TypeItemShop::Skin:
            atlas = SkinsSpriteAtlas.get();
            break;
        case TypeItemShop::Pet:
            atlas = petSpriteAtlas.get();
            break;
    }
    return atlas ? atlas->GetSprite(_name) : nullptr;
}

std::shared_ptr<const engine::Sprite> GameManager::GetSprite(
    const std::shared_ptr<ItemData>& _item) const {
    // Which list holds this very record decides the atlas; a copy with equal fields is not
    // one of ours.
    if (!_item) return nullptr;
    const engine::SpriteAtlas* atlas = nullptr;
    if (Holds(listSkin, _item))
        atlas = SkinsSpriteAtlas.get();
    else if (Holds(listPet, _item))
        atlas = petSpriteAtlas.get();
    else if (Holds(listWet, _item))
        atlas = wetsSpriteAtlas.get();
    // Looks the sprite up by the item's id as text, whereas the overload above uses the name it is
    // given. A record in none of the lists gives null.
    return atlas ? atlas->GetSprite(std::to_string(_item->id)) : nullptr;
}

std::shared_ptr<const engine::Sprite> GameManager::GetSpriteIconItem(
    const std::string& _name) const {
    return iconItemSpriteAtlas ? iconItemSpriteAtlas->GetSprite(_name) : nullptr;
}

std::shared_ptr<const engine::Prefab> GameManager::GetHat(int _id) const {
    // A hat template is named by its id: the name of the prefab's root object.
    const std::string name = std::to_string(_id);
    for (const auto& hat : listHatsPrefabs) {
        if (!hat) continue;
        // Only the first object without a parent counts as the root: children before it are passed
        // over, and the break ends the search in this prefab once that root has a different name.
        for (const engine::ObjectSpec& object : hat->document().objects) {
            if (!object.parent.empty()) continue;
            if (object.name == name) return hat;
            break;
        }
    }
    return nullptr;
}

std::string GameManager::GetTexture(int _index) const {
    // The sign is tested before the cast, because a negative index converted to an unsigned type
    // becomes a very large number.
    const bool inRange = _index >= 0 && static_cast<std::size_t>(_index) < listTextureSkin.size();
    ENGINE_ASSERT(inRange, "GetTexture: no skin texture " + std::to_string(_index));
    // The range is tested again so that, if the assertion lets execution continue, a bad index
    // yields an empty text and not a read outside the list.
    return inRange ? listTextureSkin[static_cast<std::size_t>(_index)] : std::string();
}

}  // namespace game
