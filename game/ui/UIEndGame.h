#pragma once
// The result screen of the "Win" scene: pays the level's money at once, offers the ad reward
// for a watched rewarded ad, fills the bonus meter with a tween and, once the meter is full,
// opens the bonus panel with a drawn locked skin. Next leaves for the (already advanced)
// level through an interstitial, unless the bonus panel has just had its ad watched. The
// pay and the meter's rules are the game manager's; this screen shows them.
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class BonusController;
class CoinFlight;

class UIEndGame : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    static constexpr float TWEEN_SECONDS = 1.0f;
    // The rating popup opens on the screen after this level's win (the level has already
    // been advanced when the screen opens).
    static constexpr int RATE_LEVEL = 4;

    // --- fields (declaration order of the game's data) ---------------------------------------
    engine::Ref<engine::GameObject> arrow;  // decoration only
    float speed = 0.0f;                     // not read
    int dir = 1;                            // not read
    float currentAngle = 0.0f;              // not read
    int moneyReward = 0;                    // offered for a rewarded ad
    engine::Ref<engine::Text> lblMoneyReward;
    engine::Ref<engine::Text> lblMoneyWin;
    engine::Ref<engine::Text> lblCurrentMoney;
    int currentMoney = 0;    // the base reward of this win, not the balance
    bool isClicked = false;  // not read
    engine::Ref<engine::GameObject> rateObject;
    engine::Ref<engine::Slider> sliderBonus;
    engine::Ref<BonusController> bonusController;
    bool noAd = false;  // Next skips the interstitial
    // The balance label opens on the balance before this win's pay and, after countDelay,
    // counts up to the new balance over countSeconds. Only the label moves: the pay is made
    // at once as before.
    float countDelay = 0.3f;
    float countSeconds = 0.8f;
    engine::Ref<CoinFlight> coinFlight;  // the earned coins flying into the counter; optional

    // --- operations ---------------------------------------------------------------------------
    void Start() override;

    void ShowResult();
    void OnClickVideoReward();
    void OnClickNext();

private:
    // One record per meter tween, shared by its callbacks.
    struct BonusTween {
        float old = 0.0f;  // slider value when the tween starts
        float tmp = 0.0f;  // the tween's current value
        int amount = 0;    // meter points added when it completes
    };
    engine::TweenHandle countTween_;

    void TweenBonus();
    void CountBalance(int from, int to);
    void OnReward();      // the five-fold reward's continuation
    void OnCloseInter();  // the continuation of Next
    void LoadCurrentLevel();
};

}  // namespace game
