// The rope bodies: the throw hook's jointed chain, the line through a fixed list of nodes, the
// rope segment's break hooks, and the builder that stacks segments into a hanging rope.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/base/Log.h"
#include "engine/content/SceneDocument.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/World.h"
#include "game/player/Anchor.h"
#include "game/player/MakeRopeTest.h"
#include "game/player/Rope.h"
#include "game/player/RopeScript.h"
#include "game/player/RopeSegment.h"
#include "tests/game/GameTestSupport.h"

using engine::GameObject;
using engine::Vec3;
using gametest::Must;

namespace {

// The hook flies a fixed distance per frame, so the tests below count ticks and not seconds.
constexpr double FRAME = 1.0 / 60.0;

// Takes the inside of a JSON component list and wraps it in a one-object document, so a caller
// writes `{"type": ...}` entries joined by commas. A parse error marks the test as failed but does
// not stop it; without a document the caller gets null.
std::shared_ptr<const engine::Prefab> MakePrefab(const std::string& components) {
    gametest::RegisterAllComponents();
    std::vector<std::string> errors;
    auto doc = engine::ParseSceneDocument(
        R"({"version": 1, "objects": [{"id": "part", "components": [)" + components + "]}]}",
        "prefabs/Part.json", errors);
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return doc ? std::make_shared<engine::Prefab>(doc) : nullptr;
}

// The bound is strict, and a NaN coordinate fails the comparison, so a broken position counts as
// not near.
bool Near(Vec3 a, Vec3 b, float within = 1e-4f) {
    return glm::length(a - b) < within;
}

// --- the hook chain ----------------------------------------------------------------------

// A hero tagged "Player", a hand at the origin, and a hook (with its own line, body and
// first hinge) thrown from `hookAt`.
struct HookRig {
    // Members are built in this order and destroyed in reverse: the log must come before the world
    // to capture what the world writes, including during its teardown. The references below point
    // into the world, so it has to be declared ahead of them.
    engine::LogCapture log;
    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    GameObject& hero;
    GameObject& hand;
    GameObject& hook;
    game::RopeScript& rope;

    // The rope script is added in the initialiser list, before the hook has its line, body and
    // hinge and before the script's own fields are set. The tests therefore rely on the script
    // needing none of these until the first Tick, and may still change fields between construction
    // and that Tick.
    HookRig(Vec3 hookAt, Vec3 destiny, bool withHero = true)
        : hero(world.CreateObject("hero")),
          hand(world.CreateObject("hand")),
          hook(world.CreateObject("hook")),
          rope(hook.AddComponent<game::RopeScript>()) {
        // The quiet switch is static and outlives the rig, so the destructor has to turn it off
        // again for later tests. Two rigs should not be alive at once, since the first to go would
        // end the quiet for the other.
        engine::Log::SetQuiet(true);
        // Without the tag the hero and its body still exist, so the "no hero" case tests the
        // lookup by tag and not a missing object.
        if (withHero) hero.SetTag("Player");
        hero.AddComponent<engine::Rigidbody>().SetKinematic(true);
        hook.transform().SetPosition(hookAt);
        hook.AddComponent<engine::LineRenderer>();
        hook.AddComponent<engine::Rigidbody>().SetKinematic(true);
        hook.AddComponent<engine::HingeJoint>();
        // A node needs both a body, for the link before it to connect to, and a hinge, to connect
        // to the next one.
        rope.nodePrefab = MakePrefab(
            R"({"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "HingeJoint"})");
        rope.destiny = destiny;
        rope.pointThrow = &hand;
    }
    ~HookRig() { engine::Log::SetQuiet(false); }

    GameObject& Node(std::size_t i) {
        return Must(rope.Nodes.at(i).Get(), "node " + std::to_string(i));
    }
    engine::HingeJoint& Hinge(std::size_t i) {
        return Must(Node(i).GetComponent<engine::HingeJoint>(),
                    "hinge of node " + std::to_string(i));
    }
    // Null when the object has no body. Null would also equal an unset connectedBody, so the
    // comparisons below mean something only because the hero, the hook and the node template are
    // all given a body.
    engine::Rigidbody* Body(GameObject& o) { return o.GetComponent<engine::Rigidbody>(); }
};

TEST(RopeScript, AHookThrownAtItsOwnPositionCompletesTheChainInTheFirstFrame) {
    // Start and destiny are the same point, so the hook has arrived at once and the whole chain is
    // due in one Tick.
    HookRig rig({0, 0, 9}, {0, 0, 9});
    rig.world.Tick(FRAME);
    // Every 2 units from the hook towards the hand, until the hand is no more than 2 away.
    const float expected[] = {9, 7, 5, 3, 1};
    // The hook is node 0, followed by four spawned nodes: 9 - 4 * 2 = 1, which is within 2 of the
    // hand, so no fifth is made. This is an ASSERT because the loop below indexes up to node 4.
    ASSERT_EQ(rig.rope.Nodes.size(), std::size(expected));
    EXPECT_EQ(&rig.Node(0), &rig.hook);
    EXPECT_EQ(rig.rope.lastNode.Get(), &rig.Node(4));
    const engine::LineRenderer& line = *rig.hook.GetComponent<engine::LineRenderer>();
    ASSERT_EQ(line.positionCount(), 5);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(rig.Node(i).transform().position(), {0, 0, expected[i]}));
        EXPECT_TRUE(
            Near(line.GetPosition(static_cast<int>(i)), rig.Node(i).transform().position()));
        // Node 0 is the hook itself, so the parent check starts with the first spawned node.
        if (i > 0) {
            EXPECT_EQ(rig.Node(i).transform().parent(), &rig.hook.transform());
        }
        // Each link hangs on the next one towards the hand, the last on the hero.
        GameObject& next = i + 1 < std::size(expected) ? rig.Node(i + 1) : rig.hero;
        // For i = 4 there is no node 5, so the body expected here is the hero's.
        EXPECT_EQ(rig.Hinge(i).connectedBody().Get(), rig.Body(next));
    }

    // The hook still stands at its destiny in this frame, so a script that did not remember
    // finishing would add nodes again. The joint is asked about the simulation here, one Tick
    // after connectedBody was set.
    rig.world.Tick(FRAME);
    EXPECT_EQ(rig.rope.Nodes.size(), std::size(expected)) << "the chain is completed once";
    EXPECT_TRUE(rig.Hinge(4).isJoined()) << "the last link holds the hero in the simulation";
}

TEST(RopeScript, AFlyingHookPaysOutOneNodeAFrameSpacedTowardsTheHand) {
    // The destiny is 21 units away. At 1 unit a frame, three ticks leave the hook in flight, and
    // the arrival step that completes the chain does not run.
    HookRig rig({0, 0, 9}, {0, 0, 30});
    rig.rope.speed = 1.0f;
    // Counts from 1 because the hook already fills index 0: after frame n the newest node has
    // index n.
    for (std::size_t frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        rig.world.Tick(FRAME);
        // The hand is at least 9 units away and the spacing is 2, so several nodes would fit; a
        // flying hook must still add one per frame.
        ASSERT_EQ(rig.rope.Nodes.size(), frame + 1)
            << "the hand is far: one node, not all it could";
        GameObject& newest = rig.Node(frame);
        GameObject& previous = rig.Node(frame - 1);
        // Read after the Tick, so the spacing is measured from where the previous node is now. In
        // frame 1 the hook has gone from 9 to 10, and the new node is expected at 8.
        const Vec3 from = previous.transform().position();
        const Vec3 towardsHand = glm::normalize(rig.hand.transform().position() - from);
        EXPECT_TRUE(Near(newest.transform().position(), from + towardsHand * rig.rope.distance));
        // The chain grows at its tail: the previous hinge takes the new body, and the new hinge
        // stays open until the next node or, on arrival, the hero.
        EXPECT_EQ(rig.Hinge(frame - 1).connectedBody().Get(), rig.Body(newest));
        EXPECT_FALSE(rig.Hinge(frame).connectedBody()) << "not on the hero before the hook arrives";
    }
    // 9 + 3 * 1 = 12. Scaled by the frame time the hook would have reached only 9.05.
    EXPECT_TRUE(Near(rig.hook.transform().position(), {0, 0, 12}))
        << "1 unit a frame, whatever the frame time";
}

TEST(RopeScript, BadChainDataIsReportedAndBuildsNothing) {
    struct Case {
        const char* what;
        float distance;
        bool withPrefab;
        bool withHero;
        const char* message;
    };
    // One thing is wrong per row, so the message can be tied to it. A spacing of 0 matters most:
    // steps of no length would not bring the chain any closer to the hand.
    const Case cases[] = {
        {"no spacing", 0.0f, true, true, "distance must be above 0"},
        {"no node template", 2.0f, false, true, "nodePrefab is not set"},
        {"no hero", 2.0f, true, false, "no object tagged \"Player\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookRig rig({0, 0, 9}, {0, 0, 9}, c.withHero);
        // Changed after the rig is built but before its first Tick, when the script has not yet
        // used the value.
        rig.rope.distance = c.distance;
        if (!c.withPrefab) rig.rope.nodePrefab.reset();
        rig.world.Tick(FRAME);
        // The second Tick shows that the chain is not built a frame late after the report.
        rig.world.Tick(FRAME);
        EXPECT_TRUE(rig.log.Contains(c.message)) << rig.log.text();
        // The report has to name the object as well, so that bad scene data can be found.
        EXPECT_TRUE(rig.log.Contains("'hook'")) << rig.log.text();
        // With the hero present the chain shrinks to the hook alone, whose hinge goes straight to
        // the hero. Without one there is no body it could be expected to hold, so the log is the
        // whole check.
        if (c.withHero) {
            EXPECT_EQ(rig.rope.Nodes.size(), 1u);
            EXPECT_EQ(rig.Hinge(0).connectedBody().Get(), rig.Body(rig.hero))
                << "the hook itself holds the hero";
        }
    }
}

// --- the fixed rope ----------------------------------------------------------------------

TEST(Rope, DrawsItsLineThroughItsNodesEveryFrame) {
    engine::World world;
    GameObject& owner = world.CreateObject("rope");
    auto& line = owner.AddComponent<engine::LineRenderer>();
    auto& rope = owner.AddComponent<game::Rope>();
    rope.lineRender = &line;
    for (float z : {0.0f, 1.0f, 2.0f}) {
        GameObject& node = world.CreateObject("node");
        node.transform().SetPosition({0, 1, z});
        rope.ropes.emplace_back(&node);
    }
    world.Tick(FRAME);
    ASSERT_EQ(line.positionCount(), 3);
    // Moved between two ticks, so the line is right only if positions are read again in the second
    // frame. The outer two points must stay, which shows that a point follows the node with its
    // own index.
    rope.ropes[1]->transform().SetPosition({5, 5, 5});
    world.Tick(FRAME);
    EXPECT_TRUE(Near(line.GetPosition(0), {0, 1, 0}));
    EXPECT_TRUE(Near(line.GetPosition(1), {5, 5, 5}));
    EXPECT_TRUE(Near(line.GetPosition(2), {0, 1, 2}));
}

// --- segments and the segment builder -------------------------------------------------------

TEST(RopeSegment, BreakTellsItsListenerAndSwingOnBreakOpensBothSwingLimits) {
    engine::World world;
    GameObject& segment = world.CreateObject("segment");
    segment.AddComponent<engine::Rigidbody>();
    auto& joint = segment.AddComponent<engine::CharacterJoint>();
    // The limits get values that differ from one another, so the checks below can tell which were
    // changed and which were kept.
    joint.SetTwistLimits(-10.0f, 30.0f);
    joint.SetSwing1Limit({40.0f, 0.3f, 0.05f});
    auto& seg = segment.AddComponent<game::RopeSegment>();
    int breaks = 0;
    seg.OnBreak = [&] { ++breaks; };
    seg.Break();
    EXPECT_EQ(breaks, 1);
    // Called by hand because the listener here merely counts; Break is not what opens the joint in
    // this test.
    seg.SetSwingOnBreak();
    // Compares the whole limit, so losing the 0.3 or the 0.05 while replacing the angle would fail
    // too.
    EXPECT_EQ(joint.swing1Limit(),
              (engine::SoftJointLimit{game::RopeSegment::BROKEN_SWING_LIMIT, 0.3f, 0.05f}))
        << "the angle changes, bounciness and contact distance stay";
    // The test gave the second swing limit no values of its own, so just its angle is compared.
    EXPECT_EQ(joint.swing2Limit().limit, game::RopeSegment::BROKEN_SWING_LIMIT);
    EXPECT_EQ(joint.lowTwistLimit(), -10.0f);
    EXPECT_EQ(joint.highTwistLimit(), 30.0f);

    // A copy's break is its own: the listener belongs to the original's owner.
    GameObject& copy = world.Instantiate(segment);
    // The copy was made after OnBreak was set. If Instantiate carried the listener along, this
    // call would raise the count to 2.
    Must(copy.GetComponent<game::RopeSegment>(), "copied segment").Break();
    EXPECT_EQ(breaks, 1);
    // Without a joint there is nothing to open.
    GameObject& loose = world.CreateObject("loose");
    // There is no EXPECT here: the call passes by returning on an object that has no joint.
    loose.AddComponent<game::RopeSegment>().SetSwingOnBreak();
}

// The default initialisers run from top to bottom, so the log is capturing before the world
// exists, and the world exists before the builder and its component are created in it.
struct BuilderRig {
    engine::LogCapture log;
    engine::World world;
    engine::PhysicsWorld& physics = world.Service<engine::PhysicsWorld>();
    GameObject& builder = world.CreateObject("ropeBuilder");
    game::MakeRopeTest& make = builder.AddComponent<game::MakeRopeTest>();

    BuilderRig(float lenght, float distance) {
        engine::Log::SetQuiet(true);
        // Away from the origin, so segments placed relative to the world instead of the builder
        // would be noticed.
        builder.transform().SetPosition({1, 2, 3});
        make.lenght = lenght;
        make.distance = distance;
        make.ropeSegPrefabs = MakePrefab(
            R"({"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "CharacterJoint"})");
    }
    ~BuilderRig() { engine::Log::SetQuiet(false); }

    // Names in child order, so a comparison checks the order of building as well as the names.
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < builder.transform().childCount(); ++i)
            names.push_back(builder.transform().GetChild(i)->gameObject().name());
        return names;
    }
    GameObject& Segment(const std::string& name) {
        return Must(builder.transform().Find(name), "segment " + name).gameObject();
    }
};

TEST(MakeRopeTest, BuildsLenghtOverDistanceSegmentsTruncated) {
    struct Case {
        float lenght, distance;
        // Kept apart from the number built because a negative result stays visible: -3 / 1 leaves
        // count at -3 while no segment is made.
        int count;          // as computed
        std::size_t built;  // segments made
        const char* error;  // "" when none
    };
    // 3.5 / 1 gives 3. A spacing of 0 gives a count of 0 instead of a division by zero. 5 /
    // 0.000001 is about five million, over the cap of 1000, and is refused outright: count goes to
    // 0 and nothing is built, not even the first 1000.
    const Case cases[] = {
        {3.5f, 1.0f, 3, 3, ""},  // truncated towards zero
        {0.5f, 1.0f, 0, 0, ""},  // shorter than one segment
        {5.0f, 0.0f, 0, 0, ""},  // no spacing
        {-3.0f, 1.0f, -3, 0, ""}, {5.0f, 1e-6f, 0, 0, "more than 1000 segments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lenght) + " / " + std::to_string(c.distance));
        BuilderRig rig(c.lenght, c.distance);
        // Called directly, without a Tick, so count and children must be right as soon as Spawn
        // returns.
        rig.make.Spawn();
        EXPECT_EQ(rig.make.count, c.count);
        EXPECT_EQ(rig.builder.transform().childCount(), c.built);
        if (*c.error) {
            EXPECT_TRUE(rig.log.Contains(c.error)) << rig.log.text();
            EXPECT_TRUE(rig.log.Contains("'ropeBuilder'")) << rig.log.text();
        }
    }
}

TEST(MakeRopeTest, StacksSegmentsUpwardsEachHungOnTheOneBefore) {
    // 3 / 0.5 makes six segments.
    BuilderRig rig(3.0f, 0.5f);
    rig.world.CreateObject("cap", &rig.builder.transform());  // names count every child
    // The other way to start a build: the flag is used up by the next Tick, which clears it so
    // that one request makes one rope.
    rig.make.spawn = true;
    rig.world.Tick(FRAME);
    EXPECT_FALSE(rig.make.spawn);
    EXPECT_TRUE(rig.log.Contains("spawn = false")) << rig.log.text();
    // A segment is named after the number of children once it has been added. The cap is child 1,
    // so the six segments are "2" to "7". This is an ASSERT because the lookups below go by these
    // names.
    ASSERT_EQ(rig.ChildNames(), (std::vector<std::string>{"cap", "2", "3", "4", "5", "6", "7"}));

    // Placed before any physics step moves them.
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        // The i-th segment has the name i + 1 and sits i spacings above the builder: "2" at y =
        // 2.5, "7" at y = 5.
        const engine::Transform& t = rig.Segment(std::to_string(i + 1)).transform();
        EXPECT_TRUE(Near(t.position(), Vec3(1, 2, 3) + Vec3(0, 0.5f * static_cast<float>(i), 0)));
        // Both axes are needed to pin the turn down: half a turn about Z would also point up
        // downwards but would leave forward as it was.
        EXPECT_TRUE(Near(t.up(), {0, -1, 0}) && Near(t.forward(), {0, 0, -1}))
            << "turned 180 degrees about X";
    }
    // The first segment built is the lowest one at this point, yet it is the fixed end: the joint
    // from the template is gone and its body is frozen, so the others have something to hang on.
    GameObject& top = rig.Segment("2");
    EXPECT_EQ(top.GetComponent<engine::CharacterJoint>(), nullptr)
        << "the first segment hangs on nothing";
    EXPECT_EQ(Must(top.GetComponent<engine::Rigidbody>(), "top body").constraints(),
              engine::FREEZE_ALL);
    for (int i = 3; i <= 7; ++i) {
        SCOPED_TRACE(i);
        GameObject& segment = rig.Segment(std::to_string(i));
        const auto& joint = Must(segment.GetComponent<engine::CharacterJoint>(), "joint");
        // The link runs to the segment built just before: "3" to "2", and so on up to "7" to "6".
        EXPECT_EQ(joint.connectedBody().Get(),
                  rig.Segment(std::to_string(i - 1)).GetComponent<engine::Rigidbody>());
        // Just the first segment is frozen; a frozen one here would stop the rope from swinging at
        // that point.
        EXPECT_EQ(Must(segment.GetComponent<engine::Rigidbody>(), "body").constraints(),
                  engine::FREEZE_NONE);
    }
}

// --- scene data --------------------------------------------------------------------------

TEST(RopeBodies, SceneDataReachesTheDeclaredFields) {
    gametest::RegisterAllComponents();
    engine::World world;
    std::vector<std::string> errors;
    // References are written as object ids, and an object may name itself, as "hook" and "line" do
    // for their own line renderers. The "prop" object sets no fields; it is there to show that its
    // two component types load.
    auto doc = engine::ParseSceneDocument(R"({"version": 1, "objects": [
        {"id": "end"},
        {"id": "tip", "components": [{"type": "Anchor", "fields": {
            "pointAnchor": "end", "layerMask": [3, 5], "isFollow": false}}]},
        {"id": "hook", "components": [{"type": "LineRenderer"}, {"type": "RopeScript", "fields": {
            "destiny": [1, 2, 3], "speed": 0.5, "distance": 0.25, "pointThrow": "end", "lr": "hook"}}]},
        {"id": "line", "components": [{"type": "LineRenderer"}, {"type": "Rope", "fields": {
            "ropes": ["end", "tip"], "lineRender": "line"}}]},
        {"id": "builder", "components": [{"type": "MakeRopeTest", "fields": {
            "distance": 0.5, "lenght": 4, "count": 0, "spawn": false}}]},
        {"id": "prop", "components": [{"type": "ObjectCanFly"}, {"type": "RopeSegment"}]}
    ]})",
                                          "scenes/Rope.json", errors);
    ASSERT_TRUE(doc) << (errors.empty() ? "" : errors.front());
    std::vector<engine::Ref<GameObject>> roots;
    ASSERT_TRUE(engine::BuildDocument(world, *doc, nullptr, roots, errors))
        << (errors.empty() ? "" : errors.front());
    // Building and bringing to life are separate steps. No Tick follows, so the fields are read
    // before a frame update could change them.
    for (auto& root : roots) world.BringToLife(*root.Get());

    const auto& anchor =
        Must(Must(world.Find("tip"), "tip").GetComponent<game::Anchor>(), "Anchor");
    EXPECT_EQ(anchor.pointAnchor.Get(), world.Find("end"));
    // The data lists layer numbers, and the field holds them combined as one bit mask.
    EXPECT_EQ(anchor.layerMask, engine::LayerBit(3) | engine::LayerBit(5));
    EXPECT_FALSE(anchor.isFollow);
    const auto& hook =
        Must(Must(world.Find("hook"), "hook").GetComponent<game::RopeScript>(), "RopeScript");
    EXPECT_EQ(hook.destiny, Vec3(1, 2, 3));
    EXPECT_EQ(hook.speed, 0.5f);
    EXPECT_EQ(hook.distance, 0.25f);
    EXPECT_EQ(hook.pointThrow.Get(), world.Find("end"));
    const auto& rope = Must(Must(world.Find("line"), "line").GetComponent<game::Rope>(), "Rope");
    // Checked with ASSERT because the next line indexes the second entry.
    ASSERT_EQ(rope.ropes.size(), 2u);
    EXPECT_EQ(rope.ropes[1].Get(), world.Find("tip"));
    const auto& make =
        Must(Must(world.Find("builder"), "builder").GetComponent<game::MakeRopeTest>(), "builder");
    // Written as the whole number 4 in the data, it must still arrive in a float field.
    EXPECT_EQ(make.lenght, 4.0f);
}

}  // namespace
