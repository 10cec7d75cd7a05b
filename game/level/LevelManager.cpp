#include "game/level/LevelManager.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Sprite.h"
#include "game/core/GameManager.h"
#include "game/level/WomanCry.h"
#include "game/services/AdManager.h"
#include "game/services/FireBaseManager.h"

namespace game {

// --- ItemUIState -------------------------------------------------------------------------------

void ItemUIState::DeclareType(engine::ComponentType& t) {
    t.SetName("ItemUIState");
    t.AddField("checkedObject", &ItemUIState::checkedObject);
    t.AddField("icon", &ItemUIState::icon);
    t.AddField("lblNum", &ItemUIState::lblNum);
    t.AddField("tickSound", &ItemUIState::tickSound);
    t.AddField("popScale", &ItemUIState::popScale);
    t.AddField("popSeconds", &ItemUIState::popSeconds);
    t.AddOperation("Init", &ItemUIState::Init);
    t.AddOperation("SetDone", &ItemUIState::SetDone);
}

void ItemUIState::Init(std::string name, int _num) {
    if (engine::Image* image = icon.Get()) {
        std::shared_ptr<const engine::Sprite> sprite;
        if (GameManager* g = GameManager::Instance()) sprite = g->GetSpriteIconItem(name);
        // Without the start-up scene's atlas (a level started on its own), the atlas the icon
        // image names, through the asset store.
        if (!sprite && !image->atlasName().empty()) {
            std::string error;
            if (auto atlas = engine::AssetStore::Global().Load<engine::SpriteAtlas>(
                    image->atlasName(), error))
                sprite = atlas->GetSprite(name);
        }
        // A name the atlas lacks keeps whatever icon the cell was authored with.
        if (sprite) {
            // The image only draws the sprite; its setter just takes a mutable pointer.
            image->SetSprite(std::const_pointer_cast<engine::Sprite>(sprite));
        }
    }
    if (engine::Text* label = lblNum.Get()) {
        // A single item needs no count.
        if (_num < 2) {
            label->SetEnabled(false);
        } else {
            label->SetText(std::to_string(_num));
        }
    }
}

void ItemUIState::SetDone(int _numLess) {
    Pop();
    if (engine::AudioSource* tick = tickSound.Get()) tick->Play();
    engine::Text* label = lblNum.Get();
    if (_numLess <= 0) {
        if (label) label->SetEnabled(false);
        if (engine::GameObject* check = checkedObject.Get()) check->SetActive(true);
    } else if (label) {
        label->SetText(std::to_string(_numLess));
    }
}

void ItemUIState::Pop() {
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    // A pop still running starts again from rest, so quick drops never ratchet the size up.
    tweens.Kill(gameObject());
    transform().SetLocalScale(engine::Vec3(1.0f));
    if (popSeconds <= 0.0f) return;
    tweens.Scale(gameObject(), popScale, 0.5f * popSeconds)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(2, engine::LoopType::Yoyo);
}

// --- LevelManager ------------------------------------------------------------------------------

void LevelManager::DeclareType(engine::ComponentType& t) {
    t.SetName("LevelManager");
    t.AddField("clipWin", &LevelManager::clipWin);
    t.AddField("clipLose", &LevelManager::clipLose);
    t.AddField("audioSource", &LevelManager::audioSource);
    t.AddField("isCatched", &LevelManager::isCatched);
    t.AddField("maxLoop", &LevelManager::maxLoop);
    t.AddField("listAllItem", &LevelManager::listAllItem);
    t.AddField("listCondition", &LevelManager::listCondition);
    t.AddField("listEnviroment", &LevelManager::listEnviroment);
    t.AddField("listItemUIState", &LevelManager::listItemUIState);
    t.AddField("numItem", &LevelManager::numItem);
    t.AddField("randomTarget", &LevelManager::randomTarget);
    t.AddField("typeGame", &LevelManager::typeGame);
    t.AddField("pointToGoal", &LevelManager::pointToGoal);
    t.AddField("door", &LevelManager::door);
    t.AddField("currentCondition", &LevelManager::currentCondition);
    t.AddField("levelCamera", &LevelManager::levelCamera);
    t.AddField("hand", &LevelManager::hand);
    t.AddField("objectDie", &LevelManager::objectDie);
    t.AddField("pointCamDie", &LevelManager::pointCamDie);
    t.AddOperation("StartLevel", &LevelManager::StartLevel);
    t.AddOperation("MissionDone", &LevelManager::MissionDone);
    t.AddOperation("CheckWinLose",
                   static_cast<void (LevelManager::*)()>(&LevelManager::CheckWinLose));
    t.AddOperation("Win", &LevelManager::Win);
    t.AddOperation("Lose", &LevelManager::Lose);
    // The death view's delayed call.
    t.AddOperation("ShowLose", &LevelManager::ShowLose);
}

void LevelManager::Awake() {
    if (GameManager* g = GameManager::Instance()) {
        g->SetGameState(GameState::Start);
        g->SetLoseReason(LoseReason::Other);
    }
    if (!ClaimInstance(*this)) return;
}

void LevelManager::Start() {
    if (!listCondition.empty()) currentCondition = listCondition.front();
    if (currentCondition) {
        // The cells come with the level; filling them from the targets keeps icon and count
        // true to the condition whatever the cell was authored with.
        const auto& targets = currentCondition->listTargetItem;
        for (std::size_t i = 0; i < listItemUIState.size() && i < targets.size(); ++i)
            if (ItemUIState* cell = listItemUIState[i].Get())
                cell->Init(targets[i].nameItem, targets[i].numNeed);
        if (OnShowTitle.HasListeners()) OnShowTitle.Raise(currentCondition->nameCondition);
    }
    if (GameManager* g = GameManager::Instance()) g->SetBonusMoneyInLevel(0);
    if (AdManager* ads = AdManager::Instance()) ads->ShowBanner();
}

void LevelManager::OnDestroy() {
    // Tweens of the old level must not run on into the next one; nothing completes.
    world().Service<engine::Tweener>().KillAll();
    ReleaseInstance(*this);
}

void LevelManager::StartLevel() {
    if (GameManager* g = GameManager::Instance()) g->SetGameState(GameState::Running);
    // By index, so an activation that touches the list cannot break the walk.
    for (std::size_t i = 0; i < listAllItem.size(); ++i)
        if (MissionItem* item = listAllItem[i].Get()) item->ActiveItem();
    if (OnStartLevel.HasListeners()) OnStartLevel.Raise();
}

void LevelManager::MissionDone(MissionItem* _mission) {
    if (!_mission || _mission->dontCheckCondition) return;
    if (!currentCondition) return;
    const bool diesHero = _mission->isTaked && _mission->hasAnimDie;

    auto& targets = currentCondition->listTargetItem;
    const auto found = std::find_if(targets.begin(), targets.end(), [&](const MissionItemData& t) {
        return t.nameItem == _mission->nameItem;
    });
    if (found == targets.end()) {
        // A taken death object shows the hero's death instead of the plain loss.
        if (diesHero) {
            PlayAnimDie();
        } else {
            LoseBecause(LoseReason::WrongItem);
        }
        return;
    }

    const std::size_t index = static_cast<std::size_t>(found - targets.begin());
    MissionItemData& target = *found;
    const auto item =
        std::find_if(target.listItem.begin(), target.listItem.end(),
                     [&](const engine::Ref<MissionItem>& r) { return r.Get() == _mission; });
    if (item != target.listItem.end()) target.listItem.erase(item);
    --target.numNeed;

    // The cells follow the targets by index (a cell leaves when its count is met).
    if (!listItemUIState.empty() && index < listItemUIState.size()) {
        if (ItemUIState* cell = listItemUIState[index].Get()) cell->SetDone(target.numNeed);
        if (target.numNeed <= 0)
            listItemUIState.erase(listItemUIState.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // No object left to meet it counts as met too.
    if (target.listItem.empty() || target.numNeed <= 0)
        targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(index));

    CheckWinLose(_mission);
    if (diesHero) PlayAnimDie();
}

void LevelManager::CheckWinLose(MissionItem* _mission) {
    GameManager* g = GameManager::Instance();
    if (g && g->gameState == GameState::GameOver) return;
    if (isCatched) {
        LoseBecause(LoseReason::Caught);
        return;
    }
    if (currentCondition && currentCondition->listTargetItem.empty()) {
        const float finish = _mission ? _mission->timeFinish : 0.0f;
        Win(finish > 0.0f ? finish : DEFAULT_WIN_DELAY);
    }
}

void LevelManager::CheckWinLose() {
    CheckWinLose(nullptr);
}

void LevelManager::Win(float _delay) {
    // She cheers while the level is still the one being won.
    if (WomanCry* woman = world().FindObjectOfType<WomanCry>()) woman->Win();
    GameManager* g = GameManager::Instance();
    if (!g) return;
    g->SetGameState(GameState::GameOver);
    const int won = g->currentLevel;  // PassLevel moves the counter on
    g->PassLevel();
    g->LoadScenenAsync(_delay, "Win");
    if (OnWinLevel.HasListeners()) OnWinLevel.Raise();
    if (FireBaseManager* fb = FireBaseManager::Instance())
        fb->TrackingLevelWin(std::to_string(won));
}

void LevelManager::Lose() {
    GameManager* g = GameManager::Instance();
    if (!g || g->gameState == GameState::GameOver) return;
    g->SetGameState(GameState::GameOver);
    g->LoadScenenAsync(LOSE_SCENE_DELAY, "Lose");
    if (FireBaseManager* fb = FireBaseManager::Instance())
        fb->TrackingLevelLose(std::to_string(g->currentLevel));
}

void LevelManager::LoseBecause(LoseReason reason) {
    GameManager* g = GameManager::Instance();
    if (!g || g->gameState == GameState::GameOver) return;
    g->SetLoseReason(reason);
    Lose();
}

void LevelManager::PlayAnimDie() {
    // The death view's panel says so even when a win was decided by the same take.
    if (GameManager* g = GameManager::Instance()) g->SetLoseReason(LoseReason::Deadly);
    if (engine::GameObject* h = hand.Get()) h->SetActive(false);
    if (engine::GameObject* die = objectDie.Get()) die->SetActive(true);
    if (GameManager* g = GameManager::Instance()) g->SetGameState(GameState::GameOver);

    engine::GameObject* cam = levelCamera.Get();
    engine::GameObject* point = pointCamDie.Get();
    if (!cam || !point) {
        // No camera to move: the lose panel still comes, at the same moment.
        Invoke("ShowLose", CAMERA_DIE_TIME + SHOW_LOSE_DELAY);
        return;
    }
    engine::Tweener& tweens = world().Service<engine::Tweener>();
    tweens.Move(*cam, point->transform().position(), CAMERA_DIE_TIME);
    const engine::Ref<LevelManager> self(this);
    tweens
        .Rotate(*cam, point->transform().eulerAngles(), CAMERA_DIE_TIME,
                engine::RotateMode::Shortest)
        .OnComplete([self] {
            // The delayed call goes with the manager if it is destroyed first.
            if (LevelManager* m = self.Get()) m->Invoke("ShowLose", SHOW_LOSE_DELAY);
        });
}

void LevelManager::ShowLose() {
    if (OnShowLosePanel.HasListeners()) OnShowLosePanel.Raise();
    engine::AudioSource* source = audioSource.Get();
    if (source && clipLose) source->PlayOneShot(*clipLose);
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowMREC();
        ads->HideBanner();
    }
    if (FireBaseManager* fb = FireBaseManager::Instance())
        if (GameManager* g = GameManager::Instance())
            fb->TrackingLevelLose(std::to_string(g->currentLevel));
}

}  // namespace game
