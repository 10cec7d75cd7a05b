// The moments around a level's end, from the shipped scene files with the run-long managers:
// the hero's victory pose at a win, the blast throwing him back, the reason a loss gives on the
// lose panel and the Lose scene, and the result screen's coins flying into the counter.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/level/BonusMoney.h"
#include "game/level/Knockback.h"
#include "game/level/LevelManager.h"
#include "game/level/MissionItem.h"
#include "game/level/WinEffect.h"
#include "game/ui/CoinFlight.h"
#include "game/ui/LoseReasonLabel.h"
#include "game/ui/UIEndGame.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/ShippedScenes.h"

using gametest::Must;
using namespace game;

namespace {

// A shipped scene played as after start-up: the game manager at `level`.
struct Played : gametest::ShippedScenes {
    GameManager& game;
    explicit Played(int level) : game(gametest::MakeRunLongManagers(world, level, 0)) {}

    void OpenLevel() {
        Open(GameManager::LevelSceneName(game.currentLevel));
        Must(LevelManager::Instance(), "LevelManager").StartLevel();
    }
    // The level's mission item of that name.
    MissionItem& Item(const std::string& nameItem) {
        MissionItem* found = nullptr;
        world.ForEachObject([&](engine::GameObject& o) {
            if (auto* item = o.GetComponent<MissionItem>(); item && item->nameItem == nameItem)
                found = item;
        });
        return Must(found, "the mission item " + nameItem);
    }
    std::string ReasonShown() {
        return Must(Shown("LoseReason").GetComponent<engine::Text>(), "LoseReason's Text").text();
    }
};

TEST(LevelMoments, TheWinPutsTheHeroInHisVictoryPose) {
    Played p(1);
    p.OpenLevel();
    const auto* effect = p.world.FindObjectOfType<WinEffect>();
    engine::Animator& hero = Must(Must(effect, "WinEffect").pose.Get(), "the pose's Animator");
    EXPECT_FALSE(hero.IsInState("Win"));
    LevelManager::Instance()->MissionDone(&p.Item("Coconut"));
    p.Run(0.1);
    EXPECT_TRUE(hero.IsInState("Win")) << hero.currentStateName();
}

TEST(LevelMoments, TheBlastThrowsTheHeroBackAwayFromItAndTipsHimOver) {
    Played p(4);
    p.OpenLevel();
    const Knockback& knockback = Must(p.world.FindObjectOfType<Knockback>(true), "Knockback");
    engine::GameObject& blast = knockback.gameObject();
    engine::Transform& hero = Must(knockback.target.Get(), "the knockback's target").transform();
    const engine::Vec3 before = hero.position();
    const engine::Vec3 up = hero.up();
    const engine::Vec3 away = glm::normalize(
        engine::Vec3(before.x, 0.0f, before.z) -
        engine::Vec3(blast.transform().position().x, 0.0f, blast.transform().position().z));
    blast.SetActive(true);  // what taking the bomb shows
    p.Run(0.5);
    const engine::Vec3 moved = hero.position() - before;
    EXPECT_GT(glm::dot(moved, away), 0.3f) << "pushed away from the blast";
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f) << "along the ground";
    EXPECT_GT(glm::dot(hero.up() - up, away), 0.1f) << "his top goes with the push";
    const engine::Vec3 rest = hero.position();
    p.Run(1.0);
    EXPECT_EQ(hero.position(), rest) << "and stays down";
}

// Each way of losing a shipped level says so: on the level's own lose panel after the death
// view, or on the Lose scene two seconds after a plain loss.
TEST(LevelMoments, ALossShowsItsReasonOnTheLosePanelOrTheLoseScene) {
    struct Case {
        int level;
        const char* item;  // what is dealt with; none: the hunter is left to reach his victim
        bool taken;
        double wait;
        bool inPlace;  // the death view's lose panel, not the Lose scene
        const char* reason;
    };
    for (const Case c : {Case{1, "Bucket", false, 2.2, false, "Wrong item!"},
                         Case{3, "Banana", false, 2.2, false, "Wrong item!"},
                         Case{4, "Bomb", true, 2.7, true, "Boom!"},
                         Case{2, nullptr, false, 12.0, false, "He got there first!"}}) {
        SCOPED_TRACE(c.reason + std::string(" in level ") + std::to_string(c.level));
        Played p(c.level);
        p.OpenLevel();
        if (c.item) {
            MissionItem& item = p.Item(c.item);
            item.isTaked = c.taken;
            LevelManager::Instance()->MissionDone(&item);
        }
        p.Run(c.wait);
        if (c.inPlace) {
            ASSERT_EQ(p.world.scenes().activeSceneName(), GameManager::LevelSceneName(c.level));
            ASSERT_TRUE(p.Shown("LosePanel").activeInHierarchy());
        } else {
            ASSERT_EQ(p.world.scenes().activeSceneName(), "Lose");
        }
        EXPECT_EQ(p.ReasonShown(), c.reason);
        EXPECT_TRUE(p.Shown("LoseCross").activeInHierarchy());
    }
}

TEST(LevelMoments, EveryLevelStartsWithoutAReasonAndAPlainLoseKeepsIt) {
    Played p(1);
    p.OpenLevel();
    LevelManager& level = *LevelManager::Instance();
    level.LoseBecause(LoseReason::Caught);
    level.LoseBecause(LoseReason::WrongItem);
    EXPECT_EQ(p.game.loseReason(), LoseReason::Caught) << "a decided level keeps its first reason";
    p.Run(2.2);
    ASSERT_EQ(p.world.scenes().activeSceneName(), "Lose");
    EXPECT_EQ(p.ReasonShown(), "He got there first!");

    p.OpenLevel();
    EXPECT_EQ(p.game.loseReason(), LoseReason::Other) << "the next level starts afresh";
    LevelManager::Instance()->Lose();
    p.Run(2.2);
    EXPECT_EQ(p.ReasonShown(), Must(p.world.FindObjectOfType<LoseReasonLabel>(), "label").other);
}

TEST(LevelMoments, TheResultScreensCoinsFlyIntoTheCounterWhileTheBalanceCountsUp) {
    Played p(2);
    p.game.GetMoney(500);
    p.Open("Win");
    const CoinFlight& flight = Must(p.world.FindObjectOfType<CoinFlight>(), "CoinFlight");
    ASSERT_FALSE(flight.coins.empty());
    const engine::Vec2 counter = Must(flight.to.Get(), "to").canvasRect().center();
    const engine::Vec2 amount = Must(flight.from.Get(), "from").canvasRect().center();
    engine::Text& label = Must(flight.label.Get(), "label");
    EXPECT_EQ(label.text(), "+200");
    const auto shownCoins = [&] {
        int n = 0;
        for (const auto& coin : flight.coins)
            n += Must(coin.Get(), "coin").gameObject().activeSelf() ? 1 : 0;
        return n;
    };
    // On their way, the first coins are between the amount and the counter.
    p.Run(0.45);
    EXPECT_GT(shownCoins(), 0);
    const engine::Vec2 first = Must(flight.coins.front().Get(), "coin").canvasRect().center();
    EXPECT_GT(first.x, amount.x);
    EXPECT_LT(first.x, counter.x);
    // All landed: none left on screen, the label gone, the balance counted up to the end.
    p.Run(1.5);
    EXPECT_EQ(shownCoins(), 0);
    EXPECT_FALSE(label.gameObject().activeSelf());
    const UIEndGame& screen = Must(p.world.FindObjectOfType<UIEndGame>(), "UIEndGame");
    EXPECT_EQ(Must(screen.lblCurrentMoney.Get(), "balance").text(), "700");
}

// A money pick-up's "+200" rises, fades and goes, rather than staying over the rest of the
// level; it is back where it was placed, at full colour, should it show again.
TEST(LevelMoments, AMoneyPickUpsLabelRisesFadesAndGoes) {
    Played p(11);
    p.OpenLevel();
    BonusMoney& bonus =
        Must(Must(p.world.Find("Money1"), "Money1").GetComponent<BonusMoney>(), "BonusMoney");
    engine::GameObject& screen = Must(bonus.textHUD.Get(), "textHUD");
    engine::GameObject& label = Must(screen.transform().GetChild(0), "the label").gameObject();
    auto& rect = Must(label.GetComponent<engine::RectTransform>(), "RectTransform");
    auto& text = Must(label.GetComponent<engine::Text>(), "Text");
    const engine::Vec2 placed = rect.anchoredPosition();
    const float opaque = text.color().a;

    bonus.GetBonus();
    ASSERT_TRUE(screen.activeInHierarchy());
    p.Run(0.4);
    EXPECT_GT(rect.anchoredPosition().y, placed.y + 50);
    EXPECT_FLOAT_EQ(text.color().a, opaque);
    p.Run(0.6);
    EXPECT_LT(text.color().a, opaque * 0.6f);
    EXPECT_TRUE(screen.activeSelf());
    p.Run(0.5);
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_EQ(rect.anchoredPosition(), placed);
    EXPECT_FLOAT_EQ(text.color().a, opaque);
}

// The bonus meter is drawn (its slider is live), but it is a gauge: a drag across it moves
// nothing.
TEST(LevelMoments, TheBonusMeterShowsItsFillAndIgnoresADrag) {
    Played p(2);
    p.Open("Win");
    p.Run(1.2);  // the meter's fill has ended
    const UIEndGame& screen = Must(p.world.FindObjectOfType<UIEndGame>(), "UIEndGame");
    engine::Slider& meter = Must(screen.sliderBonus.Get(), "the bonus slider");
    EXPECT_TRUE(meter.isActiveAndEnabled());
    const float filled = meter.value();
    EXPECT_NEAR(filled, 0.30f, 1e-4f);  // 30 points of an empty meter
    const engine::Rect r = meter.screenRect();
    engine::Pointer& pointer = p.world.Service<engine::Pointer>();
    pointer.Down({r.min.x + 0.1f * r.width(), r.center().y});
    p.world.Tick(gametest::ShippedScenes::DT);
    pointer.Move({r.min.x + 0.9f * r.width(), r.center().y});
    p.world.Tick(gametest::ShippedScenes::DT);
    pointer.Up({r.min.x + 0.9f * r.width(), r.center().y});
    p.world.Tick(gametest::ShippedScenes::DT);
    EXPECT_EQ(meter.value(), filled);
}

}  // namespace
