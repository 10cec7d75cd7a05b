// The hand gadgets: the gun and its bullets, the throw hook, the slapping hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/SceneDocument.h"
#include "engine/math/Angles.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/level/CharacterControl.h"
#include "game/player/Bullet.h"
#include "game/player/Gun.h"
#include "game/player/HandSlap.h"
#include "game/player/RopeScript.h"
#include "game/player/Throwhook.h"
#include "game/props/ITakeDamage.h"
#include "tests/game/LevelObjectRig.h"

using engine::GameObject;
using engine::Vec3;
using gametest::Must;
using gametest::Near;

namespace {

// Counts the damage it takes: the receiver the game itself never has.
class DamageCounter : public engine::Component, public game::ITakeDamage {
public:
    int hits = 0;
    void TakeDamage() override { ++hits; }
};

// Turns scene-file objects into a template without touching the disk. Components are registered
// first, because the parser has to know their types. Parse errors are recorded as test failures
// but do not stop the test, so the caller may get a null template back.
std::shared_ptr<const engine::Prefab> MakePrefab(const std::string& objects) {
    gametest::RegisterAllComponents();
    std::vector<std::string> errors;
    auto doc = engine::ParseSceneDocument(R"({"version": 1, "objects": [)" + objects + "]}",
                                          "prefabs/Test.json", errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return doc ? std::make_shared<engine::Prefab>(doc) : nullptr;
}

// std::to_string writes plain decimals, 10 as "10.000000", which JSON accepts as a number. Fields
// not written here keep the component's defaults.
std::shared_ptr<const engine::Prefab> BulletPrefab(float speed, bool isFollow, float timeLife = 2) {
    return MakePrefab(R"({"id": "bullet", "components": [{"type": "Bullet", "fields": {"speed": )" +
                      std::to_string(speed) + R"(, "isFollow": )" + (isFollow ? "true" : "false") +
                      R"(, "timeLife": )" + std::to_string(timeLife) + "}}]}");
}

// A gun at the origin and a target 10 units ahead, a box that counts its damage.
struct GunRig {
    // Members are initialised in the order they are declared, so the rig must stay first: the
    // objects below are made in its world.
    gametest::LevelObjectRig rig;
    GameObject& gunObject = rig.Make("Gun");
    game::Gun& gun = gunObject.AddComponent<game::Gun>();
    GameObject& target = rig.Make("Target", nullptr, {0, 0, 10});
    DamageCounter& targetDamage = target.AddComponent<DamageCounter>();

    GunRig(float speed, bool isFollow, float timeLife = 2) {
        // The box is 0.5 thick and centred on z = 10, so a shot along z enters it at 9.75 and
        // leaves at 10.25.
        target.AddComponent<engine::BoxCollider>().SetSize({1, 4, 0.5f});
        gun.bullet = BulletPrefab(speed, isFollow, timeLife);
        gun.target = &target;
    }
    // Puts an obstacle on the line of flight. At 3 wide and 6 high it is larger than the target,
    // so a straight shot cannot slip past its edge.
    GameObject& Box(const std::string& name, Vec3 at, bool trigger = false) {
        GameObject& box = rig.Make(name, nullptr, at);
        auto& collider = box.AddComponent<engine::BoxCollider>();
        collider.SetSize({3, 6, 0.5f});
        collider.SetTrigger(trigger);
        return box;
    }
    // Fires once and hands back the bullet by searching the world for it, hidden ones included.
    // The last one found is taken as the new one; the tests here fire once per rig, so there is no
    // other to confuse it with.
    game::Bullet& Fire() {
        gun.Fire();
        std::vector<game::Bullet*> bullets;
        rig.world.FindObjectsOfType(bullets, true);
        return Must(bullets.empty() ? nullptr : bullets.back(), "the new bullet");
    }
};

}  // namespace

TEST(Bullet, DamagesOnlyItsTargetWhateverElseItsPathCrosses) {
    struct Case {
        const char* what;
        float speed;
        bool trigger;   // the thing on the way is a trigger volume
        bool receiver;  // and takes damage itself
    } cases[] = {
        {"a wall that takes damage", 10, false, true},
        {"a plain wall", 10, false, false},
        {"a trigger volume that takes damage", 10, true, true},
        // 4 units a step: the bullet is never inside the target at a step, only its path is.
        {"a wall, flown past faster than the target is thick", 200, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With 0.02 s steps, speed 200 puts the bullet at z = 4, 8 and 12. The wall spans 4.75 to
        // 5.25 and the target 9.75 to 10.25, so a check of the bullet's position alone would miss
        // both.
        GunRig rig(c.speed, false);
        GameObject& wall = rig.Box("Wall", {0, 0, 5}, c.trigger);
        DamageCounter* wallDamage = c.receiver ? &wall.AddComponent<DamageCounter>() : nullptr;
        game::Bullet& bullet = rig.Fire();

        // At speed 10 the target is reached after about 1 s. The run stops at 1.5 s, before the 2
        // s life time, so a bullet hidden by then was hidden by its hit and not by age.
        rig.rig.Run(1.5);
        EXPECT_EQ(rig.targetDamage.hits, 1);
        if (wallDamage) {
            EXPECT_EQ(wallDamage->hits, 0);
        }
        EXPECT_FALSE(bullet.gameObject().activeSelf()) << "hidden by the damaging hit";
        EXPECT_EQ(bullet.target(), nullptr);
        EXPECT_FALSE(bullet.IsInvoking("HideObject")) << "the life time's hide is cancelled";
    }
}

TEST(Bullet, ATargetThatTakesNoDamageIsFlownThroughUntilTheLifeTimeEnds) {
    GunRig rig(10, false, 1.5f);
    // Removing just the component leaves the target and its collider in place, so the bullet still
    // crosses the right object but finds nothing there to damage.
    rig.rig.world.Destroy(rig.targetDamage);
    // Its child can take damage, but only the target's own collider counts.
    GameObject& child = rig.rig.Make("Armour", &rig.target, {0, 0, 10});
    // Make takes a world position, so the child sits at the target's centre, right in the bullet's
    // path.
    child.AddComponent<engine::BoxCollider>();
    DamageCounter& childDamage = child.AddComponent<DamageCounter>();
    game::Bullet& bullet = rig.Fire();

    // 1.4 s at speed 10 is about 14 units, well past the target and just short of the 1.5 s life
    // time. The 0.2 s run further down carries it over that limit.
    rig.rig.Run(1.4);
    EXPECT_TRUE(bullet.gameObject().activeSelf());
    EXPECT_GT(bullet.transform().position().z, 11.0f) << "on past the target";
    EXPECT_EQ(childDamage.hits, 0);
    rig.rig.Run(0.2);
    EXPECT_FALSE(bullet.gameObject().activeSelf()) << "hidden when its life is over";
    EXPECT_TRUE(Near(bullet.transform().localPosition(), {0, 0, 0}))
        << "back where it stood before its first frame";
}

TEST(Bullet, HidesWhenItsTargetIsHidden) {
    GunRig rig(1, true);
    game::Bullet& bullet = rig.Fire();
    // At speed 1 the bullet has covered 0.2 of the 10 units, so what hides it below cannot be a
    // hit.
    rig.rig.Run(0.2);
    ASSERT_TRUE(bullet.gameObject().activeSelf());
    rig.target.SetActive(false);
    // Two steps are enough for the bullet to notice the hidden target, long before its 2 s life
    // time is up.
    rig.rig.Run(0.04);
    EXPECT_FALSE(bullet.gameObject().activeSelf());
    EXPECT_EQ(bullet.target(), nullptr);
}

TEST(Bullet, StraightFliesAlongTheGunsAxisAndHomingFollowsAMovingTarget) {
    struct Case {
        bool isFollow;
        Vec3 targetAt;
    } cases[] = {{false, {0, 0, 10}}, {false, {6, 2, 8}}, {true, {0, 0, 10}}, {true, {6, 2, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.isFollow ? "homing" : "straight") + ", target at x " +
                     std::to_string(c.targetAt.x));
        GunRig rig(5, c.isFollow);
        rig.rig.world.Destroy(rig.targetDamage);  // so nothing ends the flight
        rig.target.transform().SetPosition(c.targetAt);
        // Raising the gun by 1 gives its axis a pitch as well as a yaw, so a gun that turned only
        // sideways would fail the check below.
        rig.gunObject.transform().SetPosition({0, 1, 0});
        game::Bullet& bullet = rig.Fire();
        // Read after firing, since the shot is what turns the gun to face its target.
        const Vec3 axis = rig.gunObject.transform().forward();
        EXPECT_TRUE(Near(axis, glm::normalize(c.targetAt - Vec3(0, 1, 0))))
            << "the gun turns at its target";
        EXPECT_TRUE(Near(bullet.transform().forward(), axis))
            << "the bullet leaves along the gun's axis, not at the raised aim point";

        rig.rig.Run(0.4);  // 2 units out; then the target steps aside
        rig.target.transform().SetPosition(c.targetAt + Vec3(-8, 0, 0));
        rig.rig.Run(0.4);
        // Where an undisturbed flight ends: 0.8 s at speed 5 is 4 units from the muzzle at (0, 1,
        // 0). That is short of the nearest target, about 10 units off, and within the 2 s life
        // time.
        const Vec3 along = Vec3(0, 1, 0) + axis * 4.0f;
        if (!c.isFollow) {
            EXPECT_TRUE(Near(bullet.transform().position(), along, 1e-3f));
        } else {
            // The target stepped 8 units towards negative x halfway through, so a homing bullet
            // must have drifted that way. The margin of 0.3 asks for a clear turn without fixing
            // its exact curve.
            EXPECT_LT(bullet.transform().position().x, along.x - 0.3f)
                << "homing turns after the target";
        }
    }
}

TEST(Bullet, SpinsItsBodyAboutItsOwnUpAxisHoweverItIsPitched) {
    // At height 0 the bullet flies level; from height 3 it dips by about 17 degrees towards the
    // target 10 units ahead. Spinning about the world's up axis would pass the first case and fail
    // the second.
    for (const float gunHeight : {0.0f, 3.0f}) {
        SCOPED_TRACE(gunHeight);
        GunRig rig(2, false);
        // Replaces the template the rig was built with. The body is named by its id inside the
        // same template, so each copy of the bullet must end up with its own shell.
        rig.gun.bullet = MakePrefab(
            R"({"id": "bullet", "components": [{"type": "Bullet", "fields": {"speed": 2, "isFollow": false, "speedRotate": 90, "renderObject": "shell"}}]},
               {"id": "shell", "parent": "bullet"})");
        rig.gunObject.transform().SetPosition({0, gunHeight, 0});
        game::Bullet& bullet = rig.Fire();
        rig.rig.Run(1.0);
        GameObject& shell = Must(bullet.renderObject.Get(), "the bullet's body");
        // The local rotation is compared, which leaves the bullet's own pitch out of the result:
        // 90 degrees a second for 1 s is a quarter turn in either case.
        EXPECT_TRUE(gametest::SameTurn(shell.transform().localRotation(),
                                       engine::AngleAxis(90.0f, engine::vec3::Up)))
            << "a quarter turn a second about the up axis it shares with the bullet";
        EXPECT_TRUE(Near(shell.transform().up(), bullet.transform().up()));
    }
}

TEST(Bullet, SetOffTakesItselfOutOfTheCallersPoolAndPlaysItsSound) {
    gametest::LevelObjectRig rig;
    GameObject& shooter = rig.Make("Target", nullptr, {0, 0, 10});
    GameObject& other = rig.Make("Other");
    GameObject& shot = rig.Make("Bullet");
    auto& bullet = shot.AddComponent<game::Bullet>();
    // The bullet stands between two entries for another object, so the checks show that it alone
    // is removed and its neighbours stay.
    std::vector<engine::Ref<GameObject>> pool = {&other, &shot, &other};
    // Called directly, without a gun and without running a frame, so everything checked below must
    // be done inside this call. With no gun to set the direction, the bullet aims itself.
    bullet.SetTarget(shooter, &pool);
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool[0].Get(), &other);
    EXPECT_EQ(pool[1].Get(), &other);
    EXPECT_TRUE(Near(shot.transform().forward(), glm::normalize(Vec3(0, 4, 10))))
        << "aimed at the point 4 above the target";
    EXPECT_TRUE(bullet.IsInvoking("HideObject"));
}

TEST(Gun, WithoutATargetOrTemplateLogsAndFiresNothing) {
    struct Case {
        const char* what;
        bool target, bullet;
        const char* message;
    } cases[] = {{"no target", false, true, "target is not set"},
                 {"no template", true, false, "bullet is not set"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GunRig rig(5, false);
        // The rig sets both target and template, so each case takes away one of them and leaves
        // the other valid. That ties the logged message to a single cause.
        if (!c.target) rig.gun.target.Reset();
        if (!c.bullet) rig.gun.bullet.reset();
        // Counted after the rig is complete, so a difference can come only from the shot. An
        // unchanged count shows that no half-made bullet is left behind.
        const std::size_t before = rig.rig.world.objectCount();
        rig.gun.Fire();
        EXPECT_EQ(rig.rig.world.objectCount(), before);
        EXPECT_TRUE(rig.rig.log.Contains(c.message)) << rig.rig.log.text();
    }
}

// --- the throw hook -----------------------------------------------------------------------

namespace {

struct HookRig {
    gametest::LevelObjectRig rig;
    GameObject& hero = rig.Make("Hero");
    GameObject& hand = rig.Make("Hand", &hero, {0, 1.5f, 0});
    game::Throwhook& thrower = hero.AddComponent<game::Throwhook>();

    HookRig() {
        hero.SetTag("Player");
        // A kinematic body is not moved by forces, so the pull of the chain cannot drag the hero
        // and his hand away from where the tests expect them.
        hero.AddComponent<engine::Rigidbody>().SetKinematic(true);
        auto node = MakePrefab(
            R"({"id": "node", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "fields": {"radius": 0.05}}, {"type": "HingeJoint"}]})");
        // The rope's speed is 0.5 units a frame and its nodes are 1 unit apart; the distances in
        // the tests below are chosen to suit these two numbers.
        thrower.hook = MakePrefab(
            R"({"id": "hook", "components": [{"type": "LineRenderer"}, {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "HingeJoint"}, {"type": "RopeScript", "fields": {"speed": 0.5, "distance": 1}}]})");
        // The node template is an asset of the hook's; given here in code, as the test has no
        // asset folder.
        thrower.pointThrow = &hand;
        nodeTemplate = node;
    }
    std::shared_ptr<const engine::Prefab> nodeTemplate;

    // Throws and returns the rope of the new hook. The node template is filled in after the throw
    // but before any frame runs, so it is in place by the time the rope starts to lay nodes.
    game::RopeScript& Throw(Vec3 at) {
        thrower.Hook(at);
        GameObject& hook = Must(thrower.curHook(), "the hook that is out");
        auto& rope = Must(hook.GetComponent<game::RopeScript>(), "its RopeScript");
        rope.nodePrefab = nodeTemplate;
        return rope;
    }
};

}  // namespace

TEST(Throwhook, AHookFliesFromTheHandPaysOutItsChainAndEndHookTakesItAllBack) {
    HookRig rig;
    game::RopeScript& rope = rig.Throw({0, 1.5f, 6});
    GameObject& hook = rope.gameObject();
    EXPECT_TRUE(rig.thrower.ropeActive);
    EXPECT_TRUE(Near(hook.transform().position(), {0, 1.5f, 0})) << "leaves from the hand";
    EXPECT_TRUE(gametest::SameTurn(hook.transform().rotation(), engine::QuatIdentity));
    EXPECT_TRUE(Near(rope.destiny, {0, 1.5f, 6}));
    EXPECT_EQ(rope.pointThrow.Get(), &rig.hand);

    // The hook has 6 units to go, 12 frames or 0.24 s, so half a second leaves time to spare for
    // the chain to be laid.
    rig.rig.Run(0.5);  // 0.5 units a frame: arrived
    EXPECT_TRUE(Near(hook.transform().position(), {0, 1.5f, 6}));
    ASSERT_GE(rope.Nodes.size(), 6u) << "a node every unit back to the hand";
    // The references are copied because the rope, and its own list with it, goes away with the
    // hook. Each copied reference reads as null once its node is destroyed, which is what the last
    // loop checks.
    std::vector<engine::Ref<GameObject>> chain(rope.Nodes.begin(), rope.Nodes.end());

    rig.thrower.EndHook();
    rig.rig.Run(0.02);
    EXPECT_FALSE(rig.thrower.ropeActive);
    EXPECT_EQ(rig.thrower.curHook(), nullptr);
    for (const auto& node : chain) EXPECT_EQ(node.Get(), nullptr) << "the chain goes with it";
}

TEST(Throwhook, ASecondThrowLeavesTheFirstHookInTheScene) {
    HookRig rig;
    // Held as a reference and not as a plain pointer, so the test can ask later whether the hook
    // still exists.
    engine::Ref<GameObject> first = &rig.Throw({0, 1.5f, 4}).gameObject();
    engine::Ref<GameObject> second = &rig.Throw({2, 1.5f, 4}).gameObject();
    // The launcher remembers one hook, and the second throw replaced the first in that place, so
    // this takes back the second.
    rig.thrower.EndHook();
    rig.rig.Run(0.1);
    EXPECT_EQ(second.Get(), nullptr);
    ASSERT_NE(first.Get(), nullptr) << "only the hook that is out can be taken back";
    rig.thrower.EndHook();  // nothing out: does nothing
    rig.rig.Run(0.02);
    EXPECT_NE(first.Get(), nullptr);
}

TEST(Throwhook, AnUnsetHandOrATemplateWithoutARopeIsReported) {
    struct Case {
        const char* what;
        bool hand;
        const char* hook;
        const char* message;
    } cases[] = {
        {"no hand", false, R"({"id": "hook", "components": [{"type": "RopeScript"}]})",
         "pointThrow is not set"},
        {"no rope on the template", true, R"({"id": "hook"})", "has no RopeScript"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookRig rig;
        if (!c.hand) rig.thrower.pointThrow.Reset();
        rig.thrower.hook = MakePrefab(c.hook);
        // Calls the launcher directly instead of the rig's Throw, which insists on finding a hook
        // with a rope and would fail in both cases.
        rig.thrower.Hook({0, 0, 5});
        // Two steps pass before the checks, so a hook that was made and then removed has time to
        // disappear.
        rig.rig.Run(0.04);
        EXPECT_FALSE(rig.thrower.ropeActive);
        EXPECT_EQ(rig.rig.world.Find("hook"), nullptr);
        EXPECT_TRUE(rig.rig.log.Contains(c.message)) << rig.rig.log.text();
    }
}

// --- the slapping hand ------------------------------------------------------------------

namespace {

std::shared_ptr<const engine::AnimatorController> SlapController() {
    // Parsed once and shared by each rig. The single state has no transitions, so nothing consumes
    // the trigger: once "Slap" is pulled it stays set, and a test can read it frames later.
    static const auto controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(R"({
            "parameters": [{"name": "Slap", "type": "trigger"}],
            "clips": [{"name": "still", "length": 1, "loop": true}],
            "layers": [{"name": "Base", "defaultState": "Still", "states": [{"name": "Still", "clip": "still"}]}]
        })",
                                                   "hand.controller.json", error);
        if (!c) throw std::runtime_error(error);
        return c;
    }();
    return controller;
}

// The hand and a target 1 unit in front of it. The target's animator sits on a child and not on
// the object the hand points at, so the stun has to reach through to the figure. The stars start
// hidden, and their appearance marks the moment of the stun.
struct SlapRig {
    gametest::LevelObjectRig rig;
    GameObject& handObject = rig.Make("Hand");
    game::HandSlap& hand = handObject.AddComponent<game::HandSlap>();
    engine::Animator& handAnimator = handObject.AddComponent<engine::Animator>();
    GameObject& victim = rig.Make("Burglar", nullptr, {0, 0, 1});
    GameObject& model = rig.Make("Model", &victim);
    GameObject& stars = rig.MakeHidden("Stars", &victim);
    engine::Animator& victimAnimator = rig.AnimatorOn(model);

    explicit SlapRig(float startYaw) {
        handAnimator.SetController(SlapController());
        handObject.transform().SetLocalEulerAngles({0, startYaw, 0});
        victim.AddComponent<game::CharacterControl>().stunEffect = &stars;
        hand.target = &victim;
        hand.mAnimator = &handAnimator;
    }
    // The angle may come back wrapped, 70 for 430, so the tests compare it through DeltaAngle and
    // not by subtraction.
    float yaw() { return handObject.transform().localEulerAngles().y; }
};

}  // namespace

TEST(HandSlap, TurnsHalfATurnSlapsAndStunsTheTargetAfterTheDelay) {
    // 250 is there for the wrap: half a turn on is 430 degrees, the same heading as 70.
    for (const float startYaw : {0.0f, 30.0f, 250.0f}) {
        SCOPED_TRACE(startYaw);
        SlapRig rig(startYaw);
        rig.hand.Slap();
        rig.rig.Run(0.32);
        EXPECT_NEAR(engine::DeltaAngle(rig.yaw(), startYaw + 180.0f), 0.0f, 0.01f);
        EXPECT_TRUE(rig.handAnimator.GetTrigger("Slap"));
        EXPECT_FALSE(rig.stars.activeSelf()) << "no stun before the blow lands";
        // Brackets the stun, due at 0.3 + 0.8 = 1.1 s: the clock reads 1.08 s here and 1.12 s
        // after the next run.
        rig.rig.Run(0.76);
        EXPECT_FALSE(rig.stars.activeSelf());
        rig.rig.Run(0.04);
        EXPECT_TRUE(rig.stars.activeSelf());
        EXPECT_TRUE(rig.victimAnimator.GetTrigger("Stun")) << "on the figure the target wraps";
    }
}

TEST(HandSlap, ASecondSlapMidTurnStartsANewHalfTurnFromTheCurrentYawAndStunsAgain) {
    SlapRig rig(0.0f);
    rig.hand.Slap();
    // Just under half of the 0.3 s turn, so the second slap finds the first still turning the
    // hand.
    rig.rig.Run(0.14);
    const float midTurn = rig.yaw();
    ASSERT_GT(std::abs(engine::DeltaAngle(midTurn, 0.0f)), 20.0f) << "under way";
    ASSERT_GT(std::abs(engine::DeltaAngle(midTurn, 180.0f)), 20.0f) << "not there yet";
    rig.hand.Slap();
    // The clock is now at 0.64 s. The first turn would have ended at 0.3 s and the second at 0.44
    // s, so the yaw has settled whichever of them won.
    rig.rig.Run(0.5);
    EXPECT_NEAR(engine::DeltaAngle(rig.yaw(), midTurn + 180.0f), 0.0f, 0.01f)
        << "the later turn has the last word";

    // Stuns at 0.3 + 0.8 after each slap: 1.1 s and 1.24 s.
    rig.rig.Run(1.12 - 0.64);
    EXPECT_TRUE(rig.stars.activeSelf()) << "the first stun";
    // Hidden by hand so that the second stun has something to switch on again; otherwise the stars
    // would simply still be showing from the first.
    rig.stars.SetActive(false);
    // To 1.22 s, just before the second stun at 1.24 s. The last run goes on to 1.28 s.
    rig.rig.Run(0.1);
    EXPECT_FALSE(rig.stars.activeSelf());
    rig.rig.Run(0.06);
    EXPECT_TRUE(rig.stars.activeSelf()) << "the second stun";
}
