// The steered rope on a small course built in code: the heading clamp, steering by drag over
// several presses, the launch, a knocked-over person with the camera turning after the body,
// and a wall that loses.
#include <gtest/gtest.h>

#include "engine/input/Pointer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Item.h"
#include "game/level/LevelManager.h"
#include "game/level/Ragdoll.h"
#include "game/modes/CameraControl.h"
#include "game/player/PlayerControl_3.h"
#include "tests/game/LevelObjectRig.h"

using namespace game;
using gametest::Near;

namespace {

// The rig keeps Ref handles, which can become empty, so access goes through Must and a lost object
// is reported under a label at the point of use.
template <class T>
T& Obj(const engine::Ref<T>& r) {
    return gametest::Must(r.Get(), "a rig object");
}

// Sixty frames are one second here, so the frame counts in these tests turn into time when divided
// by 60.
constexpr double DT = 1.0 / 60.0;
const engine::Vec2 PRESS{540, 900};

TEST(SteerControl, TheHeadingClampReadsTheOffsetRoundTheCircle) {
    // Angles come in either signed or as 0 to 360. An input within 45 degrees of straight ahead is
    // returned exactly as given, so 340 stays 340 and is not rewritten as -20. One just outside
    // goes to the nearer limit: 46 degrees to the left side, written as 314, becomes -45.
    struct Case {
        float in, out;
    } cases[] = {
        {0, 0},     {30, 30},   {45, 45},    {45.5f, 45}, {179, 45},  {180, 180}, {-30, -30},
        {-45, -45}, {-46, -45}, {-200, -45}, {181, -45},  {314, -45}, {315, 315}, {340, 340},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerControl_3::ClampAngle(c.in), c.out) << c.in;
}

// The hero's rope at (0, 1, 0) heading +z; two people to knock over straight ahead (the
// condition wants both), walls at either side and far behind them.
struct SteerRig : gametest::LevelObjectRig {
    engine::Ref<PlayerControl_3> control;
    engine::Ref<engine::GameObject> rope, camObject;
    engine::Ref<CameraControl> cam;
    engine::Ref<Item> first, second;

    SteerRig() {
        // Winning and losing both set GameOver, so the tests tell them apart by the object that
        // each of these two scenes creates.
        world.scenes().RegisterCodeScene("Win",
                                         [](engine::World& w) { w.CreateObject("WinScreen"); });
        world.scenes().RegisterCodeScene("Lose",
                                         [](engine::World& w) { w.CreateObject("LoseScreen"); });
        engine::GameObject& hero = Make("Hero");
        engine::GameObject& r = Make("SpiderRope", &hero, {0, 1, 0});
        engine::GameObject& tip = Make("CatchPoint", &r, {0, 1, 0.2f});
        Anchor& anchor = tip.AddComponent<Anchor>();
        anchor.isFollow = false;
        // Walls on layer 0 and people on layer 8 can be struck. The ragdolls' hips are on layer 9
        // and outside the mask, so a body just knocked loose does not stop the rope that struck
        // it.
        anchor.layerMask = engine::LayerBit(0) | engine::LayerBit(8);
        auto& tipCollider = tip.AddComponent<engine::SphereCollider>(0.05f);
        tipCollider.SetTrigger(true);
        // The tip cannot touch anything until its collider is enabled, so an idle rope next to an
        // obstacle causes no hit.
        tipCollider.SetEnabled(false);

        engine::GameObject& c = Make("Camera", nullptr, {0, 2, -3});
        CameraControl& cc = c.AddComponent<CameraControl>();
        // The camera control starts disabled, and the launch test checks that it is enabled once
        // the rope is out.
        cc.SetEnabled(false);
        cc.target = &r;
        cc.playingMode.height = 1;
        cc.playingMode.distance = 3;
        cc.playingMode.angle = 40;  // looking down on the rope: the turn after a body shows
        cc.CamRunAround = true;
        cc.durationChangeMode = 0.2f;

        // The people stand 8 apart on the rope's straight path. Both must exist before the level
        // manager's condition below, which refers to their items.
        first = &Person("Robber", {0, 1, 6});
        second = &Person("Robber2", {0, 1, 14});
        // At 45 degrees the rope moves as far sideways as forward, so it meets a side wall centred
        // at x = 4 near z = 4, before it gets to the first person at z = 6.
        for (float x : {-4.0f, 4.0f}) {
            engine::GameObject& wall = Make("SideWall", nullptr, {x, 1, 10});
            wall.AddComponent<engine::BoxCollider>(engine::Vec3(1, 4, 30));
        }
        // A rope that kept flying after the second person would end in this wall, which is what
        // gives the "no loss follows" check its meaning.
        Make("BackWall", nullptr, {0, 1, 26})
            .AddComponent<engine::BoxCollider>(engine::Vec3(10, 4, 1));

        PlayerControl_3& pc = hero.AddComponent<PlayerControl_3>();
        pc.spiderRope = &r;
        pc.spiderRopeCatchPoint = &anchor;
        pc.speedRope = 6;
        pc.mCam = &cc;
        control = &pc;
        rope = &r;
        camObject = &c;
        cam = &cc;

        LevelManager& level = Make("Level").AddComponent<LevelManager>();
        level.listCondition = {Condition{
            "Steer through", {MissionItemData{0, "Robber", 2, {first.Get(), second.Get()}}}}};
        // One frame lets every component start before play is declared. In the other order the
        // level manager's own start would set the state back to Start.
        world.Tick(DT);
        game().gameState = GameState::Running;
    }

    // A person to hit, with a ragdoll (a hip body) waiting hidden inside.
    Item& Person(const std::string& name, engine::Vec3 at) {
        // The ragdoll is a hidden child at the same spot as the person, so it can take his place
        // when he is struck. Both people carry the nameItem "Robber" although their objects are
        // named differently, which matches the one condition entry asking for two.
        engine::GameObject& o = Make(name, nullptr, at);
        o.SetLayer(8);
        // A kinematic body is not moved by gravity or contacts, so the person stays exactly where
        // he was placed until the hit.
        o.AddComponent<engine::Rigidbody>().SetKinematic(true);
        o.AddComponent<engine::BoxCollider>(engine::Vec3(0.8f, 1.8f, 0.6f));
        engine::GameObject& doll = MakeHidden(name + "Ragdoll", &o);
        engine::GameObject& hip = Make(name + "Hip", &doll, at);
        hip.SetLayer(9);
        engine::Rigidbody& hipBody = hip.AddComponent<engine::Rigidbody>();
        hip.AddComponent<engine::BoxCollider>(engine::Vec3(0.4f));
        Ragdoll& ragdoll = doll.AddComponent<Ragdoll>();
        ragdoll.hipRigid = &hipBody;
        Item& item = o.AddComponent<Item>();
        item.nameItem = "Robber";
        item.typeItem = TypeItem::Hit;
        item.ragdoll = &ragdoll;
        return item;
    }

    PlayerControl_3& pc() { return gametest::Must(control.Get(), "PlayerControl_3"); }
    engine::Transform& ropeT() { return gametest::Must(rope.Get(), "rope").transform(); }
    engine::Pointer& pointer() { return world.Service<engine::Pointer>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(DT);
    }
    void Down(engine::Vec2 at) {
        // The pointer moves and a frame passes before the press is reported, so the press is taken
        // at the new place. Pressing first would measure the following drag from the old one.
        pointer().Move(at);
        Frames(1);
        pc().OnPointerDown();
    }
    void DragTo(engine::Vec2 at) {
        pointer().Move(at);
        Frames(1);
    }
    void Lift() {
        // The release is reported before the frame, so that frame already runs without steering.
        pc().OnPointerUp();
        Frames(1);
    }
    float RopeYaw() { return ropeT().eulerAngles().y; }
};

TEST(SteerControl, DraggingLeftTurnsTheRopeLeftAndASecondPressKeepsTheHeading) {
    SteerRig rig;
    rig.Down(PRESS);
    // 200 units of drag give 30 degrees, or 0.15 degrees a unit. The steering angle counts left as
    // positive while the transform's yaw counts right as positive, so 30 shows up as a yaw of 360
    // - 30 = 330.
    rig.DragTo(PRESS - engine::Vec2(200, 0));  // 30 degrees to the left
    EXPECT_NEAR(rig.pc().angle(), 30, 1e-3f);
    EXPECT_NEAR(rig.RopeYaw(), 330, 1e-2f);
    rig.Lift();

    // A drag is measured from the place of its own press and added to the heading held at that
    // moment. Pressing 300 to the right therefore changes nothing until the pointer moves.
    rig.Down(PRESS + engine::Vec2(300, 0));  // elsewhere: no jump, the heading stays
    rig.Frames(2);
    EXPECT_NEAR(rig.pc().angle(), 30, 1e-3f);
    rig.DragTo(PRESS + engine::Vec2(300 - 200, 0));  // 30 more would be 60: held at 45
    EXPECT_NEAR(rig.pc().angle(), 45, 1e-3f);
    // 100 to the right of the press is 15 degrees, taken from the 30 held at the press: 30 - 15 =
    // 15. The clamped 45 is not the base, or the 300 moved since would have given 0.
    rig.DragTo(PRESS + engine::Vec2(300 + 100, 0));  // 15 back to the right of the press
    EXPECT_NEAR(rig.pc().angle(), 15, 1e-3f);
}

TEST(SteerControl, TheLaunchShowsTheRopeAndItFliesOnAfterKnockingOverAPerson) {
    SteerRig rig;
    rig.Frames(10);
    EXPECT_FALSE(Obj(rig.rope).activeSelf()) << "hidden until the launch";
    rig.pc().StartGame();
    // Six frames are 0.1 second and seven more make about 0.22, so the rope has to appear between
    // those two moments.
    rig.Frames(6);
    EXPECT_FALSE(Obj(rig.rope).activeSelf()) << "the hand's wind-up comes first";
    rig.Frames(7);
    EXPECT_TRUE(Obj(rig.rope).activeSelf());
    EXPECT_TRUE(Obj(rig.cam).enabled());

    // 5.8 m to the first person at 6 m/s: struck within the second.
    rig.Frames(66);
    ASSERT_FALSE(Obj(rig.first).gameObject().activeSelf()) << "knocked over";
    EXPECT_EQ(rig.pc().hipRagdoll(), rig.world.Find("RobberHip"));
    EXPECT_EQ(rig.game().gameState, GameState::Running) << "one of two: play goes on";
    const float z = rig.ropeT().position().z;
    engine::Transform& camT = Obj(rig.camObject).transform();
    // The dot product of two unit vectors is the cosine of the angle between them: 1 when the
    // camera looks straight at the hip. A rising value means a turn towards it, even while the
    // body itself moves.
    auto facing = [&] {
        const engine::Vec3 toHip =
            gametest::Must(rig.world.Find("RobberHip"), "hip").transform().position() -
            camT.position();
        return glm::dot(camT.forward(), glm::normalize(toHip));
    };
    const float before = facing();
    rig.Frames(10);
    // Ten frames at 6 m/s cover one metre. The threshold of 0.9 tolerates a frame lost to the hit
    // but not a rope that stopped there.
    EXPECT_GT(rig.ropeT().position().z, z + 0.9f) << "the rope flies on";
    EXPECT_GT(facing(), before) << "the camera turns after the body";

    // The second person is struck too, which wins.
    rig.Frames(90);
    EXPECT_FALSE(Obj(rig.second).gameObject().activeSelf());
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);
    // More than three seconds, enough for the win screen to load and for a rope still flying at 6
    // m/s to cross the 12 metres to the back wall and turn the win into a loss.
    rig.Frames(200);  // the rope flies no more once the level is over: no loss follows
    EXPECT_NE(rig.world.Find("WinScreen"), nullptr);
    EXPECT_EQ(rig.world.Find("LoseScreen"), nullptr);
}

TEST(SteerControl, SteeringIntoAWallLoses) {
    SteerRig rig;
    rig.pc().StartGame();
    // Pressing and dragging take two frames, which fit into the hand's wind-up, so the rope
    // already leaves at the full angle and flies straight into the wall.
    rig.Down(PRESS);
    rig.DragTo(PRESS + engine::Vec2(300, 0));  // 45 degrees right
    rig.Frames(90);
    // The first person is still standing, so the end of the level came from the wall and not from
    // a hit on the way.
    EXPECT_TRUE(Obj(rig.first).gameObject().activeSelf());
    EXPECT_EQ(rig.game().gameState, GameState::GameOver);
    rig.Frames(130);
    EXPECT_NE(rig.world.Find("LoseScreen"), nullptr);
}

}  // namespace
