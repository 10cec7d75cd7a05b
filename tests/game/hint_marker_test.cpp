// The hint marker over a level's item: it bobs while the item waits, and stops and hides once
// the item is taken, put away or gone.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenAnimation.h"
#include "game/level/HintMarker.h"
#include "game/level/Item.h"

namespace {

constexpr double DT = 1.0 / 60.0;

struct HintRig {
    engine::World world;
    game::Item* item = nullptr;  // until a case destroys it
    engine::GameObject* hint = nullptr;
    engine::TweenAnimation* bob = nullptr;

    HintRig() {
        engine::Log::SetQuiet(true);
        engine::GameObject& coconut = world.CreateObject("Coconut");
        item = &coconut.AddComponent<game::Item>();
        engine::GameObject& ball = world.CreateObject("Hint");
        ball.transform().SetPosition({0.0f, 1.0f, 0.0f});
        engine::TweenAnimation& tween = ball.AddComponent<engine::TweenAnimation>();
        tween.Kill();  // autoplayed on being added, towards the default end
        tween.endValue = {0.0f, 1.2f, 0.0f};
        tween.duration = 0.5f;
        tween.loops = -1;
        tween.yoyo = true;
        tween.Play();
        ball.AddComponent<game::HintMarker>().item = item;
        hint = &ball;
        bob = &tween;
    }
    float height() { return hint->transform().position().y; }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Tick(DT);
    }
};

}  // namespace

TEST(HintMarker, BobsUntilItsItemIsTakenPutAwayOrGoneThenStopsAndHides) {
    struct Case {
        const char* what;
        std::function<void(HintRig&)> end;
    } cases[] = {
        {"taken by the rope", [](HintRig& r) { r.item->Taked(nullptr, false); }},
        {"put away", [](HintRig& r) { r.item->gameObject().SetActive(false); }},
        {"destroyed", [](HintRig& r) { r.world.Destroy(r.item->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HintRig rig;
        rig.Run(10);
        const float moved = rig.height();
        EXPECT_GT(moved, 1.01f) << "it bobs while the item waits";
        ASSERT_TRUE(rig.hint->activeSelf());

        c.end(rig);
        rig.Run(2);  // a destroyed item is gone at the end of the next frame
        EXPECT_FALSE(rig.hint->activeSelf());
        EXPECT_FALSE(rig.bob->isPlaying()) << "its bob is stopped, not only paused";
        const float stopped = rig.height();
        rig.Run(20);
        EXPECT_EQ(rig.height(), stopped);
    }
}
