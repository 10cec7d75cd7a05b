#pragma once
// Small companions of the level and result screens: the money label, the day label, a notice
// panel that hides itself, the notice that progress is not being saved, two plain scene-changing
// buttons and the lose screen's handlers.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

// Keeps a label on the player's balance, refreshed at most once per `delay` seconds.
class CurrentMoney : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::Text> txtCurrentMoney;
    float timeSinceLastCalled = 0.0f;  // frame time gathered since the last refresh
    float delay = 0.1f;                // refresh period, seconds

    void Start() override;
    void Update() override;

private:
    void Refresh();
};

// "DAY n": the level number counted across rounds of six.
class lblDay : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::Text> text;

    void Start() override;
};

// A message panel that hides itself 3 s after each showing.
class NoticePanel : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr float SHOW_TIME = 3.0f;

    void OnEnable() override;
    void Deactive();
};

// The settings panel of a level's menu (sound, privacy policy, rating, the level picker): the
// settings button opens it, its close button closes it.
class SettingsPanel : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::GameObject> panel;

    void Open();
    void Close();
};

// Tells the player while progress cannot be saved (the save file locked by another program,
// write-protected, or the disk full): the label shows MESSAGE until saves reach the file again.
class SaveNotice : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    static constexpr const char* MESSAGE = "Progress can't be saved right now";

    engine::Ref<engine::Text> label;

    void Start() override;
    void Update() override;

private:
    void Show(bool show);
    bool shown_ = false;
};

// Reloads the current level at once, with no ad.
class RestartButton : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    int nextLevel = 0;  // not read

    void OnClick();

private:
    void OnCloseInter();
};

// Loads the current level's scene at once.
class NextLevelButton : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    void OnClick();
};

// The handlers of a lose screen; a screen that offers a skip uses GUIManager's instead.
class LoseScene : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    void OnClickRetry();
    void OnClickReward();
};

}  // namespace game
