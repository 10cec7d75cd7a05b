// The camera's screen conversions: a finger's pixel to a ray into the scene and a world point
// to its pixel, with the camera's field of view and the screen's aspect.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct render_CameraRays : testing::Test {
    World world;
    Camera& camera = world.CreateObject("cam").AddComponent<Camera>();
    const float tan30 = std::tan(glm::radians(30.0f));
};

TEST_F(render_CameraRays, PixelsAtTheCentreAndEdgesMapToTheFieldOfViewAndAspect) {
    // 60 degrees vertical on the default 1080x1920 screen: the half width is tan 30 * 9/16.
    const float aspect = 1080.0f / 1920.0f;
    struct Case {
        Vec2 pixel;
        Vec3 direction;  // before normalising
    };
    const Case cases[] = {
        {{540, 960}, {0, 0, 1}},
        {{540, 1920}, {0, tan30, 1}},
        {{540, 0}, {0, -tan30, 1}},
        {{1080, 960}, {tan30 * aspect, 0, 1}},
        {{0, 0}, {-tan30 * aspect, -tan30, 1}},
    };
    for (const Case& c : cases) {
        const Ray ray = camera.ScreenPointToRay(c.pixel);
        ExpectNear(ray.direction, glm::normalize(c.direction));
        // The ray starts on the near plane, not at the eye.
        EXPECT_NEAR(glm::dot(ray.origin, vec3::Forward), camera.nearClipPlane(), 1e-5f);
    }
}

TEST_F(render_CameraRays, AWorldPointsPixelCastsARayBackThroughIt) {
    camera.transform().SetPosition({1, 4, -6});
    camera.transform().SetEulerAngles({25, -15, 0});
    camera.SetFieldOfView(50);
    world.Service<Screen>().SetSize(540, 1170);
    const Vec3 points[] = {{0, 0, 0}, {-2, 1.5f, 4}, {3, -1, 10}};
    for (const Vec3 p : points) {
        const Vec3 screen = camera.WorldToScreenPoint(p);
        EXPECT_NEAR(screen.z, glm::dot(p - Vec3(1, 4, -6), camera.transform().forward()), 1e-4f);
        const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
        // The point lies on the ray: its offset from the origin is along the direction.
        const Vec3 along = p - ray.origin;
        ExpectNear(glm::normalize(along), ray.direction, 1e-3f);
    }
}

TEST_F(render_CameraRays, ScreenSizeSetsTheAspectAndAPointBehindHasNegativeDepth) {
    world.Service<Screen>().SetSize(1920, 1080);  // landscape: wider than tall
    const Vec3 right = camera.WorldToScreenPoint({tan30 * 1920.0f / 1080.0f, 0, 1});
    EXPECT_NEAR(right.x, 1920.0f, 0.05f);
    EXPECT_NEAR(right.y, 540.0f, 0.05f);
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -3}).z, 0.0f);
}

}  // namespace
