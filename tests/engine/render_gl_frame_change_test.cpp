// A frame that would draw exactly what the screen shows is not drawn again: the scene and UI
// renderers' Prepare says whether their frame differs from the one last submitted. It must never
// call a changed frame unchanged, or the screen would keep a stale picture: a tween moving a
// widget, an animation playing, a text or colour change, a camera shake and a new size each
// must read as changed, on every frame they move; a settled screen must read as unchanged.
//
// It needs a GL context, so it runs itself again under xvfb-run. Skipped where xvfb-run or the
// window's front end is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/GlChildRun.h"

#ifdef SNAPROPE_TEST_GL
#include <epoxy/gl.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/content/EngineComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/FrameArea.h"
#include "engine/render/gl/GlFrameTarget.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#endif

namespace {

constexpr const char* CHILD_FLAG = "SNAPROPE_GL_FRAME_CHANGE_CHILD";

#ifdef SNAPROPE_TEST_GL

using namespace engine;

constexpr int WIDTH = 270, HEIGHT = 585;
constexpr double FRAME = 1.0 / 60.0;

// A clip that swings the hero's arm for a second, then holds.
const char* SWING = R"({
  "clips": [{"name": "swing", "length": 1, "tracks": [
    {"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 1, 0]}, {"t": 1, "value": [1, 2, 0]}]}
  ]}],
  "layers": [{"states": [{"name": "Swing", "clip": "swing"}]}]
})";

// A menu: a camera, a light, a hero with an arm, and a canvas with a title and a button.
struct Menu {
    World world;
    GameObject* camera = nullptr;
    GameObject* hero = nullptr;
    Material* armPaint = nullptr;
    RectTransform* button = nullptr;
    Text* title = nullptr;

    Menu() {
        world.Service<Screen>().SetSize(WIDTH, HEIGHT);
        camera = &world.CreateObject("Main Camera");
        camera->AddComponent<Camera>();
        camera->AddComponent<CameraShake>().Stop();  // it shook on being added
        camera->transform().SetPosition({0, 2, -6});
        camera->transform().LookAt(Vec3(0, 1, 0));
        world.CreateObject("Light").AddComponent<DirectionalLight>().transform().SetEulerAngles(
            {50, 30, 0});
        hero = &world.CreateObject("Hero");
        hero->AddComponent<MeshRenderer>(PrimitiveMesh::Capsule, Material::Make("Suit"));
        GameObject& arm = world.CreateObject("Arm", &hero->transform());
        arm.transform().SetLocalPosition({0, 1, 0});
        armPaint = &arm.AddComponent<MeshRenderer>(PrimitiveMesh::Box, Material::Make("Sleeve"))
                        .material();

        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        title = &Widget(canvas, "Title", {20, 480}, {230, 60}).AddComponent<Text>();
        title->SetText("Grab the coconut");
        GameObject& play = Widget(canvas, "Play", {60, 100}, {150, 50});
        play.AddComponent<Image>();
        button = play.GetComponent<RectTransform>();
    }

    GameObject& Widget(GameObject& canvas, const char* name, Vec2 at, Vec2 size) {
        GameObject& o = world.CreateObject(name, &canvas.transform());
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition(at);
        rt.SetSizeDelta(size);
        return o;
    }
};

struct Renderers {
    SceneRenderer scene;
    UiRenderer ui;

    // Builds the frame; draws it when it changed (as the window does). True when it changed.
    bool Frame(World& world, int width = WIDTH, int height = HEIGHT) {
        const bool sceneChanged = scene.Prepare(world, width, height);
        const bool uiChanged = ui.Prepare(world, width, height);
        if (sceneChanged || uiChanged) {
            scene.Submit();
            ui.Submit();
        }
        return sceneChanged || uiChanged;
    }
};

// A frame drawn again only where it changed, into a kept frame, must come out pixel for pixel
// as the same frame drawn whole: one menu drawn both ways through a run of changes.
std::vector<unsigned char> Pixels(GlFrameTarget& target) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    target.Bind(WIDTH, HEIGHT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rgba;
}

void CheckPartialFramesMatchWholeOnes(const std::shared_ptr<const AnimatorController>& swing,
                                      const std::string& font) {
    std::string error;
    Menu menu;
    Renderers partial, whole;
    for (Renderers* r : {&partial, &whole}) {
        ASSERT_TRUE(r->scene.Init(error)) << error;
        ASSERT_TRUE(r->ui.Init(font, error)) << error;
    }
    GlFrameTarget kept, fresh;
    int partialFrames = 0;
    for (int i = 0; i < 60; ++i) {
        if (i == 5) menu.hero->AddComponent<Animator>().SetController(swing);
        if (i == 20) menu.title->SetText("Grab the coconuts");
        if (i == 25) {
            RectTransform* b = menu.button;
            menu.world.Service<Tweener>().Value<Vec2>({60, 100}, {200, 300}, 0.3f,
                                                      [b](Vec2 p) { b->SetAnchoredPosition(p); });
        }
        if (i == 35) menu.armPaint->SetColor({1, 0, 0, 1});
        if (i == 45) menu.camera->GetComponent<CameraShake>()->Play();
        if (i == 40) menu.hero->transform().SetPosition({1.5f, 1.5f, 0});  // a jump: two places
        menu.world.Tick(FRAME);

        const bool sceneChanged = partial.scene.Prepare(menu.world, WIDTH, HEIGHT);
        const bool uiChanged = partial.ui.Prepare(menu.world, WIDTH, HEIGHT);
        const bool changed = sceneChanged || uiChanged;
        if (changed) {
            int area[4];
            const bool had = kept.Bind(WIDTH, HEIGHT);
            const bool part = had && ChangedArea(partial.scene, &partial.ui, WIDTH, HEIGHT, area);
            if (part) {
                ++partialFrames;
                glEnable(GL_SCISSOR_TEST);
                glScissor(area[0], area[1], area[2], area[3]);
            }
            partial.scene.Submit();
            partial.ui.Submit(part ? area : nullptr);
            glDisable(GL_SCISSOR_TEST);
        }
        fresh.Bind(WIDTH, HEIGHT);
        whole.scene.Draw(menu.world, WIDTH, HEIGHT);
        whole.ui.Draw(menu.world, WIDTH, HEIGHT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const std::vector<unsigned char> a = Pixels(kept), b = Pixels(fresh);
        std::size_t differ = 0;
        for (std::size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
        EXPECT_EQ(differ, 0u) << "frame " << i;
    }
    EXPECT_GT(partialFrames, 20) << "most frames changed in part only";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

void CheckFrameChanges() {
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
    const std::string font = std::string(SNAPROPE_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
    const auto swing = AnimatorController::Parse(SWING, "swing.controller.json", error);
    ASSERT_TRUE(swing) << error;

    struct Case {
        const char* name;
        std::function<void(Menu&)> change;  // made on a settled menu
        int frames;                         // how many frames after it must each read as changed
    };
    const Case cases[] = {
        {"a tween moving a widget",
         [](Menu& m) {
             RectTransform* b = m.button;
             m.world.Service<Tweener>().Value<Vec2>({60, 100}, {60, 160}, 0.25f,
                                                    [b](Vec2 p) { b->SetAnchoredPosition(p); });
         },
         10},
        {"an animation playing",
         [&swing](Menu& m) { m.hero->AddComponent<Animator>().SetController(swing); }, 30},
        {"a text change", [](Menu& m) { m.title->SetText("Grab the coconuts"); }, 1},
        {"a colour change",
         [](Menu& m) {
             m.armPaint->SetColor({1, 0, 0, 1});
         },
         1},
        {"a camera shake", [](Menu& m) { m.camera->GetComponent<CameraShake>()->Play(); }, 5},
        {"a hero moved by code",
         [](Menu& m) {
             m.hero->transform().SetPosition({0.2f, 0, 0});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu menu;
        Renderers r;
        ASSERT_TRUE(r.scene.Init(error)) << error;
        ASSERT_TRUE(r.ui.Init(font, error)) << error;
        menu.world.Tick(FRAME);
        EXPECT_TRUE(r.Frame(menu.world)) << "the first frame is always drawn";
        for (int i = 0; i < 5; ++i) {
            menu.world.Tick(FRAME);
            EXPECT_FALSE(r.Frame(menu.world)) << "a settled menu, frame " << i;
        }
        c.change(menu);
        for (int i = 0; i < c.frames; ++i) {
            menu.world.Tick(FRAME);
            EXPECT_TRUE(r.Frame(menu.world)) << "frame " << i << " after the change";
        }
        // Once it has played out, the screen is settled again.
        for (int i = 0; i < 90; ++i) {
            menu.world.Tick(FRAME);
            r.Frame(menu.world);
        }
        menu.world.Tick(FRAME);
        EXPECT_FALSE(r.Frame(menu.world)) << "settled after the change";
    }

    // A new size changes every pixel though nothing in the world moved; so does a lost screen.
    {
        Menu menu;
        Renderers r;
        ASSERT_TRUE(r.scene.Init(error)) << error;
        ASSERT_TRUE(r.ui.Init(font, error)) << error;
        menu.world.Tick(FRAME);
        r.Frame(menu.world);
        EXPECT_FALSE(r.Frame(menu.world));
        EXPECT_TRUE(r.Frame(menu.world, WIDTH, HEIGHT - 40)) << "resized";
        EXPECT_FALSE(r.Frame(menu.world, WIDTH, HEIGHT - 40));
        EXPECT_TRUE(r.Frame(menu.world)) << "and back";
        r.scene.Forget();
        EXPECT_TRUE(r.scene.Prepare(menu.world, WIDTH, HEIGHT)) << "after Forget";
        r.ui.Forget();
        EXPECT_TRUE(r.ui.Prepare(menu.world, WIDTH, HEIGHT)) << "after Forget";
    }

    CheckPartialFramesMatchWholeOnes(swing, font);
}

#endif

}  // namespace

TEST(RenderFrameChanges, OnlyAFrameThatDrawsWhatIsOnScreenReadsAsUnchanged) {
#ifndef SNAPROPE_TEST_GL
    GTEST_SKIP() << "the window's front end is not built";
#else
    if (std::getenv(CHILD_FLAG)) return CheckFrameChanges();
    if (!gltest::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_TRUE(gltest::PassesUnderXvfb(CHILD_FLAG, "RenderFrameChanges.*"))
        << "the run under xvfb-run failed (its output is above)";
#endif
}
