// The level camera: where a mode puts it, the follows after each frame, how mode changes and
// the victory move pause them, and the one registered camera of a level.
#include <gtest/gtest.h>

#include "engine/render/DebugMarks.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "game/modes/CameraControl.h"

using engine::Vec3;
using game::CameraControl;
using game::CameraModeInfo;

namespace {

constexpr double FRAME = 1.0 / 60.0;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

CameraModeInfo Mode(float height, float distance, float angle, bool freeX = false) {
    CameraModeInfo m;
    m.height = height;
    m.distance = distance;
    m.angle = angle;
    m.freeX = freeX;
    return m;
}

struct CameraFixture : testing::Test {
    engine::World world;
    engine::GameObject& target = world.CreateObject("Target");
    engine::GameObject& camObject = world.CreateObject("Camera");
    CameraControl* cam = nullptr;

    // The camera at `at`, playing `mode` from its first frame, changes taking `duration`.
    CameraControl& Make(Vec3 at, CameraModeInfo mode, float duration = 0.5f) {
        camObject.transform().SetPosition(at);
        cam = &camObject.AddComponent<CameraControl>();
        cam->target = &target;
        cam->playingMode = mode;
        cam->durationChangeMode = duration;
        return *cam;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += FRAME) world.Tick(FRAME);
    }
    Vec3 At() const { return camObject.transform().position(); }
};

TEST(CameraControl, ModesPlaceTheCameraAndTheEasedFollowMovesATenthAFrame) {
    struct Case {
        const char* name;
        bool freeX;
        Vec3 cameraStart;
        Vec3 goal;        // where the playing mode's change ends
        Vec3 easedFrame;  // one eased frame from the origin afterwards
    };
    const Case cases[] = {
        {"takes the target's x", false, {0, 0, 0}, {1, 2, -5}, {0.1f, 0.2f, -0.5f}},
        {"keeps its own x", true, {3, 0, 0}, {3, 2, -5}, {0, 0.2f, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World w;
        engine::GameObject& t = w.CreateObject("Target");
        t.transform().SetPosition({1, 0, 0});
        engine::GameObject& o = w.CreateObject("Camera");
        o.transform().SetPosition(c.cameraStart);
        CameraControl& cc = o.AddComponent<CameraControl>();
        cc.target = &t;
        cc.playingMode = Mode(2, 5, 30, c.freeX);
        cc.durationChangeMode = 0.5f;
        for (int i = 0; i < 40; ++i) w.Tick(FRAME);
        ASSERT_FALSE(cc.isTransition());
        ExpectNear(o.transform().position(), c.goal);
        ExpectNear(o.transform().eulerAngles(), {30, 0, 0});

        cc.isAutoFollow = true;
        o.transform().SetPosition({0, 0, 0});
        w.Tick(FRAME);
        ExpectNear(o.transform().position(), c.easedFrame);
    }
}

TEST_F(CameraFixture, ANullModePausesEveryFollowUntilTheNextChange) {
    CameraControl& c = Make({0, 0, 0}, Mode(2, 5, 10));
    Run(1);
    c.isAutoFollow = true;
    c.CamRunAround = true;
    c.ChangeModeCam(std::nullopt, false);
    target.transform().SetPosition({4, 0, 0});
    const Vec3 parked = At();
    Run(1);
    ExpectNear(At(), parked);
    EXPECT_TRUE(c.isTransition());

    c.ChangeModeCam(Mode(1, 3, 10), false);
    Run(1);
    EXPECT_FALSE(c.isTransition());
    ExpectNear(At(), {4, 1, -3}, 1e-3f);
}

TEST_F(CameraFixture, ASecondChangeKillsTheFirstSoOnlyItsOwnCallbackRuns) {
    CameraControl& c = Make({0, 0, 0}, Mode(2, 5, 10), 1.0f);
    Run(0.1);  // the playing mode's change is under way
    int first = 0, second = 0;
    c.ChangeModeCam(Mode(6, 6, 40), [&] { ++first; });
    Run(0.5);
    c.ChangeModeCam(Mode(1, 2, 5), [&] { ++second; });
    Run(0.6);  // past the end the first change would have had
    EXPECT_TRUE(c.isTransition()) << "only the second completion ends the transition";
    Run(0.6);
    EXPECT_FALSE(c.isTransition());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    ExpectNear(At(), {0, 1, -2}, 1e-3f);
    ExpectNear(camObject.transform().eulerAngles(), {5, 0, 0}, 1e-2f);
}

TEST_F(CameraFixture, TheRigidFollowLocksToTheSidewaysOffsetAndTheEasedOneWins) {
    CameraModeInfo m = Mode(2, 5, 10);
    m.camPos = {1.5f, 9, 9};  // only x is an offset
    CameraControl& c = Make({0, 0, 0}, m);
    Run(1);
    c.CamRunAround = true;
    target.transform().SetPosition({-2, 1, 3});
    world.Tick(FRAME);
    ExpectNear(At(), {-0.5f, 3, -2}, 1e-6f);

    c.isAutoFollow = true;  // takes precedence: a tenth of the way, not a jump
    target.transform().SetPosition({8, 1, 3});
    world.Tick(FRAME);
    ExpectNear(At(), {-0.5f + 0.1f * (8 - -0.5f), 3, -2});
}

TEST_F(CameraFixture, TheOrbitLooksAtTheTargetAndCirclesItEvenInATransition) {
    target.transform().SetPosition({0, 0, 0});
    CameraControl& c = Make({0, 2, -5}, Mode(2, 5, 10));
    Run(1);
    c.ChangeModeCam(std::nullopt, false);  // paused: only the orbit may move it
    c.isFalling = true;
    Run(1.0);
    ASSERT_TRUE(c.isTransition());
    const Vec3 p = At();
    // One second at -20 degrees a second about the vertical swings (x, z) = (0, -5) to
    // (-5 sin(-20), -5 cos(-20)) (left-handed: a positive turn takes +z to +x).
    const float a = glm::radians(-20.0f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.x, -5 * std::sin(a), 1e-3f);
    EXPECT_NEAR(p.z, -5 * std::cos(a), 1e-3f);
    EXPECT_GT(glm::dot(camObject.transform().forward(), glm::normalize(-p)), 0.999f);
}

TEST_F(CameraFixture, VictoryShowsTheConfettiAndFramesTheTargetOnlyInAFollowingMode) {
    engine::GameObject& confetti = world.CreateObject("Confetti");
    confetti.SetActive(false);
    auto& burst = confetti.AddComponent<engine::ParticleEmitter>();
    burst.playOnAwake = true;
    engine::ParticleSettings thirty;
    thirty.burstCount = 30;
    burst.SetSettings(thirty);

    CameraModeInfo follow = Mode(2, 5, 10, /*freeX*/ true);
    follow.isFollow = true;
    CameraControl& c = Make({7, 0, 0}, follow);
    c.confetti = &confetti;
    Run(1);
    ExpectNear(At(), {7, 2, -5});  // freeX kept the camera's x
    target.transform().SetPosition({1, 0, 0});
    c.Victory();
    world.Tick(FRAME);
    EXPECT_TRUE(confetti.activeSelf());
    EXPECT_GT(burst.system().liveCount(), 0) << "the confetti is a burst, not a still object";
    Run(1);
    ExpectNear(At(), {1, 2, -5});  // the victory move takes the target's x
    EXPECT_FALSE(c.isTransition());

    // A mode that does not follow: the camera freezes, follows and all, until a change.
    CameraModeInfo still = Mode(2, 5, 10);
    c.ChangeModeCam(still, false);
    Run(1);
    c.isAutoFollow = true;
    c.Victory();
    target.transform().SetPosition({-3, 0, 0});
    const Vec3 frozen = At();
    Run(1);
    ExpectNear(At(), frozen);
    c.ChangeModeCam(still, false);
    Run(1.2);
    ExpectNear(At(), {-3, 2, -5}, 1e-3f);
}

TEST_F(CameraFixture, OneCameraPerLevelAndTheNextLevelsCameraTakesOver) {
    CameraControl& first = Make({0, 0, 0}, Mode(1, 1, 0));
    engine::GameObject& other = world.CreateObject("Camera2");
    other.AddComponent<CameraControl>();
    world.Tick(FRAME);
    EXPECT_EQ(world.Find("Camera2"), nullptr) << "the newcomer destroys its own object";
    EXPECT_EQ(CameraControl::Instance(), &first);

    world.Destroy(camObject);
    world.Tick(FRAME);
    engine::GameObject& next = world.CreateObject("Camera3");
    CameraControl& taker = next.AddComponent<CameraControl>();
    EXPECT_EQ(CameraControl::Instance(), &taker);
}

TEST_F(CameraFixture, OnChangeBodyRetargetsOnlyWhenAllowed) {
    CameraControl& c = Make({0, 0, 0}, Mode(1, 1, 0));
    engine::GameObject& body = world.CreateObject("Body");
    c.OnChangeBody(&body);
    EXPECT_EQ(c.target.Get(), &body);
    c.needChangeBody = false;
    c.OnChangeBody(&target);
    EXPECT_EQ(c.target.Get(), &body);
}

// The debug view's marks: a cross on the target, one on the point the follow in force heads
// for (the rigid follow's offset place, else the mode's goal), a line between them; with no
// mode only the target, with no target nothing.
TEST_F(CameraFixture, TheDebugMarksShowTheTargetAndWhereTheFollowHeads) {
    CameraModeInfo m = Mode(2, 5, 10);
    m.camPos = {1.5f, 9, 9};
    CameraControl& c = Make({0, 0, 0}, m);
    Run(1);
    target.transform().SetPosition({-2, 1, 3});
    // The segments' midpoints: three crossing at a cross's centre, the line's halfway.
    const auto Centres = [&] {
        std::vector<engine::DebugLine> out;
        c.AddDebugMarks(out);
        std::vector<Vec3> mids;
        for (const auto& l : out) mids.push_back((l.from + l.to) * 0.5f);
        return mids;
    };
    const struct {
        const char* name;
        bool rigid;
        Vec3 follow;
    } cases[] = {{"the mode's goal", false, {-2, 3, -2}},
                 {"the rigid place", true, {-0.5f, 3, -2}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.CamRunAround = k.rigid;
        ASSERT_TRUE(c.FollowPoint());
        ExpectNear(*c.FollowPoint(), k.follow, 1e-5f);
        const std::vector<Vec3> mids = Centres();
        ASSERT_EQ(mids.size(), 7u);
        for (int i = 0; i < 3; ++i) ExpectNear(mids[i], {-2, 1, 3});
        for (int i = 3; i < 6; ++i) ExpectNear(mids[i], k.follow);
        ExpectNear(mids[6], (k.follow + Vec3(-2, 1, 3)) * 0.5f);
    }
    c.ChangeModeCam(std::nullopt, false);
    EXPECT_FALSE(c.FollowPoint());
    EXPECT_EQ(Centres().size(), 3u);
    c.target.Reset();
    EXPECT_TRUE(Centres().empty());
}

}  // namespace
