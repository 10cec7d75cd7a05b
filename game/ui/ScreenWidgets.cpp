/*
 * Drives the small labels, panels and buttons around a level from state held elsewhere. The money
 * label and the save notice poll, the first on a timer and the second each frame, while the day
 * label is written once at start. The scene-changing buttons all end in LoadCurrentLevel, which
 * leaves the choice of level to GameManager. Without a GameManager the labels keep their text and
 * those buttons do nothing.
 */
#include "game/ui/ScreenWidgets.h"

#include <string>

#include "engine/base/Saturate.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"

namespace game {

namespace {
// The current level's scene, at once.
void LoadCurrentLevel() {
    // Nothing here picks or advances a level: whether a click replays or moves on depends on the
    // level GameManager holds by then.
    if (GameManager* g = GameManager::Instance()) g->LoadScenenAsync();
}
}  // namespace

// --- CurrentMoney ------------------------------------------------------------------------------

void CurrentMoney::DeclareType(engine::ComponentType& t) {
    t.SetName("CurrentMoney");
    t.AddField("txtCurrentMoney", &CurrentMoney::txtCurrentMoney);
    t.AddField("timeSinceLastCalled", &CurrentMoney::timeSinceLastCalled);
    t.AddField("delay", &CurrentMoney::delay);
}

void CurrentMoney::Start() {
    Refresh();
}

// The test is strict and runs once a frame, so the real interval is somewhat longer than `delay`:
// with 0.1 and frames of 0.04 s, the sum passes it on the third frame, at 0.12.
void CurrentMoney::Update() {
    timeSinceLastCalled += world().time().deltaTime();
    if (timeSinceLastCalled > delay) {
        Refresh();
        timeSinceLastCalled = 0.0f;  // the excess is dropped
    }
}

void CurrentMoney::Refresh() {
    engine::Text* label = txtCurrentMoney.Get();
    GameManager* g = GameManager::Instance();
    if (label && g) label->SetText(std::to_string(g->currentMoney));
}

// --- lblDay ------------------------------------------------------------------------------------

void lblDay::DeclareType(engine::ComponentType& t) {
    t.SetName("lblDay");
    t.AddField("text", &lblDay::text);
}

// Rounds count from 0, so level 1 of round 0 is day 1 and level 3 of round 2 is 3 + 6 * 2 = day
// 15. The saturated arithmetic holds a huge round at the int limit instead of overflowing.
void lblDay::Start() {
    engine::Text* label = text.Get();
    GameManager* g = GameManager::Instance();
    if (!label || !g) return;
    // A round counts six days, whatever its number of levels.
    label->SetText("DAY " + std::to_string(engine::AddSaturated(
                                g->currentLevel, engine::MulSaturated(6, g->currentRound))));
}

// --- NoticePanel -------------------------------------------------------------------------------

void NoticePanel::DeclareType(engine::ComponentType& t) {
    t.SetName("NoticePanel");
    // OnEnable's delayed call names the method by this string, so the two must stay the same.
    t.AddOperation("Deactive", &NoticePanel::Deactive);
}

void NoticePanel::OnEnable() {
    Invoke("Deactive", SHOW_TIME);
}

void NoticePanel::Deactive() {
    // Switching off its own object is what lets the next activation run OnEnable again and start a
    // new delay.
    gameObject().SetActive(false);
}

// --- SettingsPanel -----------------------------------------------------------------------------

void SettingsPanel::DeclareType(engine::ComponentType& t) {
    t.SetName("SettingsPanel");
    t.AddField("panel", &SettingsPanel::panel);
    t.AddOperation("Open", &SettingsPanel::Open);
    t.AddOperation("Close", &SettingsPanel::Close);
}

void SettingsPanel::Open() {
    if (engine::GameObject* p = panel.Get()) p->SetActive(true);
}

void SettingsPanel::Close() {
    if (engine::GameObject* p = panel.Get()) p->SetActive(false);
}

// --- SaveNotice --------------------------------------------------------------------------------

void SaveNotice::DeclareType(engine::ComponentType& t) {
    t.SetName("SaveNotice");
    t.AddField("label", &SaveNotice::label);
}

namespace {
// Only these two states raise the notice; any other status counts as saving normally.
bool SavesFail() {
    const engine::SaveStatus status = engine::Prefs::Store().status();
    return status == engine::SaveStatus::NotLoaded || status == engine::SaveStatus::CannotWrite;
}
}  // namespace

void SaveNotice::Start() {
    // Called without comparing first, so that the label and shown_ agree before Update starts
    // relying on shown_.
    Show(SavesFail());  // whatever text the scene gave the label
}

void SaveNotice::Update() {
    // A status read each frame; the label is touched only when it changes.
    if (const bool fail = SavesFail(); fail != shown_) Show(fail);
}

void SaveNotice::Show(bool show) {
    // Recorded even when there is no label, so Update does not call again every frame while the
    // status stays the same.
    shown_ = show;
    if (engine::Text* text = label.Get()) text->SetText(show ? MESSAGE : "");
}

// --- RestartButton -----------------------------------------------------------------------------

void RestartButton::DeclareType(engine::ComponentType& t) {
    t.SetName("RestartButton");
    t.AddField("nextLevel", &RestartButton::nextLevel);
    t.AddOperation("OnClick", &RestartButton::OnClick);
}

void RestartButton::OnClick() {
    OnCloseInter();
}

void RestartButton::OnCloseInter() {
    LoadCurrentLevel();
}

// --- NextLevelButton ---------------------------------------------------------------------------

void NextLevelButton::DeclareType(engine::ComponentType& t) {
    t.SetName("NextLevelButton");
    t.AddOperation("OnClick", &NextLevelButton::OnClick);
}

// The advance to the next level must already have been made in GameManager; otherwise this loads
// the same level again.
void NextLevelButton::OnClick() {
    // The game ships its levels as LevelSceneName(N) only; no "Level_" + N scenes exist.
    LoadCurrentLevel();
}

// --- LoseScene ---------------------------------------------------------------------------------

void LoseScene::DeclareType(engine::ComponentType& t) {
    t.SetName("LoseScene");
    t.AddOperation("OnClickRetry", &LoseScene::OnClickRetry);
    t.AddOperation("OnClickReward", &LoseScene::OnClickReward);
}

void LoseScene::OnClickRetry() {
    LoadCurrentLevel();
}

void LoseScene::OnClickReward() {
    // Deliberately empty: the lose screen offers no skip of its own.
}

}  // namespace game
