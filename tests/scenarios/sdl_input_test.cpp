// SDL's touch and window events as the window reads them, made up here as SDL would send
// them and carried through the window's input queue and the script player into a world: the
// first finger down owns the primary pointer until it lifts, a second finger never moves the
// aim, a cancelled touch (SDL's up) and the app going to the background release the press,
// the mouse still works as the desktop's finger, and both steer the on-screen stick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/ScriptPlayer.h"
#include "app/SdlInput.h"
#include "app/WindowInput.h"
#include "engine/input/Pointer.h"
#include "engine/lifecycle/AppLifecycle.h"
#include "engine/render/AdOverlay.h"
#include "engine/scene/World.h"
#include "engine/screen/Screen.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr int W = 540, H = 1170;

struct SdlInputTest : testing::Test {
    engine::World world;
    engine::AdOverlay overlay;
    snaprope::ScriptPlayer player{world, {}, [](snaprope::Json) {}};
    snaprope::WindowInput input;
    snaprope::SdlInput sdl;
    // A high-density window: 270x585 points drawn at 540x1170 pixels.
    snaprope::SdlInput::Viewport view{W / 2, H / 2, W, H};
    std::vector<SDL_Keycode> keys;
    std::vector<std::string> actions;
    engine::Pointer* pointer = nullptr;

    SdlInputTest() {
        engine::AdNetwork::Global().Reset();
        world.Service<engine::Screen>().SetSize(W, H);
        // Before the pointer is made, as the window does: what the queue feeds applies in the
        // same frame.
        world.AddHook(engine::FramePhase::Input, [this] { input.Apply(player, overlay); });
        pointer = &world.Service<engine::Pointer>();
        player.SetObserver(
            [this](const snaprope::ScriptAction& a) { actions.push_back(a.action); });
    }

    bool Send(const SDL_Event& e) { return sdl.Translate(e, view, input, keys); }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Send(e);
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Send(e);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Send(e);
    }
    void Frame() { world.Tick(1.0 / 60.0); }
};

TEST_F(SdlInputTest, TheFirstFingerDownOwnsThePointerAndASecondFingerNeverMovesTheAim) {
    // Big ids, as a phone hands them out; positions are 0..1 of the window, origin top-left.
    Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
    Frame();
    ASSERT_TRUE(pointer->isHeld());
    EXPECT_FLOAT_EQ(pointer->position().x, 270.0f);
    EXPECT_FLOAT_EQ(pointer->position().y, 585.0f);

    Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f);    // a second finger lands
    Finger(SDL_FINGERMOTION, 42, 0.9f, 0.9f);  // and drags
    Finger(SDL_FINGERMOTION, 9001, 0.6f, 0.25f);
    Frame();
    EXPECT_FLOAT_EQ(pointer->position().x, 324.0f) << "the first finger aims";
    EXPECT_FLOAT_EQ(pointer->position().y, 877.5f);

    Finger(SDL_FINGERUP, 42, 0.9f, 0.9f);  // the second one lifting releases nothing
    Frame();
    EXPECT_TRUE(pointer->isHeld());
    Finger(SDL_FINGERUP, 9001, 0.6f, 0.25f);
    Frame();
    EXPECT_FALSE(pointer->isHeld());
    EXPECT_TRUE(pointer->wasReleasedThisFrame());

    // Once every finger is up the next touch owns the pointer afresh.
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    Frame();
    EXPECT_TRUE(pointer->isHeld());
    EXPECT_FLOAT_EQ(pointer->position().x, 135.0f);
}

TEST_F(SdlInputTest, ACancelledTouchOrTheAppLeavingReleasesThePressWhereItWas) {
    struct Case {
        const char* name;
        bool viaBackground;  // else the touch is cancelled (SDL sends its finger's up)
    };
    for (const Case c : {Case{"touch cancelled", false}, Case{"app to the background", true}}) {
        SCOPED_TRACE(c.name);
        Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
        Finger(SDL_FINGERMOTION, 5, 0.5f, 0.4f);
        Frame();
        ASSERT_TRUE(pointer->isHeld());
        if (c.viaBackground)
            Window(SDL_WINDOWEVENT_MINIMIZED);
        else
            Finger(SDL_FINGERUP, 5, 0.5f, 0.4f);
        Frame();
        EXPECT_FALSE(pointer->isHeld());
        EXPECT_FLOAT_EQ(pointer->position().y, 702.0f) << "lifted where it was";
        // Anything SDL still says of that finger afterwards changes nothing.
        Finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f);
        Finger(SDL_FINGERUP, 5, 0.1f, 0.1f);
        Frame();
        EXPECT_FALSE(pointer->wasReleasedThisFrame());
        EXPECT_FLOAT_EQ(pointer->position().y, 702.0f);
        Window(SDL_WINDOWEVENT_RESTORED);
        Frame();
    }
}

TEST_F(SdlInputTest, WindowAndPhoneEventsBecomeOneBackgroundAndOneForeground) {
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    Send(e);
    Frame();
    EXPECT_TRUE(world.Service<engine::AppLifecycle>().inBackground());
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_FALSE(world.Service<engine::AppLifecycle>().inBackground());
    EXPECT_EQ(actions, (std::vector<std::string>{"background", "foreground"}))
        << "each change is recorded once, so a replay plays it once";
}

TEST_F(SdlInputTest, TheMouseIsTheDesktopsFingerInScreenPixels) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);  // window points, origin top-left
    Mouse(SDL_MOUSEMOTION, 110, 90);
    Frame();
    ASSERT_TRUE(pointer->isHeld());
    EXPECT_FLOAT_EQ(pointer->position().x, 220.0f);
    EXPECT_FLOAT_EQ(pointer->position().y, 990.0f);
    Finger(SDL_FINGERDOWN, 3, 0.9f, 0.9f);  // a touch while the mouse holds is not the pointer
    Mouse(SDL_MOUSEBUTTONUP, 110, 90);
    Frame();
    EXPECT_FALSE(pointer->isHeld());
    EXPECT_EQ(actions, (std::vector<std::string>{"pointer_down", "pointer_move", "pointer_down",
                                                 "pointer_up"}));
}

// The climb levels' stick, 150 pixels across with its centre at (270, 116) (window points
// (135, 527)), held by a finger or by the mouse: it follows within its ring and centres again
// on the lift.
TEST_F(SdlInputTest, AFingerOrTheMouseSteersTheOnScreenStickAndItCentresOnTheLift) {
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& o = world.CreateObject("Stick", &canvas.transform());
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({195, 41});
    rect.SetSizeDelta({150, 150});
    const engine::Joystick& stick = o.AddComponent<engine::Joystick>();

    struct Case {
        const char* name;
        bool touch;
    } cases[] = {{"a finger", true}, {"the mouse", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Window points, origin top-left; a touch gives them as shares of the window.
        const auto press = [&](Uint32 finger, Uint32 mouse, int x, int y) {
            if (c.touch)
                Finger(finger, 5, static_cast<float>(x) / (W / 2), static_cast<float>(y) / (H / 2));
            else
                Mouse(mouse, x, y);
            Frame();
        };
        press(SDL_FINGERDOWN, SDL_MOUSEBUTTONDOWN, 135, 527);
        EXPECT_TRUE(stick.isHeld());
        EXPECT_NEAR(glm::length(stick.Direction()), 0.0f, 1e-3f) << "pressed at its centre";
        press(SDL_FINGERMOTION, SDL_MOUSEMOTION, 135, 452);  // 150 pixels up: twice its reach
        EXPECT_NEAR(stick.Direction().x, 0.0f, 1e-3f);
        EXPECT_NEAR(stick.Direction().y, 1.0f, 1e-3f) << "held at the ring";
        press(SDL_FINGERMOTION, SDL_MOUSEMOTION, 116, 527);  // 38 pixels left: half its reach
        EXPECT_NEAR(stick.Direction().x, -0.5f, 0.02f);
        EXPECT_NEAR(stick.Direction().y, 0.0f, 1e-3f);
        press(SDL_FINGERUP, SDL_MOUSEBUTTONUP, 116, 527);
        EXPECT_FALSE(stick.isHeld());
        EXPECT_EQ(stick.Direction(), engine::Vec2(0.0f)) << "back at rest";
    }
}

}  // namespace
