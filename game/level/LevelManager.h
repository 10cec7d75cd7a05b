#pragma once
// The level's referee: holds the win condition (a titled list of targets, each naming a kind
// of mission item and how many of that kind must be dealt with), counts each item the
// controllers report against its target, keeps the target cells of the in-level UI up to
// date, and decides the level. It also starts play, plays the hero's death view, and tells
// the ad and analytics services about the result. One per level scene.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"
#include "engine/serial/JsonRecord.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/LoseReason.h"
#include "game/core/SingleInstance.h"
#include "game/level/MissionItem.h"

namespace game {

// One target of a condition.
struct MissionItemData {
    int id = 0;            // authoring number; not read
    std::string nameItem;  // counts the mission items of exactly this name
    int numNeed = 0;       // how many more must be dealt with
    std::vector<engine::Ref<MissionItem>> listItem;  // the objects that can still meet it
};
JSON_RECORD(MissionItemData, id, nameItem, numNeed, listItem)

// A level's titled target list; a target leaves the list when it is met.
struct Condition {
    std::string nameCondition;
    std::vector<MissionItemData> listTargetItem;
};
JSON_RECORD(Condition, nameCondition, listTargetItem)

// The declared kind of level; nothing reads it.
enum class TypeGame : int { Thief = 0, Poke = 1, Run = 2 };

// One UI cell of a target: its icon, the count still needed, and a check mark once met.
class ItemUIState : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::GameObject> checkedObject;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> lblNum;
    // Feedback when the count drops: the cell pops (scale up to popScale and back to 1 over
    // popSeconds, through the tweener) and tickSound plays once. Both are scene data.
    engine::Ref<engine::AudioSource> tickSound;
    float popScale = 1.3f;
    float popSeconds = 0.25f;

    void Init(std::string name, int _num);
    void SetDone(int _numLess);

private:
    void Pop();
};

class LevelManager : public engine::Component, public SingleInstance<LevelManager> {
public:
    static void DeclareType(engine::ComponentType& t);

    // --- fields (declaration order of the game's data) ---------------------------------------
    std::shared_ptr<const engine::AudioClip> clipWin;  // not read: the Win scene has its sound
    // Played once through `audioSource` when a level lost in place (the hero's death view)
    // shows its lose panel; a loss that goes to the Lose scene gets that scene's sound.
    std::shared_ptr<const engine::AudioClip> clipLose;
    engine::Ref<engine::AudioSource> audioSource;
    bool isCatched = false;  // the hero is caught: every win/lose check ends in a loss
    int maxLoop = 0;         // not read
    std::vector<engine::Ref<MissionItem>> listAllItem;
    std::vector<Condition> listCondition;                         // only the first is used
    std::vector<engine::Ref<engine::GameObject>> listEnviroment;  // not read
    std::vector<engine::Ref<ItemUIState>> listItemUIState;        // empty, or one cell per target
    int numItem = 0;                                              // not read
    bool randomTarget = false;                                    // not read
    TypeGame typeGame = TypeGame::Thief;                          // not read
    float pointToGoal = 0.0f;                                     // not read
    engine::Ref<engine::GameObject> door;                         // not read
    std::optional<Condition> currentCondition;  // the condition in force, from the first frame
    engine::Ref<engine::GameObject> levelCamera;
    engine::Ref<engine::GameObject> hand;
    engine::Ref<engine::GameObject> objectDie;
    engine::Ref<engine::GameObject> pointCamDie;
    // Raised once when play starts. Listeners join before the first frame (through
    // Instance()) and leave when they are destroyed. It belongs to this level's manager, so
    // a listener the level forgot to let go dies with the level and the next level's start
    // never reaches it.
    engine::NotCopied<engine::Event<>> OnStartLevel;
    // What the level's screen shows: the condition's title at the first frame, the lose panel
    // when the death view ends. The screen controller listens, so the level knows no screen.
    static inline engine::Event<const std::string&> OnShowTitle;
    static inline engine::Event<> OnShowLosePanel;
    // Raised once when the level is won, before the wait for the Win scene (effects listen).
    static inline engine::Event<> OnWinLevel;

    static constexpr float DEFAULT_WIN_DELAY = 3.0f;
    static constexpr float LOSE_SCENE_DELAY = 2.0f;
    static constexpr float CAMERA_DIE_TIME = 0.5f;
    static constexpr float SHOW_LOSE_DELAY = 2.0f;

    // --- operations ---------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    virtual void StartLevel();
    // A level object reports that it has been dealt with.
    void MissionDone(MissionItem* _mission);
    void CheckWinLose(MissionItem* _mission);
    void CheckWinLose();
    virtual void Win(float _delay);
    virtual void Lose();
    // A loss that knows its cause: records why with the game manager (for the lose screens),
    // then Lose(). Ignored, reason and all, once the level is decided. A plain Lose() keeps
    // the reason the level started with (Other).
    void LoseBecause(LoseReason reason);

private:
    void PlayAnimDie();
    void ShowLose();
};

}  // namespace game
