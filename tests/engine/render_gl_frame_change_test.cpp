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
#include <span>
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
#include "engine/render/gl/PixelBox.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#ifdef SNAPROPE_TEST_X11
// Last: Xlib's macros and names (None, Status, Screen) would clash with the engine's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#endif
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
        world.Service<engine::Screen>().SetSize(WIDTH, HEIGHT);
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

GameObject& AddBall(Menu& m, const char* name, Vec3 at) {
    GameObject& ball = m.world.CreateObject(name);
    ball.AddComponent<MeshRenderer>(PrimitiveMesh::Sphere, Material::Make(name));
    ball.transform().SetPosition(at);
    ball.transform().SetLocalScale(Vec3(0.4f));
    return ball;
}

void Slide(Menu& m, const char* name, Vec3 from, Vec3 to, float seconds) {
    Transform* t = &m.world.Find(name)->transform();
    m.world.Service<Tweener>().Value<Vec3>(from, to, seconds, [t](Vec3 p) { t->SetPosition(p); });
}

void CheckPartialFramesMatchWholeOnes(const std::shared_ptr<const AnimatorController>& swing,
                                      const std::string& font) {
    // Changes made at given frames of a 60-frame run on the menu.
    struct Step {
        int frame;
        std::function<void(Menu&)> change;
    };
    struct Run {
        const char* name;
        std::vector<Step> steps;
        bool apart;  // some frame is drawn in two boxes apart
        bool culls;  // some box of a frame drawn in part leaves out meshes the whole frame draws
    };
    const auto animate = [&swing](Menu& m) {
        m.hero->AddComponent<Animator>().SetController(swing);
    };
    const Run runs[] = {
        {"a run of changes",
         {{5, animate},
          {20, [](Menu& m) { m.title->SetText("Grab the coconuts"); }},
          {25,
           [](Menu& m) {
               RectTransform* b = m.button;
               m.world.Service<Tweener>().Value<Vec2>({60, 100}, {200, 300}, 0.3f,
                                                      [b](Vec2 p) { b->SetAnchoredPosition(p); });
           }},
          {35,
           [](Menu& m) {
               m.armPaint->SetColor({1, 0, 0, 1});
           }},
          {40,
           [](Menu& m) {
               m.hero->transform().SetPosition({1.5f, 1.5f, 0});
           }},  // a jump
          {45, [](Menu& m) { m.camera->GetComponent<CameraShake>()->Play(); }}},
         false,
         false},
        // The arm swings in its box; a crate far from it is left out of those frames and stays
        // on screen as it was, and a ball rolling into the box from outside is drawn there.
        {"far things kept, a thing moving in drawn",
         {{0,
           [](Menu& m) {
               AddBall(m, "Crate", {-1.2f, -1.2f, 0});
               AddBall(m, "Ball", {-1.2f, 3.8f, 0});
           }},
          {5, animate},
          {15,
           [](Menu& m) {
               Slide(m, "Ball", {-1.2f, 3.8f, 0}, {0.6f, 1.6f, 0}, 0.4f);
           }}},
         false,
         true},
        // Two changes far apart, the swing and a ball bobbing near the top: two boxes, not all
        // the screen between them.
        {"two changes apart",
         {{0,
           [](Menu& m) {
               AddBall(m, "Ball", {-1.2f, 3.8f, 0});
           }},
          {5, animate},
          {6,
           [](Menu& m) {
               Slide(m, "Ball", {-1.2f, 3.8f, 0}, {-1.2f, 3.6f, 0}, 0.5f);
           }}},
         true,
         true},
    };
    std::string error;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        Menu menu;
        Renderers partial, whole;
        for (Renderers* r : {&partial, &whole}) {
            ASSERT_TRUE(r->scene.Init(error)) << error;
            ASSERT_TRUE(r->ui.Init(font, error)) << error;
        }
        GlFrameTarget kept, fresh;
        PixelBoxes boxes;
        std::vector<PixelRect> areas;
        int partialFrames = 0;
        bool apart = false, culled = false;
        for (int i = 0; i < 60; ++i) {
            for (const Step& step : run.steps)
                if (step.frame == i) step.change(menu);
            menu.world.Tick(FRAME);

            const bool sceneChanged = partial.scene.Prepare(menu.world, WIDTH, HEIGHT);
            const bool uiChanged = partial.ui.Prepare(menu.world, WIDTH, HEIGHT);
            bool part = false;
            if (sceneChanged || uiChanged) {
                const bool had = kept.Bind(WIDTH, HEIGHT);
                part = had && ChangedArea(partial.scene, &partial.ui, WIDTH, HEIGHT, boxes, areas);
                const std::span<const PixelRect> in =
                    part ? std::span<const PixelRect>(areas) : std::span<const PixelRect>();
                partial.scene.Submit(in);
                partial.ui.Submit(in);
                if (part) {
                    ++partialFrames;
                    apart = apart || areas.size() >= 2;
                }
            }
            fresh.Bind(WIDTH, HEIGHT);
            whole.scene.Draw(menu.world, WIDTH, HEIGHT);
            whole.ui.Draw(menu.world, WIDTH, HEIGHT);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // Each box is a pass of its own: one that drew every mesh left nothing out.
            const int everyMesh = whole.scene.lastMeshDraws() * static_cast<int>(areas.size());
            if (part) culled = culled || partial.scene.lastMeshDraws() < everyMesh;
            const std::vector<unsigned char> a = Pixels(kept), b = Pixels(fresh);
            std::size_t differ = 0;
            for (std::size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
            EXPECT_EQ(differ, 0u) << "frame " << i;
        }
        EXPECT_GT(partialFrames, 20) << "most frames changed in part only";
        if (run.apart) {
            EXPECT_TRUE(apart) << "drawn in two boxes";
        }
        if (run.culls) {
            EXPECT_TRUE(culled) << "meshes outside the box left out";
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// An idle frame drawn in part is shown in part (GlWindow::PresentPart: only its boxes go to
// the back buffer and on to the window, no swap). What the window then shows must be the whole
// kept frame: each frame's boxes over what it showed before.
void CheckFramesShownInPart([[maybe_unused]] const std::shared_ptr<const AnimatorController>& swing,
                            [[maybe_unused]] const std::string& font) {
#ifndef SNAPROPE_TEST_X11
    GTEST_SKIP() << "built without Xlib to read the window back";
#else
    GlWindow window;
    std::string error;
    GlWindow::Options options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.vsync = false;
    ASSERT_TRUE(window.Open(options, error)) << error;
    if (!window.canPresentPart()) GTEST_SKIP() << "this window system shows frames whole only";
    Menu menu;
    AddBall(menu, "Ball", {-1.2f, 3.8f, 0});
    Renderers r;
    ASSERT_TRUE(r.scene.Init(error)) << error;
    ASSERT_TRUE(r.ui.Init(font, error)) << error;
    GlFrameTarget kept;
    PixelBoxes boxes;
    std::vector<PixelRect> areas;
    menu.world.Tick(FRAME);
    kept.Bind(WIDTH, HEIGHT);
    r.scene.Draw(menu.world, WIDTH, HEIGHT);
    r.ui.Draw(menu.world, WIDTH, HEIGHT);
    kept.CopyToWindow();
    window.Present();
    menu.hero->AddComponent<Animator>().SetController(swing);
    Slide(menu, "Ball", {-1.2f, 3.8f, 0}, {-1.2f, 3.4f, 0}, 0.3f);
    int shownInPart = 0;
    for (int i = 0; i < 20; ++i) {
        menu.world.Tick(FRAME);
        const bool sceneChanged = r.scene.Prepare(menu.world, WIDTH, HEIGHT);
        if (!(r.ui.Prepare(menu.world, WIDTH, HEIGHT) || sceneChanged)) continue;
        kept.Bind(WIDTH, HEIGHT);
        const bool part = ChangedArea(r.scene, &r.ui, WIDTH, HEIGHT, boxes, areas);
        const std::span<const PixelRect> in =
            part ? std::span<const PixelRect>(areas) : std::span<const PixelRect>();
        r.scene.Submit(in);
        r.ui.Submit(in);
        kept.CopyToWindow(in);
        if (part) {
            ASSERT_TRUE(window.PresentPart(areas));
            ++shownInPart;
        } else {
            window.Present();
        }
    }
    EXPECT_GT(shownInPart, 10);
    glFinish();
    const std::vector<unsigned char> frame = Pixels(kept);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window.window(), &info) && info.subsystem == SDL_SYSWM_X11);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, WIDTH, HEIGHT,
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // The window's rows go down from the top, the frame's up from the bottom; no alpha shown.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++shift;
        return static_cast<unsigned char>((pixel >> shift) & mask);
    };
    std::size_t differ = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const unsigned long pixel = XGetPixel(image, x, HEIGHT - 1 - y);
            const unsigned char* want = &frame[(static_cast<std::size_t>(y) * WIDTH + x) * 4];
            differ += channel(pixel, image->red_mask) != want[0] ||
                      channel(pixel, image->green_mask) != want[1] ||
                      channel(pixel, image->blue_mask) != want[2];
        }
    XDestroyImage(image);
    EXPECT_EQ(differ, 0u) << "pixels the window shows other than the frame drawn";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
#endif
}

// The window and the assets every check here draws with.
struct Setup {
    std::string font = std::string(SNAPROPE_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf";
    std::shared_ptr<const AnimatorController> swing;
    std::string error;

    Setup() {
        AssetStore::Global().SetRoot(SNAPROPE_ASSETS_DIR);
        RegisterEngineAssetLoaders();
        swing = AnimatorController::Parse(SWING, "swing.controller.json", error);
    }
};

void CheckFrameChanges() {
    GlWindow window;
    std::string error;
    GlWindow::Options options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.hidden = true;
    options.vsync = false;
    ASSERT_TRUE(window.Open(options, error)) << error;
    const Setup setup;
    ASSERT_TRUE(setup.swing) << setup.error;
    const std::string& font = setup.font;
    const auto& swing = setup.swing;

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

void CheckShownInPart() {
    const Setup setup;
    ASSERT_TRUE(setup.swing) << setup.error;
    CheckFramesShownInPart(setup.swing, setup.font);
}

#endif

}  // namespace

TEST(RenderFrameChanges, OnlyAFrameThatDrawsWhatIsOnScreenReadsAsUnchanged) {
#ifndef SNAPROPE_TEST_GL
    GTEST_SKIP() << "the window's front end is not built";
#else
    if (std::getenv(CHILD_FLAG)) return CheckFrameChanges();
    if (!gltest::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_TRUE(gltest::PassesUnderXvfb(
        CHILD_FLAG, "RenderFrameChanges.OnlyAFrameThatDrawsWhatIsOnScreenReadsAsUnchanged"))
        << "the run under xvfb-run failed (its output is above)";
#endif
}

TEST(RenderFrameChanges, AFrameShownInPartLeavesTheWindowShowingTheWholeFrame) {
#ifndef SNAPROPE_TEST_GL
    GTEST_SKIP() << "the window's front end is not built";
#else
    if (std::getenv(CHILD_FLAG)) return CheckShownInPart();
    if (!gltest::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_TRUE(gltest::PassesUnderXvfb(
        CHILD_FLAG, "RenderFrameChanges.AFrameShownInPartLeavesTheWindowShowingTheWholeFrame"))
        << "the run under xvfb-run failed (its output is above)";
#endif
}
