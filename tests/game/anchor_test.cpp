// The rope tip on a throw rig built like the rope-throw controller's: a rope root whose child
// "spiderRope" grows along its local X axis by a tweened X scale (s spans s / 10 units), a
// node at the rope's far end, and the tip following that node while it sweeps for strikes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "game/level/Item.h"
#include "game/player/Anchor.h"
#include "game/player/ObjectCanFly.h"

using engine::GameObject;
using engine::Vec3;
using game::Anchor;

namespace {

constexpr float THROW_TIME = 0.3f;  // the rope's growth
constexpr float PULL_TIME = 0.7f;   // an empty rope's retraction
constexpr float NEAR = 1e-4f;

// An authored animation as the scene editor sets one up: the tip stops it by name.
class AuthoredTween : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("TweenAnimation");
        t.AddOperation("Kill", &AuthoredTween::Kill);
    }
    void Kill() { ++kills; }
    int kills = 0;
};

// Another component with a "Kill" of its own, which the tip must leave alone.
class OtherKill : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t) {
        t.SetName("OtherKill");
        t.AddOperation("Kill", &OtherKill::Kill);
    }
    void Kill() { ++kills; }
    int kills = 0;
};

// The hand's rope rig, aimed along the root's forward axis, with the tip hidden until a throw.
struct ThrowRig {
    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    engine::Tweener& tweens = world.Service<engine::Tweener>();
    GameObject& root;
    GameObject& rope;
    GameObject& end;
    GameObject& tip;
    Anchor& anchor;
    engine::SphereCollider& tipCollider;
    std::vector<std::string> strikes;  // struck object's item name ("" without one), in order

    explicit ThrowRig(Vec3 rootEuler = {0, 0, 0})
        : root(world.CreateObject("ropeRoot")),
          rope(world.CreateObject("spiderRope", &root.transform())),
          end(world.CreateObject("ropeEnd", &rope.transform())),
          tip(world.CreateObject("catchPoint", &root.transform())),
          anchor(tip.AddComponent<Anchor>()),
          tipCollider(tip.AddComponent<engine::SphereCollider>(Anchor::SWEEP_RADIUS)) {
        root.transform().SetEulerAngles(rootEuler);
        rope.transform().SetLocalEulerAngles({0, -90, 0});  // local X along the root's forward
        rope.transform().SetLocalScale({0, 1, 1});
        end.transform().SetLocalPosition({0.1f, 0, 0});
        tipCollider.SetTrigger(true);
        anchor.pointAnchor = &end;
        anchor.onImpact = [this] {
            const game::Item* item = anchor.target.Get();
            strikes.push_back(item ? item->gameObject().name() : "");
        };
        root.SetActive(false);
    }

    // As the controller throws: show the root (re-arming the tip), switch its collider on, grow
    // the rope to `length` units; a rope that ends with no strike is pulled back.
    void Throw(float length, bool pullBack = true) {
        root.SetActive(true);
        tipCollider.SetEnabled(true);
        tweens.ScaleX(rope, 10.0f * length, THROW_TIME).OnComplete([this, pullBack] {
            if (pullBack && !anchor.hasItem) tweens.ScaleX(rope, 0.0f, PULL_TIME);
        });
    }
    // As the controller ends a throw that leaves the rope out: rope collapsed, root hidden.
    void Collapse() {
        tweens.Kill(rope);
        rope.transform().SetLocalScale({0, 1, 1});
        root.SetActive(false);
    }
    // Takes the tip off the rope and arms it where it stands: the case moves it by hand.
    void HoldTipAt(Vec3 position) {
        anchor.isFollow = false;
        anchor.pointAnchor.Reset();
        tip.transform().SetPosition(position);
        tip.transform().SetRotation(engine::QuatIdentity);
        root.SetActive(true);
    }

    // A wall across the path, `depth` units along the root's forward axis, centred there.
    GameObject& Wall(const std::string& name, float depth, float thickness, bool item = true) {
        GameObject& wall = world.CreateObject(name);
        wall.transform().SetPosition(root.transform().position() +
                                     root.transform().forward() * depth);
        wall.transform().SetRotation(root.transform().rotation());
        wall.AddComponent<engine::BoxCollider>(Vec3(2.0f, 2.0f, thickness));
        if (item) wall.AddComponent<game::Item>();
        return wall;
    }

    void Run(double seconds, double fps = 60.0) {
        const long frames = std::lround(seconds * fps);
        for (long i = 0; i < frames; ++i) world.Tick(1.0 / fps);
    }
};

bool Near(Vec3 a, Vec3 b) {
    return glm::length(a - b) < NEAR;
}

TEST(Anchor, FollowsTheRopeEndAndReturnsToItWhenHidden) {
    ThrowRig rig;
    rig.Throw(3.0f, /*pullBack=*/false);
    rig.Run(THROW_TIME + 0.1);
    EXPECT_TRUE(Near(rig.end.transform().position(), {0, 0, 3}))
        << "the rig grows the rope along +Z";
    EXPECT_TRUE(Near(rig.tip.transform().position(), rig.end.transform().position()));
    EXPECT_TRUE(Near(rig.tip.transform().forward(), rig.end.transform().forward()));

    rig.anchor.isFollow = false;
    rig.tweens.ScaleX(rig.rope, 20.0f, 0.1f);
    rig.Run(0.2);
    EXPECT_TRUE(Near(rig.tip.transform().position(), {0, 0, 3})) << "not following: the tip stays";
    rig.root.SetActive(false);
    EXPECT_TRUE(Near(rig.tip.transform().position(), {0, 0, 2}))
        << "hidden, it goes back to the rope's end";
}

TEST(Anchor, ReportsOnlyTheFirstStrikeUntilShownAgain) {
    ThrowRig rig;
    rig.Wall("first", 2.0f, 0.1f);
    rig.Wall("second", 4.0f, 0.1f);
    rig.Throw(6.0f);
    rig.Run(1.2);
    ASSERT_EQ(rig.strikes, std::vector<std::string>{"first"})
        << "the rope went on through both walls";
    EXPECT_TRUE(rig.anchor.hasItem);
    EXPECT_FALSE(rig.tipCollider.enabled()) << "a strike switches the tip's collider off";
    EXPECT_EQ(rig.anchor.target.Get(), rig.world.Find("first")->GetComponent<game::Item>());

    // Hidden and shown again, the tip is armed afresh.
    rig.world.Destroy(*rig.world.Find("first"));
    rig.Collapse();
    rig.Run(0.1);
    rig.Throw(6.0f);
    EXPECT_FALSE(rig.anchor.hasItem);
    rig.Run(1.2);
    EXPECT_EQ(rig.strikes, (std::vector<std::string>{"first", "second"}));
}

TEST(Anchor, ImpactSeesTheStrikeRecordedAndTheTipsColliderOff) {
    ThrowRig rig;
    rig.Wall("wall", 2.0f, 0.1f);
    bool hasItem = false, colliderOn = true, targetSet = false;
    rig.anchor.onImpact = [&] {
        hasItem = rig.anchor.hasItem;
        colliderOn = rig.tipCollider.enabled();
        targetSet = static_cast<bool>(rig.anchor.target);
    };
    rig.Throw(3.0f);
    rig.Run(0.5);
    EXPECT_TRUE(hasItem);
    EXPECT_FALSE(colliderOn);
    EXPECT_TRUE(targetSet);
}

TEST(Anchor, AStrikeOnAColliderWithoutItemLeavesTheTargetEmpty) {
    ThrowRig rig;
    rig.Wall("bare", 2.0f, 0.1f, /*item=*/false);
    rig.anchor.target = rig.Wall("stale", 50.0f, 0.1f).GetComponent<game::Item>();
    rig.Throw(3.0f);
    rig.Run(0.5);
    EXPECT_EQ(rig.strikes, std::vector<std::string>{""});
    EXPECT_TRUE(rig.anchor.hasItem);
    EXPECT_FALSE(rig.anchor.target) << "the miss replaces whatever target was held";
}

// A tip moved by hand, one physics step at a time, next to a wall 1.95 to 2.05 along +Z.
struct StillCase {
    const char* what;
    Vec3 start;
    Vec3 step;  // moved before each physics step
};

TEST(Anchor, SweepsStrikeNothingTheyShouldNot) {
    const StillCase cases[] = {
        {"a tip that does not move, 2 cm in front of the wall", {0, 0, 1.88f}, {0, 0, 0}},
        {"a tip starting inside the wall and going on through it", {0, 0, 2.0f}, {0, 0, 0.2f}},
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.what);
        ThrowRig rig;
        rig.Wall("wall", 2.0f, 0.1f);
        rig.HoldTipAt(c.start);
        for (int i = 0; i < 5; ++i) {
            rig.tip.transform().Translate(c.step, engine::Space::World);
            rig.Run(0.02, 50.0);
        }
        EXPECT_TRUE(rig.strikes.empty());
        EXPECT_FALSE(rig.anchor.hasItem);
    }
}

TEST(Anchor, TheTipsOwnColliderNeverHidesWhatLiesBehindIt) {
    ThrowRig rig;
    rig.tipCollider.SetCenter({0, 0, 0.3f});  // ahead of the sweep's start
    rig.Wall("wall", 0.5f, 0.1f);
    rig.HoldTipAt({0, 0, 0});
    rig.Run(0.02, 50.0);  // the tip's collider takes its place in the world
    rig.tip.transform().Translate({0, 0, 0.6f}, engine::Space::World);
    rig.Run(0.02, 50.0);
    EXPECT_EQ(rig.strikes, std::vector<std::string>{"wall"});
}

TEST(Anchor, TheLayerMaskPassesWallsOnOtherLayers) {
    ThrowRig rig;
    rig.Wall("other layer", 1.0f, 0.1f).SetLayer(5);
    rig.Wall("in the mask", 2.0f, 0.1f).SetLayer(3);
    rig.anchor.layerMask = engine::LayerBit(3);
    rig.Throw(3.0f);
    rig.Run(0.5);
    EXPECT_EQ(rig.strikes, std::vector<std::string>{"in the mask"});
}

TEST(Anchor, AStruckFlyingPropIsPushedAlongTheRopeAndAuthoredAnimationStops) {
    ThrowRig rig({0, 90, 0});  // throwing along +X, while the tip itself faces elsewhere
    GameObject& prop = rig.Wall("prop", 2.0f, 0.1f);
    auto& body = prop.AddComponent<engine::Rigidbody>();
    body.SetMass(2.0f);
    body.SetUseGravity(false);
    prop.AddComponent<game::ObjectCanFly>();
    auto& authored = prop.AddComponent<AuthoredTween>();
    auto& other = prop.AddComponent<OtherKill>();
    rig.Throw(3.0f);
    rig.Run(0.5);
    ASSERT_EQ(rig.strikes.size(), 1u);
    ASSERT_FALSE(Near(rig.tip.transform().forward(), rig.root.transform().forward()));
    // 10 x the rope root's forward axis, on a 2 kg body.
    EXPECT_NEAR(body.velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 1e-3f);
    EXPECT_NEAR(body.velocity().z, 0.0f, 1e-3f);
    EXPECT_EQ(authored.kills, 1);
    EXPECT_EQ(other.kills, 0) << "only the tween animation is stopped";
}

TEST(Anchor, AFlyingPropWithoutABodyIsReportedNotACrash) {
    engine::LogCapture log;
    engine::Log::SetQuiet(true);
    ThrowRig rig;
    rig.Wall("prop", 2.0f, 0.1f).AddComponent<game::ObjectCanFly>();
    rig.Throw(3.0f);
    rig.Run(0.5);
    engine::Log::SetQuiet(false);
    EXPECT_EQ(rig.strikes.size(), 1u);
    EXPECT_TRUE(log.Contains("'prop' has no Rigidbody")) << log.text();
}

// The fastest throws of the levels cover about 14 units in 0.3 s, most of it in the first
// frames (the default ease starts fast). Whatever the frame rate, whether a frame has no
// physics step or several, and wherever the phase of the steps falls, a 2 cm wall across
// the path is struck, once: at the rope's far end (the aim point is on the wall, where the
// tip turns back with the empty-rope pull) and half-way along it.
TEST(Anchor, TheSweepNeverTunnelsThroughAThinWallAtTheRopesSpeed) {
    constexpr float THIN = 0.02f;
    const double rates[] = {20.0, 30.0, 60.0, 144.0, 200.0};
    const float lengths[] = {0.3f, 1.0f, 2.5f, 5.0f, 7.7f, 10.0f, 12.3f, 14.0f};
    for (double fps : rates) {
        for (float length : lengths) {
            for (int idleFrames = 0; idleFrames < 4; ++idleFrames) {
                // Half-way, on the aim point, and just behind it, where only the edge of
                // the tip's sphere reaches at the very end of the throw.
                for (float depth :
                     {0.5f * length, length + 0.5f * THIN, length + 0.04f + 0.5f * THIN}) {
                    ThrowRig rig;
                    rig.Wall("wall", depth, THIN);
                    rig.Run(idleFrames / fps, fps);
                    rig.Throw(length);
                    rig.Run(THROW_TIME + PULL_TIME + 0.2, fps);
                    EXPECT_EQ(rig.strikes.size(), 1u)
                        << fps << " fps, rope " << length << ", wall at " << depth << ", "
                        << idleFrames << " idle frames";
                }
            }
        }
    }
}

}  // namespace
