// Render-side data: shared and own materials, the main camera, line points.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Checks which material, camera and points the render components end up with, without drawing
// anything. A renderer begins with the shared material and changes to a copy of its own on the
// first call to material(), so these tests compare addresses as well as colours. The camera tests
// switch cameras and their objects on and off and ask for the main one after each change. Each
// test builds its own world.
const Color RED{1, 0, 0, 1};
const Color GREY{0.5f, 0.5f, 0.5f, 1};

struct render_Material : testing::Test {
    World world;
    // One material handed to each renderer that Renderer() makes, so a change to it should show in
    // all that haven't made a copy.
    std::shared_ptr<Material> stone = Material::Make("Stone");
    MeshRenderer& Renderer(const char* name) {
        return world.CreateObject(name).AddComponent<MeshRenderer>(PrimitiveMesh::Box, stone);
    }
};

TEST_F(render_Material, ChangingTheOwnCopyLeavesTheSharedMaterialAsItWas) {
    stone->SetColor(GREY);
    MeshRenderer& a = Renderer("a");
    MeshRenderer& b = Renderer("b");
    // This call makes the copy and puts it in place of the shared one; reading sharedMaterial()
    // doesn't.
    Material& own = a.material();
    own.SetColor(RED);
    own.SetMainTextureOffset({0.5f, 0});

    EXPECT_EQ(stone->color(), GREY);
    EXPECT_EQ(stone->mainTextureOffset(), Vec2(0, 0));
    EXPECT_EQ(b.sharedMaterial(), stone);
    EXPECT_EQ(&a.material(), &own) << "the copy is made once";
    EXPECT_EQ(a.sharedMaterial().get(), &own) << "and is what the renderer draws with";
    EXPECT_EQ(own.name(), "Stone (Instance)");

    // Changing the shared one reaches every renderer still sharing it, not the copy.
    stone->SetColor(Color{0, 0, 1, 1});
    EXPECT_EQ(b.sharedMaterial()->color(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(own.color(), RED);

    // Keeps the old copy alive, so the new one can't be given the same address and pass for it in
    // the comparison below.
    const std::shared_ptr<Material> held = a.sharedMaterial();
    a.SetSharedMaterial(stone);
    EXPECT_NE(&a.material(), held.get()) << "a new copy after going back to the shared one";
    // The new copy takes the shared material's colour as it is now, blue, not the red of the old
    // copy.
    EXPECT_EQ(a.material().color(), (Color{0, 0, 1, 1}));
}

TEST_F(render_Material, AnInstancedRendererMakesItsOwnCopy) {
    MeshRenderer& a = Renderer("a");
    a.material().SetColor(RED);
    GameObject& copy = world.Instantiate(a.gameObject());
    MeshRenderer* b = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(b, nullptr);
    // The new object first points at the very material that the original made for itself. Its own
    // call to material() must still copy, or the grey would reach the original too.
    EXPECT_EQ(b->sharedMaterial(), a.sharedMaterial());
    b->material().SetColor(GREY);
    EXPECT_EQ(a.material().color(), RED);
}

TEST_F(render_Material, WithoutASharedMaterialTheOwnOneStartsFromTheDefault) {
    MeshRenderer& r = world.CreateObject("r").AddComponent<MeshRenderer>();
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    EXPECT_EQ(r.material().color(), Color{});
    // Naming a mesh replaces the built-in shape, leaving no primitive set.
    r.SetMeshName("rope_hook");
    EXPECT_EQ(r.primitive(), PrimitiveMesh::None);
}

struct render_Camera : testing::Test {
    World world;
    Camera& Make(const char* name, const char* tag = "Untagged") {
        GameObject& o = world.CreateObject(name);
        o.SetTag(tag);
        return o.AddComponent<Camera>();
    }
};

TEST_F(render_Camera, MainPrefersTheTaggedEnabledCameraElseTheFirstEnabled) {
    // Also shows that no camera from an earlier test is still registered.
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = Make("first");
    Camera& tagged = Make("tagged", "MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &first);
    // Enabled again before its object is hidden, so only the hidden object can rule it out.
    tagged.SetEnabled(true);
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(render_Line, PositionsGrowWithZerosShrinkAndRefuseBadIndices) {
    World world;
    LineRenderer& line = world.CreateObject("rope").AddComponent<LineRenderer>();
    line.SetPositionCount(3);
    line.SetPosition(2, {1, 2, 3});
    EXPECT_EQ(line.GetPosition(0), Vec3(0));
    EXPECT_EQ(line.GetPosition(2), Vec3(1, 2, 3));
    line.SetPositionCount(2);
    EXPECT_EQ(line.positionCount(), 2);
    LogCapture log;
    Log::SetQuiet(true);
    // Index 2 was valid before the shrink, so this checks the present count and not the largest so
    // far.
    line.SetPosition(2, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    Log::SetQuiet(false);
    EXPECT_TRUE(log.Contains("'rope': position 2 is outside 0..1"));
    // The refused writes changed nothing, and the point set at index 2 went with the shrink.
    EXPECT_EQ(line.positions(), (std::vector<Vec3>{Vec3(0), Vec3(0)}));
}

}  // namespace
