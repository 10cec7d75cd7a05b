#include "game/ui/MenuWidgets.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/OpenAddress.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/core/Constant.h"
#include "game/core/GameManager.h"

namespace game {

namespace {
constexpr const char* KEY_RATED = "Rated";
constexpr const char* KEY_MUTE = "Mute";
constexpr float HIDE_POPUP_DELAY = 0.5f;
constexpr int STORE_STARS = 4;     // this many stars or more also open the store page
constexpr int PICKER_OPTIONS = 6;  // SelectLevel: levels / rounds offered

void Rated() {
    engine::Prefs::SetString(KEY_RATED, KEY_RATED);
    engine::Prefs::Save();
}
}  // namespace

// --- RatingPopup ------------------------------------------------------------------------------

void RatingPopup::DeclareType(engine::ComponentType& t) {
    t.SetName("RatingPopup");
    t.AddField("stars", &RatingPopup::stars);
    t.AddField("root", &RatingPopup::root);
    t.AddField("imageRateMe", &RatingPopup::imageRateMe);
    t.AddField("imageThank", &RatingPopup::imageThank);
    t.AddOperation("OnClickStar", &RatingPopup::OnClickStar);
    t.AddOperation("HidePopup", &RatingPopup::HidePopup);  // by name, for the delayed call
}

void RatingPopup::OnClickStar(int _id) {
    // Light the picked stars; the ones after keep whatever state they had.
    for (int i = 0; i < _id && i < static_cast<int>(stars.size()); ++i)
        if (engine::GameObject* star = stars[static_cast<std::size_t>(i)].Get())
            star->SetActive(true);
    Rated();
    if (engine::Image* rateMe = imageRateMe.Get()) rateMe->SetEnabled(false);
    if (engine::Image* thank = imageThank.Get()) thank->SetEnabled(true);
    if (_id >= STORE_STARS) engine::OpenAddress(Constant::STORE_URL);
    Invoke("HidePopup", HIDE_POPUP_DELAY);
}

void RatingPopup::HidePopup() {
    if (engine::GameObject* popup = root.Get()) popup->SetActive(false);
}

// --- RatingStar --------------------------------------------------------------------------------

void RatingStar::DeclareType(engine::ComponentType& t) {
    t.SetName("RatingStar");
    t.AddField("popup", &RatingStar::popup);
    t.AddField("id", &RatingStar::id);
    t.AddOperation("OnClick", &RatingStar::OnClick);
}

void RatingStar::OnClick() {
    if (RatingPopup* p = popup.Get()) p->OnClickStar(id);
}

// --- RateButton / PolicyButton ------------------------------------------------------------------

void RateButton::DeclareType(engine::ComponentType& t) {
    t.SetName("RateButton");
    t.AddOperation("OnClick", &RateButton::OnClick);
}

void RateButton::OnClick() {
    engine::OpenAddress(Constant::STORE_URL);
    Rated();
}

void PolicyButton::DeclareType(engine::ComponentType& t) {
    t.SetName("PolicyButton");
    t.AddOperation("OnClick", &PolicyButton::OnClick);
}

void PolicyButton::OnClick() {
    engine::OpenAddress(Constant::PRIVACY_URL);
}

// --- ToogleSound --------------------------------------------------------------------------------

void ToogleSound::DeclareType(engine::ComponentType& t) {
    t.SetName("ToogleSound");
    t.AddField("toggleOff", &ToogleSound::toggleOff);
    t.AddOperation("OnToogleChange", &ToogleSound::OnToogleChange);
    t.AddOperation("OnToggleOffChange", &ToogleSound::OnToggleOffChange);
}

void ToogleSound::Start() {
    // Only shows the stored setting: the start-up routine has applied the volume already, and
    // a notification here would reach whatever handler the scene bound to the toggle.
    if (engine::Toggle* off = toggleOff.Get())
        off->SetIsOnWithoutNotify(engine::Prefs::GetInt(KEY_MUTE, 0) > 0);
}

void ToogleSound::OnToogleChange(bool _val) {
    world().Service<engine::Audio>().SetVolume(_val ? 1.0f : 0.0f);
    engine::Prefs::SetInt(KEY_MUTE, _val ? 0 : 1);
    engine::Prefs::Save();
}

void ToogleSound::OnToggleOffChange(bool _off) {
    OnToogleChange(!_off);
}

// --- SelectLevel
// ----------------------------------------------------------------------------------

void SelectLevel::DeclareType(engine::ComponentType& t) {
    t.SetName("SelectLevel");
    t.AddField("dropdownLevel", &SelectLevel::dropdownLevel);
    t.AddField("dropdownLoop", &SelectLevel::dropdownLoop);
    t.AddOperation("OnDropDownLevelSelect", &SelectLevel::OnDropDownLevelSelect);
    t.AddOperation("OnDropDownLoopSelect", &SelectLevel::OnDropDownLoopSelect);
}

void SelectLevel::Start() {
    std::vector<std::string> levels, rounds;
    const engine::SceneManager& scenes = world().scenes();
    for (int n = 1; n <= PICKER_OPTIONS; ++n) {
        // Option N must stay level N, so the list stops at the first level without a scene.
        if (levels.size() + 1 == static_cast<std::size_t>(n) &&
            scenes.InList(GameManager::LevelSceneName(n)))
            levels.push_back("Level " + std::to_string(n));
        rounds.push_back("Round " + std::to_string(n));
    }
    // Appended after the scene's own options: index 0 is the placeholder "no choice".
    if (engine::Dropdown* level = dropdownLevel.Get()) level->AddOptions(levels);
    if (engine::Dropdown* loop = dropdownLoop.Get()) loop->AddOptions(rounds);
}

void SelectLevel::OnDropDownLevelSelect(int _index) {
    if (_index <= 0) return;
    GameManager* g = GameManager::Instance();
    if (!g) return;
    g->SetLevel(_index, g->currentRound);
    g->LoadScenenAsync();
}

void SelectLevel::OnDropDownLoopSelect(int _index) {
    if (_index <= 0) return;
    GameManager* g = GameManager::Instance();
    if (!g) return;
    g->SetLevel(g->currentLevel, _index - 1);
    g->LoadScenenAsync();
}

// --- DropDownLevel
// --------------------------------------------------------------------------------

void DropDownLevel::DeclareType(engine::ComponentType& t) {
    t.SetName("DropDownLevel");
    t.AddField("mDropdownLevel", &DropDownLevel::mDropdownLevel);
    t.AddField("mDropdownRound", &DropDownLevel::mDropdownRound);
    t.AddOperation("OnClickOpLevel", &DropDownLevel::OnClickOpLevel);
    t.AddOperation("OnClickOpRound", &DropDownLevel::OnClickOpRound);
}

void DropDownLevel::Start() {
    // A blank first, so option N is level N.
    std::vector<std::string> levels{" "};
    for (int n = 1; n <= GameManager::LEVEL_COUNT; ++n)
        levels.push_back("Level " + std::to_string(n));
    if (engine::Dropdown* level = mDropdownLevel.Get()) level->AddOptions(levels);
}

void DropDownLevel::OnClickOpLevel(int _index) {
    GameManager* g = GameManager::Instance();
    if (!g) return;
    g->SetLevel(_index, g->currentRound);
    g->LoadScenenAsync();
}

void DropDownLevel::OnClickOpRound(int _index) {
    GameManager* g = GameManager::Instance();
    if (!g) return;
    g->SetLevel(g->currentLevel, _index - 1);
    // The old round picker aimed at "Level_" + N, but no scene of that name ships; it loads
    // the level's own scene like every other level change (decided for this game).
    g->LoadScenenAsync();
}

}  // namespace game
