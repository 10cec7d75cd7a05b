#include "app/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/ScriptPlayer.h"
#include "app/SimScript.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/OpenAddress.h"
#include "engine/base/Random.h"
#include "engine/input/Pointer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/AdOverlay.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneFade.h"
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

#if defined(SNAPROPE_UI_RENDERER_BUILT) && __has_include("engine/render/gl/UiRenderer.h")
#include "engine/render/gl/UiRenderer.h"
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
    bool verbose = false;  // the log's every line on the terminal, not only warnings
    bool help = false;
    std::string script;  // actions played into the game as in the harness (docs/harness.md)
};

const std::vector<Option>& OptionTable() {
    static const std::vector<Option> table = [] {
        const WindowOptions d;
        return std::vector<Option>{
            {"--window", "WxH", "the window's size in pixels",
             std::to_string(d.width) + "x" + std::to_string(d.height)},
            {"--data-dir", "DIR", "the save store, the log (snaprope.log) and the analytics record",
             "the user's data folder"},
            {"--assets", "DIR", "the assets folder", DefaultAssetsDir()},
            {"--start", "SCENE", "the first scene; also a scene file that is in no list",
             "the boot scene"},
            {"--script", "FILE", "harness script actions to play into the game", ""},
            {"--screenshot", "FILE", "write one frame as a PNG on the stepped clock and exit", ""},
            {"--at", "SECONDS", "when to take the screenshot, in unscaled game time",
             NumberText(d.at)},
            {"--frames", "N", "take the screenshot at frame N instead of a time", ""},
            {"--showcase", "", "add a few lit shapes and a rope in front of the camera", "off"},
            {"--verbose", "", "print every log line, not only warnings; the log file has them all",
             "off"},
        };
    }();
    return table;
}

int Fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "snaprope: %s\n", message.c_str());
    return code;
}

bool ParseSize(const char* text, int& w, int& h) {
    char* end = nullptr;
    const long a = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* second = end + 1;
    const long b = std::strtol(second, &end, 10);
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
        if (opt == "--showcase" || opt == "--verbose") {
            (opt == "--showcase" ? o.showcase : o.verbose) = true;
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
    return "";
}

// A few lit primitives on a ground and a rope, in front of where scenes put their camera.
void AddShowcase(engine::World& world) {
    engine::GameObject& root = world.CreateObject("Showcase");
    world.MarkKeepAlive(root);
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
    for (int k = 0; k <= 16; ++k) {
        const float t = static_cast<float>(k) / 16.0f;
        engine::Vec3 p = from + (to - from) * t;
        p.y -= 0.8f * 4.0f * t * (1.0f - t);  // a little slack
        points.push_back(p);
    }
    line.SetPositions(points);
    line.SetWidth(0.09f, 0.06f);
    line.SetColor({1.0f, 0.95f, 0.35f, 1});
}

bool WriteScreenshot(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows go bottom-up, PNG rows top-down.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * row], row);
    for (std::size_t k = 3; k < flipped.size(); k += 4) flipped[k] = 255;  // the screen is opaque
    return stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)) !=
           0;
}

#ifdef SNAPROPE_HAVE_UI_RENDERER
std::string FindFont(const std::string& assetsDir) {
    std::error_code ec;
    const std::filesystem::path fonts = std::filesystem::path(assetsDir) / "fonts";
    if (std::filesystem::is_directory(fonts, ec))
        for (const auto& entry : std::filesystem::directory_iterator(fonts, ec))
            if (entry.path().extension() == ".ttf") return entry.path().string();
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
#endif

// Finger ids from SDL are arbitrary 64-bit numbers; the pointer wants small ones (0 is the
// mouse).
class Fingers {
public:
    int Id(SDL_FingerID id) {
        auto it = ids_.find(id);
        if (it != ids_.end()) return it->second;
        const int n = next_++;
        ids_.emplace(id, n);
        return n;
    }
    void Lift(SDL_FingerID id) {
        ids_.erase(id);
        if (ids_.empty()) next_ = 1;
    }

private:
    std::map<SDL_FingerID, int> ids_;
    int next_ = 1;
};

class Window {
public:
    explicit Window(const WindowOptions& options) : options_(options) {}
    ~Window() {
        // The GL objects go while their context is still current.
        renderer_.reset();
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
        gl.vsync = options_.screenshot.empty();  // a screenshot run renders as fast as it can
        if (!gl_.Open(gl, error)) return false;
        renderer_ = std::make_unique<engine::SceneRenderer>();
        return renderer_->Init(error);
    }

    void DrawableSize(int& w, int& h) const {
        gl_.DrawableSize(w, h);
    }

    // Feeds this frame's events to the pointer, through the ad overlay (which keeps the
    // presses made on it from the game), and the drawable's size to the screen; false when
    // the player quits.
    bool Pump(engine::Pointer& pointer, engine::Screen& screen, engine::AdOverlay& overlay) {
        SDL_Window* window = gl_.window();
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        DrawableSize(dw, dh);
        const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
        const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
        // Window points (origin top-left) to screen pixels (origin bottom-left).
        const auto mouse = [&](int x, int y) {
            return engine::Vec2{static_cast<float>(x) * sx,
                                static_cast<float>(dh) - static_cast<float>(y) * sy};
        };
        const auto touch = [&](float x, float y) {
            return engine::Vec2{x * static_cast<float>(dw), (1.0f - y) * static_cast<float>(dh)};
        };
        using Kind = engine::PointerEvent::Kind;
        const auto feed = [&](Kind kind, engine::Vec2 at, int finger) {
            const engine::PointerEvent e{kind, at, finger};
            if (!overlay.Route(e, engine::AdNetwork::Global())) pointer.Feed(e);
        };
        SDL_Event e;
        bool running = true;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                        running = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                        feed(e.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                             mouse(e.button.x, e.button.y), 0);
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID)
                        feed(Kind::Move, mouse(e.motion.x, e.motion.y), 0);
                    break;
                case SDL_FINGERDOWN:
                    feed(Kind::Down, touch(e.tfinger.x, e.tfinger.y),
                         fingers_.Id(e.tfinger.fingerId));
                    break;
                case SDL_FINGERMOTION:
                    feed(Kind::Move, touch(e.tfinger.x, e.tfinger.y),
                         fingers_.Id(e.tfinger.fingerId));
                    break;
                case SDL_FINGERUP:
                    feed(Kind::Up, touch(e.tfinger.x, e.tfinger.y),
                         fingers_.Id(e.tfinger.fingerId));
                    fingers_.Lift(e.tfinger.fingerId);
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    // The system may end a game in the background without a word: wait for it.
                    engine::Prefs::Save();
                    engine::Prefs::Store().Flush();
                    break;
                default:
                    break;
            }
        }
        screen.SetSize(static_cast<float>(dw), static_cast<float>(dh));
        return running;
    }

    void Draw(engine::World& world, int width, int height,
              [[maybe_unused]] const engine::AdOverlay& overlay,
              [[maybe_unused]] const engine::SceneFade& fade) {
        renderer_->Draw(world, width, height);
#ifdef SNAPROPE_HAVE_UI_RENDERER
        if (ui_) ui_->Draw(world, width, height, &overlay, fade.alpha());
#endif
    }

    void StartUi([[maybe_unused]] const std::string& assetsDir) {
#ifdef SNAPROPE_HAVE_UI_RENDERER
        ui_ = std::make_unique<engine::UiRenderer>();
        std::string error;
        if (!ui_->Init(FindFont(assetsDir), error)) {
            engine::Log::Error("window", "no UI drawing: " + error);
            ui_.reset();
        }
#endif
    }

    void Present() {
        gl_.Present();
    }

private:
    const WindowOptions& options_;
    engine::GlWindow gl_;
    std::unique_ptr<engine::SceneRenderer> renderer_;
#ifdef SNAPROPE_HAVE_UI_RENDERER
    std::unique_ptr<engine::UiRenderer> ui_;
#endif
    Fingers fingers_;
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
                    "Each command's --help lists its options; these are the window's.",
                    OptionTable());
}

int RunWindow(int argc, char** argv) {
    WindowOptions options;
    if (std::string e = ParseOptions(argc, argv, options); !e.empty()) return Fail(e);
    if (options.help) {
        std::fputs(WindowHelp().c_str(), stdout);
        return 0;
    }
    if (!WindowAvailable())
        return Fail("no display to open a window on (set DISPLAY, or run under xvfb-run)");

    std::string dataDir;
    try {
        dataDir = engine::ResolveDataDir(options.dataDir);
    } catch (const std::exception& ex) {
        return Fail(ex.what());
    }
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
    std::string error;
    engine::AdNetwork::Global().Reset();
    engine::RemoteConfig::Global().Reset();
    if (!engine::AdNetwork::Global().Configure(nlohmann::json::object(), error)) return Fail(error);
    if (!engine::RemoteConfig::Global().Configure(nlohmann::json::object(), error))
        return Fail(error);
    engine::SetOpenAddressHeadless(false);
    engine::Random::Global().Seed(engine::Random::DEFAULT_SEED);
    engine::DeviceClock::StartAtSystemTime();

    // The Bullet world is built on a worker while the start-up screens run; the first level
    // takes it over instead of building it in its activation frame.
    engine::PhysicsWorld::PrepareInBackground();
    // Saves are committed on the store's writer thread, so a frame never waits on the disk.
    engine::PrefsStore store =
        engine::PrefsStore::Open(dataDir + "/" + std::string(engine::PREFS_FILE_NAME),
                                 engine::SaveSync::Full, engine::SaveThread::Writer);
    engine::Prefs::Install(&store);
    struct Uninstall {
        ~Uninstall() { engine::Prefs::Install(nullptr); }
    } uninstall;

    std::vector<ScriptAction> script;
    if (!options.script.empty() && !ReadScript(options.script, script, error)) return Fail(error);

    std::shared_ptr<engine::FileSceneSource> scenes;
    const std::string assets = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir;
    if (!SetUpContent(assets, scenes, error)) return Fail(error);
    if (!options.start.empty() && !CanStartIn(*scenes, options.start, error)) return Fail(error);

    Window window(options);
    if (!window.Open(error)) return Fail(error, 1);

    int code = 0;
    {
        engine::World world;
#ifdef SNAPROPE_HAVE_SDL_MIXER
        world.Service<engine::Audio>().SetBackend(std::make_unique<engine::SdlMixerBackend>());
        // The scenes' music tracks play in the window only: headless runs stay without.
        world.Service<engine::Audio>().EnableMusic(true);
#endif
        window.StartUi(assets);
        // Script actions run first in the frame's input phase, before the pointer's own step,
        // so what they feed applies in that frame; what they report goes to stdout.
        ScriptPlayer player(world, std::move(script), [](nlohmann::ordered_json record) {
            std::printf("%s\n", record.dump().c_str());
            std::fflush(stdout);
        });
        world.AddHook(engine::FramePhase::Input, [&player] { player.RunDue(); });
        engine::Pointer& pointer = world.Service<engine::Pointer>();
        engine::Screen& screen = world.Service<engine::Screen>();
        int width = 0, height = 0;
        window.DrawableSize(width, height);
        screen.SetSize(static_cast<float>(width), static_cast<float>(height));

        engine::SceneManager& sm = world.scenes();
        InstallScenes(sm, scenes, options.start);
        // Every scene the window shows fades in from black; drawn over it, never delaying it.
        engine::SceneFade fade(sm);
        if (options.showcase) AddShowcase(world);
        const std::string start = options.start.empty() ? scenes->names().front() : options.start;
        if (!sm.LoadScene(start)) return Fail("cannot load scene '" + start + "'", 1);

        // A screenshot run steps exactly one frame of the target rate at a time, so the same
        // time shows the same moment whatever the machine's speed.
        const bool screenshot = !options.screenshot.empty();
        std::unique_ptr<engine::Clock> clock;
        if (screenshot)
            clock = std::make_unique<engine::SteppedClock>();
        else
            clock = std::make_unique<engine::RealClock>();
        engine::AdOverlay overlay;
        for (int frame = 0;; ++frame) {
            if (!window.Pump(pointer, screen, overlay)) break;
            const int target = world.time().targetFrameRate();
            world.Tick(clock->NextFrame(target > 0 ? target : FALLBACK_FRAME_RATE));
            store.Poll();  // what the writer finished shows in the save notice
            window.DrawableSize(width, height);
            overlay.Update(engine::AdNetwork::Global(), world.time().unscaledDeltaTime(),
                           screen.size());
            world.Service<engine::Audio>().SetMusicDucked(overlay.active());
            fade.Update(world.time().unscaledDeltaTime());
            window.Draw(world, width, height, overlay, fade);
            // The float sum of frame times may land a hair short of a whole time.
            const bool due = options.frames > 0 ? frame + 1 >= options.frames
                                                : world.time().unscaledTime() + 1e-6 >= options.at;
            if (screenshot && due) {
                if (!WriteScreenshot(options.screenshot, width, height)) {
                    code = Fail("cannot write the screenshot '" + options.screenshot + "'", 1);
                } else {
                    std::fprintf(stderr, "snaprope: wrote %s (%dx%d)\n", options.screenshot.c_str(),
                                 width, height);
                }
                break;
            }
            window.Present();
        }
        // A normal quit: the store is flushed before anything goes away.
        store.Save();
        store.Flush();
    }
    return code;
}

}  // namespace snaprope
