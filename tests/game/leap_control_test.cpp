// The leap controller on a small stage built in code: the camera's ray through the finger,
// flattened onto the controller's depth plane, the reach and its limits, a release over empty
// space, and a take brought back to the level manager.
#include <gtest/gtest.h>

#include <limits>

#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/level/Item.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerControl_2.h"
#include "tests/game/LevelObjectRig.h"

using namespace game;
using gametest::Near;

namespace {

template <class T>
T& Obj(const engine::Ref<T>& r) {
    return gametest::Must(r.Get(), "a rig object");
}

constexpr double DT = 1.0 / 60.0;

// The hero at the origin, its aim pivot 1 m up; the camera 10 m back looking at the stage; a
// backdrop wall (no item) whose face is at z = 4.5, and a bag (the target) 3 m to the right.
struct LeapRig : gametest::LevelObjectRig {
    engine::Ref<PlayerControl_2> control;
    engine::Ref<engine::GameObject> figure, pivot, cross, hand;
    engine::Ref<engine::Camera> camera;
    engine::Ref<Item> bag;

    LeapRig() {
        world.scenes().RegisterCodeScene("Win",
                                         [](engine::World& w) { w.CreateObject("WinScreen"); });
        world.scenes().RegisterCodeScene("Lose",
                                         [](engine::World& w) { w.CreateObject("LoseScreen"); });
        engine::GameObject& cam = Make("Camera", nullptr, {0, 1, -10});
        camera = &cam.AddComponent<engine::Camera>();

        engine::GameObject& hero = Make("Hero");
        engine::GameObject& aim = Make("RootAim", &hero, {0, 1, 0});
        engine::GameObject& body = Make("Figure", &hero);
        body.transform().SetLocalEulerAngles({180, 0, 0});
        engine::GameObject& tip = MakeHidden("CatchPoint", &body);
        Anchor& anchor = tip.AddComponent<Anchor>();
        anchor.isFollow = false;
        anchor.layerMask = engine::LayerMask(1u << 8);
        auto& tipCollider = tip.AddComponent<engine::SphereCollider>(0.05f);
        tipCollider.SetTrigger(true);
        tipCollider.SetEnabled(false);
        engine::GameObject& handRoot = Make("HandRoot", &body);
        engine::GameObject& crossHair = MakeHidden("CrossHair");
        auto& line = Make("AimLine").AddComponent<engine::LineRenderer>();
        line.SetPositionCount(2);

        engine::GameObject& wall = Make("Backdrop", nullptr, {0, 0, 5});
        wall.AddComponent<engine::BoxCollider>(engine::Vec3(20, 12, 1));

        engine::GameObject& bagObject = Make("Bag", nullptr, {3, 1, 0});
        bagObject.SetLayer(8);
        bagObject.AddComponent<engine::Rigidbody>().SetKinematic(true);
        bagObject.AddComponent<engine::BoxCollider>(engine::Vec3(0.6f));
        engine::GameObject& drag = MakeHidden("BagDrag", &bagObject);
        Item& item = bagObject.AddComponent<Item>();
        item.nameItem = "MoneyBag";
        item.itemDrag = &drag;
        bag = &item;

        PlayerControl_2& pc = hero.AddComponent<PlayerControl_2>();
        pc.mCamera = camera.Get();
        pc.player = &body;
        pc.layer = engine::LayerMask((1u << 0) | (1u << 8));
        pc.line = &line;
        pc.crossHair = &crossHair;
        pc.spiderRopeCatchPoint = &anchor;
        pc.rootAim = &aim;
        pc.handRoot = &handRoot;
        pc.OnEnable();  // read the rest pose and join the tip as the scene would have it set
        control = &pc;
        figure = &body;
        pivot = &aim;
        cross = &crossHair;
        hand = &handRoot;

        LevelManager& level = Make("Level").AddComponent<LevelManager>();
        level.listCondition = {
            Condition{"Leap and grab", {MissionItemData{0, "MoneyBag", 1, {bag.Get()}}}}};
        world.Tick(DT);
        game().gameState = GameState::Running;
    }

    PlayerControl_2& pc() { return gametest::Must(control.Get(), "PlayerControl_2"); }
    engine::Transform& body() { return gametest::Must(figure.Get(), "figure").transform(); }
    engine::Pointer& pointer() { return world.Service<engine::Pointer>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(DT);
    }
    // The finger down over a world point, one aiming frame, then lifted.
    void Point(engine::Vec3 at) {
        const engine::Vec3 s = Obj(camera).WorldToScreenPoint(at);
        pointer().Move({s.x, s.y});
        Frames(1);
        pc().OnPointerDown();
        Frames(1);
    }
    void Lift() {
        pc().OnPointerUp();
        Frames(1);
    }
    // How close the figure comes to `spot` over the next `seconds`.
    float ClosestApproach(engine::Vec3 spot, double seconds) {
        float best = std::numeric_limits<float>::max();
        for (double t = 0; t < seconds; t += DT) {
            Frames(1);
            best = std::min(best, glm::length(body().position() - spot));
        }
        return best;
    }
};

TEST(LeapControl, AimingFlattensTheSpotOntoTheControllersPlaneAndShowsTheRealHit) {
    LeapRig rig;
    rig.Point({-2, 2, 4.5f});
    ASSERT_TRUE(rig.pc().hasTarget());
    EXPECT_TRUE(Near(rig.pc().hitPoint(), {-2, 2, 0}, 1e-2f));
    EXPECT_TRUE(Near(Obj(rig.cross).transform().position(), {-2, 2, 4.5f}, 1e-2f))
        << "the crosshair marks where the ray met the wall";
    // The figure leans out from the pivot towards the spot, in its aiming pose.
    EXPECT_EQ(rig.body().parent(), &Obj(rig.pivot).transform());
    EXPECT_TRUE(Near(rig.body().localPosition(), {0, 0, 1.88f}));
    const engine::Vec3 toSpot = glm::normalize(engine::Vec3(-2, 1, 0));
    EXPECT_GT(glm::dot(Obj(rig.pivot).transform().forward(), toSpot), 0.999f);
}

TEST(LeapControl, AReleaseOverEmptySpaceThrowsNothingAndKeepsTheAimingPose) {
    LeapRig rig;
    rig.pointer().Move({540, 1919});  // above the backdrop: the ray meets nothing
    rig.Frames(1);
    rig.pc().OnPointerDown();
    rig.Frames(2);
    ASSERT_FALSE(rig.pc().hasTarget());
    EXPECT_FALSE(Obj(rig.cross).activeSelf());
    rig.Lift();
    rig.Frames(60);
    EXPECT_FALSE(rig.pc().isThrowing());
    EXPECT_EQ(rig.body().parent(), &Obj(rig.pivot).transform());
    EXPECT_TRUE(Near(rig.body().localPosition(), {0, 0, 1.88f}));
    EXPECT_TRUE(gametest::SameTurn(rig.body().localRotation(), engine::FromEuler({90, 180, 0})));
}

TEST(LeapControl, EveryReachLandsHalfAMetreRightAndNeverBelowTheLowestReach) {
    struct Case {
        const char* what;
        engine::Vec3 aimed;    // on the backdrop's face
        engine::Vec3 landing;  // in the controller's plane
    } cases[] = {
        {"level", {-2, 1, 4.5f}, {-1.5f, 1, 0}},
        {"high", {-1, 3.5f, 4.5f}, {-0.5f, 3.5f, 0}},
        {"low", {-1, -4, 4.5f}, {-0.5f, -2.2f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeapRig rig;
        rig.Point(c.aimed);
        rig.Lift();
        EXPECT_TRUE(rig.pc().isThrowing());
        EXPECT_LT(rig.ClosestApproach(c.landing, 0.6), 1e-3f);
        // Nothing struck: it comes back to its rest place and pose, and may leap again.
        rig.Frames(40);
        EXPECT_FALSE(rig.pc().isThrowing());
        EXPECT_TRUE(Near(rig.body().localPosition(), {0, 0, 0}));
        EXPECT_TRUE(gametest::SameTurn(rig.body().localRotation(), engine::FromEuler({180, 0, 0})));
    }
}

TEST(LeapControl, ATakenBagRidesBackAndIsReportedWhenTheFigureIsHome) {
    LeapRig rig;
    rig.Point({3, 1, -0.3f});  // the bag's face
    ASSERT_TRUE(rig.pc().hasTarget());
    rig.Lift();
    rig.Frames(30);  // out and struck, on the way back
    EXPECT_EQ(rig.pc().target.Get(), rig.bag.Get());
    EXPECT_TRUE(Obj(rig.bag).isTaked);
    EXPECT_EQ(rig.game().gameState, GameState::Running) << "reported only once home";
    rig.Frames(30);
    EXPECT_FALSE(rig.pc().isThrowing());
    EXPECT_FALSE(Obj(rig.bag).gameObject().activeSelf());
    EXPECT_EQ(rig.pc().target.Get(), nullptr);
    EXPECT_EQ(rig.game().gameState, GameState::GameOver) << "the one target is met: a win";
}

}  // namespace
