// Transforms: world and local poses, re-parenting, sibling order, turning.
#include <gtest/gtest.h>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// Compares each component on its own with an absolute tolerance, so a failure names the axis that
// is off.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Same rotation (q and -q are the same rotation).
void ExpectSameRotation(Quat a, Quat b, float eps = 1e-5f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so the
    // default tolerance accepts turns up to about half a degree apart.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, eps);
}

struct TransformTest : testing::Test {
    World world;
};

TEST_F(TransformTest, ChildWorldPoseComposesParentPose) {
    Transform& parent = world.CreateObject("parent").transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});  // +Z turns to +X
    parent.SetLocalScale({2, 2, 2});
    Transform& child = world.CreateObject("child", &parent).transform();
    child.SetLocalPosition({0, 0, 1});
    // The local point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by the
    // parent's 10 to x = 12.
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    child.SetPosition({10, 4, 0});
    // The child is 4 above the parent in world space; the turn about Y leaves that direction alone
    // and the scale of 2 halves it.
    ExpectNear(child.localPosition(), {0, 2, 0});
    ExpectNear(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseThroughNestedRotations) {
    struct Case {
        Vec3 aEuler, bEuler, childEuler;
        Vec3 aScale, bScale;
    };
    // The second row's scales of 2 and 0.5 cancel out under large turns on several axes. The last
    // one pitches to just short of 90 degrees, where Euler angles become ambiguous.
    const Case cases[] = {
        {{0, 90, 0}, {30, 0, 0}, {10, 20, 30}, {1, 1, 1}, {1, 1, 1}},
        {{45, 45, 45}, {-80, 10, 170}, {90, 0, 0}, {2, 2, 2}, {0.5f, 0.5f, 0.5f}},
        // An uneven scale stays exact while every turn keeps the stretched axis (Y) upright.
        {{0, 45, 0}, {0, 180, 0}, {0, 37, 0}, {1, 3, 1}, {1, 1, 1}},
        {{89.9f, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        Transform& a = world.CreateObject("a").transform();
        a.SetPosition({1, 2, 3});
        a.SetEulerAngles(c.aEuler);
        a.SetLocalScale(c.aScale);
        Transform& b = world.CreateObject("b", &a).transform();
        b.SetLocalPosition({-4, 5, 6});
        b.SetLocalEulerAngles(c.bEuler);
        b.SetLocalScale(c.bScale);
        Transform& child = world.CreateObject("child").transform();
        child.SetPosition({7, -8, 9});
        child.SetEulerAngles(c.childEuler);
        child.SetLocalScale({1.5f, 1.5f, 1.5f});
        // Copies taken while the child is still a root; both moves below are measured against
        // them.
        const Vec3 pos = child.position();
        const Quat rot = child.rotation();
        const Vec3 scale = child.lossyScale();

        child.SetParent(&b);
        ExpectNear(child.position(), pos, 1e-4f);
        ExpectSameRotation(child.rotation(), rot);
        // In the last case b has a world scale of 3, so the child's local scale has to become 0.5
        // to stay at 1.5.
        ExpectNear(child.lossyScale(), scale);
        child.SetParent(nullptr);
        ExpectNear(child.position(), pos, 1e-4f);
        ExpectSameRotation(child.rotation(), rot);
        // At the root, local and world scale are the same, so a compensated value such as 0.5 left
        // over from b would show here.
        ExpectNear(child.localScale(), scale);
        // The child is back at the root and needs its own Destroy. No frame is ticked in this
        // loop, so the flush removes the objects before the next case.
        world.Destroy(a.gameObject());
        world.Destroy(child.gameObject());
        world.FlushDestroyed();
    }
}

TEST_F(TransformTest, ReparentingWithoutKeepingTheWorldPoseKeepsLocalValues) {
    Transform& parent = world.CreateObject("parent").transform();
    parent.SetPosition({5, 0, 0});
    Transform& child = world.CreateObject("child").transform();
    child.SetPosition({1, 1, 1});
    child.SetParent(&parent, /*worldPositionStays=*/false);
    ExpectNear(child.localPosition(), {1, 1, 1});
    ExpectNear(child.position(), {6, 1, 1});
}

TEST_F(TransformTest, ReparentingUnderAHiddenParentHidesAndReparentingOutShows) {
    GameObject& hidden = world.CreateObject("hidden");
    hidden.SetActive(false);
    GameObject& o = world.CreateObject("o");
    o.transform().SetParent(&hidden.transform());
    EXPECT_TRUE(o.activeSelf());
    EXPECT_FALSE(o.activeInHierarchy());
    o.transform().SetParent(nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    Transform& parent = world.CreateObject("parent").transform();
    Transform& a = world.CreateObject("a", &parent).transform();
    Transform& b = world.CreateObject("b", &parent).transform();
    Transform& c = world.CreateObject("c", &parent).transform();
    // Reads the children afresh on each call, so the one-letter names spell out the current order.
    auto order = [&] {
        std::string s;
        for (std::size_t i = 0; i < parent.childCount(); ++i)
            s += parent.GetChild(i)->gameObject().name();
        return s;
    };
    c.SetAsFirstSibling();
    EXPECT_EQ(order(), "cab");
    c.SetAsLastSibling();
    EXPECT_EQ(order(), "abc");
    // The index counts after a is taken out: "bc" with a put in at 1 gives "bac".
    a.SetSiblingIndex(1);
    EXPECT_EQ(order(), "bac");
    // An index past the end is clamped to the last place.
    a.SetSiblingIndex(99);
    EXPECT_EQ(order(), "bca");
    EXPECT_EQ(b.GetSiblingIndex(), 0);
    EXPECT_EQ(parent.Find("c"), &c);
    EXPECT_EQ(parent.Find("missing"), nullptr);
}

TEST_F(TransformTest, TurningAboutOwnAndWorldAxesDiffers) {
    Transform& t = world.CreateObject("t").transform();
    t.SetEulerAngles({0, 90, 0});       // facing +X
    t.Rotate({90, 0, 0}, Space::Self);  // pitch about its own right axis (-Z): now facing down
    ExpectNear(t.forward(), {0, -1, 0});

    Transform& u = world.CreateObject("u").transform();
    u.SetEulerAngles({0, 90, 0});
    u.Rotate({90, 0, 0}, Space::World);  // about world +X: forward (+X) is on the axis, stays
    ExpectNear(u.forward(), {1, 0, 0});
    // Forward lies on the axis and cannot show the turn, so up proves it happened: +Y goes to +Z.
    ExpectNear(u.up(), {0, 0, 1});
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
    Transform& t = world.CreateObject("t").transform();
    t.SetPosition({1, 1, 1});
    t.LookAt(Vec3{1, 1, 5});
    ExpectNear(t.forward(), {0, 0, 1});
    t.LookAt(Vec3{4, 1, 1});
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.up(), {0, 1, 0});
    // The zero-length direction must leave the rotation from the previous LookAt as it was.
    t.LookAt(Vec3{1, 1, 1});  // its own position: nothing to look along
    ExpectNear(t.forward(), {1, 0, 0});
}

}  // namespace

namespace {

TEST_F(TransformTest, RotateAroundSwingsThePositionAndTurnsTheRotation) {
    Transform& parent = world.CreateObject("parent").transform();
    parent.SetPosition({0, 5, 0});  // world pose through a parent, to catch local/world mix-ups
    Transform& t = world.CreateObject("t", &parent).transform();
    // This is a world position, so under the parent at y = 5 the local one is (3, -4, 0).
    t.SetPosition({3, 1, 0});
    t.LookAt(Vec3{1, 1, 0});  // facing the pivot (-X)
    t.RotateAround({1, 1, 0}, vec3::Up, 90);
    // +90 about up turns +X onto -Z (left-handed): the object moves to (1, 1, -2), still facing
    // the pivot.
    ExpectNear(t.position(), {1, 1, -2});
    ExpectNear(t.forward(), {0, 0, 1});
    // -450 is one whole turn back plus -90, which undoes the first swing: the offset from the
    // pivot goes from (0, 0, -2) back to (2, 0, 0).
    t.RotateAround({1, 1, 0}, {0, 2, 0}, -450);  // any axis length; whole turns drop out
    ExpectNear(t.position(), {3, 1, 0});
    ExpectNear(t.forward(), {-1, 0, 0});
}

}  // namespace
