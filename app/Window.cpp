#include "app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AssetsHash.h"
#include "app/DevMenu.h"
#include "app/EventStream.h"
#include "app/FaultReport.h"
#include "app/FinalEvent.h"
#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/ReplaySetup.h"
#include "app/ScriptPlayer.h"
#include "app/SdlInput.h"
#include "app/SimScript.h"
#include "app/WindowInput.h"
#include "app/WindowPace.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"
#include "engine/base/Random.h"
#include "engine/input/Pointer.h"
#include "engine/lifecycle/AppLifecycle.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/AdOverlay.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneFade.h"
#include "engine/render/gl/DebugView.h"
#include "engine/render/gl/FrameArea.h"
#include "engine/render/gl/GlFrameTarget.h"
#include "engine/render/gl/GlWindow.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/time/Clock.h"
#include "engine/time/DeviceClock.h"
#include "engine/time/FramePacer.h"
#include "engine/tween/Tweener.h"

#if defined(SNAPROPE_UI_RENDERER_BUILT) && __has_include("engine/render/gl/UiRenderer.h")
#include "engine/render/gl/UiRenderer.h"
// Set only when the build enabled the UI renderer and its header can be found, so the code below
// tests this one name.
#define SNAPROPE_HAVE_UI_RENDERER 1
#endif
#if defined(SNAPROPE_SDL_MIXER_BUILT) && __has_include("engine/audio/sdl/SdlMixerBackend.h")
#include "engine/audio/sdl/SdlMixerBackend.h"
#define SNAPROPE_HAVE_SDL_MIXER 1
#endif

namespace snaprope {

namespace {

constexpr int DEFAULT_WIDTH = 540;
constexpr int DEFAULT_HEIGHT = 1170;
constexpr double DEFAULT_SCREENSHOT_AT = 0.5;  // seconds
constexpr double MAX_SCREENSHOT_AT = 3600.0;
constexpr int FALLBACK_FRAME_RATE = 60;  // when the game sets no target
constexpr int REPLAY_DIFFERS = 4;        // the exit code of a replay that ends elsewhere

struct WindowOptions {
    int width = DEFAULT_WIDTH;
    int height = DEFAULT_HEIGHT;
    std::string dataDir;
    std::string assetsDir;
    std::string start;
    std::string screenshot;
    // When the screenshot is taken: the first frame whose unscaled time reaches `at`, or the
    // frame number `frames` when that was given instead.
    double at = DEFAULT_SCREENSHOT_AT;
    int frames = 0;
    bool showcase = false;
    bool debug = false;    // the physics debug view from the start (F1 toggles it)
    double seconds = 0;    // quit after this much unscaled time; 0: run until closed
    std::string replay;    // play a recorded session instead of the player's input
    bool verbose = false;  // the log's every line on the terminal, not only warnings
    bool help = false;
    std::string script;  // actions played into the game as in the harness (docs/harness.md)
    engine::SafeInsets safeArea;  // a phone's notch, corners and home bar to try; none by default
    bool gles = false;            // draw through OpenGL ES 3.0, as a phone does
};

const std::vector<Option>& OptionTable() {
    static const std::vector<Option> table = [] {
        const WindowOptions d;
        return std::vector<Option>{
            {"--window", "WxH", "the window's size in pixels",
             std::to_string(d.width) + "x" + std::to_string(d.height)},
            {"--data-dir", "DIR",
             "the save store, the log (snaprope.log), the analytics record and the replays",
             "the user's data folder"},
            {"--assets", "DIR", "the assets folder", DefaultAssetsDir()},
            {"--start", "SCENE", "the first scene; also a scene file that is in no list",
             "the boot scene"},
            {"--script", "FILE", "harness script actions to play into the game", ""},
            {"--safe-area", "T,R,B,L",
             "pixels of the screen's edges a notch, corner or home bar covers (top, right, bottom, "
             "left); the UI stays inside",
             "0,0,0,0"},
            {"--screenshot", "FILE", "write one frame as a PNG on the stepped clock and exit", ""},
            {"--at", "SECONDS", "when to take the screenshot, in unscaled game time",
             NumberText(d.at)},
            {"--frames", "N", "take the screenshot at frame N instead of a time", ""},
            {"--showcase", "",
             "add a few lit shapes and a rope in front of the camera (not recorded)", "off"},
            {"--seconds", "S", "quit after S seconds of unscaled game time", "run until closed"},
            {"--replay", "FILE",
             "play a recorded session (replays/ in the data folder) in a scratch data folder", ""},
            {"--debug", "", "start with the debug view on (F1 toggles it; F2: developer menu)",
             "off"},
            {"--gles", "", "draw through an OpenGL ES 3.0 context, as on a phone",
             "OpenGL 3.3 core"},
            {"--verbose", "", "print every log line, not only warnings; the log file has them all",
             "off"},
        };
    }();
    return table;
}

// Returns the code it is given so that a caller can print and leave in one statement. RunWindow
// uses the default 2 for bad options and failed setup, and 1 when the window, the first scene or
// the screenshot fails.
int Fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "snaprope: %s\n", message.c_str());
    return code;
}

// Reads "540x1170" as two numbers around an x of either case, with nothing allowed after the
// second. `w` and `h` change only on success, so a bad value leaves the defaults in place.
bool ParseSize(const char* text, int& w, int& h) {
    char* end = nullptr;
    const long a = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* second = end + 1;
    const long b = std::strtol(second, &end, 10);
    // The limits are tested on the long values, before the casts. A number too large for long is
    // clamped by strtol and so fails here as well.
    if (end == second || *end != '\0' || a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

std::string ParseOptions(int argc, char** argv, WindowOptions& o) {
    bool atGiven = false;
    for (int i = 0; i < argc; ++i) {
        const std::string opt = argv[i];
        if (IsHelp(opt)) {
            o.help = true;
            return "";
        }
        if (opt == "--gles") {
            o.gles = true;
            continue;
        }
        if (opt == "--showcase" || opt == "--verbose" || opt == "--debug") {
            (opt == "--showcase" ? o.showcase : opt == "--debug" ? o.debug : o.verbose) = true;
            continue;
        }
        if (i + 1 >= argc) return opt + " needs a value";
        const char* value = argv[++i];
        if (opt == "--window") {
            if (!ParseSize(value, o.width, o.height))
                return "--window takes WIDTHxHEIGHT in pixels, e.g. 540x1170";
        } else if (opt == "--data-dir") {
            o.dataDir = value;
        } else if (opt == "--assets") {
            o.assetsDir = value;
        } else if (opt == "--start") {
            o.start = value;
        } else if (opt == "--screenshot") {
            o.screenshot = value;
        } else if (opt == "--script") {
            o.script = value;
        } else if (opt == "--replay") {
            o.replay = value;
        } else if (opt == "--safe-area") {
            if (std::string e = ParseSafeArea(value, o.safeArea); !e.empty()) return e;
        } else if (opt == "--seconds") {
            char* end = nullptr;
            const double t = std::strtod(value, &end);
            if (end == value || *end != '\0' || !(t > 0.0 && t <= MAX_SCREENSHOT_AT))
                return "--seconds takes seconds of game time above 0, up to 3600 (got '" +
                       std::string(value) + "')";
            o.seconds = t;
        } else if (opt == "--at") {
            char* end = nullptr;
            const double t = std::strtod(value, &end);
            if (end == value || *end != '\0' || !(t >= 0.0 && t <= MAX_SCREENSHOT_AT))
                return "--at takes seconds of game time from 0 to 3600, e.g. 2.5 (got '" +
                       std::string(value) + "')";
            o.at = t;
            atGiven = true;
        } else if (opt == "--frames") {
            char* end = nullptr;
            const long n = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || n < 1 || n > 100000)
                return "--frames takes a whole number from 1 to 100000";
            o.frames = static_cast<int>(n);
        } else {
            return "unknown option '" + opt + "'";
        }
    }
    if (atGiven && o.frames > 0)
        return "--at and --frames both say when to take the screenshot: give one of them";
    if ((atGiven || o.frames > 0) && o.screenshot.empty())
        return "--at and --frames need --screenshot FILE";
    if (!o.replay.empty() && !o.script.empty())
        return "--replay and --script both give the input: give one of them";
    if (!o.replay.empty() && o.safeArea != engine::SafeInsets{})
        return "--safe-area cannot go with --replay: the replay sets it";
    if (!o.replay.empty() && !o.start.empty())
        return "--start cannot go with --replay: the replay sets the first scene";
    return "";
}

// A few lit primitives on a ground and a rope, in front of where scenes put their camera.
void AddShowcase(engine::World& world) {
    engine::GameObject& root = world.CreateObject("Showcase");
    // RunWindow adds the showcase before it loads the first scene, so the root is marked to be
    // kept. The shapes and the rope are its children.
    world.MarkKeepAlive(root);
    // Makes one shape with a material of its own, so that setting its colour leaves the others
    // alone.
    const auto add = [&](const char* name, engine::PrimitiveMesh mesh, engine::Vec3 at,
                         engine::Vec3 scale, engine::Color color) -> engine::GameObject& {
        engine::GameObject& o = world.CreateObject(name, &root.transform());
        o.transform().SetPosition(at);
        o.transform().SetLocalScale(scale);
        auto material = engine::Material::Make(name);
        material->SetColor(color);
        o.AddComponent<engine::MeshRenderer>(mesh, material);
        return o;
    };
    add("Ground", engine::PrimitiveMesh::Plane, {0, 0, 6}, {3, 1, 3}, {0.45f, 0.72f, 0.38f, 1});
    add("Crate", engine::PrimitiveMesh::Box, {-1.6f, 0.5f, 4}, {1, 1, 1}, {0.86f, 0.55f, 0.27f, 1});
    add("Ball", engine::PrimitiveMesh::Sphere, {1.5f, 0.6f, 3.5f}, {1.2f, 1.2f, 1.2f},
        {0.92f, 0.3f, 0.32f, 1});
    add("Hero", engine::PrimitiveMesh::Capsule, {0, 1, 2}, {0.6f, 0.5f, 0.6f},
        {0.25f, 0.45f, 0.95f, 1});
    add("Pillar", engine::PrimitiveMesh::Cylinder, {0.5f, 2, 9}, {1, 2, 1},
        {0.85f, 0.85f, 0.9f, 1});
    engine::GameObject& rope = world.CreateObject("Rope", &root.transform());
    auto& line = rope.AddComponent<engine::LineRenderer>();
    std::vector<engine::Vec3> points;
    const engine::Vec3 from{0.15f, 1.3f, 2}, to{0.5f, 6.5f, 9};
    // Sixteen steps give 17 points, with both ends included.
    for (int k = 0; k <= 16; ++k) {
        const float t = static_cast<float>(k) / 16.0f;
        engine::Vec3 p = from + (to - from) * t;
        // The factor 4t(1 - t) is 0 at both ends and 1 in the middle, so the rope keeps its end
        // points and sags by 0.8 halfway. At t = 0.25 the straight line is at y = 2.6 and the sag
        // is 0.6, which puts the point at 2.0.
        p.y -= 0.8f * 4.0f * t * (1.0f - t);  // a little slack
        points.push_back(p);
    }
    line.SetPositions(points);
    line.SetWidth(0.09f, 0.06f);
    line.SetColor({1.0f, 0.95f, 0.35f, 1});
}

// Saves what has been drawn but not yet presented, so it must run between Draw and Present: after
// a buffer swap the back buffer's content is undefined. Returns false when the PNG cannot be
// written.
bool WriteScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height) * 4);
    // No padding between rows, so each is exactly width * 4 bytes, as the copying below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows go bottom-up, PNG rows top-down.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    // With a height of 1170, output row 0 comes from row 1169 of what GL returned.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * row], row);
    // Byte 3 of each pixel is its alpha. Blending can leave other values there, which would make
    // parts of the PNG see-through.
    for (std::size_t k = 3; k < flipped.size(); k += 4) flipped[k] = 255;  // the screen is opaque
    return stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) !=
           0;
}

#ifdef SNAPROPE_HAVE_UI_RENDERER
// Takes the first .ttf the folder listing gives, in no fixed order, so with several fonts the
// choice can differ between machines. Without one it names a common system font and does not check
// that it exists; StartUi handles a font that fails to load.
std::string FindFont(const std::string& assetsDir) {
    std::error_code ec;
    const std::filesystem::path fonts = std::filesystem::path(assetsDir) / "fonts";
    if (std::filesystem::is_directory(fonts, ec))
        for (const auto& entry : std::filesystem::directory_iterator(fonts, ec))
            if (entry.path().extension() == ".ttf") return entry.path().string();
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
#endif

// What the player does with hands (not the window's own events): it keeps the loop at full pace.
bool IsPlayerInput(Uint32 type) {
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return true;
        default:
            return false;
    }
}

// Window events after which the screen no longer shows the last frame drawn.
bool ShowsOldPixels(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return true;
        default:
            return false;
    }
}

class Window {
public:
    explicit Window(const WindowOptions& options) : options_(options) {}
    ~Window() {
        // The GL objects go while their context is still current.
        renderer_.reset();
        target_.reset();
#ifdef SNAPROPE_HAVE_UI_RENDERER
        ui_.reset();
#endif
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and the GL context. False with `error`.
    bool Open(std::string& error) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as touch events only
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        engine::GlWindow::Options gl;
        gl.width = options_.width;
        gl.height = options_.height;
        gl.resizable = true;
        gl.gles = options_.gles;
        gl.vsync = options_.screenshot.empty();  // a screenshot run renders as fast as it can
        if (!gl_.Open(gl, error)) return false;
        engine::Log::Write(std::string("window: ") +
                           reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        if (gl_.canPresentPart())
            engine::Log::Write("window: an idle frame drawn in part is shown in part");
        renderer_ = std::make_unique<engine::SceneRenderer>();
        target_ = std::make_unique<engine::GlFrameTarget>();
        return renderer_->Init(error);
    }

    // The size in pixels, which on a high-density display can be larger than the window's size in
    // points.
    void DrawableSize(int& w, int& h) const {
        gl_.DrawableSize(w, h);
    }

    // Queues this frame's events as the game's input (WindowInput, carried out in the frame's
    // input phase), the drawable's size with them; keys pressed go to `keys`. False when the
    // player quits.
    bool Pump(WindowInput& input, std::vector<SDL_Keycode>& keys) {
        SDL_Window* window = gl_.window();
        SdlInput::Viewport view;
        SDL_GetWindowSize(window, &view.windowWidth, &view.windowHeight);
        DrawableSize(view.drawableWidth, view.drawableHeight);
        SDL_Event e;
        bool running = true;
        while (SDL_PollEvent(&e)) {
            // The phone may stop the game before the next frame: progress goes to disk now.
            if (e.type == SDL_APP_WILLENTERBACKGROUND) {
                engine::Prefs::Save();
                engine::Prefs::Store().Flush();  // the writer's batch too, before we are frozen
            }
            if (IsPlayerInput(e.type)) lastInput_ = std::chrono::steady_clock::now();
            if (e.type == SDL_WINDOWEVENT && ShowsOldPixels(e.window.event)) surfaceLost_ = true;
            if (!sdlInput_.Translate(e, view, input, keys)) running = false;
        }
        input.Screen(view.drawableWidth, view.drawableHeight);
        return running;
    }

    // Builds the frame (the scene, then the UI with the developer text panel, `panel`, empty for
    // none) without drawing it. True when it differs from what is on screen.
    bool Prepare(engine::World& world, int width, int height,
                 [[maybe_unused]] const engine::AdOverlay& overlay,
                 [[maybe_unused]] const engine::SceneFade& fade,
                 [[maybe_unused]] const std::vector<std::string>& panel) {
        bool changed = renderer_->Prepare(world, width, height);
#ifdef SNAPROPE_HAVE_UI_RENDERER
        if (ui_) {
            ui_->SetPanel(panel.empty() ? nullptr : &panel);
            changed = ui_->Prepare(world, width, height, &overlay, fade.alpha()) || changed;
        }
#endif
        return changed;
    }

    // Draws what Prepare built into the kept frame (the scene, the debug view's lines over it,
    // then the UI), only where it changed unless `whole`, and copies the frame to the window.
    // An `idle` frame drawn in part is shown in part where the window can (Present): then only
    // those parts go to the window's back buffer too.
    void Submit(engine::World& world, int width, int height, engine::DebugView& debug, bool whole,
                bool idle) {
        const bool kept = target_->Bind(width, height);
        bool partial = false;
        if (kept && !whole) {
            const engine::UiRenderer* ui = nullptr;
#ifdef SNAPROPE_HAVE_UI_RENDERER
            ui = ui_.get();
#endif
            partial = engine::ChangedArea(*renderer_, ui, width, height, boxes_, areas_);
        }
        const std::span<const engine::PixelRect> areas =
            partial ? std::span<const engine::PixelRect>(areas_)
                    : std::span<const engine::PixelRect>();
        renderer_->Submit(areas);
        debug.Draw(world, *renderer_, width, height, uiDrawCalls_);
#ifdef SNAPROPE_HAVE_UI_RENDERER
        if (ui_) {
            ui_->Submit(areas);
            uiDrawCalls_ = ui_->lastDrawCalls();
        }
#endif
        presentPart_ = partial && idle && gl_.canPresentPart();
        target_->CopyToWindow(presentPart_ ? areas : std::span<const engine::PixelRect>());
    }

    // What was drawn is no longer on screen: the next frame draws whatever it holds.
    void Forget() {
        renderer_->Forget();
#ifdef SNAPROPE_HAVE_UI_RENDERER
        if (ui_) ui_->Forget();
#endif
    }

    // True once after the window showed something other than the last frame drawn (uncovered,
    // resized, shown again).
    bool TakeSurfaceLost() {
        return std::exchange(surfaceLost_, false);
    }

    // Sleeps until `until` or until an event comes, whichever is first.
    static void WaitForEvent(std::chrono::steady_clock::time_point until) {
        using namespace std::chrono;
        for (;;) {
            const auto left = until - steady_clock::now();
            if (left <= steady_clock::duration::zero()) return;
            const auto ms = duration_cast<milliseconds>(left).count();
            if (ms < 1) {
                std::this_thread::sleep_until(until);
                return;
            }
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1) return;
        }
    }

    void StartUi([[maybe_unused]] const std::string& assetsDir) {
#ifdef SNAPROPE_HAVE_UI_RENDERER
        ui_ = std::make_unique<engine::UiRenderer>();
        std::string error;
        // A UI that cannot start is logged and dropped, not fatal: Draw tests the pointer and goes
        // on with the scene alone.
        if (!ui_->Init(FindFont(assetsDir), error)) {
            engine::Log::Error("window", "no UI drawing: " + error);
            ui_.reset();
        }
#endif
    }

    // Shows the frame Submit copied: only its changed parts when it copied only those.
    void Present() {
        if (presentPart_ && gl_.PresentPart(areas_)) return;
        gl_.Present();
    }

    int RefreshRate() const {
        return gl_.RefreshRate();
    }
    void NoteInput() {
        lastInput_ = std::chrono::steady_clock::now();
    }
    double SecondsSinceInput() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - lastInput_).count();
    }

private:
    const WindowOptions& options_;
    engine::GlWindow gl_;
    std::unique_ptr<engine::SceneRenderer> renderer_;
    std::unique_ptr<engine::GlFrameTarget> target_;
    // The parts of the frame drawn again, and whether only they are shown.
    engine::PixelBoxes boxes_;
    std::vector<engine::PixelRect> areas_;
    bool presentPart_ = false;
#ifdef SNAPROPE_HAVE_UI_RENDERER
    std::unique_ptr<engine::UiRenderer> ui_;
#endif
    SdlInput sdlInput_;
    std::chrono::steady_clock::time_point lastInput_ = std::chrono::steady_clock::now();
    int uiDrawCalls_ = 0;
    bool surfaceLost_ = false;
};

// SDL's own messages join the log; its warnings and errors count as warnings.
void SdlLogToLog(void*, int category, SDL_LogPriority priority, const char* message) {
    const std::string text = "sdl (" + std::to_string(category) + "): " + (message ? message : "");
    if (priority >= SDL_LOG_PRIORITY_WARN)
        engine::Log::Warning("sdl", text.substr(4));
    else
        engine::Log::Write(text);
}

}  // namespace

bool WindowAvailable() {
    return engine::GlWindow::DisplayAvailable();
}

std::string WindowHelp() {
    return HelpText("snaprope [options] | snaprope demo|sim|validate [options]",
                    "Plays the game in a window (without a display and without options: the "
                    "headless demo).\n"
                    "  snaprope demo      the headless demo, then a summary\n"
                    "  snaprope sim       the headless harness (docs/harness.md)\n"
                    "  snaprope validate  check every scene and prefab\n"
                    "Each command's --help lists its options; these are the window's.\n"
                    "Every session is recorded to replays/ in the data folder (docs/replays.md);\n"
                    "in the window F1 toggles the debug view and F2 the developer menu.",
                    OptionTable());
}

namespace {

// The session's start as a replay header records it (the store as it is now).
ReplayHeader SessionHeader(const engine::PrefsStore& store, const std::string& assets,
                           const std::string& start, int width, int height) {
    ReplayHeader h;
    h.game = SNAPROPE_VERSION;
    h.seed = engine::Random::DEFAULT_SEED;
    h.start = engine::DeviceClock::Now(0);
    h.screenWidth = width;
    h.screenHeight = height;
    h.assets = AssetsContentHash(assets);
    h.startScene = start;
    for (const auto& entry : store.Entries())
        h.store[entry.key] = entry.isInt ? Json(entry.intValue) : Json(entry.text);
    return h;
}

std::optional<DevMenu::Key> MenuKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return DevMenu::Key::Up;
        case SDLK_DOWN:
            return DevMenu::Key::Down;
        case SDLK_RETURN:
            return DevMenu::Key::Enter;
        case SDLK_w:
            return DevMenu::Key::Win;
        case SDLK_l:
            return DevMenu::Key::Lose;
        case SDLK_m:
            return DevMenu::Key::Money;
        case SDLK_r:
            return DevMenu::Key::Reset;
        case SDLK_s:
            return DevMenu::Key::Slow;
        default:
            return std::nullopt;
    }
}

}  // namespace

int RunWindow(int argc, char** argv) {
    WindowOptions options;
    if (std::string e = ParseOptions(argc, argv, options); !e.empty()) return Fail(e);
    if (options.help) {
        std::fputs(WindowHelp().c_str(), stdout);
        return 0;
    }
    if (!WindowAvailable())
        return Fail("no display to open a window on (set DISPLAY, or run under xvfb-run)");

    const std::string assets = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    std::string error;
    // A replay is read and checked before anything is opened, and plays in a scratch folder.
    Replay replay;
    const bool replaying = !options.replay.empty();
    if (replaying) {
        if (!LoadReplay(options.replay, assets, replay, error)) return Fail(error);
        options.start = replay.header.startScene;
        options.width = replay.header.screenWidth;
        options.height = replay.header.screenHeight;
    }
    RunDataDir runDataDir;
    if (!runDataDir.Open(options.dataDir, replaying, error)) return Fail(error);
    const std::string& dataDir = runDataDir.path();
    // The terminal gets one line saying what runs where, then warnings only (every line with
    // --verbose); the log file gets everything.
    engine::Log::SetFile(dataDir + "/snaprope.log");
    engine::Log::SetTerminalWarningsOnly(!options.verbose);
    SDL_LogSetOutputFunction(&SdlLogToLog, nullptr);
    const std::string hello = std::string("snaprope ") + SNAPROPE_VERSION + ", data in " + dataDir;
    if (!options.verbose) std::fprintf(stderr, "%s\n", hello.c_str());
    engine::Log::Write(hello);
    engine::AnalyticsSink::Global().SetFile(dataDir + "/analytics.jsonl");
    engine::AttributionSink::Global().SetFile(dataDir + "/attribution.jsonl");
    engine::AdNetwork::Global().Reset();
    engine::RemoteConfig::Global().Reset();
    if (!engine::AdNetwork::Global().Configure(nlohmann::json::object(), error)) return Fail(error);
    if (!engine::RemoteConfig::Global().Configure(nlohmann::json::object(), error))
        return Fail(error);
    engine::SetOpenAddressHeadless(false);
    engine::Random::Global().Seed(replaying ? replay.header.seed : engine::Random::DEFAULT_SEED);
    if (replaying)
        engine::DeviceClock::StartAt(replay.header.start);
    else
        engine::DeviceClock::StartAtSystemTime();

    // The Bullet world is built on a worker while the start-up screens run, and the heap is
    // warmed: the first level's activation frame finds both ready.
    PrepareForTheFirstLevel();
    // Saves are committed on the store's writer thread, so a frame never waits on the disk.
    engine::PrefsStore store =
        engine::PrefsStore::Open(dataDir + "/" + std::string(engine::PREFS_FILE_NAME),
                                 engine::SaveSync::Full, engine::SaveThread::Writer);
    if (replaying) RestoreStore(store, replay.header.store);
    engine::Prefs::Install(&store);
    struct Uninstall {
        ~Uninstall() { engine::Prefs::Install(nullptr); }
    } uninstall;

    std::vector<ScriptAction> script;
    if (!options.script.empty() && !ReadScript(options.script, script, error)) return Fail(error);

    std::shared_ptr<engine::FileSceneSource> scenes;
    if (!SetUpContent(assets, scenes, error)) return Fail(error);
    if (!options.start.empty() && !CanStartIn(*scenes, options.start, error)) return Fail(error);

    Window window(options);
    if (!window.Open(error)) return Fail(error, 1);
    int width = 0, height = 0;
    window.DrawableSize(width, height);

    // Every session is recorded (a replay, or a showcase whose extra objects no replay has,
    // is not).
    ReplayRecorder recorder;
    if (!replaying && !options.showcase) {
        if (recorder.Start(dataDir, SessionHeader(store, assets, options.start, width, height),
                           error)) {
            engine::Log::Write("this session is recorded in " + recorder.path() +
                               "; play it again with " + ReplayCommand(recorder.path()));
            InstallFaultReport(recorder.path());
        } else {
            engine::Log::Warning("replay", error);
        }
    }

    int code = 0;
    {
        engine::World world;
#ifdef SNAPROPE_HAVE_SDL_MIXER
        world.Service<engine::Audio>().SetBackend(std::make_unique<engine::SdlMixerBackend>());
        // The scenes' music tracks play in the window only: headless runs stay without.
        world.Service<engine::Audio>().EnableMusic(true);
#endif
        window.StartUi(assets);
        // Script actions run first in the frame's input phase, then the player's own input
        // (or a replay's), before the pointer's own step, so what they feed applies in that
        // frame; what they report goes to stdout. Everything carried out is recorded.
        // Each line starts with the frame it came from, as the harness's do.
        ScriptPlayer player(world, std::move(script), [&world](nlohmann::ordered_json record) {
            nlohmann::ordered_json line = {{"frame", world.time().frameCount()}};
            for (auto it = record.begin(); it != record.end(); ++it) line[it.key()] = it.value();
            std::printf("%s\n", line.dump().c_str());
            std::fflush(stdout);
        });
        if (recorder.recording())
            player.SetObserver([&recorder](const ScriptAction& a) { recorder.Record(a); });
        WindowInput input;
        engine::AdOverlay overlay;
        std::size_t replayFrame = 0;
        world.AddHook(engine::FramePhase::Input, [&] {
            player.RunDue();
            if (replaying) {
                for (const ScriptAction& a : replay.frames[replayFrame].inputs) player.Perform(a);
            } else {
                input.Apply(player, overlay);
            }
            recorder.EndInput();
        });
        engine::Screen& screen = world.Service<engine::Screen>();
        const engine::AppLifecycle& lifecycle = world.Service<engine::AppLifecycle>();
        world.Service<engine::Pointer>();
        screen.SetSize(static_cast<float>(width), static_cast<float>(height));
        if (replaying)
            screen.SetSize(static_cast<float>(replay.header.screenWidth),
                           static_cast<float>(replay.header.screenHeight));
        else
            input.Screen(width, height);  // the size the session starts with is no change
        input.Drop();
        // The safe area is the session's first action, so its replay lays the UI out alike.
        if (const engine::SafeInsets& s = options.safeArea; s != engine::SafeInsets{})
            input.Action({{"do", "safe_area"},
                          {"top", s.top},
                          {"right", s.right},
                          {"bottom", s.bottom},
                          {"left", s.left}});

        engine::SceneManager& sm = world.scenes();
        // Background loads finish on the frame after they were asked for, as in the harness,
        // so a recorded session plays back frame for frame.
        sm.SetDeterministic(true);
        InstallScenes(sm, scenes, options.start);
        // Every scene the window shows fades in from black; drawn over it, never delaying it.
        engine::SceneFade fade(sm);
        if (options.showcase) AddShowcase(world);
        const std::string start = options.start.empty() ? scenes->names().front() : options.start;
        if (!sm.LoadScene(start)) return Fail("cannot load scene '" + start + "'", 1);

        DevMenu menu(LevelScenes(scenes->names()));
        engine::DebugView debug;
        if (options.debug) debug.SetOn(world, true);
        std::vector<std::string> panel;  // the debug view's figures and the developer menu
        // A screenshot run steps exactly one frame of the target rate at a time, so the same
        // time shows the same moment whatever the machine's speed.
        const bool screenshot = !options.screenshot.empty();
        std::unique_ptr<engine::Clock> clock;
        // Paced below the full rate, the wait ends at the first event, so a touch on an idle
        // screen is read within one full-rate frame.
        bool wakeOnEvents = false;
        if (screenshot)
            clock = std::make_unique<engine::SteppedClock>();
        else
            clock = std::make_unique<engine::RealClock>(
                [&wakeOnEvents](std::chrono::steady_clock::time_point until) {
                    if (wakeOnEvents)
                        Window::WaitForEvent(until);
                    else
                        std::this_thread::sleep_until(until);
                });
        const engine::Tweener& tweener = world.Service<engine::Tweener>();
        auto lastChange = std::chrono::steady_clock::now();
        std::vector<SDL_Keycode> keys;
        auto frameStart = std::chrono::steady_clock::now();
        WindowPace pacing;
        const engine::Pointer& pointer = world.Service<engine::Pointer>();
        for (int frame = 0;; ++frame) {
            keys.clear();
            if (!window.Pump(input, keys)) break;
            for (const SDL_Keycode key : keys) {
                if (key == SDLK_F1) {
                    debug.SetOn(world, !debug.on());
                } else if (key == SDLK_F2) {
                    menu.Toggle();
                } else if (menu.open() && !replaying) {
                    if (const auto k = MenuKey(key))
                        for (Json& a : menu.Press(*k)) input.Action(std::move(a));
                }
            }
            if (replaying) {
                input.Drop();  // the replay's input only
                if (replayFrame >= replay.frames.size()) {
                    std::fprintf(stderr, "snaprope: %s\n",
                                 PlayedNote(options.replay, replay).c_str());
                    break;
                }
            }
            const int target = world.time().targetFrameRate();
            const bool hidden = lifecycle.inBackground() && !screenshot;
            double step = 0;
            int fps = 0;
            std::optional<engine::FramePacer::Reason> why;
            if (screenshot) {
                fps = target > 0 ? target : FALLBACK_FRAME_RATE;
                step = clock->NextFrame(fps);
            } else {
                engine::FramePacer::State pace;
                pace.targetFps = target;
                pace.displayHz = window.RefreshRate();
                pace.background = hidden;
                pace.secondsSinceInput = replaying ? 0.0 : window.SecondsSinceInput();
                pace.busy = overlay.active();
                pace.inPlay = world.time().inPlay();
                pace.settling = tweener.endingCount() > 0 || fade.alpha() > 0.0f;
                pace.secondsStill =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - lastChange)
                        .count();
                fps = engine::FramePacer::FramesPerSecond(pace);
                why = engine::FramePacer::Why(pace);
                wakeOnEvents = fps < engine::FramePacer::FullFramesPerSecond(pace);
                step = clock->NextFrame(fps);
            }
            const double dt = replaying ? replay.frames[replayFrame].dt : step;
            recorder.BeginFrame(dt);
            world.Tick(dt);
            pacing.Frame(world.time().frameCount(), fps, why);
            // A press from a script or a replay is the player's too: the next frame is at full
            // rate, as after a touch on the screen.
            if (pointer.isHeld() || pointer.wasReleasedThisFrame()) window.NoteInput();
            store.Poll();  // what the writer finished shows in the save notice
            if (replaying) ++replayFrame;
            window.DrawableSize(width, height);
            overlay.Update(engine::AdNetwork::Global(), world.time().unscaledDeltaTime(),
                           screen.size());
            world.Service<engine::Audio>().SetMusicDucked(overlay.active());
            fade.Update(world.time().unscaledDeltaTime());
            panel.clear();
            if (debug.on()) panel = debug.panel();
            if (menu.open())
                for (std::string& line : menu.Lines()) panel.push_back(std::move(line));
            // Hidden, nobody sees a frame: the loop only turns for its events and the clock.
            // Shown, a frame that would draw what is already on screen is not drawn again (a
            // screenshot run and the debug view, whose figures change every frame, always draw).
            bool draw = false;
            if (hidden) {
                window.Forget();
            } else {
                if (window.TakeSurfaceLost()) window.Forget();
                const bool changed = window.Prepare(world, width, height, overlay, fade, panel);
                draw = changed || screenshot || debug.on();
                if (draw)
                    window.Submit(world, width, height, debug, screenshot || debug.on(),
                                  wakeOnEvents);
                if (changed) lastChange = std::chrono::steady_clock::now();
            }
            // The float sum of frame times may land a hair short of a whole time.
            const double now = world.time().unscaledTime() + 1e-6;
            const bool due = options.frames > 0 ? frame + 1 >= options.frames : now >= options.at;
            if (screenshot && due) {
                if (!WriteScreenshot(options.screenshot, width, height)) {
                    code = Fail("cannot write the screenshot '" + options.screenshot + "'", 1);
                } else {
                    std::fprintf(stderr, "snaprope: wrote %s (%dx%d)\n", options.screenshot.c_str(),
                                 width, height);
                }
                break;
            }
            if (draw) {
                window.Present();
                pacing.Presented();
            }
            if (debug.on()) {
                const auto end = std::chrono::steady_clock::now();
                debug.SetFrameSeconds(std::chrono::duration<double>(end - frameStart).count());
                frameStart = end;
            }
            if (options.seconds > 0 && now >= options.seconds) break;
        }
        engine::Log::Write("window: " + pacing.Summary());
        // A normal quit: the store is flushed before anything goes away, then the session's
        // last line closes its replay.
        store.Save();
        store.Flush();
        EventStream format(nullptr);
        format.SetClock(&world.time());
        const std::string finalLine = format.Format(FinalEvent(world, store));
        recorder.Finish(finalLine);
        // A replay played to its end checks it got where the session did, as the harness does.
        if (replaying && replayFrame == replay.frames.size() && !replay.endLine.empty()) {
            if (finalLine == replay.endLine) {
                std::fputs("snaprope: the replay ended as the session did\n", stderr);
            } else {
                std::fprintf(stderr,
                             "snaprope: the replay ended differently from the session\n"
                             "  recorded: %s\n  replayed: %s\n",
                             replay.endLine.c_str(), finalLine.c_str());
                if (code == 0) code = REPLAY_DIFFERS;
            }
        }
    }
    return code;
}

}  // namespace snaprope
