// The level's props and effects: scrolling water, the spring-back push, the bobbing
// decoration, the animation starters and relay, the intro move, and the reward diamonds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/base/Random.h"
#include "engine/math/Angles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/RectTransform.h"
#include "game/props/AnimationStart.h"
#include "game/props/AutoUpDown.h"
#include "game/props/CutScene.h"
#include "game/props/EventAnimation.h"
#include "game/props/PullBack.h"
#include "game/props/RewardDiamonds.h"
#include "game/props/Water.h"
#include "tests/game/LevelObjectRig.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using gametest::Near;

namespace {

// Compares by straight-line distance, so the default tolerance of 0.001 covers both axes together
// and a gap of exactly `within` still counts as near.
bool NearV2(Vec2 a, Vec2 b, float within = 1e-3f) {
    return glm::length(a - b) <= within;
}

}  // namespace

// Two renderers start on one shared material, so the untouched pond shows whether the scrolling
// leaks out of the sea's own copy. The offset starts at y 0 and heads for 2. Its x is 0.25 at both
// ends, which is why x has to hold still throughout.
TEST(Water, ScrollsItsOwnCopyOfTheMaterialBackAndForthLeavingTheSharedOneStill) {
    gametest::LevelObjectRig rig;
    auto shared = engine::Material::Make("Sea");
    shared->SetMainTextureOffset({0.25f, 0.0f});
    GameObject& sea = rig.Make("Sea");
    auto& surface = sea.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Plane, shared);
    GameObject& pond = rig.Make("Pond");
    auto& other = pond.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Plane, shared);
    auto& water = sea.AddComponent<game::Water>();
    water.render = &surface;
    water.offsetTarget = {0.25f, 2.0f};
    water.duration = 1.0f;

    // Up to the target and back, twice: the extremes are reached and never passed.
    float highest = 0.0f, lowestAfterTop = 2.0f;
    // 205 frames of 0.02 s make 4.1 s. With 1 s each way the offset peaks near frames 50 and 150
    // and is back near frames 100 and 200. Splitting at 75 and 150 therefore puts the first peak
    // in one window and the first return in the other.
    for (int frame = 0; frame < 205; ++frame) {
        rig.world.Tick(0.02);
        const Vec2 now = surface.drawTextureOffset();
        // What the component reports must be what the renderer draws in that same frame, so the
        // bounds below hold for both.
        ASSERT_TRUE(NearV2(water.offset(), now));
        ASSERT_NEAR(now.x, 0.25f, 1e-4f);
        ASSERT_GE(now.y, -1e-4f);
        ASSERT_LE(now.y, 2.0f + 1e-4f);
        if (frame < 75) highest = std::max(highest, now.y);
        if (frame >= 75 && frame < 150) lowestAfterTop = std::min(lowestAfterTop, now.y);
    }
    EXPECT_NEAR(highest, 2.0f, 0.01f);
    EXPECT_NEAR(lowestAfterTop, 0.0f, 0.01f);
    EXPECT_NE(surface.sharedMaterial(), shared) << "a private copy";
    EXPECT_EQ(other.sharedMaterial(), shared);
    EXPECT_TRUE(NearV2(other.drawTextureOffset(), {0.25f, 0.0f}));
}

// The push acts as an impulse: force 10 on mass 2 gives a speed of 5, directed against the
// parent's forward. Gravity is off so that nothing else adds to the velocity. The run spans
// several frames, so a push repeated on each of them would show as a speed well above 5.
TEST(PullBack, PushesItsBodyAgainstTheParentsForwardAxisOnce) {
    for (const float parentYaw : {0.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE(parentYaw);
        gametest::LevelObjectRig rig;
        GameObject& box = rig.Make("Box");
        box.transform().SetEulerAngles({0, parentYaw, 0});
        GameObject& toy = rig.Make("Toy", &box);
        // Turned 45 degrees from its parent, the toy would fly off at a visibly different angle if
        // its own forward were used.
        toy.transform().SetLocalEulerAngles({0, 45, 0});  // its own facing plays no part
        auto& body = toy.AddComponent<engine::Rigidbody>();
        body.SetMass(2);
        body.SetUseGravity(false);
        toy.AddComponent<engine::SphereCollider>();
        toy.AddComponent<game::PullBack>().force = 10;
        rig.Run(0.1);
        EXPECT_TRUE(Near(body.velocity(), -5.0f * box.transform().forward(), 0.01f));
    }
}

// Each object lacks a different thing. Loose has neither body nor parent and must be reported for
// the body, while Spring has the body and so gets as far as the parent check.
TEST(PullBack, WithoutABodyOrParentItSaysWhichIsMissing) {
    gametest::LevelObjectRig rig;
    rig.Make("Loose").AddComponent<game::PullBack>();
    rig.Make("Spring")
        .AddComponent<engine::Rigidbody>()
        .gameObject()
        .AddComponent<game::PullBack>();
    rig.Run(0.04);
    EXPECT_TRUE(rig.log.Contains("'Loose' has no Rigidbody")) << rig.log.text();
    EXPECT_TRUE(rig.log.Contains("'Spring' has no parent")) << rig.log.text();
}

TEST(AutoUpDown, BobsBetweenItsHeightAndAmountAboveUntilDestroyed) {
    gametest::LevelObjectRig rig;
    GameObject& raft = rig.Make("Raft", nullptr, {3, 1, 0});
    auto& bob = raft.AddComponent<game::AutoUpDown>();
    bob.amountMove = 0.5f;
    bob.duration = 1.0f;
    auto& tweens = rig.world.Service<engine::Tweener>();
    // Both trackers start at the value that would fail: the raft must climb to bring `highest` up
    // to 1.5, and come down again to bring `lowestAfterTop` back to 1.
    float highest = 1.0f, lowestAfterTop = 1.5f;
    // 105 frames are 2.1 s, one full bob of 1 s up and 1 s down. The top falls near frame 50 and
    // the return near frame 100, either side of the split at 75.
    for (int frame = 0; frame < 105; ++frame) {
        rig.world.Tick(0.02);
        const Vec3 at = raft.transform().position();
        ASSERT_TRUE(Near({at.x, 0, at.z}, {3, 0, 0})) << "up and down only";
        ASSERT_GE(at.y, 1.0f - 1e-4f);
        ASSERT_LE(at.y, 1.5f + 1e-4f);
        if (frame < 75) highest = std::max(highest, at.y);
        if (frame >= 75) lowestAfterTop = std::min(lowestAfterTop, at.y);
    }
    EXPECT_NEAR(highest, 1.5f, 0.01f);
    EXPECT_NEAR(lowestAfterTop, 1.0f, 0.01f);
    ASSERT_TRUE(tweens.IsTweening(raft));
    // The count is compared before and after the destruction, so the raft must take exactly one
    // tween with it. A tween left running would go on working on an object that is gone.
    const std::size_t before = tweens.activeCount();
    rig.world.Destroy(raft);
    rig.Run(0.04);
    EXPECT_EQ(tweens.activeCount(), before - 1);
}

namespace {

// Parsed on the first call and then shared by every animator in these tests. A mistake in the JSON
// throws with the parser's message, so it fails at its cause and not later as a null controller.
// The default state is Idle, so an animator found in Run was put there by the component under
// test.
std::shared_ptr<const engine::AnimatorController> WalkController() {
    static const auto controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(R"({
            "parameters": [{"name": "TypeWin", "type": "int"}],
            "clips": [{"name": "idle", "length": 1, "loop": true}, {"name": "walk", "length": 2, "loop": true}],
            "layers": [{"name": "Base", "defaultState": "Idle", "states": [
                {"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"}, {"name": "Run", "clip": "walk"}]}]
        })",
                                                   "walk.controller.json", error);
        if (!c) throw std::runtime_error(error);
        return c;
    }();
    return controller;
}

}  // namespace

TEST(DelayAnim, PlaysItsStateFromARandomPointSoACrowdIsOutOfStep) {
    gametest::LevelObjectRig rig;
    // A fixed seed makes the random starting points the same on every run, so the check that no
    // two are equal cannot fail by chance.
    engine::Random::Global().Seed(7);
    struct Figure {
        engine::Animator* animator;
        std::string state;
    };
    std::vector<Figure> crowd;
    for (int i = 0; i < 6; ++i) {
        // Half carry the animator themselves, half on the model they wrap.
        GameObject& person = rig.Make("Person" + std::to_string(i));
        // Odd numbers get a child model that carries the animator, so the component on the person
        // has to find it there as well as on its own object. Person 5 covers the child case
        // together with a state name other than the default.
        GameObject& holder = i % 2 ? rig.Make("Model", &person) : person;
        auto& animator = holder.AddComponent<engine::Animator>();
        animator.SetController(WalkController());
        auto& delay = person.AddComponent<game::DelayAnim>();
        if (i == 5) delay.nameAnim = "Run";
        crowd.push_back({&animator, delay.nameAnim});
    }
    // A tick of zero length lets the components start without advancing the clips, so the times
    // read below are the starting points themselves.
    rig.world.Tick(0.0);
    std::set<float> times;
    for (const Figure& f : crowd) {
        EXPECT_TRUE(f.animator->IsInState(f.state)) << f.state;
        const float t = f.animator->normalizedTime();
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, 1.0f);
        times.insert(t);
    }
    EXPECT_EQ(times.size(), crowd.size()) << "no two in step";
}

TEST(RandomAnimWin, PicksEachOfTheThreeVictoryPosesAndNoOther) {
    gametest::LevelObjectRig rig;
    engine::Random::Global().Seed(3);
    std::set<int> poses;
    // Each round builds a fresh person, since the pose is picked as the component starts. Forty
    // picks leave a negligible chance of missing one of three poses, and the seed makes the
    // outcome repeatable.
    for (int i = 0; i < 40; ++i) {
        GameObject& person = rig.Make("Winner");
        auto& animator = rig.Make("Model", &person).AddComponent<engine::Animator>();
        animator.SetController(WalkController());
        person.AddComponent<game::RandomAnimWin>();
        rig.world.Tick(0.0);
        poses.insert(animator.GetInteger("TypeWin"));
    }
    EXPECT_EQ(poses, (std::set<int>{0, 1, 2}));
}

// The call travels through a chain: the hunter's relay raises its bindings, the second of these
// calls Attack on the gun's relay, and that one raises the listener. A count of 1 shows that the
// unresolvable first binding neither stopped the chain nor made it run twice.
TEST(EventAnimation, AttackRaisesTheBoundCallsAndTheListeners) {
    gametest::LevelObjectRig rig;
    GameObject& hunter = rig.Make("Hunter");
    auto& relay = hunter.AddComponent<game::EventAnimation>();
    relay.Attack();  // nobody set: nothing happens
    GameObject& victim = rig.MakeHidden("Victim");
    relay.OnAttack.AddBinding({&victim, "CutScene", "Missing"});  // logged, others still run
    GameObject& gunHolder = rig.Make("Gun");
    auto& relayed = gunHolder.AddComponent<game::EventAnimation>();
    relay.OnAttack.AddBinding({&gunHolder, "EventAnimation", "Attack"});
    int heard = 0;
    relayed.OnAttack.AddListener([&heard] { ++heard; });
    // An animation event calls the operation by name, as a clip's event does.
    gametest::Must(relay.type().FindOperation("Attack"), "Attack")(relay);
    EXPECT_EQ(heard, 1);
}

// The checks fall at 0.98 s, 1.48 s and 2.04 s: before the move, during it and after its end. The
// middle one needs both a hero who has left his place and a UI that is still hidden, which ties
// the UI to the end of the move and not to its start.
TEST(CutScene, MovesAndTurnsToThePlayPositionAfterASecondThenShowsTheUi) {
    gametest::LevelObjectRig rig;
    GameObject& ui = rig.MakeHidden("Ui");
    GameObject& point = rig.Make("PointPlay", nullptr, {2, 1, -3});
    point.transform().SetEulerAngles({10, 120, 0});
    GameObject& hero = rig.Make("Hero", nullptr, {0, 5, -10});
    auto& intro = hero.AddComponent<game::CutScene>();
    intro.ui = &ui;
    intro.pointPlay = &point;

    rig.Run(0.98);
    EXPECT_TRUE(Near(hero.transform().position(), {0, 5, -10})) << "still for the first second";
    rig.Run(0.5);
    EXPECT_FALSE(ui.activeSelf()) << "not before the move ends";
    EXPECT_FALSE(Near(hero.transform().position(), {0, 5, -10}));
    rig.Run(0.56);
    EXPECT_TRUE(Near(hero.transform().position(), {2, 1, -3}));
    EXPECT_TRUE(gametest::SameTurn(hero.transform().rotation(), point.transform().rotation()));
    EXPECT_TRUE(ui.activeSelf());
}

// --- reward diamonds ---------------------------------------------------------------------

namespace {

// Members are initialised in the order they are declared, and each one below uses those above it,
// so `rig` must stay first and `effectObject` must come before `effect` and `text`.
struct DiamondRig {
    gametest::LevelObjectRig rig;
    GameObject& effectObject = rig.Make("Effect");
    game::EffectDiamond& effect = effectObject.AddComponent<game::EffectDiamond>();
    GameObject& text = rig.Make("Text", &effectObject);
    std::vector<game::DiamondFly*> diamonds;

    explicit DiamondRig(int count) {
        effect.textDiamond = &text;
        effect.numPerDiamond = 5;
        for (int i = 0; i < count; ++i) {
            // The diamonds are made hidden because being shown is what starts a flight. That
            // leaves the fields below to be set before anything reads them.
            GameObject& d = rig.MakeHidden("Diamond" + std::to_string(i), &effectObject);
            auto& rect = d.AddComponent<engine::RectTransform>();
            auto& fly = d.AddComponent<game::DiamondFly>();
            fly.rTransform = &rect;
            fly.des = {300, 800, 0};
            fly.amountPos = 120;
            fly.pointOriginY = -200;
            diamonds.push_back(&fly);
            effect.arrayDiamond.push_back(&fly);
        }
    }
    Vec2 At(const game::DiamondFly& d) {
        return gametest::Must(d.rTransform.Get(), "its rect").anchoredPosition();
    }
};

}  // namespace

// One diamond is shown twelve times in a row. Its wait carries over from one showing to the next,
// so each is checked against the one before, starting from FIRST_START as the upper limit.
TEST(DiamondFly, EachShowingStartsNoLaterThanTheLastAndNeverUnderAFifthOfASecond) {
    DiamondRig rig(1);
    game::DiamondFly& d = *rig.diamonds[0];
    engine::Random::Global().Seed(11);
    float previous = game::DiamondFly::FIRST_START;
    bool fell = false;
    for (int showing = 0; showing < 12; ++showing) {
        SCOPED_TRACE(showing);
        d.gameObject().SetActive(true);
        const float wait = d.timeStart();
        EXPECT_LE(wait, previous);
        EXPECT_GE(wait, game::DiamondFly::EARLIEST_START);
        fell = fell || wait < previous;
        previous = wait;

        // The start is random around the origin point: x within 120 either side of 0, and y within
        // 50 of -200, with -250 allowed and -150 not.
        const Vec2 start = rig.At(d);
        EXPECT_LE(std::abs(start.x), 120.0f);
        EXPECT_GE(start.y, -250.0f);
        EXPECT_LT(start.y, -150.0f);
        // Still for the wait (the frame ending just before it), then under way.
        const long still = std::lround(wait / 0.02) - 1;
        for (long f = 0; f < still; ++f) rig.rig.world.Tick(0.02);
        EXPECT_TRUE(NearV2(rig.At(d), start)) << "waits " << wait << " s";
        rig.rig.Run(0.08);
        EXPECT_FALSE(NearV2(rig.At(d), start));
        // About 0.05 s or more of flight has already passed, so a full FLIGHT_TIME on top is
        // enough to arrive. The diamond must also be hidden by then, or the next SetActive(true)
        // would not count as a new showing.
        rig.rig.Run(game::DiamondFly::FLIGHT_TIME);
        EXPECT_TRUE(NearV2(rig.At(d), {300, 800}));
        EXPECT_FALSE(d.gameObject().activeSelf()) << "hidden on arrival";
    }
    EXPECT_TRUE(fell) << "the waits do shorten";
    EXPECT_LT(previous, 0.3f) << "and close in on the earliest start";
}

TEST(EffectDiamond, LaunchesEveryDiamondWithItsValueAndReportsEachArrival) {
    DiamondRig rig(3);
    std::vector<int> arrived;
    // Two callbacks are set so the results can be told apart: a diamond is worth 5, so the first
    // would record 5 and the second 500. Only 500s may appear, which shows that setting a callback
    // replaces the earlier one.
    rig.effect.SetOnCompleteJump([&arrived](int value) { arrived.push_back(value); });
    rig.effect.SetOnCompleteJump([&arrived](int value) { arrived.push_back(value * 100); });
    rig.effect.StartEffect();
    EXPECT_FALSE(rig.text.activeSelf());
    for (game::DiamondFly* d : rig.diamonds) {
        EXPECT_TRUE(d->gameObject().activeSelf());
        EXPECT_EQ(d->diamond, 5);
    }
    // Long enough for each diamond's first wait and its flight, so all three have reported and
    // hidden themselves.
    rig.rig.Run(1.4);
    EXPECT_EQ(arrived, (std::vector<int>{500, 500, 500})) << "the callback set last, once each";
    for (game::DiamondFly* d : rig.diamonds) EXPECT_FALSE(d->gameObject().activeSelf());
}
