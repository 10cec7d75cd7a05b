// Steady frames of the window's renderers must not touch the heap: every operator new in the
// process is counted while the scene and UI renderers draw a world that uses every drawing
// path (each primitive, a mesh asset, a particle stream, textured and scrolling-textured draws, a
// texture and a mesh that fail to load, lines in world and local space, each widget, an open
// drop-down list, a held button, sprites from two icon sheets and one whose sheet is missing, the
// full-screen ad overlay through its countdown to the close button).
//
// It needs a GL context, so it runs itself again under xvfb-run (the system GL stack keeps
// allocations until exit: leak checking is off in that run). Skipped where xvfb-run or the
// window's front end is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/engine/AllocationCounter.h"
#include "tests/engine/GlChildRun.h"

#ifdef SNAPROPE_TEST_GL
#include <epoxy/gl.h>

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/content/EngineComponents.h"
#include "engine/input/Pointer.h"
#include "engine/render/AdOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/gl/DebugView.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#endif

namespace {

constexpr const char* CHILD_FLAG = "SNAPROPE_GL_ALLOC_CHILD";

#ifdef SNAPROPE_TEST_GL

using namespace engine;

constexpr int WIDTH = 540, HEIGHT = 1170;

GameObject& MakeWidget(World& world, GameObject& canvas, const char* name, Vec2 at, Vec2 size) {
    GameObject& o = world.CreateObject(name, &canvas.transform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(at);
    rt.SetSizeDelta(size);
    return o;
}

void BuildScene(World& world) {
    GameObject& camera = world.CreateObject("Main Camera");
    camera.AddComponent<Camera>();
    camera.transform().SetPosition({0, 3, -6});
    camera.transform().LookAt(Vec3(0, 0.5f, 3));
    world.CreateObject("Light").AddComponent<DirectionalLight>().transform().SetEulerAngles(
        {50, 30, 0});
    const PrimitiveMesh primitives[] = {PrimitiveMesh::Plane,    PrimitiveMesh::Box,
                                        PrimitiveMesh::Sphere,   PrimitiveMesh::Capsule,
                                        PrimitiveMesh::Cylinder, PrimitiveMesh::Quad};
    float x = -3.0f;
    for (PrimitiveMesh p : primitives) {
        GameObject& o = world.CreateObject("Thing");
        auto material = Material::Make("Paint");
        material->SetColor(p == PrimitiveMesh::Quad ? Color{0.3f, 0.6f, 0.9f, 0.5f}
                                                    : Color{0.8f, 0.4f, 0.2f, 1});
        o.AddComponent<MeshRenderer>(p, material);
        o.transform().SetPosition(p == PrimitiveMesh::Plane ? Vec3(0, 0, 4)
                                                            : Vec3(x += 1.2f, 0.6f, 3));
    }
    // The shipped rock and stone texture, by scene field and by name; a scrolling texture on a
    // primitive; a texture and a mesh that are not there (logged once, then drawn plainly).
    std::string error;
    auto rock = AssetStore::Global().Load<Mesh>("meshes/rock.obj", error);
    ASSERT_TRUE(rock) << error;
    MeshRenderer& byAsset = world.CreateObject("Rock").AddComponent<MeshRenderer>();
    byAsset.SetMeshAsset(rock);
    byAsset.material().SetMainTexture("textures/stone.png");
    byAsset.transform().SetPosition({-1, 0, 1});
    MeshRenderer& byName = world.CreateObject("NamedRock").AddComponent<MeshRenderer>();
    byName.SetMeshName("meshes/rock.obj");
    byName.transform().SetPosition({1, 0, 1});
    auto scrolling = Material::Make("Scrolling");
    scrolling->SetMainTexture("textures/stone.png");
    world.CreateObject("Belt")
        .AddComponent<MeshRenderer>(PrimitiveMesh::Box, scrolling)
        .transform()
        .SetPosition({0, 2, 2});
    auto missing = Material::Make("Missing");
    missing->SetMainTexture("textures/none.png");
    world.CreateObject("Blank")
        .AddComponent<MeshRenderer>(PrimitiveMesh::Sphere, missing)
        .transform()
        .SetPosition({0, 2, 3});
    world.CreateObject("Lost").AddComponent<MeshRenderer>().SetMeshName("meshes/none.obj");

    auto& rope = world.CreateObject("Rope").AddComponent<LineRenderer>();
    rope.SetPositions({{0, 1, 0}, {0, 1, 0}, {1, 2, 3}, {2, 2.5f, 6}});  // a repeated point too
    rope.SetWidth(0.1f, 0.05f);
    GameObject& local = world.CreateObject("LocalRope");
    local.transform().SetPosition({-1, 0, 2});
    auto& localLine = local.AddComponent<LineRenderer>();
    localLine.SetUseWorldSpace(false);
    localLine.SetPositions({{0, 0, 0}, {0, 1, 1}, {0, 3, 2}});
    localLine.SetColor({1, 1, 1, 0.5f});

    // A stream that fills its pool and keeps cycling it: particles expire and are reborn.
    GameObject& sparks = world.CreateObject("Sparks");
    sparks.transform().SetPosition({0.5f, 1, 3});
    auto& emitter = sparks.AddComponent<ParticleEmitter>();
    ParticleSettings stream;
    stream.rate = 240.0f;
    stream.lifetime = 0.25f;
    stream.maxParticles = 48;
    emitter.SetSettings(stream);
    emitter.Play();

    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();
    MakeWidget(world, canvas, "Backdrop", {0, 0}, {1080, 300}).AddComponent<Image>();
    Text& text = MakeWidget(world, canvas, "Title", {40, 1600}, {600, 200}).AddComponent<Text>();
    text.SetText("A title long enough to wrap over more than one line\nand a second paragraph");
    text.SetAlignment(TextAlignment::LowerRight);
    GameObject& button = MakeWidget(world, canvas, "Play", {300, 1200}, {480, 160});
    button.AddComponent<Button>();
    MakeWidget(world, button, "PlayLabel", {0, 0}, {480, 160})
        .AddComponent<Text>()
        .SetText("TAP TO PLAY");
    MakeWidget(world, canvas, "Volume", {100, 1000}, {600, 60})
        .AddComponent<Slider>()
        .SetValue(0.4f);
    MakeWidget(world, canvas, "Sound", {100, 880}, {90, 90}).AddComponent<Toggle>().SetIsOn(true);
    auto& picker =
        MakeWidget(world, canvas, "Picker", {300, 700}, {420, 100}).AddComponent<Dropdown>();
    picker.SetOptions({"Level one, the long way round", "Level two", "Level three"});
    picker.Show();
    MakeWidget(world, canvas, "Stick", {700, 300}, {300, 300}).AddComponent<Joystick>();
    // Sprites by name from two sheets (two texture runs), and one given directly whose sheet
    // does not exist (a plain rectangle, logged once).
    MakeWidget(world, canvas, "Coconut", {40, 40}, {120, 120})
        .AddComponent<Image>()
        .SetSpriteName("Coconut", "atlases/mission_icons.json");
    MakeWidget(world, canvas, "Puppy", {180, 40}, {120, 120})
        .AddComponent<Image>()
        .SetSpriteName("0", "atlases/pets.json");
    MakeWidget(world, canvas, "Lost", {320, 40}, {120, 120})
        .AddComponent<Image>()
        .SetSprite(std::make_shared<Sprite>("Lost", "textures/no_such_sheet.png",
                                            Rect::FromPositionSize({0, 0}, {128, 128})));
}

void DrawSteadyFrames() {
    GlWindow window;
    std::string error;
    GlWindow::Options options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.hidden = true;
    options.vsync = false;
    ASSERT_TRUE(window.Open(options, error)) << error;
    AssetStore::Global().SetRoot(SNAPROPE_ASSETS_DIR);
    RegisterEngineAssetLoaders();
    LogCapture log;
    {
        SceneRenderer scene;
        UiRenderer ui;
        ASSERT_TRUE(scene.Init(error)) << error;
        ASSERT_TRUE(ui.Init(std::string(SNAPROPE_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf", error))
            << error;

        AssetStore::Global().SetRoot(SNAPROPE_ASSETS_DIR);
        RegisterEngineAssetLoaders();
        World world;
        BuildScene(world);
        if (testing::Test::HasFatalFailure()) return;
        Material& belt = world.Find("Belt")->GetComponent<MeshRenderer>()->material();
        Pointer& pointer = world.Service<Pointer>();
        Screen& screen = world.Service<Screen>();
        screen.SetSize(WIDTH, HEIGHT);
        world.Tick(1.0 / 60.0);
        pointer.Down({270, 640});  // on the button (the canvas is at half scale): drawn pressed
        world.Tick(1.0 / 60.0);

        AdNetwork& net = AdNetwork::Global();
        net.Reset();
        net.Load(AdKind::Interstitial, "unit");
        net.Advance(net.settings().loadSeconds);
        net.Show(AdKind::Interstitial, "unit");
        AdOverlay overlay;
        DebugView debug;  // the window's, off: it must add nothing to a frame

        GameObject* thing = world.Find("Thing");
        ParticleEmitter* sparks = world.Find("Sparks")->GetComponent<ParticleEmitter>();
        const auto frame = [&](int i) {
            sparks->Update();
            thing->transform().SetPosition({std::sin(i * 0.05f), 0.6f, 3});
            belt.SetMainTextureOffset({i * 0.01f, 0});
            overlay.Update(net, 1.0 / 60.0, screen.size());
            scene.Draw(world, WIDTH, HEIGHT);
            debug.Draw(world, scene, WIDTH, HEIGHT, ui.lastDrawCalls());
            ui.Draw(world, WIDTH, HEIGHT, &overlay);
            glFinish();
        };
        for (int i = 0; i < 20; ++i) sparks->Update();  // the stream's pool full
        for (int i = 0; i < 10; ++i) frame(i);          // warm up: storage grown, shaders compiled
        ASSERT_EQ(sparks->system().liveCount(), 48);
        ASSERT_EQ(scene.lastParticleDraws(), 1);
        ASSERT_TRUE(overlay.active());
        ASSERT_FALSE(overlay.canClose());
        ASSERT_GT(scene.lastMeshDraws(), 5);
        ASSERT_EQ(scene.lastLineDraws(), 2);
        ASSERT_EQ(ui.lastDrawCalls(), 2) << "one run a sprite sheet";

        enginetest::AllocationCounter::Arm();
        for (int i = 10; i < 250; ++i) frame(i);  // through the end of the countdown
        EXPECT_EQ(enginetest::AllocationCounter::Disarm(), 0);
        EXPECT_TRUE(overlay.canClose()) << "the frames covered the close button too";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        net.Reset();
    }
    const std::string& lines = log.text();
    EXPECT_NE(lines.find("sprites of 'textures/no_such_sheet.png' are drawn as plain rectangles"),
              std::string::npos)
        << lines;
    const std::size_t first = lines.find("plain rectangles");
    EXPECT_EQ(lines.find("plain rectangles", first + 1), std::string::npos)
        << "logged once: " << lines;
    EXPECT_EQ(lines.find("atlases/"), std::string::npos) << "both atlases resolve: " << lines;
}

#endif

}  // namespace

TEST(RenderAllocations, SteadyFramesOfTheSceneAndUiRenderersMakeNoHeapAllocation) {
#ifndef SNAPROPE_TEST_GL
    GTEST_SKIP() << "the window's front end is not built";
#else
    if (std::getenv(CHILD_FLAG)) return DrawSteadyFrames();
    if (!gltest::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_TRUE(gltest::PassesUnderXvfb(CHILD_FLAG, "RenderAllocations.*"))
        << "the run under xvfb-run failed (its output is above)";
#endif
}
