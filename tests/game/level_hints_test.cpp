// What the menu and the first level show before and around play, from the shipped scene
// files: the hero's idle in the start menu, and Level1's "drag to aim" hand and blinking
// coconut.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/SceneFiles.h"
#include "engine/input/Pointer.h"
#include "engine/math/Quaternion.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Constant.h"
#include "game/level/MenuIdle.h"
#include "game/props/TutItem.h"
#include "game/ui/DragHint.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/ShippedScenes.h"

using gametest::Must;

namespace {

// clang 14 calls a constant that only inline members use unused.
[[maybe_unused]] constexpr double DT = 0.02;

// A shipped level opened as `--start` runs it (no game manager).
struct ShippedLevel : gametest::ShippedScenes {
    explicit ShippedLevel(const std::string& scene) { Open(scene); }
    void Play() {
        Must(Must(world.Find("PlayButton"), "PlayButton").GetComponent<engine::Button>(),
             "PlayButton's Button")
            .Click();
        world.Tick(DT);
    }
    // A press and release on the scene, clear of the screen's buttons.
    void Tap() {
        // Press and release each get their own tick, so they are seen in separate frames. A tap
        // therefore uses 0.04 s of world time, which counts in the timing checks below.
        engine::Pointer& pointer = world.Service<engine::Pointer>();
        pointer.Down({270.0f, 650.0f});
        world.Tick(DT);
        pointer.Up({270.0f, 650.0f});
        world.Tick(DT);
    }
};

struct Pose {
    engine::Vec3 scale;
    engine::Quat rotation;
    // Exact float comparison on purpose: the tests ask whether the pose changed at all between two
    // samples. Position is not part of it.
    bool operator==(const Pose& o) const { return scale == o.scale && rotation == o.rotation; }
};
Pose PoseOf(const engine::GameObject& o) {
    return {o.transform().localScale(), o.transform().localRotation()};
}

TEST(MenuIdle, TheHeroBreathesInTheMenuOfEveryLevelAndStopsAtItsPoseWhenPlayStarts) {
    for (const char* scene : {"Level1", "Level2", "Level3", "Level4"}) {
        SCOPED_TRACE(scene);
        ShippedLevel s(scene);
        game::MenuIdle& idle = Must(s.world.FindObjectOfType<game::MenuIdle>(), "MenuIdle");
        engine::GameObject& model = Must(idle.target.Get(), "the idle's target");
        ASSERT_NE(&model, &idle.gameObject()) << "it moves the model, not the hero's root";
        // Sampled over a breath: it keeps moving, and only a little.
        Pose last = PoseOf(model);
        float minY = 10.0f, maxY = 0.0f;
        // Twenty samples 0.14 s apart cover 2.8 s. The starting bounds of 10 and 0 lie outside the
        // expected scale, so the first sample replaces both.
        for (int i = 0; i < 20; ++i) {
            s.Run(0.14);
            const Pose now = PoseOf(model);
            EXPECT_FALSE(now == last) << "still at sample " << i;
            minY = std::min(minY, now.scale.y);
            maxY = std::max(maxY, now.scale.y);
            last = now;
        }
        EXPECT_GT(maxY - minY, 0.01f);
        EXPECT_LT(maxY - minY, 0.1f);

        s.Play();
        EXPECT_FALSE(idle.playing());
        const Pose atPlay = PoseOf(model);
        // The click can land at any point of a breath, so simply stopping would leave an odd
        // scale; an exact 1 needs the placed pose to be put back.
        EXPECT_EQ(atPlay.scale, engine::Vec3(1.0f)) << "back to the pose it was placed in";
        s.Run(1.0);
        EXPECT_TRUE(PoseOf(model) == atPlay) << "and it stays still in play";
    }
}

TEST(DragHint, Level1ShowsTheSlidingHandFromPlayUntilTheFirstPressThenNeverAgain) {
    ShippedLevel s("Level1");
    game::DragHint& hint = Must(s.world.FindObjectOfType<game::DragHint>(), "Level1's DragHint");
    engine::GameObject& panel = Must(hint.panel.Get(), "the hint's panel");
    engine::RectTransform& hand =
        Must(Must(hint.hand.Get(), "the hint's hand").GetComponent<engine::RectTransform>(),
             "hand rect");
    std::vector<engine::Text*> texts;
    // The true includes inactive objects. The panel is still hidden at this point, so without it
    // the widget loop below could find nothing and pass without checking anything.
    panel.GetComponentsInChildren(texts, true);
    bool saysIt = false;
    for (const engine::Text* text : texts)
        saysIt = saysIt || text->text() == "Drag to aim, lift to throw";
    EXPECT_TRUE(saysIt);
    std::vector<engine::Widget*> widgets;
    panel.GetComponentsInChildren(widgets, true);
    for (const engine::Widget* w : widgets)
        EXPECT_FALSE(w->raycastTarget()) << w->gameObject().name() << " would swallow an aim";

    // Never before play, a press in the menu included.
    s.Run(1.0);
    // This tap must neither show the hint nor use up the first press, since the panel still has to
    // appear after Play.
    s.Tap();
    s.Run(0.5);
    EXPECT_FALSE(panel.activeInHierarchy()) << "shown before play";

    s.Play();  // the click's own press does not count
    EXPECT_TRUE(panel.activeInHierarchy()) << "not shown when play starts";
    // The hand slides between the hero and the coconut, and back.
    float nearFrom = 1e9f, nearTo = 1e9f;
    // Steps of a twentieth of the period, forty times, make two full periods, so the hand should
    // pass close to both ends whatever the period is.
    for (int i = 0; i < 40; ++i) {
        s.Run(hint.period / 20.0);
        ASSERT_TRUE(panel.activeInHierarchy()) << "hidden with no press, at sample " << i;
        nearFrom = std::min(nearFrom, glm::distance(hand.anchoredPosition(), hint.from));
        nearTo = std::min(nearTo, glm::distance(hand.anchoredPosition(), hint.to));
    }
    EXPECT_LT(nearFrom, 5.0f);
    EXPECT_LT(nearTo, 5.0f);
    // Keeps the two distance checks meaningful: with the ends over 100 apart, a hand that stands
    // still can't come within 5 of both.
    ASSERT_GT(glm::distance(hint.from, hint.to), 100.0f);

    s.Tap();
    EXPECT_FALSE(panel.activeInHierarchy()) << "still shown after the first press";
    // The waits and the second tap look for a hint that returns either after a while or on another
    // press.
    s.Run(2.0);
    s.Tap();
    s.Run(1.0);
    EXPECT_FALSE(panel.activeInHierarchy()) << "came back in the same level";
}

TEST(DragHint, OnlyLevel1CarriesIt) {
    for (const char* scene : {"Level2", "Level3", "Level4"}) {
        ShippedLevel s(scene);
        s.Play();
        s.Run(0.5);
        // Inactive objects are searched too, so a hint that is merely hidden in these levels would
        // also fail.
        EXPECT_EQ(s.world.FindObjectOfType<game::DragHint>(true), nullptr) << scene;
    }
}

TEST(TutItem, Level1sCoconutBlinksWhenTheScreenIsLeftAloneAfterATouch) {
    ShippedLevel s("Level1");
    game::TutItem& hint = Must(s.world.FindObjectOfType<game::TutItem>(), "Level1's TutItem");
    const engine::MeshRenderer& shell = Must(hint.meshRender.Get(), "the hint's renderer");
    const engine::Color own = shell.drawColor();
    s.Play();
    s.Tap();
    // Counting the tap's own ticks, this check falls about 4.84 s after the press and the next
    // about 5.14 s, one on each side of the five-second limit. Changing the tap's length or either
    // wait can move a check across it.
    s.Run(4.8);
    EXPECT_EQ(shell.drawColor(), own) << "quiet for five seconds after the touch";
    s.Run(0.3);
    EXPECT_EQ(shell.drawColor(), hint.colorBlink);
    // If the blink colour equalled the shell's own, the check above would pass without any blink.
    EXPECT_NE(hint.colorBlink, own) << "the blink must show";
}

}  // namespace
